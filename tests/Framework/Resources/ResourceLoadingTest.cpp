// Loading groups and single records, the image options applied on load, lookups
// and release.
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Sound/MusicInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace Kit {
namespace {

// A folder with capitals and a blank: paths in front of the data keep their case.
const std::string kLoadingDir = std::string(KIT_TEST_DATA_DIR) + "/Resource Files/";

// Records what the manager asks of the music interface.
class RecordingMusic : public MusicInterface {
public:
    // A file name holding "missing" is refused, so a test can make a sound fail through the path
    // in its manifest. A refused song leaves no entry in the map.
    bool LoadMusic(int songId, const std::string& fileName) override {
        if (fileName.find("missing") != std::string::npos)
            return false;
        loaded[songId] = fileName;
        return true;
    }
    // Kept as a list in call order, so a test can check the order of the unloads and would notice
    // an id unloaded twice.
    void UnloadMusic(int songId) override { unloaded.push_back(songId); }
    // A song gets an entry only when a volume is set for it, so count() tells "never set" from a
    // set value.
    void SetSongMaxVolume(int songId, double volume) override { maxVolume[songId] = volume; }

    std::map<int, std::string> loaded;
    std::vector<int> unloaded;
    std::map<int, double> maxVolume;
};

// Each test gets a fresh manager, image store and music recorder. The recorder is not connected
// until a test calls SetMusicInterface, so most tests run without a sound system.
class ResourceLoading : public ::testing::Test {
protected:
    // Wraps the body in one group "Init" whose defaults are the data folder and the prefix IMAGE_,
    // so sheet.png becomes IMAGE_sheet. The prefix also goes in front of ids given outright, which
    // is why tests with sounds start their body with a second SetDefaults that empties it. That
    // one names no path, so the folder stays in force.
    bool Parse(const std::string& body) {
        std::string text = "<ResourceManifest>\n<Resources id=\"Init\">\n<SetDefaults path=\"" + kLoadingDir +
                           "\" idprefix=\"IMAGE_\"/>\n" + body + "</Resources>\n</ResourceManifest>\n";
        return manager.ParseResourcesBuffer(text.data(), text.size(), "test.xml");
    }
    // Pixels lie row by row, with alpha in the top byte of each. Nothing checks x and y, so they
    // must lie within the image, and its bits must not have been purged.
    uint32_t AlphaAt(const SharedImageRef& image, int x, int y) {
        return image->GetBits()[y * image->GetWidth() + x] >> 24;
    }

    RecordingMusic music; // outlives the manager, which unloads its sounds last
    SharedImageStore images;
    // Members are destroyed in reverse order, so as the last one the manager goes first, while the
    // store it points to still exists.
    ResourceManager manager{&images};
};

TEST_F(ResourceLoading, GroupLoadsAllButNoLoadAndProgramRecords) {
    ASSERT_TRUE(Parse("<Image path=\"sheet.png\"/>\n<Image path=\"dot.png\" noload />\n"
                      "<Image id=\"PROG\" path=\"!program\"/>\n<Sound id=\"SOUND_X\" path=\"x.wav\"/>\n"))
        << manager.GetErrorText();
    EXPECT_EQ(manager.CountGroupResources("Init"), 3);
    // Succeeds although the group holds a sound and no music interface is set: a sound without a
    // sound system is not an error.
    EXPECT_TRUE(manager.LoadGroup("Init")) << manager.GetErrorText();
    // Group names are found without regard to case: the manifest says "Init".
    EXPECT_TRUE(manager.IsGroupLoaded("INIT"));

    EXPECT_TRUE(manager.FindImage("IMAGE_sheet"));
    EXPECT_EQ(manager.FindImage("IMAGE_sheet")->GetWidth(), 8);
    // The no-load image waits for its first request, and FindImage never loads.
    EXPECT_FALSE(manager.FindImage("IMAGE_dot"));
    // GetImageShared loads on request. The record then keeps the picture, so the FindImage below
    // returns the same one.
    SharedImageRef dot = manager.GetImageShared("IMAGE_dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->GetWidth(), 1);
    EXPECT_EQ(manager.FindImage("IMAGE_dot"), dot);
    // A program's record is never loaded and stays empty until the program fills it.
    EXPECT_FALSE(manager.GetImageShared("PROG"));
    // An unknown id gives an empty reference and records no error, as the HasFailed check after it
    // shows. The throwing lookups treat this case differently.
    EXPECT_FALSE(manager.GetImageShared("IMAGE_undefined"));
    EXPECT_FALSE(manager.HasFailed());
}

TEST_F(ResourceLoading, StepsLoadOneRecordEach) {
    ASSERT_TRUE(
        Parse("<Image path=\"sheet.png\"/>\n<Image path=\"odd.png\"/>\n<Image path=\"dot.png\" noload />\n"
              "<Image id=\"SAME\" path=\"sheet.png\"/>\n"));
    // Only starts the load. The records are then loaded by the LoadStep calls, which lets a caller
    // do other work in between.
    manager.BeginGroupLoad("init");
    int steps = 0;
    while (manager.LoadStep())
        ++steps;
    // Four records less the no-load one. SAME takes a step of its own although its file is already
    // in the store.
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(manager.HasFailed());
    // Two records of one file share one image.
    EXPECT_EQ(manager.FindImage("IMAGE_sheet"), manager.FindImage("IMAGE_SAME"));
    // Two files for the three loaded records, sheet.png and odd.png. dot.png was not read, so it
    // is not counted.
    EXPECT_EQ(images.Count(), 2u);
}

TEST_F(ResourceLoading, FailedLoadStopsTheGroupWithoutLineSuffix) {
    ASSERT_TRUE(
        Parse("<Image path=\"sheet.png\"/>\n<Image path=\"absent.png\"/>\n<Image path=\"odd.png\"/>\n"));
    // Records load in manifest order: sheet.png succeeds, absent.png fails, and odd.png behind it
    // is not reached.
    EXPECT_FALSE(manager.LoadGroup("Init"));
    // The text ends with the reason. The line and file that parse errors carry are not added to
    // errors found while loading.
    EXPECT_EQ(manager.GetErrorText(), "Failed to load image: " + kLoadingDir + "absent.png: no such file");
    EXPECT_FALSE(manager.IsGroupLoaded("Init"));
    EXPECT_FALSE(manager.FindImage("IMAGE_odd"));
}

// A damaged picture fails its group with its file and why, and so does a record
// of the same file loaded later, which the shared images do not read again.
TEST_F(ResourceLoading, ADamagedPictureIsNamedWithWhyItFailed) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kit_damaged_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ifstream whole(kLoadingDir + "sheet.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), {});
    const std::string cut = (folder / "map.png").string();
    // The stream is a temporary, closed at the end of the statement, so the file is fully written
    // before the manager reads it.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const std::string alpha = (folder / "alpha.png").string();
    std::ofstream(alpha, std::ios::binary) << bytes.substr(0, 30);

    // A and B name the same damaged file. C has a whole picture but a damaged alpha image, so its
    // error must name the alpha file and not the picture.
    const std::string text = "<ResourceManifest><Resources id=\"Init\"><SetDefaults idprefix=\"IMAGE_\"/>"
                             "<Image id=\"A\" path=\"" +
                             cut + "\"/><Image id=\"B\" path=\"" + cut + "\"/><Image id=\"C\" path=\"" +
                             kLoadingDir + "sheet.png\" alphaimage=\"" + alpha +
                             "\"/></Resources></ResourceManifest>";
    ASSERT_TRUE(manager.ParseResourcesBuffer(text.data(), text.size(), "test.xml")) << manager.GetErrorText();
    const std::string why = "Failed to load image: " + cut + ": cut short";
    EXPECT_FALSE(manager.LoadGroup("Init"));
    EXPECT_EQ(manager.GetErrorText(), why);
    // The first error stays until it is cleared. Without this, the checks below would still see
    // the text for A.
    manager.ClearError();
    // The group stopped at A, so this is the first time B is asked for. The store remembers the
    // refusal, hence the different wording and no fresh reason.
    EXPECT_FALSE(manager.GetImageShared("IMAGE_B"));
    EXPECT_EQ(manager.GetErrorText(), "Failed to load image: " + cut + " (refused when it was first read)");
    manager.ClearError();
    EXPECT_FALSE(manager.GetImageShared("IMAGE_C"));
    // rfind with position 0 matches only at the start, so this checks the beginning of the message
    // and leaves the reason after the path open.
    EXPECT_EQ(manager.GetErrorText().rfind("Failed to load image: " + alpha + ": ", 0), 0u)
        << manager.GetErrorText();
    std::filesystem::remove_all(folder);
}

TEST_F(ResourceLoading, AlphaImageGivesEveryPixelItsAlpha) {
    ASSERT_TRUE(Parse("<Image id=\"A\" path=\"sheet.png\" alphaimage=\"sheet_alpha.png\"/>\n"));
    ASSERT_TRUE(manager.LoadGroup("Init")) << manager.GetErrorText();
    SharedImageRef a = manager.FindImage("IMAGE_A");
    // i walks the 8 by 4 picture row by row, and the expected alpha grows by 16 a pixel, wrapping
    // at 256. Pixel 17 is x 1, y 2 and has 17 * 16 % 256 = 16.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(AlphaAt(a, i % 8, i / 8), static_cast<uint32_t>(i * 16 % 256)) << i;
}

TEST_F(ResourceLoading, GridAlphaGoesOnEveryCel) {
    ASSERT_TRUE(
        Parse("<Image id=\"G\" path=\"sheet.png\" rows=\"2\" cols=\"4\" alphagrid=\"cel_alpha.png\"/>\n"));
    ASSERT_TRUE(manager.LoadGroup("Init")) << manager.GetErrorText();
    SharedImageRef grid = manager.FindImage("IMAGE_G");
    // The alphas of one cel, row by row. The 8 by 4 sheet in 2 rows and 4 columns has cels of 2 by
    // 2 pixels.
    const uint32_t celAlpha[4] = {0, 16, 32, 48};
    // The remainders by 2 give the place inside a cel, so the same four values repeat all over the
    // sheet. Pixel x 5, y 3 has index 1 * 2 + 1 = 3 and alpha 48.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(AlphaAt(grid, x, y), celAlpha[(y % 2) * 2 + x % 2]) << x << "," << y;
    EXPECT_EQ(grid->celRows, 2);
    EXPECT_EQ(grid->celColumns, 4);
}

TEST_F(ResourceLoading, AlphaSizeMismatchesNameBothPaths) {
    struct Case {
        const char* attribute;
        // Both places for a string take the data folder, since the message gives full paths.
        const char* message;
    } cases[] = {
        {"alphaimage", "AlphaImage size mismatch between %ssheet.png and %sodd.png"},
        {"alphagrid", "GridAlphaImage size mismatch between %ssheet.png and %sodd.png"},
    };
    for (const Case& c : cases) {
        // A store and manager for each case, so that neither the kept error nor a loaded picture
        // of the first case reaches the second.
        SharedImageStore store;
        ResourceManager local(&store);
        std::string text = "<ResourceManifest><Resources id=\"Init\"><SetDefaults path=\"" + kLoadingDir +
                           "\"/><Image path=\"sheet.png\" rows=\"2\" cols=\"4\" " + c.attribute +
                           "=\"odd.png\"/></Resources></ResourceManifest>";
        ASSERT_TRUE(local.ParseResourcesBuffer(text.data(), text.size(), "t.xml"));
        EXPECT_FALSE(local.LoadGroup("Init"));
        char expected[512];
        std::snprintf(expected, sizeof expected, c.message, kLoadingDir.c_str(), kLoadingDir.c_str());
        EXPECT_EQ(local.GetErrorText(), expected);
    }
}

TEST_F(ResourceLoading, OptionsReachTheImage) {
    ASSERT_TRUE(
        Parse("<Image path=\"sheet.png\" nobits a4r4g4b4 minsubdivide rows=\"2\" cols=\"4\" anim=\"loop\""
              " framedelay=\"3\"/>\n<Image path=\"odd.png\" nopal />\n<Image path=\"dot.png\" />\n"));
    ASSERT_TRUE(manager.LoadGroup("Init"));
    SharedImageRef sheet = manager.FindImage("IMAGE_sheet");
    EXPECT_FALSE(sheet->HasBits()); // purged after upload
    // a4r4g4b4 and minsubdivide travel together as bits of one value, so neither option may
    // overwrite the other.
    EXPECT_EQ(sheet->textureHints, 4 | 1);
    ASSERT_TRUE(sheet->animation);
    EXPECT_EQ(sheet->animation->type, CelAnimation::Loop);
    // Four cels of 3 ticks make a loop of 12. Tick 15 is 3 ticks into the second round, which is
    // cel 1.
    EXPECT_EQ(sheet->GetAnimCel(3 * 5), 1);
    // nopal is needed to lose the palette. dot.png, loaded without it, keeps its own.
    EXPECT_FALSE(manager.FindImage("IMAGE_odd")->IsPalettized());
    EXPECT_TRUE(manager.FindImage("IMAGE_dot")->IsPalettized());
}

TEST_F(ResourceLoading, UnloadReleasesAndForgets) {
    ASSERT_TRUE(Parse("<Image path=\"sheet.png\"/>\n<Image path=\"dot.png\"/>\n"));
    ASSERT_TRUE(manager.LoadGroup("Init"));
    // A weak reference, so the test itself does not keep the picture alive and can see when the
    // last owner lets go.
    std::weak_ptr<MemoryImage> sheet = manager.FindImage("IMAGE_sheet");
    images.RequestClean();
    images.CleanSharedImages();
    EXPECT_FALSE(sheet.expired()); // the record still holds it

    manager.UnloadGroup("Init");
    EXPECT_TRUE(sheet.expired());
    EXPECT_FALSE(manager.IsGroupLoaded("Init"));
    EXPECT_EQ(manager.CountGroupResources("Init"), 2); // the records stay
    // Without a new parse the group has no members to load.
    EXPECT_TRUE(manager.LoadGroup("Init"));
    EXPECT_FALSE(manager.FindImage("IMAGE_sheet"));

    // An empty group name unloads every record of the map.
    EXPECT_TRUE(manager.GetImageShared("IMAGE_dot"));
    manager.DeleteResources(manager.GetImageMap(), "");
    EXPECT_FALSE(manager.FindImage("IMAGE_dot"));
}

TEST_F(ResourceLoading, ThrowingLookupsCarryTheFirstError) {
    ASSERT_TRUE(Parse("<SetDefaults idprefix=\"\"/><Sound id=\"SOUND_A\" path=\"a.wav\"/>\n"));
    try {
        // Unlike GetImageShared, the throwing lookups record an error for an unknown id and carry
        // its text in the exception.
        manager.GetSoundThrow("SOUND_NONE");
        FAIL() << "no exception";
    } catch (const ResourceManagerException& e) {
        EXPECT_STREQ(e.what(), "Sound resource not found: SOUND_NONE");
    }
    // The error is still recorded: the next exception carries it too.
    EXPECT_THROW(manager.GetFontThrow("FONT_NONE"), ResourceManagerException);
    try {
        manager.GetFontThrow("FONT_NONE");
    } catch (const ResourceManagerException& e) {
        // The text still names the sound although a font was asked for, because a later error does
        // not replace the first one.
        EXPECT_STREQ(e.what(), "Sound resource not found: SOUND_NONE");
    }
    manager.ClearError();
    // Without a sound system the sound id stays -1, which does not count as loaded.
    EXPECT_TRUE(manager.LoadGroup("Init"));
    EXPECT_THROW(manager.GetSoundThrow("SOUND_A"), ResourceManagerException);

    // Records the program makes itself may be asked for before they exist.
    ASSERT_TRUE(Parse("<SetDefaults idprefix=\"\"/><Sound id=\"SOUND_P\" path=\"!program\"/>\n<Font "
                      "id=\"FONT_P\" path=\"!program\"/>\n"));
    // A program's record throws like any other until missing ones are allowed.
    EXPECT_THROW(manager.GetSoundThrow("SOUND_P"), ResourceManagerException);
    manager.SetAllowMissingProgramResources(true);
    // Once allowed, the lookup returns the empty value of its kind: -1 for a sound, a null pointer
    // for a font.
    EXPECT_EQ(manager.GetSoundThrow("SOUND_P"), -1);
    EXPECT_EQ(manager.GetFontThrow("FONT_P"), nullptr);
    // The allowance covers only records marked !program. SOUND_A has a file and is not loaded, so
    // it still throws.
    EXPECT_THROW(manager.GetSoundThrow("SOUND_A"), ResourceManagerException);
}

TEST_F(ResourceLoading, SoundsGoThroughTheMusicInterface) {
    manager.SetMusicInterface(&music);
    ASSERT_TRUE(
        Parse("<SetDefaults idprefix=\"\"/><Sound id=\"SOUND_A\" path=\"Snd/A\" volume=\"0.5\" pan=\"10\"/>\n"
              "<Sound id=\"SOUND_B\" path=\"snd/b\"/>\n"));
    ASSERT_TRUE(manager.LoadGroup("Init")) << manager.GetErrorText();
    int a = manager.GetSoundThrow("SOUND_A");
    int b = manager.GetSoundThrow("SOUND_B");
    EXPECT_NE(a, b);
    // The path from the manifest, Snd/A, is put in lower case, while the folder in front of it
    // keeps its capitals.
    EXPECT_EQ(music.loaded[a], kLoadingDir + "snd/a");
    EXPECT_DOUBLE_EQ(music.maxVolume[a], 0.5);
    // SOUND_B names no volume, so the interface is not asked to set one.
    EXPECT_EQ(music.maxVolume.count(b), 0u);

    manager.UnloadGroup("Init");
    // Sounds are unloaded in the order they were loaded.
    EXPECT_EQ(music.unloaded, (std::vector<int>{a, b}));
    // Back to -1, the value that means not loaded, so a stale id cannot be taken for a loaded
    // sound.
    EXPECT_EQ(manager.GetSoundRes("SOUND_A")->soundId, -1);

    ResourceManager failing(&images);
    failing.SetMusicInterface(&music);
    std::string text = "<ResourceManifest><Resources id=\"S\"><Sound path=\"missing.wav\"/></Resources>"
                       "</ResourceManifest>";
    ASSERT_TRUE(failing.ParseResourcesBuffer(text.data(), text.size(), "s.xml"));
    EXPECT_FALSE(failing.LoadGroup("S"));
    EXPECT_EQ(failing.GetErrorText(), "Failed to load sound: missing.wav");
}

TEST_F(ResourceLoading, ReplacingALoadedRecordReleasesIt) {
    manager.SetMusicInterface(&music);
    // Without this the second parse would fail, since SOUND_A comes back with another path.
    manager.SetReplaceDuplicates(true);
    ASSERT_TRUE(Parse("<SetDefaults idprefix=\"\"/><Sound id=\"SOUND_A\" path=\"a.wav\"/>\n"));
    ASSERT_TRUE(manager.LoadGroup("Init"));
    int first = manager.GetSoundThrow("SOUND_A");
    ASSERT_TRUE(Parse("<SetDefaults idprefix=\"\"/><Sound id=\"SOUND_A\" path=\"b.wav\"/>\n"));
    // The old sound is unloaded during the parse itself, before anything loads b.wav. Otherwise
    // its song id would be lost with the replaced record.
    EXPECT_EQ(music.unloaded, std::vector<int>{first});
    ASSERT_EQ(manager.GetGroupList("Init")->size(), 1u);
    EXPECT_EQ(manager.GetSoundRes("SOUND_A")->path, kLoadingDir + "b.wav");
}

// The manager's lock taken by a thread that holds the display's (the shared
// images' lock) is counted: the loading thread takes the two the other way round.
TEST(ResourceLockOrder, TheLockTakenUnderTheDisplaysLockIsCounted) {
    CriticalSectionObject display;
    SharedImageStore images;
    // Tells the store which lock is the display's. The manager's check for the wrong order depends
    // on this link.
    images.UseLock(&display);
    ResourceManager manager(&images);
    // The counter is static and shared by all managers in the process, so the test compares with
    // the value before and not with zero.
    const int before = ResourceManager::LockTakenUnderDisplayLock();
    {
        // The loading thread's order, and its own lock taken again within it.
        CriticalSectionLock loading(manager.GetLock());
        // Manager first, display second is the accepted order. Taking the manager's lock once more
        // below it must not count, as this thread already owns it.
        CriticalSectionLock pictures(display);
        CriticalSectionLock again(manager.GetLock());
    }
    {
        // The display's lock held by another thread is no concern of this one.
        CriticalSectionLock drawing(display);
        // The new thread takes only the manager's lock, which is free here, so joining it while
        // holding the display's lock cannot hang.
        std::thread([&] { CriticalSectionLock lookup(manager.GetLock()); }).join();
    }
    EXPECT_EQ(ResourceManager::LockTakenUnderDisplayLock(), before);
    {
        // The wrong order on one thread. With no second thread wanting either lock it cannot
        // deadlock, so the count can be tested without risk.
        CriticalSectionLock drawing(display);
        CriticalSectionLock lookup(manager.GetLock());
    }
    EXPECT_EQ(ResourceManager::LockTakenUnderDisplayLock(), before + 1);
}

} // namespace
} // namespace Kit
