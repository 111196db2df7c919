// Reads arbitrary bytes as a power-up file into each kind of meter (the rush, the
// chain combo, the combo chain and the timing combo) and plays it: the game's
// action names and the file's own reported in runs, a start, a few seconds of
// ticks so that working phases drain and windows run out, and a draw. Every image
// id finds the same small picture; the logo is a plain one.
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/DebugOutput.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Screens/PowerUps/ComboMeters.h"
#include "Game/Screens/PowerUps/RushMeter.h"
#include "libCore/CommandListener.h"

#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

class AnyIdImages : public Kit::SceneImageSource {
public:
    AnyIdImages() {
        picture = std::make_shared<Kit::MemoryImage>();
        std::vector<uint32_t> pixels(24 * 8, 0xc0ff8040u);
        picture->SetBits(pixels.data(), 24, 8, true);
    }
    Kit::SharedImageRef GetImage(const std::string& id) override { return id.empty() ? nullptr : picture; }

private:
    Kit::SharedImageRef picture;
};

class PlainLogo : public Kit::LogoEffect {
public:
    void ClearImages() override {}
    void AddImage(const Kit::SharedImageRef&, int, int, float) override {}
    void SetParticles(std::unique_ptr<Particles::ParticleSystem>) override {}
    void Start(int, int) override { left = 40; }
    void Update() override { left = left > 0 ? left - 1 : 0; }
    void Draw(Kit::Graphics*) override {}
    bool IsVisible() const override { return left > 0; }

private:
    int left = 0;
};

class Switch : public Kit::RushEquipment {
public:
    void SetAllEquipmentActive(bool on) override { active = on; }
    bool IsAllEquipmentActive() const override { return active; }
    bool active = false;
};

const wchar_t* const kActions[] = {L"ACTION_MONEY_TAKEN",
                                   L"ACTION_OVENS_STARTED",
                                   L"ACTION_MENUS_GIVEN",
                                   L"ACTION_FROST_STARTED",
                                   L"A",
                                   L""};

void Play(Kit::ProgressMeter& meter, const TiXmlDocument& document, Kit::MemoryImage& target) {
    if (!meter.LoadConfigDocument(document, L"fuzz.xml"))
        return;
    Kit::Graphics g(&target);
    for (int round = 0; round < 4; ++round) {
        for (const wchar_t* action : kActions)
            for (int i = 0; i <= round; ++i)
                meter.OnAction(action);
        for (int i = 0; i < meter.GetActionCount() && i < 8; ++i)
            meter.CountAction(i);
        if (round == 1)
            meter.Start();
        for (int tick = 0; tick < 120; ++tick)
            meter.Update();
        meter.GetDenomination(-1);
        meter.Draw(&g);
    }
    meter.TakeEnded();
    meter.Reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static AnyIdImages images;
    static bool quiet = Kit::SetDebugLogFile("/dev/null");
    (void)quiet;
    Kit::SetSceneImageSource(&images);
    Kit::SetLogoEffectMaker([] { return std::make_unique<PlainLogo>(); });

    TiXmlDocument document;
    Kit::ParseXmlText(document, std::string(reinterpret_cast<const char*>(data), size));
    Kit::MemoryImage target;
    target.Create(320, 120);

    Switch equipment;
    Kit::RushMeter rush;
    rush.SetEquipment(&equipment);
    Play(rush, document, target);
    Kit::ChainCombo chain;
    Play(chain, document, target);
    Kit::ComboChain combo;
    Play(combo, document, target);
    Kit::ComboTiming timing;
    Play(timing, document, target);

    // The problems reported and the commands posted go nowhere.
    Kit::CommandListener::Instance().Update();
    Kit::SetLogoEffectMaker(nullptr);
    return 0;
}
