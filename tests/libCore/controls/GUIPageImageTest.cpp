/*
 * Checks the page control and the picture control after loading them from XML into a control
 * container. The page tests put that container into a test manager and use child lists, logged
 * commands and pixels to show that the active page is the one that is shown and takes clicks. The
 * picture tests work without a manager: they call Update and Draw on the image by hand and read
 * back its rectangle, pixels and logged sounds. Effects advance by counted updates, so a test has
 * to step through the start delay before it can watch the effect itself.
 */
#include "ControlTestSupport.h"

#include "Framework/Graphics/Graphics.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUIImage.h"
#include "libCore/controls/GUIPage.h"

#include <gtest/gtest.h>

using namespace Kit;
using namespace ControlTest;
using Strings = std::vector<std::string>;

namespace {

// --- Page control ------------------------------------------------------------------------

const char* const TwoPages =
    "<L><PAGE name='pages' offset='100 100'><Width>200</Width><Height>100</Height>"
    "<ActivePage>1</ActivePage><Colors><Bkg>0xFF0000FF</Bkg></Colors>"
    "<Pages>"
    "  <Page name='first'><BUTTON name='b1' offset='10 10'><Width>20</Width><Height>20</Height>"
    "    <Cmd><ButtonDepress>note(first)</ButtonDepress></Cmd></BUTTON></Page>"
    "  <Other name='second'><BUTTON name='b2' offset='10 10'><Width>20</Width><Height>20</Height>"
    "    <Colors><Bkg>0xFF00FF00</Bkg></Colors>"
    "    <Cmd><ButtonDepress>note(second)</ButtonDepress></Cmd></BUTTON></Other>"
    "</Pages></PAGE></L>";

// The layer is loaded but not yet added to the manager, so a test can look at the page control
// both before and after it is shown. The widget behind `page` belongs to the layer, so the pointer
// must not be used once the layer is gone.
class PageTest : public ::testing::Test {
protected:
    PageTest() : commands({L"note"}), layer(ExtendedWidget::KindLayer), doc(TwoPages) {
        layer.LoadControls(doc.Root());
        page = layer.GetControlWidget<GUIPage>(L"pages");
    }

    ProblemLog problems;
    CommandLog commands;
    TestManager manager;
    ControlContainer layer;
    XmlDoc doc;
    GUIPage* page = nullptr;
};

TEST_F(PageTest, PagesJoinThePageManagerOnlyWhileThePageControlIsShown) {
    ASSERT_TRUE(page);
    ASSERT_EQ(page->GetPageCount(), 2);
    EXPECT_EQ(page->GetPage(1)->GetName(), L"second");
    // Pages count from 0, so the ActivePage of 1 in the XML picks "second".
    EXPECT_EQ(page->GetActivePage(), 1);
    EXPECT_EQ(page->GetRect(), Rect(100, 100, 200, 100));
    // A page fills the control in the control's own coordinates: the offset of 100 100 stays with
    // the control and the page starts at 0, 0.
    EXPECT_EQ(page->GetPage(0)->GetRect(), Rect(0, 0, 200, 100));
    EXPECT_FALSE(page->GetPage(0)->clip);

    // Outside a manager only the index moves.
    page->SetActivePage(0);
    EXPECT_EQ(page->GetActivePage(), 0);
    EXPECT_TRUE(page->GetPageManager().children.empty());
    manager.AddWidget(&layer);
    // This refers to the live child list, so the checks further down see later page changes
    // without fetching it again.
    const auto& inPage = page->GetPageManager().children;
    ASSERT_EQ(inPage.size(), 2u); // the page and its button
    EXPECT_EQ(inPage.front(), page->GetPage(0));

    // 2 and -1 lie outside the two pages and 0 is already active, so none of them may move the
    // index.
    for (int ignored : {2, -1, 0}) {
        page->SetActivePage(ignored);
        EXPECT_EQ(page->GetActivePage(), 0);
    }
    // Now that the control is in a manager, a switch also swaps the child list and hides the page
    // that was left.
    page->SetActivePage(1);
    EXPECT_EQ(inPage.front(), page->GetPage(1));
    EXPECT_FALSE(page->GetPage(0)->IsShown());

    manager.RemoveWidget(&layer);
    EXPECT_TRUE(page->GetPageManager().children.empty());
}

TEST_F(PageTest, InputAndDrawingReachTheActivePage) {
    manager.AddWidget(&layer);
    // Both buttons cover 110 to 129 on the screen (100 for the control, 10 for the offset, 20
    // wide). The same spot therefore hits whichever button is active, and the logged note tells
    // which page took the click.
    manager.Click(115, 115);
    manager.Ticks(80);
    page->SetActivePage(0);
    manager.Click(116, 115);
    EXPECT_EQ(commands.Drain(), (Strings{"note(second)", "note(first)"}));
    manager.Click(150, 150); // on the page but off its button
    EXPECT_TRUE(commands.Drain().empty());

    page->SetActivePage(1);
    MemoryImage screen;
    screen.Create(400, 300);
    Graphics g(&screen);
    manager.DrawWidgetsTo(&g);
    EXPECT_TRUE(SameColor(Pixel(screen, 150, 150), 0xFF0000FF)); // the page's background
    // The first button covers this spot too but sets no colour in its XML, so green shows that the
    // second page was drawn.
    EXPECT_TRUE(SameColor(Pixel(screen, 120, 120), 0xFF00FF00)); // the button of the second page
}

// --- Picture control -------------------------------------------------------------------------

class ImageTest : public ::testing::Test {
protected:
    ImageTest() {
        images.Add("IMAGE_PIC", 20, 10, 0xFFFF0000);
        screen.Create(200, 200);
    }

    // Returns the control loaded last, so a test can call this repeatedly on the one layer and
    // still get the new image.
    GUIImage* Load(const std::string& xml) {
        doc = std::make_unique<XmlDoc>("<L>" + xml + "</L>");
        layer.LoadControls(doc->Root());
        return layer.GetControls().back()->WidgetAs<GUIImage>();
    }
    // Whether anything was drawn at that point.
    bool DrawnAt(GUIImage* image, int x, int y) {
        // The count has to match the 200 by 200 screen made in the constructor. Clearing to 0 is
        // what lets a non-zero pixel count as drawn.
        std::fill(screen.GetBits(), screen.GetBits() + 200 * 200, 0u);
        screen.BitsChanged();
        Graphics g(&screen);
        // Draw works from the image's own corner, so the shift makes x and y positions in the
        // layer rather than in the image.
        g.Translate(image->x, image->y);
        image->Draw(&g);
        return Pixel(screen, x, y) != 0;
    }

    // Declared ahead of the layer, so the pictures are still there when the controls are
    // destroyed.
    TestImages images;
    ProblemLog problems;
    SoundLog sounds;
    ControlContainer layer{ExtendedWidget::KindLayer};
    std::unique_ptr<XmlDoc> doc;
    MemoryImage screen;
};

TEST_F(ImageTest, ThePictureAndItsRenderModes) {
    // Without a size the control takes the picture's 20 by 10. A larger size leaves the picture
    // unscaled in the top-left unless a render mode spreads it, and a width without a height is
    // ignored.
    const struct {
        const char* xml;
        Rect rect;
        bool atOrigin, atFarCorner;
    } rows[] = {
        {"<IMAGE><Normal>IMAGE_PIC</Normal></IMAGE>", {0, 0, 20, 10}, true, true},
        {"<IMAGE><Normal>IMAGE_PIC</Normal><Width>40</Width><Height>30</Height></IMAGE>",
         {0, 0, 40, 30},
         true,
         false},
        {"<IMAGE><Normal>IMAGE_PIC</Normal><Width>40</Width><Height>30</Height><RenderMode>STRETCH</"
         "RenderMode></IMAGE>",
         {0, 0, 40, 30},
         true,
         true},
        {"<IMAGE><Normal>IMAGE_PIC</Normal><Width>40</Width><Height>30</Height><RenderMode>box</RenderMode></"
         "IMAGE>",
         {0, 0, 40, 30},
         true,
         true},
        {"<IMAGE><Normal>IMAGE_PIC</Normal><Width>40</Width></IMAGE>", {0, 0, 20, 10}, true, true},
    };
    for (const auto& row : rows) {
        GUIImage* image = Load(row.xml);
        ASSERT_TRUE(image) << row.xml;
        EXPECT_EQ(image->GetRect(), row.rect) << row.xml;
        EXPECT_EQ(DrawnAt(image, 0, 0), row.atOrigin) << row.xml;
        // This is the last pixel inside the rectangle, such as 39, 29 for 40 by 30; an unscaled
        // picture ends at 19, 9.
        EXPECT_EQ(DrawnAt(image, row.rect.width - 1, row.rect.height - 1), row.atFarCorner) << row.xml;
    }
    // Disabled without a disabled picture: nothing at all, not even the outline.
    GUIImage* image = Load("<IMAGE><Normal>IMAGE_PIC</Normal><DrawOutline>TRUE</DrawOutline></IMAGE>");
    EXPECT_TRUE(DrawnAt(image, 19, 9));
    image->SetDisabled(true);
    EXPECT_FALSE(DrawnAt(image, 0, 0));
    EXPECT_FALSE(DrawnAt(image, 19, 9));
}

// The updates a float stopwatch of 0.01 s steps needs to reach `seconds`.
int TimerTicks(float seconds) {
    // Adds up in float just as the stopwatch does, because the rounding of the sum may take one
    // step more than the 50 that 0.5 / 0.01 suggests.
    int ticks = 0;
    for (float time = 0; time < seconds; time += 0.01f)
        ++ticks;
    return ticks;
}

TEST_F(ImageTest, AGrowEffectWaitsTurnsOnceAndEnds) {
    GUIImage* image =
        Load("<IMAGE offset='100 100'><Normal>IMAGE_PIC</Normal>"
             "<Efx type='scale'><Size from='0 0' to='100 100'/><Speed>10</Speed></Efx></IMAGE>");
    EXPECT_TRUE(image->IsEffectOn());
    image->StartEffect();
    // Half the larger size around the old top-left, which becomes the centre.
    EXPECT_EQ(image->GetRect(), Rect(50, 50, 100, 100));
    const int delay = TimerTicks(0.5f);
    // Stops one update short of the delay, so that the single update below is the one that starts
    // the effect.
    for (int i = 0; i < delay - 1; ++i)
        image->Update();
    EXPECT_FALSE(image->IsPlaying());
    EXPECT_FALSE(DrawnAt(image, 50, 50));
    image->Update();
    EXPECT_TRUE(image->IsPlaying());

    // The update that ends the delay takes the first step. |360 / (-141.4 / 10)| =
    // 25.5 degrees a step: the angle wraps to 0 on the 15th.
    int updates = 0;
    // The cap makes an effect that does not end fail the count below instead of hanging the test.
    while (image->IsEffectOn() && updates < 100) {
        image->Update();
        ++updates;
    }
    // 14 steps of 25.5 degrees reach 356 and the 15th passes 360. The first step was taken before
    // this loop, which leaves 14.
    EXPECT_EQ(updates, 14);
    EXPECT_EQ(sounds.played, Strings{"nopause:SOUND_END_SUPERSTAR"});
    // Finished: the picture stays drawn unscaled, centred where the effect was.
    EXPECT_TRUE(DrawnAt(image, 90, 95));
    EXPECT_TRUE(DrawnAt(image, 109, 104));
    EXPECT_FALSE(DrawnAt(image, 89, 100));
    EXPECT_FALSE(DrawnAt(image, 100, 105));
}

TEST_F(ImageTest, ATurningPictureGetsRoomForItsLargerDiagonalAndPlaysAgain) {
    GUIImage* image =
        Load("<IMAGE offset='100 100'><Normal>IMAGE_PIC</Normal>"
             "<Efx type='scale'><Size from='0 0' to='100 100' rotate='TRUE'/><Speed>10</Speed></Efx>"
             "</IMAGE>");
    image->StartEffect();
    // The diagonal of 100 by 100 is 141.4, and half of it back from 100 gives 29.3, hence 29 and
    // 141.
    EXPECT_EQ(image->GetRect(), Rect(29, 29, 141, 141));
    for (int i = 0; i < 200 && image->IsEffectOn(); ++i)
        image->Update();
    EXPECT_FALSE(image->IsEffectOn());

    // Played again from where the controls are placed: hidden through its delay.
    layer.Resize(0, 0, 0, 0);
    image->RestartEffect();
    EXPECT_TRUE(image->IsEffectOn());
    EXPECT_FALSE(image->IsPlaying());
    EXPECT_EQ(image->GetRect(), Rect(29, 29, 141, 141));
    // The resting picture would cover this point, so an empty pixel shows that it is hidden during
    // the delay.
    EXPECT_FALSE(DrawnAt(image, 99, 99));
    for (int i = 0; i < 200 && image->IsEffectOn(); ++i)
        image->Update();
    EXPECT_FALSE(image->IsEffectOn());
    EXPECT_EQ(sounds.played.size(), 2u);
}

TEST_F(ImageTest, AFlyEffectWalksItsEllipse) {
    const char* const fly =
        "<IMAGE offset='100 100'><Normal>IMAGE_PIC</Normal>"
        "<Efx type='scale' mod='fly'><Size from='10 10' to='10 10'/>"
        "<Eclipse axisA='40' axisB='20' beginAngle='0' endAngle='180' numSteps='4'%s/></Efx>"
        "</IMAGE>";
    for (bool toRight : {false, true}) {
        SCOPED_TRACE(toRight);
        char xml[512];
        // The flag is the one difference between the two runs; it fills the %s in the Eclipse
        // element.
        std::snprintf(xml, sizeof xml, fly, toRight ? " to_right='TRUE'" : "");
        // Both runs share the fixture's log, so the first run's sound has to go before the second
        // is checked.
        sounds.played.clear();
        GUIImage* image = Load(xml);
        // The axes of 40 and 20 give 90 + 40 = 130 across and 90 + 20 = 110 down. The stored path
        // is the same for both directions; to_right changes the order in which it is walked.
        image->StartEffect();
        // Around (100 - 5) - 5 = 90: at 0, 90 and 180 degrees.
        EXPECT_EQ(image->GetFlyPath(), (std::vector<Point>{{130, 90}, {90, 110}, {50, 90}}));
        for (int i = 0; i < TimerTicks(0.5f) - 1; ++i)
            image->Update();
        ASSERT_FALSE(image->IsPlaying());
        std::vector<Point> visited;
        // The update that ends the delay already places the image on the first point, and the one
        // that reaches the last point ends the effect, so exactly three positions are collected.
        while (image->IsEffectOn() && visited.size() < 10) {
            image->Update();
            visited.emplace_back(image->x, image->y);
        }
        const std::vector<Point> forward = {{130, 90}, {90, 110}, {50, 90}};
        const std::vector<Point> backward = {{50, 90}, {90, 110}, {130, 90}};
        EXPECT_EQ(visited, toRight ? backward : forward);
        EXPECT_EQ(sounds.played, Strings{"nopause:SOUND_END_SUPERSTAR"});
    }
}

} // namespace
