#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

// How a sound is held and played. Music is played by the output's single music
// player and streamed from the file's bytes (module formats, but any format the
// player reads works); samples and streams are decoded into memory when created
// and each gets a mixing channel of its own, so any number of them can sound at
// once.
enum class SoundKind { Music = 0, Sample = 1, Stream = 2 };

enum class VoiceState { Stopped, Playing, Paused };

// An audio output playing sounds made from bytes in memory. A file's bytes are
// decoded once into a sound, from which any number of voices are made; each voice
// plays on its own. Sounds and voices are named by handles above 0 (two separate
// sets). Calls with an unknown handle do nothing. All calls may come from any
// thread.
class Audio {
public:
    virtual ~Audio() = default;

    // Decodes a file's bytes (music keeps them, to be streamed); 0 when the bytes
    // are not a sound this output can play. This is the slow part of a sound's
    // first play.
    virtual int DecodeSound(SoundKind kind, std::vector<uint8_t> bytes) = 0;
    // The memory the sound holds, in bytes; 0 for an unknown handle.
    virtual size_t SoundSize(int sound) = 0;
    // The handle goes; voices made from the sound keep it until they are freed.
    virtual void FreeSound(int sound) = 0;

    // A voice playing the sound, quick to make; 0 for an unknown sound.
    virtual int CreateVoice(int sound) = 0;
    virtual void FreeVoice(int voice) = 0;

    // Whether the voice starts again from the beginning when it ends; used from the
    // next start on.
    virtual void SetLoop(int voice, bool loop) = 0;
    // Starts the voice at `position` (music: the order of a module; other kinds:
    // a byte offset into the decoded sound). Without `restart` a paused voice
    // continues and a playing one goes on undisturbed.
    virtual void Play(int voice, bool restart, int64_t position) = 0;
    virtual void Stop(int voice) = 0;
    // False when the voice was not playing.
    virtual bool Pause(int voice) = 0;
    // 0.0 silent to 1.0 full; values outside are clamped.
    virtual void SetVolume(int voice, double volume) = 0;
    virtual VoiceState GetState(int voice) = 0;

    // Holds all output (every playing voice pauses) or lets it go on again; voices
    // paused on their own stay paused.
    virtual void HoldOutput() = 0;
    virtual bool ResumeOutput() = 0;
    virtual double GetOutputVolume() = 0;
};

// The output of the sound device through SDL2_mixer; null when there is no audio
// device or it cannot be opened (the reason goes to `whyNot`). One at a time per
// process: while one is open, a second request is refused.
std::unique_ptr<Audio> OpenSdlAudio(std::string* whyNot = nullptr);

class Clock;

// An output that plays nothing but keeps each voice's state as if it did. Accepts
// any non-empty bytes. Without a clock a started voice plays until stopped, so a
// recorded run's sounds end when it says, whatever their files hold. With one, a
// voice that does not loop ends once its sound's length (read from a WAV or Ogg
// Vorbis header; a sound of unknown length never ends) has passed on that clock
// while playing, as it would on a real output: a benchmark then measures the
// game's sounds as they come and go.
std::unique_ptr<Audio> CreateNullAudio(Clock* endsBy = nullptr);

// A sound's length in milliseconds from its file's header: a WAV file's data
// chunk at its byte rate, an Ogg Vorbis stream's last granule at its sample rate;
// 0 when the bytes are neither or their header does not say.
uint32_t SoundLengthMs(const std::vector<uint8_t>& bytes);

} // namespace Platform
