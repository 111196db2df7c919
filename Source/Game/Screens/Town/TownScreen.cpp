/*
 * Runs the town map: it copies the player's location levels, puts the matching picture of each
 * location into the scene and plays out what happened since the last visit. LoadScreenFolder fills
 * the copy, AddedToManager queues the notices, and Update posts them one at a time as text
 * commands; the last one comes back through HandleCommand to CheckUnlockedShop. The play dialog is
 * driven by commands too, with selectedLocation carrying the choice from ShowPlayDialog to
 * PlaySelectedLocation. The folder has to be loaded before arrival, because the reveal works on
 * townMap and sceneImages.
 */
#include "Game/Screens/Town/TownScreen.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/ScreenServices.h"
#include "libCore/CommandListener.h"
#include "libCore/CounterFormat.h"
#include "libCore/ParsedCommand.h"
#include "libCore/ShellServices.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <algorithm>
#include <cstdio>

namespace Kit {

namespace {

constexpr const wchar_t* kCheckUnlockedShop = L"check_unlocked_shop";
constexpr const wchar_t* kPlayDialog = L"PlayDialog";
constexpr const wchar_t* kConfirmDialog = L"ConfirmPlayCompleted";
// The arrow lies above every town object.
constexpr int kArrowLayer = 255;

void PostTownCommand(const std::wstring& text) {
    CommandListener::Instance().PostCommand(text, 0);
}

// For "Bakery" at level 1 this gives "ID_BAKERY_1".
std::wstring ObjectImageId(const std::wstring& location, int level) {
    return L"ID_" + UpperCaseCopyW(location) + L"_" + std::to_wstring(level);
}

} // namespace

TownScreen::TownScreen() : TownScreen(PlayerManager::Instance(), LevelManager::Instance()) {}

TownScreen::TownScreen(PlayerManager& players, LevelManager& levels)
    : Screen(L"TownScreen"), players(players), levels(levels) {}

TownScreen::~TownScreen() = default;

std::string TownScreen::UnlockedAnimationsPath(const std::wstring& location) const {
    return "Data/Resources/Screens/" + NarrowString(GetName()) + "/animations_" +
           NarrowString(LowerCaseCopyW(location)) + "_unlocked.xml";
}

// --- Loading (the loader's thread) ------------------------------------------------------

void TownScreen::LoadScreenFolder(const std::vector<std::string>& imagesToErase) {
    Screen::LoadScreenFolder(imagesToErase);
    townMap = players.GetTownUpgrades();
    SetPoints(players.GetPoints());
    if (townMap.empty()) {
        // A new player: the first location is unlocked, every other one locked.
        for (const auto& [name, id] : levels.GetLevelIdsByName())
            townMap[name] = id == 0 ? 1 : 0;
        StoreTownUpgrades();
    }
    for (const auto& [name, level] : townMap) {
        // A location at level 1 gets these animations later, in CheckUnlockedShop, when it is
        // revealed.
        if (level == 2)
            LoadAnimations(UnlockedAnimationsPath(name));
        ShowLevel(name, level);
    }
}

// --- Arrival and ticks --------------------------------------------------------------------

void TownScreen::AddedToManager(WidgetManager* manager) {
    Screen::AddedToManager(manager);
    PostTownCommand(L"activate_tutorial(TutorialFirstTimeTownScreen)");
    notices.Clear();
    for (const std::wstring& name : players.GetUnlockNotifies())
        notices.Push(L"unlock_map_object(" + name + L")");
    // The unlock notices now live in the queue alone, so a second arrival does not run them again.
    players.ClearUnlockNotifies();
    // The trophy notices stay with the player: each add_trophy clears its own.
    notices.PushAll(NoticeQueue::TrophyNotices(players.GetTrophyNotifies()));
    // The wait is set before the check is queued: with no unlock or trophy to announce, no wait is
    // set for the reveal.
    if (!notices.Empty())
        notices.wait = NoticeQueue::kWaitTicks;
    notices.Push(kCheckUnlockedShop);
}

void TownScreen::Update() {
    // While the pause holds, the whole tick is skipped, and no queued notice is posted.
    if (TickPause())
        return;
    Screen::Update();
    // The smoke of a chimney, the arrow, a revealed location's picture and its
    // particles are the scene's; the buttons and labels mark themselves.
    if (SceneLookChanged())
        MarkDirty();
    UpdatePointsLabels();
    const std::optional<std::wstring> due = notices.TakeDue();
    if (!due)
        return;
    const std::wstring& text = *due;
    PostTownCommand(text);
    if (text != kCheckUnlockedShop)
        notices.wait = NoticeQueue::kWaitTicks;
}

void TownScreen::SetPoints(float value) {
    points = value;
    pointsDirty = true;
}

void TownScreen::UpdatePointsLabels() {
    if (!pointsDirty)
        return;
    pointsDirty = false;
    Layer* first = GetLayer(std::wstring());
    if (!first)
        return;
    GUILabel* label = first->GetLabel(L"game_points");
    // The label's own text is the pattern, and the code below overwrites it, so it is kept from
    // the first use. A missing label or an empty text leaves an empty pattern, and the labels are
    // then not written.
    if (!pointsFormat)
        pointsFormat = label ? label->GetText() : std::wstring();
    if (!label || pointsFormat->empty())
        return;
    const std::wstring text = FormatAmount(*pointsFormat, points);
    label->SetTextById(text);
    if (GUILabel* second = first->GetLabel(L"game_points1"))
        second->SetTextById(text);
}

// --- The town map -----------------------------------------------------------------------------

void TownScreen::MergePlayersMap() {
    // With the copy at {Bakery: 2, Cafe: 0} and the player at {Bakery: 1, Cafe: 1}, the result is
    // {Bakery: 2, Cafe: 1}: a level can rise here but not fall. A location the player's map lacks
    // starts at 0 and so takes the copy's level.
    std::map<std::wstring, int> merged = players.GetTownUpgrades();
    for (const auto& [name, level] : townMap) {
        int& entry = merged[name];
        entry = std::max(entry, level);
    }
    townMap = std::move(merged);
}

void TownScreen::StoreTownUpgrades() {
    MergePlayersMap();
    players.SetTownUpgrades(townMap);
}

void TownScreen::ShowLevel(const std::wstring& location, int level) {
    // All three levels are visited so that whichever picture was shown before goes out. The
    // Contains test keeps a repeated call from adding the same picture twice.
    for (int other = 0; other <= 2; ++other) {
        auto found = sceneImages.find(ObjectImageId(location, other));
        if (found == sceneImages.end())
            continue;
        if (other != level)
            sceneObjects.Erase(found->second);
        else if (!sceneObjects.Contains(found->second))
            sceneObjects.Add(found->second, found->second->GetLayer());
    }
}

// Reveals at most one location per call, the first in name order at level 1; others stay at 1 for
// a later call. What happens to the arrow then depends on whether something was revealed.
void TownScreen::CheckUnlockedShop() {
    // Unlocks may have reached the player since the folder was loaded.
    MergePlayersMap();
    std::wstring revealed;
    int x = 0, y = 0, width = 0, height = 0;
    for (auto& [name, level] : townMap) {
        if (level != 1)
            continue;
        revealed = LowerCaseCopyW(name);
        auto image = sceneImages.find(ObjectImageId(name, 2));
        if (image != sceneImages.end()) {
            x = image->second->GetX();
            y = image->second->GetY();
            width = image->second->GetWidth();
            height = image->second->GetHeight();
        }
        level = 2;
        // Stored directly, not through StoreTownUpgrades: that would merge again and replace
        // townMap while name and level still refer to its elements.
        players.SetTownUpgrades(townMap);
        ShowLevel(name, 2);
        LoadAnimations(UnlockedAnimationsPath(name));
        wchar_t text[160];
        // The particles get the picture's position and full width but a third of its height, so a
        // picture 90 high passes 30. Without a level 2 picture all four values are 0.
        std::swprintf(text, sizeof text / sizeof text[0],
                      L"screen_particles(20,20, 10,50, 0.01, 0.05, 9, %i, %i,%i,%i )", x, y, width,
                      height / 3);
        PostTownCommand(text);
        Sounds().PlaySound(L"SOUND_LOCATION_UNLOCKED", true, -1);
        sceneObjects.UpdateAll();
        break;
    }

    // An arrow from an earlier check stays only if it marks the location just revealed. Otherwise
    // it goes, so a later check that reveals nothing clears it away, and this call ends without a
    // new one.
    if (townArrow) {
        if (!revealed.empty() && townArrow->GetName() == revealed)
            return;
        sceneObjects.Erase(townArrow);
        townArrow.reset();
        return;
    }
    if (revealed.empty())
        return;
    auto arrowTemplate = sceneImages.find(L"ID_TOWN_ARROW");
    if (arrowTemplate == sceneImages.end())
        return;
    townArrow = std::make_shared<ImageObject>(*arrowTemplate->second);
    // For a picture at 100,200 of size 80 by 120 and an arrow 40 high, this gives x 180 and y 200
    // + 30 - 40 - 5 = 185.
    townArrow->SetPosition(x + width, y + height / 4 - townArrow->GetHeight() - 5, true);
    townArrow->SetName(revealed);
    townArrow->SetLoopRange(true);
    townArrow->Play();
    sceneObjects.Add(townArrow, kArrowLayer);
}

// --- The play dialog --------------------------------------------------------------------------

void TownScreen::SetLabel(const std::wstring& dialog, const std::wstring& label, const std::wstring& text) {
    GUIDialog* found = DialogsManager::Instance().GetDialog(dialog);
    if (!found)
        return;
    if (GUILabel* control = found->GetControlWidget<GUILabel>(label))
        control->SetTextById(text);
}

void TownScreen::ShowPlayDialog(const std::wstring& name) {
    DialogsManager& dialogs = DialogsManager::Instance();
    dialogs.ShowDialog(kPlayDialog, true);
    if (!dialogs.GetDialog(kPlayDialog))
        return;
    selectedLocation = name;
    const int location = levels.GetLevelIdByName(name);
    playedDays = players.GetLastSublevelId(location);
    dayCount = levels.GetSublevelCountByLevelName(name);
    locationMoney = players.GetLocationMoney(location);
    // The last day counts only when it is earned: a last id of 4 gives 4 played days if earned and
    // 3 if not, shown as "3 / 10" when the location has 10.
    if (playedDays < 1)
        playedDays = 0;
    else if (!players.IsSublevelEarned(location, playedDays))
        --playedDays;
    if (dayCount <= 0)
        return;
    SetLabel(kPlayDialog, L"header", Texts().GetText(L"ID_TEXT__" + UpperCaseCopyW(name) + L"_DESCRIPTION"));
    SetLabel(kPlayDialog, L"item_levels_amount",
             std::to_wstring(playedDays) + L" / " + std::to_wstring(dayCount));
    SetLabel(kPlayDialog, L"item_money_amount", MoneyText(locationMoney));
}

void TownScreen::ClearSelection() {
    // The values -1 mean no selection, as in the field defaults; 0 played days is a real value for
    // a location not yet played.
    locationMoney = -1.0f;
    playedDays = -1;
    dayCount = -1;
    selectedLocation.clear();
    PostTownCommand(L"hide_dlg(PlayDialog)");
    PostTownCommand(L"hide_dlg(ConfirmPlayCompleted)");
}

// Opens only the confirm dialog; the load itself waits for the play_selected_location_confirmed
// command. An empty selection or a name with a negative level id stops here.
void TownScreen::ConfirmPlayCompleted() {
    if (selectedLocation.empty() || levels.GetLevelIdByName(selectedLocation) < 0)
        return;
    PostTownCommand(std::wstring(L"show_dlg(") + kConfirmDialog + L")");
}

void TownScreen::PlaySelectedLocation() {
    if (selectedLocation.empty() || levels.GetLevelIdByName(selectedLocation) < 0)
        return;
    // The name comes from screen data: it reaches the command only as one clean
    // argument.
    const std::wstring load =
        MakeCommandText(L"load_screen", {L"ProgressScreen", selectedLocation, L"Continue"});
    PostTownCommand(L"hide_dlg(PlayDialog)");
    PostTownCommand(L"hide_dlg(ConfirmPlayCompleted)");
    // With an empty command text the dialogs still close, but no load is posted.
    if (!load.empty())
        PostTownCommand(L"fadein_command(" + load + L")");
    ClearSelection();
}

// --- Commands ---------------------------------------------------------------------------------

void TownScreen::RegisterCommands() {
    Screen::RegisterCommands();
    CommandListener& commands = CommandListener::Instance();
    commands.RegisterCommand(kCheckUnlockedShop, this, L"Check Unlocked Shop");
    for (const wchar_t* name : {L"show_play_dialog", L"hide_play_dialog", L"play_selected_location",
                                L"play_selected_location_confirmed"})
        commands.RegisterCommand(name, this, L" ");
}

void TownScreen::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    // The parsed form serves only the names below; any other command goes on to Screen with its
    // original name and argument text.
    const ParsedCommand command(name, argumentText);
    const std::wstring& n = command.Name();
    if (n == kCheckUnlockedShop)
        CheckUnlockedShop();
    else if (n == L"show_play_dialog")
        ShowPlayDialog(command.ArgOrEmpty(0));
    else if (n == L"hide_play_dialog")
        ClearSelection();
    else if (n == L"play_selected_location")
        ConfirmPlayCompleted();
    else if (n == L"play_selected_location_confirmed")
        PlaySelectedLocation();
    else
        Screen::HandleCommand(name, argumentText);
}

} // namespace Kit
