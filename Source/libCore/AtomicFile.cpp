#include "libCore/AtomicFile.h"

#include "Framework/Util/DebugOutput.h"
#include "Platform/CrashSafeIo.h"
#include "Platform/FileSizeLimit.h"
#include "Platform/Folders.h"
#include "Platform/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Kit {

namespace {

// Whether anything (a file, folder, pipe, link) has the name.
bool SomethingAt(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

void Tell(const TellWrite& tell, const std::string& line) {
    if (tell)
        tell(line);
    else
        WriteDebugOutput(line + "\n");
}

using KeepAs = std::function<ReplacedFile(const std::string& oldBytes)>;

// What the platform's replacement hands back to its callbacks: where lines go, and
// for a replacement that keeps a copy, what becomes of the old file.
struct Writing {
    const std::string& path;
    unsigned permissions;
    const TellWrite& tell;
    const KeepAs* keepAs = nullptr;
};

Platform::FileReplacement Replacement(const std::string& bytes, Writing& writing) {
    Platform::FileReplacement replacement;
    replacement.path = writing.path.c_str();
    replacement.bytes = bytes.data();
    replacement.length = bytes.size();
    replacement.permissions = writing.permissions;
    replacement.tell = [](const char* line, void* context) {
        Tell(static_cast<Writing*>(context)->tell, line);
    };
    replacement.context = &writing;
    return replacement;
}

// Moves what stands at `path` and is not read (why: `refusal`) aside, told: "<path>
// is not read (<refusal>); it is moved aside to <aside>", or, when it cannot be,
// why and `otherwise`. errno tells why on a failure.
bool MoveAsideTold(const std::string& path, const std::string& refusal, const TellWrite& tell,
                   const std::string& otherwise) {
    std::string aside;
    if (MoveAside(path, UnreadablePathOf(path), aside)) {
        Tell(tell, path + " is not read (" + refusal + "); it is moved aside to " + aside);
        return true;
    }
    const int error = errno;
    Tell(tell, path + " is not read (" + refusal + ") and cannot be moved aside to " +
                   UnreadablePathOf(path) + " (" + AsideFailure(error) + "); " + otherwise);
    errno = error;
    return false;
}

// Writes the copy the way every file is written whole (flushed, renamed, the
// folder flushed), so that `to` holds an earlier copy whole at every moment and the
// copy is on the disk before the file it keeps takes the new bytes. What stands at
// `to` and is no file of ours goes aside first, told: a folder there would keep
// every copy out, and a pipe or a huge file is nothing to write over unsaid.
bool KeepCopy(const std::string& bytes, const std::string& to, unsigned permissions, const TellWrite& tell) {
    const std::string refusal = Platform::RefusalOf(to, Platform::FileKind::Save);
    if (!refusal.empty() && !MoveAsideTold(to, refusal, tell, "no copy is kept there"))
        return false;
    Writing writing{to, permissions, tell};
    errno = 0;
    if (Platform::ReplaceFileSafe(Replacement(bytes, writing)))
        return true;
    // Told: a backup not written leaves the earlier one (the file is replaced all
    // the same), and a damaged copy not written keeps the file from being replaced.
    const int error = errno != 0 ? errno : EIO;
    Tell(tell,
         to + " cannot be written (" + Platform::DescribeWriteError(error) + "); what stands there stays");
    errno = error;
    return false;
}

// Keeps a damaged copy beside the file: at DamagedPathOf, or where an earlier
// damaged copy (a file of ours) stands there, at the first free aside name of it,
// told; the earlier copy stays.
bool KeepDamagedCopy(const std::string& bytes, const std::string& path, unsigned permissions,
                     const TellWrite& tell) {
    const std::string damaged = DamagedPathOf(path);
    std::string to = damaged;
    if (SomethingAt(damaged) && Platform::RefusalOf(damaged, Platform::FileKind::Save).empty()) {
        to = FreeAsideName(damaged);
        if (to.empty()) {
            Tell(tell, path + " is damaged and cannot be kept beside it (" + AsideFailure(EEXIST) + " from " +
                           damaged + "); it is not replaced");
            errno = EEXIST;
            return false;
        }
        Tell(tell, damaged + " holds an earlier damaged copy; " + path + " is kept as " + to);
    }
    return KeepCopy(bytes, to, permissions, tell);
}

} // namespace

std::string BackupPathOf(const std::string& path) {
    return path + ".bak";
}

std::string DamagedPathOf(const std::string& path) {
    return path + ".damaged";
}

std::string UnreadablePathOf(const std::string& path) {
    return path + ".unreadable";
}

std::string FreeAsideName(const std::string& base) {
    std::vector<char> name(base.size() + 16);
    return Platform::FreeAsideName(base.c_str(), name.data(), name.size()) ? std::string(name.data())
                                                                           : std::string();
}

bool MoveAside(const std::string& path, const std::string& base, std::string& movedTo) {
    std::vector<char> name(base.size() + 16);
    if (!Platform::MoveAsideSafe(path.c_str(), base.c_str(), name.data(), name.size()))
        return false;
    movedTo = name.data();
    return true;
}

std::string AsideFailure(int error) {
    return Platform::DescribeAsideFailure(error);
}

bool ReplaceFileKeepingBackup(const std::string& path, const std::string& bytes, unsigned permissions,
                              const KeepAs& keepAs, const TellWrite& tell) {
    if (path.empty() || path.back() == '/') {
        errno = EINVAL;
        return false;
    }
    // What becomes of the old file is settled once the new one is whole on the disk.
    auto keepOld = [](void* context) {
        const Writing& w = *static_cast<const Writing*>(context);
        std::string old;
        errno = 0;
        if (ReadDiskFile(w.path, old)) {
            const ReplacedFile as = *w.keepAs ? (*w.keepAs)(old) : ReplacedFile::Damaged;
            // A damaged file is never replaced without a copy of it left beside; a
            // dropped one only ever is when the backup holds more.
            if (as == ReplacedFile::Backup)
                KeepCopy(old, BackupPathOf(w.path), w.permissions, w.tell);
            else if (as == ReplacedFile::Damaged && !KeepDamagedCopy(old, w.path, w.permissions, w.tell))
                return false;
        } else if (SomethingAt(w.path)) {
            // Something there that cannot be read as a file of ours (another user's
            // file, a pipe, a folder) is not ours to drop: it goes aside under a name
            // that says why, or nothing is replaced.
            const std::string refusal = Platform::RefusalOf(w.path, Platform::FileKind::Save);
            const std::string why = refusal.empty() ? std::strerror(errno != 0 ? errno : EIO) : refusal;
            if (!MoveAsideTold(w.path, why, w.tell, "it is not replaced"))
                return false;
        }
        return true;
    };
    Writing writing{path, permissions, tell, &keepAs};
    Platform::FileReplacement replacement = Replacement(bytes, writing);
    replacement.beforeRename = keepOld;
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
