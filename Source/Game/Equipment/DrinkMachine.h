#pragma once

#include "Framework/Graphics/Image.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Scene/ActionTimer.h"

#include <map>
#include <string>

class TiXmlElement;

namespace Kit {

// The drink machine (kind number 6; made, like the food generators, only with a
// `Food` child, which it does not use). While it is in a level it takes the
// command "create_drink(<drink>)" (from its buttons' commands, say): a known drink
// is prepared for `preparingTime` seconds with a progress bar running backwards,
// the drink's own animation plays over the last `timeToAnimation` seconds, and
// then the product manager makes the drink from its component, kept as the
// machine's last drink. One drink at a time: a command while one is prepared is
// ignored. With several machines in a level the first registered takes every
// command.
//
// A machine with a product tray hands its drinks on: the drink made goes onto an
// empty tray 0 (made by the shop's product rules from the component of the drink's
// type and name, the drink's name), where the heroine takes it; her task at the
// machine's button (a "create" whose argument is the drink) sends
// "create_drink(<drink>)" while no drink is prepared or waits on the tray.
//
//   <DrinkMachine preparingTime="3" imageID="IMAGE_DRINKS"> <DrinkMachine/> <Food foodType="Cookie"/>
//     <DrinkList timeToAnimation="1"><Lemonade animation="IMAGE_LEMONADE_POUR" x="30" y="20"/></DrinkList>
//     <Statusbar imageID="IMAGE_STATUS_BAR" x="10" y="-16"/>
//   </DrinkMachine>
//
// Main thread; time is ticks of 10 ms.
class DrinkMachine : public Equipment {
public:
    explicit DrinkMachine(const std::wstring& id);
    DrinkMachine(const DrinkMachine& other);
    ~DrinkMachine() override;

    EquipmentRef Clone() const override;
    int GetKindNumber() const override { return static_cast<int>(EquipmentKind::DrinkMachine); }
    bool IsDrinkMachine() const override { return true; }
    void AssignFrom(const DrinkMachine& other);

    // "create_drink(<drink>)"; any other command is ignored.
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;
    // `preparingTime` and `imageID` (both needed), the drink list and the bar; true
    // when both of the latter are there.
    bool LoadKindParameters(const TiXmlElement* element) override;
    void ResolveResources() override;
    // Takes "create_drink" and finds its pictures.
    void ResetForLevel() override;

    void RegisterCommands();
    void UnregisterCommands();
    // Starts preparing a known drink while none is prepared.
    void CreateDrink(const std::wstring& drinkName);
    // The heroine at a button: "create_drink(<recipe>)" through the command registry
    // while the machine is idle and its tray empty; true when a drink is now being
    // prepared. A recipe holding ( ) , or ; is refused.
    bool SelectRecipe(const std::wstring& recipe) override;

    void Update() override;
    void Draw(Graphics* g) override;

    bool IsPreparing() const { return preparingTimer.IsRunning(); }
    bool IsAnimating() const { return drinkAnimationTimer.IsRunning(); }
    const ProductRef& GetDrink() const { return drink; }
    const std::wstring& GetCurrentDrink() const { return currentDrink; }
    const ActionTimer& GetPreparingTimer() const { return preparingTimer; }

private:
    void BindTimers();
    void FinishDrink();
    void StartDrinkAnimation();

    ProductRef drink;
    ActionTimer preparingTimer;
    ActionTimer drinkAnimationTimer;
    int statusbarX = 0;
    int statusbarY = 0;
    int drinkX = 0;
    int drinkY = 0;
    std::wstring imageId;
    std::wstring statusbarImageId;
    SharedImageRef statusbarImage;
    std::map<std::wstring, std::wstring> drinkAnimations;
    std::map<std::wstring, SharedImageRef> drinkImages;
    std::wstring currentDrink;
    SharedImageRef drinkImage;
};

} // namespace Kit
