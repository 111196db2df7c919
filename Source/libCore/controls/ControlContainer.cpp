/*
 * Builds a group of controls from XML and keeps their widgets in step with the container that owns
 * them. LoadControls creates the controls, with widgets from the factory, then sizes the
 * container, which places the widgets at container position plus offset. Adding, removing, showing
 * and ordering the container repeat the same operation on the control widgets, which are
 * registered with the widget manager one by one. Widget events come back with a control id;
 * NotifiedControl finds the control, whose commands and sounds are then looked up by event name.
 */
#include "libCore/controls/ControlContainer.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/ControlFactory.h"
#include "libCore/controls/ControlReaders.h"
#include "libCore/controls/ControlReport.h"
#include "libCore/controls/DialogService.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUIImage.h"
#include "libCore/controls/GUILabel.h"

#include <tinyxml.h>

#include <functional>

namespace Kit {
namespace {

// Every widget of the control and its sub-controls, depth first; controls
// without widget are skipped together with their sub-controls.
template <class Fn> void ForEachWidget(const Control& control, Fn&& fn) {
    if (!control.widget)
        return;
    fn(*control.widget);
    for (const auto& sub : control.subControls)
        ForEachWidget(*sub, fn);
}

} // namespace

// Container ids come from the same counter as control ids, which is what lets NotifiedControl tell
// the two apart.
ControlContainer::ControlContainer(int kind) : ExtendedWidget(kind), id(NextControlId()) {}

ControlContainer::~ControlContainer() {
    DeleteControls();
}

bool ControlContainer::LoadControls(const TiXmlElement* element) {
    if (!element)
        return false;
    for (const TiXmlElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const std::wstring tag = WidenCString(child->Value());
        const int type = ControlTypeFromName(tag);
        if (type == ControlNone) {
            if (!ReadsOwnChild(tag))
                ReportControlProblem(child, L"not a control keyword; skipped");
            continue;
        }
        // Appended without AddWidget: the widgets reach a manager when the container is added to
        // one, so loading belongs before that.
        controls.push_back(LoadControl(*child, type));
    }
    // Must follow the loop, since Resize places only the controls already in the list.
    Rect rect;
    GetXmlRectAttr(element, L"rect", rect);
    CheckNumbersAttribute(element, "rect", 4);
    rect = ClampCoordinates(rect);
    Resize(rect.x, rect.y, rect.width, rect.height);
    return true;
}

std::unique_ptr<Control> ControlContainer::LoadControl(const TiXmlElement& element, int type) {
    auto control = std::make_unique<Control>();
    control->id = NextControlId();
    control->type = type;
    ReadPointAttribute(&element, L"offset", control->offset);
    CheckNumbersAttribute(&element, "offset", 2);
    control->offset = ClampCoordinates(control->offset);
    GetXmlStringAttr(&element, "name", control->name);

    if (ControlTypeHasWidget(type)) {
        const ControlFactory& factory = ControlFactory::Instance();
        // On failure the control stays in the list without a widget: its name and id can still be
        // found, but PlaceControl passes over it.
        if (factory.Create(type, control.get(), this))
            factory.Load(type, &element, control.get());
        else
            ReportControlProblem(&element,
                                 L"no control of this type is built into the program; it stays empty");
    }

    ReadControlEventMap(element.FirstChildElement("Cmd"), control->commands);
    ReadControlEventMap(element.FirstChildElement("Snd"), control->sounds);
    if (const TiXmlElement* hint = element.FirstChildElement("Hint"))
        GetXmlText(hint, control->hint);

    if (GetXmlBoolAttr(&element, "centered", false) && control->widget) {
        Widget& widget = *control->widget;
        // A known size is taken off the offset once: offset 100 and width 51 give 100 - 25 = 75.
        // Otherwise the flag leaves the halving to each PlaceControl. Doing both would shift the
        // widget twice.
        if (widget.width != 0 && widget.height != 0) {
            control->offset.x -= widget.width / 2;
            control->offset.y -= widget.height / 2;
        } else {
            control->centered = true;
        }
    }
    return control;
}

Control& ControlContainer::AddControl(std::unique_ptr<Control> control) {
    // The container takes ownership, and the control must not be null. It is not placed here: its
    // widget keeps its position until PlaceControl or Resize runs.
    controls.push_back(std::move(control));
    Control& added = *controls.back();
    if (manager)
        ForEachWidget(added, [this](Widget& widget) { manager->AddWidget(&widget); });
    return added;
}

void ControlContainer::DeleteControls() {
    // Pointers got earlier from GetControl and the other lookups dangle after this.
    controls.clear();
}

void ControlContainer::SetUpdatesFrozen(bool frozen) {
    auto apply = [frozen](Widget& widget) {
        if (frozen) {
            widget.flagsAdd &= ~WidgetFlagUpdate;
            widget.flagsRemove |= WidgetFlagUpdate;
        } else {
            widget.flagsAdd |= WidgetFlagUpdate;
            widget.flagsRemove &= ~WidgetFlagUpdate;
        }
    };
    apply(*this);
    for (const auto& control : controls)
        if (control->widget)
            apply(*control->widget);
}

void ControlContainer::MoveControlsBy(const Point& delta) {
    for (const auto& control : controls)
        ForEachWidget(*control, [&delta](Widget& widget) {
            // Widened before adding, since 2000000000 + 2000000000 does not fit a 32-bit int. The
            // offsets stay as they are, so the next Resize undoes this move.
            widget.x = ClampCoordinate(static_cast<long long>(widget.x) + delta.x);
            widget.y = ClampCoordinate(static_cast<long long>(widget.y) + delta.y);
        });
}

Control* ControlContainer::GetControl(const std::wstring& controlName) const {
    // Controls without a name have an empty one, so an empty search would find the first of them.
    // GetControlsByName has no such check and returns all unnamed controls.
    if (controlName.empty())
        return nullptr;
    for (const auto& control : controls)
        if (control->name == controlName)
            return control.get();
    return nullptr;
}

std::vector<Control*> ControlContainer::GetControlsByName(const std::wstring& controlName) const {
    std::vector<Control*> found;
    for (const auto& control : controls)
        if (control->name == controlName)
            found.push_back(control.get());
    return found;
}

GUIButton* ControlContainer::GetButton(const std::wstring& controlName) const {
    return GetControlWidget<GUIButton>(controlName);
}

GUILabel* ControlContainer::GetLabel(const std::wstring& controlName) const {
    return GetControlWidget<GUILabel>(controlName);
}

GUIImage* ControlContainer::GetImage(const std::wstring& controlName) const {
    return GetControlWidget<GUIImage>(controlName);
}

std::vector<GUILabel*> ControlContainer::GetLabelsByName(const std::wstring& controlName) const {
    std::vector<GUILabel*> labels;
    for (Control* control : GetControlsByName(controlName))
        if (auto* label = control->WidgetAs<GUILabel>())
            labels.push_back(label);
    return labels;
}

Control* ControlContainer::FindControlById(int controlId) const {
    for (const auto& control : controls)
        if (control->id == controlId)
            return control.get();
    return nullptr;
}

ControlContainer::Controls::const_iterator ControlContainer::FindControlByWidget(const Widget* widget) const {
    // A control without a widget holds null, so a null argument would otherwise match it.
    if (!widget)
        return controls.end();
    for (auto it = controls.begin(); it != controls.end(); ++it)
        if ((*it)->widget.get() == widget)
            return it;
    return controls.end();
}

Control* ControlContainer::NotifiedControl(int controlId) const {
    // Null makes the event handlers ignore the event: for the container's own id, an unknown one,
    // or a sub-control's, as only top-level controls are searched.
    return controlId == id ? nullptr : FindControlById(controlId);
}

// --- Placement and the widget manager ------------------------------------------------

void ControlContainer::PlaceControl(Control& control) {
    if (!control.widget)
        return;
    Widget& widget = *control.widget;
    // With the container at 100, offset 40 and a centred widget 30 wide, the widget lands at 100 +
    // 40 - 15 = 125.
    long long px = static_cast<long long>(x) + control.offset.x;
    long long py = static_cast<long long>(y) + control.offset.y;
    if (control.centered) {
        px -= widget.width / 2;
        py -= widget.height / 2;
    }
    widget.Resize(ClampCoordinate(px), ClampCoordinate(py), widget.width, widget.height);
    for (const auto& sub : control.subControls)
        PlaceControl(*sub);
}

void ControlContainer::Resize(int newX, int newY, int newWidth, int newHeight) {
    // The base call comes first because PlaceControl reads the new x and y.
    ExtendedWidget::Resize(newX, newY, newWidth, newHeight);
    for (const auto& control : controls)
        PlaceControl(*control);
}

void ControlContainer::AddedToManager(WidgetManager* newManager) {
    ExtendedWidget::AddedToManager(newManager);
    if (!newManager)
        return;
    for (const auto& control : controls)
        ForEachWidget(*control, [newManager](Widget& widget) { newManager->AddWidget(&widget); });
}

void ControlContainer::RemovedFromManager(WidgetManager* oldManager) {
    // The reverse of AddedToManager: the control widgets leave before the container itself.
    if (oldManager)
        for (const auto& control : controls)
            ForEachWidget(*control, [oldManager](Widget& widget) { oldManager->RemoveWidget(&widget); });
    ExtendedWidget::RemovedFromManager(oldManager);
}

void ControlContainer::SetVisible(bool newVisible) {
    ExtendedWidget::SetVisible(newVisible);
    // Earlier differences are not kept: a widget hidden on its own is shown again with the
    // container.
    for (const auto& control : controls)
        ForEachWidget(*control, [newVisible](Widget& widget) { widget.SetVisible(newVisible); });
}

Widget* ControlContainer::PlaceInFrontOf(Widget* reference) {
    // Each placed widget becomes the reference for the next: controls A and B end up, from back to
    // front, as A, A's sub-controls, then B. The last one is returned so that a caller can go on
    // from there.
    Widget* last = ExtendedWidget::PlaceInFrontOf(reference);
    std::function<void(const Control&)> place = [&](const Control& control) {
        if (!control.widget)
            return;
        if (auto* group = dynamic_cast<ExtendedWidget*>(control.widget.get()))
            last = group->PlaceInFrontOf(last);
        else {
            if (manager)
                manager->PutInFront(control.widget.get(), last);
            last = control.widget.get();
        }
        for (const auto& sub : control.subControls)
            place(*sub);
    };
    for (const auto& control : controls)
        place(*control);
    return last;
}

Widget* ControlContainer::GetLastWidget() {
    // The last control with a widget, then down its last sub-controls with one.
    const Control* last = nullptr;
    for (auto it = controls.rbegin(); it != controls.rend() && !last; ++it)
        if ((*it)->widget)
            last = it->get();
    if (!last)
        return this;
    for (bool descended = true; descended;) {
        descended = false;
        for (auto it = last->subControls.rbegin(); it != last->subControls.rend(); ++it)
            if ((*it)->widget) {
                last = it->get();
                descended = true;
                // Needed at once: last now names another control, so the loop test would compare
                // iterators of two different lists.
                break;
            }
    }
    if (auto* group = dynamic_cast<ExtendedWidget*>(last->widget.get()))
        return group->GetLastWidget();
    return last->widget.get();
}

// --- Events ----------------------------------------------------------------------------

void ControlContainer::RunControlEvent(const Control& control, const std::wstring& event) {
    const std::wstring command = control.commands.Get(event);
    if (!command.empty())
        CommandListener::Instance().PostCommand(command, 0);
    // The control is read again after the command is posted, so PostCommand must leave it alive.
    const std::wstring sound = control.sounds.Get(event);
    if (!sound.empty())
        Sounds().PlaySound(sound, true, -1);
}

void ControlContainer::ShowHint(const Control& control, bool show) {
    if (control.hint.empty())
        return;
    if (const Control* hint = GetControl(control.hint))
        ForEachWidget(*hint, [show](Widget& widget) { widget.SetVisible(show); });
}

void ControlContainer::OnButtonPress(int controlId) {
    if (const Control* control = NotifiedControl(controlId))
        RunControlEvent(*control, L"ButtonPress");
}

void ControlContainer::OnButtonRelease(int controlId) {
    const Control* control = NotifiedControl(controlId);
    if (!control)
        return;
    // A dialog's own buttons run on release in any case; other containers run theirs only while
    // IsDialogShown returns false. The press, enter and leave events have no such check.
    if (GetKind() == KindDialog || !Dialogs().IsDialogShown(std::wstring()))
        RunControlEvent(*control, L"ButtonDepress");
}

void ControlContainer::OnButtonEnter(int controlId) {
    if (const Control* control = NotifiedControl(controlId)) {
        ShowHint(*control, true);
        RunControlEvent(*control, L"ButtonMouseEnter");
    }
}

void ControlContainer::OnButtonLeave(int controlId) {
    if (const Control* control = NotifiedControl(controlId)) {
        ShowHint(*control, false);
        RunControlEvent(*control, L"ButtonMouseLeave");
    }
}

void ControlContainer::OnSliderValue(int controlId, double) {
    const Control* control = NotifiedControl(controlId);
    if (!control)
        return;
    // Posts the command without playing a sound, unlike RunControlEvent, and does not pass on the
    // slider's value.
    const std::wstring command = control->commands.Get(L"SliderVal");
    if (!command.empty())
        CommandListener::Instance().PostCommand(command, 0);
}

bool ControlContainer::AllowEditChar(int controlId, wchar_t character) {
    const Control* control = NotifiedControl(controlId);
    if (!control)
        return false;
    // The match is exact: "0123456789" lets 7 through and refuses a. An empty list allows every
    // character, while an unknown id is refused above.
    return control->allowedChars.empty() || control->allowedChars.find(character) != std::wstring::npos;
}

} // namespace Kit
