// The intro dialog that opens a day and the success or failure dialog that closes
// it, dropping in from one dialog height above their place.
#include "Game/Levels/LevelManager.h"
#include "Game/Screens/Day/CounterFormat.h"
#include "Game/Screens/Day/PlayingDay.h"

namespace Kit {

namespace {

const wchar_t* const kShopEmptiedTitle = L"ID_TEXT__OUTRO_SHOP_EMPTIED_TITLE";
const wchar_t* const kGoalCaption = L"ID_TEXT__DIALOG_GOAL";
const wchar_t* const kToBeatCaption = L"ID_TEXT__DIALOG_TO_BEAT";
const wchar_t* const kToBeatPoints = L"ID_TEXT__DIALOG_TO_BEAT_POINTS";

// An amount in the format of the text `id`; the plain amount where the texts lack it.
std::wstring InTextFormat(const DayStage& stage, const wchar_t* id, double amount) {
    const std::wstring format = stage.LookupText(id);
    return format == id ? AmountText(amount) : FormatAmount(format, amount);
}

std::wstring Money(const DayStage& stage, double amount) {
    return MoneyText(amount, stage.LookupText(kMoneyTextId));
}

} // namespace

void PlayingDay::DropIn(const std::wstring& dialog) {
    Rect rect;
    if (!stage.GetDialogRect(dialog, rect))
        return;
    long long fromY = static_cast<long long>(rect.y) - rect.height;
    stage.RunDialogEffect(L"dlg_efx(" + dialog + L",mover, label_efx, " + std::to_wstring(rect.x) + L", " +
                          std::to_wstring(fromY) + L", " + std::to_wstring(rect.x) + L", " +
                          std::to_wstring(rect.y) + L", 8.0)");
}

void PlayingDay::SetCounterVisible(const std::wstring& dialog, const std::wstring& counter, bool visible) {
    // A counter's caption is named after it; a hidden counter takes it along, so
    // that no caption stands without its number.
    stage.SetDialogControlVisible(dialog, counter, visible);
    stage.SetDialogControlVisible(dialog, counter + L"_label", visible);
}

void PlayingDay::ShowIntroDialog() {
    bool daily = services.levels && services.levels->HasDailySpecial();
    std::wstring dialog = daily ? L"IntroDialog1" : L"IntroDialog";
    if (!stage.ShowDialog(dialog))
        return;
    if (currentSublevel)
        stage.SetDialogLabelTextId(dialog, L"intro_content", currentSublevel->GetIntro());
    DropIn(dialog);
    int day = CurrentSublevelId();
    stage.RewriteDialogLabels(dialog, L"header", [day](const std::wstring& own) {
        return FormatCounter(own, static_cast<double>(day));
    });
    stage.SetDialogControlVisible(dialog, L"button_start_relaxed", !relaxedMode);
    stage.SetDialogControlVisible(dialog, L"button_start_normal", relaxedMode);
    SetCounterVisible(dialog, L"customers_supergoal", daily);
    if (daily)
        stage.SetDialogLabelText(dialog, L"customers_supergoal",
                                 FormatCounter(L"%g", services.levels->GetDailyGoal()));
    // A replayed day is won above its earlier result: that is the goal it shows.
    stage.SetDialogLabelTextId(dialog, L"goal_label", replayMode ? kToBeatCaption : kGoalCaption);
    stage.SetDialogLabelText(dialog, L"game_goal", replayMode ? ToBeatValue() : Money(stage, goal));
    stage.SetDialogLabelText(dialog, L"game_supergoal", Money(stage, superGoal));
}

std::wstring PlayingDay::ToBeatValue() const {
    return InTextFormat(stage, kToBeatPoints, previousResult.balance);
}

void PlayingDay::ShowOutroDialog() {
    accountsShown = true;
    stage.ClearMoneyTexts();
    stage.FadeOutSounds();
    stage.SetArrowCursor();
    stage.PutOffTheDaysWork();
    stage.HideIconCharacter();
    bool daily = services.levels && services.levels->HasDailySpecial();
    std::wstring success = daily ? L"SuccessDialog1" : L"SuccessDialog";
    std::wstring failed = L"FailedDialog";
    bool won = IsGoalReached();
    std::wstring dialog = won ? success : failed;
    std::wstring text;
    if (replayMode)
        text = won ? L"ID_TEXT__REPLAY_SUCCSESS_DIALOG_TEXT" : L"ID_TEXT__REPLAY_FAILED_DIALOG_TEXT";
    else if (currentSublevel)
        text = won ? currentSublevel->GetOutroSuccess() : currentSublevel->GetOutroFailed();
    if (won)
        pointsGain = dayResult.money;
    // A screen whose dialog files lack the dialog still closes its day: the player
    // leaves through the menu, and the log says what is missing.
    if (!stage.ShowDialog(dialog)) {
        stage.Report("Outro: the screen has no dialog " + std::string(dialog.begin(), dialog.end()));
        stage.PlaySound(won ? L"SOUND_WINLEVEL" : L"SOUND_LOSELEVEL");
        return;
    }
    stage.SetDialogLabelTextId(dialog, L"outro_content", text);
    if (!won)
        TellHowTheDayEnded(dialog);
    DropIn(dialog);
    stage.PlaySound(won ? L"SOUND_WINLEVEL" : L"SOUND_LOSELEVEL");
    FillOutroDialog(dialog);
}

// The failure's title is the dialog's own ("Time's up!") when the day's time ran
// out; a day that ended early because its shop emptied says so.
void PlayingDay::TellHowTheDayEnded(const std::wstring& dialog) {
    const std::wstring emptied = stage.LookupText(kShopEmptiedTitle);
    const bool early = !closedByClock && emptied != kShopEmptiedTitle;
    stage.RewriteDialogLabels(dialog, L"title",
                              [&](const std::wstring& own) { return early ? emptied : own; });
}

void PlayingDay::FillOutroDialog(const std::wstring& dialog) {
    stage.SetDialogControlVisible(dialog, L"star_image", false);
    if (dayResult.Reaches(superGoal))
        stage.SetDialogControlVisible(dialog, L"star_image", true);
    const std::pair<const wchar_t*, float> values[] = {
        {L"game_cash_earned", dayResult.money},
        {L"game_cash_lost", dayResult.penalties + dayResult.expenses},
        {L"game_tips_earned", dayResult.tips},
        {L"game_cash_total", dayResult.total},
        {L"game_cash_to_town", dayResult.cashToTown},
        {L"game_current_income", dayResult.currentIncome},
    };
    for (const auto& [label, value] : values)
        stage.SetDialogLabelText(dialog, label, Money(stage, value));
    DayCustomers* customers = stage.GetCustomers();
    const bool served = services.levels && services.levels->HasDailySpecial() && customers;
    SetCounterVisible(dialog, L"game_customers_served", served);
    if (served)
        stage.SetDialogLabelText(dialog, L"game_customers_served",
                                 FormatCounter(L"%d", customers->GetServedCount()));
}

} // namespace Kit
