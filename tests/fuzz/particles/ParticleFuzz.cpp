// Reads arbitrary bytes as a particle file, with and without its records, then
// runs a copy of it as the game does: started on its path or at a point, stepped
// for a second and a half and drawn now and then onto a small display image
// (with its clip polygon and both blend modes). Sprite records all name one
// small picture; nothing is read from disk.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Display/DisplayHost.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Particles/ParticleRandom.h"
#include "Particles/ParticleSystem.h"
#include "Platform/Window.h"

namespace {

constexpr int kSize = 64;

// A display with a small screen image to draw on, and the picture every sprite
// record gets: made once, for all inputs.
struct Stage {
    Stage() {
        host.width = kSize;
        host.height = kSize;
        window.Create(Platform::WindowSettings{});
        display = std::make_unique<Kit::DDInterface>(&host);
        display->Init(&window, true);
        auto picture = std::make_shared<Kit::MemoryImage>();
        std::vector<uint32_t> pixels(8 * 8);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (i % 3 == 0 ? 0x80u : 0xFFu) << 24 | 0xFFFFFF;
        picture->SetBits(pixels.data(), 8, 8);
        sprite = picture;
        Particles::SetSpriteLoader([this](const std::string&) { return sprite; });
    }
    Kit::BasicDisplayHost host;
    Platform::NullWindow window;
    std::unique_ptr<Kit::DDInterface> display;
    std::shared_ptr<Kit::Image> sprite;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Stage stage;
    Kit::Image* target = stage.display->GetScreenImage();
    if (!target)
        return 0;

    Particles::LoadOptions plain;
    plain.readExtensions = false;
    Particles::ParticleSystem description;
    description.LoadBytes(data, size, plain);

    Particles::ParticleSystem prototype;
    if (!prototype.LoadBytes(data, size))
        return 0;
    Particles::SeedParticleRandom(1);
    auto system = Particles::ParticleSystem::CopyOf(prototype);
    system->SetTrackBounds(true);
    system->StartOnPath(Particles::kPathKeepMode);
    if (!system->IsOnPath())
        system->StartAt(kSize / 2, kSize / 2);
    for (int tick = 1; tick <= 150; ++tick) {
        system->Update(0.01f);
        if (tick % 50 == 0) {
            Kit::Graphics g(target);
            system->SetPositionScale(tick == 100 ? 1.5f : 1.0f);
            system->Render(&g);
            system->SetAdditive(!system->IsAdditive());
        }
    }
    system->GetBounds();
    system->SetImageOutlinePath(stage.sprite.get(), 3, 4, prototype.GetPath().Seconds(),
                                prototype.GetPath().Mode(), false);
    system->StartOnPath(Particles::kPathKeepMode);
    for (int step = 0; step < 20; ++step)
        system->Step(0.05f);
    return 0;
}
