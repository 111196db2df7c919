#pragma once

#include "Framework/Widgets/Listeners.h"
#include "libCore/controls/Actions.h"

#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

class ControlContainer;
class Font;
class Image;
struct Control;

// A tooltip box ("HINT"): a background picture and a word-wrapped text, shown by
// its container while the mouse is over the control that names it. It starts
// hidden; its timed actions run every tick. Without a font it makes itself the
// 10-point system font at its first draw.
//
// Colours: 0 background (grey), 1 outline (white), 2 text (white).
class GUIHint : public ActionContext, public ButtonListener {
public:
    explicit GUIHint(int id);
    ~GUIHint() override;

    void SetTextById(const std::wstring& textId);
    void SetLayoutRect(const Rect& rect);
    void SetFont(std::unique_ptr<Font> newFont);
    Font* GetFont() const { return font.get(); }
    int GetId() const { return id; }
    const std::wstring& GetText() const { return text; }
    const Rect& GetLayoutRect() const { return layoutRect; }

    void Update() override;
    void Draw(Graphics* g) override;

    Image* backgroundImage = nullptr; // not owned
    Rect backgroundRect;              // read, not used in drawing
    bool drawOutline = false;
    bool symbolBySymbol = false; // read, not used

private:
    void Relayout();

    std::unique_ptr<Font> font;
    int textMargin = 0;
    int textBaseline = 0;
    std::wstring text;
    Rect layoutRect;
    bool dirty = true;
    const int id;
};

// Factory operations of "HINT".
void CreateHint(Control* control, ControlContainer* listener);
bool LoadHint(const TiXmlElement* element, Control* control);

} // namespace Kit
