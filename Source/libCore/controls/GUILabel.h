#pragma once

#include "Framework/Geometry/Geometry.h"
#include "Framework/Widgets/Listeners.h"
#include "libCore/UpdateStopwatch.h"
#include "libCore/controls/Actions.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class ControlContainer;
class Document;
class Font;
class GUIButton;
class MemoryImage;
struct Control;

class GUILabel;

// An effect that shows a label in its own way until it finishes; while it runs it
// updates and draws instead of the label.
class LabelGraphEffect {
public:
    explicit LabelGraphEffect(GUILabel* label) : label(label) {}
    LabelGraphEffect(const LabelGraphEffect&) = delete;
    LabelGraphEffect& operator=(const LabelGraphEffect&) = delete;
    virtual ~LabelGraphEffect();

    virtual void Draw(Graphics* /*g*/) {}
    virtual void Update() = 0;
    virtual void Finish() { finished = true; }
    bool IsFinished() const { return finished; }

protected:
    std::shared_ptr<MemoryImage> image; // the label rendered
    GUILabel* label;                    // not owned
    bool finished = false;
    UpdateStopwatch timer;
};

// The label's text flies in: the label is rendered once into an image, which after
// the label's shift is drawn stretched from one size to the other, moving `speed`
// pixels of size a tick; at the end the label shows itself again and the sound
// "SOUND_END_LETTERFLYIN" plays. While the image grows the label is enlarged so
// that the image has room; its rectangle comes back at the end.
class LabelScale : public LabelGraphEffect {
public:
    LabelScale(GUILabel* label, const Vector2& from, const Vector2& to, float speed);

    void Update() override;
    void Draw(Graphics* g) override;
    virtual void Start() { started = true; }

    bool IsStarted() const { return started; }
    const Vector2& GetCurrentSize() const { return current; }
    // Where the image goes in the label at the current size.
    Rect GetImageRect() const;

private:
    Vector2 current;
    Vector2 from;
    Vector2 to;
    int textWidth = 0;
    int fontHeight = 0;
    Rect labelRect; // at construction
    float speed;
    bool started = false;
};

// A label ("LABEL"): a text of the string table laid out as rich text inside the
// label's text rectangle, revealed character by character when asked, paged with
// a previous and a next button when it has more rows than fit, and introduced by a
// scale effect when its dialog asks for it. Its timed actions run every tick.
//
// Colours: 0 background (grey), 1 outline (white), 2 text (white).
class GUILabel : public ActionContext, public ButtonListener {
public:
    explicit GUILabel(int id);
    ~GUILabel() override;

    // The text of that id; laid out again from page 0 (the reveal restarts).
    void SetTextById(const std::wstring& textId);
    void SetTextRect(const Rect& rect);
    // The scale size of that index ("from" is 0, "to" 1), or (0, 0).
    Vector2 GetScaleSize(int index) const;
    // Clamps to the pages there are and enables the paging buttons that lead
    // somewhere. Without a document both are disabled.
    void ScrollToPage(int page);
    // Builds the document again when the text, the rectangle or the font changed.
    void Relayout();

    // The font is owned; null shows no text.
    void SetFont(std::unique_ptr<Font> newFont);
    Font* GetFont() const { return font.get(); }
    // The buttons belong to the label's control; the label is their listener.
    void SetPagingButtons(GUIButton* previous, GUIButton* next);
    GUIButton* GetPreviousButton() const { return previousButton; }
    GUIButton* GetNextButton() const { return nextButton; }

    // The effect replaces the label until it finishes.
    void SetEffect(std::shared_ptr<LabelGraphEffect> newEffect) { effect = std::move(newEffect); }
    const std::shared_ptr<LabelGraphEffect>& GetEffect() const { return effect; }
    // What a dialog does when it has arrived: a label that wants an effect gets its
    // scale effect (scale sizes 0 and 1, its speed and direction).
    void StartArrivalEffect();

    int GetId() const { return id; }
    const std::wstring& GetText() const { return text; }
    const Rect& GetTextRect() const { return textRect; }
    Document* GetDocument() const { return document.get(); }
    int GetPage() const { return page; }
    int GetLastPage() const;
    int GetRowCount() const { return rowCount; }
    int GetRowHeight() const { return rowHeight; }
    int GetScrollY() const { return scrollY; }

    void Update() override;
    void Draw(Graphics* g) override;
    // A release of the previous or next button turns the page.
    void OnButtonRelease(int buttonId) override;

    bool drawOutline = false;
    bool symbolBySymbol = false; // the typewriter reveal
    // The element asked for an effect that has not finished: the label shows only
    // its background until it is made and has run.
    bool effectWanted = false;
    std::vector<Vector2> scaleSizes; // "from", then "to"
    float speed = 1.0f;
    float shift = 0; // seconds before the effect plays
    bool direct = false;

private:
    std::shared_ptr<LabelGraphEffect> effect;
    GUIButton* previousButton = nullptr;
    GUIButton* nextButton = nullptr;
    std::unique_ptr<Font> font;
    int rowHeight = -1;
    int rowCount = 0;
    int page = 0;
    const int id;
    std::wstring text;
    Rect textRect;
    std::unique_ptr<Document> document;
    bool dirty = true;
    int scrollX = 0;
    int scrollY = 0;
};

// The scale effect from `first` to `second` when direct, else the other way.
std::shared_ptr<LabelScale> MakeLabelScale(GUILabel* label, const Vector2& first, const Vector2& second,
                                           float speed, bool direct);

// Factory operations of "LABEL".
void CreateLabel(Control* control, ControlContainer* listener);
bool LoadLabel(const TiXmlElement* element, Control* control);

// The text of a "Text" element with the first "{str:version}" replaced by the
// program's version.
std::wstring ReadLabelText(const TiXmlElement* element);

} // namespace Kit
