#pragma once
#include <string>

#include "Framework/Util/CritSect.h"

namespace Kit {

// The program's one way to play music and sounds. Songs are named by ids the
// caller chooses; volumes are 0.0 to 1.0 and fade speeds are volume steps per
// update. This base is the silent interface: it plays nothing and every query
// answers false, so the program runs unchanged with sound off.
class MusicInterface {
public:
    MusicInterface() = default;
    virtual ~MusicInterface() = default;
    MusicInterface(const MusicInterface&) = delete;
    MusicInterface& operator=(const MusicInterface&) = delete;

    virtual bool LoadMusic(int songId, const std::string& fileName);
    // Plays from `offset` (-1: a sample goes on where it is) at the song's maximum
    // volume, looping unless `noLoop`.
    virtual void PlayMusic(int songId, int offset, bool noLoop);
    virtual void StopMusic(int songId);
    virtual void PauseMusic(int songId);
    virtual void ResumeMusic(int songId);
    virtual void UnloadMusic(int songId);

    // Plays from where the volume stands, raising it by `speed` each update up to
    // the maximum.
    virtual void FadeIn(int songId, int offset, double speed, bool noLoop);
    // Lowers the volume by `speed` each update; with `stopAtSilence` the song
    // stops when it reaches 0.
    virtual void FadeOut(int songId, bool stopAtSilence, double speed);
    virtual void FadeOutAll(bool stopAtSilence, double speed);
    virtual void SetSongVolume(int songId, double volume);
    virtual void SetSongMaxVolume(int songId, double volume);
    virtual bool IsPlaying(int songId);
    // The overall volume of music, samples and streams together.
    virtual void SetVolume(double volume);
    virtual void SetSongAmplify(int songId, double amplify);
    // Steps fades and reports ended songs; called once per update on the main thread.
    virtual void Update();
    virtual bool IsFading(int songId);
    virtual bool IsFadingIn(int songId);
    virtual bool IsFadingOut(int songId);

protected:
    // Held while songs are loaded or unloaded and while the song table is read.
    CriticalSectionObject lock;
};

} // namespace Kit
