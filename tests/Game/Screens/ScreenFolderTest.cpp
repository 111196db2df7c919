// A screen's folder: the order of its steps, the layout, scene images, text hints
// and background animations it reads, and folders that are broken or refused.
#include "ScreenTestSupport.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Screens/ScreenEntry.h"
#include "Game/Screens/TextBox.h"
#include "Game/Shell/GameResourceManager.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <unistd.h>

using namespace Kit;
using namespace ScreenTest;

namespace {

class ScreenFolderTest : public ::testing::Test {
protected:
    // The alignment mark in this text has to be taken out when the hint is made; the scene image
    // test checks that only "Welcome" is left.
    ScreenFolderTest() {
        AddShopImages(environment.images);
        texts.texts[L"ID_TEXT__WELCOME"] = L"^Align:Right^Welcome";
    }

    // Looks for a part of a note, so tests depend on the telling words and not on the full
    // wording.
    bool HasNote(const Screen& screen, const std::string& part) const {
        return std::any_of(screen.loadNotes.begin(), screen.loadNotes.end(),
                           [&](const std::string& note) { return note.find(part) != std::string::npos; });
    }

    WorkingFolder folder;
    TestEnvironment environment;
    TestTexts texts;
    TestCustomerManagers customers;
};

TEST_F(ScreenFolderTest, LoadsTheFolderInItsOrderAndHandsTheCustomersTheScreen) {
    customers.current = &customers.tps;
    Screen screen(L"Shop");
    // Empties the log of anything written while the screen was made, so that the list below holds
    // the steps of the load alone.
    environment.TakeLog();
    screen.LoadScreenFolder({"a.png"});
    EXPECT_EQ(environment.TakeLog(),
              (std::vector<std::string>{"parse Data/Resources/Screens/Shop/resources.xml", "clear error",
                                        "erase 1", "group Shop", "clear error"}));
    // The customer steps follow the same order each time: spots, setup, then the reload of the
    // customers.
    EXPECT_EQ(customers.log, (std::vector<std::string>{"tps spots Shop", "tps setup", "tps reload granny"}));
    // Layout, scene images and animations: wall, lamp, sign, two hints, two animations.
    EXPECT_EQ(screen.sceneObjects.Size(), 7u);
}

TEST_F(ScreenFolderTest, LayoutGivesStartSpotLayersWalkGraphAndWorkSpots) {
    Screen screen(L"Shop");
    screen.LoadScreenFolder({});
    EXPECT_EQ(screen.defaultCharacterSpot, 2);
    // id 5 lies outside the three layers; id 2 has no limit (-1).
    EXPECT_EQ(screen.sceneObjects.GetLayerCount(), 3);

    // Three nodes give a 3 x 3 link table. Row 0 has entries for 1 and 2 while row 2 is empty, so
    // a link is not mirrored for the way back.
    ASSERT_EQ(screen.walkNodes.size(), 3u);
    EXPECT_EQ(screen.walkNodes[1], Point(300, 500));
    // One-way links as listed; 7 is no node.
    EXPECT_EQ(screen.walkLinks, (std::vector<std::vector<int>>{{0, 1, 1}, {1, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(screen.walkGraph.GetNodes().size(), 3u);
    // The graph keeps the square of its snap radius of 200, which can be compared with squared
    // distances without taking a root.
    EXPECT_EQ(screen.walkGraph.GetSnapRadiusSquared(), 200 * 200);

    // The spots are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ(screen.workSpots.size(), 3u);
    const WorkSpot& oven = screen.workSpots[0];
    EXPECT_EQ(oven.layer, 2);
    EXPECT_EQ(Point(oven.x1, oven.y1), Point(120, 480)) << "x1 without y1 is no second point";
    EXPECT_EQ(oven.allow, (std::vector<std::wstring>{L"oven", L"mixer", L"tray"}));
    EXPECT_TRUE(oven.flip);
    EXPECT_EQ(oven.orientation, WorkSpot::BottomCentre);
    EXPECT_EQ(oven.nearest, std::vector<int>{0});
    const WorkSpot& counter = screen.workSpots[1];
    EXPECT_EQ(counter.orientation, WorkSpot::TopLeft);
    EXPECT_FALSE(counter.flip) << "only \"true\" in lower case flips";
    EXPECT_EQ(Point(counter.x1, counter.y1), Point(330, 460));
    // The lookup uses y 450 and not the 460 of the spot's second point.
    EXPECT_EQ(counter.layer, screen.sceneObjects.LayerForY(450)) << "layer -1 comes from the layer table";
    EXPECT_EQ(screen.defaultEquipment, (std::map<int, std::wstring>{{0, L"oven"}}));
}

TEST_F(ScreenFolderTest, SceneImagesMakeObjectsHintsAndAnimations) {
    Screen screen(L"Shop");
    screen.LoadScreenFolder({});
    EXPECT_EQ(screen.backImages.size(), 1u) << "the back image without a picture is skipped";
    EXPECT_TRUE(HasNote(screen, "IMAGE_NOBODY_HAS_THIS"));

    // The subscript on the next line would add an empty entry for a missing name, so its presence
    // is checked before it is dereferenced.
    ASSERT_EQ(screen.sceneImages.count(L"lamp"), 1u);
    const ImageObject& lamp = *screen.sceneImages[L"lamp"];
    // Two Image elements of one id: one object, the second animation offset.
    ASSERT_EQ(lamp.GetAnimationCount(), 2);
    EXPECT_EQ(lamp.GetAnimations()[1]->offsetX, 30);
    EXPECT_EQ(lamp.GetAnimations()[1]->offsetY, -10);
    EXPECT_EQ(lamp.GetClickCommand(), L"echo(lamp)");
    EXPECT_EQ(screen.imageDescs.size(), 3u);
    // A picture's scale is the one it is drawn at, also once its animation is
    // selected again: the 40 x 16 sign at 0.5, the 64 x 48 back wall at 2.
    for (ImageObject* object : {screen.sceneImages[L"sign"].get(), screen.backImages[L"wall"].get()}) {
        SCOPED_TRACE(NarrowString(object->GetName()));
        // Halving the 40 x 16 sign gives 20 x 8, and doubling the 64 x 48 wall gives 128 x 96.
        const float scale = object == screen.sceneImages[L"sign"].get() ? 0.5f : 2.0f;
        const Rect picture =
            object == screen.sceneImages[L"sign"].get() ? Rect(0, 0, 40, 16) : Rect(0, 0, 64, 48);
        // The first pass checks the object as it was loaded. It ends by selecting animation 0, so
        // the second pass checks that the scale is neither lost nor applied twice.
        for (int selected = 0; selected < 2; ++selected) {
            EXPECT_FLOAT_EQ(object->GetScale(), scale);
            EXPECT_FLOAT_EQ(object->GetScaledRect().width, scale * picture.width);
            EXPECT_FLOAT_EQ(object->GetScaledRect().height, scale * picture.height);
            object->SelectAnimation(0);
        }
    }

    // The first hint of a name wins; a hint without text or id is not made.
    ASSERT_EQ(screen.textHints.size(), 2u);
    ImageObjectTextBox& welcome = *screen.textHints[L"welcome"];
    // The text was set with an Align:Right mark. The mark is gone from what the hint shows, and
    // the hint is centred all the same.
    EXPECT_EQ(welcome.GetText(), L"Welcome");
    EXPECT_EQ(welcome.GetWidth(), 200);
    EXPECT_EQ(welcome.GetAlpha(), 0) << "hints wait to be shown";
    EXPECT_EQ(welcome.GetFillColor(), Color(255, 0, 0, 128));
    EXPECT_EQ(welcome.GetTextColor(), Color(0, 0, 255, 255));
    EXPECT_TRUE(welcome.IsCentered());
    EXPECT_TRUE(HasNote(screen, "the name is taken"));
    // The cast gives null for a plain text box, so this shows that the flash hint was made as the
    // animated kind.
    EXPECT_NE(dynamic_cast<ImageObjectAnimatedTextBox*>(screen.textHints[L"flash"].get()), nullptr);

    // The empty second section makes no animation and takes no number.
    std::vector<std::wstring> names;
    for (const auto& entry : screen.backgroundAnimations)
        names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"bg_animation_1", L"bg_animation_2"}));
}

TEST_F(ScreenFolderTest, ClearingTakesTheFolderAwayButKeepsHints) {
    Screen screen(L"Shop");
    screen.LoadScreenFolder({});
    screen.ClearSceneObjects();
    // The scene list counted the two hints among its seven objects and is now empty, yet textHints
    // still holds them. The default equipment also outlives the clearing.
    EXPECT_EQ(screen.sceneObjects.Size(), 0u);
    EXPECT_TRUE(screen.walkNodes.empty());
    EXPECT_TRUE(screen.workSpots.empty());
    EXPECT_TRUE(screen.sceneImages.empty());
    EXPECT_TRUE(screen.backgroundAnimations.empty());
    EXPECT_EQ(screen.textHints.size(), 2u);
    EXPECT_EQ(screen.defaultEquipment.size(), 1u);
}

TEST_F(ScreenFolderTest, AManifestOfAnotherGroupStopsTheWholeLoad) {
    customers.current = &customers.tps;
    Screen screen(L"Elsewhere");
    environment.TakeLog();
    screen.LoadScreenFolder({});
    // The manifest is parsed and nothing follows: its group is Other, not Elsewhere, so no group
    // is loaded and no file of the folder is read.
    EXPECT_EQ(environment.TakeLog(),
              std::vector<std::string>{"parse Data/Resources/Screens/Elsewhere/resources.xml"});
    EXPECT_TRUE(screen.walkNodes.empty());
    EXPECT_TRUE(customers.log.empty()) << "the customer steps are skipped too";
    EXPECT_TRUE(HasNote(screen, "\"Other\""));
}

TEST_F(ScreenFolderTest, AGroupThatFailsSkipsTheFilesButNotTheCustomers) {
    customers.current = &customers.tps;
    // Must be set before the load, which asks the environment for the group named after the
    // screen.
    environment.failingGroups.insert("Shop");
    Screen screen(L"Shop");
    screen.LoadScreenFolder({});
    EXPECT_EQ(screen.sceneObjects.Size(), 0u);
    EXPECT_TRUE(screen.walkNodes.empty());
    // The same three customer steps as after a good load, unlike a manifest of another group,
    // which skips them.
    EXPECT_EQ(customers.log.size(), 3u);
    // The line names the file and why, as the box over the screen says it does.
    EXPECT_TRUE(HasNote(
        screen, "did not load: Failed to load image: Data/Resources/Screens/Shop/map.png: cut short"));
    // Its own pictures missing, the screen is not shown: the player is told.
    EXPECT_TRUE(screen.IsUnusable());
}

TEST_F(ScreenFolderTest, BrokenFilesLeaveAUsableScreen) {
    Screen screen(L"Broken");
    screen.LoadScreenFolder({});
    // The truncated layout is not read at all; the animations file does not parse.
    EXPECT_EQ(screen.defaultCharacterSpot, -1);
    // The layout was refused as a whole, so the start spot above still has its -1 and no node was
    // taken from the part before the break.
    EXPECT_TRUE(screen.walkNodes.empty());
    EXPECT_TRUE(screen.backgroundAnimations.empty());
    // Numbers that do not read take their defaults; the object is still made.
    ASSERT_EQ(screen.sceneImages.count(L"lamp"), 1u);
    EXPECT_EQ(screen.sceneImages[L"lamp"]->GetPosition(), Point(0, 0));
    ASSERT_EQ(screen.textHints.count(L"odd"), 1u);
    EXPECT_EQ(screen.textHints[L"odd"]->GetFillColor(), Color(0, 0, 0, 255)) << "two numbers are no colour";
    // Nothing is compared here: updating and drawing a screen that is only partly filled simply
    // has to get through.
    screen.Update();
    SceneTest::RecordingImage surface(1024, 768);
    Graphics g(&surface);
    screen.Draw(&g);
}

// A screen missing a file it cannot work without (the book shops' pages).
class BooklessScreen : public Screen {
public:
    using Screen::Screen;
    // The base loads its dialogs first, so what fails here is only the extra file. The note
    // carries the reason, and the false result goes back to the caller.
    bool LoadDialogs() override {
        Screen::LoadDialogs();
        NoteUnusable("BookPages.xml: the book's layout did not load");
        return false;
    }
};

TEST_F(ScreenFolderTest, NotesReachTheLogAndAScreenThatCannotWorkDoesNotLoad) {
    // The process id keeps test programs that run at the same time from sharing one log file.
    const std::filesystem::path logFile =
        std::filesystem::temp_directory_path() / ("screen_notes_" + std::to_string(::getpid()) + ".log");
    // Has to come before the loads, because the notes are written to the log while the screens
    // load.
    ASSERT_TRUE(SetDebugLogFile(logFile.string()));
    Screen broken(L"Broken");
    broken.LoadScreenFolder({});
    ScreenEntry usable(std::make_shared<Screen>(L"Shop"));
    // Reads the same Shop folder as the usable entry, so the different result can only come from
    // its LoadDialogs.
    ScreenEntry bookless(std::make_shared<BooklessScreen>(L"Shop"));
    const bool usableLoads = usable.LoadContent(L"", {});
    const bool booklessLoads = bookless.LoadContent(L"", {});
    SetDebugLogFile("");
    std::ifstream in(logFile);
    // A default-made iterator stands for the end of the stream, so this reads the whole file. It
    // has to happen before the file is removed.
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(logFile);

    // With no notes the loop below would check nothing and still pass.
    ASSERT_FALSE(broken.loadNotes.empty());
    for (const std::string& note : broken.loadNotes)
        EXPECT_NE(log.find("Broken: " + note + "\n"), std::string::npos) << note << " in\n" << log;
    EXPECT_TRUE(usableLoads);
    EXPECT_FALSE(booklessLoads);
    EXPECT_NE(log.find("Shop: BookPages.xml: the book's layout did not load"), std::string::npos) << log;
}

TEST_F(ScreenFolderTest, LayoutIdsOutsideTheirRangeEndTheReading) {
    Screen screen(L"Shop");
    // A bad node id keeps the nodes read before it, builds no graph, reads no spots.
    const std::string badNode =
        "<L><Paths nodes=\"2\"><P id=\"0\" x=\"5\" y=\"6\"/><P id=\"2\"/></Paths>"
        "<WorkSpots amount=\"1\"><S id=\"0\" x=\"1\" y=\"1\" layer=\"0\"/></WorkSpots></L>";
    // An amount of 1 allows only id 0, so the second spot is out of range, while the one read
    // before it is kept. In the same way, two nodes allow only ids 0 and 1.
    const std::string badSpot = "<L><WorkSpots amount=\"1\"><S id=\"0\" x=\"1\" y=\"1\" layer=\"0\"/>"
                                "<S id=\"1\" x=\"1\" y=\"1\" layer=\"0\"/></WorkSpots></L>";
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "screen_layout_test";
    std::filesystem::create_directories(scratch);
    struct Case {
        const std::string& text;
        size_t nodes;
        size_t spots;
    } cases[] = {{badNode, 2, 0}, {badSpot, 0, 1}};
    for (const Case& c : cases) {
        const std::string path = (scratch / "layout.xml").string();
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before LoadLayout opens the file.
        std::ofstream(path) << c.text;
        EXPECT_FALSE(screen.LoadLayout(screen.sceneObjects, path));
        // The node count follows the nodes attribute: 2 here, although only one node was read. The
        // second case expects 0 on the same screen, so each reading starts by dropping the nodes
        // of the one before.
        EXPECT_EQ(screen.walkNodes.size(), c.nodes);
        EXPECT_TRUE(screen.walkGraph.GetNodes().empty());
        EXPECT_EQ(screen.workSpots.size(), c.spots);
    }
    std::filesystem::remove_all(scratch);
}

TEST_F(ScreenFolderTest, TheGamesResourceManagerNamesTheLastGroupOfAManifest) {
    SetScreenEnvironment(nullptr); // the program's own: the game's resource manager
    CResourceManager resources;
    TheResourceManager = &resources;
    ScreenEnvironment program;
    struct Case {
        const char* path;
        bool parses;
        const char* last;
    } cases[] = {{"Data/Resources/Screens/Shop/resources.xml", true, "Shop"},
                 {"Data/Resources/Screens/Elsewhere/resources.xml", true, "Other"},
                 {"Data/Resources/Screens/Bare/resources.xml", false, ""}};
    for (const Case& c : cases) {
        // Starts with other text, so the failing manifest must actively empty it and a result from
        // an earlier file cannot linger.
        std::string last = "left over";
        EXPECT_EQ(program.ParseResourcesFile(c.path, last), c.parses) << c.path;
        EXPECT_EQ(last, c.last) << c.path;
    }
    // The global pointer must not outlive the local manager it points to, and the fixture's
    // environment goes back in for the rest of the test's life.
    TheResourceManager = nullptr;
    SetScreenEnvironment(&environment);
}

TEST_F(ScreenFolderTest, FolderPathsResolveWithDoubledAndBackwardSeparatorsInAnyCase) {
    Screen screen(L"Shop");
    for (const char* path :
         {"Data/Resources/Screens/Shop//layout.xml", "Data\\Resources\\Screens\\Shop\\layout.xml",
          "data/resources/screens/SHOP/LAYOUT.XML"}) {
        // Set back before each path, so that a reading that changes nothing cannot pass on the
        // spot left by the one before.
        screen.defaultCharacterSpot = -1;
        EXPECT_TRUE(screen.LoadLayout(screen.sceneObjects, path)) << path;
        EXPECT_EQ(screen.defaultCharacterSpot, 2) << path;
    }
}

} // namespace
