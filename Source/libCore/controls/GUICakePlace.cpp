/*
 * Runs the cake-decorating field: draws the decoration, the choice buttons, the fading overlay and
 * the chosen piece at the mouse, and turns clicks into placements or new choices. LoadFromXml
 * comes first, building the buttons and keeping the placement sound; SetDecoration then copies the
 * template, loads the button pictures and picks the default piece. From there Update advances the
 * decoration and the fade, while the mouse handlers work with the choice held in selectedName,
 * pieceImage, cursorShift and imageShift. Segments and buttons draw themselves, and the factory
 * functions at the end tie the two widgets to their controls.
 */
#include "libCore/controls/GUICakePlace.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Framework/Widgets/WidgetServices.h"
#include "libCore/Conversions.h"
#include "libCore/TextureManager.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlReaders.h"
#include "libCore/controls/ControlReport.h"

#include <tinyxml.h>

namespace Kit {
namespace {

// The tint of a segment's own picture while it waits for its piece: a
// half-transparent preview of what goes there.
const Color WaitingPieceTint(255, 255, 255, 128);

// "x y" or "x,y": two ints, 0 for a missing one.
Point ReadPairAttribute(const TiXmlElement* element, const char* name) {
    std::wstring text;
    if (!GetXmlStringAttr(element, name, text))
        return Point();
    CheckNumbersAttribute(element, name, 2);
    return ClampCoordinates(ParsePointW(text, Point()));
}

// The value starts at 0, so an attribute that yields no number gives coordinate 0.
int IntAttribute(const TiXmlElement* element, const char* name) {
    CheckNumbersAttribute(element, name, 1);
    int value = 0;
    GetXmlIntAttr(element, name, value);
    return ClampCoordinate(value);
}

// The settings a copied widget takes over: place, size, visibility, colours.
void CopyWidgetSettings(Widget& to, const Widget& from) {
    to.Resize(from.x, from.y, from.width, from.height);
    to.visible = from.visible;
    to.mouseVisible = from.mouseVisible;
    to.disabled = from.disabled;
    to.clip = from.clip;
    to.doFinger = from.doFinger;
    to.colors = from.colors;
    to.flagsAdd = from.flagsAdd;
    to.flagsRemove = from.flagsRemove;
}

} // namespace

// --- Segments ---------------------------------------------------------------------------------

void CakeSegment::Draw(Graphics* g, int x, int y) const {
    // The sum is made in 64 bits and clamped afterwards, because adding three ints directly could
    // overflow.
    const int px = ClampCoordinate(static_cast<long long>(x) + position.x + imageOffset.x);
    const int py = ClampCoordinate(static_cast<long long>(y) + position.y + imageOffset.y);
    if (filled) {
        if (pieceImage)
            g->DrawImage(pieceImage, px, py);
    } else if (takesAnyPiece) {
        // An open segment that accepts whatever piece is chosen has no picture to preview, so it
        // shows its marker image.
        if (emptyImage) {
            g->DrawImage(emptyImage, px, py);
        } else {
            // Without a marker image a black 10 by 10 square centred on the point stands in: for
            // px 50 it starts at 45.
            g->SetColor(Color(0, 0, 0, 255));
            g->FillRect(px - 5, py - 5, 10, 10);
        }
    } else if (pieceImage) {
        // The colorize flag belongs to the caller's graphics, so it is saved here and put back
        // after the tinted draw.
        const bool colorize = g->GetColorizeImages();
        g->SetColor(WaitingPieceTint);
        g->SetColorizeImages(true);
        g->DrawImage(pieceImage, px, py);
        g->SetColorizeImages(colorize);
    }
    // Back to opaque white, so that neither the black marker nor the half-transparent tint carries
    // over into later drawing.
    g->SetColor(Color(255, 255, 255, 255));
}

// --- Choice buttons ---------------------------------------------------------------------------

bool CPButton::Load(const TiXmlElement* element) {
    if (!element)
        return false;
    name = WidenCString(element->Value());
    GetXmlStringAttr(element, "imageID", imageId);
    position = Point(IntAttribute(element, "x"), IntAttribute(element, "y"));
    disabled = GetXmlBoolAttr(element, "disabled", false);
    cursorShift = ReadPairAttribute(element, "cursorShift");
    imageShift = ReadPairAttribute(element, "imageShift");
    return true;
}

// Needs the imageId that Load read. Until this has run, a loaded button has no picture, so it
// neither draws nor takes clicks.
void CPButton::LoadImage() {
    image = TextureManager::Instance().FindImage(imageId);
}

// Starts from disabled and lets a match lift it, so the list replaces the earlier state, including
// the "disabled" attribute; an empty list disables the button.
void CPButton::EnableIfListed(const std::vector<std::wstring>& names) {
    const std::wstring own = LowerCaseCopyW(name);
    disabled = true;
    for (const std::wstring& listed : names)
        if (LowerCaseCopyW(listed) == own)
            disabled = false;
}

bool CPButton::HitTest(int x, int y) const {
    if (disabled || !image)
        return false;
    // Both edges count: a picture 40 wide at x 100 is hit from 100 to 140. The far edge is
    // computed in 64 bits so that a large position cannot overflow.
    return x >= position.x && x <= static_cast<long long>(position.x) + image->GetWidth() &&
           y >= position.y && y <= static_cast<long long>(position.y) + image->GetHeight();
}

void CPButton::Draw(Graphics* g) const {
    if (!disabled && image)
        g->DrawImage(image, position.x, position.y);
}

// --- Cake place -------------------------------------------------------------------------------

bool GUICakePlace::LoadFromXml(const TiXmlElement* element) {
    // Cleared before the null check, so a failed load also leaves the place without buttons.
    buttons.clear();
    if (!element)
        return false;
    Rect size;
    // Without a readable "Size" the widget keeps the place and size it already has.
    if (GetXmlRectText(element->FirstChildElement("Size"), size)) {
        size = ClampCoordinates(size);
        x = size.x;
        y = size.y;
        width = size.width;
        height = size.height;
    }
    if (const TiXmlElement* list = element->FirstChildElement("Buttons")) {
        for (const TiXmlElement* child = list->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            auto button = std::make_shared<CPButton>();
            if (button->Load(child))
                buttons.push_back(button);
        }
    }
    // The sound is just stored here; SetDecoration hands it on, so loading has to come before that
    // call.
    if (const TiXmlElement* sound = element->FirstChildElement("SegmentSound"))
        GetXmlText(sound, segmentSound);
    return true;
}

void GUICakePlace::CopyFrom(const GUICakePlace& other) {
    // Copying onto itself must stop here, since clearing the buttons below would also empty the
    // source.
    if (&other == this)
        return;
    CopyWidgetSettings(*this, other);
    mouseX = other.mouseX;
    mouseY = other.mouseY;
    baseImage = other.baseImage;
    overlayImage = other.overlayImage;
    overlayPosition = other.overlayPosition;
    // The decoration is shared, not copied: both places show the same pieces until one of them
    // gets its own through SetDecoration.
    decoration = other.decoration;
    selectedName = other.selectedName;
    buttons.clear();
    // The buttons are cloned, so enabling or disabling them in one place leaves the other alone.
    // The joined manager is not taken over, as it belongs to the widget's own membership.
    for (const auto& button : other.buttons)
        buttons.push_back(std::make_shared<CPButton>(*button));
    pieceImage = other.pieceImage;
    cursorShift = other.cursorShift;
    imageShift = other.imageShift;
    fadeCounter = other.fadeCounter;
    segmentSound = other.segmentSound;
}

void GUICakePlace::SetDecoration(const std::shared_ptr<CakeDecoration>& decorationTemplate) {
    // Pieces are placed on the copy, which keeps the template unchanged for the next use. A null
    // template removes the current decoration.
    decoration = decorationTemplate ? decorationTemplate->Copy() : nullptr;
    // The pictures must be loaded before SelectButton below, because Choose copies the image
    // pointer out of the button.
    for (const auto& button : buttons)
        button->LoadImage();
    if (decoration)
        decoration->SetPlacementSound(segmentSound);
    SelectButton(std::wstring());
}

// Takes the name, picture and both shifts together, so that what follows the mouse matches what
// PlacePiece is given. These are copies: later changes to the button do not reach the current
// choice.
void GUICakePlace::Choose(const CPButton& button) {
    selectedName = button.GetName();
    pieceImage = button.GetImage();
    cursorShift = button.GetCursorShift();
    imageShift = button.GetImageShift();
}

void GUICakePlace::SelectButton(const std::wstring& buttonName) {
    std::wstring wanted = buttonName;
    if (wanted.empty() && decoration)
        wanted = decoration->GetDefaultPieceName();
    const std::wstring lower = LowerCaseCopyW(wanted);
    for (const auto& button : buttons) {
        if (LowerCaseCopyW(button->GetName()) != lower)
            continue;
        Choose(*button);
        // The choice can change without a mouse move, so the position is fetched anew and the
        // picture appears at the pointer at once. The manager's coordinates become the widget's
        // own: pointer 140 with the widget at x 100 gives 40.
        if (joinedManager) {
            mouseX = joinedManager->lastMouseX - x;
            mouseY = joinedManager->lastMouseY - y;
        }
        return;
    }
}

void GUICakePlace::EnableButtons(const std::vector<std::wstring>& names) {
    for (const auto& button : buttons)
        button->EnableIfListed(names);
}

// The image reaches the decoration only if there is one at this moment; SetDecoration does not
// pass on an image set earlier, so call that first.
void GUICakePlace::SetBaseImage(Image* image, const Point& position) {
    baseImage = image;
    if (decoration)
        decoration->SetBaseImage(image, position);
}

void GUICakePlace::ResetDecoration() {
    if (decoration)
        decoration->Reset();
}

void GUICakePlace::SetOverlayImage(Image* image, const Point& position) {
    overlayImage = image;
    overlayPosition = position;
}

// Like the two setters below, this does nothing without a decoration and stores nothing for a
// later one.
void GUICakePlace::SetSegmentImage1(Image* image, const Point& offset) {
    if (decoration)
        decoration->SetSegmentImage1(image, offset);
}

void GUICakePlace::SetSegmentImage2(Image* image, const Point& offset) {
    if (decoration)
        decoration->SetSegmentImage2(image, offset);
}

void GUICakePlace::SetSegmentImage3(Image* image, const Point& offset) {
    if (decoration)
        decoration->SetSegmentImage3(image, offset);
}

// With FadeTicks at 200, a counter of 200 gives 0, 100 gives 127 and 0 gives 255. A counter above
// 200 gives a negative alpha, which Draw treats as hidden; that is how a fade can start with a
// delay.
int GUICakePlace::OverlayAlpha() const {
    return static_cast<int>(static_cast<float>(FadeTicks - fadeCounter) / FadeTicks * 255.0f);
}

void GUICakePlace::AddedToManager(WidgetManager* newManager) {
    Widget::AddedToManager(newManager);
    joinedManager = newManager;
    if (newManager) {
        mouseX = newManager->lastMouseX - x;
        mouseY = newManager->lastMouseY - y;
    }
}

void GUICakePlace::Update() {
    Widget::Update();
    // Redrawn at each update, since the decoration, the fade and the piece at the mouse can change
    // without any other call.
    MarkDirty();
    if (decoration)
        decoration->Update();
    if (fadeCounter > 0)
        --fadeCounter;
}

void GUICakePlace::Draw(Graphics* g) {
    // The order sets what covers what: decoration lowest, then buttons, then overlay, with the
    // carried piece on top.
    if (decoration)
        decoration->Draw(g);
    for (const auto& button : buttons)
        button->Draw(g);
    if (overlayImage) {
        const int alpha = OverlayAlpha();
        if (alpha > 0) {
            const bool colorize = g->GetColorizeImages();
            g->SetColorizeImages(true);
            // The cap at 255 matters when SetFade was given a negative count, which makes the
            // computed alpha larger than that.
            g->SetColor(Color(255, 255, 255, std::min(alpha, 255)));
            g->DrawImage(overlayImage, overlayPosition.x, overlayPosition.y);
            g->SetColor(Color(255, 255, 255, 255));
            g->SetColorizeImages(colorize);
        }
    }
    if (pieceImage)
        g->DrawImage(pieceImage, ClampCoordinate(static_cast<long long>(cursorShift.x) + mouseX),
                     ClampCoordinate(static_cast<long long>(cursorShift.y) + mouseY));
}

void GUICakePlace::MouseMove(int mx, int my) {
    mouseX = mx;
    mouseY = my;
    // The pointer is hidden only while a piece picture takes its place; otherwise the cursor is
    // left alone.
    if (pieceImage)
        WidgetServices::SetCursor(*this, NoPointerCursor);
}

void GUICakePlace::MouseDown(int mx, int my, int, int) {
    // Placement comes first and uses the choice from before this click. A click on a button
    // therefore changes the piece for the next click, not for this one.
    if (decoration)
        decoration->PlacePiece(mx, my, selectedName, imageShift, pieceImage);
    const CPButton* chosen = nullptr;
    for (const auto& button : buttons)
        if (button->HitTest(mx, my))
            chosen = button.get(); // overlapping buttons: the last one wins
    if (chosen)
        Choose(*chosen);
}

void GUIWrapperPlace::CopyFrom(const GUIWrapperPlace& other) {
    if (&other != this)
        CopyWidgetSettings(*this, other);
}

// --- Factory operations -----------------------------------------------------------------------

void CreateCakePlace(Control* control, ControlContainer*) {
    // A control that already has a widget keeps it, so a repeated call does not throw away its
    // state.
    if (control && !control->widget)
        control->widget = std::make_unique<GUICakePlace>();
}

bool LoadCakePlace(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* place = control->WidgetAs<GUICakePlace>();
    // A control holding another kind of widget yields null here and the load reports failure.
    return place && place->LoadFromXml(element);
}

void CreateWrapperPlace(Control* control, ControlContainer*) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUIWrapperPlace>();
}

bool LoadWrapperPlace(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* place = control->WidgetAs<GUIWrapperPlace>();
    return place && place->LoadFromXml(element);
}

} // namespace Kit
