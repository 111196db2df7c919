#pragma once
#include "Framework/Widgets/WidgetManager.h"

// A widget manager without a host, of the given size, with the mouse inside it
// when asked. Its tests own the widgets; whatever is still in the tree when it
// goes is taken out, not deleted.
class TestWidgetManager : public Kit::WidgetManager {
public:
    TestWidgetManager(int managerWidth, int managerHeight, bool mouseInside = false)
        : WidgetManager(nullptr) {
        width = managerWidth;
        height = managerHeight;
        mouseIn = mouseInside;
    }
    ~TestWidgetManager() override { RemoveAllWidgets(false, true); }
};
