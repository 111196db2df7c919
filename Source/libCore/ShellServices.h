#pragma once

#include <string>

namespace Particles {
class ParticleSystem;
}

namespace Kit {

// What the core library, the particles and the scene layer ask of the game shell.
// The shell installs its managers here once they exist; until then (and in tests
// that install nothing) a silent stand-in answers: no sound plays, a text id is
// its own text, there are no particle templates and no 3-D.

// Sounds by alias, from the game's sound lists.
class SoundService {
public:
    virtual ~SoundService() = default;
    // An empty alias does nothing; with overlap allowed a running instance of the
    // same alias keeps playing; variant -1 picks one of the alias's variants.
    virtual void PlaySound(const std::wstring& alias, bool overlap = true, int variant = -1) = 0;
    // Plays on a channel that pausing all sounds does not pause.
    virtual void PlaySoundNoPause(const std::string& alias, bool overlap = true, int variant = -1) = 0;
    virtual void StopSound(const std::string& alias, bool updateList = true) = 0;
    virtual bool IsPlaying(const std::wstring& alias) const = 0;
    virtual bool HasAlias(const std::wstring& alias) const = 0;
    // Pauses or resumes the channels that are not music.
    virtual void PauseAll(bool pause) = 0;
    // Fades out every playing channel, music included.
    virtual void FadeOutAll(bool force) = 0;
    // Fades out every playing sound that is not music.
    virtual void FadeOutSounds(bool force) = 0;
};

// Texts by id, from the strings file.
class TextService {
public:
    virtual ~TextService() = default;
    // The text of that id; the id itself when no text has it.
    virtual std::wstring GetText(const std::wstring& id) const = 0;
    virtual std::wstring GetTextByNarrowId(const std::string& id) const = 0;
};

// Application-wide switches and shared templates of the game.
class GameServices {
public:
    virtual ~GameServices() = default;
    virtual bool ParticlesEnabled() const = 0;
    // The particle template n as loaded at start-up (1-based as the particle files
    // are numbered; entry 0 is empty), or null when there is none.
    virtual const Particles::ParticleSystem* GetParticleTemplate(int index) const = 0;
    virtual bool Is3DMode() const = 0;
};

SoundService& Sounds();
TextService& Texts();
GameServices& Game();

// Installs a service; null puts the silent stand-in back. The service must
// outlive its installation.
void SetSoundService(SoundService* service);
void SetTextService(TextService* service);
void SetGameServices(GameServices* services);

} // namespace Kit
