/*
 * Runs the clickable entries of a book spread: it hit-tests the mouse against their outlines,
 * keeps their hover and selection flags, and puts the matching picture on each entry's left mesh.
 * Mouse calls on the page change the entries' flags, UpdateLook turns the flags into a look, and
 * the next Draw shows the mesh pictures. The page owns its entries through shared references,
 * while the shown and selected items are plain pointers into that list and must be reset whenever
 * the list is. Pictures can be released apart from the meshes and counted by bytes, each distinct
 * one once.
 */
#include "Game/Screens/Book/RecipePage.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/DistortionMesh.h"

#include <algorithm>
#include <climits>

namespace Kit {

// --- RecipeContainer --------------------------------------------------------------

void RecipeContainer::SetOutline(const PointList& points) {
    // The box is the smallest around the points: (10,5), (30,5), (30,25) give x 10, y 5, width 20,
    // height 20. HitTest uses it as a cheap first check. Without the early return, an empty
    // outline would turn the INT_MAX and INT_MIN starting values into a box.
    outline = points;
    if (points.empty()) {
        bounds = Rect();
        return;
    }
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const Point& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // Outlines come from page shapes within the screen; a span beyond int is cut.
    const long long width = static_cast<long long>(maxX) - minX, height = static_cast<long long>(maxY) - minY;
    bounds = Rect(minX, minY, static_cast<int>(std::min<long long>(width, INT_MAX)),
                  static_cast<int>(std::min<long long>(height, INT_MAX)));
}

// Puts the normal picture on the mesh whatever the flags say, so an entry that is hovered or
// selected needs UpdateLook afterwards.
void RecipeContainer::SetLeftImage(const SharedImageRef& image) {
    leftImage = image;
    lookImages[Normal] = image;
    if (leftMesh)
        leftMesh->SetImage(image.get());
}

void RecipeContainer::SetRightImage(const SharedImageRef& image) {
    rightImage = image;
    if (rightMesh)
        rightMesh->SetImage(image.get());
}

// Only stores the picture; the mesh takes it on the next SetLook or UpdateLook for that look.
void RecipeContainer::SetLookImage(int look, const SharedImageRef& image) {
    lookImages[look] = image;
}

SharedImageRef RecipeContainer::GetLookImage(int look) const {
    const auto found = lookImages.find(look);
    return found == lookImages.end() ? nullptr : found->second;
}

// A look without a picture leaves the mesh showing what it had, which MouseDown relies on.
void RecipeContainer::SetLook(int look) {
    const auto found = lookImages.find(look);
    if (found != lookImages.end() && found->second && leftMesh)
        leftMesh->SetImage(found->second.get());
}

// Selected wins over hovered. The inactive looks lie 3 above the active ones, so a selected
// inactive entry gives 1 + 3 = 4. Being selectable cancels the inactive look.
int RecipeContainer::CurrentLook() const {
    const int look = selected ? Selected : hovered ? Hovered : Normal;
    return inactive && !selectable ? look + InactiveHovered : look;
}

void RecipeContainer::UpdateLook() {
    SetLook(CurrentLook());
}

void RecipeContainer::SetState(int s) {
    state = s;
    // Recomputed on each call, so a state other than NotPurchasable also undoes an earlier
    // SetInactive(true).
    inactive = s == NotPurchasable;
    UpdateLook();
}

void RecipeContainer::SetInactive(bool on) {
    inactive = on;
    UpdateLook();
}

// For the square (0,0), (10,0), (10,10), (0,10), (0,0) and the point (5,5), the edge from (10,0)
// to (10,10) has cross 50 and adds 1. The edge from (0,10) to (0,0) also has cross 50, which is
// not negative, so it subtracts nothing and the result is 1. Horizontal edges never count, and
// fewer than two points give 0.
int WindingNumber(const PointList& outline, int x, int y) {
    int winding = 0;
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        const Point& a = outline[i];
        const Point& b = outline[i + 1];
        // In 64 bits: outline points from data may be far apart.
        const long long cross = (static_cast<long long>(b.x) - a.x) * (static_cast<long long>(y) - a.y) -
                                (static_cast<long long>(b.y) - a.y) * (static_cast<long long>(x) - a.x);
        // Each edge includes its lower y and excludes its higher one, so a corner shared by two
        // edges running the same way is counted once.
        if (a.y <= y && y < b.y && cross > 0)
            ++winding;
        else if (b.y <= y && y < a.y && cross < 0)
            --winding;
    }
    return winding;
}

bool RecipeContainer::HitTest(int x, int y) const {
    // Moves the point into the outline's own coordinates, in 64 bits so the subtraction cannot
    // overflow. A point that passes the bounds check fits an int again, which makes the casts
    // below lossless.
    const long long px = static_cast<long long>(x) - leftPos.x, py = static_cast<long long>(y) - leftPos.y;
    if (px < bounds.x || py < bounds.y || px >= static_cast<long long>(bounds.x) + bounds.width ||
        py >= static_cast<long long>(bounds.y) + bounds.height)
        return false;
    return WindingNumber(outline, static_cast<int>(px), static_cast<int>(py)) != 0;
}

void RecipeContainer::ReleasePictures() {
    leftImage.reset();
    rightImage.reset();
    lookImages.clear();
    // The meshes were handed plain pointers, so they must let go too; otherwise they could go on
    // naming a picture whose last reference was just dropped.
    if (leftMesh)
        leftMesh->SetImage(nullptr);
    if (rightMesh)
        rightMesh->SetImage(nullptr);
}

namespace {

// Keyed by address, so a picture met again overwrites its own entry instead of adding to it. Four
// bytes per pixel: 100 by 50 gives 20000.
void AddPicture(std::map<const MemoryImage*, size_t>& bytes, const MemoryImage* picture) {
    if (picture)
        bytes[picture] = static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 4u;
}

} // namespace

void RecipeContainer::CollectPictures(std::map<const MemoryImage*, size_t>& bytesByPicture) const {
    AddPicture(bytesByPicture, leftImage.get());
    AddPicture(bytesByPicture, rightImage.get());
    // The left image is normally here again as the normal look; the map still counts it once.
    for (const auto& look : lookImages)
        AddPicture(bytesByPicture, look.second.get());
}

size_t TotalPictureBytes(const std::map<const MemoryImage*, size_t>& bytesByPicture) {
    size_t total = 0;
    for (const auto& entry : bytesByPicture)
        total += entry.second;
    return total;
}

// --- RecipePage --------------------------------------------------------------------

void RecipePage::Draw(Graphics* g) const {
    for (const RecipeContainerRef& entry : items)
        if (entry->GetLeftMesh() && entry->GetLeftMesh()->GetImage())
            entry->GetLeftMesh()->Draw(g, static_cast<float>(entry->GetLeftPos().x),
                                       static_cast<float>(entry->GetLeftPos().y));
    DrawMeshes(g);
}

void RecipePage::DrawSelectedRight(Graphics* g) const {
    if (shownItem && shownItem->GetRightMesh() && shownItem->GetRightMesh()->GetImage())
        shownItem->GetRightMesh()->Draw(g, static_cast<float>(shownItem->GetRightPos().x),
                                        static_cast<float>(shownItem->GetRightPos().y));
}

bool RecipePage::MouseMove(int x, int y) {
    RecipeContainer* hit = nullptr;
    // Visits all entries even after a hit, so one the mouse has just left loses its hover flag.
    // Where outlines overlap, each entry under the mouse is hovered but the first in the list
    // becomes the shown item.
    for (const RecipeContainerRef& entry : items) {
        const bool over = entry->HitTest(x, y);
        if (over)
            SetCursor(1);
        if (entry->IsHovered() != over) {
            entry->SetHovered(over);
            entry->UpdateLook();
        }
        if (over && !hit)
            hit = entry.get();
    }
    if (hit) {
        shownItem = hit;
        return true;
    }
    // Off all entries, the shown item falls back to the selected one; true is returned only if
    // that changes it.
    if (shownItem == selectedItem)
        return false;
    shownItem = selectedItem;
    return true;
}

bool RecipePage::MouseDown(int x, int y) {
    RecipeContainer* chosen = nullptr;
    for (const RecipeContainerRef& entry : items) {
        // An entry that takes no clicks is passed over after setting the cursor, so an overlapping
        // one later in the list can still be chosen.
        if (!entry->HitTest(x, y))
            continue;
        SetCursor(1);
        if (entry->TakesClicks()) {
            // The normal picture goes on first: if the entry has none for its selected look,
            // UpdateLook changes nothing and the hover picture would otherwise stay.
            entry->SetLook(RecipeContainer::Normal);
            entry->SetSelected(true);
            entry->UpdateLook();
            chosen = entry.get();
            shownItem = selectedItem = chosen;
            SetCursor(12);
            break;
        }
    }
    if (!chosen)
        return false;
    // The search stopped at the chosen entry, so this second pass is what deselects the others.
    // Entries that take no clicks keep their flag.
    for (const RecipeContainerRef& entry : items)
        if (entry->TakesClicks()) {
            entry->SetSelected(entry.get() == shownItem);
            entry->UpdateLook();
        }
    return true;
}

void RecipePage::AddItem(const RecipeContainerRef& entry) {
    // Null entries are refused here, which lets the loops over `items` dereference them unchecked.
    if (!entry)
        return;
    entry->SetOwner(this);
    items.push_back(entry);
}

void RecipePage::SetItems(const std::deque<RecipeContainerRef>& list) {
    items.clear();
    for (const RecipeContainerRef& entry : list)
        AddItem(entry);
    // Also replaces the pointers into the old list, with null when the new one is empty. Only the
    // page's pointers change, not the entry's own selected flag or look.
    SetShownItem(items.empty() ? nullptr : items.front().get());
}

void RecipePage::ClearItems() {
    items.clear();
    shownItem = selectedItem = nullptr;
}

RecipeContainerRef RecipePage::GetItemAt(int i) const {
    if (i < 0 || i >= GetItemCount())
        return nullptr;
    return items[static_cast<size_t>(i)];
}

void RecipePage::SetImage(const MemoryImage* source) {
    // Compares with the page's own copy, so passing the same outside picture twice copies it
    // twice.
    if (source && source == image.get())
        return;
    image = source ? CopySceneImage(const_cast<MemoryImage*>(source)) : nullptr;
}

// Takes the first selectable entry with the name; being purchasable is not enough. Without a match
// the selection stays.
void RecipePage::SelectByName(const std::wstring& itemName) {
    for (const RecipeContainerRef& entry : items)
        if (entry->IsSelectable() && entry->GetName() == itemName) {
            SetShownItem(entry.get());
            return;
        }
}

std::wstring RecipePage::GetShownName() const {
    return shownItem ? shownItem->GetName() : std::wstring();
}

SharedImageRef RecipePage::GetShownRightImage() const {
    return shownItem ? shownItem->GetRightImage() : nullptr;
}

void RecipePage::SetLeftImage(const SharedImageRef& picture) {
    leftImage = picture;
    if (leftMesh)
        leftMesh->SetImage(picture.get());
}

void RecipePage::SetRightImage(const SharedImageRef& picture) {
    rightImage = picture;
    if (rightMesh)
        rightMesh->SetImage(picture.get());
}

void RecipePage::DrawMeshes(Graphics* g) const {
    DrawLeft(g);
    DrawRight(g);
}

void RecipePage::DrawLeft(Graphics* g) const {
    if (leftMesh && leftMesh->GetImage())
        leftMesh->Draw(g, static_cast<float>(leftPos.x), static_cast<float>(leftPos.y));
}

void RecipePage::DrawRight(Graphics* g) const {
    if (rightMesh && rightMesh->GetImage())
        rightMesh->Draw(g, static_cast<float>(rightPos.x), static_cast<float>(rightPos.y));
}

namespace {

// Reads what the mesh shows now, which after a look change may differ from the stored left image.
// No mesh, no picture or another kind of image gives null.
MemoryImage* MeshMemoryImage(const std::shared_ptr<DistortionMesh>& mesh) {
    return mesh ? dynamic_cast<MemoryImage*>(mesh->GetImage()) : nullptr;
}

} // namespace

MemoryImage* RecipePage::GetLeftMemoryImage() const {
    return MeshMemoryImage(leftMesh);
}

MemoryImage* RecipePage::GetRightMemoryImage() const {
    return MeshMemoryImage(rightMesh);
}

MemoryImage* RecipePage::GetShownLeftMeshImage() const {
    return shownItem ? MeshMemoryImage(shownItem->GetLeftMesh()) : nullptr;
}

MemoryImage* RecipePage::GetShownRightMeshImage() const {
    return shownItem ? MeshMemoryImage(shownItem->GetRightMesh()) : nullptr;
}

void RecipePage::ReleasePictures() {
    image.reset();
    leftImage.reset();
    rightImage.reset();
    if (leftMesh)
        leftMesh->SetImage(nullptr);
    if (rightMesh)
        rightMesh->SetImage(nullptr);
    for (const RecipeContainerRef& entry : items)
        entry->ReleasePictures();
}

bool RecipePage::HasPictures() const {
    if (image || leftImage || rightImage)
        return true;
    return std::any_of(items.begin(), items.end(),
                       [](const RecipeContainerRef& e) { return e->HasPictures(); });
}

void RecipePage::CollectPictures(std::map<const MemoryImage*, size_t>& bytesByPicture) const {
    AddPicture(bytesByPicture, image.get());
    AddPicture(bytesByPicture, leftImage.get());
    AddPicture(bytesByPicture, rightImage.get());
    for (const RecipeContainerRef& entry : items)
        entry->CollectPictures(bytesByPicture);
}

// One map serves the page and its entries, so two entries sharing a 100 by 50 picture add 20000
// bytes, not 40000.
size_t RecipePage::PictureBytes() const {
    std::map<const MemoryImage*, size_t> bytes;
    CollectPictures(bytes);
    return TotalPictureBytes(bytes);
}

} // namespace Kit
