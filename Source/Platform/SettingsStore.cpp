/*
 * Stores settings in text files, one per key folder under a root, and offers an in-memory store
 * with the same calls. Read, Write and Erase take the lock and call Open, which turns the key into
 * a path and loads that file once; from then on the entry in memory answers. A change marks the
 * entry and goes through Changed to Save, which rewrites the whole file, unless BeginWrites holds
 * saving back until the matching EndWrites. The text functions at the top are inverses: what
 * FormatLine writes, ParseLine reads back.
 */
#include "Platform/SettingsStore.h"

#include "Platform/CrashSafeIo.h"
#include "Platform/FileSizeLimit.h"
#include "Platform/Folders.h"
#include "Platform/LittleEndian.h"
#include "Platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace Platform {
namespace {

const char* const FileName = "settings.ini";
// The file of a key in the layout of earlier versions: the key's parts as folders,
// letters as given.
const char* const LegacyFileName = ".values";

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 names pass through and
// the path made from a key stays the same on each machine.
std::string LowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c >= 0x7F || c == '%' || c == '=' || c == '#'; // '#' would start a comment
}

// Keeps one setting on one line of plain ASCII: "50%=a" becomes "50%25%3da". Spaces and ':' stay
// as they are.
std::string Escape(const std::string& text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    // The bytes are taken as unsigned because a negative char would pass the c < 0x20 test and
    // give a negative index into hex.
    for (unsigned char c : text) {
        if (NeedsEscape(c)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    // Escape writes lower case, but upper case is read too, so a hand-typed %3D works.
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Characters that Escape would have encoded are also taken raw. On a false return, out holds the
// part decoded so far and must not be used.
bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist: "%41" has size 3 and passes with i = 0, while "%4" is rejected.
        if (i + 2 >= text.size())
            return false;
        int hi = HexDigit(text[i + 1]);
        int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

std::string TypeName(uint32_t type) {
    switch (type) {
    case SettingDword:
        return "type4"; // only a dword of another size than four bytes
    case SettingString:
        return "string";
    default:
        return "type" + std::to_string(type);
    }
}

bool ParseType(const std::string& name, uint32_t& type) {
    if (name == "string") {
        type = SettingString;
        return true;
    }
    // The size test rejects a bare "type" without a number.
    if (name.size() > 4 && name.compare(0, 4, "type") == 0) {
        uint32_t value = 0;
        for (size_t i = 4; i < name.size(); ++i) {
            // The limit is checked before the digit is added, so value never exceeds 1000009 and
            // cannot wrap around.
            if (name[i] < '0' || name[i] > '9' || value > 100000)
                return false;
            value = value * 10 + static_cast<uint32_t>(name[i] - '0');
        }
        type = value;
        return true;
    }
    return false;
}

// A four-byte number is written in decimal so that the file reads well.
std::string FormatLine(const std::string& name, const SettingValue& value) {
    // The bytes are read as little-endian: 2C 01 00 00 under the name Volume gives
    // "Volume=dword:300". A dword of another size goes through the escaped form below, which keeps
    // its exact bytes.
    if (value.type == SettingDword && value.data.size() == 4) {
        return Escape(name) + "=dword:" + std::to_string(ReadLittle32(value.data.data())) + "\n";
    }
    std::string payload(value.data.begin(), value.data.end());
    return Escape(name) + "=" + TypeName(value.type) + ":" + Escape(payload) + "\n";
}

// Ten digits are enough for 4294967295, the largest value accepted. The sum is kept in 64 bits so
// that 9999999999 is still computed correctly and then rejected, not wrapped into range.
bool ParseDecimal(const std::string& text, uint32_t& number) {
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFu)
        return false;
    number = static_cast<uint32_t>(value);
    return true;
}

bool ParseLine(const std::string& line, std::string& name, SettingValue& value) {
    // Names and payloads are escaped, so the first '=' and the ':' after it split the line.
    size_t eq = line.find('=');
    // The search starts at '=' because Escape leaves ':' alone, so a name may contain one:
    // "a:b=string:x" splits into a:b, string and x.
    size_t colon = eq == std::string::npos ? eq : line.find(':', eq);
    if (colon == std::string::npos)
        return false;
    std::string payload;
    // name is filled before the rest of the line is checked, so it means something only when the
    // result is true.
    if (!Unescape(line.substr(0, eq), name))
        return false;
    std::string typeName = line.substr(eq + 1, colon - eq - 1);
    if (typeName == "dword") {
        uint32_t number = 0;
        if (!ParseDecimal(line.substr(colon + 1), number))
            return false;
        value.type = SettingDword;
        value.data.resize(4);
        WriteLittle32(value.data.data(), number);
        return true;
    }
    if (!ParseType(typeName, value.type) || !Unescape(line.substr(colon + 1), payload))
        return false;
    value.data.assign(payload.begin(), payload.end());
    return true;
}

std::string MemoryKey(const std::string& key, const std::string& name) {
    return key + "|" + name;
}

} // namespace

FileSettingsStore::FileSettingsStore(std::string rootFolder) : root(std::move(rootFolder)) {}

// Accepts both slashes and drops empty parts, so "\Software\\App\" gives Software and App. A key
// with no parts left is refused.
bool FileSettingsStore::SplitKey(const std::string& key, std::vector<std::string>& parts) {
    parts.clear();
    std::string part;
    auto flush = [&]() -> bool {
        if (part.empty())
            return true;
        // Refusing a leading dot keeps ".." from climbing out of the root and keeps a key folder
        // from taking the name of the legacy file.
        if (part[0] == '.')
            return false;
        for (unsigned char c : part)
            if (c < 32 || c == 127)
                return false;
        parts.push_back(part);
        part.clear();
        return true;
    };
    for (char c : key) {
        if (c == '\\' || c == '/') {
            if (!flush())
                return false;
        } else {
            part += c;
        }
    }
    return flush() && !parts.empty();
}

// "Software\My App" becomes root/my-app/settings.ini. Keys that differ only in ASCII case, in
// space against '-', or in the leading Software part therefore share one file and one entry in
// memory. An empty result means the key is refused.
std::string FileSettingsStore::FileOf(const std::string& key) const {
    std::vector<std::string> parts;
    if (!SplitKey(key, parts))
        return {};
    // The registry's software branch has no folder of its own.
    size_t first = parts.size() > 1 && LowerCase(parts[0]) == "software" ? 1 : 0;
    std::string path = root;
    for (size_t i = first; i < parts.size(); ++i) {
        std::string folder = LowerCase(parts[i]);
        std::replace(folder.begin(), folder.end(), ' ', '-');
        path += "/" + folder;
    }
    return path + "/" + FileName;
}

std::string FileSettingsStore::LegacyFileOf(const std::string& key) const {
    std::vector<std::string> parts;
    if (!SplitKey(key, parts))
        return {};
    std::string path = root;
    for (const std::string& part : parts)
        path += "/" + part;
    return path + "/" + LegacyFileName;
}

// When a name occurs twice, the later line wins.
std::map<std::string, SettingValue> ParseSettingsText(const std::string& text,
                                                      std::vector<int>* damagedLines) {
    std::map<std::string, SettingValue> values;
    std::istringstream in(text);
    std::string line;
    // Blank lines and comments are counted too, so a reported number matches what an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        std::string name;
        SettingValue value;
        // A damaged line is skipped; the others stay usable.
        if (ParseLine(line, name, value))
            values[name] = value;
        else if (damagedLines)
            damagedLines->push_back(number);
    }
    return values;
}

// The map is ordered by name, so equal values give equal text. Only the values are written:
// comments added to the file by hand do not survive a save.
std::string FormatSettingsText(const std::map<std::string, SettingValue>& values) {
    std::string text = "# settings\n";
    for (const auto& entry : values)
        text += FormatLine(entry.first, entry.second);
    return text;
}

void FileSettingsStore::SetReporter(std::function<void(const std::string& line)> reporter) {
    report = std::move(reporter);
}

// Mostly reached with the lock held, so a reporter must not call back into Read, Write, Erase,
// BeginWrites or EndWrites: the mutex is not recursive.
void FileSettingsStore::Tell(const std::string& line) const {
    if (report)
        report(line);
}

bool FileSettingsStore::ReadFileText(const std::string& file, std::string& text, std::string& refusal) const {
    return ReadRegularFile(file, FileKind::Settings, text, &refusal);
}

bool FileSettingsStore::ReplaceFileText(const std::string& file, const std::string& text) const {
    std::string folder = file.substr(0, file.rfind('/'));
    if (!CreateFolders(folder))
        return false;
    FileReplacement replacement;
    replacement.path = file.c_str();
    // The lambda captures nothing and gets the store back through context. The cast only removes
    // const to fit void*; the lambda restores it.
    replacement.tell = [](const char* line, void* store) {
        static_cast<const FileSettingsStore*>(store)->Tell(std::string("Settings: ") + line);
    };
    replacement.context = const_cast<FileSettingsStore*>(this);
    replacement.bytes = text.data();
    replacement.length = text.size();
    return ReplaceFileSafe(replacement);
}

// Returns true once the text was read, even if some lines were damaged. On false, values is left
// untouched, which lets Open try the legacy file next.
bool FileSettingsStore::Load(const std::string& file, Values& values) const {
    std::string text;
    std::string refusal;
    if (!ReadFileText(file, text, refusal)) {
        if (!refusal.empty())
            Tell("Settings: " + file + " is not read (" + refusal + "); the settings keep their defaults");
        return false;
    }
    std::vector<int> damaged;
    values = ParseSettingsText(text, &damaged);
    for (int line : damaged)
        Tell("Settings: " + file + ", line " + std::to_string(line) + " is not a setting; it is skipped");
    return true;
}

bool FileSettingsStore::Save(const std::string& file, KeyFile& entry) const {
    // Cleared first so that an error left by an earlier call is not reported as the reason here.
    errno = 0;
    if (!ReplaceFileText(file, FormatSettingsText(entry.values))) {
        const std::string reason = errno != 0 ? DescribeWriteError(errno) : "unknown reason";
        // Every later write tries again: the same failure is told once.
        if (reason != entry.toldFailure)
            Tell("Settings: " + file + " cannot be written (" + reason +
                 "); the settings changed stay in memory for the next write");
        entry.toldFailure = reason;
        return false;
    }
    // Reached only after a successful replacement. After a failure changed stays set, which makes
    // later writes and EndWrites try again. Clearing toldFailure lets the same failure be told
    // anew if it returns.
    entry.changed = false;
    entry.toldFailure.clear();
    return true;
}

// The caller must hold the lock. Returns null for a refused key; otherwise the entry, which the
// caller must still check for refused.
FileSettingsStore::KeyFile* FileSettingsStore::Open(const std::string& key) {
    const std::string file = FileOf(key);
    if (file.empty()) {
        if (refusedKeys.insert(key).second)
            Tell("Settings: the key \"" + key +
                 "\" is refused (it names nothing, or a part of it starts with a dot or holds a control "
                 "character); its settings are neither read nor stored");
        return nullptr;
    }
    auto known = files.find(file);
    if (known != files.end())
        return &known->second;
    // The entry is created before loading, so the outcome, refusal included, lasts as long as the
    // store. Edits made to the file by others after this point are not seen.
    KeyFile& entry = files[file];
    if (Load(file, entry.values))
        return &entry;
    // Load fails alike for a missing and an unreadable file; this check tells them apart.
    if (::access(file.c_str(), F_OK) == 0) {
        // There but not readable: never replaced with less.
        entry.refused = true;
        return &entry;
    }
    // Not stored here yet: the values of an earlier version move over once.
    const std::string legacy = LegacyFileOf(key);
    // The result of the save does not matter here: if it fails or is held back, the values are
    // already in memory and still marked as changed. The legacy file itself is left in place.
    if (!legacy.empty() && Load(legacy, entry.values))
        Changed(file, entry);
    return &entry;
}

// While writes are held, true means only that the change is in memory; a failure to store it shows
// up in EndWrites.
bool FileSettingsStore::Changed(const std::string& file, KeyFile& entry) {
    entry.changed = true;
    return held > 0 || Save(file, entry);
}

bool FileSettingsStore::Read(const std::string& key, const std::string& name, SettingValue& value) {
    std::lock_guard<std::mutex> guard(lock);
    const KeyFile* entry = Open(key);
    if (!entry || entry->refused)
        return false;
    auto it = entry->values.find(name);
    if (it == entry->values.end())
        return false;
    value = it->second;
    return true;
}

bool FileSettingsStore::Write(const std::string& key, const std::string& name, const SettingValue& value) {
    std::lock_guard<std::mutex> guard(lock);
    KeyFile* entry = Open(key);
    if (!entry || entry->refused)
        return false;
    auto it = entry->values.find(name);
    // An equal value is skipped only if nothing is pending. After a failed save, writing the same
    // value again goes on to another attempt.
    if (it != entry->values.end() && it->second == value && !entry->changed)
        return true; // the file holds it already
    entry->values[name] = value;
    return Changed(FileOf(key), *entry);
}

bool FileSettingsStore::Erase(const std::string& key, const std::string& name) {
    std::lock_guard<std::mutex> guard(lock);
    KeyFile* entry = Open(key);
    if (!entry || entry->refused)
        return false;
    // Erasing a name that is absent counts as success, and touches the file only if an earlier
    // change still waits.
    if (entry->values.erase(name) == 0 && !entry->changed)
        return true;
    return Changed(FileOf(key), *entry);
}

// Calls nest: with two BeginWrites, only the second EndWrites saves.
void FileSettingsStore::BeginWrites() {
    std::lock_guard<std::mutex> guard(lock);
    ++held;
}

bool FileSettingsStore::EndWrites() {
    std::lock_guard<std::mutex> guard(lock);
    // An EndWrites without a BeginWrites does nothing, so held cannot drop below zero.
    if (held == 0 || --held > 0)
        return true;
    bool stored = true;
    for (auto& [file, entry] : files)
        if (entry.changed && !entry.refused)
            stored = Save(file, entry) && stored;
    return stored;
}

std::unique_ptr<SettingsStore> CreateUserSettingsStore() {
    return std::make_unique<FileSettingsStore>(UserConfigFolder());
}

// Keys are compared exactly as given, without the splitting and lower-casing of the file store.
// The call is counted even when nothing is found.
bool MemorySettingsStore::Read(const std::string& key, const std::string& name, SettingValue& value) {
    ++reads;
    auto it = values.find(MemoryKey(key, name));
    if (it == values.end())
        return false;
    value = it->second;
    return true;
}

bool MemorySettingsStore::Write(const std::string& key, const std::string& name, const SettingValue& value) {
    // Counted before the failure switch, so refused attempts show up in the count as well.
    ++writes;
    if (failWrites)
        return false;
    values[MemoryKey(key, name)] = value;
    return true;
}

bool MemorySettingsStore::Erase(const std::string& key, const std::string& name) {
    // False means the name was absent, whereas the file store returns true in that case.
    return values.erase(MemoryKey(key, name)) > 0;
}

} // namespace Platform
