// Settings kept between runs, and the small process services: single instance,
// command line, clipboard, web addresses, version and crash-report header.
#include "Framework/App/AppBase.h"

#include "Framework/App/Demo.h"

#include "Framework/Util/ByteReader.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Platform/Folders.h"
#include "Platform/SettingsStore.h"
#include "Platform/TextCodec.h"

#include <cstdio>

#include <cstring>

namespace Kit {
namespace {

constexpr int kLowestWindowCoordinate = -32768;
constexpr int kHighestWindowCoordinate = 32767;

// Lowest byte first, whatever the machine's own order: 258 gives 02 01 00 00.
std::vector<uint8_t> DwordBytes(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

// A setting as a replay compares it: its type's four bytes, then its value.
DemoFollow::Found SettingFound(uint32_t type, const uint8_t* data, uint32_t size) {
    DemoFollow::Found found;
    // Present even when the value is empty. The bytes then hold just the type, which tells an
    // empty setting from a missing one.
    found.present = true;
    found.bytes = DwordBytes(type);
    if (data && size)
        found.bytes.insert(found.bytes.end(), data, data + size);
    return found;
}

} // namespace

// Splits a setting's name into the store's key and value name. With registryKey "Studio\Game\" and
// valueName "Scores\Best", the key is "SOFTWARE\Studio\Game\Scores" and the name "Best". Without a
// registryKey it returns false and leaves both outputs alone.
bool AppBase::SettingsPath(const std::string& valueName, std::string& key, std::string& name) const {
    if (registryKey.empty())
        return false;
    std::string base = registryKey;
    if (!base.empty() && (base.back() == '\\' || base.back() == '/'))
        base.pop_back();
    key = "SOFTWARE\\" + base;
    name = valueName;
    size_t slash = valueName.rfind('\\');
    if (slash != std::string::npos) {
        key += "\\" + valueName.substr(0, slash);
        name = valueName.substr(slash + 1);
    }
    return true;
}

// Writes one setting and returns whether it was stored. During demo playback the store is not
// touched: the answer comes from the recording, so the game takes the same branches as it did
// then.
bool AppBase::RegistryWrite(const std::string& valueName, uint32_t type, const uint8_t* data, uint32_t size) {
    if (demoPlayback) {
        // The recorded outcome; once the user asks to leave, writes are dropped.
        if (userExitRequested)
            return true;
        if (!DemoTakeRecord(Demo::RegistryWrite)) {
            DemoAskedUnrecorded("a write of the setting " + valueName);
            return false;
        }
        if (!DemoStreamHolds(1))
            return DemoEndsInside(DemoRecordText("a write of the setting " + valueName));
        // A write that failed in the recording fails here too, and is not noted, so later reads
        // are not handed a value that was not stored.
        if (demoBuffer.ReadBits(1, false) == 0)
            return false;
        // What the recording wrote is what the replay reads back.
        demoFollow.NoteSettingWritten(valueName, SettingFound(type, data, size));
        return true;
    }
    std::string key;
    std::string name;
    bool written = false;
    // Without a store or a registry key the write counts as failed, and that outcome is still
    // recorded below.
    if (settingsStore && SettingsPath(valueName, key, name)) {
        Platform::SettingValue value;
        value.type = type;
        if (data && size)
            value.data.assign(data, data + size);
        // The store says whether the value really reached the disk.
        written = settingsStore->Write(key, name, value);
    }
    // One bit after the header, which is what the playback branch above reads. The two must change
    // together.
    if (demoRecording && !shutdown) {
        DemoWriteHeader(Demo::RegistryWrite);
        demoBuffer.WriteBits(written ? 1 : 0, 1);
    }
    return written;
}

// The playback side of RegistryRead. On entry size is the room in data, on success the length of
// the value; type, data and size are left alone on failure.
bool AppBase::DemoRegistryRead(const std::string& valueName, uint32_t& type, uint8_t* data, uint32_t& size) {
    if (userExitRequested)
        return false;
    if (!DemoTakeRecord(Demo::RegistryRead)) {
        DemoAskedUnrecorded("a read of the setting " + valueName);
        return false;
    }
    const std::string what = DemoRecordText("a read of the setting " + valueName);
    if (!DemoStreamHolds(1))
        return DemoEndsInside(what);
    DemoFollow::Found recorded;
    // Follows the layout RegistryRead records: one bit for found, then, if it is set, the type as
    // 32 bits, the length and the bytes.
    if (demoBuffer.ReadBits(1, false) != 0) {
        if (!DemoStreamHolds(32))
            return DemoEndsInside(what);
        const uint32_t recordedType = static_cast<uint32_t>(demoBuffer.ReadInt32());
        std::vector<uint8_t> bytes;
        if (!DemoReadBytes(bytes, what))
            return false;
        recorded = SettingFound(recordedType, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    // A setting the replay wrote itself is read back as it wrote it.
    const DemoFollow::Found handed = demoFollow.SettingRead(valueName, recorded, updateCount);
    // The record is consumed whole; a value larger than the caller's buffer is
    // refused as the settings store refuses it.
    ByteReader value(handed.bytes.data(), handed.bytes.size());
    uint32_t handedType = 0;
    // The type has to be read before Remaining is asked, since only what follows it is the value.
    // A stored number is 8 bytes here, of which 4 remain after the type.
    if (!handed.present || !value.ReadU32(handedType) || value.Remaining() > size)
        return false;
    type = handedType;
    size = static_cast<uint32_t>(value.Remaining());
    if (size)
        std::memcpy(data, value.Here(), size);
    return true;
}

// On entry size is the room in data; on success it is the value's length. On failure the outputs
// keep what they held.
bool AppBase::RegistryRead(const std::string& valueName, uint32_t& type, uint8_t* data, uint32_t& size) {
    if (demoPlayback)
        return DemoRegistryRead(valueName, type, data, size);
    std::string key;
    std::string name;
    Platform::SettingValue value;
    // A value larger than the caller's buffer counts as not found. It is recorded that way too, so
    // a replay gets the same answer.
    bool found = settingsStore && SettingsPath(valueName, key, name) &&
                 settingsStore->Read(key, name, value) && value.data.size() <= size;
    if (found) {
        type = value.type;
        size = static_cast<uint32_t>(value.data.size());
        if (size)
            std::memcpy(data, value.data.data(), size);
    }
    // Recorded after the copy, because type, data and size hold the value itself only from then
    // on. When nothing was found, the record ends with its single bit.
    if (demoRecording && !shutdown) {
        DemoWriteHeader(Demo::RegistryRead);
        demoBuffer.WriteBits(found ? 1 : 0, 1);
        if (found) {
            demoBuffer.WriteInt32(static_cast<int>(type));
            demoBuffer.WriteInt32(static_cast<int>(size));
            demoBuffer.WriteBytes(data, static_cast<int>(size));
        }
    }
    return found;
}

// The text is stored without a closing zero; RegistryReadString takes its length from the stored
// size.
bool AppBase::RegistryWriteString(const std::string& valueName, const std::string& text) {
    return RegistryWrite(valueName, Platform::SettingString, reinterpret_cast<const uint8_t*>(text.data()),
                         static_cast<uint32_t>(text.size()));
}

// The cast keeps the bit pattern, so negative numbers survive: -1 is stored as FF FF FF FF and
// read back as -1.
bool AppBase::RegistryWriteInteger(const std::string& valueName, int value) {
    std::vector<uint8_t> bytes = DwordBytes(static_cast<uint32_t>(value));
    return RegistryWrite(valueName, Platform::SettingDword, bytes.data(), 4);
}

bool AppBase::RegistryWriteBoolean(const std::string& valueName, bool value) {
    return RegistryWriteInteger(valueName, value ? 1 : 0);
}

bool AppBase::RegistryReadInteger(const std::string& valueName, int& value) {
    // Room for any value a settings file holds, so that one of the wrong size is
    // told rather than passed over as missing.
    std::vector<uint8_t> bytes(4096);
    uint32_t type = 0;
    uint32_t size = static_cast<uint32_t>(bytes.size());
    if (!RegistryRead(valueName, type, bytes.data(), size))
        return false;
    // A missing setting is passed over silently, while one of another type or size leaves a line
    // in the debug output. In both cases value is unchanged, so callers can preset a default.
    if (type != Platform::SettingDword || size != 4) {
        WriteDebugOutput("Settings: " + valueName + " is not stored as a number; it is not read\n");
        return false;
    }
    int32_t stored = 0;
    ByteReader(bytes.data(), size).ReadI32(stored);
    value = stored;
    return true;
}

// Both bounds are allowed values. Outside them, value keeps what the caller put there.
bool AppBase::RegistryReadInteger(const std::string& valueName, int lowest, int highest, int& value) {
    int stored = 0;
    if (!RegistryReadInteger(valueName, stored))
        return false;
    if (stored < lowest || stored > highest) {
        WriteDebugOutput("Settings: " + valueName + " " + std::to_string(static_cast<uint32_t>(stored)) +
                         " is not between " + std::to_string(lowest) + " and " + std::to_string(highest) +
                         "; it is not read\n");
        return false;
    }
    value = stored;
    return true;
}

bool AppBase::RegistryReadBoolean(const std::string& valueName, bool& value) {
    // Stored as 0 or 1: any other number was not written by the game.
    int number = 0;
    if (!RegistryReadInteger(valueName, 0, 1, number))
        return false;
    value = number != 0;
    return true;
}

// A string of more than 4096 bytes does not fit the buffer and is refused whole rather than cut
// short. The text is then left as it was.
bool AppBase::RegistryReadString(const std::string& valueName, std::string& text) {
    std::vector<uint8_t> buffer(4096);
    uint32_t type = 0;
    uint32_t size = static_cast<uint32_t>(buffer.size());
    if (!RegistryRead(valueName, type, buffer.data(), size) || type != Platform::SettingString)
        return false;
    text.assign(buffer.begin(), buffer.begin() + size);
    return true;
}

void AppBase::RegistryEraseValue(const std::wstring& valueName) {
    std::string key;
    std::string name;
    if (settingsStore && SettingsPath(NarrowString(valueName), key, name))
        settingsStore->Erase(key, name);
}

void AppBase::StoreSettings() {
    if (settingsStore)
        settingsStore->BeginWrites();
    // Runs even without a store, because each write also makes a demo record while recording, or
    // takes one during playback.
    WriteToRegistry();
    // A file that cannot be written is told by the store, with its path and why.
    if (settingsStore)
        settingsStore->EndWrites();
}

void AppBase::WriteToRegistry() {
    RegistryWriteInteger("InProgress", 0);
    // Automatic mutes are taken off first, so that they are not kept for the next run: a count of
    // 1 with 1 automatic is stored as 0, a count of 2 with 1 automatic as 1.
    RegistryWriteInteger("Muted", muteCount - autoMuteCount > 0 ? 1 : 0);
    // Volumes are kept as whole percent: 0.5 is stored as 50, and ReadFromRegistry divides by 100
    // to get 0.5 back.
    RegistryWriteInteger("MusicVolume", static_cast<int>(musicVolume * 100));
    RegistryWriteInteger("SfxVolume", static_cast<int>(sfxVolume * 100));
    RegistryWriteInteger("ScreenMode", windowed ? 0 : 1);
    RegistryWriteInteger("PreferredX", preferredX);
    RegistryWriteInteger("PreferredY", preferredY);
    RegistryWriteInteger("CustomCursors", customCursors ? 1 : 0);
    RegistryWriteInteger("InProgress", 0);
    RegistryWriteInteger("WaitForVSync", waitForVSync ? 1 : 0);
}

void AppBase::ReadFromRegistry() {
    registryRead = true;
    // The resources may name another key, with the present one as fallback. This must come before
    // the first read, since SettingsPath builds each path from it.
    registryKey = NarrowString(GetText("RegistryKey", WidenString(registryKey)));
    if (registryKey.empty())
        return;
    // A value out of its range keeps the default, with a line saying so.
    int value = 0;
    RegistryReadInteger("InProgress", 0, 1, value);
    if (RegistryReadInteger("Muted", 0, 1, value))
        muteCount = value;
    if (RegistryReadInteger("MusicVolume", 0, 100, value))
        musicVolume = value / 100.0;
    if (RegistryReadInteger("SfxVolume", 0, 100, value))
        sfxVolume = value / 100.0;
    if (RegistryReadInteger("ScreenMode", 0, 1, value))
        windowed = value == 0;
    // A window's place on the desktop: -1 (centred) or a coordinate a desktop can
    // have (16 bits), which the work area then bounds.
    if (RegistryReadInteger("PreferredX", kLowestWindowCoordinate, kHighestWindowCoordinate, value))
        preferredX = value;
    if (RegistryReadInteger("PreferredY", kLowestWindowCoordinate, kHighestWindowCoordinate, value))
        preferredY = value;
    if (RegistryReadBoolean("CustomCursors", customCursors))
        EnforceCursor();
    RegistryReadBoolean("WaitForVSync", waitForVSync);
    // A 1 still standing here means the last run did not get as far as WriteToRegistry, which sets
    // it to 0. If the setting is missing, lastRunEndedCleanly keeps its value.
    if (RegistryReadInteger("InProgress", 0, 1, value))
        lastRunEndedCleanly = value == 0;
    // Marks this run as under way. It has to follow the read above, or each run would find its own
    // mark and take the last one for broken off. A screen saver run leaves the mark alone.
    if (!screenSaverMode)
        RegistryWriteInteger("InProgress", 1);
}

std::string AppBase::InstanceLockFile() {
    // The folder and file name are joined as they stand, so the folder path must end with its
    // separator.
    return (dataFolderPath.empty() ? UserDataFolderPath() : dataFolderPath) +
           Platform::SafeFileName(productName) + ".lock";
}

// Where singleInstance is off, both notices return at once, so a lock that is held elsewhere or
// fails does not stop the program or warn the player.
void AppBase::TakeInstanceLock() {
    const std::string lockFile = InstanceLockFile();
    switch (instanceLock.Acquire(lockFile)) {
    case Platform::InstanceLock::Result::Acquired:
        return;
    case Platform::InstanceLock::Result::HeldElsewhere:
        NotifyOtherInstanceAndExit();
        return;
    case Platform::InstanceLock::Result::Failed:
        NotifyInstanceLockFailed(lockFile, instanceLock.Problem());
        return;
    }
}

Platform::InstanceLock::Standing AppBase::CheckInstanceLock() {
    // Without singleInstance the lock is not asked and counts as held, so callers need no separate
    // case for programs that allow several copies.
    return singleInstance ? instanceLock.Check() : Platform::InstanceLock::Standing::Held;
}

std::wstring AppBase::NameForPlayer() const {
    if (!title.empty())
        return title;
    return WidenString(productName.empty() ? std::string("The game") : productName);
}

void AppBase::NotifyInstanceLockFailed(const std::string& lockFile, const std::string& why) {
    // Saving without the lock could write over what another copy saves, or have
    // it written over: the session is played unsaved, and the player knows it
    // before playing.
    if (!singleInstance)
        return;
    WriteDebugOutput("Instance lock: " + lockFile + " cannot be taken (" + why +
                     "); nothing is saved in this run, so that no other copy of the game loses its saves\n");
    const std::wstring name = NameForPlayer();
    std::wstring text =
        GetText("LOCK_FAILED", L"%PRODUCT% cannot lock its saved games (%PATH%: %REASON%), so "
                               L"another copy of the game could write over them. You can play, "
                               L"but nothing will be saved.");
    const std::pair<const wchar_t*, std::wstring> fills[] = {
        {L"%PRODUCT%", name}, {L"%PATH%", WidenString(lockFile)}, {L"%REASON%", WidenString(why)}};
    // The search goes on behind the text just put in. A value that contains its own token, such as
    // a path with "%PATH%" in it, would otherwise be replaced without end.
    for (const auto& [token, value] : fills)
        for (size_t at = text.find(token); at != std::wstring::npos; at = text.find(token, at + value.size()))
            text.replace(at, std::wcslen(token), value);
    ShowBox(text, name, MessageBoxType::IconWarning);
}

void AppBase::NotifyOtherInstanceAndExit() {
    // The running copy holds the instance lock; there is no message to send it on
    // this desktop, so the second copy says so and leaves, having written nothing.
    if (!singleInstance)
        return;
    const std::wstring name = NameForPlayer();
    const std::wstring text =
        GetText("ALREADY_RUNNING", name + L" is already running. Switch to its window to play.");
    std::fprintf(stderr, "%s\n", Platform::WideToUtf8(text).c_str());
    ShowBox(text, name, MessageBoxType::IconInformation);
    Exit(0);
}

// Passes over the program's own path and hands on the rest. For "/opt/my game/run" level=3, with
// the path in quotes, the search for a blank starts after the closing quote and HandleCommandLine
// gets level=3. An unquoted path ends at its first blank. If the opening quote is not closed,
// nothing is handed on.
void AppBase::ParseCommandLine() {
    const std::string& line = commandLine;
    size_t position = 0;
    bool complete = true;
    if (!line.empty() && line[0] == '"') {
        size_t close = line.find('"', 1);
        if (close == std::string::npos)
            complete = false;
        else
            position = close + 1;
    }
    if (complete) {
        size_t blank = line.find(' ', position);
        if (blank != std::string::npos)
            HandleCommandLine(line.substr(blank + 1));
    }
    commandLineParsed = true;
}

void AppBase::HandleCommandLine(const std::string& text) {
    // Split into name=value pairs; the program has no options, so none is used.
    std::string name;
    std::string value;
    bool quoted = false;
    bool inValue = false;
    auto finish = [&] {
        name.clear();
        value.clear();
        inValue = false;
    };
    // A blank ends a pair except inside quotes, and a closing quote ends one by itself. Only the
    // first = divides name from value: a=b=c gives the name a and the value b=c.
    for (char c : text) {
        if (c == '"') {
            if (quoted)
                finish();
            quoted = !quoted;
        } else if (c == ' ' && !quoted) {
            finish();
        } else if (c == '=' && !inValue) {
            inValue = true;
        } else {
            (inValue ? value : name) += c;
        }
    }
    finish();
}

void AppBase::SetClipboard(const std::string& text) {
    // A replay must not overwrite what the user has on the clipboard now.
    if (demoPlayback || !system)
        return;
    system->SetClipboardText(text);
}

std::string AppBase::GetClipboard() {
    std::string text;
    if (!demoPlayback && system)
        text = system->GetClipboardText();
    // Recorded while recording; during playback the recorded text.
    DemoSyncString(text);
    // Follows the sync, so it is the recorded text whose length is noted, modulo 65536: 70000
    // bytes give 4464.
    if (demoRecording && !shutdown)
        NoteDemoPrivateBytes(text.size() % 65536);
    return text;
}

bool AppBase::OpenURL(const std::string& url, bool shutdownAfter) {
    // Asking again for an address still being opened succeeds without opening it twice, and the
    // first request's shutdownAfter stays in force.
    if (urlPending && url == pendingUrl)
        return true;
    // Set before the opener is called, because the outcome handlers work on these fields:
    // OnUrlOpened reads shutdownAfterUrl, and both clear urlPending.
    shutdownAfterUrl = shutdownAfter;
    urlPending = true;
    pendingUrl = url;
    urlRequestTime = Now();
    // Only http and https addresses are handed on, to the opener program directly.
    if (system && system->OpenUrl(url))
        return true;
    OnUrlOpenFailed(url);
    return false;
}

void AppBase::OnUrlOpenFailed(const std::string&) {
    // With the flag cleared, the same address can be tried again.
    urlPending = false;
}

void AppBase::OnUrlOpened(const std::string&) {
    urlPending = false;
    if (shutdownAfterUrl)
        Shutdown();
}

std::string AppBase::GetProductVersion(const std::string&) {
    // Program files carry no version resource here.
    return {};
}

std::string AppBase::GetCrashInfoText() {
    // From milliseconds to whole seconds: 3725000 gives 3725, shown as 01:02:05. Hours are not
    // wrapped into days, so 90000 seconds show as 25:00:00.
    uint32_t seconds = (Now() - timeLoaded) / 1000;
    std::string text = "Product: " + productName + "\r\n";
    text += "Version: " + productVersion + "\r\n";
    text +=
        "Time Loaded: " + FormatString("%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                                       static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    text += std::string("\r\nFullscreen: ") + (windowed ? "No" : "Yes");
    // A std::thread::id cannot be turned into a number directly, so its hash is printed. It serves
    // to compare threads and need not match the system's own thread number.
    text += "\r\nPrimary ThreadId: " +
            FormatString("%X", static_cast<unsigned>(std::hash<std::thread::id>()(primaryThreadId)));
    text += "\r\n";
    return text;
}

} // namespace Kit
