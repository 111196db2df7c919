/*
 * Checks a sign that takes its image id, scale and tint from an XML file and draws itself centred
 * on a point. Loading goes in two steps: LoadConfig reads the settings, then LoadImage looks up
 * the image by id and shows the sign if it is found. Drawing goes to a recording surface, so the
 * tests compare rectangles and colours instead of pixels.
 */
#include "Game/Scene/Check.h"

#include "Framework/Graphics/Graphics.h"
#include "Game/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Kit {
namespace {

using namespace SceneTest;

// Writes a configuration file into the test's temporary folder.
std::string WriteConfig(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + "check_" + name + ".xml";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(path) << text;
    return path;
}

// A load without a usable image id fails and leaves the defaults, even where the file gives a
// scale of 3 or an alpha of 1. In a good file a missing colour channel becomes 255, but a missing
// AlphedColor element gives white with alpha 150.
TEST(Check, ConfigurationTable) {
    struct Case {
        const char* name;
        std::string xml;
        bool ok;
        Color tint;
        float scale;
    } cases[] = {
        {"full",
         R"(<Check><Image id="IMAGE_CHECK" scale="0.5"/><AlphedColor red="10" green="20" blue="30" alpha="40"/></Check>)",
         true, Color(10, 20, 30, 40), 0.5f},
        {"only alpha", R"(<Check><Image id="IMAGE_CHECK"/><AlphedColor alpha="100"/></Check>)", true,
         Color(255, 255, 255, 100), 1.0f},
        {"no alphed colour", R"(<Check><Image id="IMAGE_CHECK" scale="2"/></Check>)", true,
         Color(255, 255, 255, 150), 2.0f},
        {"empty id", R"(<Check><Image id="" scale="3"/></Check>)", false, Color(0, 0, 0, 255), 1.0f},
        {"no id", R"(<Check><Image scale="3"/></Check>)", false, Color(0, 0, 0, 255), 1.0f},
        {"no image", R"(<Check><AlphedColor alpha="1"/></Check>)", false, Color(0, 0, 0, 255), 1.0f},
        {"other root", R"(<Sign><Image id="IMAGE_CHECK"/></Sign>)", false, Color(0, 0, 0, 255), 1.0f},
        {"not XML", "<Check><Image id=", false, Color(0, 0, 0, 255), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sign for each case, so that no value can be left over from an earlier load.
        Check sign;
        EXPECT_EQ(sign.LoadConfig(WriteConfig(c.name, c.xml)), c.ok);
        EXPECT_EQ(sign.GetAlphedColor(), c.tint);
        EXPECT_EQ(sign.GetScale(), c.scale);
        EXPECT_EQ(sign.GetImageId(), c.ok ? L"IMAGE_CHECK" : L"");
    }
    Check sign;
    EXPECT_FALSE(sign.LoadConfig(testing::TempDir() + "no_such_check.xml"));
}

TEST(Check, ShownSignDrawsCentredOnItsPointInItsColourMode) {
    MapSceneImages images;
    images.images["IMAGE_CHECK"] = MakeSolidSheet(1, 1, 20, 10);
    Check sign;
    ASSERT_TRUE(sign.LoadConfig(WriteConfig("draw", R"(<Check><Image id="IMAGE_CHECK"/></Check>)")));
    RecordingImage surface(200, 200);
    Graphics g(&surface);
    sign.Draw(&g);
    EXPECT_TRUE(surface.calls.empty()); // hidden until its image is found

    sign.LoadImage();
    EXPECT_TRUE(sign.IsShown());
    sign.SetPositionFromPoint(Point(100, 50));
    sign.SetColorMode(1);
    sign.SetColorMode(2); // ignored
    EXPECT_EQ(sign.GetColorMode(), 1);
    // An unusual colour, so that a Draw which failed to restore it would show.
    g.SetColor(Color(1, 2, 3, 4));
    sign.Draw(&g);
    ASSERT_EQ(surface.calls.size(), 1u);
    // The 20 by 10 image is centred on (100, 50): 100 - 10 = 90 and 50 - 5 = 45.
    EXPECT_EQ(surface.calls[0].dest, Rect(90, 45, 20, 10));
    EXPECT_EQ(surface.calls[0].color, Color(255, 255, 255, 150));
    EXPECT_EQ(g.GetColor(), Color(1, 2, 3, 4)); // the caller's state comes back
    EXPECT_FALSE(g.GetColorizeImages());

    // The copy is drawn without a LoadImage of its own, so the image and the shown state come
    // along with it.
    Check copy(sign);
    EXPECT_EQ(copy.GetImageRef(), sign.GetImageRef());
    EXPECT_EQ(copy.GetPositionRef(), Point(100, 50));
    copy.SetColorMode(0);
    copy.SetPosition(30, 30);
    copy.SetScale(2.0f);
    surface.calls.clear();
    copy.Draw(&g);
    ASSERT_EQ(surface.calls.size(), 1u);
    // Scaling keeps the centre: 40 by 20 around (30, 30) starts at (10, 20). Colour mode 0 draws
    // in plain white, not the tint.
    EXPECT_EQ(surface.calls[0].dest, Rect(10, 20, 40, 20));
    EXPECT_EQ(surface.calls[0].color, ColorWhite);
    copy.Hide();
    surface.calls.clear();
    copy.Draw(&g);
    EXPECT_TRUE(surface.calls.empty());

    Check missing;
    missing.LoadImage(); // no id: nothing found, stays hidden
    EXPECT_FALSE(missing.IsShown());
}

// The centre is summed in floating point and truncated only afterwards: 100.5 + 15.5 = 116, where
// truncating first would give 115. Truncation goes towards zero, so -10.5 + 2 = -8.5 becomes -8,
// not -9.
TEST(Check, ObjectCentrePointTruncates) {
    ImageObject object;
    object.SetBaseRect({100.5f, 40.0f, 31.0f, 20.0f});
    EXPECT_EQ(GetObjectCenterPoint(object), Point(116, 50));
    object.SetBaseRect({-10.5f, -3.0f, 4.0f, 2.0f});
    EXPECT_EQ(GetObjectCenterPoint(object), Point(-8, -2));
}

} // namespace
} // namespace Kit
