/*
 * Turns runs of player actions into charge, and a full charge into a working phase that drains
 * away with time. An action name is looked up, its chain grows, and a chain that is long enough
 * raises the charge or, while working, tops up the work. Update waits for the start pulse, then
 * lets the timer drain the work until the meter resets itself to charging. Phase and step changes
 * are left as flags that the Take methods read and clear, so the owner polls for them.
 */
#include "Game/Screens/PowerUps/ProgressMeter.h"

#include "Game/Screens/PowerUps/PowerUpServices.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"

#include <algorithm>
#include <climits>

namespace Kit {
namespace {

const wchar_t* const kDefaultActions[] = {L"ACTION_MENUS_GIVEN",   L"ACTION_MONEY_TAKEN",
                                          L"ACTION_OVENS_STARTED", L"ACTION_FROST_STARTED",
                                          L"ACTION_DECOR_STARTED", L"ACTION_RIBBONER_STARTED"};
// At this period the default points, 20 work drained by 1, give a working phase of 20 seconds
// after the pulse, longer when charge steps top it up.
constexpr unsigned kDrainMs = 1000;

// part / whole as a fill; a whole of 0 or less (from a bad file) shows full.
float FillRatio(int part, int whole) {
    return whole > 0 ? static_cast<float>(part) / static_cast<float>(whole) : 1.0f;
}

// a + b kept within the int range: the points come from the power-up file.
int SaturatedSum(int a, long long b) {
    // The long long operand widens the sum before it is clamped, so INT_MAX plus 1 gives INT_MAX
    // instead of overflowing.
    return static_cast<int>(std::clamp<long long>(a + b, INT_MIN, INT_MAX));
}

} // namespace

ProgressMeter::ProgressMeter() {
    for (const wchar_t* name : kDefaultActions)
        AddAction(name, false, false);
    workTimer.SetPeriodMs(kDrainMs);
    logo = MakeLogoEffect();
}

ProgressMeter::~ProgressMeter() = default;

void ProgressMeter::Reset() {
    ProgressBar::Reset();
    state = Charging;
    started = false;
    charge = 0;
    work = 0;
    step = 0;
}

void ProgressMeter::Draw(Graphics* g) {
    ImageObject::Draw(g);
    if (logo)
        logo->Draw(g);
}

void ProgressMeter::Update() {
    ImageObject::Update();
    if (logo)
        logo->Update();
    if (state == Working) {
        // The timer is not ticked until started is set, so no work is lost during the pulse.
        if (!started) {
            // The working phase proper begins once the start pulse is over.
            if (!IsPulseActive()) {
                started = true;
                startedEvent = true;
            }
        } else if (workTimer.Tick()) {
            Drain();
        }
    } else if (state == Charging && started && !IsPulseActive()) {
        started = false;
    }
}

void ProgressMeter::Drain() {
    // The value is widened before it is negated, because -INT_MIN does not fit an int. The floor
    // of 0 turns work 1 with minus 3 into 0, not -2.
    work = std::max(SaturatedSum(work, -static_cast<long long>(points.minus)), 0);
    // With toStart 0 draining leaves the bar's colour and picture alone; only the work counts
    // down.
    if (points.toStart != 0) {
        SetBarColor(255, 0, 0, 255);
        SetFill(FillRatio(work, points.toWork));
    }
    if (work > 0)
        return;
    // Reset puts the fill at 0 without redrawing, so the blue bar has to be drawn afterwards. It
    // leaves the event flags alone, and endedEvent then stays set until TakeEnded reads it or a
    // new working phase starts.
    Reset();
    if (points.toStart != 0) {
        SetBarColor(0, 0, 255, 255);
        SetFill(FillRatio(charge, points.toStart));
    }
    endedEvent = true;
    ClearChains();
}

void ProgressMeter::SetParameters(int pointsToStart, int pointsPlus, int pointsMinus, int pointsToWork,
                                  int actionsAmount) {
    points.toStart = pointsToStart;
    points.plus = pointsPlus;
    points.minus = pointsMinus;
    points.toWork = pointsToWork;
    points.actionsAmount = actionsAmount;
}

void ProgressMeter::ResetToDefaults() {
    Reset();
    if (logo)
        logo->ClearImages();
    ClearAnimations();
    // The next background may have another size, and RebuildImage would otherwise go on drawing
    // into the old image.
    DropBarImage();
    startedEvent = false;
    endedEvent = false;
    chains.clear();
    activeFlags.clear();
    resetsFlags.clear();
    actionIndices.clear();
    actionNames.clear();
    points = MeterPoints();
    denominations.clear();
    SetCurrentAlpha(0);
}

void ProgressMeter::OnAction(const std::wstring& name) {
    const int index = FindAction(name);
    if (index >= 0)
        CountAction(index);
}

int ProgressMeter::FindAction(const std::wstring& name) const {
    const auto it = actionIndices.find(name);
    return it == actionIndices.end() ? -1 : it->second;
}

void ProgressMeter::CountAction(int index) {
    if (index < 0)
        return;
    const size_t i = static_cast<size_t>(index);
    // An action with neither flag leaves here without breaking a run. One that only resets gets as
    // far as the clearing below but never grows a chain. An active one clears other chains and
    // grows its own whatever its resets flag says, so that flag matters only for inactive actions.
    if (i < activeFlags.size() && !activeFlags[i] && !resetsFlags[i])
        return;
    if (i >= chains.size())
        return;
    // With actionsAmount 3 and two active actions, A A B A A A makes one step: B clears A's run of
    // 2 and counts 1, the next A clears that, and A then reaches 3.
    for (size_t other = 0; other < chains.size(); ++other)
        if (other != i && chains[other] > 0) {
            ClearChains();
            break;
        }
    if (i < activeFlags.size() && !activeFlags[i])
        return;
    ++chains[i];
    // The chain is at least 1 here, so an actionsAmount of 1 or less makes every active action a
    // step.
    if (chains[i] < points.actionsAmount)
        return;
    // The step count grows in both phases and goes back to 0 only in Reset, so it can run past the
    // number of steps that fill the bar.
    ++step;
    stepChanged = true;
    ClearChains();
    AddCharge();
}

void ProgressMeter::AddCharge() {
    // A charge step that arrives after a working phase ended, before the ended
    // flag is taken, counts for the new charging phase (the meter is charging
    // again already).
    if (state == Working) {
        // Capped at a full phase: work 18 of 20 with plus 5 gives 20. The bar is not redrawn here;
        // the next Drain shows the new value.
        work = std::min(SaturatedSum(work, points.plus), points.toWork);
        return;
    }
    // A meter fading out after its working phase comes back for the new charge.
    if (GetAlpha() == 0 || IsFadingOut())
        FadeIn();
    // With toStart 10 and plus 4 the charge goes 4, 8, 10, and the third step starts the working
    // phase. The smaller pulse is only for steps that leave the bar short of full, as StartWorking
    // runs its own.
    charge = std::min(SaturatedSum(charge, points.plus), points.toStart);
    SetBarColor(0, 0, 255, 255);
    SetFill(FillRatio(charge, points.toStart));
    if (charge >= points.toStart)
        Start();
    else
        StartPulse(true, 350, 1.2f, 1);
}

void ProgressMeter::Start() {
    StartWorking(0, 0);
}

void ProgressMeter::StartWorking(int logoX, int logoY) {
    if (GetAlpha() == 0)
        FadeIn();
    ClearChains();
    // Work starts full and the charge is spent at once, so the next charging phase begins from 0.
    work = points.toWork;
    charge = 0;
    SetBarColor(255, 0, 0, 255);
    SetFill(FillRatio(work, points.toWork));
    workTimer.SetPeriodMs(kDrainMs);
    state = Working;
    // An end that was not yet taken is dropped. Since charge is 0 again, TakeEnded would otherwise
    // fade the meter out during the new working phase.
    endedEvent = false;
    StartPulse(true, 500, 1.3f, 2);
    if (logo)
        logo->Start(logoX, logoY);
}

void ProgressMeter::ClearChains() {
    std::fill(chains.begin(), chains.end(), 0);
}

void ProgressMeter::AddAction(const std::wstring& name, bool active, bool resets) {
    activeFlags.push_back(active);
    resetsFlags.push_back(resets);
    // The chains and both flag lists are parallel, indexed by action, so they must keep the same
    // length. A name added twice would map to its newer index.
    chains.resize(activeFlags.size(), 0);
    const int index = static_cast<int>(activeFlags.size()) - 1;
    actionIndices[name] = index;
    actionNames[index] = name;
}

void ProgressMeter::SetActionActive(int index, bool on) {
    if (index >= 0 && static_cast<size_t>(index) < activeFlags.size())
        activeFlags[static_cast<size_t>(index)] = on;
}

void ProgressMeter::SetActionResets(int index, bool on) {
    if (index >= 0 && static_cast<size_t>(index) < resetsFlags.size())
        resetsFlags[static_cast<size_t>(index)] = on;
}

int ProgressMeter::GetDenomination(int stepIndex) const {
    if (denominations.empty())
        return 0;
    // While charging, 6 points collected with plus 2 is step 3. A plus of 0 or less counts as step
    // 0, which avoids the division.
    if (stepIndex < 0) {
        const int collected = state == Working ? work : charge;
        stepIndex = points.plus > 0 ? collected / points.plus : 0;
    }
    // The fallback is the lowest step, not the nearest: with money for steps 0, 2 and 5, step 3
    // pays what step 0 does.
    const auto it = denominations.find(stepIndex);
    return it != denominations.end() ? it->second : denominations.begin()->second;
}

bool ProgressMeter::TakeStepChanged() {
    const bool was = stepChanged;
    stepChanged = false;
    return was;
}

bool ProgressMeter::TakeStarted() {
    const bool was = startedEvent;
    startedEvent = false;
    return was;
}

bool ProgressMeter::TakeEnded() {
    if (!endedEvent)
        return false;
    endedEvent = false;
    if (charge == 0)
        FadeOut();
    return true;
}

int ProgressMeter::GetCurrentChainLength() const {
    // CountAction clears the other chains before it grows one, so at most one run is above 0 and
    // the first found is the current one.
    for (int length : chains)
        if (length > 0)
            return length;
    return 0;
}

bool ProgressMeter::AreChainsEmpty() const {
    return GetCurrentChainLength() == 0;
}

bool ProgressMeter::IsLogoEffectActive() const {
    return logo && logo->IsVisible();
}

void ProgressMeter::StartLogoIfIdle(int x, int y) {
    if (logo && !logo->IsVisible())
        logo->Start(x, y);
}

void ProgressMeter::PlayStartSoundAndCommand() {
    if (!startSound.empty())
        Sounds().PlaySound(startSound);
    if (!command.empty())
        CommandListener::Instance().PostCommand(command);
}

void ProgressMeter::PlayStepSound() {
    // Step 1 plays the first sound. Steps beyond the list are silent: with three sounds, step 4
    // plays nothing.
    if (step > 0 && static_cast<size_t>(step) <= stepSounds.size())
        Sounds().PlaySound(stepSounds[static_cast<size_t>(step) - 1], true);
}

void ProgressMeter::EarnMoney(int amount, int x, int y) {
    if (amount <= 0)
        return;
    CommandListener::Instance().ExecuteCommand(L"mirel_command( " + std::to_wstring(amount) +
                                               L",earn_money," + std::to_wstring(x) + L"," +
                                               std::to_wstring(y) + L" )");
}

void ProgressMeter::PostTutorial(const std::wstring& name) {
    CommandListener::Instance().PostCommand(L"activate_tutorial(" + name + L")");
}

} // namespace Kit
