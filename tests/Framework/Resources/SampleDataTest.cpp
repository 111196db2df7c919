// The sample manifest under Data/ reads and loads with the sample files.
#include "Framework/Fonts/SysFont.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Sound/BassMusicInterface.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace Kit {
namespace {

class SampleData : public ::testing::Test {
protected:
    // The manifest path used below is relative, so the working directory has to be the source tree
    // first. A failed ASSERT in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_EQ(::chdir(KIT_SOURCE_DIR), 0); }

    BassMusicInterface music{Platform::CreateNullAudio()};
    SharedImageStore images;
    // The manager holds the address of images, so it is declared after it: members are destroyed
    // in reverse order and the manager goes first.
    ResourceManager manager{&images};
};

TEST_F(SampleData, InitAndMenuGroupsLoadStepByStepAndUnload) {
    ASSERT_TRUE(manager.ParseResourcesFile("Data\\Properties\\framework.xml")) << manager.GetErrorText();
    manager.SetMusicInterface(&music);

    int total = manager.CountGroupResources("Init");
    manager.BeginGroupLoad("Init");
    int steps = 0;
    // A false from LoadStep does not by itself tell a finished group from a failed one, so
    // HasFailed is asked right after the loop.
    while (manager.LoadStep())
        ++steps;
    ASSERT_FALSE(manager.HasFailed()) << manager.GetErrorText();
    EXPECT_EQ(steps, total - 1); // all but the no-load image

    for (const char* id : {"IMAGE_CURSOR_MAIN", "IMAGE_CURSOR_HAND", "IMAGE_CURSOR_GRAB", "IMAGE_CURSOR_PRES",
                           "IMAGE_CURSOR_TEXT"}) {
        SharedImageRef cursor = manager.FindImage(id);
        ASSERT_TRUE(cursor) << id;
        EXPECT_EQ(cursor->GetWidth(), 32);
    }
    SharedImageRef spinner = manager.FindImage("IMAGE_SPINNER");
    ASSERT_TRUE(spinner && spinner->animation);
    // Time 18 must give cel 3, which fits six time units for each cel.
    EXPECT_EQ(spinner->GetAnimCel(6 * 3), 3);
    EXPECT_TRUE(manager.FindImage("IMAGE_GLOW")->HasAlpha());
    EXPECT_TRUE(manager.FindImage("IMAGE_COINS")->HasAlpha());
    // The order of these two calls matters: FindImage shows that the group load left the backdrop
    // out, then GetImageShared must supply it on request.
    EXPECT_FALSE(manager.FindImage("IMAGE_BACKDROP"));
    EXPECT_TRUE(manager.GetImageShared("IMAGE_BACKDROP"));
    EXPECT_NE(manager.GetFontThrow("FONT_BODY"), manager.GetFontThrow("body"));
    EXPECT_GT(manager.GetFontThrow("FONT_SAMPLE")->StringWidth(L"Shop Town"), 0);
    EXPECT_GT(manager.GetFontThrow("FONT_STRIP")->StringWidth(L"shop town"), 0);
    EXPECT_NE(manager.GetSoundThrow("SOUND_CLICK"), -1);

    ASSERT_TRUE(manager.LoadGroup("Menu")) << manager.GetErrorText();
    EXPECT_TRUE(manager.FindImage("IMAGE_MENU_STAR"));
    EXPECT_NE(manager.GetSoundThrow("SOUND_COIN"), -1);
    manager.UnloadGroup("Menu");
    // Unloading must reach the Menu entries alone, so the spinner from Init is still found below.
    EXPECT_FALSE(manager.FindImage("IMAGE_MENU_STAR"));
    EXPECT_FALSE(manager.IsGroupLoaded("Menu"));
    EXPECT_TRUE(manager.FindImage("IMAGE_SPINNER"));
    EXPECT_THROW(manager.GetSoundThrow("SOUND_COIN"), ResourceManagerException);
}

} // namespace
} // namespace Kit
