/*
 * Fills in a work spot in one call and tests names against its allow list by comparing lower-cased
 * copies.
 */
#include "Game/Scene/WorkSpot.h"

#include "Framework/Util/StringUtil.h"

namespace Kit {

void WorkSpot::Set(int newLayer, const Point& point, const Point& secondPoint,
                   const std::vector<int>& nearestNodes, const std::vector<std::wstring>& allowed,
                   int newOrientation) {
    layer = newLayer;
    x = point.x;
    y = point.y;
    x1 = secondPoint.x;
    y1 = secondPoint.y;
    nearest = nearestNodes;
    allow = allowed;
    orientation = newOrientation;
    // Setting a spot again also undoes its flip and reservation; the name stays.
    flip = false;
    reserved = 0;
}

bool WorkSpot::Allows(const std::wstring& thing) const {
    return WStringListContains(thing, allow);
}

bool WStringListContains(const std::wstring& name, const std::vector<std::wstring>& list) {
    // Lowered once, outside the loop; an empty list matches nothing.
    const std::wstring wanted = LowerCaseCopyW(name);
    for (const std::wstring& entry : list)
        if (LowerCaseCopyW(entry) == wanted)
            return true;
    return false;
}

} // namespace Kit
