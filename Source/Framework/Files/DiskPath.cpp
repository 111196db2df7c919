/*
 * Finds files whose names differ from the disk's only in letter case or slash direction.
 * ResolveDiskPath rebuilds a path component by component, searching a folder only when the name as
 * written is not there; the comparisons fold ASCII letters only.
 */
#include "Framework/Files/DiskPath.h"

#include <dirent.h>
#include <sys/stat.h>

namespace Kit {
namespace {

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Since lstat does not follow links, a link whose target is gone still counts as existing.
bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The entry of folder whose name equals component ignoring case, or component itself.
std::string MatchInFolder(const std::string& folder, const std::string& component) {
    // An empty folder means a relative path's first component, looked up in the current directory.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return component;
    std::string found = component;
    while (dirent* entry = ::readdir(dir)) {
        if (EqualsNoCase(entry->d_name, component)) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

bool WildcardMatchNoCase(const std::string& pattern, const std::string& name) {
    size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
    // On a mismatch the last '*' takes one more character and matching resumes after it. For
    // "*.txt" and "a.b.txt" the '.' after "a" matches first, "b" fails against "t", and the star
    // grows to "a.b".
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string ResolveDiskPath(const std::string& name) {
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (path.empty() || Exists(path))
        return path;

    std::string result;
    size_t pos = 0;
    if (path[0] == '/') {
        result = "/";
        pos = 1;
    }
    bool lost = false; // a component matched nothing: keep the rest as written
    // Equality lets a trailing slash end in one empty component, which adds nothing.
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos)
            slash = path.size();
        std::string component = path.substr(pos, slash - pos);
        if (!component.empty() && component != "." && component != ".." && !lost) {
            std::string folder = result;
            std::string candidate = folder + component;
            if (!Exists(candidate)) {
                std::string match = MatchInFolder(folder, component);
                // The component is known not to exist as written, so getting it back means no
                // entry matched.
                lost = (match == component);
                component = match;
            }
        }
        result += component;
        if (slash < path.size())
            result += '/';
        pos = slash + 1;
    }
    return result;
}

} // namespace Kit
