#pragma once

#include "Game/Levels/Level.h"
#include "Game/Progress/Player.h"
#include "Game/Scene/ActionTimer.h"
#include "Game/Scene/TimerCounter.h"
#include "Game/Screens/Day/DayResult.h"
#include "Game/Screens/Day/DayStage.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Kit {

class CommandListener;
class HSDB;
class LevelManager;
class PlayerManager;
class TrophyManager;

// The managers a day reads and writes; the program's own by default.
struct DayServices {
    PlayerManager* players = nullptr;
    LevelManager* levels = nullptr;
    TrophyManager* trophies = nullptr;
    HSDB* scores = nullptr;
    // Makes the scenario player of a day's tutorial.
    std::function<std::unique_ptr<DayScenario>()> makeScenario;

    static DayServices Program();
};

// One playing day on a screen: its set-up from the level manager and the player's
// progress, the per-tick driver that runs it from the intro through play, the
// clock, the shop's closing, the last customer and the accounts to the outro, its
// cash and goals on the head-up display, its tutorial, the intro and outro dialogs,
// and what it leaves in the progress (the day's record, trophies, the high score).
//
// The screen owns it, calls Update once per 10 ms tick after its own update, and
// routes its day commands to it ("start_intro_dialog", "intro_dialog",
// "start_outro_dialog", "close_place", "check_trophies_earned",
// "tutorial_notify(...)", "deactivate_tutorial_system", "start_game_play").
// Main thread only.
//
// States, read from the flags: before the intro, intro (introStarted), running
// (levelRunning), closed and waiting for the last customer (levelClosed), preparing
// the outro (outroPending), outro (outroStarted). Relaxed mode has no clock; the
// day closes at a goal and does not wait for the customers present. Replay mode
// plays a finished day again to beat its earlier balance.
class PlayingDay {
public:
    enum class Phase { BeforeIntro, Intro, Running, Closed, PreparingOutro, Outro };

    static constexpr int kCommandPause = 100;    // ticks after the first command of a batch
    static constexpr int kOutroPause = 150;      // ticks after the accounts close / the outro starts
    static constexpr int kOutroWaitLimit = 1000; // ticks the outro waits for moving things
    static constexpr float kWarningSeconds = 10; // the clock's warning before the end
    static constexpr float kCoinSeconds = 2.5f;

    PlayingDay(DayStage& stage, DayServices services, bool relaxedMode);
    ~PlayingDay();
    PlayingDay(const PlayingDay&) = delete;
    PlayingDay& operator=(const PlayingDay&) = delete;

    // --- Set-up (while the playing screen loads) ---
    // The equipment files of the shop (shopName) and of the day.
    void LoadEquipmentDescriptions();
    void LoadScreenEquipment();
    // The day's goals, length, saved equipment and clock.
    void LoadLevelSettings();
    // The launch arguments (the second one "ReplayMode" replays the day).
    void ReadLaunchArguments(const std::vector<std::wstring>& arguments);
    // The logos and the cash colours, while the playing screen loads.
    void CreateGoalLogos();
    bool LoadCashColors(const std::string& path = "Data/Resources/Screens/CashColors.xml");
    // The label set of a daily-special or a normal day, when the screen is shown.
    void SetupCashLabels();
    void AddAutoBuyEquipment();

    // --- The driver ---
    void Update();
    void StartLevelPlay();
    void CloseLevel();
    // The shop is empty (but for money left on the counter) and nobody else is to
    // come.
    bool IsEveryCustomerGone();
    void ComputeDayResult();
    bool IsGoalReached();
    // The rule the day is won by, for any accounts: a replayed day beats its
    // earlier result, any other day reaches its goal.
    bool Wins(const DayResult& result) const {
        return replayMode ? result.balance > previousResult.balance : result.Reaches(goal);
    }
    // What a replayed day must beat, in its own unit (the recorded points, as
    // Wins compares them), for the intro's goal row.
    std::wstring ToBeatValue() const;
    bool IsSuperGoalReached() const { return dayResult.Reaches(superGoal); }
    Phase GetPhase() const;
    // The phase in words, for traces and logs.
    static const char* PhaseName(Phase phase);
    // The screen's customer managers stopped (the screen is left or reloads).
    void StopCustomerManagers();

    // --- Cash ---
    void AddMoney(float money, float tips);
    void AddIncome(float money) { AddMoney(money, 0); }
    void AddTips(float tips) { AddMoney(0, tips); }
    void AddExpense(float value);
    // One entry of the day's accounts, in the order they came: the money and the
    // tips one payment, bonus or phoned order added at once (AddMoney while the
    // accounts are open). A customer's payment is one entry.
    struct Booking {
        float money = 0;
        float tips = 0;
    };
    const std::vector<Booking>& Bookings() const { return bookings; }
    float GetCash() const { return moneyEarned + tipsEarned - expenses - penalties; }
    void SetCashDirty() { cashDirty = true; }
    void SetPointsGain(float value);
    void UpdateCashLabel();
    void UpdateLocationMoneyLabel();
    void UpdatePointsLabel();
    bool UpdateServedLabel();
    bool UpdateServedGoalLabel();
    bool UpdateServedSuperGoalLabel();
    void ApplyCashColors(float cash, const std::wstring& label, const std::wstring& label1);
    void ShowMoneyEffect(float x, float y, const std::wstring& text, int layer, bool signColoured);
    void ShowCashCoin(bool positive);
    void HideCashCoin();
    bool IsCashCoinShown() const;

    // --- Tutorial ---
    bool StartTutorial(const std::wstring& file);
    void NextTutorialStep();
    void EndTutorial();
    bool OnTutorialStepTimer();
    // "tutorial_notify(event)": the running scenario's step.
    bool NotifyTutorial(const std::wstring& event);
    // While the tutorial is active, what the heroine and the equipment may do: only
    // what its current step waits for.
    bool TutorialAcceptsEvent(const std::wstring& event) const;

    // --- Dialogs and commands ---
    void ShowIntroDialog();
    void ShowOutroDialog();
    // The intro's start button ("intro_dialog" without arguments): the dialog fades
    // away, the day's tutorial starts and play starts unless that tutorial holds it.
    void OnIntroStart();
    // Routes a day command (name and its argument text, "tutorial_notify" taking
    // its event); false for a command the day leaves to the screen ("intro_dialog"
    // with a button argument among them).
    bool HandleCommand(const std::wstring& name, const std::wstring& argument);

    // --- Records and trophies ---
    void SaveLevelResult();
    bool DropSublevelRecord(int levelId, int sublevelId);
    bool IsGameCompleted() const;
    void SubmitHighScore();
    std::set<int> CollectEarnedTrophies();
    bool AwardTrophies();
    // The end-of-day hook of the playing screen, run last by AwardTrophies.
    std::function<void()> saveToPlayer;
    // The day has ended: its accounts are being made or shown.
    bool IsOver() const;
    // The game closes: a day that is over and won keeps what its Continue button
    // would have kept (trophies and result), once; any other day is left to
    // GiveUpIfNotWon.
    void KeepIfWon();
    // The day is left without being won (lost, or left half-way: a dialog's main
    // menu, the game closed): unless it is replayed or was won before, its record
    // goes with the shop visit before it, its trades paid back, as the day's Again
    // does (DropSublevelRecord). Every way back to the shop then finds it as the
    // day before left it. True when a record went.
    bool GiveUpIfNotWon();

    // --- Fields the screen and its tests read or set ---
    DayStage& stage;
    DayServices services;

    LevelRef currentLevel;
    SublevelRef currentSublevel;
    std::wstring shopName;
    std::wstring equipmentFolder;
    std::wstring dayEquipmentFolder;
    bool relaxedMode;
    bool replayMode = false;

    float moneyEarned = 0;
    float tipsEarned = 0;
    float expenses = 0;
    float penalties = 0;
    float goal = 0;
    float superGoal = 0;
    float pointsGain = 0;
    float cashOnHand = 0;
    float startLocationMoney = 0;
    float startPoints = 0;
    bool cashDirty = false;
    bool pointsDirty = false;
    bool dayAccountsClosed = false;
    DayResult dayResult;
    DayResult previousResult;

    TimerCounter levelTimer;
    ActionTimer warningTimer;
    ActionTimer coinTimer;
    bool clockStarted = false;
    // The shop closed because the day's time was up (not because it emptied).
    bool closedByClock = false;
    // The money left on the counter of a closed shop nobody waits in was taken.
    bool moneyLeftTaken = false;
    bool levelRunning = false;
    bool levelClosed = false;
    bool outroPending = false;
    bool introStarted = false;
    bool outroStarted = false;
    // The accounts (the outro dialog) are up: no money text shows any more.
    bool accountsShown = false;
    std::deque<std::wstring> pendingCommands;
    std::deque<std::wstring> startCommands;
    std::deque<std::wstring> outroCommands;
    int commandDelay = 0;
    bool commandQueueBusy = false;
    int outroWaitTicks = 0;
    // Ticks the outro waited for logos and meters (bounded like the other waits).
    int outroLogoWaitTicks = 0;
    bool outroObjectsReleased = false;
    // AwardTrophies ran: the day's result is in the player's progress.
    bool resultKept = false;

    std::unique_ptr<DayScenario> tutorial;
    bool tutorialActive = false;
    ActionTimer tutorialTimer;
    ActionTimer tutorialStepTimer;

    EquipmentMap screenEquipment;
    EquipmentMap possibleEquipment;
    EquipmentMap brokenEquipment;

    bool highScoreSubmitted = false;
    bool storyCompleted = false;
    // Positive and negative colour of "game_cash", then of "game_cash1".
    Color cashColors[4] = {ColorWhite, ColorWhite, ColorWhite, ColorWhite};

private:
    std::vector<Booking> bookings;

    void ClockWarning();
    void UpdateOutro();
    void RefreshCash() { UpdateCashLabel(); }
    void PostQueued(std::deque<std::wstring>& queue, bool execute);
    // The format of a counter label: its text id's text, looked up on first use.
    const std::wstring* CounterFormat(const std::wstring& label);
    void ShowCounterPair(const std::wstring& label, const std::wstring& label1, float value);
    void ShowToBeat();
    void DropIn(const std::wstring& dialog);
    // Shows or hides a dialog's counter together with its caption (the control
    // named after it with "_label").
    void SetCounterVisible(const std::wstring& dialog, const std::wstring& counter, bool visible);
    void FillOutroDialog(const std::wstring& dialog);
    void TellHowTheDayEnded(const std::wstring& dialog);
    int CurrentLevelId() const;
    int CurrentSublevelId() const;

    std::map<std::wstring, std::optional<std::wstring>> counterFormats;
    bool cashLabelsColoured = false;
};

} // namespace Kit
