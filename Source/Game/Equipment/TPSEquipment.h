#pragma once

#include "Game/Equipment/EqDoor.h"
#include "Game/Equipment/EqStatusbar.h"
#include "Game/Equipment/ProductTray.h"
#include "Game/Food/Product.h"
#include "Game/Scene/ImageObject.h"
#include "libCore/CommandHandler.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Particles {
class ParticleSystem;
}

namespace Kit {

// The product side of every equipment of the shops where the heroine walks between
// work spots (the bakery and those built like it): the product trays on which
// products are built and baked, the status bars that show the work, the oven door
// or flower door, the work times, the rush mode with its sparkles, and the display
// name. Equipment derives from it and adds everything else; nothing is a bare
// TPSEquipment.
//
// The equipment's id is the scene object's id (GetSceneId) and its family, the
// Group of its description ("oven", "mixer", "displaystand", ...), is the scene
// object's name (GetName); sounds and tutorial events are formed from the Group.
//
// Main thread; time is ticks of 10 ms.
class TPSEquipment : public CommandHandler, public ImageObject {
public:
    using ProductTrayMap = std::map<int, ProductTrayRef>;
    using StatusbarList = std::deque<EqStatusbarRef>;

    // The particle template of the rush sparkles.
    static constexpr int kRushParticleTemplate = 8;

    ~TPSEquipment() override;
    TPSEquipment& operator=(const TPSEquipment&) = delete;

    // --- Identity ------------------------------------------------------------------
    const std::wstring& GetId() const { return GetSceneId(); }
    const std::wstring& GetGroup() const { return GetName(); }
    // The display name: the text of the equipment element.
    const std::wstring& GetDisplayName() const { return displayName; }
    void SetDisplayName(const std::wstring& name) { displayName = name; }
    // The kind of product this equipment builds (`productType`).
    const std::wstring& GetProductType() const { return productType; }
    void SetProductType(const std::wstring& type) { productType = type; }
    // The element has an `SCDCreator` child.
    bool IsSCDCreator() const { return scdCreator; }

    // --- Work time and broken state --------------------------------------------------
    // The broken work time while broken, else the work time (seconds).
    float GetWorkTime() const { return broken ? brokenWorkTime : workTime; }
    float GetNormalWorkTime() const { return workTime; }
    float GetBrokenWorkTime() const { return brokenWorkTime; }
    void SetWorkTime(float seconds) { workTime = seconds; }
    void SetBrokenWorkTime(float seconds) { brokenWorkTime = seconds; }
    virtual void SetBroken(bool on) { broken = on; }
    bool IsBroken() const { return broken; }

    // --- Product trays (an index without tray answers false, empty or nothing) -------
    const ProductTrayMap& GetProductTrays() const { return productTrays; }
    ProductTrayRef GetTray(int index) const;
    bool TrayHasProduct(int index) const;
    // The tray flag of the tray's product (set while it is ordered).
    bool IsTrayProductOrdered(int index) const;
    std::wstring GetTrayProductName(int index) const;
    // A negative index asks about every tray.
    bool IsTrayWorking(int index) const;
    bool IsAnyTrayWorking() const;
    bool AnyTrayHasProduct() const;
    // The product, left on the tray.
    ProductRef GetTrayProduct(int index) const;
    // A new copy of the tray's product.
    ProductRef CopyTrayProduct(int index) const;
    // Takes the product off, whatever the door says.
    ProductRef TakeProduct(int index);
    void ClearTrayProduct(int index);
    void SetTraysMakeTime(float seconds);
    void UpdateTrays();
    void DrawTrays(Graphics* g);
    // Whether the hover test of some tray succeeds.
    bool HitTestTrays(int x, int y);
    // Offers a click to the trays in index order; true for the first that takes it.
    bool ClickTrays(int x, int y, int button);
    // A click on the piece off its trays (on the piece, HitTestPoint): the
    // nearest tray sends the heroine as a click on it would, naming every tray
    // nearest first (TrayChoice) so that she picks the tray when she comes. False
    // off the outline, without trays, or for a button the trays send nothing for.
    bool ClickOffTheTrays(int x, int y, int button);
    // The indexes of the trays, the one nearest to the screen point first.
    std::vector<int> TraysByNearness(int x, int y) const;
    // What a heroine task names for a click off the trays: the indexes nearest
    // first, joined by '/' ("2/0/3/1"); read as a number it is the nearest tray.
    static std::wstring TrayChoice(const std::vector<int>& trays);
    static bool IsTrayChoice(const std::wstring& argument);
    // The tray the heroine works at for a TrayChoice: carrying a product, the
    // first free one (no product, not working); empty-handed, the first that holds
    // a product; else the first named. -1 when the choice names no tray here.
    int ChooseTray(const std::wstring& choice, bool carrying) const;

    // --- What the heroine does here --------------------------------------------------
    // Puts down a product she carries on tray `index`. Refused: treats and drinks;
    // a missing tray; a working tray (on an oven or flower station: a working tray
    // that holds a product or whose door is closed); a flower arrangement on a
    // tray with a product unless all its components are flowers; a tutorial that
    // forbids "equipment_<group>_accepts_product"; a tray that does not take it.
    // Taken: the event is posted as a tutorial notification.
    virtual bool AcceptProduct(const ProductRef& product, int index);
    // Hands over the product of tray `index` (empty when nothing is handed over):
    // nothing while the door is closed or the tray works (a working oven tray
    // behind an open door asks the door to close and hands over its product).
    virtual ProductRef GiveProduct(int index);
    // Whether GiveProduct would hand over; it acts on the door alike.
    virtual bool CanGiveProduct(int index);
    // Takes the products off every tray that is not working.
    std::vector<ProductRef> TakeIdleProducts();
    // Starts work on a recipe on tray 0 (the step every equipment runs after its
    // own checks); false when tray 0 is missing or working, or when the product
    // rules do not let the recipe's component be added.
    virtual bool SelectRecipe(const std::wstring& recipe);
    // The index, among the buttons, of the recipe selected last (0: none matched);
    // the tray plays that animation while it works.
    int GetSelectedRecipeIndex() const { return selectedRecipeIndex; }
    void SetSelectedRecipeIndex(int index) { selectedRecipeIndex = index; }

    // --- Status bars ---------------------------------------------------------------
    const StatusbarList& GetStatusbars() const { return statusbars; }
    // Reads every `Statusbar` of every `Statusbars` child; true.
    bool LoadStatusbars(const TiXmlElement* element);
    void UpdateStatusbars();
    void DrawStatusbars(Graphics* g);
    // Starts the bars of that product type (an empty type starts every bar).
    void StartStatusbars(const std::wstring& type);
    void StopStatusbars();

    // --- Door ----------------------------------------------------------------------
    const EqDoorRef& GetDoor() const { return door; }
    // Reads the `Door` or else the `FlowermateDoor` child; false, and no door,
    // when neither reads.
    bool LoadDoor(const TiXmlElement* element);
    bool LoadSCDCreatorFlag(const TiXmlElement* element);
    void UpdateDoor();
    void DrawDoor(Graphics* g);
    // Draws the door only when it is a flower door; whether it drew.
    bool DrawFlowermateDoor(Graphics* g);
    void CloseDoor();
    // Starts the door's work cycle over the work time; a flower door's trays make
    // their product at the end of the normal work time.
    void StartDoorWork();
    // An "oven" or "flowermate": its products go in and out through the door.
    bool IsDoorEquipment() const;

    // --- The working animation -------------------------------------------------------
    const ImageObjectRef& GetWorkingAnimation() const { return workingAnimation; }

    // --- Oil animations (the food trays start and stop them) -------------------------
    virtual void StartOilAnimations(int /*trayIndex*/) {}
    virtual void StopOilAnimations(int /*trayIndex*/) {}

    // --- Rush ----------------------------------------------------------------------
    // The rush switch for this equipment: the sparkles start or stop, the door
    // finishes its work, every tray completes its work and the bars stop.
    virtual void SetActive(bool on);
    bool IsActive() const { return active; }
    // Makes the sparkles' emitter when there is none.
    virtual void CreateWorkParticles();
    Particles::ParticleSystem* GetRushParticles() const { return rushParticles.get(); }

    // One tick: trays, status bars, door.
    void Update() override;
    void Draw(Graphics* g) override { ImageObject::Draw(g); }

protected:
    TPSEquipment();
    // An equipment of that id; the id is its Group too until a description names one.
    explicit TPSEquipment(const std::wstring& id);
    // Equipment copies through Equipment::CopyFromEquipment.
    TPSEquipment(const TPSEquipment& other) = delete;

    // The product side of a copy: the product trays are shared with the other (the
    // same tray objects; Equipment replaces them by copies), its product type,
    // times, name, flags, status bars (copies attached here), working animation
    // (a copy) and door (a copy of the same kind, attached here). The recipe
    // index starts at 0. Nothing for the equipment itself.
    void CopyFrom(const TPSEquipment& other);
    void CopyStatusbars(const TPSEquipment& other);
    void SetProductTrays(ProductTrayMap trays) { productTrays = std::move(trays); }
    void SetWorkingAnimation(ImageObjectRef animation) { workingAnimation = std::move(animation); }
    void RenderRushParticles(Graphics* g);
    void UpdateRushParticles();

private:
    void MakeRushParticles();

    ProductTrayMap productTrays;
    std::wstring productType;
    ImageObjectRef workingAnimation;
    float workTime = 0;
    float brokenWorkTime = 0;
    int selectedRecipeIndex = 0;
    bool active = false;
    std::unique_ptr<Particles::ParticleSystem> rushParticles;
    StatusbarList statusbars;
    EqDoorRef door;
    std::wstring displayName;
    bool scdCreator = false;
    bool broken = false;
};

} // namespace Kit
