#pragma once

#include "Game/Progress/FridgeProducts.h"
#include "Game/Screens/Play/PlayingScreen.h"

#include <deque>
#include <string>
#include <vector>

namespace Kit {

class Equipment;
class HeroinePose;

// The playing screen of the shops in which the heroine walks between the pieces of
// equipment and carries out the player's clicks (the bakery): the heroine's
// customer manager, the shop's foods and products, the rush meter and the break
// power-up in the screen's slots, the products kept in the fridges from one day to
// the next, equipment (and her shoes) that break on the days the level says, a
// charge for products still lying on the equipment when the day ends, and her
// success or failure pose. Its day runs as every playing screen's.
class TPSGameScreen : public PlayingScreen {
public:
    static constexpr const wchar_t* kHeroineShoesId = L"10222";
    static constexpr int kBreakDelayTicks = 300;
    static constexpr int kSuccessPose = 8;
    static constexpr int kFailurePose = 11;

    TPSGameScreen(const std::wstring& name, DayServices services);
    ~TPSGameScreen() override;

    // --- Loading ---
    void LoadResources(const std::vector<std::string>& imagesToErase) override;
    bool LoadProducts() override;

    // --- Screen ---
    void AddedToManager(WidgetManager* manager) override;
    void Deactivate() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void RegisterCommands() override;
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;
    // Breaks scheduled for the day are queued before play starts.
    void LevelPlayStarting() override;
    void PlaceLevelEquipment() override;
    void SaveDayResult() override;
    // The day's accounts close: the level-end accounting; the money charged.
    float CollectPenalties() override;
    bool IsHeroineAnimating() const override;

    // --- The walking-heroine day ---
    // The level-end accounting when the closed shop is empty; returns what the
    // products left cost.
    float EndLevel();
    float ChargeProductsLeft();
    bool IsFridge(const Equipment* equipment) const;
    bool StoreFridgeProducts(Equipment* equipment);
    void RestoreFridgeProducts();
    bool IsShopClosed() const { return day->levelClosed; }
    std::vector<std::wstring> ChooseEquipmentToBreak();
    void QueueEquipmentBreaks();
    void QueueLaterEquipmentBreaks();
    // The breaks of the equipment chosen to break, into `commands`: on the
    // location's day of broken equipment, or (afterBreakDay) on any later day; the
    // tutorial of broken equipment starts with the day either way.
    void QueueBreaks(bool afterBreakDay, std::deque<std::wstring>& commands);
    void BreakEquipment(const std::wstring& id);
    void ShowBrokenSmoke(Equipment& equipment);
    // The heroine's pose interface, when her figure has one.
    HeroinePose* Pose() const;
    // The rush configuration of the day.
    std::wstring RushConfigPath() const;
    // Particles made for smoke, counted (the screens' particle manager shows them).
    int smokeBursts = 0;

    std::deque<FridgeProducts> fridge;

protected:
    // Input reaches the scene only while the day is in play.
    bool TakesClicks() const;
    bool IsHandObject(const ImageObject* object) const;
    void EmitSmoke(const std::wstring& effect, int x, int y, float scale);
};

} // namespace Kit
