#include "Particles/ParticleManager.h"
#include "PsiBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace Particles::Test {
namespace {

// A template that emits for one step and whose particles live one step: its
// copies finish within a few updates.
std::unique_ptr<ParticleSystem> ShortLived() {
    ParticleInfo info = QuietInfo();
    info.lifetime = 0.06f;
    info.particleLifeMin = info.particleLifeMax = 0.05f;
    LoadOptions options;
    options.stepsPerSecond = 0; // a step per update
    return MakeEmitter(info, options);
}

std::unique_ptr<ParticleSystem> Endless() {
    LoadOptions options;
    options.stepsPerSecond = 0;
    return MakeEmitter(QuietInfo(), options);
}

TEST(ParticleManager, HoldsAHundredAndCullsTheFinished) {
    ParticleManager manager;
    const auto endless = Endless();
    const auto brief = ShortLived();
    for (int i = 0; i < 99; ++i)
        ASSERT_NE(manager.SpawnSystem(endless.get(), 0, 0), nullptr) << i;
    ParticleSystem* last = manager.SpawnSystem(brief.get(), 0, 0);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(manager.SpawnSystem(endless.get(), 0, 0), nullptr); // the 101st
    EXPECT_EQ(manager.GetCount(), 100);

    int updates = 0;
    while (manager.IsAlive(last) && updates < 10) {
        manager.UpdateAll(0.05f);
        ++updates;
    }
    EXPECT_FALSE(manager.IsAlive(last));
    EXPECT_EQ(manager.GetCount(), 99); // endless emitters are never culled
    EXPECT_NE(manager.SpawnSystem(endless.get(), 0, 0), nullptr);

    manager.KillAll();
    EXPECT_FALSE(manager.IsAlive(nullptr));
}

TEST(ParticleManager, RefusesWhatCannotBeCopied) {
    ParticleManager manager;
    const ParticleSystem notLoaded;
    const auto endless = Endless();
    EXPECT_EQ(manager.SpawnSystem(nullptr, 0, 0), nullptr);
    EXPECT_EQ(manager.SpawnSystem(&notLoaded, 0, 0), nullptr);
    EXPECT_EQ(manager.SpawnSystemOnPath(endless.get(), {{1, 1}}, false, false, 1, kPathOnce), nullptr);
    EXPECT_EQ(manager.GetCount(), 0);
}

// The first and third emitters are updated in the same call in which the second
// finishes, and the third moves into the second's place.
TEST(ParticleManager, UpdateAllKeepsTheOrderOfTheRest) {
    ParticleManager manager;
    const auto endless = Endless();
    const auto brief = ShortLived();
    ParticleSystem* first = manager.SpawnSystem(endless.get(), 0, 0);
    ParticleSystem* second = manager.SpawnSystem(brief.get(), 0, 0);
    ParticleSystem* third = manager.SpawnSystem(endless.get(), 0, 0);
    manager.UpdateAll(0.05f); // the second emits its one step's particles
    ASSERT_TRUE(manager.IsAlive(second));
    const int firstBefore = first->GetAliveCount();
    const int thirdBefore = third->GetAliveCount();
    manager.UpdateAll(0.05f); // ... which die now
    EXPECT_FALSE(manager.IsAlive(second));
    EXPECT_GT(first->GetAliveCount(), firstBefore);
    EXPECT_GT(third->GetAliveCount(), thirdBefore);
    EXPECT_EQ(manager.GetCount(), 2);

    manager.KillSystem(first);
    manager.KillSystem(nullptr);
    EXPECT_FALSE(manager.IsAlive(first));
    EXPECT_TRUE(manager.IsAlive(third));
    EXPECT_TRUE(manager.IsAlive(nullptr));
}

// An endless emitter sent along a path once (a bonus's sparkles along the
// screen's edge) stops at the path's end and goes once its particles have died;
// one that loops on its path emits on.
TEST(ParticleManager, AnEmitterSentAlongItsPathOnceEndsThere) {
    ParticleManager manager;
    const auto endless = Endless();
    const PointList edge{{0, 0}, {1024, 0}};
    ParticleSystem* once = manager.SpawnSystemOnPath(endless.get(), edge, true, false, 0.5f, kPathOnce);
    ParticleSystem* looping = manager.SpawnSystemOnPath(endless.get(), edge, true, false, 0.5f, kPathLoop);
    int ticks = 0;
    for (; ticks < 1000 && manager.IsAlive(once); ++ticks)
        manager.UpdateAll(0.01f);
    EXPECT_FALSE(manager.IsAlive(once));
    EXPECT_LT(ticks, 200) << "half a second along the path, a second for its last particles";
    ASSERT_TRUE(manager.IsAlive(looping));
    EXPECT_TRUE(looping->IsOnPath());
    EXPECT_NE(looping->GetAge(), ParticleSystem::kStoppedAge);
}

TEST(ParticleManager, SpawnsAtThePointOrOnAPath) {
    ParticleManager manager;
    manager.SetOffsetAll(10, 20);
    auto withPath = MakeEmitter(PsiBuilder(QuietInfo()).Points(kTagPath, {{300, 40}, {320, 40}}));
    const auto plain = Endless();

    ParticleSystem* atPoint = manager.SpawnSystem(plain.get(), 5, 6);
    ParticleSystem* onOwnPath = manager.SpawnSystem(withPath.get(), 5, 6); // the point is ignored
    ParticleSystem* onGivenPath =
        manager.SpawnSystemOnPath(plain.get(), {{100, 100}, {200, 100}}, true, false, 1, kPathLoop);
    struct Case {
        ParticleSystem* system;
        float x, y;
        bool onPath;
    };
    for (const Case& c :
         {Case{atPoint, 5, 6, false}, Case{onOwnPath, 300, 40, true}, Case{onGivenPath, 100, 100, true}}) {
        ASSERT_NE(c.system, nullptr);
        float x = 0, y = 0;
        c.system->GetEmitterPosition(x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(c.system->IsOnPath(), c.onPath);
        EXPECT_NE(c.system->GetAge(), ParticleSystem::kStoppedAge);
        c.system->GetOffset(x, y);
        EXPECT_EQ(x, 10); // the manager's offset reaches later spawns too
        EXPECT_EQ(y, 20);
    }
    EXPECT_EQ(onGivenPath->GetPath().Mode(), kPathLoop);

    manager.MoveSystem(atPoint, 50, 60, false);
    ParticleSystem stranger;
    manager.MoveSystem(&stranger, 50, 60, false); // not held: left alone
    float x = 0, y = 0;
    atPoint->GetEmitterPosition(x, y);
    EXPECT_EQ(x, 50);
    stranger.GetEmitterPosition(x, y);
    EXPECT_EQ(x, 0);

    manager.SetEmissionAll(7);
    EXPECT_EQ(atPoint->GetInfo().emissionRate, 7);
    EXPECT_EQ(withPath->GetInfo().emissionRate, 100); // the template is untouched
}

} // namespace
} // namespace Particles::Test
