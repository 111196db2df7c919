/*
 * Vets path and file-name strings by their text alone, without touching the disk. The narrow
 * overloads widen their argument and hand it to the wide ones, and the plain-name test builds on
 * the path test.
 */
#include "libCore/DataPath.h"

#include "Framework/Util/StringUtil.h"

namespace Kit {

bool IsSafeDataPath(const std::wstring& path) {
    if (path.empty() || path.find(L'\0') != std::wstring::npos)
        return false;
    if (path[0] == L'/' || path[0] == L'\\' || path.find(L':') != std::wstring::npos)
        return false; // root, drive letter, or a Windows stream/device name
    size_t start = 0;
    // Compares whole components, so "a/../b" is refused and "a..b" passes. A trailing separator
    // leaves one empty component, which passes.
    while (start <= path.size()) {
        size_t end = path.find_first_of(L"/\\", start);
        if (end == std::wstring::npos)
            end = path.size();
        if (path.compare(start, end - start, L"..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool IsSafeDataPath(const std::string& path) {
    return IsSafeDataPath(WidenString(path));
}

bool IsPlainFileName(const std::wstring& name) {
    return IsSafeDataPath(name) && name != L"." && name.find_first_of(L"/\\") == std::wstring::npos;
}

bool IsPlainFileName(const std::string& name) {
    return IsPlainFileName(WidenString(name));
}

} // namespace Kit
