#pragma once

#include "libCore/controls/ControlContainer.h"

#include <memory>
#include <vector>

class TiXmlElement;

namespace Kit {

// A scene's group of controls, read from one child of the scene file's
// "InterfaceLayer". A layer is sized 0 x 0: it is only an anchor in the widget
// manager's order, its control widgets lie right after it. Widgets attached after
// loading (the dialogs of the "Dialog" layer, dialog effects) lie after those, in
// the order they were attached, and come and go with the layer.
class Layer : public ControlContainer {
public:
    Layer() : ControlContainer(KindLayer) {}
    ~Layer() override;

    // Adds the widget to the layer's widget manager right after the last widget
    // attached (or after the layer's own controls); nothing when it is attached
    // already. Not owned.
    virtual void AddLayerWidget(Widget* widget);
    // Takes an attached widget out of the widget manager and the list.
    virtual void RemoveLayerWidget(Widget* widget);
    const std::vector<Widget*>& GetAttached() const { return attached; }
    // The last of the layer's widgets in the manager's order: of its attached
    // widgets, else of its controls, else the layer.
    Widget* GetLastPlaced();
    // Puts the layer, its controls and its attached widgets right after `reference`
    // in the manager's order, in their order; the widget placed last.
    Widget* PlaceAllInFrontOf(Widget* reference);
    // Loads the layer's content from its element; a layer that is in a widget
    // manager takes its place there again with the new controls.
    void LoadContent(const TiXmlElement* element);
    bool IsAttached(const Widget* widget) const;

    // The layer moves with the scene's view when it scrolls.
    bool scrolls = false;

    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    // Moves the attached widgets by (x, y), then sizes the layer (placing its
    // controls).
    void Resize(int x, int y, int width, int height) override;
    using Widget::Resize;
    // Attached widgets included, but for dialog effects, which always run to
    // their end.
    void SetUpdatesFrozen(bool frozen) override;
    // Only a layer that scrolls moves, attached widgets included.
    void MoveControlsBy(const Point& delta) override;

    // The layer of an "InterfaceLayer" child by its "type": "WIDGET" (or none) a
    // widget layer, "CINEMA" a cinema layer (any letter case); null for another
    // type or a null element. The layer is not loaded.
    static std::unique_ptr<Layer> CreateLayer(const TiXmlElement* element);

protected:
    // Puts the widget right after `reference` in the manager's order and returns
    // the widget placed last of its group.
    Widget* PlaceAttached(Widget* widget, Widget* reference);

    std::vector<Widget*> attached;
};

} // namespace Kit
