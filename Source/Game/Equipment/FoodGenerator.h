#pragma once

#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentBuilders.h"

#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

// A supply of one food in the shops served by hand (kind number 0): a bin of
// dough, a jar of sauce, a tap. A click puts a fresh copy of its food on the
// cursor; clicking it while holding that same food puts the food back. It also
// takes back the foods its element lists as additional types.
//
//   <SauceJar> <ClickGenerator/> <Food foodType="Sauce" cooked="false"/>
//     <AdditionalFoodTypes><FoodType>SpicySauce</FoodType></AdditionalFoodTypes>
//     <Images><Image id="IMAGE_SAUCE_JAR"/></Images>
//   </SauceJar>
class FoodGenerator : public Equipment {
public:
    FoodGenerator(const std::wstring& id, int startValue, const FoodRef& food);
    // The copy shares the other's food.
    FoodGenerator(const FoodGenerator& other);
    ~FoodGenerator() override;

    EquipmentRef Clone() const override;
    int GetKindNumber() const override { return static_cast<int>(EquipmentKind::FoodGenerator); }
    void AssignFrom(const FoodGenerator& other);

    // The `FoodType` texts of `AdditionalFoodTypes`; true, also without them.
    bool LoadKindParameters(const TiXmlElement* element) override;
    // Its own food in the same cooked state, or an additional type in any state.
    bool CanAcceptFood(const std::wstring& foodId, bool cooked) const override;
    bool IsAdditionalFoodType(const std::wstring& id) const;
    const std::wstring& GetFoodId() const;
    const FoodRef& GetFood() const { return food; }
    // A new copy of its food; NullFood without one.
    FoodRef CopyFood() const;
    int GetStartValue() const { return startValue; }
    const std::vector<std::wstring>& GetAdditionalFoodTypes() const { return additionalFoodTypes; }

    // The equipment's own click handling first; then the food goes back, or a
    // fresh copy goes onto the cursor, unless the tutorial refuses
    // "equipment_<group>_gives_food".
    bool MouseDown(int x, int y, int button, int clickCount) override;
    bool TakesClickAt(int x, int y) override;
    void MouseEnter() override {}
    // The foods of its own it has taken back from the cursor since it was placed.
    int GetPutAways() const { return putAways; }

private:
    int putAways = 0;
    int startValue = 0;
    FoodRef food;
    std::vector<std::wstring> additionalFoodTypes;
};

// An equipment that gathers the parts of a dish (kind number 2): a plain
// equipment that carries the stack-collecting flag of its element.
class FoodCollector : public Equipment {
public:
    FoodCollector(const std::wstring& id, bool stackCollecting);
    FoodCollector(const FoodCollector& other);
    ~FoodCollector() override;

    EquipmentRef Clone() const override;
    int GetKindNumber() const override { return static_cast<int>(EquipmentKind::FoodCollector); }
    void AssignFrom(const FoodCollector& other);
    bool IsStackCollecting() const { return stackCollecting; }

private:
    bool stackCollecting = false;
};

} // namespace Kit
