/*
 * Keeps a list of carried clothes and lays them out at fixed offsets from one remembered position.
 * The offsets come from XML and their count becomes the capacity. Adding or replacing clothes lays
 * the whole list out again at the last position, so a clothe takes its place without waiting for
 * the next mouse move.
 */
#include "Game/Screens/Fashion/MultyCursor.h"

#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

bool MultyCursor::Load(const std::wstring& path) {
    TiXmlDocument document;
    if (!LoadXmlDocument(path.empty() ? std::wstring(kDefaultPath) : path, document))
        return false;
    return LoadOffsets(document.RootElement());
}

bool MultyCursor::LoadOffsets(const TiXmlElement* root) {
    offsets.clear();
    capacity = 0;
    if (!root)
        return false;
    for (const TiXmlElement* place = root->FirstChildElement(); place; place = place->NextSiblingElement()) {
        Point offset;
        GetXmlPoint(place, offset.x, offset.y);
        offsets.push_back(offset);
    }
    capacity = static_cast<int>(offsets.size());
    return true;
}

void MultyCursor::CopyFrom(const MultyCursor& other) {
    // Copying onto itself must stop here, because the list is cleared before it is read.
    if (&other == this)
        return;
    capacity = other.capacity;
    position = other.position;
    offsets = other.offsets;
    clothes.clear();
    // Each clothe is cloned, so moving one cursor's clothes leaves the other's where they are.
    for (const ClotheRef& clothe : other.clothes)
        clothes.push_back(std::make_shared<Clothe>(*clothe));
}

void MultyCursor::MoveTo(int x, int y) {
    position = Point(x, y);
    for (size_t n = 0; n < clothes.size() && n < offsets.size(); ++n) {
        Clothe& clothe = *clothes[n];
        // The object's own setters: the clothe's offset is for the stacks.
        clothe.ImageObject::SetPosition(x + offsets[n].x, y + offsets[n].y, true);
        clothe.Update();
    }
}

ClotheRef MultyCursor::AddClothe(const ClotheRef& clothe, int limit) {
    if (!clothe)
        return nullptr;
    clothe->RemoveDrawBits(SceneDraw::Glow);
    clothes.insert(clothes.begin(), clothe);
    // With capacity 3 and no limit, a fourth clothe pushes out the first one added. When the
    // allowance is 0, the new clothe itself comes straight back.
    const size_t allowed = static_cast<size_t>(limit >= 1 ? limit : capacity);
    ClotheRef pushed;
    if (clothes.size() > allowed) {
        pushed = clothes.back();
        clothes.pop_back();
    }
    MoveToPoint(position);
    return pushed;
}

void MultyCursor::SetClothes(const ClotheList& list) {
    clothes = list;
    MoveToPoint(position);
}

void MultyCursor::Draw(Graphics* g) {
    for (const ClotheRef& clothe : clothes)
        clothe->Draw(g);
}

void MultyCursor::Update() {
    for (const ClotheRef& clothe : clothes)
        clothe->Update();
}

} // namespace Kit
