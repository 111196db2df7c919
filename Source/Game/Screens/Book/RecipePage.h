#pragma once

#include "Framework/Geometry/Geometry.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Kit {

class DistortionMesh;
class Graphics;
class Image;
class MemoryImage;
class RecipePage;

// One entry of a book page: an outline on the left page that reacts to the
// mouse, one picture per look, and its own meshes on the left and right page.
// Pictures are shared references: items that show the same picture hold one
// copy, and a page that leaves the view lets go of them (RecipePage::ReleasePictures).
class RecipeContainer {
public:
    // Looks: 0 hovered, 1 selected, 2 normal; 3, 4, 5 the same in the inactive look.
    enum Look : int {
        Hovered = 0,
        Selected = 1,
        Normal = 2,
        InactiveHovered = 3,
        InactiveSelected = 4,
        InactiveNormal = 5
    };
    // States: 0 locked, 1 purchasable, 2 not purchasable (bought or free).
    enum State : int { Locked = 0, Purchasable = 1, NotPurchasable = 2 };

    explicit RecipeContainer(RecipePage* owner = nullptr) : owner(owner) {}

    // The outline (relative to the left position) and its bounding box.
    void SetOutline(const PointList& points);
    const PointList& GetOutline() const { return outline; }
    const Rect& GetBounds() const { return bounds; }
    void SetName(const std::wstring& value) { name = value; }
    const std::wstring& GetName() const { return name; }
    // Also the picture of the normal look and the left mesh's picture.
    void SetLeftImage(const SharedImageRef& image);
    // Also the right mesh's picture.
    void SetRightImage(const SharedImageRef& image);
    const SharedImageRef& GetLeftImage() const { return leftImage; }
    const SharedImageRef& GetRightImage() const { return rightImage; }
    void SetLeftMesh(const std::shared_ptr<DistortionMesh>& mesh) { leftMesh = mesh; }
    void SetRightMesh(const std::shared_ptr<DistortionMesh>& mesh) { rightMesh = mesh; }
    const std::shared_ptr<DistortionMesh>& GetLeftMesh() const { return leftMesh; }
    const std::shared_ptr<DistortionMesh>& GetRightMesh() const { return rightMesh; }
    void SetLeftPos(const Point& p) { leftPos = p; }
    void SetRightPos(const Point& p) { rightPos = p; }
    const Point& GetLeftPos() const { return leftPos; }
    const Point& GetRightPos() const { return rightPos; }
    void SetOwner(RecipePage* page) { owner = page; }
    RecipePage* GetOwner() const { return owner; }

    void SetLookImage(int look, const SharedImageRef& image);
    SharedImageRef GetLookImage(int look) const;
    // The look's picture on the left mesh, when the item has both.
    void SetLook(int look);
    // The look the flags ask for (see LookFor).
    void UpdateLook();
    int CurrentLook() const;
    // Stores the state; state 2 makes the item inactive.
    void SetState(int s);
    int GetState() const { return state; }
    void SetInactive(bool on);
    bool IsInactive() const { return inactive; }
    void SetSelected(bool on) { selected = on; }
    bool IsSelected() const { return selected; }
    void SetHovered(bool on) { hovered = on; }
    bool IsHovered() const { return hovered; }
    void SetSelectable(bool on) { selectable = on; }
    bool IsSelectable() const { return selectable; }
    // Takes clicks: purchasable, or selectable whatever its state.
    bool TakesClicks() const { return state == Purchasable || selectable; }

    // (x, y) in screen coordinates: inside the bounds (right and bottom edges
    // excluded) and with a winding number of the outline around it other than 0.
    bool HitTest(int x, int y) const;

    // Drops every picture (the meshes keep their shape and show nothing until
    // the pictures come back).
    void ReleasePictures();
    bool HasPictures() const { return leftImage || rightImage || !lookImages.empty(); }
    // Adds the item's distinct pictures to the set.
    void CollectPictures(std::map<const MemoryImage*, size_t>& bytesByPicture) const;

private:
    Rect bounds;
    Point leftPos;
    Point rightPos;
    std::wstring name;
    PointList outline;
    RecipePage* owner = nullptr;
    SharedImageRef leftImage;
    SharedImageRef rightImage;
    std::shared_ptr<DistortionMesh> leftMesh;
    std::shared_ptr<DistortionMesh> rightMesh;
    int state = Purchasable;
    std::map<int, SharedImageRef> lookImages;
    bool selected = false;
    bool hovered = false;
    bool selectable = false;
    bool inactive = false;
};

using RecipeContainerRef = std::shared_ptr<RecipeContainer>;

// The winding number of the outline around (x, y), over the edges between
// consecutive points (the outline is closed only when its last point repeats
// its first): +1 for an edge going up with the point strictly left of it, -1 for
// one going down with the point strictly right of it.
int WindingNumber(const PointList& outline, int x, int y);

// One spread of the book: a left and a right page drawn through distortion
// meshes, and the clickable items the page lists. The item under the mouse, or
// else the selected one, is the shown item.
class RecipePage {
public:
    RecipePage() = default;
    RecipePage(const RecipePage&) = delete;
    RecipePage& operator=(const RecipePage&) = delete;
    virtual ~RecipePage() = default;

    // Every item's left mesh at its left position, then the page's own meshes.
    void Draw(Graphics* g) const;
    // The shown item's right mesh at its right position.
    void DrawSelectedRight(Graphics* g) const;
    // Hover: true when an item is under the mouse or the shown item changed.
    bool MouseMove(int x, int y);
    // Click: true when an item was selected.
    bool MouseDown(int x, int y);

    void AddItem(const RecipeContainerRef& item);
    // The first item becomes shown and selected.
    void SetItems(const std::deque<RecipeContainerRef>& list);
    const std::deque<RecipeContainerRef>& GetItems() const { return items; }
    void ClearItems();
    int GetItemCount() const { return static_cast<int>(items.size()); }
    RecipeContainerRef GetItemAt(int i) const;

    // The page keeps a copy of its own; the image it holds already changes nothing,
    // none lets it go.
    void SetImage(const MemoryImage* source);
    const SharedImageRef& GetImage() const { return image; }
    void SetShownItem(RecipeContainer* item) { shownItem = selectedItem = item; }
    void SelectByName(const std::wstring& itemName);
    std::wstring GetShownName() const;
    SharedImageRef GetShownRightImage() const;
    RecipeContainer* GetShownItem() const { return shownItem; }
    RecipeContainer* GetSelectedItem() const { return selectedItem; }

    void SetLeftImage(const SharedImageRef& picture);
    void SetRightImage(const SharedImageRef& picture);
    const SharedImageRef& GetLeftImage() const { return leftImage; }
    const SharedImageRef& GetRightImage() const { return rightImage; }
    void SetLeftMesh(const std::shared_ptr<DistortionMesh>& mesh) { leftMesh = mesh; }
    void SetRightMesh(const std::shared_ptr<DistortionMesh>& mesh) { rightMesh = mesh; }
    const std::shared_ptr<DistortionMesh>& GetLeftMesh() const { return leftMesh; }
    const std::shared_ptr<DistortionMesh>& GetRightMesh() const { return rightMesh; }
    void SetLeftPosition(const Point& p) { leftPos = p; }
    void SetRightPosition(const Point& p) { rightPos = p; }
    const Point& GetLeftPosition() const { return leftPos; }
    const Point& GetRightPosition() const { return rightPos; }
    void DrawMeshes(Graphics* g) const;
    void DrawLeft(Graphics* g) const;
    void DrawRight(Graphics* g) const;
    // The mesh pictures when they are memory images (null otherwise).
    MemoryImage* GetLeftMemoryImage() const;
    MemoryImage* GetRightMemoryImage() const;
    MemoryImage* GetShownLeftMeshImage() const;
    MemoryImage* GetShownRightMeshImage() const;

    const std::wstring& GetName() const { return name; }
    void SetName(const std::wstring& value) { name = value; }
    void SetItem(const std::shared_ptr<void>& object) { item = object; }
    const std::shared_ptr<void>& GetItem() const { return item; }
    void SetEquipmentPage(bool on) { isEquipmentPage = on; }
    bool IsEquipmentPage() const { return isEquipmentPage; }

    // The application's cursor (1 the hand over an item, 12 after a click); the
    // book sets it, nothing by default.
    void SetCursorSink(std::function<void(int)> sink) { cursorSink = std::move(sink); }

    // The page leaves the view: its own and its items' pictures go; the shapes,
    // outlines, states and meshes stay for the pictures to come back.
    void ReleasePictures();
    bool HasPictures() const;
    // The bytes of the distinct pictures the page and its items hold.
    size_t PictureBytes() const;
    void CollectPictures(std::map<const MemoryImage*, size_t>& bytesByPicture) const;

private:
    void SetCursor(int number) const {
        if (cursorSink)
            cursorSink(number);
    }

    SharedImageRef image;
    std::deque<RecipeContainerRef> items;
    RecipeContainer* shownItem = nullptr;
    RecipeContainer* selectedItem = nullptr;
    SharedImageRef leftImage;
    SharedImageRef rightImage;
    std::shared_ptr<DistortionMesh> leftMesh;
    std::shared_ptr<DistortionMesh> rightMesh;
    Point leftPos;
    Point rightPos;
    std::wstring name;
    std::shared_ptr<void> item;
    bool isEquipmentPage = false;
    std::function<void(int)> cursorSink;
};

using RecipePageRef = std::shared_ptr<RecipePage>;

// The bytes of the distinct pictures in the set.
size_t TotalPictureBytes(const std::map<const MemoryImage*, size_t>& bytesByPicture);

} // namespace Kit
