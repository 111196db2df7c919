// A piece on the equipment shop's floor takes a click anywhere on its picture.
#include "Game/Scene/SceneTestSupport.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

// A 20 x 20 frame with a ring of opaque pixels two pixels in from its edges and
// nothing inside: a glass case, a screen or a wire shelf.
SharedImageRef FramePicture() {
    SharedImageRef picture = SceneTest::MakeSheet(1, 1, 20, 20, [](int x, int y) -> uint32_t {
        const bool inside = x >= 2 && x < 18 && y >= 2 && y < 18;
        const bool ring = inside && (x < 4 || x >= 16 || y < 4 || y >= 16);
        return ring ? 0xff804020u : 0;
    });
    picture->SetImageMode(true, true); // as a picture with an alpha channel loads
    return picture;
}

TEST(ShopItem, TakesAClickOnTheClearPartsOfItsPictureButNotAroundIt) {
    ShopItem piece;
    piece.AddAnimation(FramePicture(), "0", 10);
    piece.SetPosition(100, 200, true);
    piece.Update();
    struct Case {
        int x, y;
        bool hit;
    } cases[] = {
        {103, 203, true},                    // the ring
        {110, 210, true},                    // the clear middle
        {117, 217, true},                    // the box's last pixel
        {101, 210, false},                   // the clear margin around the picture
        {110, 218, false}, {99, 210, false}, // beside it
    };
    for (const Case& c : cases)
        EXPECT_EQ(piece.HitTestPoint(c.x, c.y), c.hit) << c.x << "," << c.y;
}

} // namespace
} // namespace Kit
