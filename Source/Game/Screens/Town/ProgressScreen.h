#pragma once

#include "Framework/Geometry/NaturalCubicSpline.h"
#include "Game/Screens/Screen.h"
#include "Game/Screens/Town/NoticeQueue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class GUIButton;
class LevelManager;
class PlayerManager;

// A day's icon on the progress map: a copy of a template scene image with the
// day's results as its hover text and the day number (-1 on icons that cannot be
// picked).
class DayIcon : public ImageObject {
public:
    explicit DayIcon(const ImageObject& pattern) : ImageObject(pattern) {}
    std::wstring descText;
    int day = -1;
};

// The progress map of one location: a road (a spline) with one icon per day.
// Played days show a normal or a super-star icon with a hover text of their
// results and can be picked for a replay; the day to play next shows the "current"
// icon; days not reached yet show the empty one. "play_selected_game" starts the
// next day (through the location's shop screen after the first day of a continued
// game), "replay_sublevel_confirmed" replays the picked day. On arrival the
// screen runs the player's pending notices (trophies, unlocks), and ignores every
// command and pick until they are done.
//
// Launch arguments: "ProgressScreen", the location's name, and "Continue" to
// continue the player's game there.
class ProgressScreen : public Screen {
public:
    // The day's hover text: its results (location, day); empty without a record.
    // By default the current player's line of the day on "ID_TEXT__PROGRESS_TEMPLATE".
    using DayDescriber = std::function<std::wstring(int location, int day)>;

    ProgressScreen();
    ProgressScreen(PlayerManager& players, LevelManager& levels);
    ~ProgressScreen() override;

    void ReadArguments() override;
    void LoadScreenFolder(const std::vector<std::string>& imagesToErase) override;
    // The Interface file in place of sceneimages.xml.
    void LoadSceneImages(const std::string& path, bool alternative) override;
    bool LoadDialogs() override;
    void AddedToManager(WidgetManager* manager) override;
    void Activate(WidgetManager* manager) override;
    void Update() override;
    void MouseMove(int x, int y) override;
    // Where a day's results box of that size stands for the icon: from the
    // icon's middle to the right, kept on the screen, below the icon or, where
    // the map's bottom leaves no room, above it; never over the icon.
    static Point HintBoxPlace(const Rect& icon, const Point& size);
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void RegisterCommands() override;
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

    void SetDayDescriber(DayDescriber describer) { describeDay = std::move(describer); }
    // "Data/Resources/Screens/ProgressScreen/Interface.xml".
    std::string InterfacePath() const;
    // Whether a shop screen can be shown: a screen class of this build, or a
    // screen made of its folder's data. Play goes past a shop that cannot.
    static bool ShopCanBeShown(const std::wstring& shop);

    const std::wstring& LocationName() const { return locationName; }
    const std::wstring& LevelName() const { return levelName; }
    const std::wstring& MusicAliasOfMap() const { return musicAlias; }
    int CurrentDay() const { return currentDay; }
    int DayCount() const { return dayCount; }
    int SelectedDay() const { return selectedDay; }
    const NaturalCubicSpline& DayLine() const { return dayLine; }
    const std::vector<std::shared_ptr<DayIcon>>& DayIcons() const { return dayIcons; }
    const std::shared_ptr<ImageObjectTextBox>& HintBox() const { return hintBox; }
    const NoticeQueue& Notices() const { return notices; }

private:
    bool ContinueMode() const;
    bool LastDayDone() const;
    void ReadInterface(const TiXmlElement& location);
    void PlaceDayIcons();
    void ShowReplayDialog();
    void PlaySelectedGame();
    void ReplayConfirmed();
    void PlayMusic(const std::wstring& alias);
    GUIButton* Button(const std::wstring& name) const;
    void EnableButtons(bool on);

    PlayerManager& players;
    LevelManager& levels;
    DayDescriber describeDay;
    std::wstring locationName;
    std::wstring levelName;
    std::wstring musicAlias;
    int locationId = 0;
    int currentDay = 1;
    int dayCount = 0;
    int selectedDay = -1;
    NaturalCubicSpline dayLine;
    std::shared_ptr<ImageObjectTextBox> hintBox;
    std::wstring replayTemplate;
    std::vector<std::shared_ptr<DayIcon>> dayIcons;
    NoticeQueue notices;
    bool playDisabledAtLoad = false;
};

} // namespace Kit
