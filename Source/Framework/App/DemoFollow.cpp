/*
 * Compares a running replay with its recording and keeps the first point where they part. FileRead
 * and SettingRead find out whether this run wrote what is being read, and ReadBack then chooses
 * the value to hand over. Pass checks each checkpoint against the recorded one of the same index.
 * Both paths report through Depart. One mutex guards all the state and is not recursive, so a
 * method must release it before it calls another that locks.
 */
#include "Framework/App/DemoFollow.h"

#include "Framework/Util/DebugOutput.h"

#include <algorithm>

namespace Kit {
namespace {

// Tells an empty file or setting ("0 bytes") from a missing one ("nothing").
std::string Amount(const DemoFollow::Found& found) {
    return found.present ? std::to_string(found.bytes.size()) + " bytes" : "nothing";
}

// Where two reads differ: their sizes and the first byte that differs.
std::string Difference(const DemoFollow::Found& replayed, const DemoFollow::Found& recorded) {
    std::string text =
        "this replay has " + Amount(replayed) + " there, the recording read " + Amount(recorded);
    if (replayed.present && recorded.present) {
        // Given both ends, mismatch stops at the end of the shorter side. If the replay has "abc"
        // and the recording "abcd", the difference is at byte 3, counted from 0.
        const auto mine = std::mismatch(replayed.bytes.begin(), replayed.bytes.end(), recorded.bytes.begin(),
                                        recorded.bytes.end())
                              .first;
        text += "; the first difference at byte " + std::to_string(mine - replayed.bytes.begin());
    }
    return text;
}

} // namespace

void DemoFollow::Clear() {
    std::lock_guard<std::mutex> hold(lock);
    filesWritten.clear();
    settingsWritten.clear();
    lastRead.clear();
    checkpointsPassed = 0;
    departure.clear();
}

void DemoFollow::NoteFileWritten(const std::string& path) {
    std::lock_guard<std::mutex> hold(lock);
    // Paths are compared as text, so FileRead must be given the same spelling to find the file
    // here.
    filesWritten.insert(path);
}

void DemoFollow::NoteSettingWritten(const std::string& name, Found value) {
    std::lock_guard<std::mutex> hold(lock);
    // A later write replaces the earlier value, as a read should give the last one written.
    settingsWritten[name] = std::move(value);
}

DemoFollow::Found DemoFollow::FileRead(const std::string& path, const Found& recorded,
                                       const std::function<Found()>& own, int update) {
    bool written = false;
    {
        std::lock_guard<std::mutex> hold(lock);
        written = filesWritten.count(path) > 0;
    }
    // The disk is read outside the lock: a save of another thread may note itself meanwhile.
    const Found mine = written ? own() : Found();
    // The prefix goes into the message and also into the lastRead key, where it keeps a file and a
    // setting of the same name apart.
    return ReadBack("the file " + path, recorded, written ? &mine : nullptr, update);
}

DemoFollow::Found DemoFollow::SettingRead(const std::string& name, const Found& recorded, int update) {
    Found mine;
    bool written = false;
    {
        std::lock_guard<std::mutex> hold(lock);
        const auto found = settingsWritten.find(name);
        written = found != settingsWritten.end();
        // Copied under the lock, since another write could replace the stored value once the lock
        // is released.
        if (written)
            mine = found->second;
    }
    return ReadBack("the setting " + name, recorded, written ? &mine : nullptr, update);
}

// A null own means this run did not write it. Say the recording read A, then B, and this replay
// wrote nothing: the first read hands over A, and the second hands over A again and is a
// departure. Had the replay written C, it would get C, with a departure if the recording read
// anything else.
DemoFollow::Found DemoFollow::ReadBack(const std::string& what, const Found& recorded, const Found* own,
                                       int update) {
    Found handed = recorded;
    std::string why;
    {
        std::lock_guard<std::mutex> hold(lock);
        const auto before = lastRead.find(what);
        if (own) {
            handed = *own;
            if (*own != recorded)
                why = what + " read back is not what this replay wrote there: " + Difference(*own, recorded);
        } else if (before != lastRead.end() && before->second != recorded) {
            // The recording wrote it between the two reads; this replay did not.
            handed = before->second;
            why = what + " changed in the recording since this replay last read it, and the replay did not " +
                  "write it: " + Difference(handed, recorded);
        }
        // Stores what was handed over, not what was recorded, so the next read is compared with
        // what the replay really saw.
        lastRead[what] = handed;
    }
    // Depart takes the same mutex, so calling it inside the block above would deadlock.
    if (!why.empty())
        Depart(update, why);
    return handed;
}

void DemoFollow::Pass(const Checkpoint& passed, const std::vector<Checkpoint>& recorded) {
    size_t index = 0;
    {
        std::lock_guard<std::mutex> hold(lock);
        // Counted before any comparison, so a checkpoint that differs still uses up its place and
        // the next one is compared with the next recorded entry.
        index = checkpointsPassed++;
    }
    if (recorded.empty())
        return; // recorded before checkpoints were kept: nothing to compare with
    if (index >= recorded.size()) {
        Depart(passed.update,
               "this replay passed\n  " + passed.name + "\nafter the last of the recording's checkpoints");
        return;
    }
    const Checkpoint& expected = recorded[index];
    // The update must match as well as the name: the same checkpoint at update 120 instead of 118
    // is a departure.
    if (expected.name != passed.name || expected.update != passed.update)
        Depart(passed.update, "this replay passed\n  " + passed.name +
                                  "\nwhere the recording passed, at update " +
                                  std::to_string(expected.update) + ",\n  " + expected.name);
}

int DemoFollow::CheckpointsPassed() const {
    std::lock_guard<std::mutex> hold(lock);
    return static_cast<int>(checkpointsPassed);
}

std::string DemoFollow::Unpassed(const std::vector<Checkpoint>& recorded) const {
    std::lock_guard<std::mutex> hold(lock);
    if (recorded.empty() || checkpointsPassed >= recorded.size())
        return {};
    // The count of passed checkpoints is also the index of the next one: after 3 of 5,
    // recorded[3], the fourth, is reported. Passes are counted here, not matches.
    const Checkpoint& missed = recorded[checkpointsPassed];
    return "the recording passed, at update " + std::to_string(missed.update) + ",\n  " + missed.name +
           "\nwhich this replay never came to (" + std::to_string(checkpointsPassed) +
           " of the recording's " + std::to_string(recorded.size()) + " checkpoints passed)";
}

bool DemoFollow::Depart(int update, const std::string& why) {
    std::string told;
    {
        std::lock_guard<std::mutex> hold(lock);
        // The stored text begins with "update", so it is never empty once set and can serve as the
        // flag for a departure already kept.
        if (!departure.empty())
            return false;
        departure = "update " + std::to_string(update) + ": " + why;
        // The copy lets the debug output be written after the lock is released.
        told = departure;
    }
    WriteDebugOutput("Demo: this replay left its recording at " + told + "\n");
    return true;
}

std::string DemoFollow::Departure() const {
    std::lock_guard<std::mutex> hold(lock);
    return departure;
}

} // namespace Kit
