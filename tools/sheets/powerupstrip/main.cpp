// kit_powerupstrip: plays a short bakery day headless and draws frames of it into
// a PNG strip: the day clock sliding in, turning, bursting at the end-of-day
// warning and sliding away, and the sugar-rush meter of
// Data/Resources/PowerUps/Config_ShugarRush_Bakery.xml charged by reported
// actions (served_plus commands), full, in its rush and back. A second meter
// without pictures shows the plain bar's colours (blue while charging, red while
// the rush drains). The pictures come from group "PowerUps" of the manifest and
// the particle templates from Data/Particles.
//
//   kit_powerupstrip [OUT.png] [--root DIR]
//
// The logo is a stand-in of this tool (it fades in, holds and fades out where the
// game's logo effect flies); the equipment is a switch that the captions show.

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Screens/PowerUps/CustomClock.h"
#include "Game/Screens/PowerUps/PowerUpCommands.h"
#include "Game/Screens/PowerUps/RushMeter.h"
#include "Particles/ParticleRandom.h"
#include "Particles/ParticleSystem.h"
#include "common/HeadlessTool.h"
#include "common/SheetFont.h"
#include "libCore/CommandListener.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Kit;

namespace {

constexpr const wchar_t* kRushFile = L"Data/Resources/PowerUps/Config_ShugarRush_Bakery.xml";
constexpr int kCellWidth = 620;
constexpr int kCellHeight = 300;
constexpr int kColumns = 3;
constexpr int kDaySeconds = 30;
// Where the logo's coordinates start from in a cell (the middle of the screen in
// the game), so that its place 150 above lands below the bars.
constexpr int kLogoCentreX = kCellWidth / 2;
constexpr int kLogoCentreY = 370;
// The hand's offset on the face: its foot on the face's pivot (60, 72).
constexpr int kHandX = 60 - 7;
constexpr int kHandY = 72 - 44;

// The tool's logo: fades in over 0.25 s, holds 1.5 s and fades out over 0.5 s,
// centred on its start point, with its particles fired there.
class StandInLogo : public LogoEffect {
public:
    void ClearImages() override { images.clear(); }
    void AddImage(const SharedImageRef& image, int, int, float) override { images.push_back(image); }
    void SetParticles(std::unique_ptr<Particles::ParticleSystem> p) override { particles = std::move(p); }
    void Start(int x, int y) override {
        atX = kLogoCentreX + x;
        atY = kLogoCentreY + y;
        age = 0;
        if (particles)
            particles->StartAt(static_cast<float>(atX), static_cast<float>(atY));
    }
    void Update() override {
        if (age >= 0 && ++age > kLife)
            age = -1;
        if (particles)
            particles->Update(0.01f);
    }
    void Draw(Graphics* g) override {
        if (particles)
            particles->Render(g);
        const int alpha = Alpha();
        if (alpha <= 0)
            return;
        for (const SharedImageRef& image : images) {
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, alpha));
            g->DrawImage(image.get(), atX - image->GetWidth() / 2, atY - image->GetHeight() / 2);
            g->SetColorizeImages(false);
        }
    }
    bool IsVisible() const override { return Alpha() > 0; }

private:
    static constexpr int kIn = 25;
    static constexpr int kHold = 150;
    static constexpr int kOut = 50;
    static constexpr int kLife = kIn + kHold + kOut;
    int Alpha() const {
        if (age < 0)
            return 0;
        if (age < kIn)
            return 255 * age / kIn;
        if (age < kIn + kHold)
            return 255;
        return 255 * (kLife - age) / kOut;
    }
    std::vector<SharedImageRef> images;
    std::unique_ptr<Particles::ParticleSystem> particles;
    int age = -1;
    int atX = 0;
    int atY = 0;
};

class Equipment : public RushEquipment {
public:
    void SetAllEquipmentActive(bool on) override { active = on; }
    bool IsAllEquipmentActive() const override { return active; }
    bool active = false;
};

// A frame: a caption and the picture of the scene at that tick.
struct Frame {
    int tick;
    std::string caption;
    MemoryImage picture;
};

void DrawBackdrop(Graphics& g) {
    g.SetColor(Color(255, 238, 214));
    g.FillRect(0, 0, kCellWidth, kCellHeight);
    g.SetColor(Color(246, 214, 180));
    for (int x = 0; x < kCellWidth; x += 40)
        g.FillRect(x, 0, 20, kCellHeight - 60);
    g.SetColor(Color(189, 133, 84));
    g.FillRect(0, kCellHeight - 60, kCellWidth, 60);
}

std::string Caption(const RushMeter& meter, const Equipment& equipment, const CustomClock& clock) {
    std::string text;
    switch (clock.GetState()) {
    case CustomClock::Hidden:
        text = "CLOCK HIDDEN";
        break;
    case CustomClock::Appearing:
        text = "CLOCK SLIDES IN";
        break;
    case CustomClock::Running:
        text = clock.IsRunning() ? "CLOCK " + std::to_string(clock.GetStepsLeft() / 10) + " S LEFT"
                                 : "CLOCK RAN OUT";
        break;
    case CustomClock::Leaving:
        text = "CLOCK SLIDES OUT";
        break;
    }
    if (meter.IsWorking())
        text += meter.IsStarted() ? " - RUSH " + std::to_string(meter.GetWork()) + " S" : " - RUSH PULSE";
    else
        text += " - CHARGE " + std::to_string(meter.GetCharge()) + "/" +
                std::to_string(meter.GetPoints().toStart);
    text += equipment.active ? " - EQUIPMENT RUSH" : "";
    return text;
}

} // namespace

int main(int argc, char** argv) {
    Tools::ToolOptions options;
    options.out = "tools/sheets/powerupstrip/example.png";
    if (const int exit = Tools::StartTool(argc, argv, "kit_powerupstrip",
                                          "usage: kit_powerupstrip [OUT.png] [--root DIR]\n", options))
        return exit;

    Tools::ToolResources resources("kit_powerupstrip");
    if (!resources.Load("Data/Properties/resources.xml", {"PowerUps"}))
        return 1;
    Particles::SetSpriteLoader([](const std::string& name) {
        std::string path = name;
        std::replace(path.begin(), path.end(), '\\', '/');
        return std::shared_ptr<Image>(GetDefaultSharedImageStore().GetImage(path, true));
    });
    Particles::SeedParticleRandom(37);
    // Particle templates read from Data/Particles, their sprites found below the root.
    Tools::ParticleTemplates templates("kit_powerupstrip", {16, 20});
    Tools::ToolSounds sounds(false);
    SetLogoEffectMaker([] { return std::make_unique<StandInLogo>(); });

    // The clock, as the screen builds it, anchored at the cell's top-left corner.
    SharedImageRef face = SceneImages().GetImage("IMAGE_LEVEL_CLOCK_BACK");
    SharedImageRef hand = SceneImages().GetImage("IMAGE_LEVEL_CLOCK_HAND");
    if (!face || !hand) {
        std::fprintf(stderr, "kit_powerupstrip: the clock's pictures are missing\n");
        return 1;
    }
    CustomClock clock(face->GetWidth(), face->GetHeight(), Game().GetParticleTemplate(16));
    clock.AddAnimationWithOffset(face, 0, 0, 1.0f, false);
    clock.AddAnimationWithOffset(hand, kHandX, kHandY, 1.0f, false);
    clock.SetPosition(24, 14, false);

    Equipment equipment;
    auto meter = std::make_shared<RushMeter>();
    if (!meter->LoadConfig(kRushFile))
        return 1;
    meter->SetEquipment(&equipment);
    meter->SetPosition(280, 40, false);
    // The same counting on a bar without pictures.
    auto plain = std::make_shared<RushMeter>();
    if (!plain->LoadConfig(kRushFile))
        return 1;
    plain->ClearAnimations();
    plain->SetPosition(290, 110, false);

    PowerUpCommands commands(PowerUpCommands::RushCommand::StartsMeter);
    commands.SetMeter(meter);
    commands.Register();

    // A day of 30 s from the clock's start: money taken every 0.1 s fills the bar
    // in 3 s; the screen warns 10 s before the end and closes the shop at the end
    // (the clock, which began to count after its slide, still runs then).
    const int warningTick = (kDaySeconds - 10) * 100;
    const int closeTick = kDaySeconds * 100;
    const std::vector<int> shots = {60, 200, 330, 420, 1200, warningTick + 30, 2390, 2405, closeTick + 40};
    std::vector<Frame> frames;
    bool wasActive = false;
    int lastStep = 0;
    clock.Start(kDaySeconds);
    for (int tick = 1; tick <= closeTick + 200; ++tick) {
        if (tick % 10 == 0 && tick < 400) {
            CommandListener::Instance().ExecuteCommand(L"served_plus(ACTION_MONEY_TAKEN)");
            plain->OnAction(L"ACTION_MONEY_TAKEN");
        }
        if (tick == warningTick) {
            clock.EmitWarning();
            clock.StartPulse(true, 500, 1.2f, 1);
            std::printf("tick %d: end-of-day warning\n", tick);
        }
        if (tick == closeTick) {
            clock.Stop();
            std::printf("tick %d: shop closed, clock slides out\n", tick);
        }
        clock.Update();
        meter->Update();
        plain->Update();
        CommandListener::Instance().Update();
        if (meter->GetStep() != lastStep && meter->GetStep() > 0 && !meter->IsWorking())
            std::printf("tick %d: charge step %d of %d\n", tick, meter->GetStep(),
                        meter->GetPoints().toStart);
        lastStep = meter->GetStep();
        if (equipment.active != wasActive)
            std::printf(equipment.active ? "tick %d: rush on at tick %d: equipment in its rush state\n"
                                         : "tick %d: rush over at tick %d: equipment back\n",
                        tick, tick);
        wasActive = equipment.active;
        if (std::find(shots.begin(), shots.end(), tick) == shots.end())
            continue;
        Frame frame{tick, Caption(*meter, equipment, clock), MemoryImage()};
        frame.picture.Create(kCellWidth, kCellHeight);
        frame.picture.Clear();
        Graphics g(&frame.picture);
        DrawBackdrop(g);
        clock.Draw(&g);
        meter->Draw(&g);
        plain->Draw(&g);
        frames.push_back(std::move(frame));
    }
    std::printf("%s after the run\n",
                clock.GetState() == CustomClock::Hidden ? "clock hidden" : "clock shown");

    const int rows = (static_cast<int>(frames.size()) + kColumns - 1) / kColumns;
    const int labelHeight = 18;
    MemoryImage sheet;
    sheet.Create(kColumns * kCellWidth, rows * (kCellHeight + labelHeight));
    sheet.Clear();
    Graphics g(&sheet);
    g.SetColor(Color(74, 48, 33));
    g.FillRect(0, 0, sheet.GetWidth(), sheet.GetHeight());
    for (size_t i = 0; i < frames.size(); ++i) {
        const int x = static_cast<int>(i % kColumns) * kCellWidth;
        const int y = static_cast<int>(i / kColumns) * (kCellHeight + labelHeight);
        g.DrawImage(&frames[i].picture, x, y + labelHeight);
        g.SetColor(Color(255, 246, 220));
        Tools::DrawLabel(g, x + 6, y + 4,
                         "TICK " + std::to_string(frames[i].tick) + " - " + frames[i].caption);
    }
    if (!Tools::WritePicture("kit_powerupstrip", options.out, sheet))
        return 1;
    std::printf("picture: %s (%zu frames)\n", options.out.c_str(), frames.size());
    commands.Unregister();
    SetLogoEffectMaker(nullptr);
    Particles::SetSpriteLoader(nullptr);
    return 0;
}
