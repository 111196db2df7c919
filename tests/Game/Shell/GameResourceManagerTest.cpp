// The game's resource manager: sound lists as resources, "!load:" fonts, shared
// images, groups that are defined anew after an unload, and the exact texts of
// broken manifests.
#include "Game/Shell/GameResourceManager.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Shell/SoundManager.h"
#include "Platform/SystemFont.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kit;

namespace {

// Each test gets its own data folder, image store, sound manager and resource manager, so no
// group, error text or installed font list carries over from one test to the next.
class GameResources : public ::testing::Test {
protected:
    GameResources() {
        data.Copy("Data/Images/Cursors");
        // The one sound list that loads: a single alias with a single file, which is why the sound
        // test counts exactly one variant.
        data.Write("Lists/Main.xml", "<S><sound alias='SOUND_A'><file>a</file></sound></S>");
        resources.SetSoundManager(&sounds);
    }

    bool Parse(const std::string& body) {
        data.Write("Manifest.xml", "<ResourceManifest>\n" + body + "</ResourceManifest>\n");
        return resources.ParseResourcesFile("Manifest.xml");
    }

    ShellTest::DataFolder data;
    SharedImageStore images;
    CSoundManager sounds{nullptr};
    // Declared last and so destroyed first: it was given the addresses of the image store and the
    // sound manager, which have to outlive it.
    CResourceManager resources{&images};
};

// MAIN and SAME name one file in different case from two groups. LATER is defined but not loaded
// with its group, and MADE has no file at all. The prefix goes before each id, so MAIN is asked
// for as IMAGE_MAIN.
constexpr const char* kCursors = R"(  <Resources id="A">
    <SetDefaults path="Data/Images/Cursors" idprefix="IMAGE_"/>
    <Image id="MAIN" path="cursor_main.png"/>
    <Image id="LATER" path="cursor_hand.png" noload />
    <Image id="MADE" path="!program"/>
  </Resources>
  <Resources id="B">
    <SetDefaults path="Data/Images/Cursors" idprefix="IMAGE_"/>
    <Image id="SAME" path="CURSOR_MAIN.png" rows="2"/>
  </Resources>
)";

} // namespace

TEST_F(GameResources, SoundListsComeAndGoWithTheirGroup) {
    ASSERT_TRUE(Parse(R"(  <Resources id="G">
    <SetDefaults path="Lists" idprefix="LIST_"/>
    <Sound id="MAIN" path="Main.xml" volume="0.1" pan="20"/>
  </Resources>
)")) << resources.GetErrorText();
    ASSERT_TRUE(resources.LoadGroup("G")) << resources.GetErrorText();
    EXPECT_EQ(sounds.GetVariants("SOUND_A").size(), 1u);
    ResourceManager::SoundRes* record = resources.GetSoundRes("LIST_MAIN");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->volume, -1.0); // volume and pan are not read
    EXPECT_EQ(record->pan, 0);

    // Unloading takes away both the aliases that the list brought into the sound manager and the
    // group's own record.
    resources.UnloadGroup("G");
    EXPECT_EQ(sounds.AliasCount(), 0u);
    EXPECT_EQ(resources.GetSoundRes("LIST_MAIN"), nullptr);
}

TEST_F(GameResources, ASoundListThatDoesNotLoadFailsWithItsName) {
    data.Write("Lists/NoAlias.xml", "<S><sound><file>a</file></sound></S>");
    // Parsing succeeds although None.xml does not exist: a sound list is opened only when its
    // group is loaded. Each bad list has its own group, so that each failure can be read
    // separately.
    ASSERT_TRUE(
        Parse(R"(  <Resources id="G"><SetDefaults path="Lists"/><Sound id="X" path="None.xml"/></Resources>
  <Resources id="H"><SetDefaults path="Lists"/><Sound id="Y" path="NoAlias.xml"/></Resources>
)"));
    EXPECT_FALSE(resources.LoadGroup("G"));
    EXPECT_EQ(resources.GetErrorText(),
              "Failed to load sound list: lists/none.xml: cannot be read (missing, empty or unreadable)");
    EXPECT_FALSE(resources.LoadGroup("H"));
    EXPECT_EQ(resources.GetErrorText(), "Sound without alias in sound list: lists/noalias.xml");
}

TEST_F(GameResources, BrokenManifestsGiveTheirTexts) {
    // This file exists but holds no font, which separates the "not a font file" text from the one
    // for a missing file.
    data.Write("Fonts/Garbage.ttf", "not a font at all");
    struct Case {
        const char* body;
        const char* text;
    } cases[] = {
        {"  <Resources>\n", "No id specified. on Line 2 in File 'Manifest.xml'"},
        {"  <Other id='x'/>\n", "Invalid Section 'Other' on Line 2 in File 'Manifest.xml'"},
        {"  loose text\n", "Element Not Expected 'loose text' on Line 3 in File 'Manifest.xml'"},
        {"  <Resources id=\"F\">\n    <Font id=\"F\" path=\"!sys:DejaVu Sans\"/>\n  </Resources>\n",
         "SysFont needs point size on Line 3 in File 'Manifest.xml'"},
        {"  <Resources id=\"F\">\n    <Font id=\"G\" path=\"!sys:DejaVu Sans\" size=\"0\"/>\n  "
         "</Resources>\n",
         "SysFont needs point size on Line 3 in File 'Manifest.xml'"},
        {"  <Resources id=\"F\">\n    <SetDefaults path=\"Fonts\"/>\n    <Font id=\"F\" "
         "path=\"!load:None.ttf\"/>\n"
         "  </Resources>\n",
         "Failed to load font: Fonts/None.ttf (missing, empty or unreadable) on Line 4 in File "
         "'Manifest.xml'"},
        {"  <Resources id=\"F\">\n    <SetDefaults path=\"Fonts\"/>\n    <Font id=\"F\" "
         "path=\"!load:Garbage.ttf\"/>\n"
         "  </Resources>\n",
         "Failed to load font: Fonts/Garbage.ttf (not a font file the system takes) on Line 4 in File "
         "'Manifest.xml'"},
    };
    // One manager parses all the rows, so each row also checks that the text of the row before has
    // been replaced.
    for (const Case& c : cases) {
        EXPECT_FALSE(Parse(c.body)) << c.text;
        EXPECT_EQ(resources.GetErrorText(), c.text);
    }
    EXPECT_FALSE(resources.ParseResourcesFile("Missing.xml"));
    // Finding the text at position 0 makes this a prefix check; whatever follows the file name is
    // left open.
    EXPECT_EQ(resources.GetErrorText().rfind("Resource file not found: Missing.xml", 0), 0u)
        << resources.GetErrorText();
}

TEST_F(GameResources, FontsRedefinitionsAndReferences) {
    ASSERT_TRUE(Parse(R"(  <Resources id="F">
    <Font id="BODY" path="!sys:DejaVu Sans" size="12"/>
    <Font id="BODY" path="!sys:DejaVu Serif" size="14" bold="false"/>
    <Font id="COPY" path="!ref:BODY"/>
  </Resources>
)")) << resources.GetErrorText();
    // The record is there right after parsing, with no group loaded.
    ResourceManager::FontRes* body = resources.GetFontRes("BODY");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->size, 14); // the later definition, without an error
    EXPECT_TRUE(body->bold);   // presence counts

    // A reference to a font that is defined but not loaded yet.
    ASSERT_TRUE(Parse(R"(  <Resources id="R"><Font id="REF" path="!ref:later"/></Resources>
  <Resources id="N"><Font id="later" path="!sys:DejaVu Sans" size="9"/></Resources>
)"));
    // The reference is accepted by the parser and looked up only here, when its group loads; group
    // N has not been loaded, so there is no font to refer to.
    EXPECT_FALSE(resources.LoadGroup("R"));
    EXPECT_EQ(resources.GetErrorText(), "Ref font not found: later");
}

TEST_F(GameResources, LoadFontInstallsAFontFileForTheProcess) {
    // A real font file is needed, and the installed DejaVu Sans supplies it; on a machine without
    // that font the test stops at the check below.
    std::unique_ptr<Platform::SystemFont> system =
        Platform::SystemFont::Open("DejaVu Sans", 12, false, false, false);
    ASSERT_TRUE(system);
    std::filesystem::create_directories(data.root / "Fonts");
    std::filesystem::copy_file(system->GetFilePath(), data.root / "Fonts" / "Extra.ttf");
    ASSERT_TRUE(Parse(R"(  <Resources id="F">
    <SetDefaults path="Fonts"/>
    <Font id="EXTRA" path="!load:Extra.ttf"/>
    <Font id="AGAIN" path="!load:Extra.ttf"/>
  </Resources>
)")) << resources.GetErrorText();
    // The file is installed while the manifest is parsed, before any group is loaded, and two
    // records naming it install it once.
    ASSERT_EQ(resources.GetInstalledFontFiles().size(), 1u);
    // Compares the files themselves, so the spelling of the installed path does not matter.
    EXPECT_TRUE(
        std::filesystem::equivalent(resources.GetInstalledFontFiles()[0], data.root / "Fonts" / "Extra.ttf"));
    EXPECT_TRUE(resources.LoadGroup("F")) << resources.GetErrorText(); // nothing more to load
    // A "!load:" record only installs its file; it gives no font under its own id, even after its
    // group has loaded.
    EXPECT_EQ(resources.FindFont("EXTRA"), nullptr);
}

TEST_F(GameResources, AGroupIsDefinedAnewAfterItsUnload) {
    ASSERT_TRUE(Parse(kCursors)) << resources.GetErrorText();
    ASSERT_TRUE(resources.LoadGroup("A")) << resources.GetErrorText();
    ResourceManager::ImageRes* first = resources.GetImageRes("IMAGE_MAIN");
    ASSERT_TRUE(first && first->image);

    resources.UnloadGroupResources(""); // an empty name releases nothing
    EXPECT_TRUE(resources.FindImage("IMAGE_MAIN"));

    // Released without being forgotten: the records leave the maps and the list,
    // so that loading the group again finds nothing to bring back.
    resources.UnloadGroupResources("A");
    EXPECT_EQ(resources.GetImageRes("IMAGE_MAIN"), nullptr);
    resources.BeginGroupLoad("A");
    // False on the first step means that the group has nothing left to load.
    EXPECT_FALSE(resources.LoadStep());

    // The group itself has to be forgotten before the same manifest can bring its records back.
    // Group B is still defined at that point, and parsing it a second time is no error.
    resources.UnloadGroup("A");
    EXPECT_FALSE(resources.FindImage("IMAGE_MAIN"));
    ASSERT_TRUE(Parse(kCursors));
    ASSERT_TRUE(resources.LoadGroup("A"));
    EXPECT_TRUE(resources.FindImage("IMAGE_MAIN"));
}

// A day's group of the start-up manifest, which is not parsed again: its
// pictures go with the day, no other group's, and the next day loads them from
// its records: the same pictures while the store keeps them, read anew once the
// store has let them go too.
TEST_F(GameResources, AGroupsImagesGoWhileItsRecordsStay) {
    ASSERT_TRUE(Parse(kCursors));
    ASSERT_TRUE(resources.LoadGroup("A"));
    ASSERT_TRUE(resources.LoadGroup("B"));
    // A weak pointer watches the picture without keeping it alive, so it expires when the last
    // owner lets go.
    std::weak_ptr<MemoryImage> day = resources.FindImage("IMAGE_MAIN");
    resources.ReleaseGroupImages("");
    resources.ReleaseGroupImages("a"); // names are exact
    EXPECT_TRUE(resources.FindImage("IMAGE_MAIN"));

    // Unlike UnloadGroupResources, this keeps the records and drops only their pictures, so the
    // group can be loaded again without parsing.
    resources.ReleaseGroupImages("A");
    EXPECT_FALSE(resources.IsGroupLoaded("A"));
    ASSERT_NE(resources.GetImageRes("IMAGE_MAIN"), nullptr);
    EXPECT_FALSE(resources.FindImage("IMAGE_MAIN"));
    EXPECT_TRUE(resources.FindImage("IMAGE_SAME")); // group B's record of the same file
    images.EraseSharedImages(resources.CollectGroupResources("B", true));
    resources.ReleaseGroupImages("B");
    EXPECT_FALSE(day.expired()); // kept by the store
    ASSERT_TRUE(resources.LoadGroup("A"));
    // The very same object, not an equal copy: the load took the picture from the store.
    EXPECT_EQ(resources.FindImage("IMAGE_MAIN"), day.lock());

    images.EraseSharedImages(resources.CollectGroupResources("A", true));
    resources.ReleaseGroupImages("A");
    // The records have to let go first, since a picture still held by one would outlive the
    // store's hold. With no budget the store drops its own as well, and the next load must read
    // the file.
    images.SetBudget(0);
    EXPECT_TRUE(day.expired());

    ASSERT_TRUE(resources.LoadGroup("A"));
    EXPECT_TRUE(resources.IsGroupLoaded("A"));
    ASSERT_TRUE(resources.FindImage("IMAGE_MAIN"));
    EXPECT_EQ(resources.FindImage("IMAGE_MAIN")->width, 32);
}

TEST_F(GameResources, ImagesOfOneFileAreShared) {
    ASSERT_TRUE(Parse(kCursors));
    ASSERT_TRUE(resources.LoadGroup("A"));
    ASSERT_TRUE(resources.LoadGroup("B"));
    SharedImageRef main = resources.FindImage("IMAGE_MAIN");
    // Cursor_main.png and CURSOR_MAIN.png count as one file, because shared pictures are found
    // without regard to case.
    EXPECT_EQ(resources.FindImage("IMAGE_SAME"), main);
    EXPECT_EQ(main->celRows, 1); // taken as it is: the second record's rows do not apply

    // Paths come back in lower case and sorted: hand stands before main, although the manifest
    // defines main first. With true the "noload" image is left out, with false it is listed; the
    // "!program" image has no file and appears in neither.
    EXPECT_EQ(resources.CollectGroupResources("A", true),
              std::vector<std::string>{"data/images/cursors/cursor_main.png"});
    EXPECT_EQ(resources.CollectGroupResources("A", false),
              (std::vector<std::string>{"data/images/cursors/cursor_hand.png",
                                        "data/images/cursors/cursor_main.png"}));
    // An empty name matches no group; it does not stand for all of them.
    EXPECT_TRUE(resources.CollectGroupResources("", false).empty());
}
