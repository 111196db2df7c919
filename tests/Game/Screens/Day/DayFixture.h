#pragma once

// A day of the bakery on a recording screen: day 1 lasts 60 s with goal 100 and
// super goal 150 unless the test writes its own day files.

#include "DayTestSupport.h"

#include <functional>
#include <memory>

namespace Kit::DayTest {

class DayFixture : public ::testing::Test {
protected:
    // The bakery of three days with the given attributes of day 1 (days 2 and 3 are
    // like day 1).
    void MakeTown(const std::string& attributes = "time=\"60\" goal=\"100\" supergoal=\"150\"") {
        town.AddLocation("Bakery", 0, 3, [attributes](int) { return attributes; });
    }

    // The playing screen as it loads: launch arguments, settings and logos.
    PlayingDay& LoadDay(int day = 1, bool relaxed = false,
                        std::vector<std::wstring> arguments = {L"Bakery"}) {
        if (town.definitions.empty())
            MakeTown();
        town.Load(0, day);
        DayServices services = town.Services();
        services.makeScenario = [this]() -> std::unique_ptr<DayScenario> {
            auto made = std::make_unique<FakeScenario>(scenario);
            lastScenario = made.get();
            return made;
        };
        playing = std::make_unique<PlayingDay>(stage, services, relaxed);
        playing->ReadLaunchArguments(arguments);
        playing->LoadLevelSettings();
        playing->CreateGoalLogos();
        playing->SetupCashLabels();
        return *playing;
    }

    // Updates until the predicate holds (checked after each update); the number of
    // updates, or -1 when `limit` pass without it.
    int RunUntil(const std::function<bool()>& done, int limit = 20000) {
        for (int tick = 1; tick <= limit; ++tick) {
            playing->Update();
            ++ticks;
            if (done())
                return tick;
        }
        return -1;
    }
    void Run(int count) {
        for (int i = 0; i < count; ++i) {
            playing->Update();
            ++ticks;
        }
    }
    // Through the intro to play: the intro command, then the start button.
    void StartPlay() {
        ASSERT_GT(RunUntil([&] { return playing->introStarted; }), 0);
        playing->HandleCommand(L"intro_dialog", L"");
    }

    Town town{"day"};
    FakeStage stage;
    FakeScenario scenario;
    FakeScenario* lastScenario = nullptr;
    std::unique_ptr<PlayingDay> playing;
    int ticks = 0;
};

} // namespace Kit::DayTest
