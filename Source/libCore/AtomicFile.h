#pragma once

#include <functional>
#include <string>

namespace Kit {

// How a write tells what it found in its way and did with it (a line without an
// end; the debug output when none is given).
using TellWrite = std::function<void(const std::string& line)>;

// Where ReplaceFileKeepingBackup keeps earlier copies of `path`.
std::string BackupPathOf(const std::string& path);     // path + ".bak"
std::string DamagedPathOf(const std::string& path);    // path + ".damaged"
std::string UnreadablePathOf(const std::string& path); // path + ".unreadable"

// Where something is moved aside to: `base` when nothing stands there, else the
// first of base.2, base.3, ... where nothing does (Platform::FreeAsideName); empty
// when every name is taken.
std::string FreeAsideName(const std::string& base);
// Moves what stands at `path` (never followed) to the first free aside name of
// `base`, into `movedTo`, never over what stands aside already
// (Platform::MoveAsideSafe). False when it could not be moved, errno telling why.
bool MoveAside(const std::string& path, const std::string& base, std::string& movedTo);
// Why MoveAside failed, for a line ("every aside name is taken", "Permission
// denied").
std::string AsideFailure(int error);

// What becomes of the file a replacement writes over.
enum class ReplacedFile {
    Backup,  // it becomes the backup
    Damaged, // it is kept as DamagedPathOf; the backup stays as it is
    Dropped, // it goes; the backup stays as it is (it holds what this file lost)
};

// Replaces the file at `path` (a disk path) with `bytes`, given the permission bits,
// through Platform::ReplaceFileSafe (the bytes go to the temporary file beside it,
// which is flushed to the disk and then renamed over the old file; every write, the
// flush and the close are checked), and keeps the copy it replaces as `keepAs`
// chooses from the bytes of the file now at `path`: the backup (BackupPathOf),
// taken before the new one takes its place; DamagedPathOf (or, where an earlier
// damaged copy stands, the first free aside name of it, told), the backup staying
// as it is; or nothing, the backup holding more. One that cannot be read
// (another user's, say, or a pipe, a folder or a file too large in its place) is
// moved aside to UnreadablePathOf (or its first free aside name), told. What
// stands in a copy's place and is no file of ours (a pipe, a device, a folder, a
// file larger than a save) goes aside as UnreadablePathOf of the copy's name (or
// its first free aside name), told, and the copy takes its place. Nothing is ever
// moved over what stood aside before. At
// every moment `path` holds either the old or the new bytes in full, and the
// backup a whole earlier copy: each is written by Platform::ReplaceFileSafe, the
// copy kept before the new bytes take its place. False when the new bytes could
// not be put in place (the old file then stays), with errno telling why and a line
// told where something in the way could not be moved aside.
bool ReplaceFileKeepingBackup(const std::string& path, const std::string& bytes, unsigned permissions,
                              const std::function<ReplacedFile(const std::string& oldBytes)>& keepAs,
                              const TellWrite& tell = {});

// Reads a whole disk file (no archive) when it is a regular file no larger than a
// save file may be (Platform::ReadRegularFile). False when it is missing,
// unreadable or refused, with errno telling why.
bool ReadDiskFile(const std::string& path, std::string& out);
bool DiskFileExists(const std::string& path);

// Creates a folder and its missing parents; the folders it creates are private to
// the user (0700), those that exist are left as they are. True when the folder
// exists afterwards.
bool CreatePrivateFolders(const std::string& path);

} // namespace Kit
