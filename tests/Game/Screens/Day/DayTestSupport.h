/*
 * Stands in for what a PlayingDay talks to, so that a whole day can run without a screen.
 * FakeStage and FakeCustomers answer the day's questions from public fields and log its orders in
 * counters and lists; nothing in them moves by itself, so a state lasts until the test or the day
 * changes it. FakeScenario does advance, one step for each matching event. Town writes the level,
 * day and trophy files and owns the managers that read them. Its locations and trophies must be
 * added before Load, and it must outlive the days built on its Services, which hold plain pointers
 * into it.
 */
#pragma once

// A screen, customers and a tutorial scenario that record what a day asks of them,
// and a town of locations with their day files, a player and a trophy list in a
// temporary folder.

#include "Game/Levels/LevelManager.h"
#include "Game/Progress/Fixtures/ProgressFixtures.h"
#include "Game/Progress/HighScores.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/TrophyManager.h"
#include "Game/Screens/Day/PlayingDay.h"
#include "libCore/CommandListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kit::DayTest {

// The fields are independent of each other: stopping arrivals changes neither `present` nor
// `arrivalsLeft`, so a test empties the shop by setting `present` itself.
class FakeCustomers : public DayCustomers {
public:
    void Activate(bool on) override { active = on; }
    void SetScheduleLooping(bool on) override { looping = on; }
    void StartArrivals() override { arriving = true; }
    void StopArrivals() override { arriving = false; }
    int GetCustomerCount() const override { return present; }
    unsigned GetServedCount() const override { return served; }
    void RemoveScenarioHolders() override { ++holdersRemoved; }
    bool HasArrivalsLeft() const override { return arrivalsLeft; }
    void ShopClosed() override { ++closings; }
    // With 2 present, 1 left as money is not enough and 2 are. The test for `present > 0` keeps an
    // empty shop, where 0 equals 0, from counting as one with money left.
    bool IsOnlyMoneyLeft() const override { return present > 0 && moneyLeft == present; }
    // Only counts the call. `moneyLeft` stays, so IsOnlyMoneyLeft keeps answering true and a day
    // that asked for the money on every tick would show up as a count above 1.
    void TakeMoneyLeft() override { ++moneyTakings; }

    // True from the start, because an empty shop with nobody to come closes at once and a test
    // that sets nothing would lose its day.
    bool arrivalsLeft = true;
    // Customers gone but for their money on the counter (among `present`).
    int moneyLeft = 0;
    int closings = 0;
    int moneyTakings = 0;
    bool active = false;
    bool looping = false;
    bool arriving = false;
    int present = 0;
    unsigned served = 0;
    int holdersRemoved = 0;
};

// Steps by name; an event that names the next step's message advances it.
class FakeScenario : public DayScenario {
public:
    struct Step {
        // Not explicit, so that a test can list steps as {{L"hello"}, {L"oven_clicked"}} and leave
        // the timeout at 0 and the command empty.
        Step(std::wstring message = L"", int timeout = 0, std::wstring command = L"")
            : message(std::move(message)), timeout(timeout), command(std::move(command)) {}
        std::wstring message;
        int timeout;
        std::wstring command;
    };
    // Reads no file: the steps are those the test has set, and `loads` decides whether loading
    // seems to succeed.
    bool LoadConfig(const std::wstring& path) override {
        loadedPath = path;
        return loads;
    }
    bool IsScenarioEmpty() const override { return steps.empty(); }
    // Begins again at step 0, also after Stop, but does not renew a hold on play that
    // ReleaseGamePlay has lifted.
    void StartScenario() override {
        running = true;
        current = 0;
    }
    bool IsRunning() const override { return running; }
    // Needs `running` as well, so a stopped scenario is not a finished one. Started without steps,
    // it is finished at once.
    bool IsFinished() const override { return running && current >= steps.size(); }
    // Written as a sum because `steps.size() - 1` would wrap around to a huge number for an empty
    // list.
    bool IsLastStep() const override { return running && current + 1 == steps.size(); }
    // Empty when there is no next step, and also when the next step has no message.
    std::wstring GetNextStepMessage() const override {
        return current + 1 < steps.size() ? steps[current + 1].message : std::wstring();
    }
    int GetStepTimeout() const override { return current < steps.size() ? steps[current].timeout : 0; }
    int GetStartDelay() const override { return startDelay; }
    bool PausesGamePlay() const override { return holdsPlay; }
    void ReleaseGamePlay() override { holdsPlay = false; }
    std::wstring GetStepCommand() const override {
        return current < steps.size() ? steps[current].command : L"";
    }
    bool OnEvent(const std::wstring& event) override {
        if (!MatchesCurrentStep(event))
            return false;
        // From the last step this takes `current` to steps.size(), which is what IsFinished looks
        // for.
        ++current;
        return true;
    }
    bool MatchesCurrentStep(const std::wstring& event) const override {
        if (!running || current >= steps.size())
            return false;
        // The last step has no successor and waits for its own message. With the steps "hello" and
        // "oven_clicked", one "oven_clicked" leads from step 0 to step 1 and a second one finishes
        // the scenario; "hello" advances nothing.
        return event == (current + 1 < steps.size() ? steps[current + 1].message : steps[current].message);
    }
    bool AllowsAction(const std::wstring& event) const override {
        if (!running || current >= steps.size())
            return false;
        // Messages of the steps reached so far stay allowed, so the player may repeat an action
        // already taught. Step 0 is left out because the scenario starts there without an event.
        // The check above keeps `current` inside the list.
        for (size_t step = 1; step <= current; ++step)
            if (steps[step].message == event)
                return true;
        return MatchesCurrentStep(event);
    }
    void Stop() override { running = false; }
    void HideCurrentStep() override {}

    std::vector<Step> steps;
    size_t current = 0;
    int startDelay = 0;
    bool holdsPlay = false;
    bool loads = true;
    bool running = false;
    // The fixture gives the day a copy of its scenario, so this has to be read through
    // `lastScenario`, not from the fixture's own object.
    std::wstring loadedPath;
};

// The screen: every posted and executed command and every sound in order, the
// head-up display as a map of controls, dialogs as maps of their controls.
class FakeStage : public DayStage {
public:
    struct Control {
        std::wstring textId;
        std::wstring text;
        bool visible = true;
        Color color = ColorWhite;
    };
    struct Dialog {
        Rect rect{100, 200, 300, 150};
        std::map<std::wstring, Control> controls;
        bool shown = false;
    };

    // Posted commands are only logged, never run. A test that wants the effect passes the command
    // to the day's HandleCommand itself, as with "close_place".
    void PostCommand(const std::wstring& command) override { posted.push_back(command); }
    void ExecuteCommand(const std::wstring& command) override { executed.push_back(command); }
    void PlaySound(const std::wstring& alias) override { sounds.push_back(alias); }
    void FadeOutSounds() override { ++fadeOuts; }
    std::wstring GetScreenName() const override { return screenName; }
    // An unknown id comes back as its own text, so a test registers only the texts it cares about.
    std::wstring LookupText(const std::wstring& id) const override {
        auto found = texts.find(id);
        return found == texts.end() ? id : found->second;
    }
    void Report(const std::string& line) override { reports.push_back(line); }
    void FocusScreen() override { ++focused; }
    void LiftFaderHold() override { ++fadersLifted; }
    DayCustomers* GetCustomers() override { return hasCustomers ? &customers : nullptr; }

    bool HasClock() const override { return clock; }
    // Assigns and returns in one go: without clock pictures the call fails and HasClock stays
    // false.
    bool CreateClock() override { return clock = clockPictures; }
    void StartClock(int seconds) override { clockStarts.push_back(seconds); }
    void StopClock() override { ++clockStops; }
    bool IsClockMoving() const override { return clockMoving; }
    void EmitClockWarning() override { ++warnings; }
    void SetClockDailySpecial() override { clockDaily = true; }
    // The sign counts as shown only if its picture exists, and the result says the same.
    bool ShowClosedSign() override { return closedSignShown = closedSignPicture; }
    // The sign is at rest from the start, so no day has to wait for it here.
    bool IsClosedSignMoving() const override { return false; }

    bool HasLogo(DayLogo logo) const override { return logos.count(logo) > 0; }
    // Only logs the start. The logo does not become visible by it, so a logo holds up the day only
    // if the test puts it into `visibleLogos`.
    void StartLogo(DayLogo logo) override { started.push_back(logo); }
    bool IsLogoVisible(DayLogo logo) const override { return visibleLogos.count(logo) > 0; }
    // Erased from both sets, or a released logo would still answer as visible.
    void ReleaseLogo(DayLogo logo) override {
        logos.erase(logo);
        visibleLogos.erase(logo);
    }
    void CreateLogos(bool daily) override {
        // Replaces the whole set, so logos a test adds before the day creates its own are lost.
        // `visibleLogos` is left as it is.
        logos = {DayLogo::Goal, DayLogo::SuperGoal};
        if (daily)
            logos.insert(DayLogo::DailySpecial);
    }
    bool IsMeterLogoActive() const override { return meterLogo; }
    void ReleaseMeters() override { ++meterReleases; }
    bool IsHeroineAnimating() const override { return heroineAnimating; }
    int GetRunningEffects() const override { return effects; }
    // The amount is not cleared, so a second call would return the same penalties again.
    float CollectPenalties() override { return lostMoney; }
    void ShowFlyingMoney(float x, float y, const std::wstring& text, int, const Color& color) override {
        // Text and colour are added together: the same index in both lists belongs to the same
        // call.
        flyingTexts.push_back(text);
        flyingColors.push_back(color);
        (void)x, (void)y;
    }
    // The comma counts the call and then returns true, so the effect always succeeds.
    bool ShowMoneyUp(float, float, int) override { return ++moneyUps, true; }

    bool HasHudControl(const std::wstring& name) const override { return hud.count(name) > 0; }
    // `at` throws for a name that is not in the map, so HasHudControl has to be asked first.
    std::wstring GetHudLabelTextId(const std::wstring& name) const override { return hud.at(name).textId; }
    void SetHudLabelText(const std::wstring& name, const std::wstring& text) override {
        // Without this check `hud[name]` would create the label, and HasHudControl would then
        // report a control the test never added.
        if (hud.count(name))
            hud[name].text = text;
    }
    void SetHudVisible(const std::wstring& name, bool visible) override {
        if (hud.count(name))
            hud[name].visible = visible;
    }
    bool IsHudVisible(const std::wstring& name) const override {
        return hud.count(name) && hud.at(name).visible;
    }
    bool GetHudLabelColor(const std::wstring& name, Color& color) const override {
        // For an unknown label `color` keeps the caller's value.
        if (!hud.count(name))
            return false;
        color = hud.at(name).color;
        return true;
    }
    void SetHudLabelColor(const std::wstring& name, const Color& color) override {
        if (hud.count(name))
            hud[name].color = color;
    }

    bool ShowDialog(const std::wstring& name) override {
        // A dialog exists only if the test has put it into `dialogs`; a failed call is not logged
        // in `shownDialogs`.
        if (!dialogs.count(name))
            return false;
        dialogs[name].shown = true;
        shownDialogs.push_back(name);
        return true;
    }
    void HideDialog(const std::wstring& name) override {
        if (dialogs.count(name))
            dialogs[name].shown = false;
    }
    bool GetDialogRect(const std::wstring& name, Rect& rect) const override {
        if (!dialogs.count(name))
            return false;
        rect = dialogs.at(name).rect;
        return true;
    }
    void RunDialogEffect(const std::wstring& command) override { effectCommands.push_back(command); }
    // Null when either the dialog or the control is missing, which turns the setters below into
    // no-ops. The pointer leads into the map and holds until that entry is erased.
    Control* DialogControl(const std::wstring& dialog, const std::wstring& control) {
        auto d = dialogs.find(dialog);
        if (d == dialogs.end())
            return nullptr;
        auto c = d->second.controls.find(control);
        return c == d->second.controls.end() ? nullptr : &c->second;
    }
    void SetDialogLabelTextId(const std::wstring& dialog, const std::wstring& label,
                              const std::wstring& id) override {
        if (Control* c = DialogControl(dialog, label))
            c->textId = id;
    }
    void SetDialogLabelText(const std::wstring& dialog, const std::wstring& label,
                            const std::wstring& text) override {
        if (Control* c = DialogControl(dialog, label))
            c->text = text;
    }
    void RewriteDialogLabels(const std::wstring& dialog, const std::wstring& label,
                             const std::function<std::wstring(const std::wstring&)>& make) override {
        // `make` gets the text looked up by id, not the one shown now, so the format and its
        // placeholders survive any number of rewrites.
        if (Control* c = DialogControl(dialog, label))
            c->text = make(LookupText(c->textId));
    }
    void SetDialogControlVisible(const std::wstring& dialog, const std::wstring& control,
                                 bool visible) override {
        if (Control* c = DialogControl(dialog, control))
            c->visible = visible;
    }

    // All loading calls share the list `loads`, each kind with its own prefix, so that a test can
    // check their order across kinds.
    void LoadEquipmentDescriptions(const std::wstring& path) override {
        loads.push_back(L"descriptions " + path);
    }
    void LoadEquipmentTemplates(const std::wstring& path, bool keep) override {
        // The plus sign marks a call that keeps the templates loaded before, as for the day's own
        // folder after the shop's.
        loads.push_back(std::wstring(keep ? L"templates+ " : L"templates ") + path);
    }
    void ParseManifest(const std::wstring& path) override { loads.push_back(L"manifest " + path); }
    void LoadResourceGroup(const std::wstring& group) override { loads.push_back(L"group " + group); }
    void FillWorkSpotsWithEquipment() override { loads.push_back(L"fill"); }

    // Adds HUD labels (text id = name + "_FMT") with their formats.
    void AddHudLabels(const std::map<std::wstring, std::wstring>& formats) {
        for (const auto& [name, format] : formats) {
            hud[name].textId = name + L"_FMT";
            texts[name + L"_FMT"] = format;
        }
    }
    size_t CountPosted(const std::wstring& command) const {
        return static_cast<size_t>(std::count(posted.begin(), posted.end(), command));
    }

    std::wstring screenName = L"Bakery";
    std::map<std::wstring, std::wstring> texts;
    std::vector<std::wstring> posted, executed, sounds, loads, flyingTexts, effectCommands, shownDialogs;
    std::vector<Color> flyingColors;
    std::vector<std::string> reports;
    std::vector<int> clockStarts;
    std::vector<DayLogo> started;
    std::set<DayLogo> logos, visibleLogos;
    std::map<std::wstring, Control> hud;
    std::map<std::wstring, Dialog> dialogs;
    FakeCustomers customers;
    bool hasCustomers = true;
    // `clock` is the state and `clockPictures` the condition for it: there is no clock until
    // CreateClock is called.
    bool clock = false, clockPictures = true, clockMoving = false, clockDaily = false;
    bool closedSignPicture = true, closedSignShown = false;
    bool meterLogo = false, heroineAnimating = false;
    int effects = 0, focused = 0, fadersLifted = 0, clockStops = 0, warnings = 0, meterReleases = 0,
        fadeOuts = 0;
    int moneyUps = 0;
    float lostMoney = 0;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before anything reads the file. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// A town in a temporary folder: locations with their day files (written by the
// test), a player "Ann" and a trophy list.
class Town {
public:
    explicit Town(const std::string& tag) : folder(tag) {}

    // A location of `days` days; each day's element gets `dayAttributes(day)`.
    void AddLocation(const std::string& name, int id, int days,
                     const std::function<std::string(int)>& dayAttributes = nullptr) {
        for (int day = 1; day <= days; ++day)
            WriteFile(folder.Path() / name / ("day" + std::to_string(day) + ".xml"),
                      "<Sublevel id=\"" + std::to_string(day) + "\" name=\"D" + std::to_string(day) + "\" " +
                          (dayAttributes ? dayAttributes(day) : std::string()) + "/>");
        // Collected here and written to Levels.xml only by Load, so a location added after Load is
        // not known until the next one.
        definitions += "<Level name=\"" + name + "\" id=\"" + std::to_string(id) + "\" folder=\"" +
                       (folder.Path() / name).string() + "\" shop=\"" + name + "Shop\"/>";
    }
    // Writes a day file over the one AddLocation wrote.
    void WriteDay(const std::string& location, int day, const std::string& xml) {
        WriteFile(folder.Path() / location / ("day" + std::to_string(day) + ".xml"), xml);
    }
    void SetTrophies(const std::string& xml) { trophyList = xml; }

    // Reads everything and makes "Ann" the current player at (location, day).
    void Load(int location, int day) {
        WriteFile(folder.Path() / "Levels.xml", "<Levels>" + definitions + "</Levels>");
        levels.SetDefinitionsPath(std::filesystem::path(folder.Path() / "Levels.xml").wstring());
        // A failed ASSERT leaves only this function, not the test that called it; the player and
        // the position are then not set.
        ASSERT_TRUE(levels.Init(registry));
        WriteFile(folder.Path() / "Trophies.xml", "<Trophies>" + trophyList + "</Trophies>");
        if (!trophyList.empty()) {
            ASSERT_TRUE(trophies.LoadTrophyDefinitions((folder.Path() / "Trophies.xml").string()));
        }
        // A second Load keeps the player and the progress made so far.
        if (!players.GetCurrentPlayer())
            players.CreatePlayer(L"Ann");
        GoTo(location, day);
    }
    // The position is kept twice, by the player and by the level manager, and both have to move
    // together or records and day data would belong to different days.
    void GoTo(int location, int day) {
        players.SetCurrentLocationId(location);
        players.SetCurrentSublevelId(day);
        levels.SelectLevelAndSublevel(location, day);
    }
    // Leaves `makeScenario` unset; the fixture adds its own for days with a tutorial.
    DayServices Services() {
        DayServices services;
        services.players = &players;
        services.levels = &levels;
        services.trophies = &trophies;
        services.scores = &scores;
        return services;
    }

    // First, and so destroyed last: the folder outlives the managers that were loaded from it.
    TemporaryFolder folder;
    std::string definitions;
    std::string trophyList;
    CommandListener registry;
    // The order of these members matters: `players` is built from `scores`, and `levels` and
    // `trophies` from `players`, and members are initialised in the order they are declared.
    HSDB scores;
    PlayerManager players{scores};
    LevelManager levels{players};
    TrophyManager trophies{players};
};

} // namespace Kit::DayTest
