// The trophy room: opened trophies at once, new ones revealed one second after
// arrival and then one every half second, the lists saved after each, the mouse
// ignored until the room is ready, and leaving half-way.
#include "MapTestSupport.h"

#include "Game/Progress/TrophyManager.h"
#include "Game/Screens/Town/TrophyRoom.h"

#include <tinyxml.h>

#include <algorithm>

using namespace Kit;
using namespace MapTest;

namespace {

// Plays the trophy room's timed reveals tick by tick, with a tick worth 10 ms, and checks the
// player's lists, the trophies' states and the mouse. The player's opened and new lists are filled
// before Show; each reveal then moves one id from the new list to the end of the opened one. Tick
// counts stop just short of and just past each moment, so a reveal that came early or late would
// be noticed.
class TrophyRoomTest : public MapFixture {
protected:
    TrophyRoomTest() {
        auto& images = environment.images.images;
        images["IMAGE_TROPHY"] = SceneTest::MakeSolidSheet(1, 1, 50, 50);
        images["IMAGE_TROPHY_OFF"] = SceneTest::MakeSolidSheet(1, 1, 50, 50);
        images["IMAGE_APPEAR"] = SceneTest::MakeSolidSheet(4, 1, 80, 80);
        for (int id = 1; id <= 4; ++id) {
            const std::string xml = "<Trophy id=\"" + std::to_string(id) +
                                    "\"><Object image=\"IMAGE_TROPHY\" image_off=\"IMAGE_TROPHY_OFF\" x=\"" +
                                    std::to_string(100 * id) + "\" y=\"300\" layer=\"1\"/></Trophy>";
            // TinyXML's document owns its elements and dies at the end of each pass, so a trophy
            // must not keep pointers into it.
            TiXmlDocument document;
            document.Parse(xml.c_str());
            auto trophy = std::make_shared<Trophy>();
            // EXPECT rather than ASSERT, because GoogleTest's fatal assertions cannot be used in a
            // constructor.
            EXPECT_TRUE(trophy->LoadFromXml(document.RootElement()));
            trophies.AddTrophy(trophy);
        }
    }
    int Played(const std::string& line) {
        return static_cast<int>(std::count(sounds.log.begin(), sounds.log.end(), line));
    }

    TrophyManager trophies{players};
    // Must stay below trophies, which it is built from. The room is also built before the
    // constructor body adds the four trophies.
    TrophyRoom room{players, trophies};
};

TEST_F(TrophyRoomTest, NewTrophiesAreRevealedAtOneSecondAndEveryHalfSecondAfter) {
    players.SetOpenedTrophies({1});
    // Deliberately not in number order: 3 has to be revealed before 2.
    players.SetNewTrophies({3, 2});
    Show(room);
    const auto& placed = room.RoomTrophies();
    EXPECT_EQ(placed.at(1)->GetState(), Trophy::Opened);
    EXPECT_EQ(placed.at(1)->GetAnimationIndex(), 1);
    EXPECT_EQ(placed.at(3)->GetState(), Trophy::New);
    EXPECT_EQ(placed.at(3)->GetAnimationIndex(), 0);
    EXPECT_TRUE(placed.at(3)->GetAppearance());
    // The point is trophy 3's own position, x = 100 * 3.
    EXPECT_FALSE(placed.at(3)->HitTestIfHoverable(300, 300)) << "not a hover target before its reveal";
    EXPECT_FALSE(room.sceneObjects.Contains(placed.at(4))) << "not earned: not in the room";

    const std::string sound = "play:SOUND_TROPHYROOM_NEW_TROPHY";
    Tick(99);
    EXPECT_EQ(room.NewTrophies().size(), 2u);
    // Tick 101, or 1.01 s: the first reveal has happened and the second is not yet due.
    Tick(2);
    EXPECT_EQ(players.GetNewTrophies(), std::vector<int>{2}) << "saved at each reveal, in the order earned";
    EXPECT_EQ(players.GetOpenedTrophies(), (std::vector<int>{1, 3}));
    EXPECT_EQ(placed.at(3)->GetState(), Trophy::Opened);
    EXPECT_EQ(Played(sound), 1);

    // A marker that differs from the 0 and 1 expected later, so any write by MouseMove would show.
    environment.cursor = 5;
    room.MouseMove(300, 300);
    EXPECT_EQ(environment.cursor, 5) << "the mouse waits for the room";
    // The timer's steps are summed in single precision: half a second ends a
    // tick or two late.
    Tick(48); // 1.49 s
    EXPECT_EQ(players.GetNewTrophies(), std::vector<int>{2});
    Tick(4);
    EXPECT_TRUE(players.GetNewTrophies().empty());
    EXPECT_EQ(players.GetOpenedTrophies(), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(Played(sound), 2);
    // Tick 200. The last reveal is followed by another half second before the room is ready.
    Tick(47);
    EXPECT_FALSE(room.IsReady());
    Tick(4);
    EXPECT_TRUE(room.IsReady());
    room.MouseMove(300, 300);
    EXPECT_EQ(environment.cursor, 1);
    // Well away from the trophies, which stand at x 100 to 400 and y 300, so the cursor goes back.
    room.MouseMove(700, 600);
    EXPECT_EQ(environment.cursor, 0);
}

TEST_F(TrophyRoomTest, AnEmptyRoomIsReadyAfterOneSecond) {
    Show(room);
    for (const auto& [id, trophy] : room.RoomTrophies())
        EXPECT_FALSE(room.sceneObjects.Contains(trophy));
    Tick(99);
    EXPECT_FALSE(room.IsReady());
    // With nothing to reveal, no further half second is added after the first second.
    Tick(2);
    EXPECT_TRUE(room.IsReady());
}

TEST_F(TrophyRoomTest, LeavingHalfWayKeepsWhatWasRevealedAndTheRestNew) {
    players.SetNewTrophies({2, 3, 7}); // 7: no such trophy, opened without a reveal
    Show(room);
    // Enough for the first reveal alone, which leaves 3 and 7 waiting.
    Tick(101);
    Hide();
    // Trophy 2 was saved when it was revealed; leaving opens none of the others and keeps their
    // order.
    EXPECT_EQ(players.GetOpenedTrophies(), std::vector<int>{2});
    EXPECT_EQ(players.GetNewTrophies(), (std::vector<int>{3, 7}));
}

} // namespace
