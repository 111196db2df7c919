// The screen's commands: the names it registers, its command handler, the
// navigation buttons of its dialogs and the commands with arguments for hints,
// images, the cursor and particle effects.
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Levels/Sublevel.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/Tutorial.h"
#include "Game/Screens/EffectPaths.h"
#include "Game/Screens/Screen.h"
#include "Game/Screens/ScreenServices.h"
#include "Game/Screens/TextBox.h"
#include "Game/Shell/OptionsManager.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"
#include "libCore/ParsedCommand.h"
#include "libCore/RandomRange.h"
#include "libCore/ShellServices.h"
#include "libCore/WavePath.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/Faders.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <utility>

namespace Kit {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// Empty until PrepareEffectPaths fills it. The start_efx_half_sin command is refused as long as it
// is empty.
std::vector<PointList> effectPaths;

// Rotates p about start. The turned offsets are cut to whole pixels, not rounded. For start (1024,
// 0), p (1041, 0) and 90 degrees, the offset (17, 0) becomes (0, 17) and the result is (1024, 17).
Point Turned(const Point& start, const Point& p, float degrees) {
    const float c = std::cos(degrees * kDegreesToRadians);
    const float s = std::sin(degrees * kDegreesToRadians);
    const float dx = static_cast<float>(p.x - start.x);
    const float dy = static_cast<float>(p.y - start.y);
    return Point(start.x + TruncToInt(dx * c - dy * s), start.y + TruncToInt(dx * s + dy * c));
}

// Empty text is dropped here, so callers can pass the result of Wrapped or an unset string without
// testing it first.
void Post(const std::wstring& text) {
    if (!text.empty())
        CommandListener::Instance().PostCommand(text, 0);
}

// "wrapper(inner)" around a command already made safe; nothing for an empty one.
std::wstring Wrapped(const wchar_t* wrapper, const std::wstring& inner) {
    return inner.empty() ? std::wstring() : std::wstring(wrapper) + L"(" + inner + L")";
}

std::wstring LoadScreenText(const std::vector<std::wstring>& arguments) {
    return MakeCommandText(L"load_screen", arguments);
}

struct RegisteredName {
    const wchar_t* name;
    const wchar_t* description;
};

// A name added here also needs a branch in HandleCommand or HandleParamCommand; without one it
// ends up in AScene::HandleCommand. The handler also knows names that are not in this table, such
// as load_shop_screen and tutorial_notify.
constexpr RegisteredName kRegisteredNames[] = {
    {L"load_game_screen", L"Play current game"},
    {L"fadein_command", L"Fadein plus command"},
    {L"fadeout_command", L"Fadeout plus command"},
    {L"show_game_options", L"Shows global options dialog"},
    {L"screen_particles", L""},
    {L"show_hint", L""},
    {L"hide_hint", L""},
    {L"hide_all_hints", L""},
    {L"finger_on", L""},
    {L"finger_off", L""},
    {L"finger_on_press", L""},
    {L"menu_dialog", L"menu_dialog"},
    {L"check_trophies_earned", L"Check if trophies earned"},
    {L"close_place", L"Finish current level"},
    {L"relaxed_mode_on", L"Switch On Realxed Mode"},
    {L"relaxed_mode_off", L"Switch Off Realxed Mode"},
    {L"play_efx_on", L"Switch On play effects on screen"},
    {L"play_efx_half_sin", L"Switch On play effects on screen"},
    {L"start_efx_half_sin", L"Switch On play effects on screen"},
    {L"animate_image", L"animate_image"},
    {L"show_image", L"animate_image"},
    {L"hide_image", L"animate_image"},
};

} // namespace

// --- Effect paths --------------------------------------------------------------------

PointList BuildBumpPath(const Point& start, float length, float amplitude, bool positiveSide, float rotation,
                        float waves, float pointsPerHalfWave) {
    // Walks along x in equal steps and lifts each point by a sine that is folded to one side, so
    // `waves` counts half waves, each one bump. The start itself is not a point of the path: the
    // first point lies one step further on, at phase 0.
    PointList points;
    // Written as negated comparisons so that a NaN is refused along with zero and negative values.
    // The divisions below rely on this.
    if (!(length > 0) || !(waves > 0) || !(pointsPerHalfWave > 0))
        return points;
    // Half a wave is 180 degrees. With 3 points per half wave the phase moves 60 degrees a point,
    // and a length of 1024 with 20 waves gives a step of about 17.07 pixels, so about 60 points.
    const float phaseStep = 360.0f / (2.0f * pointsPerHalfWave);
    const float step = length / waves / pointsPerHalfWave;
    // Very small lengths can underflow to a step of 0, with which the loop below would never move
    // forward.
    if (!(step > 0))
        return points;
    const float a = positiveSide ? amplitude : -amplitude;
    // Angles outside 1 to 359, among them 0, 360 and negative ones, leave the path unturned.
    const bool turned = rotation >= 1 && rotation <= 359;
    float phase = 0;
    // MaxBumpPoints bounds the path whatever length and step the command's arguments produce.
    for (float l = step; l < step + length && static_cast<int>(points.size()) < MaxBumpPoints; l += step) {
        // The sine is negative in the second half of the cycle and is subtracted there, so both
        // halves bulge to the same side. With amplitude 30 and 60 degrees a point, the offsets run
        // 0, 25, 25, 0, 25, 25 from a start at y 0.
        const float wave = std::sin(phase * kDegreesToRadians) * a;
        const float y =
            phase < 180.0f ? static_cast<float>(start.y) + wave : static_cast<float>(start.y) - wave;
        Point p(start.x + TruncToInt(l), TruncToInt(y));
        if (turned)
            p = Turned(start, p, rotation);
        // The phase goes on from the unturned walk; turning a point has no effect on the points
        // after it.
        phase += phaseStep;
        if (phase >= 360.0f)
            phase = 0;
        points.push_back(p);
    }
    return points;
}

// One path per edge of a 1024 by 768 area, each from a different corner. The rotations make the
// paths run right along the top, left along the bottom, down the right side and up the left side,
// and with the positive side chosen the bumps of all four point inwards.
void PrepareEffectPaths() {
    effectPaths.clear();
    const std::pair<Point, float> corners[] = {
        {Point(0, 0), 0.0f}, {Point(1024, 768), 180.0f}, {Point(1024, 0), 90.0f}, {Point(0, 768), 270.0f}};
    for (const auto& corner : corners)
        effectPaths.push_back(BuildBumpPath(corner.first, 1024, 30, true, corner.second, 20, 3));
}

// The reference is to the live list: PrepareEffectPaths and ClearEffectPaths change what it shows.
const std::vector<PointList>& EffectPaths() {
    return effectPaths;
}

void ClearEffectPaths() {
    effectPaths.clear();
}

// --- Registration ------------------------------------------------------------------------

void Screen::RegisterCommands() {
    // Called at the start of Activate, ahead of the base class and the music. UnregisterCommands
    // is its counterpart at the end of Deactivate.
    CommandListener& registry = CommandListener::Instance();
    for (const RegisteredName& entry : kRegisteredNames)
        registry.RegisterCommand(entry.name, this, entry.description);
    // The scene's layer commands reach the screen too.
    registry.RegisterCommand(L"screen_show_layer", this, L"");
    registry.RegisterCommand(L"screen_hide_layer", this, L"");
    registry.RegisterCommand(L"screen_hide_layers", this, L"");
}

void Screen::UnregisterCommands() {
    // Goes by handler and not by name, so there is no second list to keep in step with
    // RegisterCommands.
    CommandListener::Instance().UnregisterHandler(this);
}

// --- The handler -------------------------------------------------------------------------

void Screen::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    // Commands with arguments get the first chance. When HandleParamCommand returns false, for
    // instance for screen_particles with fewer than 7 arguments, the command goes on through the
    // chain below and reaches the base class.
    if (HandleParamCommand(name, argumentText))
        return;
    const ParsedCommand command(name, argumentText);
    const std::wstring& n = command.Name();
    const std::wstring first = command.ArgOrEmpty(0);
    const bool hasArgs = !command.HasNoArgs();
    LevelManager& levels = LevelManager::Instance();

    if (n == L"load_game_screen") {
        // A second click before the screen has changed would otherwise post the load again and
        // save twice.
        if (!TakeOnce(n))
            return;
        // With an intro movie the launcher is loaded in place of the shop, and the shop's name
        // goes along as the last argument, the screen to follow the movie.
        const MovieRecord& movie = levels.GetCurrentMovieIntro();
        if (!movie.group.empty())
            Post(LoadScreenText({L"MovieLauncher", movie.group, movie.movie, shopName}));
        else
            Post(LoadScreenText({shopName}));
        // The equipment hook runs before the save hook, so a save that covers the equipment
        // includes what was just added.
        AddAutoBuyEquipment();
        SaveToPlayer();
    } else if (n == L"load_shop_screen") {
        if (!TakeOnce(n))
            return;
        // Without a shop name nothing is loaded, but the player is still saved and the command is
        // used up for this screen object.
        if (!first.empty()) {
            const MovieRecord& movie = levels.GetCurrentMovieShop();
            if (!movie.group.empty())
                Post(LoadScreenText({L"MovieLauncher", movie.group, movie.movie, first}));
            else
                Post(LoadScreenText({first}));
        }
        SaveToPlayer();
    } else if (n == L"exit_dialog") {
        if (!hasArgs)
            return;
        if (screenFader)
            screenFader->holdDark = true;
        DialogsManager& dialogs = DialogsManager::Instance();
        // At most one of the three is posted: closing the game wins over hiding a dialog, and
        // ExitDialog is looked for before ExitDialogShure.
        if (first == L"close_game")
            Post(L"exit_game");
        else if (dialogs.IsDialogShown(L"ExitDialog"))
            Post(L"fadeout_command(hide_dlg(ExitDialog))");
        else if (dialogs.IsDialogShown(L"ExitDialogShure"))
            Post(L"fadeout_command(hide_dlg(ExitDialogShure))");
    } else if (n == L"relaxed_mode_on" || n == L"relaxed_mode_off") {
        const bool on = n == L"relaxed_mode_on";
        if (TheOptions)
            TheOptions->SetRelaxedMode(on);
        // The constructor reads the option only once, so the screen's own copy has to be changed
        // too, or this screen would keep the old mode.
        relaxedMode = on;
    } else if (n == L"intro_dialog") {
        if (!TakeOnce(n))
            return;
        const SublevelRef& day = levels.GetCurrentSublevel();
        const std::wstring scenario = day ? day->GetTutorialConfig() : std::wstring();
        // With a button name, the tutorial starts only when the button did not lead away:
        // HandleDialogButton returns false for icon_char_hide, for example, and true for mainmenu.
        if (hasArgs) {
            Post(L"hide_dlg(IntroDialog);hide_dlg(IntroDialog1)");
            if (!HandleDialogButton(first) && !scenario.empty())
                StartTutorial(scenario);
            return;
        }
        Post(L"fadeout_command(hide_dlg(IntroDialog);hide_dlg(IntroDialog1))");
        if (!scenario.empty())
            StartTutorial(scenario);
        // Has to come after StartTutorial, because the tutorial may hold play back. In that case
        // play starts later, when a tutorial step carries the command start_game_play. Without a
        // tutorial it starts at once.
        if (!(tutorial && tutorial->IsGamePlayPaused()))
            StartLevelPlay();
        HandleDialogButton(L"icon_char_show");
    } else if (n == L"success_dialog") {
        Post(L"hide_dlg(SuccessDialog);hide_dlg(SuccessDialog1)");
        if (hasArgs)
            HandleDialogButton(first);
    } else if (n == L"failed_dialog") {
        // The whole command counts once, so a repeat does not even hide the dialog again.
        // menu_dialog below has no such guard, since a menu can be opened and closed many times on
        // one screen.
        if (!TakeOnce(n))
            return;
        Post(L"hide_dlg(FailedDialog)");
        if (hasArgs)
            HandleDialogButton(first);
    } else if (n == L"menu_dialog") {
        Post(L"hide_dlg(MenuDialog)");
        if (hasArgs)
            HandleDialogButton(first);
    } else if (n == L"start_intro_dialog") {
        if (TakeOnce(n))
            ShowIntroDialog();
    } else if (n == L"start_outro_dialog") {
        if (TakeOnce(n))
            ShowOutroDialog();
    } else if (n == L"fadein_command" || n == L"fadeout_command" || n == L"fadein_command_fast" ||
               n == L"fadeout_command_fast") {
        // The argument text is itself the command to run with the fade:
        // fadein_command(load_screen(mainmenu)) hands on load_screen(mainmenu). The fader exists
        // only between AddedToManager and RemovedFromManager; outside that time the command does
        // nothing.
        if (gameFader)
            RunFadeCommand(*gameFader, n, argumentText);
    } else if (n == L"show_game_options") {
        Post(L"prepare_options_dlg;dlg_efx(MenuOption, show, _, alpha, 8 )");
    } else if (n == L"tutorial_notify") {
        if (!tutorial)
            return;
        // A tutorial that is active but not running is moved to its next step first, so that the
        // event below is offered to that step.
        if (tutorialActive && !tutorial->IsRunning())
            NextTutorialStep();
        // False means the event did not concern the tutorial, so neither the timer nor the step
        // command is touched.
        if (!tutorial->OnEvent(first))
            return;
        if (tutorial->GetStepTimeout() != 0)
            RestartTutorialStepTimer(tutorial->GetStepTimeout());
        // Tested before the step command is fetched: once the tutorial has finished, only its
        // deactivation is posted, and that ends in EndTutorial.
        if (tutorial->IsFinished()) {
            tutorialActive = false;
            Post(L"deactivate_tutorial_system");
            return;
        }
        const std::wstring stepCommand = tutorial->GetStepCommand();
        if (stepCommand.empty())
            return;
        // start_game_play and break_tutorial are carried out here, in any letter case; any other
        // step command is posted like a normal one.
        if (LowerCaseCopyW(stepCommand) == L"start_game_play") {
            // Play is started only while the tutorial holds it back, and the hold is cleared
            // afterwards, so play that is already running is not started a second time.
            if (tutorial->IsGamePlayPaused()) {
                StartLevelPlay();
                tutorial->ClearGamePlayPause();
            }
        } else if (LowerCaseCopyW(stepCommand) == L"break_tutorial") {
            tutorialActive = false;
            Post(L"deactivate_tutorial_system");
        } else {
            Post(stepCommand);
        }
    } else if (n == L"init_tutorial_system") {
        const SublevelRef& day = levels.GetCurrentSublevel();
        if (day && !day->GetTutorialConfig().empty())
            StartTutorial(day->GetTutorialConfig());
    } else if (n == L"deactivate_tutorial_system") {
        EndTutorial();
    } else if (n == L"check_trophies_earned") {
        AwardTrophies();
    } else if (n == L"close_place") {
        CloseLevel();
    } else {
        // Also the way for the three layer commands registered above, which have no branch here.
        AScene::HandleCommand(name, argumentText);
    }
}

// --- Dialog buttons ------------------------------------------------------------------------

bool Screen::HandleDialogButton(const std::wstring& button) {
    // Returns true only when a navigation button has acted. Empty and unknown names, the two icon
    // commands and a repeated navigation button give false, and intro_dialog uses that to decide
    // whether to start the tutorial.
    if (button.empty())
        return false;
    const std::wstring key = LowerCaseCopyW(button);
    LevelManager& levels = LevelManager::Instance();
    PlayerManager& players = PlayerManager::Instance();
    // Both ids are read before any branch moves the level manager to another position. Restart and
    // post_continue need the day that was being played.
    int levelId = levels.GetCurrentLevelId();
    int dayId = levels.GetCurrentSublevelId();
    const std::wstring& screen = GetName();

    // Leaving a day not won, by any of these buttons, gives it up (restart drops
    // its record on its own): the shop before it is found as the day before left it.
    auto leave = [this, &key] {
        Sounds().FadeOutSounds(true);
        if (screenFader)
            screenFader->holdDark = true;
        // UpdatePauseState treats a screen that is being left like one that cannot play: it gets
        // paused and is not resumed, even when the dialogs are gone.
        leaving = true;
        if (key != L"restart")
            GiveUpUnwonDay();
    };

    // The icon character vanishes at once, whereas icon_char_show fades it in. Either may come
    // when there is no icon character, hence the null tests.
    if (key == L"icon_char_hide") {
        if (ScreenCharacters* characters = TheScreenCharacters())
            if (auto icon = characters->IconCharacter())
                if (auto object = icon->Object())
                    object->SetCurrentAlpha(0);
        MarkDirty();
        return false;
    }
    if (key == L"icon_char_show") {
        if (ScreenCharacters* characters = TheScreenCharacters())
            if (auto icon = characters->IconCharacter())
                if (auto object = icon->Object())
                    object->StartFadeIn();
        return false;
    }
    // Unknown names are turned away before TakeOnce, so they leave no entry in onceCommands.
    if (key != L"mainmenu" && key != L"townscreen" && key != L"progress_screen" && key != L"restart" &&
        key != L"continue" && key != L"post_continue")
        return false;
    if (!TakeOnce(key))
        return false;

    if (key == L"mainmenu") {
        leave();
        // A replayed day must not remain the player's position: the last day of the current
        // location is set first, and the level manager then takes over the player's position.
        if (replayMode) {
            players.SetCurrentSublevelId(players.GetLastSublevelId(players.GetCurrentLocationId()));
            levels.SelectPlayersPosition();
        }
        Post(L"fadein_command(load_screen(mainmenu))");
    } else if (key == L"townscreen") {
        leave();
        if (replayMode)
            levels.SelectPlayersPosition();
        Post(L"fadein_command(load_screen(TownScreen))");
    } else if (key == L"progress_screen") {
        leave();
        if (replayMode) {
            levels.SelectPlayersPosition();
            // The selection has just changed, so the id read at the top is that of the replayed
            // day and has to be read again.
            dayId = levels.GetCurrentSublevelId();
        }
        // On day 1 only the screen's name is passed; from day 2 on "Continue" and the location's
        // shop are added.
        if (dayId == 1)
            Post(Wrapped(L"fadein_command", LoadScreenText({L"ProgressScreen", screen})));
        else
            Post(Wrapped(L"fadein_command", LoadScreenText({L"ProgressScreen", screen, L"Continue",
                                                            levels.GetLevelShopByName(screen)})));
    } else if (key == L"restart") {
        leave();
        // A replay simply reloads in replay mode and returns before DropSublevelRecord, so the
        // records stay as they are.
        if (replayMode) {
            Post(Wrapped(L"fadein_command", MakeCommandText(L"reload_screen", {screen, L"ReplayMode"})));
            return true;
        }
        if (dayId == 1) {
            Post(Wrapped(L"fadein_command", MakeCommandText(L"reload_screen", {screen})));
        } else if (const LevelRef& level = levels.GetCurrentLevel()) {
            // From day 2 on a restart goes back to the level's shop. A level without a shop of its
            // own, or whose shop is this very screen in any letter case, reloads the screen
            // instead.
            std::wstring shop = level->GetShop();
            if (shop.empty())
                shop = screen;
            if (LowerCaseCopyW(shop) == LowerCaseCopyW(screen))
                Post(MakeCommandText(L"reload_screen", {screen}));
            else
                Post(LoadScreenText({shop}));
        } else {
            Post(L"fadein_command(load_screen(MainMenu))");
        }
        // Uses the ids read at the top, those of the day being restarted.
        DropSublevelRecord(levelId, dayId);
    } else if (key == L"continue") {
        // Does not go through leave: the screen is not marked as being left and no screen change
        // is posted here. That is done by post_continue.
        Sounds().FadeOutSounds(true);
        AwardTrophies();
    } else if (key == L"post_continue") {
        // Repeats only two steps of leave. The sounds were faded by continue, and GiveUpUnwonDay
        // is not called on this way out.
        if (screenFader)
            screenFader->holdDark = true;
        leaving = true;
        if (replayMode) {
            Post(Wrapped(L"fadein_command", LoadScreenText({L"ProgressScreen", screen, L"Continue",
                                                            levels.GetLevelShopByName(screen)})));
            levels.SelectPlayersPosition();
            return true;
        }
        // The arguments form a chain: an outro movie, if there is one, comes first and the next
        // destination is appended behind it, as in MovieLauncher, group, movie, ProgressScreen and
        // so on. Without an outro the destination itself is the screen to load.
        std::vector<std::wstring> arguments;
        const MovieRecord& outro = levels.GetCurrentMovieOutro();
        if (!outro.group.empty())
            arguments = {L"MovieLauncher", outro.group, outro.movie};
        std::wstring text;
        const int days = levels.GetSublevelCountByLevelName(screen);
        if (dayId == days) {
            // Starts at 1 for the location just completed, which the loop skips.
            int finishedLocations = 1;
            const std::map<std::wstring, int> all = levels.GetLevelIdsByName();
            for (const auto& entry : all) {
                if (entry.second == levelId)
                    continue;
                const int count = levels.GetSublevelCountByLevelName(levels.GetLevelName(entry.second));
                const int last = players.GetLastSublevelId(entry.second);
                const bool earned = players.IsSublevelEarned(entry.second, last);
                // A location counts as finished when its last day is earned or the player's
                // position is already past it. With 10 days, position 10 counts only if earned,
                // and position 11 only if that entry is not earned.
                if (last == (earned ? count : count + 1))
                    ++finishedLocations;
            }
            // The last day of the last location ends the game, whatever the player
            // left unfinished elsewhere: the ending follows it, not a shop movie.
            const int levelCount = static_cast<int>(all.size());
            if (finishedLocations == levelCount || levelId == levels.GetEndingLevelId())
                arguments.insert(arguments.end(), {L"MovieLauncher", L"Main", L"Outro", L"TownScreen"});
            else if (finishedLocations == 1)
                arguments.insert(arguments.end(), {L"MovieLauncher", L"Main", L"Shop1", L"TownScreen"});
            else if (finishedLocations == 2)
                arguments.insert(arguments.end(), {L"MovieLauncher", L"Main", L"Shop2", L"TownScreen"});
            // Posted without a fade command around it, unlike the way to the next day.
            text = LoadScreenText(arguments);
        } else if (levels.SelectSublevelInCurrentLevel(dayId + 1)) {
            arguments.insert(arguments.end(),
                             {L"ProgressScreen", screen, L"Continue", levels.GetLevelShopByName(screen)});
            text = Wrapped(L"fadein_command", LoadScreenText(arguments));
        } else {
            text = L"fadein_command(load_screen(MainMenu))";
        }
        // The position is stored after SelectSublevelInCurrentLevel has moved on, so after day 3
        // the player's stored position is day 4.
        Post(text);
        levels.StorePositionInPlayer();
    }
    return true;
}

// --- Commands with arguments -------------------------------------------------------------------

bool Screen::HandleParamCommand(const std::wstring& name, const std::wstring& argumentText) {
    // True means the command is dealt with, even when it named a hint or image that does not
    // exist. False passes it back to HandleCommand.
    std::vector<std::wstring> args;
    SplitCommandArgs(argumentText, args);
    // A missing argument reads as empty text, so a lookup without a name needs no check of its
    // own.
    auto arg = [&args](size_t i) { return i < args.size() ? args[i] : std::wstring(); };
    ScreenEnvironment& environment = TheScreenEnvironment();

    if (name == L"finger_on") {
        environment.SetCursor(1);
        return true;
    }
    if (name == L"finger_off") {
        // Resets only the cursor that finger_on set; one set by other code in the meantime stays.
        if (environment.GetCursor() == 1)
            environment.SetCursor(0);
        return true;
    }
    if (name == L"finger_on_press") {
        if (environment.GetCursor() == 1)
            environment.SetCursor(12);
        return true;
    }
    if (name == L"show_hint" || name == L"hide_hint") {
        auto found = textHints.find(arg(0));
        if (found != textHints.end()) {
            if (name == L"show_hint") {
                found->second->StartFadeIn();
                // The hint's timed command starts over with each showing, and hide_hint stops it
                // so that it does not run for a hint already taken away.
                found->second->RestartTimedCommand();
            } else {
                found->second->StartFadeOut();
                found->second->StopTimedCommand();
            }
        }
        return true;
    }
    if (name == L"hide_all_hints") {
        for (auto& entry : textHints)
            entry.second->StartFadeOut();
        return true;
    }
    if (name == L"animate_image" || name == L"show_image" || name == L"hide_image") {
        auto found = sceneImages.find(arg(0));
        if (found != sceneImages.end()) {
            ImageObject& object = *found->second;
            if (name == L"animate_image") {
                // Stopped first, so that a repeated command begins the animation anew.
                object.Stop();
                object.Play(false, 0);
            } else if (name == L"show_image") {
                object.StartFadeIn();
            } else {
                object.StartFadeOut();
            }
        }
        return true;
    }
    if (name == L"screen_particles") {
        // In order: columns, rows, least and greatest count, least and greatest delay, template
        // number. The area's x, y, width and height may follow; they count only when all four are
        // given, otherwise the whole display is used.
        if (args.size() < 7)
            return false;
        const int columns = StringToInt(args[0]);
        const int rows = StringToInt(args[1]);
        const int minCount = StringToInt(args[2]);
        const int maxCount = StringToInt(args[3]);
        const float minDelay = StringToFloat(args[4]);
        const float maxDelay = StringToFloat(args[5]);
        const int templateNumber = StringToInt(args[6]);
        Rect area(0, 0, environment.DisplayWidth(), environment.DisplayHeight());
        if (args.size() > 10)
            area =
                Rect(StringToInt(args[7]), StringToInt(args[8]), StringToInt(args[9]), StringToInt(args[10]));
        // A grid from data: only a sane, positive number of cells is cut.
        constexpr long long kMaxCells = 10000;
        // Multiplied as long long, because two large int values such as 100000 by 100000 would
        // overflow before the limit could be tested.
        const long long cellCount = static_cast<long long>(columns) * rows;
        if (columns <= 0 || rows <= 0 || cellCount > kMaxCells)
            return true;
        const int cellWidth = area.width / columns;
        const int cellHeight = area.height / rows;
        std::vector<Point> cells;
        cells.reserve(static_cast<size_t>(cellCount));
        // Multiplying before dividing spreads the rounding loss: 800 pixels in 3 columns start at
        // 0, 266 and 533, where adding up the cell width of 266 would give 532 for the last. The
        // corners are relative to the area, whose own x and y are added below.
        for (int i = 0; i < static_cast<int>(cellCount); ++i)
            cells.emplace_back((i % columns) * area.width / columns, (i / columns) * area.height / rows);
        const int count = RandomIntRange(minCount, maxCount);
        float delay = 0;
        // A cell is removed once used, so no two effects share one, and the grid also limits the
        // count: 2 by 2 cells give at most 4 effects even if 6 are asked for.
        for (int n = 0; n < count && !cells.empty(); ++n) {
            const int pick = RandomIntRange(0, static_cast<int>(cells.size()) - 1);
            const Point cell = cells[static_cast<size_t>(pick)];
            const int x = cell.x + RandomIntRange(0, cellWidth) + area.x;
            const int y = cell.y + RandomIntRange(0, cellHeight) + area.y;
            SpawnScreenParticles(templateNumber, x, y, delay);
            cells.erase(cells.begin() + pick);
            // The delays add up, so the effects appear one after another: the first at once and,
            // with both limits at 0.5, the next at 0.5 and 1.0.
            delay += RandomFloatRange(minDelay, maxDelay);
        }
        return true;
    }
    if (name == L"play_efx_on" || name == L"play_efx_half_sin") {
        if (args.size() < 5)
            return false;
        const Point start(StringToInt(args[0]), StringToInt(args[1]));
        const float length = StringToFloat(args[2]);
        const float amplitude = StringToFloat(args[3]);
        const int templateNumber = StringToInt(args[4]);
        // Argument 5 is skipped here because its meaning depends on the command: the end amplitude
        // for play_efx_on, the side of the bumps for play_efx_half_sin.
        const float rotation = args.size() > 6 ? StringToFloat(args[6]) : 0.0f;
        const float value = args.size() > 7 ? StringToFloat(args[7]) : 1.0f;
        const float d = args.size() > 8 ? StringToFloat(args[8]) : 1.0f;
        // For play_efx_half_sin the defaults mean one bump with two points: a length of 100 gives
        // points at 50 with no offset and at 100 with the full amplitude.
        const float e = args.size() > 9 ? StringToFloat(args[9]) : 2.0f;
        if (length == 0)
            return false;
        PointList path;
        if (name == L"play_efx_on") {
            const float endAmplitude = args.size() > 5 ? StringToFloat(args[5]) : 0.0f;
            if (amplitude == 0 && endAmplitude == 0)
                return false;
            path = BuildWavePath(start, length, amplitude, endAmplitude, rotation, d, e);
        } else {
            const bool positive = args.size() > 5 && StringToBool(args[5]);
            path = BuildBumpPath(start, length, amplitude, positive, rotation, d, e);
        }
        SpawnScreenParticlesOnPath(templateNumber, path, value);
        // The follow-up command is posted as soon as the effect is spawned; it does not wait for
        // the effect to end.
        if (args.size() > 10 && !args[10].empty())
            Post(args[10]);
        return true;
    }
    if (name == L"start_efx_half_sin") {
        // Refused until PrepareEffectPaths has run, and again after ClearEffectPaths.
        if (EffectPaths().empty() || args.empty())
            return false;
        const int templateNumber = StringToInt(args[0]);
        for (const PointList& path : EffectPaths())
            if (!path.empty())
                SpawnScreenParticlesOnPath(templateNumber, path, 1.0f);
        return true;
    }
    return false;
}

// Only writes notes; the day's entries are left as they are. Both checks are made for every entry,
// so one entry can give two notes.
void Screen::CheckAutoBuyEquipment(const Sublevel& day) {
    const std::string file = NarrowString(day.GetFilePath());
    for (const auto& [spot, id] : day.GetAutoBuyEquipment()) {
        const std::string element =
            file + ": AutoBuyEquipment " + AsciiForLog(id) + " (work spot " + std::to_string(spot) + ")";
        // A screen without work spots is not checked, which also keeps size() - 1 from wrapping
        // round. With 5 spots, number 5 is noted, and so is a negative one, since the cast makes
        // it huge.
        if (!workSpots.empty() && static_cast<size_t>(spot) >= workSpots.size())
            Note(element + ": the screen has work spots 0 to " + std::to_string(workSpots.size() - 1));
        const EquipmentManager& equipment = EquipmentManager::Instance();
        // Templates are searched with the name as written, descriptions with its lower-case form.
        // One match in either is enough.
        if (equipment.FindTemplateGroup(id).empty() && !equipment.FindDescription(LowerCaseCopyW(id)))
            Note(element + ": no equipment of that name");
    }
}

} // namespace Kit
