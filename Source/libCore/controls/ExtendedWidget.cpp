#include "libCore/controls/ExtendedWidget.h"

#include "Framework/Widgets/WidgetManager.h"

namespace Kit {

Widget* ExtendedWidget::PlaceInFrontOf(Widget* reference) {
    if (manager)
        manager->PutInFront(this, reference);
    return this;
}

void ExtendedWidget::AddedToManager(WidgetManager* newManager) {
    shown = true;
    Widget::AddedToManager(newManager);
}

void ExtendedWidget::RemovedFromManager(WidgetManager* oldManager) {
    shown = false;
    Widget::RemovedFromManager(oldManager);
}

} // namespace Kit
