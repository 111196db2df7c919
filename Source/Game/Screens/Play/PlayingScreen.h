#pragma once

#include "Game/Heroine/HeroineServices.h"
#include "Game/Screens/Day/DayStage.h"
#include "Game/Screens/Day/PlayingDay.h"
#include "Game/Screens/PowerUps/PowerUpServices.h"
#include "Game/Screens/Screen.h"
#include "Game/Shell/ManagedScreen.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

class CustomClock;
class CustomerManager;
class ProgressMeter;
class BreakTime;

// The customer manager of a playing screen as its day drives it.
class CustomerManagerDay : public DayCustomers {
public:
    // The game's current customer manager unless one is given.
    explicit CustomerManagerDay(std::function<CustomerManager*()> current);
    void Activate(bool on) override;
    void SetScheduleLooping(bool on) override;
    void StartArrivals() override;
    void StopArrivals() override;
    int GetCustomerCount() const override;
    unsigned GetServedCount() const override;
    void RemoveScenarioHolders() override;
    bool HasArrivalsLeft() const override;
    void ShopClosed() override;
    bool IsOnlyMoneyLeft() const override;
    void TakeMoneyLeft() override;

private:
    std::function<CustomerManager*()> current;
};

// A screen on which a day is played: the screen base with a PlayingDay that it
// owns and drives. It is the day's stage (its commands, sounds and texts, the
// clock and the closed sign of its scene images, the goal logos, the power-up
// meters of its slots, the labels of its head-up layer and its dialogs, the
// equipment files) and the heroine's screen (money she books goes to the day).
//
// Load order on the screen loader's thread (PlayingScreenEntry): ReadArguments,
// LoadResources (the folder and the day's settings), the scene file,
// LoadProducts (foods, equipment, products, logos, dialogs). On the main thread
// every tick runs Screen::Update and then the day's driver.
//
// The day owns the tutorial: the base's `tutorial` stays empty, and the base's
// tutorial hooks reach the day's.
class PlayingScreen : public Screen, public DayStage, public HeroineScreen {
public:
    PlayingScreen(const std::wstring& name, DayServices services);
    ~PlayingScreen() override;

    PlayingDay& Day() { return *day; }
    const PlayingDay& Day() const { return *day; }

    // --- Loading (the loader's thread) ---
    void ReadArguments() override;
    // The screen's folder and its day's settings; with the clock.
    virtual void LoadResources(const std::vector<std::string>& imagesToErase);
    // The screen's equipment, logos and dialogs; the result of LoadDialogs.
    virtual bool LoadProducts();

    // --- Screen ---
    void Update() override;
    void Draw(Graphics* g) override;
    void Deactivate() override;
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;
    void RegisterCommands() override;
    bool HasTutorial() const override;
    bool CanPlay() override;
    bool IsFirstDayOfLevel() const override;
    // The hooks of the base, on the day.
    bool DropSublevelRecord(int levelId, int sublevelId) override;
    void GiveUpUnwonDay() override;
    void AwardTrophies() override;
    void AddAutoBuyEquipment() override;
    void StartLevelPlay() override;
    void ShowIntroDialog() override;
    void ShowOutroDialog() override;
    void CloseLevel() override;
    void StartTutorial(const std::wstring& tutorialFile) override;
    void EndTutorial() override;
    void NextTutorialStep() override;
    // Called by the day's AwardTrophies as its last step; the result of the day is
    // stored by the playing screens that keep more of it (the walking heroine's).
    virtual void SaveDayResult();

    // --- DayStage ---
    void PostCommand(const std::wstring& command) override;
    void ExecuteCommand(const std::wstring& command) override;
    void PlaySound(const std::wstring& alias) override;
    void FadeOutSounds() override;
    std::wstring GetScreenName() const override { return GetName(); }
    std::wstring LookupText(const std::wstring& id) const override;
    void Report(const std::string& line) override;
    void LiftFaderHold() override;
    void SetArrowCursor() override;
    void PutOffTheDaysWork() override;
    void HideIconCharacter() override;
    void ShowIconCharacter() override;
    DayCustomers* GetCustomers() override;
    void LevelPlayStarting() override {}
    void LevelPlayStarted() override { levelRunning = true; }
    bool HasClock() const override { return clock != nullptr; }
    bool CreateClock() override;
    void StartClock(int seconds) override;
    void StopClock() override;
    bool IsClockMoving() const override;
    void EmitClockWarning() override;
    void SetClockDailySpecial() override;
    bool ShowClosedSign() override;
    bool IsClosedSignMoving() const override;
    bool HasLogo(DayLogo logo) const override;
    void StartLogo(DayLogo logo) override;
    bool IsLogoVisible(DayLogo logo) const override;
    void ReleaseLogo(DayLogo logo) override;
    void CreateLogos(bool dailySpecial) override;
    bool IsMeterLogoActive() const override;
    void ReleaseMeters() override;
    int GetRunningEffects() const override;
    // Nothing once the accounts show.
    void ShowFlyingMoney(float x, float y, const std::wstring& text, int layer, const Color& color) override;
    void ClearMoneyTexts() override;
    bool ShowMoneyUp(float x, float y, int layer) override;
    bool HasHudControl(const std::wstring& name) const override;
    std::wstring GetHudLabelTextId(const std::wstring& name) const override;
    void SetHudLabelText(const std::wstring& name, const std::wstring& text) override;
    void SetHudVisible(const std::wstring& name, bool visible) override;
    bool IsHudVisible(const std::wstring& name) const override;
    bool GetHudLabelColor(const std::wstring& name, Color& color) const override;
    void SetHudLabelColor(const std::wstring& name, const Color& color) override;
    bool ShowDialog(const std::wstring& dialog) override;
    void HideDialog(const std::wstring& dialog) override;
    bool GetDialogRect(const std::wstring& dialog, Rect& rect) const override;
    void RunDialogEffect(const std::wstring& arguments) override;
    void SetDialogLabelTextId(const std::wstring& dialog, const std::wstring& label,
                              const std::wstring& textId) override;
    void SetDialogLabelText(const std::wstring& dialog, const std::wstring& label,
                            const std::wstring& text) override;
    void RewriteDialogLabels(const std::wstring& dialog, const std::wstring& label,
                             const std::function<std::wstring(const std::wstring& ownText)>& make) override;
    void SetDialogControlVisible(const std::wstring& dialog, const std::wstring& control,
                                 bool visible) override;
    void LoadEquipmentDescriptions(const std::wstring& path) override;
    void LoadEquipmentTemplates(const std::wstring& path, bool keep) override;
    void ParseManifest(const std::wstring& path) override;
    void LoadResourceGroup(const std::wstring& group) override;
    // The day's equipment through the equipment manager onto the work spots, then
    // PlaceLevelEquipment.
    void FillWorkSpotsWithEquipment() override;
    // After the base placement: what the playing screen adds (smoke on broken
    // equipment and the like).
    virtual void PlaceLevelEquipment() {}

    // --- HeroineScreen ---
    bool IsPlaceClosed() const override;
    void AddMoney(float amount) override;
    void AddTips(float amount) override;
    void AddMoneyAndTips(float money, float tips) override;
    void LoseMoney(float amount) override;
    void ShowFloatingText(const std::wstring& text, int x, int y, int alpha, int flag) override;
    bool IsTutorialActive() const override;
    bool TutorialAcceptsEvent(const std::wstring& event) override;

    // The power-up slots of the walking and cursor shops (empty on other screens).
    std::shared_ptr<ProgressMeter> rushSlot;
    std::shared_ptr<BreakTime> breakSlot;
    std::shared_ptr<CustomClock> clock;
    ImageObjectRef closedSign;
    // The customer manager the day drives; the game's current one by default.
    std::unique_ptr<DayCustomers> customers;
    // Money lost at the day's end (products charged and the like).
    float lostMoney = 0;

protected:
    // The day's break power-up in the scene's meter layer, with the screen's look
    // (Data/Resources/PowerUps/Config_BreakTime_<screen>.xml); none on a day that
    // sets no break.
    void PlaceBreakTime(int meterLayer);

    ImageObjectRef& LogoSlot(DayLogo logo);
    const ImageObjectRef& LogoSlot(DayLogo logo) const;

    std::unique_ptr<PlayingDay> day;
    // What a break changes: the current customer manager's customers and the cursor.
    class BreakHost : public BreakTimeHost {
    public:
        void SetBreakForAll(bool on) override;
        void SetCursor(int number) override;
    } breakHost;
    // The texts the rewritten dialog labels were made with.
    std::map<const void*, std::wstring> ownLabelTexts;
};

// A playing screen as the screen manager loads it: ReadArguments,
// LoadResources, the scene file, LoadProducts.
class PlayingScreenEntry : public ManagedScreen {
public:
    PlayingScreenEntry(std::shared_ptr<PlayingScreen> screen, ScreenKind kind);
    AScene& Scene() override;
    const std::wstring& Name() const override;
    ScreenKind Kind() const override { return kind; }
    bool IsDayUnfinished() const override;
    void SettleDay() override;
    void SetArguments(const std::vector<std::wstring>& arguments) override;
    bool LoadContent(const std::wstring& previousScreen,
                     const std::vector<std::string>& releasedImages) override;
    void ClearSceneObjects() override;
    ActiveScreenQueue* ObjectQueue() override;
    Screen* GetScreen() override { return screen.get(); }
    bool IsVeilHeld() const override;

private:
    std::shared_ptr<PlayingScreen> screen;
    ScreenKind kind;
};

} // namespace Kit
