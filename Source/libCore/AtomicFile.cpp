#include "libCore/AtomicFile.h"

#include "Platform/CrashSafeIo.h"
#include "Platform/Folders.h"
#include "Platform/RegularFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Kit {

namespace {

// Writes the copy the way every file is written whole (flushed, renamed, the
// folder flushed), so that `to` holds an earlier copy whole at every moment and the
// copy is on the disk before the file it keeps takes the new bytes. Its temporary
// name is fixed: a kill leaves at most that file, which the next copy reuses.
bool KeepCopy(const std::string& bytes, const std::string& to, unsigned permissions) {
    Platform::FileReplacement replacement;
    replacement.path = to.c_str();
    replacement.bytes = bytes.data();
    replacement.length = bytes.size();
    replacement.permissions = permissions;
    return Platform::ReplaceFileSafe(replacement);
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned permissions) {
    // A temporary name of this write's own: two threads may replace one file.
    static std::atomic<unsigned> writes{0};
    const std::string temporary =
        path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(writes.fetch_add(1));
    Platform::FileReplacement replacement;
    replacement.path = path.c_str();
    replacement.bytes = bytes.data();
    replacement.length = bytes.size();
    replacement.temporary = temporary.c_str();
    replacement.permissions = permissions;
    return Platform::ReplaceFileSafe(replacement);
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    // Keep the permissions of the file being replaced; a new file is readable by all.
    struct stat old {};
    unsigned permissions = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    return WriteFileAtomically(path, bytes, permissions);
}

std::string BackupPathOf(const std::string& path) {
    return path + ".bak";
}

std::string DamagedPathOf(const std::string& path) {
    return path + ".damaged";
}

std::string UnreadablePathOf(const std::string& path) {
    return path + ".unreadable";
}

namespace {

// Whether anything (a file, folder, pipe, link) has the name.
bool SomethingAt(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

bool ReplaceFileKeepingBackup(const std::string& path, const std::string& bytes, unsigned permissions,
                              const std::function<bool(const std::string& oldBytes)>& isSound) {
    return ReplaceFileKeepingBackup(path, bytes, permissions, [&](const std::string& old) {
        return isSound && isSound(old) ? ReplacedFile::Backup : ReplacedFile::Damaged;
    });
}

bool ReplaceFileKeepingBackup(const std::string& path, const std::string& bytes, unsigned permissions,
                              const std::function<ReplacedFile(const std::string& oldBytes)>& keepAs) {
    if (path.empty() || path.back() == '/') {
        errno = EINVAL;
        return false;
    }
    // What becomes of the old file is settled once the new one is whole on the disk.
    struct Keeping {
        const std::string& path;
        unsigned permissions;
        const std::function<ReplacedFile(const std::string& oldBytes)>& keepAs;
    } keeping{path, permissions, keepAs};
    auto keepOld = [](void* context) {
        const Keeping& k = *static_cast<const Keeping*>(context);
        std::string old;
        if (ReadDiskFile(k.path, old)) {
            const ReplacedFile as = k.keepAs ? k.keepAs(old) : ReplacedFile::Damaged;
            // A damaged file is never replaced without a copy of it left beside; a
            // dropped one only ever is when the backup holds more.
            if (as == ReplacedFile::Backup)
                KeepCopy(old, BackupPathOf(k.path), k.permissions);
            else if (as == ReplacedFile::Damaged && !KeepCopy(old, DamagedPathOf(k.path), k.permissions))
                return false;
        } else if (SomethingAt(k.path)) {
            // Something there that cannot be read as a file of ours (another user's
            // file, a pipe, a folder) is not ours to drop: it goes aside under a name
            // that says why, or nothing is replaced.
            if (std::rename(k.path.c_str(), UnreadablePathOf(k.path).c_str()) != 0)
                return false;
        }
        return true;
    };
    // One fixed temporary name: a write cut short by a kill leaves at most this
    // file behind, and the next save reuses it.
    Platform::FileReplacement replacement;
    replacement.path = path.c_str();
    replacement.bytes = bytes.data();
    replacement.length = bytes.size();
    replacement.permissions = permissions;
    replacement.beforeRename = keepOld;
    replacement.context = &keeping;
    return Platform::ReplaceFileSafe(replacement);
}

bool ReadDiskFile(const std::string& path, std::string& out) {
    return Platform::ReadRegularFile(path, Platform::FileKind::Save, out);
}

bool DiskFileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool CreatePrivateFolders(const std::string& path) {
    return Platform::CreateFolders(path);
}

} // namespace Kit
