#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Platform {

// Value types of the settings store, numbered like the registry's.
constexpr uint32_t SettingString = 1; // bytes of 8-bit text
constexpr uint32_t SettingBinary = 3;
constexpr uint32_t SettingDword = 4; // four bytes, little-endian

struct SettingValue {
    uint32_t type = SettingDword;
    std::vector<uint8_t> data;

    bool operator==(const SettingValue& o) const { return type == o.type && data == o.data; }
};

// Typed values under keys. A key is a path of names separated by '\' or '/', such
// as "SOFTWARE\Vendor\Product\Test3D".
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool Read(const std::string& key, const std::string& name, SettingValue& value) = 0;
    // True only when the value is really stored.
    virtual bool Write(const std::string& key, const std::string& name, const SettingValue& value) = 0;
    virtual bool Erase(const std::string& key, const std::string& name) = 0;
    // Receives a line for each file the store refuses to read and each damaged line
    // it skips, once each.
    virtual void SetReporter(std::function<void(const std::string& line)>) {}
    // Writes and erasures between BeginWrites and EndWrites are kept and stored
    // together at EndWrites (pairs may nest; the outermost end stores); Write and
    // Erase then answer whether the value was kept, and EndWrites whether all of
    // them reached the disk.
    virtual void BeginWrites() {}
    virtual bool EndWrites() { return true; }
};

// Keeps every key in a file of its own below a root folder, in lower case with
// blanks as dashes: "SOFTWARE\My Company\My Game" lives in
// <root>/my-company/my-game/settings.ini (the registry's software branch has no
// folder) and its subkey "Test3D" in <root>/my-company/my-game/test3d/settings.ini.
// A key without a file there is read once from where earlier versions kept it,
// <root>/SOFTWARE/My Company/My Game/.values, and stored in the new place. A key's
// file is read and parsed once, when first needed, and its values kept; a write
// that changes a value replaces the file atomically (Platform::ReplaceFileSafe),
// at once or, between BeginWrites and EndWrites, once for all. Key names that
// would leave the root ("..", empty parts) are refused, told once each. A file is read only when
// it is a regular one of at most 1 MiB (a pipe, a device or a folder in its place
// is refused, never waited on, and never written over).
class FileSettingsStore : public SettingsStore {
public:
    explicit FileSettingsStore(std::string rootFolder);
    bool Read(const std::string& key, const std::string& name, SettingValue& value) override;
    bool Write(const std::string& key, const std::string& name, const SettingValue& value) override;
    bool Erase(const std::string& key, const std::string& name) override;
    void BeginWrites() override;
    bool EndWrites() override;

    // The file that holds a key, or empty when the key name is refused.
    std::string FileOf(const std::string& key) const;
    // Where earlier versions kept the key.
    std::string LegacyFileOf(const std::string& key) const;
    void SetReporter(std::function<void(const std::string& line)> reporter) override;

protected:
    // The two ways to the disk, which a test may count: reading a key's file (false
    // with `refusal` empty when there is none), and replacing one whole.
    virtual bool ReadFileText(const std::string& file, std::string& text, std::string& refusal) const;
    virtual bool ReplaceFileText(const std::string& file, const std::string& text) const;

private:
    using Values = std::map<std::string, SettingValue>;
    // A key's file as read: its values, whether it could not be read (and so is
    // never written over), whether they changed since the file was written, and why
    // it could not be written last (told once until it is written again).
    struct KeyFile {
        Values values;
        bool refused = false;
        bool changed = false;
        std::string toldFailure;
    };
    // The key's parts; false for a refused key name.
    static bool SplitKey(const std::string& key, std::vector<std::string>& parts);
    bool Load(const std::string& file, Values& values) const;
    // The key's file, read on first use (from its earlier place when it is absent);
    // null for a refused key name.
    KeyFile* Open(const std::string& key);
    // Stores the file's values now unless writes are held.
    bool Changed(const std::string& file, KeyFile& entry);
    bool Save(const std::string& file, KeyFile& entry) const;
    void Tell(const std::string& line) const;

    std::string root;
    std::function<void(const std::string& line)> report;
    std::mutex lock;                      // over the files read and the writes held
    std::map<std::string, KeyFile> files; // by path
    std::set<std::string> refusedKeys;    // told once each
    int held = 0;
};

// The text form of one key's file: a line "name=type:payload" per value, with '%'
// escapes for control bytes, bytes above 126, '%', '=' and '#'; four-byte numbers are
// written in decimal. Damaged lines are skipped when parsing (their numbers, from 1,
// go to `damagedLines` when given).
std::map<std::string, SettingValue> ParseSettingsText(const std::string& text,
                                                      std::vector<int>* damagedLines = nullptr);
std::string FormatSettingsText(const std::map<std::string, SettingValue>& values);

// The store of the current user: $XDG_CONFIG_HOME, else ~/.config.
std::unique_ptr<SettingsStore> CreateUserSettingsStore();

// Values kept in memory only, for tests; writes can be made to fail.
class MemorySettingsStore : public SettingsStore {
public:
    bool Read(const std::string& key, const std::string& name, SettingValue& value) override;
    bool Write(const std::string& key, const std::string& name, const SettingValue& value) override;
    bool Erase(const std::string& key, const std::string& name) override;

    std::map<std::string, SettingValue> values; // "key|name" -> value
    bool failWrites = false;
    int reads = 0;
    int writes = 0;
};

} // namespace Platform
