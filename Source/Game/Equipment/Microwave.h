#pragma once

#include "Framework/Graphics/Image.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Scene/ActionTimer.h"

#include <string>

class TiXmlElement;

namespace Kit {

// The cookie oven (kind number 5): it needs no ingredient. Whenever it stands
// empty it bakes over its work time (the description's TimeToWork), its lamp lit
// and its progress bar growing; its door opens shortly before the end, and then a
// cookie lies on each of its trays (the food "Cookie" on its food trays, the
// product of its `productType` and `foodDefinition` on its product trays). Taking
// the cookie shuts the door and starts the next one; so does a click on an idle,
// empty microwave. In rush mode every run ends at once.
//
//   <Microwave productType="cookie" foodDefinition="Cookie"> <Microwave/>
//     <Images><Image id="IMAGE_MICROWAVE"/></Images>
//     <Lamp imageID="IMAGE_MICROWAVE_LAMP" x="90" y="10"/>
//     <Statusbar imageID="IMAGE_STATUS_BAR" x="10" y="-16"/>
//     <Door doorTimer="0.5" imageID="IMAGE_MICROWAVE_DOOR" x="8" y="14"/>
//     <ProductTrays>...</ProductTrays>
//   </Microwave>
//
// The door strip holds one cel per row, open (row 0) to nearly shut; a shut door
// shows the microwave's own picture. Main thread; time is ticks of 10 ms.
class Microwave : public Equipment {
public:
    explicit Microwave(const std::wstring& id);
    Microwave(const Microwave& other);
    ~Microwave() override;

    EquipmentRef Clone() const override;
    int GetKindNumber() const override { return static_cast<int>(EquipmentKind::Microwave); }
    void AssignFrom(const Microwave& other);

    // The product type, the food definition, the lamp, the bar and the door; the
    // run lasts the work time known by now. True only when all three parts are there.
    bool LoadKindParameters(const TiXmlElement* element) override;
    void ResolveResources() override;
    // The pictures, then a run unless the trays still hold something.
    void ResetForLevel() override;

    // Starts a run when the microwave is idle and empty (see the class comment).
    void StartBaking();
    bool IsBaking() const { return bakeTimer.IsRunning(); }
    // Hands over the product of the tray and starts the next run; nothing while a
    // tutorial runs.
    ProductRef GiveProduct(int index) override;
    // It has no buttons: what it makes is its `foodDefinition` (so that customers
    // and callers can order its cookie).
    std::vector<std::wstring> GetProductList() const override;
    // Refused while baking; else the trays take it and an empty microwave starts.
    bool MouseDown(int x, int y, int button, int clickCount) override;
    // Not while baking; a product tray or, with product trays, the piece; a food
    // tray that has a cookie, or the piece while one of them has.
    bool TakesClickAt(int x, int y) override;
    void Update() override;
    void Draw(Graphics* g) override;

    const ActionTimer& GetBakeTimer() const { return bakeTimer; }
    const ActionTimer& GetDoorTimer() const { return doorTimer; }
    const std::wstring& GetFoodDefinition() const { return foodDefinition; }

private:
    struct Part {
        std::wstring imageId;
        SharedImageRef image;
        int x = 0;
        int y = 0;
    };

    bool LoadPart(const TiXmlElement* element, const char* tag, Part& part);
    bool LoadOwnDoor(const TiXmlElement* element);
    void BindTimers();
    void OnCookieReady();
    void OpenDoor(bool withSound);
    void CloseOwnDoor();
    void PutCookiesOnTrays();

    Part statusbar;
    Part door;
    Part lamp;
    ActionTimer bakeTimer;
    ActionTimer doorTimer;
    // Read from the door; without it no open call is placed.
    bool hasDoorTime = false;
    std::wstring foodDefinition;
    int startCounter = 0;
};

} // namespace Kit
