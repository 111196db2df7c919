/*
 * Shows a hidden button with its effect and checks the particle bursts, the commands sent out and
 * the cleanup afterwards. The bursts come from a template that the button gets through the global
 * game services, which FireworksGame installs for as long as it lives. A test that creates no
 * FireworksGame therefore covers the case without a template.
 */
#include "ControlTestSupport.h"

#include "Particles/PsiBuilder.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/GUIButton.h"

#include <gtest/gtest.h>

using namespace Kit;
using namespace ControlTest;
using Strings = std::vector<std::string>;

namespace {

// The game's particle templates: only the fireworks' one, when given.
class FireworksGame : public GameServices {
public:
    // Keeps only the pointer, so the template must outlive this object; the test declares it first
    // for that reason.
    explicit FireworksGame(const Particles::ParticleSystem* fireworks) : fireworks(fireworks) {
        SetGameServices(this);
    }
    ~FireworksGame() override { SetGameServices(nullptr); }
    bool ParticlesEnabled() const override { return true; }
    const Particles::ParticleSystem* GetParticleTemplate(int index) const override {
        return index == GUIButton::FireworksTemplate ? fireworks : nullptr;
    }
    bool Is3DMode() const override { return false; }

private:
    const Particles::ParticleSystem* fireworks;
};

// A short burst: 0.1 s of emission, particles living 0.1 s.
std::unique_ptr<Particles::ParticleSystem> Burst() {
    Particles::ParticleInfo info = Particles::Test::QuietInfo();
    info.lifetime = 0.1f;
    // Equal limits give every particle the same life, so the end of a burst does not depend on
    // chance.
    info.particleLifeMin = info.particleLifeMax = 0.1f;
    return Particles::Test::MakeEmitter(info);
}

class FireworksTest : public ::testing::Test {
protected:
    FireworksTest() : commands({L"screen_particles", L"play_sound"}) {
        control.id = 3;
        CreateButton(&control, nullptr);
        button = control.WidgetAs<GUIButton>();
        button->Resize(100, 50, 50, 20);
        // ShowWithEffect does nothing on a visible button, so the button has to start hidden.
        button->SetVisible(false);
        manager.AddWidget(button);
    }

    CommandLog commands;
    TestManager manager;
    Control control;
    GUIButton* button = nullptr;
};

TEST_F(FireworksTest, BurstsOverTheButtonAndTheScreensOwnBurst) {
    auto prototype = Burst();
    ASSERT_TRUE(prototype->IsLoaded());
    FireworksGame game(prototype.get());
    button->ShowWithEffect(0);

    // A reference to the button's own list, not a copy: the loop below sees it shrink as the
    // manager updates.
    const auto& bursts = button->GetParticles();
    ASSERT_GE(bursts.size(), 6u);
    ASSERT_LE(bursts.size(), 8u);
    for (const auto& burst : bursts) {
        float x = 0;
        float y = 0;
        burst->GetEmitterPosition(x, y);
        // Inside the button (a random point of a cell, its far edge included).
        EXPECT_TRUE(x >= 100 && x <= 150 && y >= 50 && y <= 70) << x << "," << y;
        EXPECT_NE(burst->GetAge(), Particles::ParticleSystem::kStoppedAge);
    }
    // The last four arguments are the button's rectangle, and the particles are requested before
    // the sound.
    EXPECT_EQ(commands.Drain(), (Strings{"screen_particles(8,4,4,8,0.01,0.05,22,100,50,50,20)",
                                         "play_sound(SOUND_PYRO_COMBI,iterate)"}));

    // Each finished burst leaves, one per update.
    size_t before = bursts.size();
    int updates = 0;
    // The limit of 200 makes a burst that never ends fail the test instead of hanging it.
    while (!bursts.empty() && updates < 200) {
        manager.UpdateFrame();
        ++updates;
        EXPECT_GE(bursts.size() + 1, before);
        before = bursts.size();
    }
    EXPECT_TRUE(bursts.empty());
}

// Without bursts the screen's own particle command is left out too; only the sound remains.
TEST_F(FireworksTest, WithoutTheTemplateTheButtonStillAppears) {
    button->ShowWithEffect(0);
    EXPECT_TRUE(button->GetParticles().empty());
    EXPECT_EQ(commands.Drain(), Strings{"play_sound(SOUND_PYRO_COMBI,iterate)"});
    EXPECT_TRUE(button->visible);
}

} // namespace
