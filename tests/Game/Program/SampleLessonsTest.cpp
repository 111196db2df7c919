// Every lesson of the sample days played as a beginner plays it, in the game's own
// program: a click at the tip of each step's arrow, and nothing else. The click
// must bring what the step waits for (the mixer's cake mixed, the cake taken from
// the mixer, the cake put on the rack), so that the step moves on; a step without
// an arrow must move on by itself (the mixer finishing its work). An arrow that
// points at the right piece but at a part of it that does something else (a
// recipe button while the lesson waits for the cake to be taken) leaves its step
// where it was.

#include "Framework/Util/StringUtil.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Shell/ScreenManager.h"
#include "SampleGame.h"
#include "SampleGameInput.h"
#include "libCore/CommandListener.h"
#include "libCore/GameSession.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Named apart: the tests of this folder are compiled as one unit.
namespace SampleLessonsTest {
namespace {

using namespace Kit;
using Kit::SampleGame::RunUntil;

// A step of a lesson: the message it shows, the event that ends it, the template
// of the message's arrow and the seconds after which the step goes by itself.
struct LessonStep {
    std::wstring message;
    std::wstring awaited;
    std::string arrow; // the arrow's template, none when empty
    int timeoutSeconds = 0;
};

// The steps of a day's lesson, read from its scenario as the game reads it: a
// step ends when the next step's event arrives, the last one by its own.
std::vector<LessonStep> LessonSteps(const std::wstring& configPath) {
    std::vector<LessonStep> steps;
    std::string path = NarrowString(configPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    TiXmlDocument config;
    if (!config.LoadFile(path) || !config.RootElement() || !config.RootElement()->Attribute("Scenario"))
        return steps;
    std::string scenarioPath = config.RootElement()->Attribute("Scenario");
    std::replace(scenarioPath.begin(), scenarioPath.end(), '\\', '/');
    TiXmlDocument scenario;
    if (!scenario.LoadFile(scenarioPath) || !scenario.RootElement())
        return steps;
    std::vector<const TiXmlElement*> actions;
    for (const TiXmlElement* action = scenario.RootElement()->FirstChildElement("Action"); action;
         action = action->NextSiblingElement("Action"))
        actions.push_back(action);
    const auto text = [](const TiXmlElement* element, const char* name) {
        const char* value = element ? element->Attribute(name) : nullptr;
        return std::string(value ? value : "");
    };
    for (size_t i = 0; i < actions.size(); ++i) {
        LessonStep step;
        step.message = WidenString(text(actions[i], "tutorial"));
        step.awaited = WidenString(text(actions[i + 1 < actions.size() ? i + 1 : i], "message"));
        step.arrow = text(config.RootElement()->FirstChildElement(text(actions[i], "tutorial")), "ArrowName");
        actions[i]->QueryIntAttribute("timeout", &step.timeoutSeconds);
        steps.push_back(step);
    }
    return steps;
}

struct LessonDay {
    int location = -1;
    std::wstring screen;
    int day = 0;
    std::wstring lesson;
};

std::vector<LessonDay> LessonDays() {
    std::vector<LessonDay> days;
    for (const auto& [id, level] : LevelManager::Instance().GetLevels())
        for (const auto& [dayId, day] : level->GetSublevels())
            if (day && !day->GetTutorialConfig().empty())
                days.push_back({id, level->GetName(), dayId, day->GetTutorialConfig()});
    return days;
}

// The player stands before the day, every earlier day of its location won.
void PlaceThePlayerBefore(const LessonDay& lesson) {
    PlayerManager& players = PlayerManager::Instance();
    players.SetCurrentLocationId(lesson.location);
    for (int day = 1; day < lesson.day; ++day) {
        players.SetCurrentSublevelId(day);
        players.SetSublevelResult(lesson.location, day, 100, 100, false);
    }
    players.SetCurrentSublevelId(lesson.day);
    LevelManager::Instance().SelectLevelAndSublevel(lesson.location, lesson.day);
}

void PreparePlayer() {
    PlayerManager& players = PlayerManager::Instance();
    players.CreatePlayer(L"Ann");
    players.SetTownUpgrades({{L"Bakery", 2}, {L"PizzaShop", 2}, {L"FashionShop", 2}});
}

PlayingScreen* ShownDay(GameApp& app) {
    ManagedScreen* active = app.Screens().GetActiveScreen();
    PlayingScreen* playing = CurrentPlayingScreen();
    return active && playing && active->GetScreen() == playing ? playing : nullptr;
}

bool ActiveScreenIs(GameApp& app, const std::wstring& name) {
    ManagedScreen* active = app.Screens().GetActiveScreen();
    return active && active->Name() == name;
}

bool Shown(const std::wstring& dialog) {
    return DialogsManager::Instance().IsDialogShown(dialog);
}

// Runs the game for at most `updates` updates, or until `done`.
template <typename Done> bool RunFor(GameApp& app, int updates, Done done) {
    const int end = app.updateCount + updates;
    return RunUntil(app, [&] { return done() || app.updateCount >= end; }) && done();
}

// The tip of a shown arrow: the arrows of the lessons point down, from the
// middle of their bottom edge.
Point ArrowTip(const GUIDialog& arrow) {
    return Point(arrow.x + arrow.width / 2, arrow.y + arrow.height - 1);
}

constexpr int kMostUpdatesForAStep = 4000; // the heroine's walk and the mixer's work

TEST(SampleLessons, EveryStepMovesOnByAClickAtTheTipOfItsArrowOrByItself) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    std::unique_ptr<GameApp> app =
        SampleGame::Start([](GameApp& game) { game.Startup().Add(StartupStep::Progress, PreparePlayer); });
    SampleGame::LoadToMainMenu(*app);
    ASSERT_TRUE(app->loaded);
    SampleGame::WindowInput input(*app);
    const std::vector<LessonDay> lessons = LessonDays();
    ASSERT_GE(lessons.size(), 2u);
    int arrows = 0;
    for (const LessonDay& lesson : lessons) {
        const std::string where = NarrowString(lesson.screen) + " day " + std::to_string(lesson.day);
        const std::vector<LessonStep> steps = LessonSteps(lesson.lesson);
        ASSERT_FALSE(steps.empty()) << where;
        PlaceThePlayerBefore(lesson);
        // Through the location's map and, after the first day, its shop, as a
        // player comes to a day: the shop's Play adds the day's own pieces.
        const std::wstring shop = LevelManager::Instance().GetLevel(lesson.location)->GetShop();
        CommandListener::Instance().PostCommand(
            lesson.day == 1 ? L"load_screen(ProgressScreen," + lesson.screen + L")"
                            : L"load_screen(ProgressScreen," + lesson.screen + L",Continue," + shop + L")");
        ASSERT_TRUE(RunUntil(*app, [&] { return ActiveScreenIs(*app, L"ProgressScreen"); })) << where;
        CommandListener::Instance().PostCommand(L"play_selected_game");
        if (lesson.day > 1) {
            ASSERT_TRUE(RunUntil(*app, [&] { return ActiveScreenIs(*app, shop); })) << where;
            CommandListener::Instance().PostCommand(L"load_game_screen");
        }
        ASSERT_TRUE(RunUntil(*app, [&] { return ShownDay(*app) && Shown(L"IntroDialog"); })) << where;
        // The intro's Start button, clicked again while the intro's transition
        // keeps it; the lesson begins as the intro goes.
        const GUIDialog* intro = DialogsManager::Instance().GetDialog(L"IntroDialog");
        const GUIButton* start = intro->GetButton(L"button_start_normal");
        ASSERT_NE(start, nullptr) << where;
        const Point corner = start->GetAbsPos();
        for (int tries = 0; tries < 20 && Shown(L"IntroDialog"); ++tries) {
            input.Click(corner.x + start->width / 2, corner.y + start->height / 2);
            RunFor(*app, 100, [&] { return !Shown(L"IntroDialog"); });
        }
        ASSERT_TRUE(
            RunFor(*app, 1000, [&] { return !Shown(L"IntroDialog") && Shown(steps.front().message); }))
            << where << ": the lesson's first message never shows";
        // The steps up to the last one with an arrow; the messages after it ask
        // for nothing and go by their time.
        size_t stepsToPlay = 0;
        for (size_t i = 0; i < steps.size(); ++i)
            if (!steps[i].arrow.empty())
                stepsToPlay = i + 1;
        for (size_t i = 0; i < stepsToPlay; ++i) {
            const LessonStep& step = steps[i];
            const std::string shown = where + ": " + NarrowString(step.message);
            ASSERT_TRUE(Shown(step.message)) << shown << " is not shown";
            const GUIDialog* arrow = DialogsManager::Instance().GetDialog(step.message + L"_Arrow");
            ASSERT_EQ(!step.arrow.empty(), arrow && Shown(step.message + L"_Arrow")) << shown;
            std::string asked = "by itself";
            if (!step.arrow.empty()) {
                ASSERT_EQ(step.arrow, "TutorialArrowDown") << shown << ": an arrow whose tip is not known";
                ++arrows;
                const Point tip = ArrowTip(*arrow);
                asked =
                    "by a click at the arrow's tip " + std::to_string(tip.x) + "," + std::to_string(tip.y);
                input.Click(tip.x, tip.y);
            }
            // Before its own time runs out, which would move it on whatever the
            // player did.
            const int most = step.timeoutSeconds > 0
                                 ? std::min(kMostUpdatesForAStep, step.timeoutSeconds * 100 - 1)
                                 : kMostUpdatesForAStep;
            const bool movedOn = RunFor(*app, most, [&] {
                return !Shown(step.message) && (i + 1 == steps.size() || Shown(steps[i + 1].message));
            });
            EXPECT_TRUE(movedOn) << shown << " waits for " << NarrowString(step.awaited)
                                 << ", which does not come " << asked;
            if (!movedOn)
                break;
        }
    }
    EXPECT_GE(arrows, 5);
    app->Shutdown();
}

} // namespace
} // namespace SampleLessonsTest
