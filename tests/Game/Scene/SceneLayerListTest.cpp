/*
 * Checks how SceneLayerList files objects into layers and how that order decides drawing and mouse
 * handling. Add takes the requested layer or derives one from the object's sort Y and the limit
 * table, and DrawAll derives it again for automatic objects. Drawing runs from the lowest layer
 * up, while hits and presses are looked for from the top down. The mouse passes leave the object
 * concerned in a single capture slot, which TakeCapturedObject hands out once and empties. An
 * untaken capture changes what the next MouseMove does, so the order of these calls matters.
 */
#include "Game/Scene/SceneLayerList.h"

#include "Framework/Graphics/Graphics.h"
#include "Game/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace SceneTest;

// A 10 x 20 opaque object whose top-left is (x, y): its sort Y is y + 10.
ImageObjectRef Box(int x, int y) {
    auto object = std::make_shared<ImageObject>();
    object->AddAnimation(MakeSolidSheet(1, 1, 10, 20), "0", 10);
    object->SetPosition(x, y, true);
    return object;
}

// Limits 0, 200, 400: layers 0, 1 and 2.
void ThreeBands(SceneLayerList& list) {
    // The count has to come first, because an entry is accepted only if its index lies below it.
    list.SetLayerCount(3);
    list.SetLayerEntry(0, 0, 0);
    list.SetLayerEntry(1, 0, 200);
    list.SetLayerEntry(2, 0, 400);
    list.SetLayerEntry(3, 0, 600); // no such entry: ignored
}

TEST(SceneLayerList, LayersAreClampedAndChosenFromY) {
    // A negative request, -5 as well as -1, means automatic. Other requests are cut at 256 but may
    // lie beyond the table, as layer 3 does with three entries. A limit belongs to the band it
    // opens: 200 gives layer 1, and so does 399. A sort Y before the first limit (-40) or far past
    // the last (10000) gets the nearest layer.
    struct Case {
        int sortY;
        int requested;
        int layer;
        bool automatic;
    } cases[] = {
        {150, 300, 256, false}, {150, 3, 3, false},     {150, -5, 0, true}, {140, -1, 0, true},
        {200, -1, 1, true},     {399, -1, 1, true},     {450, -1, 2, true}, {-40, -1, 0, true},
        {10000, -1, 2, true},   {150, 256, 256, false}, {150, 0, 0, false},
    };
    for (const Case& c : cases) {
        SceneLayerList list;
        ThreeBands(list);
        // Takes off the 10 px between top edge and sort Y, so the object ends up with the sort Y
        // of the row.
        ImageObjectRef object = Box(0, c.sortY - 10);
        list.Add(object, c.requested);
        EXPECT_EQ(object->GetLayer(), c.layer) << "sort Y " << c.sortY << ", layer " << c.requested;
        EXPECT_EQ(object->IsAutoLayer(), c.automatic) << "sort Y " << c.sortY << ", layer " << c.requested;
    }
    SceneLayerList untabled;
    ImageObjectRef low = Box(0, 700);
    untabled.Add(low, -1);
    // LayerForY answers -1 when there is no table, yet an object added that way still lands in
    // layer 0.
    EXPECT_EQ(low->GetLayer(), 0);
}

TEST(SceneLayerList, LayerForY) {
    SceneLayerList list;
    EXPECT_EQ(list.LayerForY(50), -1);
    list.SetLayerCount(3);
    // The first limit is 100 instead of 0, so y = 50 lies before all bands and must still count as
    // layer 0.
    list.SetLayerEntry(0, 0, 100);
    list.SetLayerEntry(1, 0, 200);
    list.SetLayerEntry(2, 0, 400);
    const int ys[] = {50, 100, 199, 200, 399, 400, 900};
    const int layers[] = {0, 0, 0, 1, 1, 2, 2};
    for (size_t i = 0; i < std::size(ys); ++i)
        EXPECT_EQ(list.LayerForY(ys[i]), layers[i]) << "y " << ys[i];
}

TEST(SceneLayerList, LowerObjectsDrawOverHigherOnesAndAreHitFirst) {
    SceneLayerList list;
    ThreeBands(list);
    ImageObjectRef back = Box(100, 100);  // sort Y 110: layer 0
    ImageObjectRef front = Box(105, 300); // sort Y 310: layer 1
    ImageObjectRef a = Box(0, 0);
    ImageObjectRef b = Box(0, 0);
    // Front is added before back, so the draw order checked below can only come from the layers,
    // not from the order of the Add calls.
    list.Add(front, -1);
    list.Add(back, -1);
    list.Add(a, 3);
    list.Add(b, 3);
    list.Add(a, 3); // moves A after B, no duplicate
    EXPECT_EQ(list.Size(), 4u);

    RecordingImage surface(1024, 768);
    Graphics g(&surface);
    list.DrawAll(&g);
    // Each object causes one recorded call, lowest layer first, and dest.y tells which object it
    // was.
    ASSERT_EQ(surface.calls.size(), 4u);
    EXPECT_EQ(surface.calls[0].dest.y, 100);
    EXPECT_EQ(surface.calls[1].dest.y, 300);

    EXPECT_EQ(list.HitTest(5, 5), a.get()); // the last added of layer 3 is on top
    list.Remove(a);
    EXPECT_EQ(list.HitTest(5, 5), b.get());
    EXPECT_EQ(list.HitTest(500, 500), nullptr);

    std::deque<ImageObjectRef> order;
    list.CollectObjects(order);
    // The collected order is the drawing order, bottom first, and the removed object is gone from
    // it.
    EXPECT_EQ(order, (std::deque<ImageObjectRef>{back, front, b}));
}

TEST(SceneLayerList, DrawingBringsAutomaticLayersUpToDate) {
    SceneLayerList list;
    ThreeBands(list);
    ImageObjectRef walker = Box(0, 100);
    ImageObjectRef pinned = Box(0, 100);
    list.Add(walker, -1);
    list.Add(pinned, 0);
    // The new sort Y is 260, in the band from 200 to 400. DrawAll moves the automatic object
    // there, while the one added with layer 0 stays where it was put.
    walker->SetPosition(0, 250, true);
    pinned->SetPosition(0, 250, true);
    // The layers are all that counts here, so the Graphics gets no target image.
    Graphics g(nullptr);
    list.DrawAll(&g);
    EXPECT_EQ(walker->GetLayer(), 1);
    EXPECT_EQ(pinned->GetLayer(), 0);
    // Sort Y is now 430. Add chooses the last layer for such a value, as for 450 in the table
    // above, so a layer kept by drawing can differ from the one a fresh Add would give.
    walker->SetPosition(0, 420, true); // below the last limit: no band holds it, unchanged
    list.DrawAll(&g);
    EXPECT_EQ(walker->GetLayer(), 1);
    list.Add(walker, walker->GetLayer()); // the screen re-adds with the field: now a given layer
    EXPECT_FALSE(walker->IsAutoLayer());
}

TEST(SceneLayerList, MousePassesCaptureTheTopmostTaker) {
    PostedCommands posted({L"clicked"});
    SceneLayerList list;
    ImageObjectRef under = Box(0, 0);
    ImageObjectRef over = Box(5, 5);
    under->SetClickable(true);
    over->SetClickable(true);
    over->SetClickCommand(L"clicked(over)");
    under->SetClickCommand(L"clicked(under)");
    list.Add(under, 1);
    list.Add(over, 2);

    // The point (7, 7) lies inside both boxes, so the layer has to decide who gets the press.
    list.MouseDownPass(7, 7, 1, 1);
    EXPECT_EQ(list.TakeCapturedObject(), over.get());
    EXPECT_EQ(list.TakeCapturedObject(), nullptr);
    // The lower object's command is absent: a press ends at its first taker.
    EXPECT_EQ(posted.Take(), (std::vector<std::wstring>{L"clicked(over)"}));
    list.MouseDownPass(2, 2, 1, 1); // only the lower one is there
    EXPECT_EQ(list.TakeCapturedObject(), under.get());
    list.MouseDownPass(500, 500, 1, 1);
    EXPECT_EQ(list.TakeCapturedObject(), nullptr);

    // This capture is not taken before the removal, so the slot is still filled when Remove runs.
    list.MouseDownPass(7, 7, 1, 1);
    list.Remove(over); // a removed captured object is forgotten
    EXPECT_EQ(list.TakeCapturedObject(), nullptr);
    list.Add(over, 2);
    list.MouseDownPass(7, 7, 1, 1);
    list.Erase(over); // no longer listed: not handed out
    EXPECT_EQ(list.TakeCapturedObject(), nullptr);
}

TEST(SceneLayerList, HoverFollowsTheMouseUntilSomethingIsCaptured) {
    SceneLayerList list;
    ImageObjectRef under = Box(0, 0);
    ImageObjectRef over = Box(5, 5);
    under->SetHoverable(true);
    over->SetHoverable(true);
    list.Add(under, 1);
    list.Add(over, 2);

    list.MouseMove(7, 7);
    EXPECT_TRUE(over->IsHovered());
    EXPECT_FALSE(under->IsHovered());
    // Taking the capture is what lets the next MouseMove hover again; without this call the move
    // to (2, 2) would only clear the hover, as the last move does.
    EXPECT_EQ(list.TakeCapturedObject(), over.get());
    list.MouseMove(2, 2);
    EXPECT_FALSE(over->IsHovered());
    EXPECT_TRUE(under->IsHovered());
    // Not taken: the next pass un-hovers every object.
    list.MouseMove(7, 7);
    // The mouse is over this object again, but the capture from the move to (2, 2) is still
    // pending, so it gains no hover.
    EXPECT_FALSE(over->IsHovered());
    EXPECT_FALSE(under->IsHovered());
}

TEST(SceneLayerList, DragsFollowAndEndForEveryObject) {
    SceneLayerList list;
    ImageObjectRef far = Box(300, 300);
    ImageObjectRef dragged = Box(0, 0);
    far->SetDraggable(true);
    dragged->SetDraggable(true);
    list.Add(far, 1);
    list.Add(dragged, 2);
    far->BeginDrag(305, 305);
    // The grab point stays under the mouse: held at (2, 3), the object follows to (52 - 2, 53 - 3)
    // = (50, 50).
    dragged->BeginDrag(2, 3);
    list.DragPass(52, 53);
    EXPECT_EQ(dragged->GetPosition(), Point(50, 50));
    EXPECT_EQ(far->GetPosition(), Point(300, 300)); // only the first dragging object moves
    EXPECT_EQ(list.TakeCapturedObject(), dragged.get());

    // Unlike DragPass, which stops at the topmost dragging object, the release ends both drags,
    // and the lower object is the one left in the capture slot.
    list.MouseUpPass(52, 53, 1, 1);
    EXPECT_FALSE(dragged->IsDragging());
    EXPECT_FALSE(far->IsDragging());                 // also away from the mouse
    EXPECT_EQ(list.TakeCapturedObject(), far.get()); // the lowest dragging object
}

TEST(SceneLayerList, UpdatesReachEveryObject) {
    SceneLayerList list;
    ImageObjectRef walker = Box(0, 0);
    ImageObjectRef smooth = Box(0, 0);
    // This bit takes the object's movement out of UpdateAll and leaves it to UpdateAllF.
    smooth->AddDrawBits(SceneDraw::SmoothMovement);
    walker->QueueWalkTo(20, 0, 0, 0, 10, 10);
    smooth->QueueWalkTo(20, 0, 0, 0, 10, 10);
    list.Add(walker, 0);
    list.Add(smooth, 0);
    list.UpdateAll();
    EXPECT_EQ(walker->GetX(), 10);
    EXPECT_EQ(smooth->GetX(), 0); // moves in the frame pass
    // 1.0 is one full update, so the smooth object covers the same 10 px step that the other made
    // in UpdateAll.
    list.UpdateAllF(1.0f);
    EXPECT_EQ(smooth->GetX(), 10);
    list.SetAreaForAll(Rect(0, 0, 512, 384));
    EXPECT_TRUE(walker->HasAreaScaling());
    list.ResetAreaForAll();
    EXPECT_FALSE(smooth->HasAreaScaling());
    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_EQ(list.GetLayerCount(), 0);
}

} // namespace
} // namespace Kit
