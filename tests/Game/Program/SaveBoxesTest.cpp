// The texts of the boxes about the saved games: written once, so that a box reads
// the same whether the game's texts loaded or not.
#include "Game/Program/SaveBoxes.h"
#include "Game/Shell/TextManager.h"
#include "Platform/FileSizeLimit.h"
#include "libCore/Conversions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

// Named apart: the tests of this folder are compiled as one unit.
namespace SaveBoxesTest {
namespace {

using namespace Game;
using Kit::AfreshFailure;
using Kit::UnloadedSave;
using Kit::UnsavedNotice;

// Every box about the saved games, each way it reads, with the texts given.
std::vector<std::wstring> EveryBox(const TextLookup& texts) {
    std::vector<std::wstring> boxes = {SaveCaptionText(texts)};
    for (const UnloadedSave::Why why :
         {UnloadedSave::Why::Unreadable, UnloadedSave::Why::Damaged, UnloadedSave::Why::Link}) {
        const UnloadedSave held{why, "/saves/SaveSlots.qz", "Permission denied"};
        boxes.push_back(UnloadedSaveText(texts, held, "/saves/SaveSlots.qz.damaged"));
        boxes.push_back(UnloadedSaveText(texts, held, ""));
        boxes.push_back(KeptElsewhereText(texts, held, "/saves/SaveSlots.qz.damaged.2"));
        for (const AfreshFailure::Kind kind :
             {AfreshFailure::Kind::NoLock, AfreshFailure::Kind::NoFreeName, AfreshFailure::Kind::CannotMove})
            boxes.push_back(AfreshFailedText(texts, held, {kind, "a reason", "/saves/SaveSlots.qz.lock"}));
    }
    for (const int error : {ENOSPC, EACCES, EROFS, EFBIG, EEXIST})
        for (const bool makingFolder : {false, true})
            boxes.push_back(RetrySaveText(texts, {"/saves/", error, makingFolder}));
    for (const UnsavedNotice::Why why : {UnsavedNotice::Why::OtherCopy, UnsavedNotice::Why::Lost,
                                         UnsavedNotice::Why::NotTaken, UnsavedNotice::Why::SavedElsewhere})
        for (const UnsavedNotice::When when :
             {UnsavedNotice::When::LockLost, UnsavedNotice::When::Save, UnsavedNotice::When::Exit})
            boxes.push_back(
                UnsavedText(texts, {when, why, "/saves/SaveSlots.qz.lock", "it is a folder", {L"Ann"}}));
    return boxes;
}

} // namespace

// The game's texts do not repeat the boxes' English (two copies of a text drift
// apart: the file-size limit's retry box read one way from the code and another
// from Strings.xml), and every box reads the same with the sample texts as
// without them.
TEST(SaveBoxes, TheBoxesReadTheSameWhetherTheGamesTextsLoadedOrNot) {
    Kit::TextManager sample;
    sample.LoadStrings((std::string(KIT_SOURCE_DIR) + "/" + Kit::TextManager::DefaultPath).c_str());
    ASSERT_NE(sample.GetText(L"ID_TEXT__LOADING"), L"ID_TEXT__LOADING");
    for (const SaveText& text : SaveTexts()) {
        EXPECT_EQ(sample.GetText(text.id), text.id) << Kit::WideToUtf8(text.id) << " is in Strings.xml too";
    }
    const std::vector<std::wstring> withTexts =
        EveryBox([&sample](const std::wstring& id) { return sample.GetText(id); });
    const std::vector<std::wstring> without = EveryBox(nullptr);
    ASSERT_EQ(withTexts.size(), without.size());
    for (size_t i = 0; i < without.size(); ++i) {
        EXPECT_EQ(Kit::WideToUtf8(withTexts[i]), Kit::WideToUtf8(without[i]));
        EXPECT_EQ(without[i].find(L"ID_TEXT__"), std::wstring::npos) << Kit::WideToUtf8(without[i]);
    }
}

// The retry box goes by the error, not by its text: an old copy that could not be
// kept aside (EEXIST) asks for the copies to be moved, a write past the file-size
// limit for the limit to be raised, and only while there is a limit (a file too
// large for the file system is no limit of the game's); a folder that cannot be
// made, or any other error, asks for room or for writing to be allowed.
TEST(SaveBoxes, TheRetryBoxSaysWhatHelpsForTheError) {
    rlimit unlimited{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    rlimit limited = unlimited;
    limited.rlim_cur = 100000;
    Platform::LetWritesPastTheSizeLimitFail();
    const struct {
        int error;
        bool makingFolder;
        bool limit; // a file-size limit is set
        const char* helps;
        const char* reason;
    } cases[] = {
        {ENOSPC, false, false, "Make room on the disk", "No space left on device"},
        {EACCES, false, true, "Make room on the disk", "Permission denied"},
        {EROFS, false, false, "Make room on the disk", "Read-only file system"},
        {EEXIST, false, false, "Move the old copies", "every aside name is taken"},
        {EEXIST, true, false, "Make room on the disk", "File exists"},
        {EFBIG, false, true, "raise it (prlimit)", "the file-size limit (ulimit -f) is 100000 bytes"},
        {EFBIG, false, false, "Make room on the disk", "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(std::strerror(c.error)) + (c.makingFolder ? ", making the folder" : "") +
                     (c.limit ? ", under a limit" : ""));
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, c.limit ? &limited : &unlimited), 0);
        const std::string text =
            Kit::WideToUtf8(RetrySaveText(nullptr, {"/saves/", c.error, c.makingFolder}));
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        EXPECT_NE(text.find(c.helps), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_NE(text.find("/saves/"), std::string::npos) << text;
    }
}

} // namespace SaveBoxesTest
