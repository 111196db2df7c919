// The day's accounts and their head-up display: money, tips and expenses, the goal
// and super goal crossed by a payment, the counters, the coin and the money texts.
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Util/DebugOutput.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Screens/Day/CounterFormat.h"
#include "Game/Screens/Day/PlayingDay.h"
#include "libCore/XmlColor.h"

#include <tinyxml.h>

namespace Kit {

namespace {

const wchar_t* const kToBeatFormat = L"ID_TEXT__HUD_TO_BEAT";

} // namespace

// Books one payment and works out whether it carries the day over its goal. A goal is crossed when
// it lies above the cash before the payment but not above the cash after it: with a goal of 100,
// going from 90 to 105 crosses it, going from 105 to 120 does not.
void PlayingDay::AddMoney(float money, float tips) {
    if (dayAccountsClosed)
        return;
    float cash = GetCash();
    // In a replay, an earlier result of 100 is beaten only by going above it, while an ordinary
    // goal of 100 is met at exactly 100.
    float added = money + tips;
    bool reached = false;
    // A replayed day's target is its earlier result, won once the cash is above it;
    // its super goal celebrates only a day that is won by then.
    const bool crossesGoal = replayMode
                                 ? cash <= previousResult.balance && cash + added > previousResult.balance
                                 : goal > cash && goal <= cash + added;
    // With a super goal of 200 and an earlier result of 250, a replayed day going from 190 to 210
    // passes 200 but celebrates nothing.
    const bool crossesSuperGoal = superGoal > cash && superGoal <= cash + added &&
                                  (!replayMode || cash + added > previousResult.balance);
    // The super goal is tested first, so a payment that crosses both starts its logo alone.
    if (stage.HasLogo(DayLogo::SuperGoal) && crossesSuperGoal) {
        reached = true;
        stage.StartLogo(DayLogo::SuperGoal);
        stage.ReleaseLogo(DayLogo::Goal);
        stage.PlaySound(L"SOUND_SUPER_GOAL");
        stage.PostCommand(L"screen_particles(10,10, 100,200, 0.01, 0.05, 9 )");
        stage.PlaySound(L"SOUND_SUPERSTAR_FIREWORKS");
    } else if (stage.HasLogo(DayLogo::Goal) && crossesGoal) {
        reached = true;
        stage.StartLogo(DayLogo::Goal);
        stage.PlaySound(L"SOUND_GOAL");
    }
    moneyEarned += money;
    tipsEarned += tips;
    bookings.push_back({money, tips});
    cashDirty = true;
    // The closing payment is already booked here; dayAccountsClosed turns away the ones after it.
    if (relaxedMode && reached) {
        dayAccountsClosed = true;
        stage.PostCommand(L"close_place");
    }
}

void PlayingDay::AddExpense(float value) {
    // Relaxed days and the tutorial charge nothing, so expenses stays as it was.
    if (dayAccountsClosed || relaxedMode || tutorial)
        return;
    cashDirty = true;
    expenses += value;
}

void PlayingDay::SetPointsGain(float value) {
    pointsGain = value;
    pointsDirty = true;
}

void PlayingDay::CreateGoalLogos() {
    bool daily = services.levels && services.levels->HasDailySpecial();
    stage.CreateLogos(daily);
    if (daily && stage.HasClock())
        stage.SetClockDailySpecial();
    LoadCashColors();
}

bool PlayingDay::LoadCashColors(const std::string& path) {
    TiXmlDocument document;
    // A file that does not load or lacks one of the two labels leaves cashColors as they were.
    if (!LoadXmlDocument(document, path)) {
        WriteDebugOutput("Cash colours: " + XmlLoadProblem(document, path) + "\n");
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement("CashColors");
    const TiXmlElement* first = root ? root->FirstChildElement("Label0") : nullptr;
    const TiXmlElement* second = root ? root->FirstChildElement("Label1") : nullptr;
    if (!first || !second)
        return false;
    // The order fixes the indexes ApplyCashColors uses: 0 and 1 are the first label's positive and
    // negative colour, 2 and 3 the second's.
    const TiXmlElement* parts[4] = {
        first->FirstChildElement("Positive"), first->FirstChildElement("Negative"),
        second->FirstChildElement("Positive"), second->FirstChildElement("Negative")};
    for (int i = 0; i < 4; ++i)
        GetXmlColorAttrs(parts[i], cashColors[i], ColorWhite);
    return true;
}

void PlayingDay::SetupCashLabels() {
    bool daily = services.levels && services.levels->HasDailySpecial();
    // Hidden at first on every kind of day; UpdateServedSuperGoalLabel shows it once the daily
    // goal is served.
    stage.SetHudVisible(L"served_customers_supergoal", false);
    for (const wchar_t* name :
         {L"game_cash", L"game_cash1", L"game_super_goal", L"game_super_goal1", L"game_goal", L"game_goal1"})
        stage.SetHudVisible(name, !daily);
    stage.SetHudVisible(L"served_customers", daily);
    stage.SetHudVisible(L"served_customers_goal", daily);
}

// Looks a label's format up once and keeps the answer, even when the control is missing, so a
// control added later is not noticed. Null means there was no control; an empty format is a
// separate case that callers test too.
const std::wstring* PlayingDay::CounterFormat(const std::wstring& label) {
    auto found = counterFormats.find(label);
    if (found == counterFormats.end()) {
        std::optional<std::wstring> format;
        if (stage.HasHudControl(label))
            format = stage.LookupText(stage.GetHudLabelTextId(label));
        found = counterFormats.emplace(label, std::move(format)).first;
    }
    return found->second ? &*found->second : nullptr;
}

// Both labels show the first one's format applied to the amount (money or points).
void PlayingDay::ShowCounterPair(const std::wstring& label, const std::wstring& label1, float value) {
    const std::wstring* format = CounterFormat(label);
    if (!format || format->empty())
        return;
    std::wstring text = FormatAmount(*format, value);
    stage.SetHudLabelText(label, text);
    if (stage.HasHudControl(label1))
        stage.SetHudLabelText(label1, text);
}

void PlayingDay::UpdateCashLabel() {
    // Ticked before the early return, so the coin's time runs on while the money stands still.
    coinTimer.Update();
    if (!cashDirty)
        return;
    cashDirty = false;
    // Both calls are made before the test, since joining them with || would skip the second label
    // whenever the first succeeded. If either succeeds, the money counters are left alone.
    bool goalDone = UpdateServedGoalLabel();
    bool servedDone = UpdateServedLabel();
    if (goalDone || servedDone)
        return;

    float cash = GetCash();
    // Relaxed mode lifts the cash itself to 0, which also selects the positive colour; otherwise
    // -5 shows as 0 but keeps its sign for the colour.
    if (relaxedMode && cash < 0)
        cash = 0;
    // The day's money never falls below 0 (the accounts close on the same
    // figure); a day in the red shows 0 in the negative colour.
    const float shown = cash < 0 ? 0 : cash;
    // Done once, before ApplyCashColors first runs, to take the labels' own colours as the
    // positive ones. Read later, they could be the negative colour set there.
    if (!cashLabelsColoured) {
        cashLabelsColoured = true;
        CounterFormat(L"game_cash");
        Color own;
        if (stage.GetHudLabelColor(L"game_cash", own))
            cashColors[0] = own;
        if (stage.GetHudLabelColor(L"game_cash1", own))
            cashColors[2] = own;
    }
    ShowCounterPair(L"game_cash", L"game_cash1", shown);
    ApplyCashColors(cash, L"game_cash", L"game_cash1");

    // The counters say the goal is reached by the rule the day is judged on; a
    // replayed day's goal is the earlier result it must beat.
    DayResult running;
    // Judged anew at each refresh, so expenses that undo the win can bring the goal counters back.
    running.Compute(moneyEarned, tipsEarned, expenses, penalties);
    const bool goalReached = !relaxedMode && Wins(running);
    if (goalReached) {
        stage.SetHudVisible(L"game_goal", false);
        stage.SetHudVisible(L"game_goal1", false);
        stage.SetHudVisible(L"game_super_goal", true);
        stage.SetHudVisible(L"game_super_goal1", true);
        ShowCounterPair(L"game_super_goal", L"game_super_goal1", superGoal);
    } else {
        stage.SetHudVisible(L"game_super_goal", false);
        stage.SetHudVisible(L"game_super_goal1", false);
        stage.SetHudVisible(L"game_goal", true);
        stage.SetHudVisible(L"game_goal1", true);
        if (replayMode)
            ShowToBeat();
        else
            ShowCounterPair(L"game_goal", L"game_goal1", goal);
    }
}

// The goal counters of a replayed day: the earlier result, in the to-beat format
// (the goal's own when the texts have none).
void PlayingDay::ShowToBeat() {
    const std::wstring format = stage.LookupText(kToBeatFormat);
    // A missing text comes back as its own id, so equality means there is no to-beat format.
    if (format == kToBeatFormat) {
        ShowCounterPair(L"game_goal", L"game_goal1", previousResult.balance);
        return;
    }
    const std::wstring text = FormatAmount(format, previousResult.balance);
    stage.SetHudLabelText(L"game_goal", text);
    if (stage.HasHudControl(L"game_goal1"))
        stage.SetHudLabelText(L"game_goal1", text);
}

void PlayingDay::ApplyCashColors(float cash, const std::wstring& label, const std::wstring& label1) {
    // Exactly 0 still counts as positive.
    bool negative = cash < 0;
    if (stage.HasHudControl(label))
        stage.SetHudLabelColor(label, cashColors[negative ? 1 : 0]);
    if (stage.HasHudControl(label1))
        stage.SetHudLabelColor(label1, cashColors[negative ? 3 : 2]);
}

void PlayingDay::UpdateLocationMoneyLabel() {
    if (!cashDirty)
        return;
    // The flag is shared with UpdateCashLabel, which writes the same labels: whichever runs first
    // clears it, and the other then writes nothing until it is set again.
    cashDirty = false;
    ShowCounterPair(L"game_cash", L"game_cash1", cashOnHand);
}

void PlayingDay::UpdatePointsLabel() {
    if (!pointsDirty)
        return;
    pointsDirty = false;
    ShowCounterPair(L"game_points", L"game_points1", pointsGain);
}

namespace {

unsigned ServedCount(DayStage& stage) {
    DayCustomers* customers = stage.GetCustomers();
    return customers ? customers->GetServedCount() : 0;
}

} // namespace

bool PlayingDay::UpdateServedLabel() {
    // False sends UpdateCashLabel on to the money counters.
    if (!services.levels || !services.levels->HasDailySpecial())
        return false;
    const std::wstring* format = CounterFormat(L"served_customers");
    if (!format || format->empty())
        return false;
    stage.SetHudLabelText(L"served_customers", FormatCounter(*format, ServedCount(stage)));
    return true;
}

bool PlayingDay::UpdateServedGoalLabel() {
    if (!services.levels || !services.levels->HasDailySpecial())
        return false;
    const std::wstring* format = CounterFormat(L"served_customers_goal");
    if (!format || format->empty())
        return false;
    float dailyGoal = services.levels->GetDailyGoal();
    // With a daily goal of 20, the counter stays at 19 served; at 20 it is hidden and the super
    // goal takes its place.
    if (dailyGoal > static_cast<float>(ServedCount(stage))) {
        stage.SetHudLabelText(L"served_customers_goal", FormatCounter(*format, dailyGoal));
    } else {
        stage.SetHudVisible(L"served_customers_goal", false);
        UpdateServedSuperGoalLabel();
    }
    // True even when the super goal has no format, so the money counters stay out of a daily
    // special.
    return true;
}

bool PlayingDay::UpdateServedSuperGoalLabel() {
    if (!services.levels || !services.levels->HasDailySpecial())
        return false;
    const std::wstring* format = CounterFormat(L"served_customers_supergoal");
    if (!format || format->empty())
        return false;
    if (services.levels->GetDailyGoal() <= static_cast<float>(ServedCount(stage)))
        stage.SetHudVisible(L"served_customers_supergoal", true);
    stage.SetHudLabelText(L"served_customers_supergoal",
                          FormatCounter(*format, services.levels->GetDailySuperGoal()));
    return true;
}

void PlayingDay::ShowMoneyEffect(float x, float y, const std::wstring& text, int layer, bool signColoured) {
    // Only a leading minus makes a text negative. In relaxed mode "-50" is dropped; otherwise it
    // flies in red with the fail picture if signColoured is set, and is treated like a gain, in
    // green, if not.
    bool minus = !text.empty() && text[0] == L'-';
    if (relaxedMode && minus)
        return;
    bool positive = true;
    Color color(30, 250, 120);
    if (text.empty())
        color = ColorWhite;
    else if (minus && signColoured) {
        color = Color(255, 0, 0);
        positive = false;
    }
    stage.ShowFlyingMoney(x, y, text, layer, color);
    if (positive)
        stage.ShowMoneyUp(x, y, layer);
    ShowCashCoin(positive);
    cashDirty = true;
}

void PlayingDay::ShowCashCoin(bool positive) {
    stage.SetHudVisible(L"ani_cash_coin", positive);
    stage.SetHudVisible(L"ani_cash_fail", !positive);
    // Stopped first, so that a new effect restarts a timer still running from the last one.
    coinTimer.Stop();
    coinTimer.Start();
}

void PlayingDay::HideCashCoin() {
    stage.SetHudVisible(L"ani_cash_coin", false);
    stage.SetHudVisible(L"ani_cash_fail", false);
}

// The HUD itself is asked, so no separate flag has to follow ShowCashCoin and HideCashCoin.
bool PlayingDay::IsCashCoinShown() const {
    return stage.IsHudVisible(L"ani_cash_coin") || stage.IsHudVisible(L"ani_cash_fail");
}

} // namespace Kit
