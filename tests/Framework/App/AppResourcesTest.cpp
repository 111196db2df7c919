// The application's resource services: the manager Init makes loads the sample
// manifest onto the application's display and shared images, fonts by id, the
// core library's lookups bound to it, dialogs by id and message boxes.
#include "AppFixture.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Widgets/Dialog.h"
#include "libCore/FontManager.h"
#include "libCore/FrameworkBindings.h"
#include "libCore/TextureManager.h"

#include <fstream>

#include <unistd.h>

namespace {

class AppResourcesTest : public AppTest {
protected:
    // The manifest and image paths in these tests are relative, so the working folder must be the
    // source tree before anything is loaded. EXPECT is used because gtest's ASSERT macros return
    // from the function, which a constructor cannot do with them.
    AppResourcesTest() { EXPECT_EQ(::chdir(KIT_SOURCE_DIR), 0); }

    // An application that has been through Init, with the sample manifest parsed but no group
    // loaded yet; each test picks how it loads "Init".
    TestApp& AppWithManifest() {
        TestApp& a = StartedApp();
        EXPECT_NE(a.resourceManager, nullptr);
        EXPECT_TRUE(a.resourceManager->ParseResourcesFile("Data/Properties/framework.xml"))
            << a.resourceManager->GetErrorText();
        return a;
    }
};

TEST_F(AppResourcesTest, InitMakesAManagerWhoseImagesAndFontsLiveOnTheApplication) {
    TestApp& a = AppWithManifest();
    Kit::ResourceManager& manager = *a.resourceManager;

    // Step by step, as a progress bar would show it.
    int total = manager.CountGroupResources("Init");
    ASSERT_GT(total, 10);
    manager.BeginGroupLoad("Init");
    int steps = 0;
    // LoadStep returns false both at the end of the group and on an error, so HasFailed has to be
    // asked before the step count means anything.
    while (manager.LoadStep())
        ++steps;
    ASSERT_FALSE(manager.HasFailed()) << manager.GetErrorText();
    EXPECT_EQ(steps, total - 1); // the "noload" backdrop waits for its first use

    auto cursor = manager.FindImage("IMAGE_CURSOR_MAIN");
    ASSERT_NE(cursor, nullptr);
    auto* onDisplay = dynamic_cast<Kit::DDImage*>(cursor.get());
    ASSERT_NE(onDisplay, nullptr);
    EXPECT_EQ(onDisplay->GetDisplayObject(), a.display.get());
    // The manager asked the application's shared images for the file.
    bool isNew = true;
    // isNew starts as true, so the false below can only come from the call. The path has
    // backslashes where the manifest's folder is written with slashes elsewhere, and still has to
    // name the image already loaded.
    auto shared = a.GetSharedImage("Data\\Images\\Cursors\\CURSOR_MAIN.png", "", &isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(shared, cursor);

    EXPECT_NE(a.GetFont("FONT_TITLE"), nullptr);
    EXPECT_NE(a.GetFontW(L"FONT_STRIP"), nullptr);
    EXPECT_EQ(a.GetFont("FONT_NONE"), nullptr);
    // The sound is held by the music interface on the system's (silent) audio.
    ASSERT_NE(manager.GetSoundRes("SOUND_CLICK"), nullptr);
    EXPECT_EQ(manager.GetSoundRes("SOUND_CLICK")->music, a.musicInterface);
}

TEST_F(AppResourcesTest, WithoutAnAudioOutputSoundsAreLeftOutNotFailed) {
    NewApp();
    // This has to stand between NewApp and Begin: Begin runs Init, which is where the audio output
    // is opened.
    system->audioFails = true;
    TestApp& a = Begin();
    ASSERT_TRUE(a.resourceManager->ParseResourcesFile("Data/Properties/framework.xml"));
    ASSERT_TRUE(a.resourceManager->LoadGroup("Init")) << a.resourceManager->GetErrorText();
    ASSERT_NE(a.resourceManager->GetSoundRes("SOUND_CLICK"), nullptr);
    // The sound keeps its entry in the manager, so a lookup by id still succeeds; only its link to
    // the music interface is null.
    EXPECT_EQ(a.resourceManager->GetSoundRes("SOUND_CLICK")->music, nullptr);
}

TEST_F(AppResourcesTest, TheCoreLibraryFindsImagesAndFontsThroughTheBinding) {
    TestApp& a = AppWithManifest();
    ASSERT_TRUE(a.resourceManager->LoadGroup("Init")) << a.resourceManager->GetErrorText();
    // Loading the group is not enough for the core library: before the binding its lookup finds
    // nothing, which shows that the next match comes from the binding.
    EXPECT_EQ(Kit::TextureManager::Instance().FindImage(L"IMAGE_GLOW"), nullptr);

    Kit::BindCoreToResources(a.resourceManager);
    EXPECT_EQ(Kit::TextureManager::Instance().FindImage(L"IMAGE_GLOW"),
              a.resourceManager->FindImage("IMAGE_GLOW").get());
    Kit::Font* font = Kit::GetFontById(L"FONT_BODY");
    ASSERT_NE(font, nullptr);
    Kit::Font* copy = Kit::GetFontProvider()->DuplicateFont(font);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, font);
    // The copy belongs to the caller and goes back through the provider that made it; the font
    // found by id stays with the manager.
    Kit::GetFontProvider()->DeleteFont(copy);

    // The binding is state of the whole process and points at this application's manager, so it is
    // taken off before the application goes.
    Kit::BindCoreToResources(nullptr);
    EXPECT_EQ(Kit::TextureManager::Instance().FindImage(L"IMAGE_GLOW"), nullptr);
    EXPECT_EQ(Kit::GetFontById(L"FONT_BODY"), nullptr);
}

TEST_F(AppResourcesTest, SharedImagesAreMadeOnTheDisplayAndReadOnce) {
    TestApp& a = StartedApp();
    bool isNew = false;
    // A name that begins with "!" asks for an empty image to draw into, of width 0, and reads no
    // file.
    auto blank = a.GetSharedImage("!scratch", "", &isNew);
    EXPECT_TRUE(isNew);
    ASSERT_NE(blank, nullptr);
    EXPECT_NE(dynamic_cast<Kit::DDImage*>(blank.get()), nullptr);
    EXPECT_EQ(blank->GetWidth(), 0);
    // Upper case and a trailing slash lead to the same entry, so the second request returns the
    // first image and reports it as not new.
    EXPECT_EQ(a.GetSharedImage("!SCRATCH/", "", &isNew), blank);
    EXPECT_FALSE(isNew);

    // A missing file is remembered as an empty reference.
    EXPECT_EQ(a.GetSharedImage("Data/Images/none.png", "", &isNew), nullptr);
    EXPECT_TRUE(isNew);
    a.GetSharedImage("data\\images\\NONE.png", "", &isNew);
    EXPECT_FALSE(isNew);

    // GetImage and CopyImageRect hand over raw pointers that the caller owns, hence the unique_ptr
    // around each.
    std::unique_ptr<Kit::MemoryImage> file(a.GetImage("Data/Images/gradient.png", false));
    ASSERT_NE(file, nullptr);
    std::unique_ptr<Kit::MemoryImage> copy(a.CopyImageRect(file.get(), Kit::Rect(2, 3, 10, 5)));
    ASSERT_NE(dynamic_cast<Kit::DDImage*>(copy.get()), nullptr);
    EXPECT_EQ(copy->GetWidth(), 10);
    // The same picture, within one step per channel (drawn through the blender).
    uint32_t want = file->GetBits()[3 * file->GetWidth() + 2];
    uint32_t got = copy->GetBits()[0];
    for (int shift = 0; shift < 32; shift += 8)
        EXPECT_NEAR(static_cast<int>(got >> shift & 0xFF), static_cast<int>(want >> shift & 0xFF), 1);
}

TEST_F(AppResourcesTest, DialogsByIdAreCentredReplacedAndKilled) {
    TestApp& a = NewApp();
    // The design size is set before Init. With a width of 1024 the dialog takes 512 and stands at
    // x = (1024 - 512) / 2 = 256.
    a.width = 1024;
    a.height = 768;
    a.windowed = true;
    a.Init();
    Kit::Dialog* first = a.DoDialog(7, true, L"Header", L"Some lines of text", L"", 2);
    EXPECT_EQ(first->width, 512);
    EXPECT_EQ(first->x, 256);
    EXPECT_EQ(first->y, 153);
    EXPECT_EQ(a.GetDialog(7), first);
    EXPECT_EQ(a.GetDialogCount(), 1);

    // A second dialog with the same id takes the first one's place, so the count stays at 1. The
    // old object may still be read until the safe-delete list is processed.
    Kit::Dialog* second = a.DoDialog(7, false, L"Again", L"", L"", 0);
    EXPECT_EQ(a.GetDialog(7), second);
    EXPECT_EQ(a.GetDialogCount(), 1);
    EXPECT_EQ(first->parent, nullptr); // taken away, deleted through the safe-delete list
    a.ProcessSafeDeleteList();

    EXPECT_FALSE(a.KillDialog(8));
    EXPECT_TRUE(a.KillDialog(7));
    EXPECT_EQ(a.GetDialog(7), nullptr);
    a.ProcessSafeDeleteList();
    // One left open is deleted with the application.
    a.DoDialog(9, true, L"Left open", L"", L"", 1);
}

TEST_F(AppResourcesTest, MessageBoxesInScreenSaverModeGoToTheErrorLog) {
    TestApp& a = StartedApp();
    // The log is written to the working folder, so the test moves to its own folder first and
    // leaves the source tree alone.
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    a.screenSaverMode = true;
    // The box asks Yes or No but is answered with Ok at once, since nobody is there to press a
    // button.
    EXPECT_EQ(a.MsgBox("first problem", "Caption", Kit::MessageBoxType::YesNo), Kit::MessageBoxResult::Ok);
    a.Popup("second problem");
    std::ifstream log("ScrError.txt");
    std::string line1, line2;
    std::getline(log, line1);
    std::getline(log, line2);
    // rfind with position 0 tests for a beginning: each line carries more text after the message,
    // which is not compared.
    EXPECT_EQ(line1.rfind("first problem ", 0), 0u) << line1;
    EXPECT_EQ(line2.rfind("second problem ", 0), 0u) << line2;
    std::remove("ScrError.txt");
}

TEST_F(AppResourcesTest, EndPopupDropsThePendingTimeAndKeyStates) {
    TestApp& a = StartedApp();
    a.pendingUpdateTime = 150;
    a.ctrlDown = true;
    a.BeginPopup();
    EXPECT_FALSE(a.popupActive); // windowed: the box lies over the window
    a.EndPopup();
    EXPECT_EQ(a.pendingUpdateTime, 0.0);
    // The time base is set to the present clock, so the time spent in the box is not made up for
    // with a burst of updates.
    EXPECT_EQ(a.lastTimeCheck, clock.Milliseconds());
    EXPECT_FALSE(a.ctrlDown);
}

TEST_F(AppResourcesTest, AResourceErrorIsShownAndEndsTheRunWhenAsked) {
    TestApp& a = StartedApp();
    EXPECT_FALSE(a.resourceManager->ParseResourcesFile("Data/Properties/none.xml"));
    a.ShowResourceError(false);
    ASSERT_EQ(system->messageBoxes.size(), 1u);
    EXPECT_FALSE(system->messageBoxes[0].text.empty());
    // Asked to end the run, the call leaves through Exit with code 0, not the fatal code; -1 would
    // mean that it returned.
    EXPECT_EQ(ExitCodeOf([&a] { a.ShowResourceError(true); }), 0);
}

} // namespace
