// The texts of the boxes about the saved games: written once, so that a box reads
// the same whether the game's texts loaded or not.
#include "Game/Program/SaveBoxes.h"
#include "Game/Shell/TextManager.h"
#include "Platform/FileSizeLimit.h"
#include "libCore/AtomicFile.h"
#include "libCore/Conversions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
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
            boxes.push_back(AfreshFailedText(texts, held, {kind, "a reason"}));
    }
    for (const int error : {ENOSPC, EACCES, EROFS, EFBIG, EEXIST})
        boxes.push_back(
            RetrySaveText(texts, "/saves/",
                          error == EEXIST ? Kit::AsideFailure(error) : Platform::DescribeWriteError(error)));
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

} // namespace SaveBoxesTest
