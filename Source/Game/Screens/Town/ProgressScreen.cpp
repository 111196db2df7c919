/*
 * Shows a location's days along a road and starts or replays one of them. Loading settles the
 * current day and the day count first, then reads the road and pattern images, then places the
 * icons, each step using the one before. On arrival the pending notices are queued, and Update
 * runs them while picks and commands are held back. A press on a finished day sets selectedDay and
 * asks for a replay; the confirm or cancel command sets it back to -1. Leaving the map goes
 * through commands posted to the shared CommandListener.
 */
#include "Game/Screens/Town/ProgressScreen.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/TrophyManager.h"
#include "Game/Scene/CursorNumbers.h"
#include "Game/Scene/SplineXml.h"
#include "Game/Screens/ScreenEntry.h"
#include "Game/Screens/ScreenServices.h"
#include "Game/Screens/TextBox.h"
#include "Game/Shell/ScreenManager.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"
#include "libCore/CounterFormat.h"
#include "libCore/ParsedCommand.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace Kit {

namespace {

constexpr const wchar_t* kReplayDialog = L"ConfirmReplaySublevel";
constexpr const wchar_t* kReplayToBeat = L"ID_TEXT__REPLAY_TO_BEAT";
constexpr int kScreenWidth = 1024;
// The hint box stays above the map's bottom bar.
constexpr int kHintBottom = 713;
constexpr int kPickedCursor = 12;

// An empty text is dropped, so callers may pass on a command that came out empty.
void Post(const std::wstring& text) {
    if (!text.empty())
        CommandListener::Instance().PostCommand(text, 0);
}

// A day's results on the progress map's template (the current player's).
std::wstring DescribeDay(PlayerManager& players, int location, int day) {
    // The lock is held until the text is built, because the player is used through a reference
    // into the manager's data. Without a current player the result is empty, and a day without
    // text gets no hint and cannot be picked.
    auto hold = players.LockData();
    const std::shared_ptr<Player>& player = players.GetCurrentPlayer();
    return player ? player->DescribeSlot(location, day, L"ID_TEXT__PROGRESS_TEMPLATE") : std::wstring();
}

} // namespace

ProgressScreen::ProgressScreen() : ProgressScreen(PlayerManager::Instance(), LevelManager::Instance()) {}

ProgressScreen::ProgressScreen(PlayerManager& players, LevelManager& levels)
    : Screen(L"ProgressScreen"), players(players), levels(levels) {
    // The capture refers to the manager itself, not to the constructor's parameter, so it stays
    // valid after construction as long as the manager lives.
    describeDay = [&players](int location, int day) { return DescribeDay(players, location, day); };
    hintBox = std::make_shared<ImageObjectTextBox>(L" ", TheScreenEnvironment().GetFont("FONT_CREAMPUF14"),
                                                   230, 70);
}

ProgressScreen::~ProgressScreen() = default;

std::string ProgressScreen::InterfacePath() const {
    return "Data/Resources/Screens/" + NarrowString(GetName()) + "/Interface.xml";
}

bool ProgressScreen::ContinueMode() const {
    // The size test comes first: a true result also promises that arguments[1] exists, which
    // LoadScreenFolder relies on. The comparison ignores case, so "Continue" and "continue" both
    // count.
    return arguments.size() >= 3 && LowerCaseCopyW(arguments[2]) == L"continue";
}

bool ProgressScreen::LastDayDone() const {
    // With 10 days this is true only once day 10 is the current day and is earned; on day 9 it is
    // false even if that day is earned.
    return currentDay >= dayCount && players.IsSublevelEarned(locationId, currentDay);
}

// --- Loading (the loader's thread) ------------------------------------------------------

void ProgressScreen::ReadArguments() {
    StopCustomerManagers();
    if (arguments.size() >= 2)
        locationName = arguments[1];
    levels.SelectPlayersPosition();
}

void ProgressScreen::LoadScreenFolder(const std::vector<std::string>& imagesToErase) {
    locationId = players.GetCurrentLocationId();
    levelName = levels.GetLevelName(locationId);
    if (ContinueMode()) {
        const std::wstring& wanted = arguments[1];
        // The names are compared without case, so a mere difference in spelling does not send the
        // player back to day 1 of the level. After a real change the id and name are read again,
        // because the day lookups below use them.
        if (LowerCaseCopyW(wanted) != LowerCaseCopyW(levelName)) {
            levels.SelectLevelByName(wanted);
            levels.SelectSublevelInCurrentLevel(1);
            players.SetCurrentLocationId(levels.GetLevelIdByName(wanted));
            locationId = players.GetCurrentLocationId();
            levelName = levels.GetLevelName(locationId);
        }
        // The last day on record becomes the current one, or the day after it if it is earned. Of
        // 10 days, a last day 4 that is earned gives 5, and one not earned stays 4. An earned day
        // 10 stays 10, as there is no day 11, and Play is then disabled. A value below 1 means
        // starting at day 1.
        currentDay = players.GetLastSublevelId(locationId);
        dayCount = levels.GetCurrentLevelSublevelCount();
        if (currentDay < 1) {
            currentDay = 1;
        } else {
            if (currentDay < dayCount && players.IsSublevelEarned(locationId, currentDay))
                ++currentDay;
            playDisabledAtLoad = LastDayDone();
        }
    } else if (!locationName.empty()) {
        currentDay = 1;
        dayCount = levels.GetSublevelCountByLevelName(locationName);
    }
    // Set before the base class loads the folder, since LoadSceneImages uses the name to find the
    // location's element and its animation file.
    if (arguments.size() >= 2)
        locationName = arguments[1];
    Screen::LoadScreenFolder(imagesToErase);
    // Comes last because the icons are copies of the loaded pattern images and stand on the loaded
    // road.
    PlaceDayIcons();
}

void ProgressScreen::LoadSceneImages(const std::string& path, bool alternative) {
    if (alternative)
        return;
    // Emptied first so that the point count below tells whether this location brought a road of
    // its own, not whether an earlier one did.
    dayLine.Clear();
    TiXmlDocument document;
    const std::string interfacePath = InterfacePath();
    const TiXmlElement* location = nullptr;
    // The location's name is used as the element's tag, so it has to match the tag in the file
    // exactly, case included.
    if (LoadXmlDocumentA(interfacePath, document) && document.RootElement() && !locationName.empty())
        location = document.RootElement()->FirstChildElement(NarrowString(locationName).c_str());
    if (location) {
        ReadInterface(*location);
    } else {
        Note(interfacePath + ": no element for the location \"" + NarrowString(locationName) + "\"");
        (void)path;
    }
    // Without a road of its own the days stand on a straight line across the
    // middle (a curve needs three points).
    if (dayLine.GetPointCount() < 2)
        dayLine.SetCurve({Point(0, 384), Point(kScreenWidth / 2, 384), Point(kScreenWidth, 384)}, false,
                         dayLine.GetGranularity());
    LoadAnimations("Data/Resources/Screens/" + NarrowString(GetName()) + "/animations_" +
                   NarrowString(locationName) + ".xml");
}

void ProgressScreen::ReadInterface(const TiXmlElement& location) {
    std::wstring music;
    if (GetXmlStringAttr(&location, "music", music) && !music.empty())
        musicAlias = music;
    else
        musicAlias = L"MUSIC_" + UpperCaseCopyW(locationName);
    // Without a "Line" element the road stays empty and LoadSceneImages puts in the straight one.
    if (const TiXmlElement* line = location.FirstChildElement("Line"))
        LoadSplineXml(dayLine, line);
    LoadSceneImagesFrom(location, InterfacePath(), false);
    for (auto& [id, object] : sceneImages)
        object->Play();
}

void ProgressScreen::PlaceDayIcons() {
    // Gives null for a pattern the location does not define; place() then skips that icon, so a
    // missing picture does not stop the others.
    auto pattern = [this](const wchar_t* id) -> const ImageObject* {
        auto found = sceneImages.find(id);
        return found == sceneImages.end() ? nullptr : found->second.get();
    };
    const ImageObject* empty = pattern(L"ID_ICON_EMPTY");
    const ImageObject* normalBack = pattern(L"ID_ICON_NORMAL_BACK");
    const ImageObject* normal = pattern(L"ID_ICON_NORMAL");
    const ImageObject* superBack = pattern(L"ID_ICON_SUPER_BACK");
    const ImageObject* superFront = pattern(L"ID_ICON_SUPER");
    const ImageObject* currentBack = pattern(L"ID_ICON_CURRENT_BACK");
    const ImageObject* current = pattern(L"ID_ICON_CURRENT");
    const std::vector<int> superDays = players.GetSuperStarSublevels(-1);
    const float length = dayLine.GetLength();

    dayIcons.clear();
    for (int day = 1; day <= dayCount; ++day) {
        // Days are spaced evenly by distance along the road, not by curve point. With 10 days on a
        // road 1000 long, day 1 stands at 100 and day 10 at 1000, the very end; no day stands at
        // the start. The casts keep the fraction, which integer division would turn into 0 for all
        // but the last day.
        const Point at =
            dayLine.PointAtDistance(static_cast<float>(day) / static_cast<float>(dayCount) * length);
        auto place = [&](const ImageObject* from, const std::wstring& text, int number) {
            if (!from)
                return;
            auto icon = std::make_shared<DayIcon>(*from);
            // The icon stands centred on its point of the road.
            icon->SetPosition(at.x - icon->GetWidth() / 2, at.y - icon->GetHeight() / 2, true);
            icon->SetLoopRange(true);
            icon->Play();
            icon->descText = text;
            icon->day = number;
            // Only a real day number makes an icon answer the mouse. The empty and current icons
            // pass -1, so they show no hint and cannot be picked.
            icon->SetClickable(number > 0);
            icon->SetHoverable(number > 0);
            sceneObjects.Add(icon, 0);
            dayIcons.push_back(icon);
        };
        // Every day gets the empty icon, and reached days get their own pair on top of it. With
        // the current day at 3 of 5, days 4 and 5 keep the empty one alone.
        place(empty, std::wstring(), -1);
        if (day > currentDay)
            continue;
        const std::wstring text = describeDay ? describeDay(locationId, day) : std::wstring();
        // The current day counts as open only while it is not earned. Once the last day is won it
        // stays the current day, but falls through to the star or normal icons and so can be
        // replayed.
        if (day == currentDay && !players.IsSublevelEarned(locationId, day)) {
            place(currentBack, std::wstring(), -1);
            place(current, std::wstring(), -1);
        } else if (std::find(superDays.begin(), superDays.end(), day) != superDays.end()) {
            place(superBack, text, day);
            place(superFront, text, day);
        } else {
            place(normalBack, text, day);
            place(normal, text, day);
        }
    }

    // The font comes with the screen's group, loaded by now.
    if (Font* font = TheScreenEnvironment().GetFont("FONT_CREAMPUF14"))
        hintBox->SetFont(font);
    hintBox->SetClickable(false);
    hintBox->SetHoverable(false);
    // The town's look: brown text on cream in a brown frame, as the dialogs.
    hintBox->SetRGBA(255, 245, 220, 240);
    hintBox->SetOutline(Color(74, 48, 33, 255), 2);
    hintBox->SetTextColor(Color(74, 48, 33, 255));
    hintBox->SetShadowColor(Color(0, 0, 0, 0));
    hintBox->SetMargins(8, 4);
    hintBox->SetCentered(true);
    hintBox->SetFadeSpeed(true, 80);
    // Starts invisible; MouseMove fades it in over a day that has a text.
    hintBox->SetAlpha(0);
    sceneObjects.Add(hintBox, 0);
    sceneObjects.UpdateAll();
}

bool ProgressScreen::LoadDialogs() {
    const bool loaded = Screen::LoadDialogs();
    // The question is kept now, with its placeholder, because ShowReplayDialog later writes the
    // filled-in text into this same label. Read at that time, it would already name the day picked
    // before.
    if (GUIDialog* dialog = DialogsManager::Instance().GetDialog(kReplayDialog))
        if (GUILabel* label = dialog->GetControlWidget<GUILabel>(L"main_text"))
            if (!label->GetText().empty())
                replayTemplate = label->GetText();
    return loaded;
}

// --- Arrival, music and ticks -------------------------------------------------------------

GUIButton* ProgressScreen::Button(const std::wstring& name) const {
    // Null when there is no such layer or button, so callers test the result.
    Layer* first = GetLayer(std::wstring());
    return first ? first->GetControlWidget<GUIButton>(name) : nullptr;
}

void ProgressScreen::EnableButtons(bool on) {
    for (const wchar_t* name : {L"Play", L"TownMap"})
        if (GUIButton* button = Button(name))
            button->SetDisabled(!on);
}

void ProgressScreen::PlayMusic(const std::wstring& alias) {
    SoundService& sounds = Sounds();
    if (sounds.IsPlaying(alias))
        sounds.StopSound(NarrowString(alias), true);
    // The fade-out has to come before the new start, or the new music would fade along with the
    // old. The same alias already playing is stopped above, so it starts over.
    sounds.FadeOutAll(true);
    sounds.PlaySound(alias, true, -1);
}

void ProgressScreen::AddedToManager(WidgetManager* manager) {
    Screen::AddedToManager(manager);
    if (GUIButton* play = Button(L"Play")) {
        // Without a screen manager (a screen shown on its own) there is none to ask.
        const bool noClass =
            arguments.size() >= 2 && TheSceneManager && !TheSceneManager->HasScreenClass(arguments[1]);
        // Play is off when no screen class has the location's name, or when the last day is
        // already won and nothing is left to continue.
        if (noClass || playDisabledAtLoad || LastDayDone())
            play->SetDisabled(true);
    }
    PlayMusic(L"MUSIC_" + UpperCaseCopyW(levelName) + L"MAP");

    notices.Clear();
    notices.PushAll(NoticeQueue::TrophyNotices(players.GetTrophyNotifies()));
    // The wait is set while only trophies are queued. Unlock notices are added afterwards, so
    // without a trophy the first of them is due at the first tick.
    if (!notices.Empty())
        notices.wait = NoticeQueue::kWaitTicks;
    for (const std::wstring& name : players.GetUnlockNotifies())
        notices.Push(L"unlock_map_object_redirect(" + name + L")");
    // Cleared only after the loop has queued the names, so that the next arrival does not announce
    // them again.
    players.ClearUnlockNotifies();
    // The buttons stay off until Update has run the last notice and turns them on again.
    if (!notices.Empty())
        EnableButtons(false);
}

void ProgressScreen::Activate(WidgetManager* manager) {
    Screen::Activate(manager);
    // A location without an Interface element has no alias, and the music begun in AddedToManager
    // plays on.
    if (!musicAlias.empty())
        PlayMusic(musicAlias);
}

void ProgressScreen::Update() {
    // A tick that ends here does not reach TakeDue, so the notices' wait does not run down either.
    if (TickPause())
        return;
    Screen::Update();
    // The current day's icon turns six times a second and the notices' pictures
    // are the scene's; the buttons and labels mark themselves. Marked at every
    // update, the map had its whole frame recorded and compared for each, and
    // the idle loop could not tell when its next change would come.
    if (SceneLookChanged())
        MarkDirty();
    // The text has left the queue before its command runs, so the queue's size below counts only
    // the notices still to come.
    const std::optional<std::wstring> due = notices.TakeDue();
    if (!due)
        return;
    const std::wstring& text = *due;
    CommandListener::Instance().ExecuteCommand(text, 0);
    if (!notices.busy)
        notices.wait = NoticeQueue::kWaitTicks;
    notices.busy = !notices.Empty();
    if (!notices.busy) {
        EnableButtons(true);
        // EnableButtons has just turned Play on with the rest, so it is turned off again where no
        // day is left to play.
        if (GUIButton* play = Button(L"Play"))
            if (LastDayDone())
                play->SetDisabled(true);
    }
}

// --- The mouse ------------------------------------------------------------------------------

Point ProgressScreen::HintBoxPlace(const Rect& icon, const Point& size) {
    constexpr int kGap = 4;
    // From the icon's middle to the right, below the icon; above it where the
    // bottom of the map leaves no room; never over it.
    int x = std::min(icon.x + icon.width / 2, kScreenWidth - size.x);
    // For an icon at (900, 680) of 40 by 30 and a box of 230 by 70, x is the smaller of 920 and
    // 794, so 794. Below the icon y would be 714 and the box would end at 784, past 713, so it
    // goes above, at 680 - 4 - 70 = 606.
    int y = icon.y + icon.height + kGap;
    if (y + size.y > kHintBottom)
        y = icon.y - kGap - size.y;
    return Point(std::max(x, 0), std::max(y, 0));
}

void ProgressScreen::MouseMove(int x, int y) {
    // While a replay question is open the hover state, cursor and hint box are left as they are.
    if (selectedDay >= 0)
        return;
    Screen::MouseMove(x, y);
    SetScreenCursor(hoveredObject ? kHandCursor : kPointerCursor);
    auto* icon = dynamic_cast<DayIcon*>(hoveredObject);
    if (!icon || icon->descText.empty()) {
        hintBox->StartFadeOut();
        return;
    }
    // The box is laid out, baked and placed only when its text changes, not at each move within
    // one icon. The place is worked out last, from the box's size after the layout.
    if (hintBox->GetText() != icon->descText) {
        hintBox->SetText(icon->descText);
        hintBox->LayoutText();
        hintBox->Bake();
        const Point at = HintBoxPlace(Rect(icon->GetX(), icon->GetY(), icon->GetWidth(), icon->GetHeight()),
                                      Point(hintBox->GetWidth(), hintBox->GetHeight()));
        hintBox->SetPosition(at.x, at.y, true);
    }
    hintBox->StartFadeIn();
}

void ProgressScreen::MouseDown(int x, int y, int button, int clickCount) {
    // The wait is tested too because it can still run after the last notice has left the queue.
    // During that time even the base class does not see the press.
    if (notices.wait > 0 || !notices.Empty())
        return;
    Screen::MouseDown(x, y, button, clickCount);
    // The base class gets the press first, as it sets pressedObject; a day already picked then
    // keeps its place until it is confirmed or canceled.
    if (selectedDay != -1)
        return;
    auto* icon = dynamic_cast<DayIcon*>(pressedObject);
    if (!icon || icon->descText.empty())
        return;
    selectedDay = icon->day;
    hintBox->SetAlpha(0);
    SetScreenCursor(kPickedCursor);
    ShowReplayDialog();
}

void ProgressScreen::MouseUp(int x, int y, int button, int clickCount) {
    Screen::MouseUp(x, y, button, clickCount);
    // Ends the picked cursor that MouseDown set, going by what the base class leaves in
    // pressedObject.
    SetScreenCursor(pressedObject ? kHandCursor : kPointerCursor);
}

void ProgressScreen::ShowReplayDialog() {
    GUIDialog* dialog = DialogsManager::Instance().GetDialog(kReplayDialog);
    GUILabel* label = dialog ? dialog->GetControlWidget<GUILabel>(L"main_text") : nullptr;
    if (!label)
        return;
    // A level named "Beach" is looked up as "ID_TEXT__BEACH_DESCRIPTION", and ", Day 3" is added
    // for day 3.
    const std::wstring location = Texts().GetText(L"ID_TEXT__" + UpperCaseCopyW(levelName) + L"_DESCRIPTION");
    const std::wstring day = location + L", Day " + std::to_wstring(selectedDay);
    // The template comes from data: its one "%s" takes the day, nothing else in it
    // is a conversion.
    std::wstring question = FillNameFormat(Texts().GetText(replayTemplate), day);
    // A replay is won by beating the day's earlier result: the question names it.
    float money = 0, points = 0;
    const std::wstring toBeat = Texts().GetText(kReplayToBeat);
    // A text equal to its own id counts as missing. The sentence is added only if there is a text
    // and a stored result; of that result just the points are shown.
    if (!toBeat.empty() && toBeat != kReplayToBeat &&
        players.GetSublevelResult(locationId, selectedDay, money, points))
        question += L" " + FormatAmount(toBeat, points);
    label->SetTextById(question);
    Post(std::wstring(L"show_dlg(") + kReplayDialog + L")");
}

// --- Commands -------------------------------------------------------------------------------

void ProgressScreen::RegisterCommands() {
    Screen::RegisterCommands();
    CommandListener& commands = CommandListener::Instance();
    commands.RegisterCommand(L"play_selected_game", this, L"Play current game");
    // HandleCommand has no case of its own for this one, so it goes on to the base class.
    commands.RegisterCommand(L"load_shop_screen", this, L"Load current shop screen");
    commands.RegisterCommand(L"replay_sublevel_confirmed", this, L"Confirmation of replay");
    commands.RegisterCommand(L"replay_sublevel_canceled", this, L"Replay sublevel canceled");
}

bool ProgressScreen::ShopCanBeShown(const std::wstring& shop) {
    if (TheSceneManager && TheSceneManager->HasScreenClass(shop))
        return true;
    // With an error code the file test answers false on a failure instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(NarrowString(ScreenScenePath(shop)), error);
}

void ProgressScreen::PlaySelectedGame() {
    if (arguments.size() < 2)
        return;
    shopName = arguments[1];
    std::wstring shop;
    // A shop is looked up only from day 2 on in a continued game. On day 1, or in a new game, the
    // name stays empty and the game screen follows directly.
    if (currentDay > 1 && ContinueMode())
        shop = levels.GetCurrentLevelShop();
    if (!shop.empty()) {
        if (levels.SelectLevelByName(locationName)) {
            levels.SelectSublevelInCurrentLevel(currentDay);
            // The day is selected and stored before either command is posted, so the position is
            // in place whichever screen comes next.
            levels.StorePositionInPlayer();
        }
        // A shop that cannot be shown stands aside: the day follows at once, as
        // leaving the shop would start it.
        if (ShopCanBeShown(shop))
            Post(MakeCommandText(L"load_shop_screen", {shop}));
        else
            Post(L"load_game_screen");
        return;
    }
    if (!locationName.empty() && levels.SelectLevelByName(locationName)) {
        levels.SelectSublevelInCurrentLevel(1);
        levels.StorePositionInPlayer();
    }
    Post(L"load_game_screen");
}

void ProgressScreen::ReplayConfirmed() {
    if (!levelName.empty() && selectedDay >= 1) {
        levels.SelectSublevelInCurrentLevel(selectedDay);
        // The load command is passed as the argument of "fadein_command", so an empty one is not
        // wrapped. Unlike PlaySelectedGame, this path does not store the position in the player.
        const std::wstring load = MakeCommandText(L"load_screen", {levelName, L"ReplayMode"});
        if (!load.empty())
            Post(L"fadein_command( " + load + L" )");
    }
    // Reset even when nothing was loaded, or MouseMove and MouseDown would go on ignoring the map.
    selectedDay = -1;
}

void ProgressScreen::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    // The notices run first: nothing leaves the map while one waits.
    if (!notices.Empty())
        return;
    // The parsed name serves only for the comparisons; the base class gets the name and arguments
    // as they came.
    const std::wstring n = ParsedCommand(name, argumentText).Name();
    if (n == L"play_selected_game")
        PlaySelectedGame();
    else if (n == L"replay_sublevel_confirmed")
        ReplayConfirmed();
    else if (n == L"replay_sublevel_canceled")
        selectedDay = -1;
    else
        Screen::HandleCommand(name, argumentText);
}

} // namespace Kit
