/*
 * Keeps a list of attached widgets in step with their layer: they enter and leave the widget
 * manager with it, stack in front of its own controls in the order they were attached, and follow
 * its moves and scrolling. Stacking is a chain, in which each placement returns the widget that
 * the next one must go in front of. The list survives the layer's removal from a manager, which
 * lets LoadContent take the layer out, load controls and put everything back. The layer removes
 * attached widgets from the manager but does not delete them.
 */
#include "libCore/scene/Layer.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "libCore/XmlHelpers.h"
#include "libCore/scene/CinemaLayer.h"

#include <tinyxml.h>

#include <algorithm>

namespace Kit {
namespace {

// The two masks pull the update flag in opposite directions, so setting the bit in one always
// clears it in the other.
void ForceUpdates(Widget& widget, bool on) {
    if (on) {
        widget.flagsAdd |= WidgetFlagUpdate;
        widget.flagsRemove &= ~WidgetFlagUpdate;
    } else {
        widget.flagsAdd &= ~WidgetFlagUpdate;
        widget.flagsRemove |= WidgetFlagUpdate;
    }
}

// A dialog's coming or going (its effect widget) runs to its end whatever holds
// the scene still (a modal dialog over it, a window that lost the focus): frozen
// half way, it never shows its dialog and its picture stands for good.
bool IsDialogEffect(const Widget& widget) {
    auto* extended = dynamic_cast<const ExtendedWidget*>(&widget);
    return extended && extended->GetKind() == ExtendedWidget::KindDialogEffect;
}

// Shifts a widget without marking anything dirty; a container takes its controls
// along.
void ShiftWidget(Widget& widget, const Point& delta) {
    widget.x += delta.x;
    widget.y += delta.y;
    // The qualified call skips overrides. Layer's own version returns early when scrolls is false,
    // which would leave the controls behind a widget that has already moved.
    if (auto* container = dynamic_cast<ControlContainer*>(&widget))
        container->ControlContainer::MoveControlsBy(delta);
}

} // namespace

Layer::~Layer() {
    if (manager)
        for (Widget* widget : attached)
            manager->RemoveWidget(widget);
}

bool Layer::IsAttached(const Widget* widget) const {
    return std::find(attached.begin(), attached.end(), widget) != attached.end();
}

// Gives the reference for the next attachment: the last widget of the latest attached group, the
// latest attached widget itself if it is no group, or the layer's own last widget when nothing is
// attached.
Widget* Layer::GetLastPlaced() {
    if (attached.empty())
        return ControlContainer::GetLastWidget();
    Widget* last = attached.back();
    if (auto* group = dynamic_cast<ExtendedWidget*>(last))
        return group->GetLastWidget();
    return last;
}

// Returns the reference for whatever comes next in the chain. Without a manager a plain widget is
// not restacked, but is still returned.
Widget* Layer::PlaceAttached(Widget* widget, Widget* reference) {
    if (auto* group = dynamic_cast<ExtendedWidget*>(widget))
        return group->PlaceInFrontOf(reference);
    if (manager)
        manager->PutInFront(widget, reference);
    return widget;
}

void Layer::AddLayerWidget(Widget* widget) {
    if (!widget || IsAttached(widget))
        return;
    // Taken before the widget joins the list, or it would be its own reference. Without a manager
    // the widget is just recorded, and AddedToManager places it later.
    Widget* reference = GetLastPlaced();
    if (manager) {
        manager->AddWidget(widget);
        PlaceAttached(widget, reference);
    }
    attached.push_back(widget);
}

void Layer::RemoveLayerWidget(Widget* widget) {
    auto found = std::find(attached.begin(), attached.end(), widget);
    if (found == attached.end())
        return;
    // The pointer leaves the list first, so the layer no longer counts the widget as attached
    // while the manager removes it.
    attached.erase(found);
    if (manager)
        manager->RemoveWidget(widget);
}

void Layer::LoadContent(const TiXmlElement* element) {
    // A local copy, because the layer leaves its manager below while the later calls still need
    // it.
    WidgetManager* widgetManager = manager;
    if (!widgetManager) {
        LoadControls(element);
        return;
    }
    // The widget the layer lies after, to put it back there with its new controls.
    Widget* before = nullptr;
    for (Widget* child : widgetManager->children) {
        if (child == this)
            break;
        before = child;
    }
    widgetManager->RemoveWidget(this);
    LoadControls(element);
    widgetManager->AddWidget(this);
    // A null here means the layer was the first child, and it then stays where AddWidget put it.
    if (before)
        PlaceAllInFrontOf(before);
}

// With A and B attached, the layer goes in front of the reference, A in front of the layer's last
// widget, and B in front of A's last.
Widget* Layer::PlaceAllInFrontOf(Widget* reference) {
    Widget* last = PlaceInFrontOf(reference);
    for (Widget* widget : attached)
        last = PlaceAttached(widget, last);
    return last;
}

void Layer::AddedToManager(WidgetManager* newManager) {
    ControlContainer::AddedToManager(newManager);
    if (!newManager)
        return;
    // Asked for after the base class has handled the layer's own controls, so that the attached
    // widgets start in front of them.
    Widget* reference = ControlContainer::GetLastWidget();
    for (Widget* widget : attached) {
        newManager->AddWidget(widget);
        reference = PlaceAttached(widget, reference);
    }
}

void Layer::RemovedFromManager(WidgetManager* oldManager) {
    ControlContainer::RemovedFromManager(oldManager);
    if (oldManager)
        for (Widget* widget : attached)
            oldManager->RemoveWidget(widget);
}

void Layer::Resize(int newX, int newY, int newWidth, int newHeight) {
    // Attached widgets follow the layer's move (not its position: a layer resized
    // to where it is leaves them where they are).
    const Point delta(newX - x, newY - y);
    // Moving the layer from (10, 20) to (30, 20) gives a delta of (20, 0), so a widget at (15, 50)
    // goes to (35, 50) and keeps its size.
    if (delta != Point())
        for (Widget* widget : attached) {
            if (auto* container = dynamic_cast<ControlContainer*>(widget))
                container->Resize(widget->x + delta.x, widget->y + delta.y, widget->width, widget->height);
            else
                widget->Resize(widget->x + delta.x, widget->y + delta.y, widget->width, widget->height);
        }
    ControlContainer::Resize(newX, newY, newWidth, newHeight);
}

// Unfreezing forces the update flag on rather than returning the masks to their earlier state.
void Layer::SetUpdatesFrozen(bool frozen) {
    for (Widget* widget : attached)
        if (!IsDialogEffect(*widget))
            ForceUpdates(*widget, !frozen);
    ControlContainer::SetUpdatesFrozen(frozen);
}

void Layer::MoveControlsBy(const Point& delta) {
    if (!scrolls)
        return;
    for (Widget* widget : attached)
        ShiftWidget(*widget, delta);
    ControlContainer::MoveControlsBy(delta);
}

// A missing type gives a plain layer and letter case does not matter, but an unknown type gives
// null, so callers must check the result.
std::unique_ptr<Layer> Layer::CreateLayer(const TiXmlElement* element) {
    if (!element)
        return nullptr;
    std::wstring type;
    if (!GetXmlStringAttr(element, "type", type))
        return std::make_unique<Layer>();
    type = UpperCaseCopyW(type);
    if (type == L"WIDGET")
        return std::make_unique<Layer>();
    if (type == L"CINEMA")
        return std::make_unique<CinemaLayer>();
    return nullptr;
}

} // namespace Kit
