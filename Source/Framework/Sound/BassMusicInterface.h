#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Framework/Sound/MusicInterface.h"
#include "Framework/Util/LruStore.h"
#include "Platform/Audio.h"

namespace Kit {

// Told when a song stops playing: by itself, or when a fade-out with stop at
// silence reaches 0. Called from BassMusicInterface::Update on the main thread.
class BassMusicInterfaceCallback {
public:
    virtual ~BassMusicInterfaceCallback() = default;
    // kind: 0 module music, 1 sample, 2 stream, -1 none.
    virtual void SongEnded(int songId, int kind) = 0;
};

// The music interface on the audio output of the platform layer. Each song id
// holds one module music, sample or stream with its own volume, maximum volume and
// fade; fades advance one step per Update. Songs are loaded from data files
// through the file layer, trying the name as given and then with ".wav", ".ogg"
// and ".mp3" appended.
//
// A file's sound is decoded once and kept, by its name and kind, so that playing
// it again reads and decodes nothing: a play on the main thread would otherwise
// stall a frame for the read and the decoding. Preload decodes a file ahead of its
// first play (the game does as its sound lists load, behind the loading fade). The
// kept sounds have a budget of their own, counting the memory each holds (a
// sample's or a stream's decoded bytes, a music's file bytes, which it is played
// from); beyond it the least recently used go. A sound that goes stays with the
// songs made from it until they are unloaded.
class BassMusicInterface : public MusicInterface {
public:
    enum Kind { KindNone = -1, KindMusic = 0, KindSample = 1, KindStream = 2 };

    explicit BassMusicInterface(std::unique_ptr<Platform::Audio> audio);
    ~BassMusicInterface() override;

    bool LoadMusic(int songId, const std::string& fileName) override;
    void PlayMusic(int songId, int offset, bool noLoop) override;
    void StopMusic(int songId) override;
    void PauseMusic(int songId) override;
    void ResumeMusic(int songId) override;
    void UnloadMusic(int songId) override;
    void FadeIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeOut(int songId, bool stopAtSilence, double speed) override;
    void FadeOutAll(bool stopAtSilence, double speed) override;
    void SetSongVolume(int songId, double volume) override;
    void SetSongMaxVolume(int songId, double volume) override;
    bool IsPlaying(int songId) override;
    void SetVolume(double volume) override;
    // Module amplification has no counterpart in the mixer; the call is accepted
    // and changes nothing.
    void SetSongAmplify(int songId, double amplify) override;
    void Update() override;
    bool IsFading(int songId) override;
    bool IsFadingIn(int songId) override;
    bool IsFadingOut(int songId) override;

    // Loads a song of a kind from a data file, or from its kept sound; false when
    // no file is found, the file is empty, the output cannot play it, or the kind
    // is unknown. An id already in use keeps its song.
    bool LoadMusicFile(int songId, const std::string& fileName, int kind);
    bool LoadSample(int songId, const std::string& fileName);
    bool LoadStream(int songId, const std::string& fileName);
    // The same from bytes the caller has read (decoded each time, not kept).
    bool LoadMusicData(int songId, const std::string& fileName, int kind, std::vector<uint8_t> bytes);
    // Reads and decodes a file's sound of a kind into the kept sounds, where it is
    // not yet, so that its first play decodes nothing; false when it cannot be had
    // (as LoadMusicFile). Slow: for a loading thread.
    bool Preload(const std::string& fileName, int kind);

    // The kept sounds' budget in bytes (32 MiB to begin with); a lower one lets the
    // least recently used go at once.
    static constexpr size_t DefaultSoundBudget = size_t(32) << 20;
    void SetSoundBudget(size_t bytes);
    // What the kept sounds have done since the interface was made.
    struct KeptSoundCounts {
        int decoded = 0;      // files read and decoded
        int decodedAgain = 0; // of them, files decoded before (let go beyond the budget)
        int preloaded = 0;    // of them, decoded ahead of their first play
        int fromMemory = 0;   // songs made from a kept sound: no file read
        int letGo = 0;        // kept sounds let go beyond the budget
        size_t keptBytes = 0; // the bytes kept now
    };
    KeptSoundCounts GetKeptSoundCounts();

    // Holds all output; with `restart` lets it go on at once. The result tells
    // whether the output runs.
    bool StopOutput(bool restart);
    void StopAll(bool music, bool samples, bool streams);
    // Unloads every song (of any kind: see the definition).
    void UnloadAll(bool music, bool samples, bool streams);
    void PauseAll(bool music, bool samples, bool streams);
    void ResumeAll(bool music, bool samples, bool streams);
    void FadeOutAllMusic(bool stopAtSilence, double speed);
    void FadeOutAllSamples(bool stopAtSilence, double speed);
    void FadeOutAllStreams(bool stopAtSilence, double speed);
    void SetSongLoop(int songId, bool loop);
    void SetSampleVolume(double volume);
    void SetMusicVolume(double volume);
    void SetStreamVolume(double volume);
    double GetOutputVolume();
    double GetSampleVolume() const { return kindVolumes[KindSample]; }
    double GetMusicVolume() const { return kindVolumes[KindMusic]; }
    double GetStreamVolume() const { return kindVolumes[KindStream]; }

    // The song's current volume (0 when the id is not loaded).
    double GetSongVolume(int songId);
    bool IsLoaded(int songId);

    // Receives end-of-play notices; not owned. Set by the owner of the interface.
    BassMusicInterfaceCallback* endListener = nullptr;

    // Lower case, '/' separators, no doubled separators: the form songs are kept under.
    static std::string NormalizeSongName(const std::string& fileName);

private:
    struct Song {
        int kind = KindNone;
        int voice = 0;
        std::string fileName;
        double volume = 0.0;
        double fadeStep = 0.0;
        double maxVolume = 1.0;
        bool stopAtSilence = false;
        bool endReported = false;
        bool started = false;
    };

    Song* Find(int songId);
    // Under the lock: a song of a voice made from the sound; false when none could be made.
    bool AddSong(int songId, const std::string& fileName, int kind, int sound);
    int Decode(const std::string& fileName, int kind, std::vector<uint8_t> bytes);
    // Reads and decodes a file's sound (trying the extensions); 0 when it cannot.
    int ReadAndDecode(const std::string& fileName, const std::string& name, int kind);
    static std::string KeptKey(const std::string& name, int kind);
    // Under the lock: keeps a decoded sound, or frees it where another loader kept
    // the same file first; returns the kept one. The budget is not applied here.
    int Keep(const std::string& key, int sound);
    // Under the lock: the least recently used kept sounds beyond the budget.
    void LetGoBeyondBudget();
    void ApplyVolume(const Song& song);
    void Fade(Song& song, int offset, double speed, bool noLoop);
    void FadeOutKind(int kind, bool stopAtSilence, double speed);
    void SetKindVolume(int kind, double volume);
    void StopSong(Song& song);
    void ReleaseSong(Song& song);
    static bool Selected(int kind, bool music, bool samples, bool streams);

    std::unique_ptr<Platform::Audio> audio;
    std::map<int, Song> songs;
    double kindVolumes[3] = {1.0, 1.0, 1.0};
    // By kind and normalised file name.
    LruStore<std::string, int> kept;
    std::set<std::string> everDecoded;
    size_t soundBudget = DefaultSoundBudget;
    KeptSoundCounts counts;
};

// The music interface of a program run: on the audio output when there is one
// (the platform system's, see Platform::System::OpenAudio), otherwise the silent
// interface. Never fails.
std::unique_ptr<MusicInterface> CreateMusicInterface(std::unique_ptr<Platform::Audio> audio);

} // namespace Kit
