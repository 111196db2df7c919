/*
 * Decides whether this copy of the game may write its save file, and works out which players would
 * be lost if it may not. NoteSaveFile records the path, stamp and printed players of the file as
 * it stands; later questions compare the players in memory, and the file's stamp, with that
 * record. MayWriteElseTellUnsaved is the question to ask before a write, and it tells the player
 * when the answer is no. WhatTheExitWouldLeaveUnsaved gives a forecast without telling anyone, and
 * both share the memory of a lock that was away.
 */
#include "Game/Progress/SaveGuard.h"

#include "Framework/Util/DebugOutput.h"
#include "Platform/FileSizeLimit.h"
#include "Platform/RegularFile.h"
#include "libCore/AtomicFile.h"
#include "libCore/Conversions.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Kit {

namespace {

// Each player of a save document, printed, by name.
std::map<std::wstring, std::string> PrintedPlayers(const TiXmlDocument& document) {
    // Printing the whole element lets one text comparison cover a player's attributes and
    // everything below them. A missing root or list gives an empty map, and of two players with
    // the same name the later one counts.
    std::map<std::wstring, std::string> printed;
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* list = root ? root->FirstChildElement("Players") : nullptr;
    for (const TiXmlElement* player = list ? list->FirstChildElement("Player") : nullptr; player;
         player = player->NextSiblingElement("Player")) {
        // A new printer for each player, because a printer adds to the text it already holds.
        TiXmlPrinter printer;
        player->Accept(&printer);
        printed[TextAttribute(*player, "name")] = printer.CStr();
    }
    return printed;
}

// The players of `now` that `saved` does not hold as they are (new or changed), in
// the document's order, then those only `saved` holds (deleted).
std::vector<std::wstring> ChangedPlayers(const TiXmlDocument& now,
                                         const std::map<std::wstring, std::string>& saved) {
    // If Ann and Bob were saved and memory now holds a changed Ann and a new Cid, the result is
    // Ann, Cid, Bob.
    const std::map<std::wstring, std::string> current = PrintedPlayers(now);
    std::vector<std::wstring> changed;
    const TiXmlElement* root = now.RootElement();
    const TiXmlElement* list = root ? root->FirstChildElement("Players") : nullptr;
    for (const TiXmlElement* player = list ? list->FirstChildElement("Player") : nullptr; player;
         player = player->NextSiblingElement("Player")) {
        const std::wstring name = TextAttribute(*player, "name");
        const auto was = saved.find(name);
        // `at` finds each name, since `current` was built from the same elements of the same
        // document.
        if (was == saved.end() || was->second != current.at(name))
            changed.push_back(name);
    }
    for (const auto& [name, text] : saved)
        if (current.count(name) == 0)
            changed.push_back(name);
    return changed;
}

// The names for a line: "Ann New", "Ann New, Bob".
std::string NamesLine(const std::vector<std::wstring>& names) {
    std::string line;
    for (const std::wstring& name : names)
        line += (line.empty() ? "\"" : ", \"") + WideToUtf8(name) + "\"";
    return line;
}

} // namespace

std::string SaveWriteFailure::Reason() const {
    // Asked first, so that an EEXIST from making the folder is not described by AsideFailure.
    if (makingFolder)
        return std::strerror(error);
    return error == EEXIST ? AsideFailure(error) : Platform::DescribeWriteError(error);
}

SaveLockState SaveLockStateOf(Platform::InstanceLock::Standing standing, const std::string& lockFile,
                              const std::string& problem) {
    using Standing = Platform::InstanceLock::Standing;
    using State = SaveLockState::Standing;
    switch (standing) {
    case Standing::Held:
        return SaveLockState(State::Held, lockFile, "");
    case Standing::Regained:
        return SaveLockState(State::Regained, lockFile, "");
    case Standing::HeldElsewhere:
        return SaveLockState(State::OtherCopy, lockFile, problem);
    case Standing::Lost:
        return SaveLockState(State::Lost, lockFile, problem);
    // Leaves the switch for the shared return below, which also catches any value outside the
    // listed ones and treats it as a lock that was not taken.
    case Standing::NotTaken:
        break;
    }
    return SaveLockState(State::NotTaken, lockFile, problem);
}

SaveGuard::SaveGuard(std::function<void(TiXmlDocument&)> buildDocument)
    : buildDocument(std::move(buildDocument)) {}

void SaveGuard::SetHooks(Hooks newHooks) {
    hooks = std::move(newHooks);
}

void SaveGuard::Log(const std::string& line) const {
    // A hook gets the line without a line break; only the debug output has one added.
    if (hooks.log)
        hooks.log(line);
    else
        WriteDebugOutput(line + "\n");
}

void SaveGuard::NoteSaveFile(const std::string& path, const TiXmlDocument& document) {
    // Takes the stamp at this moment; the other overload serves a caller that already holds the
    // stamp belonging to the document.
    NoteSaveFile(path, Platform::FileStampOf(path), document);
}

void SaveGuard::NoteSaveFile(const std::string& path, const std::string& stamp,
                             const TiXmlDocument& document) {
    // A noted file settles an earlier failed write to the same path; a failure noted for another
    // path stays.
    if (lastFailure && lastFailure->first == path)
        lastFailure.reset();
    notedPath = path;
    notedStamp = stamp;
    notedPlayers = PrintedPlayers(document);
}

void SaveGuard::NoteWriteFailed(const std::string& path, const SaveWriteFailure& failure) {
    lastFailure.emplace(path, failure.Reason());
}

SaveLockState SaveGuard::LookAtLock() {
    SaveLockState lock = hooks.lookAtLock ? hooks.lookAtLock() : SaveLockState();
    // An earlier look by WhatTheExitWouldLeaveUnsaved may already have met the regained lock.
    // Turning Held back into Regained makes sure the next write still learns that the lock was
    // away.
    if (lock.standing == SaveLockState::Standing::Held && regainedUnseen)
        lock.standing = SaveLockState::Standing::Regained;
    return lock;
}

UnsavedNotice::Why SaveGuard::WhyNotWritten(const SaveLockState& lock, bool savedOver) {
    using Why = UnsavedNotice::Why;
    // Comes before the lock's state: once another copy has saved, that is the cause to tell, even
    // if the lock is gone as well.
    if (savedOver)
        return Why::SavedElsewhere;
    if (lock.standing == SaveLockState::Standing::OtherCopy)
        return Why::OtherCopy;
    return lock.standing == SaveLockState::Standing::NotTaken ? Why::NotTaken : Why::Lost;
}

bool SaveGuard::SavedOverWhileAway(const std::string& path, bool wasAway) const {
    // Only a file noted before can be compared, so another path gives false, and a changed stamp
    // counts only if the lock had been away.
    return wasAway && path == notedPath && Platform::FileStampOf(path) != notedStamp;
}

std::vector<std::wstring> SaveGuard::UnsavedPlayers(const std::string& path) const {
    TiXmlDocument document;
    buildDocument(document);
    // For a path other than the noted one the comparison starts from nothing, so each player in
    // memory counts as unsaved.
    return ChangedPlayers(document, path == notedPath ? notedPlayers : decltype(notedPlayers)());
}

std::optional<UnsavedNotice> SaveGuard::WhatTheExitWouldLeaveUnsaved(const std::string& path) {
    using Why = UnsavedNotice::Why;
    const SaveLockState lock = LookAtLock();
    // Remembered for the next LookAtLock, since this forecast does not act on the regained lock
    // itself.
    regainedUnseen = lock.standing == SaveLockState::Standing::Regained;
    const bool wasAway = regainedUnseen || toldLockAway.has_value();
    UnsavedNotice notice;
    notice.when = UnsavedNotice::When::Exit;
    notice.lockFile = lock.lockFile;
    notice.reason = lock.reason;
    // Worked out for this answer only; `savedElsewhere` is not set here, so asking does not change
    // what a later write may do.
    const bool savedOver = savedElsewhere || (lock.Held() && SavedOverWhileAway(path, wasAway));
    if (savedOver || !lock.Held())
        notice.why = WhyNotWritten(lock, savedOver);
    else if (lastFailure && lastFailure->first == path) {
        notice.why = Why::WriteFailed;
        notice.reason = lastFailure->second;
    } else
        return std::nullopt;
    notice.unsaved = UnsavedPlayers(path);
    // With all players as they were saved, nothing would be lost, and there is no notice whatever
    // the state of the lock.
    if (notice.unsaved.empty())
        return std::nullopt;
    return notice;
}

bool SaveGuard::MayWriteElseTellUnsaved(const std::string& path, bool atExit, SaveLockState* seen) {
    const SaveLockState lock = LookAtLock();
    // Cleared only after LookAtLock has used it, as this call now acts on the regained lock.
    regainedUnseen = false;
    if (seen)
        *seen = lock;
    if (lock.Held() && !savedElsewhere) {
        // A lock that was away guarded nothing meanwhile: another copy may have
        // saved, and this copy's players are then not the last ones.
        const bool wasAway = lock.standing == SaveLockState::Standing::Regained || toldLockAway.has_value();
        if (SavedOverWhileAway(path, wasAway)) {
            // No method here clears this again, so from now on each write is refused, whatever the
            // path and even while the lock is held.
            savedElsewhere = true;
            Log("Save file: " + path + " was written by another copy of the game while this one had lost " +
                "the lock " + lock.lockFile + "; this copy writes nothing more there");
        } else {
            if (wasAway)
                Log("Save file: the lock " + lock.lockFile + " was lost and is held again; " + path +
                    " is as this copy left it, and saving goes on");
            // Forgets what was told, so that a later loss of the lock counts as a new cause and
            // its players are named again.
            toldLockAway.reset();
            toldUnsaved.clear();
            return true;
        }
    }
    TellUnsaved(path, lock, atExit);
    return false;
}

// The player hears of the lock at once when it is found lost, then of what is left
// unsaved when more is than was told, and at the exit; the log of each new cause.
void SaveGuard::TellUnsaved(const std::string& path, const SaveLockState& lock, bool atExit) {
    using Why = UnsavedNotice::Why;
    using When = UnsavedNotice::When;
    UnsavedNotice notice;
    notice.lockFile = lock.lockFile;
    notice.reason = lock.reason;
    notice.why = WhyNotWritten(lock, savedElsewhere);
    // An empty `toldLockAway` differs from any cause, so the first refusal is always new. It must
    // be compared before it is overwritten below, where it also marks the lock as having been away
    // for later calls.
    const bool newCause = toldLockAway != notice.why;
    if (newCause && notice.why == Why::NotTaken)
        Log("Save file: " + path +
            " is not written: this copy of the game does not hold the lock of its save "
            "folder, and another copy may be saving there");
    else if (newCause && notice.why != Why::SavedElsewhere)
        Log("Save file: " + path + " is not written: the lock " + lock.lockFile + " is lost (" + lock.reason +
            "), and another copy of the game may be saving there");
    toldLockAway = notice.why;
    notice.unsaved = UnsavedPlayers(path);
    bool tell = false;
    // At the exit only unsaved players give a notice, while a lock newly found lost gives one even
    // when nothing is unsaved. A lock that was never taken goes to the last branch and is told
    // only with unsaved players.
    if (atExit) {
        notice.when = When::Exit;
        tell = !notice.unsaved.empty();
        if (tell)
            Log("Save file: the game ends with " + NamesLine(notice.unsaved) + " not saved in " + path);
    } else if (newCause && notice.why != Why::NotTaken) {
        notice.when = When::LockLost;
        tell = true;
    } else {
        notice.when = When::Save;
        // Speaks up only for a name not told before: after Ann was told, Ann alone stays silent,
        // but Ann and Bob bring a new notice.
        tell = std::any_of(notice.unsaved.begin(), notice.unsaved.end(),
                           [this](const std::wstring& name) { return toldUnsaved.count(name) == 0; });
    }
    if (!tell)
        return;
    // Names are remembered only when a notice goes out, so those passed over in silence still
    // count as new next time.
    toldUnsaved.insert(notice.unsaved.begin(), notice.unsaved.end());
    if (hooks.tellUnsaved)
        hooks.tellUnsaved(notice);
}

} // namespace Kit
