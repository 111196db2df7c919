#pragma once

#include "Framework/Util/Rect.h"
#include "Game/Food/Clothe.h"

#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class Graphics;

// The clothes the player has lifted in the fashion shop, newest first, fanned out
// around the mouse: clothe n stands at the mouse plus offset n. The number of
// offsets is how many it carries before the oldest is pushed out.
//
//   <MultyCursor> <Place x="0" y="0"/> <Place x="24" y="12"/> <Place x="48" y="24"/> </MultyCursor>
class MultyCursor {
public:
    static constexpr const wchar_t* kDefaultPath = L"Data/Resources/Screens/FashionShop/MultyCursor.xml";

    // An empty path means the shop's file; false when the file does not read.
    bool Load(const std::wstring& path = L"");
    // One offset per element child; false for no element.
    bool LoadOffsets(const TiXmlElement* root);
    void CopyFrom(const MultyCursor& other);

    // Each carried clothe goes to the point plus its offset (as far as both go).
    void MoveTo(int x, int y);
    void MoveToPoint(const Point& point) { MoveTo(point.x, point.y); }
    const Point& GetPosition() const { return position; }
    // The clothe goes in front, without its highlight; the oldest one past the
    // limit (the capacity when limit < 1) is pushed out and returned.
    ClotheRef AddClothe(const ClotheRef& clothe, int limit = 0);

    const ClotheList& GetClothes() const { return clothes; }
    void SetClothes(const ClotheList& list);
    void Clear() { clothes.clear(); }
    bool IsEmpty() const { return clothes.empty(); }
    int GetCount() const { return static_cast<int>(clothes.size()); }
    int GetCapacity() const { return capacity; }

    // Newest first, so older clothes lie over it.
    void Draw(Graphics* g);
    void Update();

private:
    int capacity = 0;
    Point position;
    ClotheList clothes;
    std::vector<Point> offsets;
};

} // namespace Kit
