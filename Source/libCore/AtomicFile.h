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
// taken before the new one takes its place; DamagedPathOf, the backup staying as it
// is; or nothing, the backup holding more. One that cannot be read
// (another user's, say, or a pipe, a folder or a file too large in its place) is
// renamed to UnreadablePathOf. What stands in a copy's place and is no file of
// ours (a pipe, a device, a folder, a file larger than a save) goes aside as
// UnreadablePathOf of the copy's name, told, and the copy takes its place. At
// every moment `path` holds either the old or the new bytes in full, and the
// backup a whole earlier copy: each is written by Platform::ReplaceFileSafe, the
// copy kept before the new bytes take its place. False when the new bytes could
// not be put in place (the old file then stays), with errno telling why.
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
