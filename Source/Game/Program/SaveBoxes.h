#pragma once

#include "Game/Progress/PlayerManager.h"

#include <functional>
#include <string>
#include <vector>

namespace Game {

// The game's text of an id (Strings.xml), or the id itself where it has none.
using TextLookup = std::function<std::wstring(const std::wstring& id)>;

// The texts of the boxes about the saved games. Their English is written once,
// here: the game's texts give them only where they hold a text of the id (another
// language), and the boxes read whole where the game's texts are what failed to
// load.
struct SaveText {
    const wchar_t* id;
    const wchar_t* english;
};
const std::vector<SaveText>& SaveTexts();

// The boxes' caption.
std::wstring SaveCaptionText(const TextLookup& texts);
// A save file that did not load: what is wrong, and the choice between starting
// afresh (`aside`: the name it would take, empty when every one is taken) and
// leaving.
std::wstring UnloadedSaveText(const TextLookup& texts, const Kit::UnloadedSave& held,
                              const std::string& aside);
// The held file was put aside under another name than the box gave.
std::wstring KeptElsewhereText(const TextLookup& texts, const Kit::UnloadedSave& held,
                               const std::string& keptAs);
// Starting afresh failed: why, and what the player can do before the next start.
std::wstring AfreshFailedText(const TextLookup& texts, const Kit::UnloadedSave& held,
                              const Kit::AfreshFailure& failure);
// A save that could not be written: the folder, the reason and what helps.
std::wstring RetrySaveText(const TextLookup& texts, const Kit::SaveWriteFailure& failure);
// Saves the lock keeps from being written: why, what is not saved, and what the
// player can do.
std::wstring UnsavedText(const TextLookup& texts, const Kit::UnsavedNotice& notice);
// The exit question of a game that knows something would stay unsaved (`dayRuns`:
// asked over a day not over yet): that the progress is not saved, why, and whose.
std::wstring ExitQuestionText(const TextLookup& texts, const Kit::UnsavedNotice& notice, bool dayRuns);

} // namespace Game
