// The sample loading animation under Data/ reads with its pictures and hands over.
#include "Framework/Resources/ResourceManager.h"
#include "Game/Scene/ImageObjectContainer.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Scene/Transitions/GridTransitions.h"
#include "Game/Scene/Transitions/LoadingAnimation.h"
#include "Game/Scene/Transitions/TransitionTestSupport.h"
#include "libCore/FrameworkBindings.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Kit;
using namespace Kit::TransitionTest;

TEST(SampleLoadingAnimation, ReadsItsPiecesAndHandsOverToATransition) {
    // The resource file is named relative to the source directory, so the working directory must
    // be right before anything is read.
    ASSERT_EQ(::chdir(KIT_SOURCE_DIR), 0);
    SharedImageStore store;
    ResourceManager manager(&store);
    ASSERT_TRUE(manager.ParseResourcesFile("Data\\Properties\\resources.xml")) << manager.GetErrorText();
    ASSERT_TRUE(manager.LoadGroup("Loading")) << manager.GetErrorText();
    ResourceSceneImages images(manager);
    // These global settings point at locals of this test. They are cleared at the end, before the
    // locals are destroyed, so that later tests do not reach dead objects.
    SetSceneImageSource(&images);
    BindCoreToResources(&manager);

    FakeHost host(1024, 768);
    // Must match the host's size, as the out-transition covers the whole window.
    PrecomputeTransitions(1024, 768);
    LoadingAnimation animation(host);
    EXPECT_TRUE(animation.Load());
    EXPECT_EQ(animation.GetAnimation()->GetChildren().size(), 5u);
    EXPECT_EQ(animation.GetTextRect(), Rect(820, 548, 160, 140)) << "the label goes under the bowl";

    animation.StartWithStars();
    ASSERT_NE(animation.GetSnapshot(), nullptr);
    EXPECT_EQ(animation.GetSnapshot()->GetWidth(), 1024);
    for (int tick = 0; tick < 200; ++tick)
        animation.Update();
    EXPECT_EQ(animation.GetAnimation()->GetAlpha(), 255);
    animation.Finish();
    // One counter serves both loops: up to about 100 updates for the handover, then up to about
    // 1000 in total until idle, so a stuck animation fails the checks instead of hanging the test.
    int ticks = 0;
    while (!animation.GetOutTransition() && ticks++ < 100)
        animation.Update();
    EXPECT_NE(animation.GetOutTransition(), nullptr);
    while (!animation.IsIdle() && ticks++ < 1000)
        animation.Update();
    EXPECT_TRUE(animation.IsIdle());

    BindCoreToResources(nullptr);
    SetSceneImageSource(nullptr);
    ReleaseTransitionFrames();
}
