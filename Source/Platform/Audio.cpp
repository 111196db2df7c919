#include "Platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

namespace Platform {
namespace {

// Only one mixer may be open in a process: its channels and music player are global.
std::atomic<bool> sdlAudioOpen{false};

constexpr int FirstChannelCount = 16;

// Sample frames mixed at a time. SDL's audio thread wakes once per buffer, and on
// a busy machine each wake costs far more than the mixing (a music that plays keeps
// it waking): 2,048 frames at 44.1 kHz, 46 ms, wake it 21.5 times a second where
// 1,024 took about twice the processor time. A sound then starts within one buffer
// of being asked for, plus the device's own queue of about one buffer: 46 to 93 ms
// after the click instead of 23 to 46 ms, which stays below the 125 ms at which a
// sound lagging its picture begins to be noticed.
constexpr int OutputBufferFrames = 2048;

// The mixer's thread rests once nothing has played or been asked of the output
// for this long.
constexpr Uint32 RestAfterSilence = 500;

int ToMixerVolume(double volume) {
    if (!(volume > 0.0)) // also NaN
        return 0;
    if (volume >= 1.0)
        return MIX_MAX_VOLUME;
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

// A decoded sound, shared by the voices made from it and freed with the last of
// them (or with its handle, if that goes last). Only one music plays at a time, so
// the voices of a music share its player.
struct Sound {
    Sound() = default;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    ~Sound() {
        if (music)
            Mix_FreeMusic(music);
        if (chunk)
            Mix_FreeChunk(chunk);
    }

    // Music: streamed by the music player from the kept bytes.
    std::vector<uint8_t> bytes;
    Mix_Music* music = nullptr;
    // Samples and streams: decoded into memory.
    Mix_Chunk* chunk = nullptr;
};

struct Voice {
    std::shared_ptr<Sound> sound;
    bool loop = false;
    int volume = MIX_MAX_VOLUME;
    bool IsMusic() const { return sound->music != nullptr; }

    // Samples and streams: on a channel reserved for this voice.
    Mix_Chunk playedPart{}; // the part of the sound's chunk from the last start position
    int channel = -1;
};

// While nothing plays, SDL's audio thread would still wake for every buffer (about
// 21 times a second) to mix silence. Instead it rests in the mixer's post-mix hook
// until the next call: every call that reaches the mixer wakes it first, so that
// the thread, which holds the device's lock while it rests, gives the lock back.
class SdlAudio : public Audio {
public:
    ~SdlAudio() override {
        if (!opened)
            return;
        {
            std::lock_guard<std::mutex> hold(restLock);
            closing = true;
        }
        WakeMixer();
        // The mixer keeps its post-mix hook across a close: a later output's
        // thread would call it with this freed object before that output sets
        // its own.
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& entry : voices)
            Release(entry.first, entry.second);
        voices.clear();
        sounds.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioOpen = false;
    }

    bool Open(std::string& whyNot) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            whyNot = SDL_GetError();
            return false;
        }
        // Decoders that are missing only make those formats fail to load.
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_MOD);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, OutputBufferFrames) != 0) {
            whyNot = Mix_GetError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        int frequency = 0;
        int channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        frameBytes = std::max(1, channels * int(SDL_AUDIO_BITSIZE(format) / 8));
        channelCount = Mix_AllocateChannels(FirstChannelCount);
        Mix_ReserveChannels(channelCount);
        silentSince = SDL_GetTicks();
        Mix_SetPostMix(&SdlAudio::AfterMixing, this);
        opened = true;
        return true;
    }

    int DecodeSound(SoundKind kind, std::vector<uint8_t> bytes) override {
        if (bytes.empty() || bytes.size() > size_t(INT32_MAX))
            return 0;
        WakeMixer(); // decoders may take the device's lock
        auto sound = std::make_shared<Sound>();
        if (kind == SoundKind::Music) {
            sound->bytes = std::move(bytes);
            SDL_RWops* source = SDL_RWFromConstMem(sound->bytes.data(), int(sound->bytes.size()));
            sound->music = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
            if (!sound->music)
                return 0;
        } else {
            SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
            sound->chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
            if (!sound->chunk)
                return 0;
        }

        std::lock_guard<std::mutex> hold(lock);
        const int handle = nextSound++;
        sounds.emplace(handle, std::move(sound));
        return handle;
    }

    size_t SoundSize(int handle) override {
        std::lock_guard<std::mutex> hold(lock);
        auto found = sounds.find(handle);
        if (found == sounds.end())
            return 0;
        const Sound& sound = *found->second;
        return sound.chunk ? sound.chunk->alen : sound.bytes.size();
    }

    void FreeSound(int handle) override {
        std::lock_guard<std::mutex> hold(lock);
        WakeMixer(); // freeing the last of a sound takes the device's lock
        sounds.erase(handle);
    }

    int CreateVoice(int soundHandle) override {
        std::lock_guard<std::mutex> hold(lock);
        WakeMixer();
        auto found = sounds.find(soundHandle);
        if (found == sounds.end())
            return 0;
        Voice voice;
        voice.sound = found->second;
        if (Mix_Chunk* chunk = voice.sound->chunk) {
            voice.playedPart = *chunk;
            voice.playedPart.allocated = 0;
            voice.channel = TakeChannel();
        }
        const int handle = nextHandle++;
        voices.emplace(handle, std::move(voice));
        return handle;
    }

    void FreeVoice(int handle) override {
        std::lock_guard<std::mutex> hold(lock);
        WakeMixer();
        auto found = voices.find(handle);
        if (found == voices.end())
            return;
        Release(handle, found->second);
        heldByOutput.erase(handle);
        voices.erase(found);
    }

    void SetLoop(int handle, bool loop) override {
        std::lock_guard<std::mutex> hold(lock);
        WakeMixer();
        if (Voice* voice = Find(handle))
            voice->loop = loop;
    }

    void Play(int handle, bool restart, int64_t position) override {
        std::lock_guard<std::mutex> hold(lock);
        WakeMixer();
        Voice* voice = Find(handle);
        if (!voice)
            return;
        const VoiceState state = StateOf(handle, *voice);
        if (!restart && state == VoiceState::Playing)
            return;
        if (!restart && state == VoiceState::Paused) {
            ResumeVoice(*voice);
            return;
        }
        if (voice->IsMusic())
            StartMusic(handle, *voice, position);
        else
            StartChunk(*voice, position);
    }

    void Stop(int handle) override {
        std::lock_guard<std::mutex> hold(lock);
        WakeMixer();
        Voice* voice = Find(handle);
        if (!voice)
            return;
        heldByOutput.erase(handle);
        if (voice->IsMusic()) {
            if (currentMusic == handle) {
                Mix_HaltMusic();
                currentMusic = 0;
            }
        } else {
            Mix_HaltChannel(voice->channel);
        }
    }

    bool Pause(int handle) override {
        std::lock_guard<std::mutex> hold(lock);
        WakeMixer();
        Voice* voice = Find(handle);
        if (!voice || StateOf(handle, *voice) != VoiceState::Playing)
            return false;
        if (voice->IsMusic())
            Mix_PauseMusic();
        else
            Mix_Pause(voice->channel);
        return true;
    }

    void SetVolume(int handle, double volume) override {
        std::lock_guard<std::mutex> hold(lock);
        WakeMixer();
        Voice* voice = Find(handle);
        if (!voice)
            return;
        voice->volume = ToMixerVolume(volume);
        if (!voice->IsMusic())
            Mix_Volume(voice->channel, voice->volume);
        else if (currentMusic == handle)
            Mix_VolumeMusic(voice->volume);
    }

    VoiceState GetState(int handle) override {
        std::lock_guard<std::mutex> hold(lock);
        WakeMixer();
        Voice* voice = Find(handle);
        return voice ? StateOf(handle, *voice) : VoiceState::Stopped;
    }

    void HoldOutput() override {
        std::lock_guard<std::mutex> hold(lock);
        WakeMixer();
        for (auto& entry : voices) {
            if (StateOf(entry.first, entry.second) != VoiceState::Playing)
                continue;
            if (entry.second.IsMusic())
                Mix_PauseMusic();
            else
                Mix_Pause(entry.second.channel);
            heldByOutput.insert(entry.first);
        }
    }

    bool ResumeOutput() override {
        std::lock_guard<std::mutex> hold(lock);
        WakeMixer();
        for (int handle : heldByOutput) {
            if (Voice* voice = Find(handle))
                ResumeVoice(*voice);
        }
        heldByOutput.clear();
        return true;
    }

    double GetOutputVolume() override { return Mix_MasterVolume(-1) / double(MIX_MAX_VOLUME); }

private:
    // On the audio thread, after each buffer is mixed, with the device locked.
    static void SDLCALL AfterMixing(void* self, Uint8*, int) {
        static_cast<SdlAudio*>(self)->RestWhileSilent();
    }

    void RestWhileSilent() {
        std::unique_lock<std::mutex> hold(restLock);
        const Uint32 now = SDL_GetTicks();
        // Paused voices count as playing: they may be resumed at any time.
        if (closing || Mix_Playing(-1) > 0 || Mix_PlayingMusic()) {
            silentSince = now;
            return;
        }
        if (now - silentSince < RestAfterSilence)
            return;
        resting = true;
        restEnds.wait(hold, [this] { return !resting; });
        silentSince = SDL_GetTicks();
    }

    // Before any call into the mixer: a resting mixer thread goes on, and gives
    // the device's lock back once it has finished its buffer.
    void WakeMixer() {
        std::lock_guard<std::mutex> hold(restLock);
        silentSince = SDL_GetTicks();
        if (resting) {
            resting = false;
            restEnds.notify_one();
        }
    }

    Voice* Find(int handle) {
        auto found = voices.find(handle);
        return found == voices.end() ? nullptr : &found->second;
    }

    VoiceState StateOf(int handle, const Voice& voice) const {
        if (voice.IsMusic()) {
            if (currentMusic != handle || !Mix_PlayingMusic())
                return VoiceState::Stopped;
            return Mix_PausedMusic() ? VoiceState::Paused : VoiceState::Playing;
        }
        if (!Mix_Playing(voice.channel))
            return VoiceState::Stopped;
        return Mix_Paused(voice.channel) ? VoiceState::Paused : VoiceState::Playing;
    }

    void ResumeVoice(Voice& voice) {
        if (voice.IsMusic())
            Mix_ResumeMusic();
        else
            Mix_Resume(voice.channel);
    }

    void StartMusic(int handle, Voice& voice, int64_t order) {
        // The music player plays one piece at a time; starting this one ends any other.
        Mix_HaltMusic();
        currentMusic = 0;
        if (Mix_PlayMusic(voice.sound->music, voice.loop ? -1 : 1) != 0)
            return;
        currentMusic = handle;
        Mix_VolumeMusic(voice.volume);
        if (order > 0 && Mix_GetMusicType(voice.sound->music) == MUS_MOD)
            Mix_ModMusicJumpToOrder(int(std::min<int64_t>(order, INT32_MAX)));
    }

    void StartChunk(Voice& voice, int64_t position) {
        Mix_HaltChannel(voice.channel);
        // Start positions fall on whole sample frames inside the sound.
        const Mix_Chunk& chunk = *voice.sound->chunk;
        Uint32 offset = 0;
        if (position > 0) {
            const int64_t frames = std::min<int64_t>(position, chunk.alen) / frameBytes;
            offset = Uint32(frames * frameBytes);
            if (offset >= chunk.alen)
                offset = 0;
        }
        voice.playedPart.abuf = chunk.abuf + offset;
        voice.playedPart.alen = chunk.alen - offset;
        Mix_Volume(voice.channel, voice.volume);
        if (Mix_PlayChannel(voice.channel, &voice.playedPart, voice.loop ? -1 : 0) >= 0 &&
            Mix_Paused(voice.channel))
            Mix_Resume(voice.channel);
    }

    // The lowest channel no voice uses; the mixer gets more channels when all are taken.
    int TakeChannel() {
        int channel = 0;
        while (usedChannels.count(channel))
            ++channel;
        if (channel >= channelCount) {
            channelCount = Mix_AllocateChannels(channelCount * 2);
            Mix_ReserveChannels(channelCount);
        }
        usedChannels.insert(channel);
        return channel;
    }

    // The voice stops; its sound goes with the last voice made from it once its
    // handle has been freed.
    void Release(int handle, Voice& voice) {
        if (voice.IsMusic()) {
            if (currentMusic == handle) {
                Mix_HaltMusic();
                currentMusic = 0;
            }
        } else {
            Mix_HaltChannel(voice.channel);
            usedChannels.erase(voice.channel);
        }
        voice.sound.reset();
    }

    bool opened = false;
    std::mutex lock;
    // The mixer thread's rest; restLock is never taken while waiting for the device.
    std::mutex restLock;
    std::condition_variable restEnds;
    bool resting = false;
    bool closing = false;
    Uint32 silentSince = 0;
    std::map<int, std::shared_ptr<Sound>> sounds;
    std::map<int, Voice> voices;
    std::set<int> usedChannels;
    std::set<int> heldByOutput;
    int nextSound = 1;
    int nextHandle = 1;
    int currentMusic = 0;
    int channelCount = 0;
    int frameBytes = 4;
};

} // namespace

std::unique_ptr<Audio> OpenSdlAudio(std::string* whyNot) {
    std::string reason;
    std::unique_ptr<Audio> result;
    if (sdlAudioOpen.exchange(true)) {
        reason = "the audio output is already open";
    } else {
        auto audio = std::make_unique<SdlAudio>();
        if (audio->Open(reason))
            result = std::move(audio);
        else
            sdlAudioOpen = false;
    }
    if (whyNot)
        *whyNot = reason;
    return result;
}

} // namespace Platform
