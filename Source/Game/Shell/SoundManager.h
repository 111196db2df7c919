#pragma once

#include "Framework/Sound/BassMusicInterface.h"
#include "Framework/Util/CritSect.h"
#include "libCore/CommandHandler.h"
#include "libCore/ShellServices.h"

#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kit {

class CommandListener;

// One file of a sound alias as a sound list defines it, and also one channel in
// use (a copy with its channel and variant filled in).
struct SoundVariant {
    std::string file; // as written in the sound list
    std::string alias;
    int channel = -1;     // channel id in the music interface; -1 for none
    int variant = -1;     // position of the file in its alias's list
    bool isMusic = false; // a "music" element: played as a stream, else as a sample
    bool list = false;    // the alias is a sequence; on a channel: the sequence runs
    bool loop = false;
    bool held = false;    // being set up or paused: never released
    bool noPause = false; // not paused by PauseAll
    double fadeInSpeed = 1.0;
    double fadeOutSpeed = 1.0;
};

// The result of reading a sound list.
struct SoundListResult {
    bool read = false;       // the file was read and parsed and has a root element
    std::string problem;     // why not: the file, and where the parse stopped
    int skippedElements = 0; // music and sound elements without an alias
    bool Ok() const { return read && skippedElements == 0; }
};

// Plays the game's sounds and music by alias. Aliases (SOUND_CASH, MUSIC_...) come
// from sound-list files: a root element with "music" and "sound" children, each with
// an "alias" and "file" children naming one file each (variants), played at random
// or, with list="true", one after the other. The manager puts each play on a
// channel of the framework's music interface, recycles channel ids, continues
// sequences when a channel ends and offers pause, stop and fade operations and the
// script commands play_sound, play_sound_no_pause, fade_sound, stop_sound and
// fade_all_sound.
//
// Sound lists may be loaded and unloaded on loading threads while the main thread
// plays: the alias table is guarded by the manager's lock, which is also held
// around each release of a finished channel. Everything else runs on the main
// thread. Without a music interface (no sound) nothing plays and every question
// about playing answers false; the alias table is kept all the same.
class CSoundManager : public CommandHandler, public BassMusicInterfaceCallback, public SoundService {
public:
    // registry: where the script commands are registered (null: none).
    explicit CSoundManager(CommandListener* registry);
    ~CSoundManager() override;
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;
    // Its commands leave the registry, which may then go before the manager.
    void LeaveRegistry();

    // Not owned; the manager becomes its end-of-channel listener. Null detaches.
    void SetMusicInterface(BassMusicInterface* music);
    BassMusicInterface* GetMusicInterface() const { return music; }

    // Volumes 0 to 1: streams (music), samples (sounds), and the overall volume of
    // all kinds.
    void SetMusicVolume(double volume);
    void SetSfxVolume(double volume);
    void SetVolume(double volume);
    // The volumes last set (what is heard, the master volume aside).
    double GetMusicVolume() const { return musicVolume; }
    double GetSfxVolume() const { return sfxVolume; }

    // Reads a sound list and adds the aliases it defines; the first definition of
    // an alias wins, in this file and across files. The files of the aliases added
    // are decoded at once (BassMusicInterface::Preload), so that none waits for its
    // decoding as it first plays.
    SoundListResult LoadSoundList(const std::string& file);
    // Removes every alias the file defines (channels already playing keep theirs).
    void UnloadSoundList(const std::string& file);

    // Plays the alias; variant -1 lets the manager choose. Without overlap, a
    // channel of the alias that plays is stopped first. An empty or unknown alias
    // plays nothing.
    void PlaySound(const std::string& alias, bool allowOverlap = true, int variant = -1);
    void PlaySound(const std::wstring& alias, bool allowOverlap = true, int variant = -1) override;
    // The same on a channel that PauseAll leaves alone.
    void PlaySoundNoPause(const std::string& alias, bool allowOverlap = true, int variant = -1) override;
    // Stops the alias's first channel and ends its sequence; with release, the
    // finished channels are released after.
    void StopSound(const std::string& alias, bool release = true) override;
    bool IsPlaying(const std::string& alias) const;
    bool IsPlaying(const std::wstring& alias) const override;
    bool HasAlias(const std::string& alias) const;
    bool HasAlias(const std::wstring& alias) const override;
    // Sets or clears the loop flag of the alias's first channel.
    void SetChannelOption(const std::string& alias, bool loop);
    // Fades the alias's first channel out; it stops at silence unless it loops and
    // force is false.
    void FadeOutSound(const std::string& alias, bool force);
    void FadeOutAll(bool force) override;
    // The same for channels that are not music.
    void FadeOutSounds(bool force) override;
    // Sounds stop and lose their sequences; music plays on.
    void StopForScreenChange();
    // Pauses or resumes the sounds that are not music, not SOUND_TUT_POPUP or
    // SOUND_TROPHY_EARNED and not played without pause.
    void PauseAll(bool pause) override;
    // Releases every channel that is not held and no longer plays.
    void ReleaseFinishedChannels();

    // The channel record for a play of the alias: a finished channel of the same
    // variant is reused, else a new one is made and its file loaded. Null when the
    // alias is unknown, there is no music interface, or the file cannot be loaded.
    SoundVariant* AcquireChannel(const std::string& alias, int variant, bool noPause);

    // The music interface reports a channel that ended.
    void SongEnded(int channel, int kind) override;
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

    // Where random variants come from (the framework's generator by default).
    void SetRandomSource(std::function<int()> source) { random = std::move(source); }

    // What is going on, for tests and the console.
    std::vector<SoundVariant> GetVariants(const std::string& alias) const;
    const std::list<SoundVariant>& GetChannels() const { return playing; }
    size_t AliasCount() const;

    // Channel ids: the smallest free id, or the next new one.
    int TakeChannelId();
    // Giving back the highest id lowers the next new one; any other id joins the
    // free list. Ids never handed out are ignored.
    void ReturnChannelId(int id);

private:
    double musicVolume = 1.0;
    double sfxVolume = 1.0;
    void Play(const std::string& alias, bool allowOverlap, int variant, bool noPause, bool loop);
    SoundVariant* FirstChannel(const std::string& alias);
    const SoundVariant* FirstChannel(const std::string& alias) const;
    // Under the lock: unloads the channel, returns its id and drops the record.
    std::list<SoundVariant>::iterator Release(std::list<SoundVariant>::iterator record);
    bool Releasable(const SoundVariant& record) const;
    void FadeOutChannels(bool force, bool musicToo);
    // Decodes the variants' files into the music interface's kept sounds.
    void Preload(const std::vector<SoundVariant>& variants);

    CommandListener* registry;
    BassMusicInterface* music = nullptr;
    mutable CriticalSectionObject lock;
    struct AliasEntry {
        std::vector<SoundVariant> variants; // in the order of the file elements
        std::string sourceList;             // the sound list that defined the alias
    };
    std::map<std::string, AliasEntry> aliases;
    std::list<SoundVariant> playing;
    int nextChannelId = 0;
    std::set<int> freeChannelIds;
    std::function<int()> random;
};

// The game's sound manager; null outside its life.
extern CSoundManager* TheSoundManager;

} // namespace Kit
