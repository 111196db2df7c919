#pragma once

#include "Platform/SingleInstance.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TiXmlDocument;

namespace Kit {

// How the lock that keeps other copies of the game off the save file stands when
// a save looks at it (PlayerManagerServices::lookAtSaveLock).
struct SaveLockState {
    enum class Standing {
        Held,      // all along since the last look
        Regained,  // held again after it was lost or its file removed: another copy may
                   // have saved meanwhile
        OtherCopy, // lost: another copy of the game holds it
        Lost,      // lost: what stands at its name cannot be locked (`reason`)
        NotTaken,  // not taken at the start (the player was told then)
    };
    SaveLockState(bool held = true) : standing(held ? Standing::Held : Standing::NotTaken) {}
    SaveLockState(Standing standing, std::string lockFile, std::string reason)
        : standing(standing), lockFile(std::move(lockFile)), reason(std::move(reason)) {}
    bool Held() const { return standing == Standing::Held || standing == Standing::Regained; }

    Standing standing;
    std::string lockFile;
    std::string reason; // why it is not held ("it is a folder")
};

// The state of the save lock from how the program's lock stands (the lock's file,
// and why it is not held).
SaveLockState SaveLockStateOf(Platform::InstanceLock::Standing standing, const std::string& lockFile,
                              const std::string& problem);

// What the player hears of saves the lock keeps from being written
// (PlayerManagerServices::tellUnsaved).
struct UnsavedNotice {
    enum class When {
        LockLost, // the first save that found the lock lost, or lost another way
        Save,     // a later save that left more unsaved than the player heard of
        Exit,     // the exit's save, with something unsaved
    };
    enum class Why {
        OtherCopy,      // another copy of the game holds the lock
        Lost,           // something that cannot be locked stands at its name
        NotTaken,       // it was not taken at the start
        SavedElsewhere, // held again, but another copy saved meanwhile: this copy
                        // writes nothing more
        WriteFailed,    // the last save was refused (`reason`: the system's, or the
                        // file-size limit); only the exit question tells this one
    };
    When when = When::LockLost;
    Why why = Why::Lost;
    std::string lockFile;
    std::string reason;
    // The players whose changes are not saved (new, changed or deleted), in the
    // order of the list, the deleted ones last.
    std::vector<std::wstring> unsaved;
};

// Why the held save could not be put aside to start afresh.
struct AfreshFailure {
    enum class Kind {
        None,
        NoLock,     // this copy does not hold the save lock (see SaveLockState)
        NoFreeName, // every aside name is taken
        CannotMove, // the system refused (`reason`: "Permission denied")
    };
    Kind kind = Kind::None;
    std::string reason;   // for a line
    std::string lockFile; // NoLock: the lock's file, whose state `reason` tells
};

// A save that could not be written: the folder it was to go in, what failed, and
// why (an errno: ENOSPC, EACCES, EROFS, EFBIG past the file-size limit, EEXIST
// where every aside name of an old copy is taken).
struct SaveWriteFailure {
    std::string folder;
    int error = 0;
    bool makingFolder = false; // the save folder could not be made
    // The reason the log and the player hear: "every aside name is taken" for a
    // copy that could not be kept aside (not "File exists"), the file-size limit
    // with "File too large", else the system's text.
    std::string Reason() const;
};

// The save lock's policy: a save file is written only while this copy of the game
// holds the lock that keeps other copies off it, and, when the lock was lost
// meanwhile, only over the file as this copy last read or wrote it (another copy
// may have saved in between). What the lock keeps from being written is logged
// once for each cause and told to the player at once, again when a save leaves
// more unsaved than the player heard of, and at the exit. It also keeps the last
// save that was refused, so that the exit question can say what would stay
// unsaved, and why, before anything is tried.
//
// Not thread-safe: the player manager calls it under its file lock.
class SaveGuard {
public:
    struct Hooks {
        // How the lock stands now; held when empty.
        std::function<SaveLockState()> lookAtLock;
        // Tells the player what is not saved; nobody when empty.
        std::function<void(const UnsavedNotice& notice)> tellUnsaved;
        std::function<void(const std::string& line)> log;
    };
    // `buildDocument` gives the document a save would write now: the players as
    // the game holds them.
    explicit SaveGuard(std::function<void(TiXmlDocument&)> buildDocument);
    void SetHooks(Hooks newHooks);

    // Whether the file at `path` may be written now: the lock is held and, when it
    // was away, the file is as this copy last saw it. Otherwise logs the first
    // refusal of each cause, tells the player as said above (`atExit`: the exit's
    // save) and answers false. `seen`: the lock as it was found.
    bool MayWriteElseTellUnsaved(const std::string& path, bool atExit, SaveLockState* seen = nullptr);
    // Whether another copy saved while this one had lost the lock: nothing is
    // written for the rest of the run.
    bool SavedElsewhere() const { return savedElsewhere; }
    // What the exit's save of `path` would leave unsaved as far as the game knows
    // now (the lock looked at, the last save's failure), told nowhere: the players
    // changed since the file was last read or written, and why they would stay so.
    // None when nothing would (the lock held and the last save written, or
    // nothing changed).
    std::optional<UnsavedNotice> WhatTheExitWouldLeaveUnsaved(const std::string& path);

    // Notes the save file as it stands now, holding the players of `document`
    // (after a write, or a move that leaves none). `stamp`: the file's stamp as
    // it was read, for a file read.
    void NoteSaveFile(const std::string& path, const TiXmlDocument& document);
    void NoteSaveFile(const std::string& path, const std::string& stamp, const TiXmlDocument& document);
    // A save of `path` that was not written, after every retry.
    void NoteWriteFailed(const std::string& path, const SaveWriteFailure& failure);

private:
    // How the lock stands now. A lock taken again is answered Regained at one look
    // only: one found so by a look that wrote nothing stays so for the next write.
    SaveLockState LookAtLock();
    // Why a save is not written: another copy saved over the file (`savedOver`),
    // else how the lock stands.
    static UnsavedNotice::Why WhyNotWritten(const SaveLockState& lock, bool savedOver);
    // Whether, the lock having been away, the file at `path` is no longer as this
    // copy last saw it: another copy saved meanwhile.
    bool SavedOverWhileAway(const std::string& path, bool wasAway) const;
    // The players of the document a save would write that the file, as this copy
    // last saw it at `path`, does not hold as they are.
    std::vector<std::wstring> UnsavedPlayers(const std::string& path) const;
    // Tells of a save the lock kept from being written (see UnsavedNotice).
    void TellUnsaved(const std::string& path, const SaveLockState& lock, bool atExit);
    void Log(const std::string& line) const;

    std::function<void(TiXmlDocument&)> buildDocument;
    Hooks hooks;
    // What the lock keeps from being written, as far as the player heard of it:
    // why it was last told, whether another copy saved while the lock was lost
    // (nothing is written after that), and the players told unsaved.
    std::optional<UnsavedNotice::Why> toldLockAway;
    bool savedElsewhere = false;
    bool regainedUnseen = false; // a look that wrote nothing found the lock regained
    std::set<std::wstring> toldUnsaved;
    // The save file as this copy last read or wrote it (its place on the disk, its
    // size and time: empty when there was none), and its players printed: a lock
    // lost and taken again finds out whether another copy saved meanwhile.
    std::string notedPath;
    std::string notedStamp;
    std::map<std::wstring, std::string> notedPlayers;
    // The file of the last save that was not written, and why, as it was told then
    // (cleared by a save written).
    std::optional<std::pair<std::string, std::string>> lastFailure;
};

} // namespace Kit
