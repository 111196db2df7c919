/*
 * Holds the process-wide sound, text and game services, which callers reach through accessors and
 * setters can swap at run time; until then built-in defaults answer, so an accessor never meets a
 * null pointer.
 */
#include "libCore/ShellServices.h"

#include <atomic>

namespace Kit {
namespace {

class SilentSounds : public SoundService {
public:
    void PlaySound(const std::wstring&, bool, int) override {}
    void PlaySoundNoPause(const std::string&, bool, int) override {}
    void StopSound(const std::string&, bool) override {}
    bool IsPlaying(const std::wstring&) const override { return false; }
    bool HasAlias(const std::wstring&) const override { return false; }
    void PauseAll(bool) override {}
    void FadeOutAll(bool) override {}
    void FadeOutSounds(bool) override {}
};

class IdTexts : public TextService {
public:
    std::wstring GetText(const std::wstring& id) const override { return id; }
    std::wstring GetTextByNarrowId(const std::string& id) const override {
        // Widens char by char without decoding: "OK" gives L"OK", but a two-byte UTF-8 letter
        // gives two wide characters.
        return std::wstring(id.begin(), id.end());
    }
};

class NoGame : public GameServices {
public:
    bool ParticlesEnabled() const override { return false; }
    // Null for every id, so callers must check the result.
    const Particles::ParticleSystem* GetParticleTemplate(int) const override { return nullptr; }
    bool Is3DMode() const override { return false; }
};

SilentSounds silentSounds;
IdTexts idTexts;
NoGame noGame;

// Constant-initialised with static addresses, hence usable from other files' static constructors.
std::atomic<SoundService*> soundService{&silentSounds};
std::atomic<TextService*> textService{&idTexts};
std::atomic<GameServices*> gameServices{&noGame};

} // namespace

SoundService& Sounds() {
    return *soundService.load();
}
TextService& Texts() {
    return *textService.load();
}
GameServices& Game() {
    return *gameServices.load();
}

// Null restores the silent default. The pointer is not owned: the service must outlive its use,
// including references callers kept from Sounds().
void SetSoundService(SoundService* service) {
    soundService = service ? service : &silentSounds;
}
void SetTextService(TextService* service) {
    textService = service ? service : &idTexts;
}
void SetGameServices(GameServices* services) {
    gameServices = services ? services : &noGame;
}

} // namespace Kit
