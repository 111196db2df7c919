/*
 * Stands in for a sound device by keeping a small state record per voice and producing no sound.
 * Decoding measures a file's bytes, a voice takes a copy of that length, and playing, pausing and
 * resuming keep count of the milliseconds played. No timer or thread ends a voice: its end is
 * noticed when a later call looks the voice up and compares the time played with the length. One
 * mutex guards the tables of sounds, voices and held voices.
 */
#include "Platform/Audio.h"
#include "Platform/Clock.h"
#include "Platform/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace Platform {
namespace {

// False when the text would run past the end, so callers may probe offsets near it without a check
// of their own.
bool StartsWith(const std::vector<uint8_t>& bytes, size_t at, const char* text) {
    const size_t size = std::strlen(text);
    return at + size <= bytes.size() && std::memcmp(bytes.data() + at, text, size) == 0;
}

// 88200 bytes at 44100 a second give 2000. An unknown rate gives 0, which a voice takes as having
// no end; longer results stop at UINT32_MAX instead of wrapping.
uint32_t Milliseconds(uint64_t units, uint64_t unitsPerSecond) {
    if (unitsPerSecond == 0)
        return 0;
    return uint32_t(std::min<uint64_t>(units * 1000 / unitsPerSecond, UINT32_MAX));
}

// RIFF chunks: the "fmt " chunk's byte rate and the "data" chunk's size.
uint32_t WavLengthMs(const std::vector<uint8_t>& bytes) {
    uint64_t byteRate = 0;
    uint64_t dataSize = 0;
    // The first chunk follows 12 bytes: "RIFF", a size and "WAVE".
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint64_t size = ReadLittle32(bytes.data() + at + 4);
        // The byte rate is 8 bytes into the chunk's body, so it takes up at + 16 to at + 19; both
        // the chunk and the file must reach that far.
        if (StartsWith(bytes, at, "fmt ") && size >= 12 && at + 20 <= bytes.size())
            byteRate = ReadLittle32(bytes.data() + at + 16);
        else if (StartsWith(bytes, at, "data"))
            dataSize = std::min<uint64_t>(size, bytes.size() - at - 8);
        // Chunks are padded to an even length and the size leaves the padding out: a size of 5
        // moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return Milliseconds(dataSize, byteRate);
}

// The identification header's sample rate and the granule position of the last
// page, which counts the samples of the whole stream.
uint32_t OggVorbisLengthMs(const std::vector<uint8_t>& bytes) {
    static const char kIdentification[] = "\x01vorbis";
    const auto found = std::search(bytes.begin(), bytes.end(), kIdentification, kIdentification + 7);
    // The rate is the four bytes at offset 12 of this header, hence at least 16 bytes from the
    // match.
    if (found == bytes.end() || bytes.end() - found < 16)
        return 0;
    const uint32_t rate = ReadLittle32(&*found + 12);
    // Searches backwards, so the first match is the last page. 14 bytes are what a page needs up
    // to the end of its granule position: 6 before it and 8 of its own.
    for (size_t at = bytes.size() >= 14 ? bytes.size() - 14 : 0; at > 0; --at) {
        if (StartsWith(bytes, at, "OggS"))
            return Milliseconds(ReadLittle64(bytes.data() + at + 6), rate);
    }
    return 0;
}

class NullAudio : public Audio {
public:
    explicit NullAudio(Clock* endsBy) : clock(endsBy) {}

    int DecodeSound(SoundKind, std::vector<uint8_t> bytes) override {
        if (bytes.empty())
            return 0;
        std::lock_guard<std::mutex> hold(lock);
        const int handle = nextSound++;
        sounds[handle] = {bytes.size(), clock ? SoundLengthMs(bytes) : 0};
        return handle;
    }

    size_t SoundSize(int sound) override {
        std::lock_guard<std::mutex> hold(lock);
        auto found = sounds.find(sound);
        return found == sounds.end() ? 0 : found->second.size;
    }

    void FreeSound(int sound) override {
        std::lock_guard<std::mutex> hold(lock);
        sounds.erase(sound);
    }

    int CreateVoice(int sound) override {
        std::lock_guard<std::mutex> hold(lock);
        auto found = sounds.find(sound);
        if (found == sounds.end())
            return 0;
        const int handle = nextHandle++;
        voices[handle].lengthMs = found->second.lengthMs;
        return handle;
    }

    void FreeVoice(int voice) override {
        std::lock_guard<std::mutex> hold(lock);
        voices.erase(voice);
        held.erase(voice);
    }

    void SetLoop(int voice, bool loop) override {
        std::lock_guard<std::mutex> hold(lock);
        if (Voice* found = Find(voice))
            found->loop = loop;
    }

    void Play(int voice, bool restart, int64_t) override {
        std::lock_guard<std::mutex> hold(lock);
        // Find comes before the state test: a voice whose time has run out counts as stopped here
        // and starts afresh even without `restart`.
        Voice* found = Find(voice);
        if (!found || (!restart && found->state == VoiceState::Playing))
            return;
        if (restart || found->state == VoiceState::Stopped)
            found->playedMs = 0;
        found->state = VoiceState::Playing;
        found->startedAt = Now();
    }

    void Stop(int voice) override {
        std::lock_guard<std::mutex> hold(lock);
        if (Voice* found = Find(voice))
            found->state = VoiceState::Stopped;
        // Otherwise a voice stopped during a hold, then played and paused by its owner, would be
        // set going by ResumeOutput.
        held.erase(voice);
    }

    bool Pause(int voice) override {
        std::lock_guard<std::mutex> hold(lock);
        Voice* found = Find(voice);
        if (!found || found->state != VoiceState::Playing)
            return false;
        PauseVoice(*found);
        return true;
    }

    void SetVolume(int, double) override {}

    VoiceState GetState(int voice) override {
        std::lock_guard<std::mutex> hold(lock);
        const Voice* found = Find(voice);
        return found ? found->state : VoiceState::Stopped;
    }

    void HoldOutput() override {
        std::lock_guard<std::mutex> hold(lock);
        for (auto& entry : voices) {
            // Find is called for its effect: a voice already at its end becomes stopped instead of
            // being held and resumed later.
            if (Find(entry.first) && entry.second.state == VoiceState::Playing) {
                PauseVoice(entry.second);
                held.insert(entry.first);
            }
        }
    }

    bool ResumeOutput() override {
        std::lock_guard<std::mutex> hold(lock);
        for (int voice : held) {
            Voice* found = Find(voice);
            if (found && found->state == VoiceState::Paused) {
                found->state = VoiceState::Playing;
                // Counting starts anew from now, so the time spent on hold is not taken as played.
                found->startedAt = Now();
            }
        }
        held.clear();
        return true;
    }

    double GetOutputVolume() override { return 1.0; }

private:
    // What a voice needs of its sound is copied into it, so the sound may go first.
    struct Sound {
        size_t size = 0;
        uint32_t lengthMs = 0;
    };

    struct Voice {
        VoiceState state = VoiceState::Stopped;
        bool loop = false;
        // 0: plays until stopped.
        uint32_t lengthMs = 0;
        uint32_t startedAt = 0;
        // Played before the last start or resume.
        uint32_t playedMs = 0;
    };

    uint32_t Now() const { return clock ? clock->Milliseconds() : 0; }

    // The voice must be playing, or startedAt is stale. Started at 1000 and paused at 1400, it has
    // played 400; resumed at 2000, a sound of 1000 ms ends at 2600. The unsigned subtraction stays
    // right when the 32-bit time wraps between the two readings.
    void PauseVoice(Voice& voice) {
        voice.playedMs += Now() - voice.startedAt;
        voice.state = VoiceState::Paused;
    }

    // The voice, stopped first when its sound has played to its end.
    Voice* Find(int handle) {
        auto found = voices.find(handle);
        if (found == voices.end())
            return nullptr;
        Voice& voice = found->second;
        if (voice.state == VoiceState::Playing && !voice.loop && voice.lengthMs > 0 &&
            voice.playedMs + (Now() - voice.startedAt) >= voice.lengthMs)
            voice.state = VoiceState::Stopped;
        return &voice;
    }

    Clock* clock;
    // Not recursive: public methods take it, while Find and PauseVoice expect it to be held
    // already.
    std::mutex lock;
    std::map<int, Sound> sounds;
    std::map<int, Voice> voices;
    // Voices paused by HoldOutput, kept apart from those paused through Pause so that ResumeOutput
    // leaves the latter alone.
    std::set<int> held;
    int nextSound = 1;
    int nextHandle = 1;
};

} // namespace

uint32_t SoundLengthMs(const std::vector<uint8_t>& bytes) {
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE"))
        return WavLengthMs(bytes);
    if (StartsWith(bytes, 0, "OggS"))
        return OggVorbisLengthMs(bytes);
    return 0;
}

std::unique_ptr<Audio> CreateNullAudio(Clock* endsBy) {
    return std::make_unique<NullAudio>(endsBy);
}

} // namespace Platform
