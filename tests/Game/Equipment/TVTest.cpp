// The television: programmes that cannot be interrupted and fall back to noise,
// what starting one sends, a watcher's favourite channel, a broken set's tuning
// channel, play time kept between visits, and the data's edge cases.

#include "SpecialEquipmentSupport.h"
#include "WorkCycleSupport.h"

#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/TV.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Kit::EquipmentTest {
namespace {

// Channel buttons 10 x 10 in a row along the set's foot: channel n at x = 10 n.
std::string Channel(int id, const std::string& time, const std::string& flags = "") {
    const std::string n = std::to_string(id);
    return "<Chanel chanelID=\"" + n + "\" chanelTime=\"" + time + "\" " + flags +
           "><ChanelAnimation animationID=\"SHOW\" timeToAnimation=\"0.5\"/>"
           "<Button buttonImageID=\"TVBTN\" x=\"" +
           std::to_string(10 * id) + "\" y=\"40\"/></Chanel>";
}

class Fan : public TVWatcher {
public:
    explicit Fan(int channel) : favourite(channel) {}
    int GetFavouriteChannel() const override { return favourite; }
    int favourite;
};

// The equipment manager takes "tv_started" and tells the customers through its
// hook: recorded here as the command text.
class TVManagerLog {
public:
    explicit TVManagerLog(std::vector<std::wstring>& log) {
        EquipmentManagerHooks hooks;
        hooks.tvStarted = [&log](int channel, int hearts) {
            log.push_back(L"tv_started(" + std::to_wstring(channel) + L"," + std::to_wstring(hearts) + L")");
        };
        EquipmentManager::Instance().SetHooks(hooks);
    }
    ~TVManagerLog() { EquipmentManager::Instance().SetHooks({}); }
};

class TVTest : public BakeryFixture {
protected:
    TVTest() {
        images.images["SHOW"] = MakeSolidSheet(1, 4, 30, 40);
        images.images["TVBTN"] = MakeSolidSheet(1, 1, 10, 10);
    }
    TV& Set(const std::string& channels = Channel(0, "0", "isNoise=\"TRUE\"") + Channel(1, "2") +
                                          Channel(2, "1", "broken=\"TRUE\"") + Channel(3, "1")) {
        set = Place(R"(<Television hearts="2"><TV/><Images><Image id="PIC"/></Images>
            <AnimationRect>4,3,30,20</AnimationRect>)" +
                        channels + "</Television>",
                    100, 100);
        return dynamic_cast<TV&>(*set);
    }
    // A click on channel n's button.
    bool Press(int id) { return set->MouseDown(100 + 10 * id + 5, 145, 0, 1); }
    void Tick(int ticks) { BakeryFixture::Tick(set, ticks); }

    EquipmentRef set;
    CommandLog commands{{L"served_plus"}};
    TVManagerLog manager{commands.log};
};

TEST_F(TVTest, AProgrammeStartsFromNoiseAndCannotBeInterrupted) {
    TV& tv = Set();
    EXPECT_EQ(tv.GetKindNumber(), static_cast<int>(EquipmentKind::TV));
    EXPECT_EQ(tv.GetCurrentChannelId(), 0);
    EXPECT_TRUE(commands.Take().empty()); // noise comes on silently
    ASSERT_TRUE(Press(1));
    EXPECT_EQ(host.cursors.back(), 12);
    EXPECT_EQ(tv.GetCurrentChannelId(), 1);
    EXPECT_EQ(commands.Take(),
              (std::vector<std::wstring>{L"tv_started(1,2)", L"served_plus(ACTION_TV_STARTED)"}));
    EXPECT_EQ(sounds.log[sounds.log.size() - 2], "play:SOUND_CHANGECHANNEL");
    EXPECT_EQ(sounds.log.back(), "play:SOUND_TV_1"); // the manager plays the channel's tune
    // Another button while it plays: refused, nothing sent.
    sounds.log.clear();
    EXPECT_TRUE(Press(3));
    EXPECT_EQ(tv.GetCurrentChannelId(), 1);
    EXPECT_TRUE(commands.Take().empty());
    EXPECT_TRUE(sounds.log.empty());
    // Its 2 s run out: noise, without sound or commands; its animation repeated meanwhile.
    Tick(StepsToReach(2.0f) - 1);
    EXPECT_EQ(tv.GetCurrentChannelId(), 1);
    EXPECT_TRUE(tv.FindChannel(1)->GetAnimationTimer().IsRunning());
    Tick(1);
    EXPECT_EQ(tv.GetCurrentChannelId(), 0);
    EXPECT_TRUE(commands.Take().empty());
    // Every channel's sound stops; nothing plays.
    EXPECT_EQ(std::count(sounds.log.begin(), sounds.log.end(), "stop:SOUND_TV_1"), 1);
    EXPECT_EQ(std::count_if(sounds.log.begin(), sounds.log.end(),
                            [](const std::string& entry) { return entry.rfind("play:", 0) == 0; }),
              0);
    // The next click starts a programme again.
    ASSERT_TRUE(Press(3));
    EXPECT_EQ(commands.Take(),
              (std::vector<std::wstring>{L"tv_started(3,2)", L"served_plus(ACTION_TV_STARTED)"}));
}

TEST_F(TVTest, AChannelRevisitedGoesOnWithItsPlayTimeAndAnEndedOneMayBeLeft) {
    TV& tv = Set(Channel(0, "0", "isNoise=\"TRUE\"") + Channel(1, "2") + Channel(2, "0"));
    ASSERT_TRUE(tv.SelectChannel(1));
    Tick(50);
    // Channel 2 has no play time: it ends at once, and any choice may follow it.
    tv.SwitchChannel(2);
    Tick(1);
    EXPECT_EQ(tv.GetCurrentChannelId(), 0);
    ASSERT_TRUE(tv.SelectChannel(1));
    EXPECT_NEAR(tv.FindChannel(1)->GetChannelTimer().GetTime(), 0.5f, 0.001f);
    Tick(StepsToReach(1.5f) + 1);
    EXPECT_EQ(tv.GetCurrentChannelId(), 0);
}

TEST_F(TVTest, AWatchersFavouriteReplacesTheChoiceButNotTheNoise) {
    TV& tv = Set();
    auto first = std::make_shared<Fan>(1);
    auto last = std::make_shared<Fan>(3);
    tv.AddWatcher(first);
    tv.AddWatcher(last);
    ASSERT_TRUE(Press(2));
    EXPECT_EQ(tv.GetCurrentChannelId(), 3);
    EXPECT_EQ(commands.Take().front(), L"tv_started(3,2)");
    Tick(StepsToReach(1.0f));
    ASSERT_EQ(tv.GetCurrentChannelId(), 0);
    // The last watcher gone: the one before has its say; the noise is never redirected.
    tv.RemoveWatcher(last.get());
    ASSERT_TRUE(tv.SelectChannel(0));
    EXPECT_EQ(tv.GetCurrentChannelId(), 0);
    first.reset();
    ASSERT_TRUE(tv.SelectChannel(2));
    EXPECT_EQ(tv.GetCurrentChannelId(), 2);
}

TEST_F(TVTest, ABrokenSetShowsTheTuningChannelForABrokenOne) {
    TV& withTuning = Set(Channel(0, "0", "isNoise=\"TRUE\"") + Channel(2, "1", "broken=\"TRUE\"") +
                         Channel(4, "1", "isTuning=\"TRUE\""));
    withTuning.SetBroken(true);
    ASSERT_TRUE(withTuning.SelectChannel(2));
    EXPECT_EQ(withTuning.GetCurrentChannelId(), 4);
    TV& without = Set();
    without.SetBroken(true);
    EXPECT_FALSE(without.SelectChannel(2));
    EXPECT_EQ(without.GetCurrentChannelId(), 0);
    EXPECT_TRUE(without.SelectChannel(3)); // a channel that is not broken comes on
}

TEST_F(TVTest, ButtonsLightUpUnderTheMouseWhereTheyTakeTheClickNotDuringATutorial) {
    TV& tv = Set();
    host.tutorialRunning = true;
    EXPECT_FALSE(tv.HitTestIfHoverable(115, 145));
    EXPECT_FALSE(tv.FindChannel(1)->IsHovered());
    EXPECT_FALSE(Press(1));
    EXPECT_EQ(tv.GetCurrentChannelId(), 0);
    host.tutorialRunning = false;
    EXPECT_TRUE(tv.HitTestIfHoverable(115, 145));
    EXPECT_TRUE(tv.FindChannel(1)->IsHovered());
    EXPECT_FALSE(tv.FindChannel(2)->IsHovered());
    EXPECT_EQ(host.cursors.back(), 1);
    EXPECT_FALSE(set->MouseDown(150, 110, 0, 1)); // the set itself takes no click
}

TEST_F(TVTest, TheDataEdgeCases) {
    // Two channels of one id: the later one. Without AnimationRect: no channels.
    TV& twice = Set(Channel(0, "0", "isNoise=\"TRUE\"") + Channel(1, "2") + Channel(1, "5"));
    EXPECT_EQ(twice.GetChannels().size(), 2u);
    EXPECT_FLOAT_EQ(twice.FindChannel(1)->GetChannelTimer().GetDuration(), 5.0f);
    set = Place(R"(<Bare><TV/><Images><Image id="PIC"/></Images>)" + Channel(0, "0", "isNoise=\"TRUE\"") +
                    "</Bare>",
                100, 100);
    ASSERT_TRUE(set);
    TV& bare = dynamic_cast<TV&>(*set);
    EXPECT_TRUE(bare.GetChannels().empty());
    EXPECT_FALSE(bare.SelectChannel(0));
    // A channel without its animation is left out; a copy's channels belong to the copy.
    TV& skipped = Set(Channel(0, "0", "isNoise=\"TRUE\"") + "<Chanel chanelID=\"7\"/>");
    EXPECT_FALSE(skipped.FindChannel(7));
    const EquipmentRef copy = set->Clone();
    auto& copied = dynamic_cast<TV&>(*copy);
    copied.SetPosition(0, 0, true);
    copied.HitTestIfHoverable(5, 45);
    EXPECT_TRUE(copied.FindChannel(0)->IsHovered());
    EXPECT_FALSE(skipped.FindChannel(0)->IsHovered());
}

} // namespace
} // namespace Kit::EquipmentTest
