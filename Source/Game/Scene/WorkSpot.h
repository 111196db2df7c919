#pragma once

#include "Framework/Util/Rect.h"

#include <string>
#include <vector>

namespace Kit {

// One numbered place of a screen: where a piece of equipment, a customer, a
// bubble, money or a box stands, and the walk nodes next to it.
struct WorkSpot {
    enum Orientation { TopLeft = 0, BottomCentre = 1 };

    std::wstring name;
    int layer = -1;
    bool flip = false;
    int x = 0;
    int y = 0;
    int x1 = 0;
    int y1 = 0;
    std::vector<int> nearest;
    std::vector<std::wstring> allow;
    int reserved = 0;
    // BottomCentre: placed with the horizontal centre on x and the bottom on y;
    // TopLeft: with the top-left corner on (x, y).
    int orientation = BottomCentre;

    void Set(int newLayer, const Point& point, const Point& secondPoint, const std::vector<int>& nearestNodes,
             const std::vector<std::wstring>& allowed, int newOrientation);
    // True when the allow list names it (letter case ignored).
    bool Allows(const std::wstring& thing) const;
};

// True when some entry equals the name, letter case ignored.
bool WStringListContains(const std::wstring& name, const std::vector<std::wstring>& list);

} // namespace Kit
