#pragma once

#include "Game/Equipment/ProductTray.h"
#include "Game/Scene/ImageObject.h"

#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

// The product tray of the bakery's equipment: the place on a mixer, an oven or a
// decorating table where a product is built and waits. It runs one work cycle at
// a time over its equipment's work time, makes its product once in each cycle (at
// the make time when that comes before the end, else at the end), plays the
// equipment's working animation over it while it works, and turns clicks on it
// into heroine tasks of its equipment.
//
//   <ProductTray id="0" x="20" y="-10" width="80" height="40" scale="0.8">
//     <WorkAnimationPos x="5" y="-30"/> <ProductOffset x="10" y="4"/>
//     <LeftClickCommand>getput</LeftClickCommand>
//   </ProductTray>
//
// At the end of a cycle "SOUND_<GROUP>" stops, an oven plays "SOUND_CAKEREADY", a
// flower station "SOUND_FLOWERREADY", and "tutorial_notify(equipment_<group>_work_finished)"
// is posted. The products come from the product rules (TheProductRules).
//
// Main thread; one Update per 10 ms tick.
class BakeryProductTray : public ProductTray {
public:
    explicit BakeryProductTray(Equipment* owner);
    // Scene state, tray fields, a copy of the work animation, times and flags; not
    // the product and not the texts of the cycle.
    BakeryProductTray(const BakeryProductTray& other);
    ~BakeryProductTray() override;

    std::shared_ptr<ProductTray> Clone() const override;
    // Takes the owner's work time and working animation (shared), places the
    // working animation and the owner's recipe animations at the work point, and
    // the tray's scene object over its rectangle.
    void SetOwner(Equipment* equipment) override;
    // `WorkAnimationPos`, `ProductOffset`, then the tray's own attributes.
    bool Load(const TiXmlElement* element) override;

    // --- The product ----------------------------------------------------------------
    // Empty tray: the product lies down at the tray's scale. A product there: on a
    // flower station refused; elsewhere the incoming components are added to it.
    bool PutProduct(const ProductRef& product) override;
    // The product leaves at the tray's default scale.
    ProductRef TakeProduct() override;
    void ClearProduct() override { product.reset(); }
    const ProductRef& GetProductRef() const override { return product; }
    ProductRef CopyProduct() const override;
    // Makes the product of the cycle: from the template of that id when one is
    // given, else the cycle's component added to the product on the tray (on a
    // flower station the arrangement there is lost, charged, and a new one made),
    // or a new product of the component on an empty tray. The result of the making.
    bool MakeProduct(const std::wstring& templateId);
    // Puts the product at the tray's product offset.
    void PositionProduct();
    void SetTrayFlag();
    bool GetTrayFlag() const;

    // --- The work cycle ---------------------------------------------------------------
    bool IsWorking() const override { return working; }
    void StartWork(const std::wstring& componentType, const std::wstring& componentName,
                   int animationIndex) override;
    void CompleteWork() override { elapsed = workTime; }
    void FinishSoon() override;
    void SetMakeTime(float seconds) override { makeTime = seconds; }
    float GetMakeTime() const { return makeTime; }
    float GetElapsedTime() const { return elapsed; }
    float GetWorkTime() const { return workTime; }
    const std::wstring& GetComponentType() const { return componentType; }
    const std::wstring& GetComponentName() const { return componentName; }
    void SetTexts(const std::wstring& type, const std::wstring& name);
    const ImageObjectRef& GetWorkAnimation() const { return workAnimation; }

    // One tick: the product, then the cycle.
    void Update() override;
    // The product, then the work animation while working.
    void Draw(Graphics* g) override;

    // --- Mouse ------------------------------------------------------------------------
    // On the tray or on its product: button 0 sends the left-click command, 1 the
    // right-click command. A press of another button is taken only on the product
    // (and sends nothing). Whether the tray took the press.
    bool Click(int x, int y, int button) override;
    // Over the tray or its product, where a click is taken: the hand cursor, and true.
    bool HoverTest(int x, int y) override;
    // Button 0 sends the left-click command, 1 the right-click command, with the
    // tray choice in place of this tray's number.
    bool ClickForPiece(int button, const std::wstring& trayChoice) override;
    // The owner's heroine task with the command and this tray's number (or the
    // argument given); false without owner.
    bool SendHeroine(const std::wstring& command, const std::wstring& argument = std::wstring());
    // The tray's scene object: its rectangle on the screen.
    const ImageObject& GetPlace() const { return place; }

private:
    void RefreshPlace();
    void MoveToWorkPoint(ImageObject& object) const;
    void MoveRecipeAnimationsToWorkPoint();
    void PlayWorkAnimation(ImageObject& animation, int animationIndex);
    void EndCycle();

    ImageObject place;
    ProductRef product;
    ImageObjectRef workAnimation;
    int workAnimationX = 0;
    int workAnimationY = 0;
    float workTime = 0;
    float elapsed = 0;
    bool working = false;
    bool made = true;
    std::wstring componentType;
    std::wstring componentName;
    int productOffsetX = 0;
    int productOffsetY = 0;
    bool trayFlag = false;
    float makeTime = 0;
};

} // namespace Kit
