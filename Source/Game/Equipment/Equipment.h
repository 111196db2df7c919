#pragma once

#include "Game/Equipment/EqButton.h"
#include "Game/Equipment/FoodTray.h"
#include "Game/Equipment/OilAnimation.h"
#include "Game/Equipment/POvenDoor.h"
#include "Game/Equipment/TPSEquipment.h"
#include "Game/Scene/ImageRef.h"
#include "Game/Scene/WorkSpot.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

struct EquipmentInfo;

// A piece of equipment in a shop: a mixer, an oven, a display stand, a fridge, a
// fryer. Every kind of equipment derives from it; a plain Equipment serves those
// without a kind of their own. It adds to the product side (TPSEquipment) the shop
// data of its description, the food side of the shops where the player carries
// food (food trays, the customers it serves directly), its buttons, its pictures
// and animations, oil animations and the pizza-oven door, and what the equipment
// manager keeps on it: the position index, the work spot and the selected flag.
//
// Equipment is read from an equipment file by the factory (EquipmentFactory.h) as
// a template; the equipment that stands in a shop is a copy of a template (Clone).
//
// Standard animations of the scene object: 0 the picture, 1 highlight, 2 red
// highlight, 3 working, 4 broken; a picture that is missing leaves its slot empty.
//
// Main thread; time is ticks of 10 ms.
class Equipment : public TPSEquipment {
public:
    using FoodTrayMap = std::map<int, FoodTrayRef>;
    using ButtonList = std::deque<EqButtonRef>;
    using RecipeAnimationMap = std::map<std::wstring, ImageObjectRef>;
    using ShopImageMap = std::map<std::wstring, ImageRef>;

    enum StandardAnimation { Picture = 0, Highlight = 1, RedHighlight = 2, Working = 3, BrokenPicture = 4 };

    Equipment();
    explicit Equipment(const std::wstring& id);
    // A copy of the other (see CopyFromEquipment) with its own rush sparkles.
    Equipment(const Equipment& other);
    ~Equipment() override;

    // A new equipment of the same kind copied from this one: how a live equipment
    // is made from its template. Every kind returns its own class.
    virtual std::shared_ptr<Equipment> Clone() const;
    // The kind's number in the factory's table (EquipmentKind); 1 for plain
    // equipment. Every kind of its own answers its number.
    virtual int GetKindNumber() const { return 1; }

    // Takes the other's state: its product side with product trays, working
    // animation, status bars and door copied, its scene state, food trays, flags,
    // times, customers, work spot, top images, oil animations, buttons, recipe
    // animations and pizza-oven door as copies of their own (each attached here),
    // and the shop pictures shared. Not the position index, the last clicked
    // button, the oven customer or the just-broken flag. Every kind's own copy
    // calls this first.
    void CopyFromEquipment(const Equipment& other);

    // Equipment takes no commands (a kind may).
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

    // --- Shop data ------------------------------------------------------------------
    // Copies the description's Group (as the scene name), texts, prices and times.
    void ApplyDescription(const EquipmentInfo& info);
    const std::wstring& GetNextUpgrade() const { return nextUpgrade; }
    const std::wstring& GetDescription() const { return description; }
    const std::wstring& GetText() const { return text; }
    const std::wstring& GetRepairText() const { return repairText; }
    const std::wstring& GetExchangeText() const { return exchangeText; }
    int GetPrice() const { return price; }
    int GetSellPrice() const { return sellPrice; }
    int GetRepairPrice() const { return repairPrice; }
    int GetSellBrokenPrice() const { return sellBrokenPrice; }
    // The `bookName` attribute.
    const std::wstring& GetExtraName() const { return extraName; }
    bool IsFlowermate() const { return flowermate; }

    // --- Flags ------------------------------------------------------------------------
    struct Flags {
        bool compulsory = false;     // itCompulsory
        bool cooker = false;         // itCooker
        bool store = false;          // itStore
        bool blender = false;        // itBlener
        bool ignoreMouse = false;    // IgnoreMouse
        bool tray = false;           // Tray
        bool singleUse = false;      // SingleUse
        bool multiEquipment = false; // MultyEquipment
    };
    const Flags& GetFlags() const { return flags; }
    Flags& GetFlags() { return flags; }
    bool IsCompulsory() const { return flags.compulsory; }
    bool IsCooker() const { return flags.cooker; }
    bool IsStore() const { return flags.store; }
    bool IsBlender() const { return flags.blender; }
    bool IgnoresMouse() const { return flags.ignoreMouse; }
    bool HasTray() const { return flags.tray; }
    bool IsSingleUse() const { return flags.singleUse; }
    bool IsMultyEquipment() const { return flags.multiEquipment; }
    // Product mode: the bakery's style (product trays, status bars, doors); chosen
    // when the equipment is made.
    bool IsProductMode() const { return productMode; }
    void SetProductMode(bool on) { productMode = on; }
    void SetCookingTime(float seconds) { SetWorkTime(seconds); }

    // --- What the equipment manager keeps here ------------------------------------------
    // The number the manager gives it in its live list (from 1); heroine tasks
    // name the equipment by it.
    int GetIndex() const { return positionIndex; }
    void SetIndex(int index) { positionIndex = index; }
    // Selected: it matches what the player holds.
    bool IsBusy() const { return selected; }
    void SetBusy(bool on) { selected = on; }
    // The work spot the screen placed it on (its layer names the heroine's layer).
    const WorkSpot& GetWorkSpot() const { return workSpot; }
    void SetWorkSpot(const WorkSpot& spot) { workSpot = spot; }
    // A heroine task was sent and has not been answered by a click or a recipe.
    bool HasPendingTask() const { return pendingTask; }
    void SetPendingTask(bool on) { pendingTask = on; }

    // --- The heroine ------------------------------------------------------------------
    // Executes the heroine's task for this equipment at once:
    // "mirel_command(equipment,<action>,<position index>,<argument>,<x>,<y>,<layer>)"
    // with the centre of the source's scaled rectangle and the work spot's layer,
    // and marks the task pending. Action and argument come from data: one holding
    // a character that would end or split the command ( ) ; , sends nothing, is
    // reported, and the result is false.
    // A kind may note who sent her (a button or a tray).
    virtual bool SendHeroine(const std::wstring& action, const std::wstring& argument,
                             const ImageObject& source);
    // Executes "icon_state(Angry)".
    void PostAngryIcon();

    // --- The player at the equipment --------------------------------------------------
    // Starts work on a recipe when the tutorial allows
    // "equipment_<group>_makes_<product type>[_<recipe>]": the base step
    // (TPSEquipment::SelectRecipe), then the event is posted as a tutorial
    // notification, "SOUND_BUTTONPRESS" and "SOUND_<GROUP>" play, the recipe's
    // animation starts and the recipe's buttons grow to 1.35 and pulse towards 1.4
    // (1.25 and 1.3 on a drink machine). The pending task is forgotten.
    bool SelectRecipe(const std::wstring& recipe) override;
    // "equipment_<group>_makes_<product type>[_<recipe>]", lower-cased.
    std::wstring RecipeEvent(const std::wstring& recipe) const;
    // The recipe's button (0 when none has its name) becomes the selected recipe.
    void SelectRecipeButton(const std::wstring& recipe);
    // A recipe has started: the event is posted as a tutorial notification,
    // "SOUND_BUTTONPRESS" and "SOUND_<GROUP>" play, the recipe's animation starts
    // and the recipe's buttons grow and pulse.
    void AnnounceRecipe(const std::wstring& recipe, const std::wstring& event);
    // Hover over the buttons: each shows its highlight (and plays its hover sound
    // on entry); the first hovered one grows, and the result is true. In product
    // mode nothing happens (false) while a tray works or a task is pending; in food
    // mode the buttons only show their highlight and the result is false.
    bool MouseMoveButtons(int x, int y);
    // Offers a click to the buttons in file order; the first that takes it becomes
    // the last clicked button and the pending task is forgotten. Whether one took it.
    bool ClickButtons(int x, int y, int button);
    // A press on the equipment. Product mode: the buttons with the mouse button,
    // else the product trays. Food mode: the buttons with the click count as their
    // button (0 left, 1 right). Nothing while the equipment ignores the mouse.
    bool MouseDown(int x, int y, int button, int clickCount) override;
    // The hover test: whether a left click at the point is taken now
    // (TakesClickAt), so that what lights up under the mouse is what takes the
    // click; the buttons show their highlight, and the highlight picture while the
    // equipment is selected (the normal one otherwise; a broken equipment keeps
    // its picture).
    bool HitTestIfHoverable(int x, int y) override;
    // The piece's hit rule: the box of its visible pixels, the clear parts inside
    // it included (ImageObject::HitTestOutline). Every kind's clicks and hover
    // test the piece through it.
    bool HitTest(int x, int y, int threshold = 0, int unused = -1) override;
    // Whether a left click at the point is taken now (MouseDown answers true):
    // product mode, a button, a tray or, with trays, the piece; food mode, a
    // button, or a food tray or the piece while a customer at its seats can be
    // served. Never while the equipment ignores the mouse. Kinds with their own
    // clicks answer for them.
    virtual bool TakesClickAt(int x, int y);
    // The highlight picture while selected, else the normal one (a broken
    // equipment keeps its picture; a piece without a highlight too).
    void ShowSelection();
    // A drink machine grows its buttons less.
    virtual bool IsDrinkMachine() const { return false; }

    // --- Food on food trays -------------------------------------------------------------
    // Puts a food on tray `trayIndex` when the tutorial allows
    // "equipment_<group>_accepts_food" and the tray takes it (`takenByCustomer` is
    // set when a customer of the equipment took it instead); the event is then
    // posted. False without that tray.
    bool AcceptFood(const FoodRef& food, bool& takenByCustomer, int trayIndex);
    // Takes the food of tray `trayIndex` when the tutorial allows
    // "equipment_<group>_gives_food" (a cooker hands it out cooked); empty without
    // that tray or food.
    FoodRef GiveFood(int trayIndex);
    // Whether some food tray lets such a food lie on it; never for compulsory
    // equipment or equipment without food trays. Kinds may replace the rule.
    virtual bool CanAcceptFood(const std::wstring& foodId, bool cooked) const;
    bool CanAcceptFoodItem(const FoodRef& food) const;
    // A heroine's station plays one.
    virtual void PlayLooseAnimation() {}

    // --- The shops served by hand -----------------------------------------------------------
    // The customers at the equipment's seats and the food on the cursor are
    // reached through TheFoodServiceHost().

    // Takes the food on the cursor onto the first food tray that can take it (a
    // cookie goes to the lone customer instead): the trays get their targets from
    // the customers' orders first; the cursor is emptied as the tray and the
    // equipment's kind say. False when the tutorial refuses or no tray takes it.
    bool AcceptHeldFood(int x, int y);
    // The first food tray under the point hands its food to the cursor; off every
    // tray but on the piece (HitTest), the nearest tray that has food.
    bool ClickFoodTrayAt(int x, int y);
    // The first food tray, in index order, that can take the food now.
    FoodTrayRef FindFoodTrayFor(const FoodRef& food) const;
    // Each tray's target: the order food of the seats' customers it can build.
    void AssignTrayTargets();
    // Serves the customer at the seat from the tray: the pizza oven bakes it
    // first; otherwise the customer takes a copy with its ready picture, and the
    // trays are cleared once the customer is done.
    void ServeCustomer(int seat, int trayIndex);
    void SendFoodToCustomerBox(int seat, Point point);
    // A blender pours the drink finished in its jug (tray 0) onto its coaster
    // (tray 1) once the coaster is free; its update tries again each tick.
    bool PassBlenderDrink();
    // True unless this is a blender whose tray-0 drink one of its seats' customers
    // still orders.
    bool IsBlenderFoodUnwanted() const;
    // The pizza oven's door takes the food to bake; false without a door.
    bool OvenDoorAccepts(const FoodRef& food);
    // The door has baked the food: the waiting customer takes it. False when that
    // customer is gone or refuses it.
    bool OnOvenDoorDone();
    // The seat whose order is in the oven; -1 when none.
    int GetOvenCustomerSeat() const { return ovenCustomerSeat; }
    // The food is the pizza the oven's door bakes: its tray neither gives it nor
    // takes anything onto it until the bake ends and the customer has it.
    bool IsInOven(const FoodRef& food) const { return food && ovenDoor && ovenDoor->GetFood() == food; }
    // Every food tray offers its food to the customers again, quietly.
    void OfferTrayFoods();
    // A cookie handed to the lone customer of the equipment; false for any other food.
    bool GiveFoodToCustomer(const FoodRef& food);

    // --- Food trays ---------------------------------------------------------------------
    const FoodTrayMap& GetFoodTrays() const { return foodTrays; }
    int GetFoodTrayCount() const { return static_cast<int>(foodTrays.size()); }
    FoodTrayRef GetFoodTray(int index) const;
    bool HasFoodTray(int index) const { return foodTrays.count(index) != 0; }
    bool FoodTrayHasFood(int index) const;
    bool AnyFoodTrayHasFood() const;
    // True without food trays.
    bool AllFoodTraysHaveFood() const;
    bool AnyFoodTrayCooking() const;
    void ClearFoodTrays() { foodTrays.clear(); }
    // Stores the tray under its index (replacing one there) and makes this its owner.
    void AddFoodTray(const FoodTrayRef& tray);
    // Every food tray drops its food; the pending task is forgotten.
    void ClearFoodTrayFoods();
    void UpdateFoodTrays();
    // Stores a product tray under its index (replacing one there) and makes this
    // its owner.
    void AddProductTray(const ProductTrayRef& tray);
    // The product trays become new copies of the other's.
    void CopyProductTrays(const Equipment& other);

    // --- Customers served directly -------------------------------------------------------
    const std::vector<int>& GetCustomerIndexes() const { return customerIndexes; }
    void AddCustomerIndex(int index);
    // Appends, then sorts and drops duplicates.
    void SetCustomerIndexes(const std::vector<int>& indexes);
    void ClearCustomerIndexes() { customerIndexes.clear(); }
    int GetOvenTrayIndex() const { return ovenTrayIndex; }
    void SetOvenTrayIndex(int index) { ovenTrayIndex = index; }

    // --- Buttons -------------------------------------------------------------------------
    const ButtonList& GetButtons() const { return buttons; }
    void SetButtons(ButtonList list) { buttons = std::move(list); }
    // The recipes the equipment can make: the buttons' names in order.
    virtual std::vector<std::wstring> GetProductList() const;
    // Attaches every button here again (placed at this position plus its offset).
    void ResetButtons();
    // The buttons become copies of these, attached here.
    void CopyButtons(const ButtonList& source);
    // Every button back to scale 1, its pulse stopped.
    void ResetButtonScales();
    void UpdateButtons();
    // In order, then the last one that pulses or is grown once more on top.
    void DrawButtons(Graphics* g);
    const EqButtonRef& GetLastClickedButton() const { return lastClickedButton; }
    void SetLastClickedButton(EqButtonRef button) { lastClickedButton = std::move(button); }

    // --- Pictures ---------------------------------------------------------------------------
    // Selects animation n of the scene object.
    void SetAnimationIndex(int n) { SelectAnimation(n); }
    // Adds the reference's picture as the next animation at its offset and scale:
    // over the frames of `sequence` at 12 fps when it names any, else a still. A
    // reference without picture adds an empty slot.
    void AddAnimationFromImageRef(const ImageRef& reference);
    // The five standard animations (see the class comment); animation 0 selected.
    void SetupImages(const ImageRef& image, const ImageRef& highlight, const ImageRef& redHighlight,
                     const ImageRef& animation, const ImageRef& brokenImage);
    const std::vector<ImageObjectRef>& GetTopImages() const { return topImages; }
    const std::deque<OilAnimationRef>& GetOilAnimations() const { return oilAnimations; }
    const POvenDoorRef& GetOvenDoor() const { return ovenDoor; }
    bool HasOvenDoor() const { return ovenDoor != nullptr; }
    const RecipeAnimationMap& GetRecipeAnimations() const { return recipeAnimations; }
    // The recipe animations become copies of the other's, placed where the other's are.
    void CopyRecipeAnimations(const Equipment& other);
    // The shop pictures by their tags ("ImageShop", "ImageBrokenShop",
    // "ImageShopExchange"), kept by id.
    const ShopImageMap& GetShopImages() const { return shopImages; }
    // The picture of the shop screens (made on first use; the broken one when
    // asked), and the one of the exchange screen; empty without its entry.
    ImageObjectRef LoadShopImage(bool brokenPicture);
    ImageObjectRef LoadShopExchangeImage(bool brokenPicture);
    // The image of the shop picture, else of the exchange picture.
    SharedImageRef GetShopImage(bool brokenPicture) const;

    // --- Recipe animations ---------------------------------------------------------------
    // Plays the animation of that recipe from its start; nothing in rush mode.
    void StartRecipe(const std::wstring& name);
    void StopRecipeAnimations();
    void UpdateRecipeAnimations();
    void DrawRecipeAnimations(Graphics* g);

    // --- Loaders (each takes the equipment element) ------------------------------------------
    // A kind reads its own attributes here; true.
    virtual bool LoadKindParameters(const TiXmlElement* element);
    bool LoadImages(const TiXmlElement* images);
    bool LoadTopImages(const TiXmlElement* topImages);
    bool LoadOilAnimation(const TiXmlElement* element);
    bool LoadFoodTrays(const TiXmlElement* element);
    bool LoadProductTrays(const TiXmlElement* element);
    bool LoadWorkingAnimation(const TiXmlElement* element);
    bool LoadSpecificAnimations(const TiXmlElement* element);
    bool LoadOvenDoor(const TiXmlElement* element);
    bool LoadBookName(const TiXmlElement* element);
    void SetFlowermate(bool on) { flowermate = on; }

    // --- Entering a shop ------------------------------------------------------------------------
    // Binds the pictures of the oil animations and the pizza-oven door.
    virtual void ResolveResources();
    // One tick, then the status bars, the door and the oil animations bind their
    // pictures. Kinds extend it.
    virtual void ResetForLevel();
    // A blender's work sounds: its oil animations stop, "SOUND_<GROUP>_DONE" plays
    // and "SOUND_<GROUP>_WORKING" stops.
    void UpdateWorkSound();

    // --- Rush, broken, oil animations ------------------------------------------------------------------
    // Rush: recipe animations stop first; a trash, television or display stand
    // ignores the switch.
    void SetActive(bool on) override;
    // The sparkles' path runs round the silhouette of a fresh copy of this
    // equipment's template.
    void CreateWorkParticles() override;
    // The next tick shows the broken picture (or the normal one when repaired).
    void SetBroken(bool on) override;
    void StartOilAnimations(int trayIndex) override;
    void StopOilAnimations(int trayIndex) override;

    // --- Tick, drawing, position ------------------------------------------------------------
    void Update() override;
    void Draw(Graphics* g) override;
    // The equipment outside its screen (shop screens, the rush silhouette): the
    // same picture without rush sparkles, oil animations, status bars and recipe
    // animations.
    void DrawPlain(Graphics* g);
    void SetPosition(int x, int y, bool resize) override;
    void SetPositionF(float x, float y, bool resize) override;
    void SetXF(float value) override;
    void SetYF(float value) override;

private:
    // After a delivery from a tray: the trays cleared once the customer is done,
    // the others offered again, the blenders told.
    void FinishDelivery(int seat, int trayIndex);
    bool MouseDownFoodMode(int x, int y, int clickCount);
    // Whether a button of the piece is under the point.
    bool ButtonAt(int x, int y) const;
    // A customer at the piece's seats can be served (always, without seats), or
    // the cookie on the cursor goes to the lone one.
    bool ServesNow() const;
    void DrawBody(Graphics* g, bool withWorkParts);
    void DrawTopImages(Graphics* g);
    void UpdateTopImages();
    void MovePartsToPosition();
    ImageObjectRef MakeShopImage(const std::wstring& tag) const;

    // Shop data.
    std::wstring nextUpgrade;
    std::wstring description;
    std::wstring text;
    std::wstring repairText;
    std::wstring exchangeText;
    int price = 0;
    int sellPrice = 0;
    int repairPrice = 0;
    int sellBrokenPrice = 0;
    std::wstring extraName;
    bool flowermate = false;
    Flags flags;
    bool productMode = false;

    // Food side.
    FoodTrayMap foodTrays;
    std::vector<int> customerIndexes;
    int ovenTrayIndex = -1;
    int ovenCustomerSeat = -1;

    // Parts and pictures.
    ButtonList buttons;
    EqButtonRef lastClickedButton;
    std::vector<ImageObjectRef> topImages;
    std::deque<OilAnimationRef> oilAnimations;
    POvenDoorRef ovenDoor;
    RecipeAnimationMap recipeAnimations;
    ShopImageMap shopImages;
    ImageObjectRef shopImage;
    ImageObjectRef shopExchangeImage;

    // Bookkeeping.
    int positionIndex = 0;
    bool selected = false;
    bool pendingTask = false;
    bool justBroken = false;
    WorkSpot workSpot;
};

using EquipmentRef = std::shared_ptr<Equipment>;

// The food's whole stack shows the one finished picture named by its ready image
// (a baked pizza with its toppings); nothing without that picture.
void PlayFoodDoneAnimation(const FoodRef& food);

} // namespace Kit
