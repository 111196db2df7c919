/*
 * Keeps the shown flag and the shared change counter in step as a widget joins or leaves its
 * manager.
 */
#include "libCore/controls/ExtendedWidget.h"

#include "Framework/Widgets/WidgetManager.h"

namespace Kit {

std::atomic<uint64_t> ExtendedWidget::shownChanges{0};

Widget* ExtendedWidget::PlaceInFrontOf(Widget* reference) {
    if (manager)
        manager->PutInFront(this, reference);
    return this;
}

void ExtendedWidget::AddedToManager(WidgetManager* newManager) {
    shown = true;
    // Relaxed order is enough for a bare count; it gives no ordering for the shown flag itself.
    shownChanges.fetch_add(1, std::memory_order_relaxed);
    Widget::AddedToManager(newManager);
}

void ExtendedWidget::RemovedFromManager(WidgetManager* oldManager) {
    shown = false;
    shownChanges.fetch_add(1, std::memory_order_relaxed);
    Widget::RemovedFromManager(oldManager);
}

} // namespace Kit
