// The per-tick driver of a playing day: queued commands, the intro, play, the clock
// and its warning, the shop's closing, the last customer, the accounts and the
// outro.
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/HighScores.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/TrophyManager.h"
#include "Game/Screens/Day/PlayingDay.h"
#include "Game/Screens/Day/TutorialScenario.h"
#include "libCore/CommandListener.h"

namespace Kit {

// The null checks on players, levels and scores in the day's methods let a day run without them.
// makeScenario only stores how to build a scenario; nothing is built until it is called.
DayServices DayServices::Program() {
    DayServices services;
    services.players = &PlayerManager::Instance();
    services.levels = &LevelManager::Instance();
    services.trophies = &TrophyManager::Instance();
    services.scores = &HSDB::Instance();
    services.makeScenario = [] { return std::make_unique<TutorialScenario>(CommandListener::Instance()); };
    return services;
}

// The timer callbacks capture this, so the day must stay at one address for as long as they can
// fire. The stage is held by reference and must outlive the day.
PlayingDay::PlayingDay(DayStage& stage, DayServices services, bool relaxedMode)
    : stage(stage), services(std::move(services)), relaxedMode(relaxedMode) {
    // One minute, kept as the day's length unless LoadLevelSettings finds a positive time for the
    // day.
    levelTimer.SetPeriodMs(60000);
    warningTimer.SetOnFinish([this] { ClockWarning(); });
    coinTimer.SetDuration(kCoinSeconds);
    coinTimer.SetOnFinish([this] { HideCashCoin(); });
    tutorialTimer.SetOnFinish([this] { NextTutorialStep(); });
    tutorialStepTimer.SetOnFinish([this] { OnTutorialStepTimer(); });
}

PlayingDay::~PlayingDay() = default;

int PlayingDay::CurrentLevelId() const {
    return currentLevel ? currentLevel->GetId() : -1;
}

int PlayingDay::CurrentSublevelId() const {
    return currentSublevel ? currentSublevel->GetId() : -1;
}

// The latest stage is tested first because the earlier flags stay set: once the outro has started,
// outroPending, levelClosed and usually levelRunning are still true. Testing in the other order
// would report a finished day as running.
PlayingDay::Phase PlayingDay::GetPhase() const {
    if (outroStarted)
        return Phase::Outro;
    if (outroPending)
        return Phase::PreparingOutro;
    if (levelClosed)
        return Phase::Closed;
    if (levelRunning)
        return Phase::Running;
    return introStarted ? Phase::Intro : Phase::BeforeIntro;
}

const char* PlayingDay::PhaseName(Phase phase) {
    switch (phase) {
    case Phase::BeforeIntro:
        return "before the intro";
    case Phase::Intro:
        return "intro";
    case Phase::Running:
        return "running";
    case Phase::Closed:
        return "closed";
    case Phase::PreparingOutro:
        return "preparing the outro";
    case Phase::Outro:
        break;
    }
    return "outro";
}

void PlayingDay::StopCustomerManagers() {
    if (DayCustomers* customers = stage.GetCustomers())
        customers->Activate(false);
    levelRunning = false;
}

// Both the end of the intro and the start_game_play command lead here, so a second call while play
// runs must do nothing. Otherwise arrivals and the daily-special logo would start twice.
void PlayingDay::StartLevelPlay() {
    if (levelRunning)
        return;
    stage.LevelPlayStarting();
    stage.LiftFaderHold();
    levelRunning = true;
    if (DayCustomers* customers = stage.GetCustomers()) {
        // Looping is set before arrivals start, so that the schedule knows from its first customer
        // whether it repeats.
        customers->Activate(true);
        customers->SetScheduleLooping(relaxedMode);
        customers->StartArrivals();
    }
    if (services.levels && services.levels->HasDailySpecial()) {
        stage.StartLogo(DayLogo::DailySpecial);
        stage.PlaySound(L"SOUND_DAILY_SPECIAL");
        if (stage.HasClock())
            stage.SetClockDailySpecial();
    }
    stage.LevelPlayStarted();
}

// Posts (or runs) the first command of a queue; the first command of a batch is
// followed by a pause, the others come one a tick.
void PlayingDay::PostQueued(std::deque<std::wstring>& queue, bool execute) {
    // The queue must not be empty. With three commands, the first sets the pause and marks the
    // queue busy, the second goes out after the pause without setting another, and the third
    // follows a tick later and clears the mark. The next command then counts as a new batch. The
    // mark is shared by the pending, start and outro queues.
    if (!commandQueueBusy)
        commandDelay = kCommandPause;
    // The command leaves the queue before it runs, so one that adds to the same queue while
    // executing cannot disturb the entry being taken.
    std::wstring command = std::move(queue.front());
    queue.pop_front();
    commandQueueBusy = !queue.empty();
    if (execute)
        stage.ExecuteCommand(command);
    else
        stage.PostCommand(command);
}

void PlayingDay::Update() {
    // The tutorial's timers belong to the screen's own tick, which comes first.
    tutorialTimer.Update();
    tutorialStepTimer.Update();

    // A pause skips the rest of the tick, so the day's timer, the warning timer and the cash
    // counter stand still too. A delay of 3 skips three ticks and work resumes on the fourth.
    if (commandDelay > 0) {
        --commandDelay;
        return;
    }
    // Pending commands hold the intro back until the last of them is posted.
    if (!pendingCommands.empty()) {
        PostQueued(pendingCommands, false);
        return;
    }
    if (!introStarted) {
        stage.FocusScreen();
        stage.PostCommand(L"fadein_command(start_intro_dialog)");
        // Set when the command is posted, not when the dialog appears, so the intro is asked for
        // once.
        introStarted = true;
    } else if (!outroStarted) {
        // Start commands wait until the intro has been requested, and while any remain the day's
        // timer does not advance.
        if (!startCommands.empty()) {
            PostQueued(startCommands, false);
            return;
        }
        if (levelClosed) {
            if (outroPending) {
                UpdateOutro();
            } else {
                DayCustomers* customers = stage.GetCustomers();
                // A closed shop still serves the customers inside; the accounts wait for the last
                // one to go. A relaxed day, or a screen without a customer manager, does not wait.
                if (relaxedMode || !customers || customers->GetCustomerCount() == 0) {
                    // From the next working tick this flag sends control to UpdateOutro, so the
                    // penalties are collected once from here.
                    outroPending = true;
                    ComputeDayResult();
                    commandDelay = kOutroPause;
                } else if (!moneyLeftTaken && customers->IsOnlyMoneyLeft()) {
                    // Nobody waits any more: the day does not wait for clicks on
                    // the money its customers paid.
                    customers->TakeMoneyLeft();
                    moneyLeftTaken = true;
                }
            }
        } else if (levelRunning && !tutorial) {
            // Neither the timer nor an empty shop ends a relaxed day from this tick; it closes
            // through CloseLevel, as the close_place command does.
            if (relaxedMode) {
                RefreshCash();
                return;
            }
            // The shop also closes once nobody is left in it and nobody else
            // is to come: the player is not kept waiting for the clock.
            if (levelTimer.Tick()) {
                // Tells a day that ran out of time from one that closed because its customers were
                // gone.
                closedByClock = true;
                CloseLevel();
            } else if (IsEveryCustomerGone()) {
                CloseLevel();
            }
        }
    }
    if (!relaxedMode) {
        // The visible clock starts on the first tick that gets here with play running and no
        // tutorial. The day's own timer waits for the same two conditions, which keeps both close
        // together.
        if (levelRunning && !tutorial && !levelClosed && stage.HasClock() && !clockStarted &&
            currentSublevel) {
            int seconds = currentSublevel->GetTime();
            stage.StartClock(seconds);
            clockStarted = true;
            // The warning is timed from the clock's start: a 120 second day rings after 120 -
            // kWarningSeconds. A day no longer than the warning time gets none.
            if (seconds > kWarningSeconds) {
                warningTimer.SetDuration(static_cast<float>(seconds) - kWarningSeconds);
                warningTimer.Start();
            }
        }
        warningTimer.Update();
    }
    RefreshCash();
}

// Money left on the counter counts as an empty shop. HasArrivalsLeft answers true by default, so a
// customer manager that does not override it leaves the closing to the timer or a command.
bool PlayingDay::IsEveryCustomerGone() {
    DayCustomers* customers = stage.GetCustomers();
    return customers && (customers->GetCustomerCount() == 0 || customers->IsOnlyMoneyLeft()) &&
           !customers->HasArrivalsLeft();
}

// A warning that falls due during a tutorial is dropped here, not put off.
void PlayingDay::ClockWarning() {
    if (!levelRunning || tutorial || !stage.HasClock() || !clockStarted)
        return;
    stage.PlaySound(L"SOUND_CUCKOO");
    stage.EmitClockWarning();
}

// The timer, an empty shop and the close_place command may all ask for closing; levelClosed lets
// the first one through, so the sign and its sound come once.
void PlayingDay::CloseLevel() {
    DayCustomers* customers = stage.GetCustomers();
    if (!customers || levelClosed)
        return;
    // Arrivals stop before the customers hear of the closing, so nobody new joins those still to
    // be served.
    customers->StopArrivals();
    customers->ShopClosed();
    if (stage.HasClock())
        stage.StopClock();
    if (stage.ShowClosedSign())
        stage.PlaySound(L"SOUND_CLOSED");
    // levelRunning stays set; code that needs an open shop must test levelClosed as well.
    levelClosed = true;
    EndTutorial();
}

void PlayingDay::ComputeDayResult() {
    penalties = 0;
    dayAccountsClosed = true;
    // The stage is asked for its penalties even in a relaxed day, and the sum is then dropped.
    penalties = stage.CollectPenalties();
    if (relaxedMode)
        penalties = 0;
    dayResult.Compute(moneyEarned, tipsEarned, expenses, penalties);
    // The charge made at closing (food left over) shows on the counter too: the
    // head-up display ends on the money the day is judged on.
    cashDirty = true;
    outroWaitTicks = 0;
}

// Asked before the closing, this computes a result from the figures so far, and later calls reuse
// it. ComputeDayResult computes afresh, so the final accounts replace it.
bool PlayingDay::IsGoalReached() {
    if (!dayResult.valid)
        dayResult.Compute(moneyEarned, tipsEarned, expenses, penalties);
    return Wins(dayResult);
}

// Works in stages over many ticks: wait for the logos, release them, run the outro commands one by
// one, wait for moving things, then ask for the outro dialog. Each of the two waits has its own
// counter up to kOutroWaitLimit.
void PlayingDay::UpdateOutro() {
    if (commandDelay != 0)
        return;
    // The logos and meters settle first; a stuck one holds the outro back no longer
    // than the moving things below.
    if (outroLogoWaitTicks < kOutroWaitLimit &&
        (stage.IsMeterLogoActive() || stage.IsLogoVisible(DayLogo::SuperGoal) ||
         stage.IsLogoVisible(DayLogo::Goal))) {
        ++outroLogoWaitTicks;
        return;
    }
    if (!outroObjectsReleased) {
        stage.ReleaseMeters();
        stage.ReleaseLogo(DayLogo::SuperGoal);
        stage.ReleaseLogo(DayLogo::Goal);
        outroObjectsReleased = true;
    }
    // Unlike the other queues, these commands run at once, so the checks below can see what they
    // set moving before the outro opens.
    if (!outroCommands.empty()) {
        PostQueued(outroCommands, true);
        return;
    }
    if (outroWaitTicks < kOutroWaitLimit &&
        (stage.IsHeroineAnimating() || IsCashCoinShown() || stage.IsClosedSignMoving() ||
         stage.IsClockMoving() || stage.GetRunningEffects() > 0)) {
        ++outroWaitTicks;
        return;
    }
    stage.PostCommand(L"fadein_command(start_outro_dialog)");
    // From here Update skips both the intro and the closing branches, so the dialog is not
    // requested again.
    outroStarted = true;
    commandDelay = kOutroPause;
}

void PlayingDay::OnIntroStart() {
    stage.PostCommand(L"fadeout_command(hide_dlg(IntroDialog);hide_dlg(IntroDialog1))");
    // The tutorial must start before the test below, which asks it whether play has to wait. If it
    // does, StartLevelPlay is left to a later call, such as the start_game_play command.
    if (currentSublevel && !currentSublevel->GetTutorialConfig().empty())
        StartTutorial(currentSublevel->GetTutorialConfig());
    if (!tutorial || !tutorial->PausesGamePlay())
        StartLevelPlay();
    stage.ShowIconCharacter();
}

// True means the name was recognised, not that anything changed: close_place on a closed day still
// returns true. An intro_dialog with an argument is not handled and returns false.
bool PlayingDay::HandleCommand(const std::wstring& name, const std::wstring& argument) {
    if (name == L"intro_dialog" && argument.empty())
        OnIntroStart();
    else if (name == L"start_intro_dialog")
        ShowIntroDialog();
    else if (name == L"start_outro_dialog")
        ShowOutroDialog();
    else if (name == L"close_place")
        CloseLevel();
    else if (name == L"check_trophies_earned")
        AwardTrophies();
    else if (name == L"tutorial_notify")
        NotifyTutorial(argument);
    else if (name == L"init_tutorial_system") {
        if (currentSublevel && !currentSublevel->GetTutorialConfig().empty())
            StartTutorial(currentSublevel->GetTutorialConfig());
    } else if (name == L"deactivate_tutorial_system")
        EndTutorial();
    else if (name == L"start_game_play")
        StartLevelPlay();
    else
        return false;
    return true;
}

} // namespace Kit
