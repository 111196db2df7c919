// The trophy list, trophy awards with their dialogs, town-object unlocks, the
// player's trophy elements and the trophy object itself.
#include "Fixtures/ProgressFixtures.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/TrophyManager.h"
#include "Game/Scene/SceneTestSupport.h"
#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Kit {
namespace {

using MessageTest::FakeDialogs;
using SceneTest::MakeSolidSheet;
using SceneTest::MapSceneImages;
using Strings = std::vector<std::wstring>;

// The stream is a temporary, so it is flushed and closed at the end of the statement and the text
// is on disk before a loader opens the path. An existing file is replaced whole, and binary mode
// keeps the bytes as given.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A player manager with one player, a trophy manager on a registry of its own,
// the dialogs double, the sounds and images by id.
class TrophyTest : public ::testing::Test {
protected:
    // The award tests need the player made here, since AwardTrophy returns false without one. Only
    // the path of the templates is set; the file appears when a test calls WriteTemplates, which
    // must therefore come before the award whose dialog it checks.
    void SetUp() override {
        images.images["IMAGE_CUP"] = MakeSolidSheet(1, 1, 20, 10);
        images.images["IMAGE_CUP_ICON"] = MakeSolidSheet(1, 1, 8, 8);
        players.CreatePlayer(L"Ada");
        trophies.RegisterCommands(registry);
        trophies.SetDialogTemplatesPath(folder.Join("TutorialTemplates.xml"));
    }

    // Each call replaces all templates of the call before. The path stays the same, so the next
    // award sees the new set without another SetDialogTemplatesPath.
    void WriteTemplates(const std::string& templates) {
        WriteText(folder.Join("TutorialTemplates.xml"), "<Dialogs>" + templates + "</Dialogs>");
    }
    // Gives back the loader's own verdict, which can be false while the trophies ahead of the
    // refused one were still taken; check Ids() as well as the result.
    bool ReadList(const std::string& children) {
        WriteText(folder.Join("Trophies.xml"), "<Trophies>" + children + "</Trophies>");
        return trophies.LoadTrophyDefinitions(folder.Join("Trophies.xml"));
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& [id, trophy] : trophies.GetTrophies())
            ids.push_back(id);
        return ids;
    }

    // The order of the members matters: dialogs is built on registry, players on scores and
    // trophies on players, so each must be declared after what it is given. Destruction runs the
    // other way round.
    TemporaryFolder folder{"trophies"};
    MapSceneImages images;
    SceneTest::RecordingSounds sounds;
    CommandListener registry;
    FakeDialogs dialogs{registry, {L"dlg_efx"}};
    HSDB scores;
    PlayerManager players{scores};
    TrophyManager trophies{players};
};

TEST_F(TrophyTest, ReadsTheListSkippingCommentsAndStoppingAtARefusedTrophy) {
    // A comment between trophies no longer drops the ones after it.
    EXPECT_TRUE(ReadList(R"(<Note/><Trophy id="2" awarded_for="BAKERY_FINISHED"/><!-- the pizza shop -->
                            <Trophy id="0x10" awarded_for="PizzaShop_Finished"/><Trophy id="2"/>)"));
    // The id 0x10 is read as hexadecimal, giving 16. The Note element and the second trophy 2 are
    // passed over without making the load fail.
    EXPECT_EQ(Ids(), (std::vector<int>{2, 16}));
    EXPECT_EQ(trophies.GetTrophy(2)->GetAwardedFor(), L"BAKERY_FINISHED"); // the first of an id stays

    // A trophy without id, or whose picture does not exist, ends the list: the
    // ones before it stay.
    EXPECT_FALSE(ReadList(R"(<Trophy id="1"/><Trophy awarded_for="X"/><Trophy id="3"/>)"));
    // Trophies 2 and 16 of the previous list are gone: a list that is read replaces the old one,
    // even when it ends early. Trophy 3 is well formed but stands after the refused one.
    EXPECT_EQ(Ids(), (std::vector<int>{1}));
    EXPECT_FALSE(ReadList(R"(<Trophy id="4"/><Trophy id="5"><Object image="IMAGE_NONE"/></Trophy>)"));
    EXPECT_EQ(Ids(), (std::vector<int>{4}));

    // A file that does not load, or has no list, leaves the trophies as they were.
    EXPECT_FALSE(trophies.LoadTrophyDefinitions(folder.Join("missing.xml")));
    // The root is Cups instead of Trophies, so trophy 9 must not show up and trophy 4 must
    // survive.
    WriteText(folder.Join("other.xml"), R"(<Cups><Trophy id="9"/></Cups>)");
    EXPECT_FALSE(trophies.LoadTrophyDefinitions(folder.Join("other.xml")));
    EXPECT_EQ(Ids(), (std::vector<int>{4}));
}

TEST_F(TrophyTest, FindsTrophiesByAwardKey) {
    ASSERT_TRUE(ReadList(R"(<Trophy id="9" awarded_for="all_finished_superstar"/>
                            <Trophy id="4" awarded_for="ALL_FINISHED_SUPERSTAR"/>
                            <Trophy id="6" awarded_for="Bakery_Finished"/>)"));
    // Case is ignored, so trophies 9 and 4 both match. The lower id wins, although 9 comes first
    // in the file.
    EXPECT_EQ(trophies.FindTrophyIdByAwardedFor(L"All_Finished_SuperStar"), 4);
    EXPECT_EQ(trophies.FindTrophyIdByAwardedFor(L"BAKERY_FINISHED"), 6);
    EXPECT_EQ(trophies.FindTrophyIdByAwardedFor(L"STORY_MODE_COMPLEETED"), -1);
}

// The names run from the most specific to the plainest: variant and id, variant alone, id alone,
// neither. The search stops at the first template the file has, so in the second case
// TemplateShow2Trophy beats TemplateShowTrophy7. Variant 0 puts no number in the name.
TEST_F(TrophyTest, TriesTheDialogTemplatesOfIdAndVariantInTurn) {
    struct Case {
        int id;
        int variant;
        const char* templates;
        Strings tried;
    };
    const Case cases[] = {
        {7,
         2,
         "<TemplateShowTrophy/>",
         {L"TemplateShow2Trophy7", L"TemplateShow2Trophy", L"TemplateShowTrophy7", L"TemplateShowTrophy"}},
        {7,
         2,
         "<TemplateShow2Trophy/><TemplateShowTrophy7/>",
         {L"TemplateShow2Trophy7", L"TemplateShow2Trophy"}},
        {7, 0, "<TemplateShowTrophy7/>", {L"TemplateShowTrophy7"}},
        {8,
         1,
         "",
         {L"TemplateShow1Trophy8", L"TemplateShow1Trophy", L"TemplateShowTrophy8", L"TemplateShowTrophy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templates);
        // Three of the cases award trophy 7, and a trophy the player already has is not awarded
        // again, so it is taken away before each case.
        players.SetNewTrophies({});
        dialogs.tried.clear();
        WriteTemplates(c.templates);
        // The award succeeds in the last case too, where none of the four templates exists, and no
        // trophy list was read for any case.
        EXPECT_TRUE(trophies.AwardTrophy(c.id, c.variant));
        EXPECT_EQ(dialogs.tried, c.tried);
    }
}

TEST_F(TrophyTest, AddTrophyAwardsOnceAndShowsItsDialog) {
    // The raw string needs the delimiter x because the show and hide attributes contain a closing
    // parenthesis followed by a quote, which would end a plain one.
    ASSERT_TRUE(ReadList(R"x(<Trophy id="7"><Object image="IMAGE_CUP" image_icon="IMAGE_CUP_ICON"/></Trophy>
        <Trophy id="3"><Appearance show="dlg_efx(%s,pop_%d)" hide="dlg_efx(%s,out)"/></Trophy>)x"));
    WriteTemplates("<TemplateShowTrophy/>");
    players.SetTrophyNotifies({3, 7});

    registry.ExecuteCommand(L"add_trophy(0)");
    // Id 0 is no trophy: nothing is awarded, so no sound is played.
    EXPECT_TRUE(sounds.log.empty());

    registry.ExecuteCommand(L"add_trophy(7,2)");
    EXPECT_EQ(players.GetNewTrophies(), std::vector<int>{7});
    EXPECT_EQ(sounds.log, std::vector<std::string>{"play:SOUND_TROPHY_EARNED"});
    // Variant 2 was asked for, but only the plain template exists. The dialog's own name carries
    // the id and not the variant.
    EXPECT_EQ(dialogs.built.at(L"ShowTrophy7"), L"TemplateShowTrophy");
    EXPECT_EQ(dialogs.controls.at(L"ShowTrophy7.trophy_text"), L"ID_TEXT__TROPHY_7");
    // With both pictures given, the dialog shows the icon, not the larger IMAGE_CUP.
    EXPECT_EQ(dialogs.images.at(L"ShowTrophy7.trophy_image"), images.images["IMAGE_CUP_ICON"]);
    EXPECT_EQ(dialogs.controls.at(L"ShowTrophy7.trophy_close"), L"hide_dlg(ShowTrophy7)");
    EXPECT_EQ(dialogs.Run(), Strings{L"show_dlg(ShowTrophy7)"});
    // Building the dialog settles the pending notice of trophy 7 alone; 3 still waits for its own
    // award.
    EXPECT_EQ(players.GetTrophyNotifies(), std::set<int>{3});

    // The same id again awards nothing and shows nothing.
    registry.ExecuteCommand(L"add_trophy(0x7)");
    EXPECT_EQ(sounds.log.size(), 1u);
    EXPECT_TRUE(dialogs.Run().empty());

    // A trophy's own show and hide formats, filled with the dialog's name only.
    registry.ExecuteCommand(L"add_trophy(3,1)");
    EXPECT_EQ(dialogs.controls.at(L"ShowTrophy3.trophy_close"), L"dlg_efx(ShowTrophy3,out)");
    EXPECT_EQ(dialogs.Run(), Strings{L"dlg_efx(ShowTrophy3,pop_%d)"});
    // Trophy 3 has no Object element, hence no picture to set.
    EXPECT_EQ(dialogs.controls.count(L"ShowTrophy3.trophy_image"), 0u);
}

TEST_F(TrophyTest, WithoutADialogTheNoticeStaysPending) {
    WriteTemplates("");
    players.SetTrophyNotifies({5});
    // The award itself does not depend on the dialog: it returns true and the player has the
    // trophy, while notice 5 is kept because nothing was shown.
    EXPECT_TRUE(trophies.AwardTrophy(5, 1));
    EXPECT_TRUE(players.HasTrophy(5));
    EXPECT_EQ(players.GetTrophyNotifies(), std::set<int>{5});
    // Nor is anything awarded without a player.
    players.DeleteCurrentPlayer();
    EXPECT_FALSE(trophies.AwardTrophy(6, 0));
}

TEST_F(TrophyTest, UnlocksTownObjects) {
    WriteTemplates("<TemplateAttractionUnlock/><TemplateAttractionUnlockRedirect/>");
    // Fountain at 0 is still to be unlocked, Park at 2 is already past that, and Mill is left out
    // so that the commands meet a name the player has no entry for.
    players.SetTownUpgrades({{L"Fountain", 0}, {L"Park", 2}});

    // Known only to the town map; a revealed object stays as it is.
    registry.ExecuteCommand(L"unlock_map_object(Mill)");
    registry.ExecuteCommand(L"unlock_map_object_redirect(Mill)");
    registry.ExecuteCommand(L"unlock_map_object(Park)");
    EXPECT_TRUE(dialogs.built.empty());
    EXPECT_EQ(players.GetTownUpgrades().at(L"Park"), 2);

    registry.ExecuteCommand(L"unlock_map_object(Fountain)");
    EXPECT_EQ(players.GetTownUpgrades().at(L"Fountain"), 1);
    EXPECT_EQ(dialogs.built.at(L"AttractionUnlock"), L"TemplateAttractionUnlock");
    // The text id is made from the object's name in capitals, Fountain giving FOUNTAIN.
    EXPECT_EQ(dialogs.controls.at(L"AttractionUnlock.attract_text"), L"ID_TEXT__FOUNTAIN_UNLOCK_DESCRIPTION");
    EXPECT_EQ(dialogs.controls.at(L"AttractionUnlock.attract_redirect"),
              L"hide_dlg(AttractionUnlock);load_screen(TownScreen)");
    EXPECT_EQ(dialogs.Run(), Strings{L"show_dlg(AttractionUnlock)"});
    EXPECT_EQ(sounds.log, std::vector<std::string>{"play:SOUND_ATTRACTION_UNLOCK"});

    // Cleared so that the entry checked below can only come from the redirect command, as both
    // commands use the dialog name AttractionUnlock.
    dialogs.built.clear();
    dialogs.activeScreen = false;
    registry.ExecuteCommand(L"unlock_map_object_redirect(Park)");
    // Unlike unlock_map_object, which left Park at 2, the redirect command sets it to 1. The sound
    // count stays at the one played for Fountain.
    EXPECT_EQ(players.GetTownUpgrades().at(L"Park"), 1);
    EXPECT_EQ(dialogs.built.at(L"AttractionUnlock"), L"TemplateAttractionUnlockRedirect");
    EXPECT_EQ(sounds.log.size(), 1u);
}

TEST(TrophySave, PendingAndSeenTrophiesInTheSettingsElement) {
    TiXmlElement settings("Settings");
    TrophyManager::SaveTrophies(settings, {}, {4, 9});
    TrophyManager::SaveTrophyNotifies(settings, {3, 12});
    TiXmlPrinter printer;
    // Without indent and line breaks the printed element is one line that can be compared exactly.
    printer.SetIndent("");
    printer.SetLineBreak("");
    settings.Accept(&printer);
    EXPECT_STREQ(printer.CStr(),
                 "<Settings><Trophies new=\"4,9\" /><TrophyNotifies><3 /><12 /></TrophyNotifies>"
                 "</Settings>");

    TiXmlDocument document;
    ASSERT_TRUE(ParseXmlDocument(printer.Str(), document));
    // Opened starts with a stray 1 to show that loading empties the list when the element names no
    // opened trophies.
    std::vector<int> opened{1}, fresh;
    std::set<int> pending;
    ASSERT_TRUE(TrophyManager::LoadTrophies(*document.RootElement(), opened, fresh));
    // Each pending id is the name of an element of its own, so the parser has to accept names that
    // start with a digit.
    TrophyManager::LoadTrophyNotifies(*document.RootElement(), pending);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(fresh, (std::vector<int>{4, 9}));
    EXPECT_EQ(pending, (std::set<int>{3, 12}));
}

TEST(TrophyObject, ReadsItsElementAndIsHitOnlyOnceOpened) {
    MapSceneImages images;
    images.images["IMAGE_CUP"] = MakeSolidSheet(1, 1, 20, 10);
    TiXmlDocument document;
    ASSERT_TRUE(ParseXmlDocument(R"(<Trophies>
        <Trophy id="1"><Object image="IMAGE_GONE" image_off="IMAGE_CUP"/></Trophy>
        <Trophy id="2"/>
        <Trophy id="3" awarded_for="K"><Object image="IMAGE_CUP" x="100" y="50" layer="4"/></Trophy>
        </Trophies>)",
                                 document));
    const TiXmlElement* element = document.RootElement()->FirstChildElement();

    Trophy refused;
    // IMAGE_GONE is not among the images, and the existing image_off does not make up for it.
    EXPECT_FALSE(refused.LoadFromXml(element));

    // A trophy without an Object element is still valid: it has no animations and stays at the
    // origin.
    Trophy plain;
    ASSERT_TRUE(plain.LoadFromXml(element->NextSiblingElement()));
    EXPECT_EQ(plain.GetId(), 2);
    EXPECT_EQ(plain.GetAnimationCount(), 0);
    EXPECT_EQ(plain.GetPosition(), Point(0, 0));

    Trophy cup;
    ASSERT_TRUE(cup.LoadFromXml(element->NextSiblingElement()->NextSiblingElement()));
    EXPECT_EQ(cup.GetAnimationCount(), 3);
    EXPECT_EQ(cup.GetLayer(), 4);
    cup.SetState(Trophy::New);
    cup.Update();
    EXPECT_FALSE(cup.HitTestIfHoverable(100, 50));
    cup.SetState(Trophy::Opened);
    cup.Update();
    // The picture is centred on the trophy's position.
    EXPECT_TRUE(cup.HitTestIfHoverable(100, 50));
    // The 20 by 10 picture centred on (100, 50) spans x 90 to 110 and y 45 to 55. The point (91,
    // 46) lies just inside a corner, while x 111 and y 56 are just outside.
    EXPECT_TRUE(cup.HitTestIfHoverable(91, 46));
    EXPECT_FALSE(cup.HitTestIfHoverable(111, 50));
    EXPECT_FALSE(cup.HitTestIfHoverable(100, 56));
}

} // namespace
} // namespace Kit
