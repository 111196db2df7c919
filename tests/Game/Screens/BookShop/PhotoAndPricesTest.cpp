// The photo beside the book (its file, the cross-fade and the flight with their
// timings, transitions of no time, the item's price and state) and the price
// papers that follow it (a new paper fades out the older ones, the colour from
// the cash in whole coins, faded papers leaving at the end of their tick).
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Food/Food.h"
#include "Game/Food/FoodManager.h"
#include "Game/Progress/HighScores.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/BookShop/FlyingPrices.h"
#include "Game/Screens/BookShop/RecipePhoto.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace Kit;

namespace {

// Two objects that advance by ticks are tested: a RecipePhoto, which changes from one item's
// picture to the next, and FlyingPrices, which holds the papers on show. The photo looks its item
// up in the global food and equipment managers and in the player, so its fixture fills all three
// before a test and empties the managers afterwards. The papers need only a loaded prototype and
// take price, ownership and cash as arguments. Nothing moves between ticks, so the tests count
// updates instead of waiting.
constexpr const char* kPhotoXml = R"(<PhotoAnimation x="600" y="100">
    <Question imageID="ID_IMAGE_QUESTION" x="4" y="5"/>
    <FoodCentralBottomPos x="60" y="110"/>
    <EquipmentCentralBottomPos x="61" y="111"/>
    <FoodImageRect>12, 14, 120, 120</FoodImageRect>
    <FlyPosition x="900" y="-100"/>
</PhotoAnimation>)";

// The document dies on return, so the photo has to copy what it needs while loading. Text without
// any element has no root, which hands the loader a null pointer; it must answer false to that.
bool Load(RecipePhoto& photo, const char* xml) {
    TiXmlDocument document;
    document.Parse(xml);
    return photo.LoadFromElement(document.RootElement());
}

class Photo : public ::testing::Test {
protected:
    Photo() {
        players.CreatePlayer(L"Ann");
        players.SetCurrentLocationId(1);
        // Day 3 lies between the unlock days of the two recipes below: Pie (day 2) is open, Cake
        // (day 5) is still locked.
        players.SetCurrentSublevelId(3);
        players.BeginSublevelRecord(0);
        // The managers are shared by the whole process, so entries from an earlier test have to go
        // before new ones are added.
        FoodManager::Instance().Reset();
        FoodManager::Instance().SetRecipe(L"Pie", std::make_shared<Food>(L"Pie"), 2, 40, false);
        FoodManager::Instance().SetRecipe(L"Cake", std::make_shared<Food>(L"Cake"), 5, 90, false);
        EquipmentManager::Instance().Reset();
        EquipmentManager::Instance().AddTemplate(std::make_shared<Equipment>(L"Oven2"));
        // ASSERT_TRUE returns from the function and cannot be used in a constructor, hence
        // EXPECT_TRUE.
        EXPECT_TRUE(Load(photo, kPhotoXml));
    }
    ~Photo() override {
        FoodManager::Instance().Reset();
        EquipmentManager::Instance().Reset();
    }
    // Ticks until the photo is idle again; -1 past the limit.
    int TicksToIdle(int limit = 200) {
        // The update comes before the check, so the result is at least 1, even for a photo that is
        // already idle. The limit turns a transition that never ends into a failed comparison
        // instead of a hang.
        for (int tick = 1; tick <= limit; ++tick) {
            photo.Update();
            if (photo.GetState() == RecipePhoto::Idle)
                return tick;
        }
        return -1;
    }

    HSDB scores;
    PlayerManager players{scores};
    RecipePhoto photo{players};
};

TEST_F(Photo, ReadsItsFileAndCopiesTheFoodAnchorWhenNoExchangedOneIsGiven) {
    EXPECT_EQ(photo.GetPhotoPos(), Point(600, 100));
    EXPECT_EQ(photo.GetFlyPos(), Point(900, -100));
    EXPECT_EQ(photo.GetImageRect().width, 120);
    // kPhotoXml has no ExchangedFoodCentralPos, so this is the value of FoodCentralBottomPos.
    EXPECT_EQ(photo.GetExchangedFoodAnchor(), Point(60, 110));

    RecipePhoto other(players);
    EXPECT_TRUE(Load(other, R"(<PhotoAnimation><ExchangedFoodCentralPos x="1" y="2"/></PhotoAnimation>)"));
    EXPECT_EQ(other.GetExchangedFoodAnchor(), Point(1, 2));
    EXPECT_FALSE(Load(other, "<Photo/>"));
    EXPECT_FALSE(Load(other, "not xml"));
    EXPECT_EQ(other.GetExchangedFoodAnchor(), Point(1, 2)); // a failed load keeps what was read
}

// 0.3 s in steps of 0.01: after 30 steps the float sum stays just below 0.3, so
// a transition ends on its 31st tick.
TEST_F(Photo, CrossFadesIn31TicksWithBothPicturesHalfWay) {
    photo.SetItem(L"Pie");
    photo.ShowItem(L"Oven2", RecipePhoto::CrossFade);
    EXPECT_EQ(photo.GetState(), RecipePhoto::Fading);
    EXPECT_EQ(photo.GetFadeTimer().GetDuration(), 0.3f);
    EXPECT_NE(photo.GetPreviousImage(), photo.GetCurrentImage());
    EXPECT_EQ(photo.FadeAlpha(), 0);
    for (int tick = 0; tick < 15; ++tick)
        photo.Update();
    // Fifteen of thirty steps is half of 255, or 127.5, cut to 127.
    EXPECT_EQ(photo.FadeAlpha(), 127); // the old picture has the other 128
    // The 15 ticks above count towards the 31, which leaves 16.
    EXPECT_EQ(TicksToIdle(), 16);
    EXPECT_EQ(photo.GetItemName(), L"Oven2");
}

TEST_F(Photo, FliesOutToItsCornerAndBackWithTheNewPicture) {
    photo.ShowItem(L"Pie", RecipePhoto::FlyOut);
    EXPECT_EQ(photo.FlyFramePosition(), Point(600, 100));
    EXPECT_FALSE(photo.FlyShowsNewPicture());
    int tick = 0;
    // The count stops on the first tick that shows the new picture; the cap of 100 ends the loop
    // if the turn never comes.
    while (!photo.FlyShowsNewPicture() && ++tick < 100)
        photo.Update();
    // The turn comes half-way: the frame stood at the corner with the old picture
    // one tick before and now starts back with the new one.
    EXPECT_EQ(tick, 16);
    const Point back = photo.FlyFramePosition();
    // One way takes about 15 ticks, so at an even pace the frame moves 300 / 15 = 20 across and
    // 200 / 15 = 13 down per tick. One tick after the turn it is therefore within 25 of the corner
    // on both axes.
    EXPECT_NEAR(back.x, 900, 25);
    EXPECT_NEAR(back.y, -100, 25);
    // 16 ticks out and 15 back make the same 31 as the cross-fade.
    EXPECT_EQ(TicksToIdle(), 15);
    EXPECT_EQ(photo.GetFlyTimer().GetTime(), 0.0f); // reset for the next flight
}

TEST_F(Photo, ATransitionOfNoTimeShowsTheNewPictureAndEndsOnTheNextTick) {
    photo.SetDurations(0);
    // With a duration of 0 there is no progress to divide, so the end values must hold at once:
    // full alpha, the new picture, the frame back at its place. They are asked for both kinds,
    // whichever transition is running.
    for (int kind : {RecipePhoto::CrossFade, RecipePhoto::FlyOut}) {
        SCOPED_TRACE(kind);
        photo.ShowItem(L"Pie", kind);
        EXPECT_EQ(photo.FadeAlpha(), 255);
        EXPECT_TRUE(photo.FlyShowsNewPicture());
        EXPECT_EQ(photo.FlyFramePosition(), Point(600, 100));
        EXPECT_EQ(TicksToIdle(), 1);
    }
}

TEST_F(Photo, ANewItemDuringATransitionStartsAgainAndAnUnknownKindOnlyStopsIt) {
    photo.ShowItem(L"Pie", RecipePhoto::CrossFade);
    for (int tick = 0; tick < 10; ++tick)
        photo.Update();
    // Pie's picture is kept here, a third of the way into its fade, to be compared after the next
    // item takes over.
    const SharedImageRef pie = photo.GetCurrentImage();
    photo.ShowItem(L"Oven2", RecipePhoto::CrossFade);
    // The unfinished picture becomes the old one and the fade starts from 0 again; it does not
    // carry on from where it was.
    EXPECT_EQ(photo.GetPreviousImage(), pie);
    EXPECT_EQ(photo.FadeAlpha(), 0);

    photo.ShowItem(L"Cake", 7);
    EXPECT_FALSE(photo.GetFadeTimer().IsRunning());
    // An unknown kind ends the running fade but does not take the new item, so Cake never becomes
    // the current one.
    EXPECT_EQ(photo.GetItemName(), L"Oven2");
}

TEST_F(Photo, TellsThePriceAndWhetherTheItemIsLockedOrOwned) {
    struct Case {
        const wchar_t* item;
        int price;
        bool locked;
        bool owned;
    };
    players.AddBoughtRecipe(L"pie");
    players.SetScreenEquipment({{0, L"oven2"}});
    // Recipes count as owned through the bought list, equipment through the pieces on the screen,
    // and both were entered in lower case. Equipment has no recipe, so its price reads 0, yet
    // unlike an unknown name it is not locked.
    const Case cases[] = {
        {L"Pie", 40, false, true},    // unlocked on day 2, bought (in another letter case)
        {L"Cake", 90, true, false},   // unlocked on day 5 only
        {L"Oven2", 0, false, true},   // equipment on the screen
        {L"Nothing", 0, true, false}, // no such recipe
    };
    for (const Case& c : cases) {
        // Copying character by character narrows the name correctly only because these names are
        // plain ASCII.
        SCOPED_TRACE(testing::Message() << std::string(c.item, c.item + wcslen(c.item)));
        photo.SetItem(c.item);
        EXPECT_EQ(photo.GetPriceInfo().price, c.price);
        EXPECT_EQ(photo.GetPriceInfo().locked, c.locked);
        EXPECT_EQ(photo.GetPriceInfo().owned, c.owned);
    }
}

TEST_F(Photo, APictureStandsOnItsFoodDefinitionsAnchorWhenTheRecipeHasOne) {
    photo.SetItem(L"Pie");
    ASSERT_TRUE(photo.GetCurrentImage());
    // With kPhotoXml both anchors are (60, 110), so this alone cannot tell which was used. The
    // file loaded below sets the exchanged anchor to (70, 90) to separate them.
    EXPECT_EQ(photo.GetLastAnchor(), Point(60, 110));

    FoodManager::Instance().AddDefinition(std::make_shared<Food>(L"Pie"));
    ASSERT_TRUE(Load(photo, R"(<PhotoAnimation><ExchangedFoodCentralPos x="70" y="90"/></PhotoAnimation>)"));
    photo.SetItem(L"Pie");
    EXPECT_EQ(photo.GetLastAnchor(), Point(70, 90));

    // This photo never loads a file, so it has no FoodImageRect to take a size from.
    RecipePhoto sizeless(players); // no picture size: no picture at all
    sizeless.SetItem(L"Pie");
    EXPECT_FALSE(sizeless.GetCurrentImage());
}

// --- The price papers -----------------------------------------------------------------------------

constexpr const char* kPaperXml = R"(<ItemPrice><RecipeTemplate>T</RecipeTemplate><Colors/>
    <TextAttributes/><Paper appearTime="0.1"/></ItemPrice>)";

// New papers take their timing from the prototype, so it must be loaded before the first one is
// shown. Each new paper goes to the back of Live(), which puts the oldest in front.
class Papers : public ::testing::Test {
protected:
    Papers() {
        TiXmlDocument document;
        document.Parse(kPaperXml);
        EXPECT_TRUE(prices.Prototype().LoadFromXml(document.RootElement()));
    }
    void Tick(int count) {
        for (int i = 0; i < count; ++i)
            prices.UpdateItemPrices();
    }
    FlyingPrices prices;
};

TEST_F(Papers, TheColourFollowsTheCashInWholeCoins) {
    struct Case {
        int price;
        bool bought;
        float cash;
        int state;
    };
    // 99.9 counts as 99 and falls short of 100, while 100.9 counts as 100 and is enough. A bought
    // item ignores the cash, and a free one is affordable with none.
    const Case cases[] = {
        {100, false, 100.0f, ItemPrice::Affordable}, {100, false, 99.9f, ItemPrice::NotAffordable},
        {100, false, 100.9f, ItemPrice::Affordable}, {100, true, 0.0f, ItemPrice::Bought},
        {0, false, 0.0f, ItemPrice::Affordable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << " with " << c.cash);
        prices.ShowItemPrice(c.price, c.bought, c.cash);
        // No tick runs in this loop, so the earlier papers are still in the list and only the last
        // one belongs to this case.
        EXPECT_EQ(prices.Live().back()->GetState(), c.state);
        EXPECT_EQ(prices.Live().back()->GetPrice(), c.price);
    }
}

TEST_F(Papers, ANewPaperFadesTheOlderOnesOutAndTheyLeaveWhenFaded) {
    prices.ShowItemPrice(10, false, 50);
    Tick(3);
    // No tick lies between these two calls, so the second paper is sent away before it has begun
    // to appear.
    prices.ShowItemPrice(20, false, 50);
    prices.ShowItemPrice(30, false, 50);
    ASSERT_EQ(prices.Live().size(), 3u);
    EXPECT_EQ(prices.Live()[0]->GetFadeTimer().GetDirection(), ActionTimer::Down);
    EXPECT_EQ(prices.Live()[1]->GetFadeTimer().GetDirection(), ActionTimer::Down);
    EXPECT_EQ(prices.Live()[2]->GetFadeTimer().GetDirection(), ActionTimer::Up);
    Tick(10); // the older two still fade out from full strength
    EXPECT_EQ(prices.Live().size(), 3u);
    // The eleventh tick removes both older papers together, although the first had three ticks to
    // appear and the second had none: fading out takes the same time for each.
    Tick(1);
    ASSERT_EQ(prices.Live().size(), 1u);
    EXPECT_EQ(prices.Live()[0]->GetPrice(), 30);
    Tick(50);
    EXPECT_EQ(prices.Live().size(), 1u); // a shown paper stays
}

TEST_F(Papers, ALockedItemOnlyFadesThePapersOutAndAPaperOfNoTimeLeavesOnTheNextTick) {
    prices.ShowFor({40, false, false}, 100);
    ASSERT_EQ(prices.Live().size(), 1u);
    // The locked item adds no paper; the one still counted is the 40 from before, now on its way
    // out.
    prices.ShowFor({90, true, false}, 100);
    EXPECT_EQ(prices.Live().size(), 1u);
    Tick(11);
    EXPECT_TRUE(prices.Live().empty());

    TiXmlDocument document;
    document.Parse(
        R"(<ItemPrice><RecipeTemplate/><Colors/><TextAttributes/><Paper appearTime="0"/></ItemPrice>)");
    // Loading the prototype again changes the papers made from here on: with no appear time the
    // next one has full alpha before its first tick.
    ASSERT_TRUE(prices.Prototype().LoadFromXml(document.RootElement()));
    prices.ShowItemPrice(5, false, 10);
    EXPECT_EQ(prices.Live().back()->GetAlpha(), 255);
    prices.HideItemPrices();
    Tick(1);
    EXPECT_TRUE(prices.Live().empty());
}

} // namespace
