/*
 * Builds the wording of the message boxes about saved games: it takes a notice or failure and
 * returns finished text, showing nothing itself. Each builder picks text ids from the kind of
 * trouble and hands them to Text, which asks the caller's lookup first, falls back on the English
 * table of SaveTexts, and then fills the tokens. Longer boxes are joined from several such texts.
 * Two tokens, %KEPT% and %WHY%, stand for whole phrases that are texts themselves, so
 * UnloadedSaveText and ExitQuestionText put them in after Text has returned. Apart from the table,
 * which is built once, no state is kept between calls.
 */
#include "Game/Program/SaveBoxes.h"

#include "Framework/Util/StringUtil.h"
#include "Platform/FileSizeLimit.h"

#include <cerrno>
#include <cwchar>

namespace Game {

namespace {

using Kit::WidenString;

// What fills a text's "%PATH%", "%ASIDE%", "%REASON%" and "%PLAYERS%".
struct Fills {
    // The fills go by position, so a call that needs a later one must give the earlier ones too:
    // {folder, "", reason} leaves the aside name empty. A fill left out is empty, and its token is
    // then erased from the text.
    Fills(std::string path = "", std::string aside = "", std::string reason = "", std::wstring players = L"")
        : path(std::move(path)), aside(std::move(aside)), reason(std::move(reason)),
          players(std::move(players)) {}
    // Whatever the text calls %PATH%: the save file, but the lock file in the lock texts and the
    // folder in RetrySaveText.
    std::string path;
    // Either the name a file is kept under, or the base name from HeldAsideBase where the text
    // speaks of that name and its numbered copies.
    std::string aside;
    std::string reason;
    // Already wide and joined by PlayersLine, while the three narrow fills are widened in Text.
    std::wstring players;
};

// Searches the table in order and compares the characters, not the pointers. An id the table lacks
// comes back as it is, so a misspelt id shows up in the box instead of an empty line.
const wchar_t* EnglishOf(const wchar_t* id) {
    for (const SaveText& text : SaveTexts())
        if (std::wcscmp(text.id, id) == 0)
            return text.english;
    return id;
}

// The game's text of the id, else its English, with its fills.
std::wstring Text(const TextLookup& texts, const wchar_t* id, const Fills& fills = {}) {
    // An empty lookup is allowed: the id then stands in for its text, and the next test turns it
    // into the English.
    std::wstring text = texts ? texts(id) : std::wstring(id);
    // Getting the id back is how a lookup says it has no text. This must come before the filling,
    // since a filled text could no longer be told from its id.
    if (text == id)
        text = EnglishOf(id);
    // %KEPT% and %WHY% are left out on purpose: they pass through untouched for the callers to
    // replace.
    const std::pair<const wchar_t*, std::wstring> tokens[] = {{L"%PATH%", WidenString(fills.path)},
                                                              {L"%ASIDE%", WidenString(fills.aside)},
                                                              {L"%REASON%", WidenString(fills.reason)},
                                                              {L"%PLAYERS%", fills.players}};
    // The search goes on behind the value just put in, so a value that holds its own token cannot
    // make the loop endless. With "in %PATH%" and the value "/a", the token is found at 3 and the
    // next search starts at 5. A token may stand in a text several times or not at all.
    for (const auto& [token, value] : tokens)
        for (size_t at = text.find(token); at != std::wstring::npos; at = text.find(token, at + value.size()))
            text.replace(at, std::wcslen(token), value);
    return text;
}

// The players for a line: "Ann New, Bob".
std::wstring PlayersLine(const std::vector<std::wstring>& names) {
    std::wstring players;
    // The comma goes in front of a name once the line holds something, so none is left at either
    // end. An empty list gives an empty text.
    for (const std::wstring& name : names)
        players += (players.empty() ? L"" : L", ") + name;
    return players;
}

} // namespace

// The table is made at the first call and lives until the program ends, so the references and
// pointers taken from it stay good. The ids are repeated as literals in the builders below and
// must match them letter for letter. A translation has to keep the % tokens as spelt here, or the
// value is missing from its box.
const std::vector<SaveText>& SaveTexts() {
    static const std::vector<SaveText> texts = {
        {L"ID_TEXT__SAVE_PROBLEM_CAPTION", L"Shop Town: saved games"},
        {L"ID_TEXT__SAVE_UNREADABLE", L"The saved games in %PATH% cannot be read (%REASON%): perhaps the "
                                      L"game once ran as another user. The "
                                      L"file is kept as it is.\n\nYes: start afresh (%KEPT%).\nNo: leave the "
                                      L"game without saving, to give the "
                                      L"file back to this user."},
        {L"ID_TEXT__SAVE_DAMAGED",
         L"The saved games in %PATH% are damaged, and there is no backup that reads. The file is kept as it "
         L"is.\n\nYes: start afresh (%KEPT%).\nNo: leave the game without saving."},
        {L"ID_TEXT__SAVE_LINK",
         L"The saved games in %PATH% are a link %REASON%. The game never saves through a link, and keeps it "
         L"as it "
         L"is.\n\nYes: start afresh in a file of the game's own there (%KEPT%).\nNo: leave the game without "
         L"saving, to mend the link or put the file itself there."},
        {L"ID_TEXT__SAVE_KEPT_AS", L"the old file is kept as %ASIDE%"},
        {L"ID_TEXT__SAVE_LINK_KEPT_AS", L"the link is kept as %ASIDE%"},
        {L"ID_TEXT__SAVE_NO_ASIDE",
         L"first move %ASIDE% and its numbered copies out of the folder: every name to keep the old one is "
         L"taken"},
        {L"ID_TEXT__SAVE_KEPT_ELSEWHERE", L"The old saved games are kept as %ASIDE%."},
        {L"ID_TEXT__SAVE_AFRESH_FAILED",
         L"The game cannot start afresh: the saved games could not be put aside (%REASON%):\n%PATH%\n\n"},
        {L"ID_TEXT__SAVE_AFRESH_NO_LOCK_HELD", L"The game cannot start afresh: it does not hold the lock of "
                                               L"the saved games (%REASON%):\n%PATH%\n\n"},
        {L"ID_TEXT__SAVE_AFRESH_NO_ASIDE",
         L"Move the old copies (%ASIDE% and its numbered names) out of that folder."},
        {L"ID_TEXT__SAVE_AFRESH_NO_LOCK",
         L"Close any other copy of the game, and remove what stands at the saved games' lock."},
        {L"ID_TEXT__SAVE_AFRESH_NOT_MOVED", L"Allow writing in that folder."},
        {L"ID_TEXT__SAVE_AFRESH_ENDS", L"\n\nThe game ends now without saving; start it again afterwards."},
        {L"ID_TEXT__SAVE_FAILED", L"The game could not be saved in %PATH% (%REASON%). Your last save is kept "
                                  L"whole.\n\nMake room on the "
                                  L"disk or allow writing there, then press Retry."},
        {L"ID_TEXT__SAVE_FAILED_SIZE_LIMIT", L"The game could not be saved in %PATH% (%REASON%). Your last "
                                             L"save is kept whole.\n\nThe limit belongs "
                                             L"to the running game (ulimit -f): raise it (prlimit), then "
                                             L"press Retry; or press Cancel and start the "
                                             L"game again without it."},
        {L"ID_TEXT__SAVE_FAILED_NO_ASIDE",
         L"The game could not be saved in %PATH% (%REASON%). Your last save is kept whole.\n\nMove the old "
         L"copies (.damaged, .unreadable and their numbered names) out of that folder, then press Retry."},
        {L"ID_TEXT__SAVE_LOCK_OTHER_COPY",
         L"Another copy of the game has taken the lock of the saved games:\n%PATH%"},
        {L"ID_TEXT__SAVE_LOCK_LOST", L"The lock of the saved games is lost (%REASON%):\n%PATH%"},
        {L"ID_TEXT__SAVE_LOCK_NOT_TAKEN",
         L"The saved games could not be locked at the start (%REASON%):\n%PATH%"},
        {L"ID_TEXT__SAVE_LOCK_SAVED_ELSEWHERE",
         L"Another copy of the game saved while this one had lost the lock of the saved games:\n%PATH%"},
        {L"ID_TEXT__SAVE_LOCK_NOTHING_SAVED",
         L"So that no copy of the game writes over another's saves, nothing is saved in this one."},
        {L"ID_TEXT__SAVE_LOCK_EXIT", L"The game ends without saving."},
        {L"ID_TEXT__SAVE_NOT_SAVED", L"Not saved: %PLAYERS%."},
        {L"ID_TEXT__SAVE_LOCK_LOST_ADVICE", L"Remove what stands at that name, and the game saves again."},
        {L"ID_TEXT__SAVE_LOCK_OTHER_COPY_ADVICE",
         L"Play on in the other copy: what is done in this one is lost when it ends."},
        {L"ID_TEXT__SAVE_LOCK_SAVED_ELSEWHERE_ADVICE",
         L"Start the game again to play on from what the other copy saved."},
        {L"ID_TEXT__SAVE_LAST_FAILED", L"The last save could not be written (%REASON%)."},
        // The exit question, in the game's own dialog ("^ENDLINE^" breaks a line).
        {L"ID_TEXT__EXIT_UNSAVED",
         L"^ALIGN:CENTER^Close Shop Town?^ENDLINE^Your progress is NOT saved: %WHY%.^ENDLINE^Not saved: "
         L"%PLAYERS%."},
        {L"ID_TEXT__EXIT_DAY_UNSAVED",
         L"^ALIGN:CENTER^The shop is still open!^ENDLINE^Close Shop Town now? Today's day is lost, and your "
         L"progress is NOT saved: %WHY%.^ENDLINE^Not saved: %PLAYERS%."},
        {L"ID_TEXT__EXIT_WHY_LOCK_LOST", L"the lock of the saved games is lost (%REASON%)"},
        {L"ID_TEXT__EXIT_WHY_OTHER_COPY", L"another copy of the game has taken the lock of the saved games"},
        {L"ID_TEXT__EXIT_WHY_NOT_TAKEN", L"the saved games could not be locked at the start"},
        {L"ID_TEXT__EXIT_WHY_SAVED_ELSEWHERE",
         L"another copy of the game saved while this one had lost the lock"},
        {L"ID_TEXT__EXIT_WHY_WRITE_FAILED", L"the last save could not be written (%REASON%)"},
    };
    return texts;
}

std::wstring SaveCaptionText(const TextLookup& texts) {
    return Text(texts, L"ID_TEXT__SAVE_PROBLEM_CAPTION");
}

// Works in two steps: first the phrase about what becomes of the old file, then the box's text
// with that phrase set in at %KEPT%. With the aside name "old.damaged", a damaged file's box reads
// "Yes: start afresh (the old file is kept as old.damaged)."
std::wstring UnloadedSaveText(const TextLookup& texts, const Kit::UnloadedSave& held,
                              const std::string& aside) {
    using Why = Kit::UnloadedSave::Why;
    const std::string base = Kit::HeldAsideBase(held);
    // An empty aside name means that no name is free, which counts before the kind of file. The
    // phrase then names the base, as there is no new name to tell.
    const std::wstring kept = aside.empty() ? Text(texts, L"ID_TEXT__SAVE_NO_ASIDE", {held.path, base})
                              : held.why == Why::Link
                                  ? Text(texts, L"ID_TEXT__SAVE_LINK_KEPT_AS", {held.path, aside})
                                  : Text(texts, L"ID_TEXT__SAVE_KEPT_AS", {held.path, aside});
    // Damaged is what remains when the file is neither unreadable nor a link.
    const wchar_t* id = held.why == Why::Unreadable ? L"ID_TEXT__SAVE_UNREADABLE"
                        : held.why == Why::Link     ? L"ID_TEXT__SAVE_LINK"
                                                    : L"ID_TEXT__SAVE_DAMAGED";
    std::wstring text = Text(texts, id, {held.path, aside, held.reason});
    // The 6 is the length of "%KEPT%". The phrase has its own fills already and goes in last, so
    // Text does not scan it again; a text without the token stays as it is.
    if (const size_t at = text.find(L"%KEPT%"); at != std::wstring::npos)
        text.replace(at, 6, kept);
    return text;
}

std::wstring KeptElsewhereText(const TextLookup& texts, const Kit::UnloadedSave& held,
                               const std::string& keptAs) {
    return Text(texts, L"ID_TEXT__SAVE_KEPT_ELSEWHERE", {held.path, keptAs});
}

// Joins three texts: what failed, the advice for that kind of failure, and the notice that the
// game ends. The line breaks between them belong to the texts, so a translation has to bring them
// along.
std::wstring AfreshFailedText(const TextLookup& texts, const Kit::UnloadedSave& held,
                              const Kit::AfreshFailure& failure) {
    using Kind = Kit::AfreshFailure::Kind;
    const std::string base = Kit::HeldAsideBase(held);
    // Each kind but NoFreeName and NoLock gets the advice to allow writing in the folder.
    const wchar_t* advice = failure.kind == Kind::NoFreeName ? L"ID_TEXT__SAVE_AFRESH_NO_ASIDE"
                            : failure.kind == Kind::NoLock   ? L"ID_TEXT__SAVE_AFRESH_NO_LOCK"
                                                             : L"ID_TEXT__SAVE_AFRESH_NOT_MOVED";
    // Without the lock nothing was tried: the lock is what the player must see to.
    const std::wstring why =
        failure.kind == Kind::NoLock
            ? Text(texts, L"ID_TEXT__SAVE_AFRESH_NO_LOCK_HELD", {failure.lockFile, "", failure.reason})
            : Text(texts, L"ID_TEXT__SAVE_AFRESH_FAILED", {held.path, base, failure.reason});
    return why + Text(texts, advice, {held.path, base}) +
           Text(texts, L"ID_TEXT__SAVE_AFRESH_ENDS", {held.path});
}

std::wstring RetrySaveText(const TextLookup& texts, const Kit::SaveWriteFailure& failure) {
    // The special cases below hold only for writing the file. The same error number from making
    // the folder says nothing about aside names or the size of a file, so it gets the general
    // text.
    const bool writing = !failure.makingFolder;
    // EEXIST is read here as every aside name being taken. EFBIG alone is not enough for the
    // limit's text: a file system has its own largest file size, and raising the process's limit
    // would not help there.
    const wchar_t* id = writing && failure.error == EEXIST ? L"ID_TEXT__SAVE_FAILED_NO_ASIDE"
                        // Room on the disk would not help: the limit belongs to the game's process.
                        : writing && failure.error == EFBIG && Platform::HasFileSizeLimit()
                            ? L"ID_TEXT__SAVE_FAILED_SIZE_LIMIT"
                            : L"ID_TEXT__SAVE_FAILED";
    return Text(texts, id, {failure.folder, "", failure.Reason()});
}

// Puts together up to four parts: the reason, what follows from it, the players concerned, and the
// advice. The moment matters as much as the reason: at exit the second part says that the game
// ends, and no advice is given.
std::wstring UnsavedText(const TextLookup& texts, const Kit::UnsavedNotice& notice) {
    using Why = Kit::UnsavedNotice::Why;
    const bool atExit = notice.when == Kit::UnsavedNotice::When::Exit;
    // Shared by the reason, the consequence and the advice, so %PATH% means the lock file in all
    // of them.
    const Fills lock = {notice.lockFile, "", notice.reason};
    // SavedElsewhere is the case left over at the end, so a new reason needs its own branch here
    // or it would be told as that one.
    const wchar_t* why = notice.why == Why::OtherCopy     ? L"ID_TEXT__SAVE_LOCK_OTHER_COPY"
                         : notice.why == Why::Lost        ? L"ID_TEXT__SAVE_LOCK_LOST"
                         : notice.why == Why::NotTaken    ? L"ID_TEXT__SAVE_LOCK_NOT_TAKEN"
                         : notice.why == Why::WriteFailed ? L"ID_TEXT__SAVE_LAST_FAILED"
                                                          : L"ID_TEXT__SAVE_LOCK_SAVED_ELSEWHERE";
    std::wstring text =
        Text(texts, why, lock) + L"\n\n" +
        Text(texts, atExit ? L"ID_TEXT__SAVE_LOCK_EXIT" : L"ID_TEXT__SAVE_LOCK_NOTHING_SAVED", lock);
    // Without names the sentence is dropped, as it would otherwise end in an empty list.
    if (!notice.unsaved.empty())
        text += L" " + Text(texts, L"ID_TEXT__SAVE_NOT_SAVED",
                            {notice.lockFile, "", "", PlayersLine(notice.unsaved)});
    // NotTaken and WriteFailed have no advice even while the game runs; null leaves out the blank
    // line too.
    const wchar_t* advice = atExit                              ? nullptr
                            : notice.why == Why::Lost           ? L"ID_TEXT__SAVE_LOCK_LOST_ADVICE"
                            : notice.why == Why::OtherCopy      ? L"ID_TEXT__SAVE_LOCK_OTHER_COPY_ADVICE"
                            : notice.why == Why::SavedElsewhere ? L"ID_TEXT__SAVE_LOCK_SAVED_ELSEWHERE_ADVICE"
                                                                : nullptr;
    if (advice)
        text += L"\n\n" + Text(texts, advice, lock);
    return text;
}

// The reason is a text of its own, worded to fit into the middle of a sentence, unlike the full
// sentences UnsavedText uses. It is made first, with its own %REASON% filled, and then set into
// the question.
std::wstring ExitQuestionText(const TextLookup& texts, const Kit::UnsavedNotice& notice, bool dayRuns) {
    using Why = Kit::UnsavedNotice::Why;
    // Here WriteFailed is the case left over, while in UnsavedText it is SavedElsewhere.
    const wchar_t* whyId = notice.why == Why::OtherCopy        ? L"ID_TEXT__EXIT_WHY_OTHER_COPY"
                           : notice.why == Why::Lost           ? L"ID_TEXT__EXIT_WHY_LOCK_LOST"
                           : notice.why == Why::NotTaken       ? L"ID_TEXT__EXIT_WHY_NOT_TAKEN"
                           : notice.why == Why::SavedElsewhere ? L"ID_TEXT__EXIT_WHY_SAVED_ELSEWHERE"
                                                               : L"ID_TEXT__EXIT_WHY_WRITE_FAILED";
    const std::wstring why = Text(texts, whyId, {notice.lockFile, "", notice.reason});
    std::wstring text = Text(texts, dayRuns ? L"ID_TEXT__EXIT_DAY_UNSAVED" : L"ID_TEXT__EXIT_UNSAVED",
                             {notice.lockFile, "", notice.reason, PlayersLine(notice.unsaved)});
    // The 5 is the length of "%WHY%". Text leaves this token alone, so it is still there to be
    // found.
    if (const size_t at = text.find(L"%WHY%"); at != std::wstring::npos)
        text.replace(at, 5, why);
    return text;
}

} // namespace Game
