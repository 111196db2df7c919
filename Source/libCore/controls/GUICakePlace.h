#pragma once

#include "Framework/Widgets/Widget.h"
#include "libCore/controls/CakeDecoration.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class ControlContainer;
class WidgetManager;
struct Control;

// A choice button of the cake place: a picture at a position that picks the piece
// of its name. Read from one child of "Buttons": its tag is the name, "imageID"
// the picture, "x" and "y" the position, "disabled", and "cursorShift" and
// "imageShift" (two ints each) the piece's offset from the mouse and the shift
// handed to the decoration when placing.
class CPButton {
public:
    bool Load(const TiXmlElement* element);
    void CopyFrom(const CPButton& other) { *this = other; }
    // The picture of the image id (from the resources; none when it names none).
    void LoadImage();
    // Enabled when its name is one of the names, letter case aside.
    void EnableIfListed(const std::vector<std::wstring>& names);
    // Enabled, with a picture, and the point on it (edges included).
    bool HitTest(int x, int y) const;
    void Draw(Graphics* g) const;

    const std::wstring& GetName() const { return name; }
    Image* GetImage() const { return image; }
    void SetImage(Image* newImage) { image = newImage; }
    bool IsDisabled() const { return disabled; }
    void SetDisabled(bool off) { disabled = off; }
    const Point& GetPosition() const { return position; }
    const Point& GetCursorShift() const { return cursorShift; }
    const Point& GetImageShift() const { return imageShift; }

private:
    std::wstring name;
    std::wstring imageId;
    Image* image = nullptr; // not owned
    Point position;
    bool disabled = false;
    Point cursorShift;
    Point imageShift;
};

// The play field of the decorating and gift-wrapping dialogs ("CAKEPLACE"): the
// cake being decorated, a row of choice buttons that pick the piece, the chosen
// piece's picture following the mouse in place of the pointer, and an overlay
// picture that fades in. A click on the cake asks the decoration to place the
// chosen piece on the segment under the mouse. The stations find it as
// "CakePlace", give it a decoration, enable the buttons that fit the order and
// read the decoration back when the work is done.
class GUICakePlace : public Widget {
public:
    static constexpr int NoPointerCursor = 11;
    // Ticks of a full fade of the overlay.
    static constexpr int FadeTicks = 200;

    // Reads "Size" (the rectangle), the buttons of "Buttons" and "SegmentSound";
    // the buttons read before are dropped. False for a null element.
    bool LoadFromXml(const TiXmlElement* element);
    void CopyFrom(const GUICakePlace& other);

    // Works on a copy of the template from now on: the buttons load their pictures,
    // the decoration gets the segment sound, and its default piece is chosen.
    void SetDecoration(const std::shared_ptr<CakeDecoration>& decorationTemplate);
    const std::shared_ptr<CakeDecoration>& GetDecoration() const { return decoration; }
    // The first button of that name (letter case aside) becomes the choice; an
    // empty name means the decoration's default piece. No match changes nothing.
    void SelectButton(const std::wstring& buttonName);
    void EnableButtons(const std::vector<std::wstring>& names);
    void SetBaseImage(Image* image, const Point& position);
    void ResetDecoration();
    void SetPieceImage(Image* image) { pieceImage = image; }
    void SetImageShift(const Point& shift) { imageShift = shift; }
    void SetOverlayImage(Image* image, const Point& position);
    void SetSegmentImage1(Image* image, const Point& offset);
    void SetSegmentImage2(Image* image, const Point& offset);
    void SetSegmentImage3(Image* image, const Point& offset);
    // The overlay fades in over `ticks` updates (it stays hidden while more than
    // FadeTicks are left).
    void SetFade(int ticks) { fadeCounter = ticks; }

    const std::wstring& GetSelectedName() const { return selectedName; }
    const std::deque<std::shared_ptr<CPButton>>& GetButtons() const { return buttons; }
    const std::wstring& GetSegmentSound() const { return segmentSound; }
    // The overlay's alpha now: 0 hidden .. 255 fully shown.
    int OverlayAlpha() const;
    Point GetMousePosition() const { return Point(mouseX, mouseY); }

    void AddedToManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int, int, int, int) override {}

private:
    void Choose(const CPButton& button);

    int mouseX = 0;
    int mouseY = 0;
    Image* baseImage = nullptr;    // not owned
    Image* overlayImage = nullptr; // not owned
    Point overlayPosition;
    std::shared_ptr<CakeDecoration> decoration;
    std::wstring selectedName;
    std::deque<std::shared_ptr<CPButton>> buttons;
    Image* pieceImage = nullptr; // not owned
    WidgetManager* joinedManager = nullptr;
    Point cursorShift;
    Point imageShift;
    int fadeCounter = 0;
    std::wstring segmentSound;
};

// An empty placeholder of the same dialogs ("WRAPPERPLACE"): it reads nothing,
// draws nothing and takes no input of its own.
class GUIWrapperPlace : public Widget {
public:
    bool LoadFromXml(const TiXmlElement*) { return true; }
    void CopyFrom(const GUIWrapperPlace& other);
};

// Factory operations of "CAKEPLACE" and "WRAPPERPLACE": made without id, the whole
// element handed to the widget.
void CreateCakePlace(Control* control, ControlContainer* listener);
bool LoadCakePlace(const TiXmlElement* element, Control* control);
void CreateWrapperPlace(Control* control, ControlContainer* listener);
bool LoadWrapperPlace(const TiXmlElement* element, Control* control);

} // namespace Kit
