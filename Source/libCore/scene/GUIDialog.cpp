/*
 * Builds a dialog from an XML element and runs it: its panel, border particles, dragging and
 * keyboard use. The constructor reads the controls, panel, attributes and key bindings, and
 * PrepareShow then lays particle systems along the edges, which Update advances and Draw paints
 * over the panel. Keys pass through the bindings, and the two Focus methods step through the
 * controls starting from the one under the pointer. Key releases are filtered by a list that
 * GotFocus fills, so a key pressed before the dialog had the focus does not act on it.
 */
#include "libCore/scene/GUIDialog.h"

#include "Framework/App/AppBase.h"
#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetHost.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Framework/Widgets/WidgetServices.h"
#include "Particles/ParticleSystem.h"
#include "libCore/ShellServices.h"
#include "libCore/WavePath.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/ControlReaders.h"

#include <tinyxml.h>

#include <algorithm>
#include <iterator>

namespace Kit {
namespace {

// The particle template of the border flourish.
constexpr int BorderParticleTemplate = 6;
constexpr float BorderPathSeconds = 0.9f;

constexpr int KeyEnter = 13;
constexpr int KeyUpArrow = 38;
constexpr int KeyDownArrow = 40;

// The application's size goes before the manager's; with neither the result is zero.
int ApplicationWidth(const WidgetManager* manager) {
    if (TheAppBase)
        return TheAppBase->width;
    return manager ? manager->width : 0;
}

int ApplicationHeight(const WidgetManager* manager) {
    if (TheAppBase)
        return TheAppBase->height;
    return manager ? manager->height : 0;
}

// Tells whether a control reacts to the press or the release of the mouse, so that a click made
// from the keyboard can imitate the right one. GetControlUnderMouse hands it out.
int ClickKindOf(int type) {
    switch (type) {
    case ControlButton:
    case ControlList:
    case ControlSlider:
    case ControlPage:
    case ControlTab:
    case ControlFlash:
    case 18:
        return Keyboard::ClickRelease;
    case ControlCheckbox:
    case ControlEdit:
        return Keyboard::ClickPress;
    default:
        return Keyboard::NoClick;
    }
}

} // namespace

GUIDialog::GUIDialog(const TiXmlElement* element) : ControlContainer(KindDialog) {
    hasAlpha = true;
    hasTransparencies = true;
    priority = 1;
    // The default colours are set before the element is read, so that a panel's own colours can
    // replace them.
    static const int defaultColors[][3] = {
        {255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {80, 80, 80}, {255, 255, 255}};
    SetColorsRgb(defaultColors, 5);
    if (element) {
        LoadControls(element);
        LoadScriptDepot(element->FirstChildElement("Commands"));
        if (const TiXmlElement* panel = element->FirstChildElement("Panel"))
            ReadPanel(panel);
    }
    // Taken outside the element branches, so a dialog built without an element has an id too.
    // WaitForResult names the dialog to the application by it.
    dialogId = NextControlId();
    if (element) {
        modal = GetXmlBoolAttr(element, "Modal", false);
        noParticle = GetXmlBoolAttr(element, "NoParticle", false);
        noDrag = GetXmlBoolAttr(element, "NoDrag", false);
        wantsFocus = GetXmlBoolAttr(element, "wantsFocus", wantsFocus);
        std::wstring layer;
        if (GetXmlStringAttr(element, "layer", layer))
            layerName = layer;
        SetName(WidenCString(element->Value()));
        Rect rect;
        // The image's rectangle stands in for a missing one, which works only because ReadPanel
        // has already run.
        if (!GetXmlRectAttr(element, L"rect", rect) && componentImage)
            rect = componentRect;
        // Within the coordinate range: placing and hit-testing the dialog add its
        // corners.
        rect = ClampCoordinates(rect);
        Resize(rect.x, rect.y, rect.width, rect.height);
        LoadBindings(element->FirstChildElement("Keyboard"));
    }
    // The element's own bindings are added before these defaults, and a dialog without an element
    // gets the defaults alone.
    AddDefaultBindings();
}

GUIDialog::~GUIDialog() = default;

// These are the children that the constructor reads by itself. The comparison is exact, so case
// counts, and a new child read there belongs in this list too.
bool GUIDialog::ReadsOwnChild(const std::wstring& tag) const {
    return tag == L"Commands" || tag == L"Panel" || tag == L"Keyboard";
}

// Header, lines and footer keep their earlier text when their element is absent, and a panel is
// drawn unless it says otherwise.
void GUIDialog::ReadPanel(const TiXmlElement* panel) {
    ReadImageElement(panel->FirstChildElement("ComponentImage"), componentImage, componentRect);
    if (const TiXmlElement* text = panel->FirstChildElement("Header"))
        GetXmlText(text, header);
    if (const TiXmlElement* text = panel->FirstChildElement("Lines"))
        GetXmlText(text, lines);
    if (const TiXmlElement* text = panel->FirstChildElement("Footer"))
        GetXmlText(text, footer);
    ReadPanelColors(panel->FirstChildElement("Colors"), this);
    ReadRenderMode(panel->FirstChildElement("RenderMode"), renderMode);
    drawPanel = GetXmlBoolAttr(panel, "draw", true);
    // A panel takes no mouse input (and so cannot be dragged) unless it says so.
    ReadPassiveSettings(panel, *this);
}

// Arrows and Enter are bound by key code and so act on release, through KeyUp; the space is bound
// by character and acts when typed, through HandleKeyChar.
void GUIDialog::AddDefaultBindings() {
    KeyBinding up;
    up.keyCode = KeyUpArrow;
    up.action = PointerToPrevious;
    KeyBinding down;
    down.keyCode = KeyDownArrow;
    down.action = PointerToNext;
    KeyBinding space;
    space.keyChar = L' ';
    space.action = ClickUnderPointer;
    KeyBinding enter;
    enter.keyCode = KeyEnter;
    enter.action = ClickUnderPointer;
    for (const KeyBinding& binding : {up, down, space, enter})
        AddBinding(binding);
}

// --- Fonts, sizes, results ------------------------------------------------------------

void GUIDialog::SetHeaderFont(const Font* font) {
    headerFont = WidgetServices::Duplicate(font);
}

void GUIDialog::SetLinesFont(const Font* font) {
    linesFont = WidgetServices::Duplicate(font);
}

// The insets are rectangles used as four margins: y is the top one and height the bottom one.
// Content margins of 10 and 15 with border margins of 20 and 25 give 70. The width passed in has
// no influence.
int GUIDialog::GetPreferredHeight(int) const {
    return contentInsets.y + contentInsets.height + borderInsets.y + borderInsets.height;
}

// Runs application steps from inside the call until a result is set. It also ends when the dialog
// loses its manager or the host refuses another step, so the caller can get NoResult back.
int GUIDialog::WaitForResult(bool kill) {
    WidgetHost* host = WidgetServices::HostOf(*this);
    while (host && manager && result == NoResult && host->UpdateAppStep(nullptr)) {
    }
    if (kill && TheAppBase)
        TheAppBase->KillDialog(dialogId);
    return result;
}

// --- Showing and the border particles -----------------------------------------------

void GUIDialog::PrepareShow() {
    // Comes before the early return, so a dialog without particles gets its updates back as well.
    SetUpdatesFrozen(false);
    const Particles::ParticleSystem* prototype = Game().GetParticleTemplate(BorderParticleTemplate);
    if (noParticle || !prototype)
        return;
    particles.clear();
    // The edges run clockwise from the top left corner. A dialog at (100, 50) of 300 by 200 starts
    // them at (100, 50), (400, 50), (400, 250) and (100, 250), with lengths 300, 200, 300 and 200.
    // Position and size must therefore be set before this call.
    const struct {
        Point start;
        int length;
        float angle;
    } edges[] = {
        {{x, y}, width, 0},
        {{x + width, y}, height, 90},
        {{x + width, y + height}, width, 180},
        {{x, y + height}, height, 270},
    };
    for (const auto& edge : edges) {
        // Every edge gets its own copy of the template, since each follows a different path.
        auto system =
            std::shared_ptr<Particles::ParticleSystem>(Particles::ParticleSystem::CopyOf(*prototype));
        const PointList path =
            BuildWavePath(edge.start, static_cast<float>(edge.length), 25, 5, edge.angle, 20, 3);
        system->SetSplinePath(path, false, BorderPathSeconds, 0);
        system->StartOnPath(0);
        particles.push_back(std::move(system));
    }
}

void GUIDialog::UpdateParticles() {
    for (const auto& system : particles)
        system->Update(0.01f);
    // Particles move every tick: the dialog is drawn again with them.
    if (!particles.empty())
        MarkDirty();
    // A stopped system stays until its last particle is gone, so the flourish thins out and does
    // not vanish at once. The redraw is asked for before this removal, so the frame without the
    // last system is drawn too.
    particles.erase(std::remove_if(particles.begin(), particles.end(),
                                   [](const std::shared_ptr<Particles::ParticleSystem>& system) {
                                       return system->GetAge() == Particles::ParticleSystem::kStoppedAge &&
                                              system->GetAliveCount() == 0;
                                   }),
                    particles.end());
}

void GUIDialog::DrawParticles(Graphics* g) {
    if (particles.empty() || !manager || !manager->image || !g)
        return;
    // In screen coordinates, past the widget's own clip, but within the part of
    // the frame being drawn.
    Graphics screen(g->destination);
    // Starting from the bare destination leaves the widget's offset behind, which suits paths
    // built from the dialog's x and y.
    screen.clipRect = IntersectRects(screen.clipRect, WidgetManager::PassClip());
    screen.ClipRect(0, 0, ApplicationWidth(manager), ApplicationHeight(manager));
    for (const auto& system : particles)
        system->Render(&screen);
}

// --- Updates and drawing ----------------------------------------------------------------

void GUIDialog::Update() {
    ControlContainer::Update();
    UpdateParticles();
}

void GUIDialog::Draw(Graphics* g) {
    // Leaving here also skips the particles and the flag set for modal dialogs.
    if (!drawPanel)
        return;
    if (componentImage) {
        if (renderMode == RenderNormal) {
            g->DrawImageSrc(componentImage, 0, 0, componentRect);
        } else if (renderMode == RenderBox) {
            // A dialog of 400 by 300 with border insets (20, 30, 20, 30) gets the inside (20, 30,
            // 360, 240). A render mode other than these two draws no image.
            const Rect inside(borderInsets.x, borderInsets.y, width - borderInsets.x - borderInsets.width,
                              height - borderInsets.y - borderInsets.height);
            g->DrawImageBox(componentRect, inside, componentImage);
        }
    } else if (GetColor(3).alpha != 0) {
        // For a width of 200 the fill covers columns 13 to 186 and the shadow 188 to 199. The
        // right strip ends at height - 12, where the bottom one begins, so the half-transparent
        // black is not laid twice in the corner.
        g->SetColor(GetColor(4));
        g->DrawRect(12, 12, width - 25, height - 25);
        g->SetColor(GetColor(3));
        g->FillRect(13, 13, width - 26, height - 26);
        g->SetColor(Color(0, 0, 0, 128));
        g->FillRect(width - 12, 24, 12, height - 36);
        g->FillRect(24, height - 12, width - 24, 12);
    }
    DrawParticles(g);
    // A modal dialog mutes the widgets below it; it keeps its own updates.
    if (modal)
        flagsAdd |= WidgetFlagUpdate;
}

// --- Keys and the mouse -------------------------------------------------------------------

void GUIDialog::HandleKeyChar(wchar_t character) {
    // The bindings have the first say, and the controls see only characters that no binding took.
    if (!OnKeyChar(character))
        ControlContainer::KeyChar(character);
}

// The release of a key that was down when the focus came is swallowed once. Otherwise the Enter
// that opened this dialog would, on release, click whatever lies under the pointer here.
void GUIDialog::KeyUp(int keyCode) {
    const auto held = std::find(keysHeldBefore.begin(), keysHeldBefore.end(), keyCode);
    if (held != keysHeldBefore.end()) {
        keysHeldBefore.erase(held);
        return;
    }
    OnKeyCode(keyCode);
}

void GUIDialog::GotFocus() {
    ControlContainer::GotFocus();
    // The list is built anew at each focus, so keys released while another widget had the focus do
    // not linger in it.
    keysHeldBefore.clear();
    if (manager)
        for (int key = 0; key < static_cast<int>(std::size(manager->keyDown)); ++key)
            if (manager->keyDown[key])
                keysHeldBefore.push_back(key);
}

void GUIDialog::OnEditText(int, const std::wstring&) {
    // A dialog with one text field (a new player's name) takes Return as its OK.
    if (const Control* ok = OkOfSingleTextField()) {
        ClickControl(ok->name);
        return;
    }
    // With no such button, Return in a field acts like the Enter key and goes through the
    // bindings.
    OnKeyCode(KeyEnter);
}

// Two or more fields, or none, give null, since Return could then be meant for something else. The
// button must be visible and enabled; its name matches in any case, and the last match wins.
const Control* GUIDialog::OkOfSingleTextField() const {
    int fields = 0;
    const Control* ok = nullptr;
    for (const auto& control : GetControls()) {
        if (control->type == ControlEdit)
            ++fields;
        else if (control->type == ControlButton && LowerCaseCopyW(control->name) == L"ok" &&
                 control->widget && control->widget->visible && !control->widget->disabled)
            ok = control.get();
    }
    return fields == 1 ? ok : nullptr;
}

// A double click does not start a drag. The anchor is in the dialog's own coordinates, so
// MouseDrag can work out the shift from it.
void GUIDialog::MouseDown(int mx, int my, int button, int clickCount) {
    if (clickCount == 1 && !noDrag) {
        WidgetServices::SetCursor(*this, DragCursor);
        dragging = true;
        dragAnchor = Point(mx, my);
    }
    ControlContainer::MouseDown(mx, my, button, clickCount);
}

void GUIDialog::MouseUp(int mx, int my, int button, int clickCount) {
    if (dragging) {
        WidgetServices::SetCursor(*this, PointerCursor);
        dragging = false;
    }
    ControlContainer::MouseUp(mx, my, button, clickCount);
}

void GUIDialog::MouseDrag(int mx, int my) {
    if (!dragging)
        return;
    const int managerWidth = manager ? manager->width : ApplicationWidth(manager);
    const int managerHeight = manager ? manager->height : ApplicationHeight(manager);
    // With x at 100, the anchor at 40 and the mouse at 55, the new x is 115. The lower limit is
    // applied last, so for a dialog too large for the window the left and top limits win.
    int newX = std::min(x + mx - dragAnchor.x, managerWidth + DragMargin - width);
    int newY = std::min(y + my - dragAnchor.y, managerHeight + DragMargin - height);
    newX = std::max(newX, -DragMargin);
    newY = std::max(newY, -DragMargin);
    // The grab point stays inside the dialog, away from its edges.
    dragAnchor.x = mx + (x - newX);
    // The mouse position is relative to the old corner, so it is converted to the new one. In the
    // example above the anchor stays at 40; had the limit stopped x at 110, it would become 45.
    dragAnchor.y = my + (y - newY);
    if (dragAnchor.x < DragMargin)
        dragAnchor.x = DragMargin;
    else if (dragAnchor.x > width - DragMargin - 1)
        dragAnchor.x = width - DragMargin - 1;
    if (dragAnchor.y < DragMargin)
        dragAnchor.y = DragMargin;
    else if (dragAnchor.y > height - DragMargin - 1)
        dragAnchor.y = height - DragMargin - 1;
    Resize(newX, newY, width, height);
}

// --- Keyboard steps over the controls ----------------------------------------------------------

bool GUIDialog::TakesKeyboardSteps(const Control& control) const {
    switch (control.type) {
    case ControlButton:
    case ControlCheckbox:
    case ControlList:
    case ControlSlider:
    case ControlFlash:
        return control.widget && !control.widget->disabled;
    default:
        return false;
    }
}

// Stepping starts from the control under the pointer, not from the one with the focus. The result
// is -1 when the pointer is over none of this dialog's controls.
int GUIDialog::StartControl() const {
    if (!manager || !manager->overWidget)
        return -1;
    auto found = FindControlByWidget(manager->overWidget);
    return found == GetControls().end() ? -1 : static_cast<int>(found - GetControls().begin());
}

// The offset is the dialog's corner, for turning the control's position into the manager's
// coordinates. It is set even when no control is found, but not when the list is empty.
Widget* GUIDialog::FocusNext(Point& offset) {
    const Controls& list = GetControls();
    if (!manager || list.empty())
        return nullptr;
    offset = Point(x, y);
    const int count = static_cast<int>(list.size());
    const int start = StartControl();
    // Without a start control every control is looked at from the first on.
    const int first = start < 0 ? 0 : (start + 1) % count;
    // With 5 controls and a start of 3 the order is 4, 0, 1, 2, 3. The start comes last, so a lone
    // usable control is found again.
    for (int step = 0; step < count; ++step) {
        const Control& control = *list[(first + step) % count];
        if (TakesKeyboardSteps(control))
            return control.widget.get();
    }
    return nullptr;
}

Widget* GUIDialog::FocusPrevious(Point& offset) {
    const Controls& list = GetControls();
    if (!manager || list.empty())
        return nullptr;
    offset = Point(x, y);
    const int count = static_cast<int>(list.size());
    const int start = StartControl();
    if (start < 0) {
        // Without a start control only the last control is looked at.
        const Control& last = *list.back();
        return TakesKeyboardSteps(last) ? last.widget.get() : nullptr;
    }
    // With 5 controls and a start of 1 the order is 0, 4, 3, 2, 1. Adding the count keeps the
    // index from going negative.
    for (int step = 1; step <= count; ++step) {
        const Control& control = *list[(start - step + count) % count];
        if (TakesKeyboardSteps(control))
            return control.widget.get();
    }
    return nullptr;
}

// The three outputs are written only when a control is found, so callers must check for null
// before using them. The coordinates are those inside the widget.
Widget* GUIDialog::GetControlUnderMouse(int& clickKind, int& mx, int& my) {
    if (!manager || GetControls().empty())
        return nullptr;
    int wx = 0;
    int wy = 0;
    Widget* widget = manager->GetWidgetAt(manager->lastMouseX, manager->lastMouseY, &wx, &wy);
    auto found = FindControlByWidget(widget);
    // A widget of another dialog lying on top is not in this list, so a control hidden beneath it
    // is not reported.
    if (!widget || found == GetControls().end())
        return nullptr;
    clickKind = ClickKindOf((*found)->type);
    mx = wx;
    my = wy;
    return widget;
}

} // namespace Kit
