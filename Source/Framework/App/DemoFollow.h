#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Kit {

// Whether a replay follows its recording. Playback hands back what the recording
// read from outside (a file, a setting) without asking the system; but what the
// replay wrote itself it reads back as it wrote it, and that must be what the
// recording read there: recorded bytes handed back in its place would hide where
// the replay went. A checkpoint (the game's screen switches, each with the
// player's progress) must come at the update and with the text of the
// recording's next one. The first difference is the replay's departure from its
// recording, kept with its update and the two sides; what follows it is its
// consequence and is not kept.
class DemoFollow {
public:
    // What a read found: nothing, or bytes.
    struct Found {
        bool present = false;
        std::vector<uint8_t> bytes;
        bool operator==(const Found& other) const { return present == other.present && bytes == other.bytes; }
        bool operator!=(const Found& other) const { return !(*this == other); }
    };

    // A new replay: nothing written, read or passed yet.
    void Clear();

    // This run wrote the file (or moved one into or out of its place): its later
    // reads of it are of the disk. Any thread.
    void NoteFileWritten(const std::string& path);
    // This run wrote the setting, and the recording's write of it succeeded: its
    // later reads of it are of this value.
    void NoteSettingWritten(const std::string& name, Found value);

    // What a read hands back to the replay. A file or setting this run wrote is its
    // own (`own` reads the file from the disk), and differs from what the recording
    // read there only when the replay left the recording. One it did not write is
    // what the recording read, which stays what the replay saw before, if it read it
    // before: the recording alone changed it otherwise.
    Found FileRead(const std::string& path, const Found& recorded, const std::function<Found()>& own,
                   int update);
    Found SettingRead(const std::string& name, const Found& recorded, int update);

    // A checkpoint this replay passes, against the recording's next one (its text
    // and update), if the recording has one left; the recording's are passed in
    // order. A demo file keeps its recording's checkpoints as its markers; one
    // recorded before checkpoints were kept has none, and nothing is compared.
    struct Checkpoint {
        std::string name;
        int update = 0;
    };
    void Pass(const Checkpoint& passed, const std::vector<Checkpoint>& recorded);
    int CheckpointsPassed() const;
    // At the replay's end: the first of the recording's checkpoints this replay
    // never came to; empty when it came to all of them.
    std::string Unpassed(const std::vector<Checkpoint>& recorded) const;

    // Keeps the first departure (the update it came on and why), told in the debug
    // output; true when this was it.
    bool Depart(int update, const std::string& why);
    // Empty while the replay follows its recording.
    std::string Departure() const;

private:
    Found ReadBack(const std::string& what, const Found& recorded, const Found* own, int update);

    mutable std::mutex lock;
    std::set<std::string> filesWritten;
    std::map<std::string, Found> settingsWritten;
    // What each read handed back last, by what was read.
    std::map<std::string, Found> lastRead;
    size_t checkpointsPassed = 0;
    std::string departure;
};

} // namespace Kit
