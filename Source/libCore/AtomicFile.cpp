#include "libCore/AtomicFile.h"

#include "Framework/Util/DebugOutput.h"
#include "Platform/CrashSafeIo.h"
#include "Platform/Folders.h"
#include "Platform/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Kit {

namespace {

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

// Writes the copy the way every file is written whole (flushed, renamed, the
// folder flushed), so that `to` holds an earlier copy whole at every moment and the
// copy is on the disk before the file it keeps takes the new bytes. What stands at
// `to` and is no file of ours goes aside first, told: a folder there would keep
// every copy out, and a pipe or a huge file is nothing to write over unsaid.
bool KeepCopy(const std::string& bytes, const std::string& to, unsigned permissions, const TellWrite& tell) {
    const std::string refusal = Platform::RefusalOf(to, Platform::FileKind::Save);
    if (!refusal.empty()) {
        const std::string aside = UnreadablePathOf(to);
        if (std::rename(to.c_str(), aside.c_str()) == 0) {
            Tell(tell, to + " is not read (" + refusal + "); it is moved aside to " + aside);
        } else {
            const int error = errno;
            Tell(tell, to + " is not read (" + refusal + ") and cannot be moved aside to " + aside + " (" +
                           std::strerror(error) + "); no copy is kept there");
            errno = error;
            return false;
        }
    }
    Writing writing{to, permissions, tell};
    return Platform::ReplaceFileSafe(Replacement(bytes, writing));
}

// Whether anything (a file, folder, pipe, link) has the name.
bool SomethingAt(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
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
            else if (as == ReplacedFile::Damaged &&
                     !KeepCopy(old, DamagedPathOf(w.path), w.permissions, w.tell))
                return false;
        } else if (SomethingAt(w.path)) {
            // Something there that cannot be read as a file of ours (another user's
            // file, a pipe, a folder) is not ours to drop: it goes aside under a name
            // that says why, or nothing is replaced.
            const std::string refusal = Platform::RefusalOf(w.path, Platform::FileKind::Save);
            const std::string why = refusal.empty() ? std::strerror(errno != 0 ? errno : EIO) : refusal;
            if (std::rename(w.path.c_str(), UnreadablePathOf(w.path).c_str()) != 0)
                return false;
            Tell(w.tell,
                 w.path + " is not read (" + why + "); it is moved aside to " + UnreadablePathOf(w.path));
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
