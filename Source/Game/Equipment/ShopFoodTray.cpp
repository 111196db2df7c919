/*
 * Runs a tray that holds one base food with add-ons stacked on it, from reading its XML rules to
 * cooking, serving and drawing. TryAcceptFood is the main path: it checks that the tray is open,
 * adapts the incoming food to the target or the exchange map, places it, attaches it, starts
 * cooking and then asks the seated customers, undoing the last step when they all refuse. GiveFood
 * and TakeFood are the ways out, and Update finishes cooking. The members food, targetFood,
 * targetDone and layerColours are shared by these steps, so a food must be placed before it is
 * attached: the layer numbers come from the stack as it stands.
 */
#include "Game/Equipment/ShopFoodTray.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Equipment/FoodService.h"
#include "Game/Food/FoodAnimation.h"
#include "Game/Food/FoodManager.h"
#include "Game/Scene/CursorNumbers.h"
#include "Game/Scene/ImageRef.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {
namespace {

constexpr int kMistakeLayer = 255;

// The equipment groups whose trays report each food added to the meters.
bool ReportsFoodAdded(const std::wstring& lowerGroup) {
    // The comparison is exact, so the caller must pass the group in lower case, as OnFoodAdded
    // does.
    return lowerGroup == L"ordercollector" || lowerGroup == L"tray0" || lowerGroup == L"tray1" ||
           lowerGroup == L"tray2" || lowerGroup == L"tray3";
}

// Posts name(argument); an argument made from data that would end or split the
// command is not posted.
void PostCommandCall(const std::wstring& name, const std::wstring& argument) {
    // An empty command text is how a rejected argument shows up here, so the call is dropped
    // silently.
    const std::wstring command = MakeCommandText(name, {argument});
    if (!command.empty())
        CommandListener::Instance().PostCommand(command);
}

// Without an element the start value comes back unchanged, which lets a caller pass its present
// value as the default.
Point ReadPoint(const TiXmlElement* element, Point start = Point()) {
    if (element) {
        GetXmlIntAttr(element, "x", start.x);
        GetXmlIntAttr(element, "y", start.y);
    }
    return start;
}

// The names of an element's children (comments skipped), as food ids.
template <typename Visit> void ForEachNamedChild(const TiXmlElement* element, Visit visit) {
    if (!element)
        return;
    // A repeated child name is visited once for each time it appears; what a duplicate means is up
    // to the visitor.
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        visit(WidenCString(child->Value()), child);
}

// Returns a reference, so the ownerless case needs a static empty list that outlives the call.
// Callers can then loop over the seats without checking the owner first.
const std::vector<int>& SeatsOf(const Equipment* owner) {
    static const std::vector<int> none;
    return owner ? owner->GetCustomerIndexes() : none;
}

} // namespace

ShopFoodTray::ShopFoodTray(Equipment* owner) : FoodTray(owner) {}

// The enable_shared_from_this base is built fresh, because the copy belongs to its own shared_ptr
// and must not share identity with the original.
ShopFoodTray::ShopFoodTray(const ShopFoodTray& other)
    : FoodTray(0), std::enable_shared_from_this<ShopFoodTray>() {
    CopyFrom(other);
}

ShopFoodTray::~ShopFoodTray() = default;

std::shared_ptr<FoodTray> ShopFoodTray::Clone() const {
    return std::make_shared<ShopFoodTray>(*this);
}

void ShopFoodTray::CopyFrom(const ShopFoodTray& other) {
    if (&other == this)
        return;
    Tray::CopyFrom(other);
    // The food is cloned so that two trays do not stack add-ons on, or cook, the same object.
    if (other.food)
        food = CloneFood(other.food);
    else
        food.reset();
    allowed = other.allowed;
    denied = other.denied;
    targetDone = other.targetDone;
    noFoodBuildings = other.noFoodBuildings;
    foodKind = other.foodKind;
    mistakePosition = other.mistakePosition;
    underEquipment = other.underEquipment;
    trayImage = other.trayImage;
    collectingMode = other.collectingMode;
    layerPoints = other.layerPoints;
    layerColours = other.layerColours;
    cookingOffset = other.cookingOffset;
    recipeCorrection = other.recipeCorrection;
    exchanges = other.exchanges;
    additionalCorrections = other.additionalCorrections;
    // Each tray owns its mistake picture because RejectFood moves it and restarts its animation; a
    // shared one would jump between trays.
    mistakeImage = other.mistakeImage ? std::make_shared<ImageObject>(*other.mistakeImage) : nullptr;
}

// --- Loading ---------------------------------------------------------------------------

bool ShopFoodTray::Load(const TiXmlElement* element) {
    if (!element || !Tray::Load(element))
        return false;
    underEquipment = GetXmlBoolAttr(element, "itUnderEquipment", false);
    // A loaded tray ends up with a definite kind: a missing itDrink means plain food, so kAnyKind
    // survives only on trays that were not loaded.
    foodKind = GetXmlBoolAttr(element, "itDrink", false) ? Food::Drink : Food::PlainFood;
    // Several AllowedFood lists add up to one set, and the same holds for DeniedFood below; an id
    // repeated with the same cooked state counts once.
    for (const TiXmlElement* list = element->FirstChildElement("AllowedFood"); list;
         list = list->NextSiblingElement("AllowedFood"))
        ForEachNamedChild(list, [this](const std::wstring& id, const TiXmlElement* child) {
            AddAllowedFood(id, GetXmlBoolAttr(child, "cooked", false));
        });
    for (const TiXmlElement* list = element->FirstChildElement("DeniedFood"); list;
         list = list->NextSiblingElement("DeniedFood"))
        ForEachNamedChild(list, [this](const std::wstring& id, const TiXmlElement*) { AddDeniedFood(id); });
    if (const TiXmlElement* offset = element->FirstChildElement("CookingOffset"))
        cookingOffset = ReadPoint(offset);
    if (element->FirstChildElement("NoFoodBuildings"))
        noFoodBuildings = true;
    // OnlyCollecting wins when both elements are present, and the mode falls back to Normal when
    // neither is.
    collectingMode = element->FirstChildElement("OnlyCollecting")  ? OnlyCollecting
                     : element->FirstChildElement("NotCollecting") ? NotCollecting
                                                                   : Normal;
    mistakePosition = ReadPoint(element->FirstChildElement("MistakePosition"), mistakePosition);
    ImageRef tray;
    // The tray holds this picture by a strong reference, unlike the layer pictures, which are held
    // weakly and looked up at each draw.
    trayImage = ReadImageRef(element->FirstChildElement("TrayImage"), tray) ? tray.Lock() : nullptr;
    if (const TiXmlElement* correction = element->FirstChildElement("RecipeCorrection"))
        recipeCorrection = ReadPoint(correction);
    LoadAutoCorrectionPoints(element);
    LoadFoodExchangeMap(element);
    LoadAdditionalCorrections(element);
    return true;
}

bool ShopFoodTray::LoadAutoCorrectionPoints(const TiXmlElement* element) {
    // Cleared before the list is looked for, so a tray without the element has no layer points and
    // PlaceFood uses its ordinary placement.
    layerPoints.clear();
    const TiXmlElement* list = element ? element->FirstChildElement("AutoCorrectionPoints") : nullptr;
    if (!list)
        return false;
    for (const TiXmlElement* e = list->FirstChildElement("Point"); e; e = e->NextSiblingElement("Point")) {
        LayerPoint point;
        GetXmlIntAttr(e, "x", point.x);
        GetXmlIntAttr(e, "y", point.y);
        // A point without an image still counts as a layer: a food can be placed there, but
        // DrawLayers has no picture to draw for it.
        if (const char* id = e->Attribute("image"))
            point.image = SceneImages().GetImage(id);
        layerPoints.push_back(std::move(point));
    }
    return true;
}

bool ShopFoodTray::LoadFoodExchangeMap(const TiXmlElement* element) {
    const TiXmlElement* list = element ? element->FirstChildElement("FoodExchangeMap") : nullptr;
    if (!list)
        return false;
    for (const TiXmlElement* e = list->FirstChildElement("ExchangeType"); e;
         e = e->NextSiblingElement("ExchangeType")) {
        std::wstring before;
        Exchange exchange;
        // An entry needs both names; one that lacks either is skipped and the rest are still read.
        if (!GetXmlStringAttr(e, "FoodToExchange", before) ||
            !GetXmlStringAttr(e, "FoodAfterExchange", exchange.foodAfter))
            continue;
        GetXmlIntAttr(e, "x", exchange.x);
        GetXmlIntAttr(e, "y", exchange.y);
        // When two entries name the same food to exchange, the later one replaces the earlier.
        exchanges[before] = exchange;
    }
    return true;
}

bool ShopFoodTray::LoadAdditionalCorrections(const TiXmlElement* element) {
    additionalCorrections.clear();
    const TiXmlElement* list = element ? element->FirstChildElement("AdditionalCorrections") : nullptr;
    if (!list)
        return false;
    ForEachNamedChild(list, [this](const std::wstring& id, const TiXmlElement* child) {
        // Keyed by the exact food id, since PlaceFood looks the correction up with the id of the
        // food being placed.
        additionalCorrections[id] = ReadPoint(child);
    });
    return true;
}

// --- Rules -------------------------------------------------------------------------------

bool ShopFoodTray::AllowsFoodId(const std::wstring& foodId, bool cooked) const {
    // The lists judge the first food alone. Once something lies here this answers true, and
    // CanAcceptFood decides about stacking.
    if (food)
        return true;
    // The order of a lone Jack overrides both lists: a match is allowed even if denied, and a
    // mismatch is refused even if allowed.
    const auto [found, matches] = MatchSingleCustomerOrder(foodId, cooked);
    if (found)
        return matches;
    // An entry in either cooked state admits the food, whatever its own state. This comes before
    // the denied check, so an id in both lists is allowed.
    if (allowed.count({foodId, false}) || allowed.count({foodId, true}))
        return true;
    if (denied.count(foodId))
        return false;
    // An unlisted food is refused just when there are allowed foods and no denied ones. With Dough
    // allowed and nothing denied, Milk is refused; with Dough allowed and Milk denied, Cheese
    // passes.
    return !(!allowed.empty() && denied.empty());
}

bool ShopFoodTray::CanAcceptFood(const FoodRef& candidate) const {
    if (!candidate)
        return false;
    // A lone Dude takes whatever is brought, so this comes before the kind check and the lists.
    if (IsSingleCustomerDude())
        return true;
    if (foodKind != kAnyKind && candidate->GetKind() != foodKind)
        return false;
    // Without food buildings the tray holds a single food, so anything lying here refuses the next
    // one.
    if (noFoodBuildings)
        return !food && AllowsFood(*candidate);
    if (!food)
        return AllowsFood(*candidate);
    // A lower bun put on a stack is the stack's top bun.
    FoodRef judged = candidate;
    // The swap affects only this judgement; the candidate itself is unchanged. If no UpperBun
    // definition can be copied, the lower bun is judged as it is.
    if (candidate->GetId() == L"LowerBun")
        if (const FoodRef upper = CloneFood(FoodManager::Instance().GetFoodDefinition(L"UpperBun")))
            judged = upper;
    // A stack that already matches its target is closed to further add-ons.
    if (targetDone)
        return false;
    return judged->GetKind() == foodKind;
}

bool ShopFoodTray::HasAllowedKind(const Food& candidate) const {
    for (const auto& entry : allowed) {
        // An allowed id without a definition is passed over instead of ending the search.
        const FoodRef& definition = FoodManager::Instance().GetFoodDefinition(entry.first);
        if (definition && definition->GetKind() == candidate.GetKind())
            return true;
    }
    return false;
}

// The first value says whether such an order exists at all, the second whether the food fits it. A
// pair of false values therefore means that the caller should fall back on its own rules, not that
// the food is refused.
std::pair<bool, bool> ShopFoodTray::MatchSingleCustomerOrder(const std::wstring& id, bool cooked) const {
    const std::vector<int>& seats = SeatsOf(GetOwner());
    FoodServiceHost& host = TheFoodServiceHost();
    // The seat count is tested first because the later test reads the first seat, which an empty
    // list does not have.
    if (seats.size() != 1 || !host.HasCustomerManager() || !host.IsJackCustomer(seats.front()))
        return {false, false};
    const FoodRef item = host.GetFirstOrderItem(seats.front());
    if (!item)
        return {false, false};
    return {true, item->GetId() == id && item->IsCooked() == cooked};
}

// --- Placing -------------------------------------------------------------------------------

int ShopFoodTray::NextLayerNumber() const {
    return food ? food->GetStackHeight() + 1 : 1;
}

bool ShopFoodTray::PlaceFood(const FoodRef& placed, bool refresh) {
    if (!placed)
        return false;
    // Layer points replace the whole placement below, including the target's offsets and the
    // additional corrections.
    if (!layerPoints.empty())
        return PlaceOnLayerPoint(placed);
    const Equipment* owner = GetOwner();
    if (!owner)
        return false;
    // Topping points are handed out only on a refresh. Calls that merely reposition a food pass
    // false and leave its points as they are.
    if (refresh && owner->HasOvenDoor())
        AssignToppingPoints(placed);
    const Rect& rect = GetRect();
    // The anchor is the middle of the tray's bottom edge. With the owner at (200, 300) and a rect
    // of x 10, y -40, width 90, height 50, cx is 200 + 10 + 45 = 255 and by is 300 - 40 + 50 =
    // 310.
    const int cx = owner->GetX() + rect.x + rect.width / 2;
    const int by = owner->GetY() + rect.y + rect.height;
    const auto correction = additionalCorrections.find(placed->GetId());
    const Point d = correction == additionalCorrections.end() ? Point() : correction->second;
    if (targetFood && !placed->IsDrink()) {
        int n = NextLayerNumber();
        // Layer 0 is the target's base. On an empty tray n starts at 1 and drops to 0 for a food
        // without add-ons, so it lines up with the base itself. On a pizza the count drops by one
        // as well: a stack height of 2 gives 3, then 2.
        if (food ? food->HasPizzaShopType() : (placed->HasPizzaShopType() || !placed->HasAddon()))
            --n;
        // A target with no such layer leaves nothing to line up with, so the placement fails
        // before the food is moved.
        const FoodRef anchor = n == 0 ? targetFood : targetFood->GetAddonAt(n);
        if (!anchor)
            return false;
        placed->CopyOffsets(*anchor);
        placed->SetPosition(cx + d.x - recipeCorrection.x, by + d.y - recipeCorrection.y, true);
        return true;
    }
    const Point offset = placed->GetFoodTrayOffset();
    // The position is the food's top left corner, so half its width and its full height come off
    // the anchor. A food 60 wide and 20 high, with no offsets, goes from the anchor (255, 310) to
    // (225, 290).
    placed->SetPosition(cx + d.x + offset.x - placed->GetWidth() / 2,
                        by + d.y + offset.y - placed->GetHeight(), true);
    return true;
}

bool ShopFoodTray::PlaceOnLayerPoint(const FoodRef& placed) {
    const Equipment* owner = GetOwner();
    if (!owner)
        return false;
    // The index is the stack height before this food is attached: an empty tray uses point 0.
    // Attaching first would shift each food one point on.
    const size_t n = food ? static_cast<size_t>(food->GetStackHeight()) : 0;
    // When the points run out the tray is full, and TryAcceptFood refuses the food because of this
    // false.
    if (n >= layerPoints.size())
        return false;
    // A tint is stored just for a layer that has none yet, so placing again at the same height
    // does not add a second colour.
    if (n >= layerColours.size()) {
        layerColours.push_back(placed->GetTransformColor());
        placed->SetDrawMode(0); // the tinted layer picture stands for it
    }
    placed->SetPosition(owner->GetX() + layerPoints[n].x, owner->GetY() + layerPoints[n].y, false);
    placed->Update();
    return true;
}

bool ShopFoodTray::AssignToppingPoints(const FoodRef& placed) {
    // The base decides the pizza type once there is one; the first food on an empty tray uses its
    // own.
    const std::wstring type = food ? food->GetPizzaShopType() : placed->GetPizzaShopType();
    // A food without a type gets no points, except in front of a lone Jack, where the lookup goes
    // on with the empty type.
    if (type.empty() && !IsSingleCustomerJack())
        return false;
    const int n = food ? food->GetStackHeight() : 0;
    const FoodManager& manager = FoodManager::Instance();
    const FoodManager::PointList& exceptions =
        manager.GetExceptionPoints(type, LowerCaseCopyW(placed->GetId()));
    // Points listed for this particular topping go before the general ones for the layer. The id
    // is put in lower case for that lookup.
    placed->SetExtraList(exceptions.empty() ? manager.GetToppingPoints(type, n) : exceptions);
    return true;
}

// The parameter is a reference to the caller's handle: on success it points to the new food, while
// other handles still hold the old one. On failure nothing changes.
bool ShopFoodTray::ExchangeFood(FoodRef& exchanged) {
    if (!exchanged)
        return false;
    const auto entry = exchanges.find(exchanged->GetId());
    if (entry == exchanges.end())
        return false;
    FoodRef replacement = CloneFood(FoodManager::Instance().GetFoodDefinition(entry->second.foodAfter));
    if (!replacement)
        return false;
    // The entry's x and y shift the new food from where the old one stood. Dough at (100, 200)
    // with an entry of x 0, y 2 puts its replacement at (100, 202).
    replacement->SetPosition(exchanged->GetX() + entry->second.x, exchanged->GetY() + entry->second.y, false);
    replacement->CopyDefinitionFrom(*exchanged);
    exchanged = replacement;
    return true;
}

// Lets an interchangeable food take the exact variant the target wants. Whenever a condition fails
// the food stays as it is, so the caller needs no result.
void ShopFoodTray::AdoptTargetLayer(FoodRef& adopted) {
    if (!adopted || !adopted->HasExchangeGroup() || !targetFood)
        return;
    const FoodRef layer = targetFood->GetAddonAt(NextLayerNumber());
    if (!layer || layer->GetExchangeGroup() != adopted->GetExchangeGroup() ||
        layer->IsCooked() != adopted->IsCooked())
        return;
    FoodRef copy = CopySingleFood(layer);
    if (!copy)
        return;
    // The copy comes from the target, so it must take over the image state that was already chosen
    // for the incoming food.
    copy->SetImageState(adopted->GetImageState());
    adopted = copy;
}

// --- Food ----------------------------------------------------------------------------------

FoodRef ShopFoodTray::CopyFood() const {
    return food ? CloneFood(food) : NullFood();
}

bool ShopFoodTray::IsCooking() const {
    return food && food->IsCooking();
}

void ShopFoodTray::ClearFood() {
    // The bubbles must be told while the food is still held; after the reset there would be
    // nothing to pass on. The target food stays set.
    NotifyCustomerBubbles(food);
    food.reset();
    targetDone = false;
    layerColours.clear();
}

void ShopFoodTray::TakeLastFoodBack() {
    if (!food)
        return;
    // A lone base has nothing below it to detach from, so undoing it empties the tray and drops
    // its tints.
    if (!food->HasAddon()) {
        food.reset();
        layerColours.clear();
        return;
    }
    // Detaching happens at the food beneath the top one. With a base, cheese and tomato, the
    // cheese lets go of the tomato and the rest stays.
    if (const FoodRef below = food->GetTopAddon()->GetBelow())
        below->ClearAddon();
}

// A false result means the tray did not accept the food. The taken flag is separate: it tells
// whether a customer received the food, so true with taken unset means it now lies on the tray.
bool ShopFoodTray::TryAcceptFood(const FoodRef& incoming, bool& taken) {
    Equipment* owner = GetOwner();
    // These tests come before anything is changed: a finished target, a food behind the oven door,
    // no customer left to serve, or a customer being held all close the tray.
    if (!incoming || !owner || targetDone || owner->IsInOven(food) || !CustomersCanReceive() || IsOwnerBusy())
        return false;
    if (HandToSingleCustomer(incoming, taken))
        return true;
    const bool blender = owner->IsBlender();
    // A drink that is not ready yet belongs in a blender; other trays take it once it is cooked.
    if (!blender && incoming->IsDrink() && !incoming->IsCooked())
        return false;
    if (blender && food && food->IsCooking())
        return false;
    // Targets must be assigned before the next steps, since AdoptTargetLayer and PlaceFood both
    // read targetFood.
    if (!blender && !owner->GetCustomerIndexes().empty() && !targetFood)
        owner->AssignTrayTargets();
    taken = false;
    // This is the same object as the incoming food until one of the two steps below replaces it,
    // so the image state set here shows on the incoming food too.
    FoodRef working = incoming;
    working->SetImageState(working->IsCooked() ? Food::CookedImage : Food::RawImage);
    AdoptTargetLayer(working);
    ExchangeFood(working);
    // Placed before it is attached, because the layer is worked out from the foods already here. A
    // blender's food is placed after the customers have been asked.
    if (!blender && !PlaceFood(working, true))
        return false;
    if (!food && owner->HasOvenDoor())
        working->SetImageState(Food::POvenImage);
    working->SetMirrored(IsMirrored());
    const std::vector<int>& seats = owner->GetCustomerIndexes();
    // Remembered for the refusal below, where food is set in either case and no longer tells
    // whether the tray was empty.
    const bool heldFoodBefore = food != nullptr;
    if (!food) {
        food = working;
    } else {
        if (seats.size() == 1 && food->IsDrink())
            return false;
        AttachFood(GetStackTop(food), working);
    }
    RegisterWithScreen(false);
    // The mark goes on the base, so that the whole stack can be traced back to this tray.
    MarkSource(food);
    if (!blender)
        StartCooking(working);
    if (layerPoints.empty()) // a layer point takes each food once
        PlaceFood(food, false);

    FoodServiceHost& host = TheFoodServiceHost();
    bool asked = false;
    // Starts true and is narrowed by each answer, so it means something only together with asked.
    // With two customers, one refusing and one merely waiting, it ends false and the food stays.
    bool allRefused = true;
    for (const int seat : seats) {
        if (!host.HasCustomerAt(seat))
            continue;
        asked = true;
        bool took = false;
        const bool refused = host.CheckFood(seat, food, took);
        allRefused = allRefused && refused;
        // The first customer served does not end the loop: the remaining seats are still asked.
        if (took && !refused) {
            taken = true;
            if (targetFood)
                food->SetReadyImage(targetFood->GetReadyImage());
            if (!blender)
                owner->SendFoodToCustomerBox(seat, Point(food->GetX(), food->GetY()));
            owner->ServeCustomer(seat, GetIndex());
        }
    }
    if (taken) {
        if (incoming->IsDrink())
            PlaceFood(incoming, true);
    } else {
        targetDone = false;
        // Rejection needs every customer present to refuse. With no one seated, asked stays false
        // and the food simply lies on the tray.
        if (asked && allRefused) {
            owner->PostAngryIcon();
            TakeLastFoodBack();
            RejectFood();
            // A refused drink put onto an empty tray goes; one taken back off a
            // finished drink leaves that drink where it was.
            if (!heldFoodBefore && food && food->IsDrink() && (!blender || GetIndex() == 1))
                ClearFood();
            // Registered again without a food, so that the screen does not go on with the food it
            // was given before the refusal.
            host.RegisterTray(*this, nullptr, targetFood);
            return false;
        }
        if (blender && !PlaceFood(working, true))
            return false;
    }
    // Reports the food the player brought, not what it was exchanged for, so the sound and the
    // meters follow the original id or exchange group.
    OnFoodAdded(incoming);
    return true;
}

// Puts a food on an empty tray directly, without the acceptance rules, the exchange, cooking or
// the customers. The caller must have decided that the food belongs here.
bool ShopFoodTray::PutFood(const FoodRef& placed) {
    if (!placed || food || !PlaceFood(placed, true))
        return false;
    placed->SetMirrored(IsMirrored());
    food = placed;
    MarkSource(food);
    OnFoodAdded(placed);
    return true;
}

FoodRef ShopFoodTray::TakeFood() {
    if (collectingMode == OnlyCollecting || !food || food->IsCooking() || IsInOwnersOven())
        return NullFood();
    targetDone = false;
    // This handle keeps the food alive, since ClearFood drops the tray's own.
    FoodRef taken = food;
    ClearFood();
    if (taken->IsCooked() || taken->HasAddon())
        MarkSource(taken);
    return taken;
}

bool ShopFoodTray::GiveFood() {
    Equipment* owner = GetOwner();
    if (!food || collectingMode == OnlyCollecting || food->IsCooking() || IsInOwnersOven())
        return false;
    // The cursor's food must be able to go back to its own tray first.
    if (!TheFoodServiceHost().CanHeldFoodGoBack())
        return false;
    const std::wstring event = L"equipment_" + LowerCaseCopyW(Group()) + L"_gives_food";
    // The tutorial may forbid the step, so it is asked before the cursor, the meters or the tray
    // change. For group Tray0 the event is equipment_tray0_gives_food.
    if (!TheEquipmentHost().CheckTutorialEvent(event))
        return false;
    PostCommandCall(L"tutorial_notify", event);
    PostCommandCall(L"served_plus", L"ACTION_FOOD_TAKEN");
    TheEquipmentHost().SetCursor(kClickTakenCursor);
    FoodRef given = food;
    // Food lifted off a cooker counts as cooked. This has to precede the marking below, which
    // looks at that state.
    if (owner && owner->IsCooker())
        given->SetCooked();
    NotifyCustomerBubbles(given);
    if (given->IsCooked() || given->HasAddon())
        MarkSource(given);
    // The tray is emptied before the cursor gets the food, so the two do not hold it at the same
    // time.
    ClearFood();
    TheFoodServiceHost().SetHeldFood(given);
    // A second notice, with no food, tells the seats that the tray is now empty.
    for (const int seat : SeatsOf(owner))
        TheFoodServiceHost().NotifyTrayFoodChanged(seat, nullptr);
    Sounds().PlaySound(L"SOUND_PICKUP");
    return true;
}

bool ShopFoodTray::IsInOwnersOven() const {
    return GetOwner() && GetOwner()->IsInOven(food);
}

bool ShopFoodTray::Click(int x, int y, int /*button*/) {
    return HitTest(x, y) && GiveFood();
}

// Only changes the cursor. The result is false even over the food, so the caller cannot use it as
// a hit test.
bool ShopFoodTray::MouseOverFood(int x, int y) {
    if (food && food->HitTestPoint(x, y))
        TheEquipmentHost().SetCursor(kHandCursor);
    return false;
}

// True comes back in one case: a food was dropped and no matching tray food was found to replace
// it. Holding nothing, a drink or a complete food gives false, and so does the attempt to pick up
// the next one.
bool ShopFoodTray::ReturnHeldFood() {
    FoodServiceHost& host = TheFoodServiceHost();
    const FoodRef held = host.GetHeldFood();
    if (!held)
        return false;
    if (held->IsDrink()) {
        host.DropHeldFood();
        return false;
    }
    if (host.IsHeldFoodComplete())
        return false;
    // The search depends on the food in hand, so it must run before that food is dropped.
    const FoodRef next = host.FindTrayFoodForHeld();
    host.DropHeldFood();
    if (!next)
        return true;
    if (const std::shared_ptr<ShopFoodTray> tray = SourceOf(next))
        tray->GiveFood();
    return false;
}

void ShopFoodTray::MarkSource(const FoodRef& marked) {
    // Hands over a weak reference, so the mark does not keep the tray alive. It is empty unless a
    // shared_ptr owns the tray, as Clone arranges.
    if (marked)
        marked->SetSource(weak_from_this());
}

std::shared_ptr<ShopFoodTray> ShopFoodTray::SourceOf(const FoodRef& food) {
    // Only a ShopFoodTray marks itself as a food's source.
    return food ? std::static_pointer_cast<ShopFoodTray>(food->GetSource()) : nullptr;
}

// --- Cooking ---------------------------------------------------------------------------------

std::wstring ShopFoodTray::Group() const {
    return GetOwner() ? GetOwner()->GetGroup() : std::wstring();
}

bool ShopFoodTray::StartCooking(const FoodRef& cooked) {
    Equipment* owner = GetOwner();
    if (!owner || !owner->IsCooker() || !cooked)
        return false;
    // The offset goes to the base food even when the one being cooked is an add-on, because the
    // base carries the stack.
    if (food)
        food->SetImageOffset(Food::PreparingImage, cookingOffset.x, cookingOffset.y);
    // The sound, the oil and the report follow only when the food really began to cook.
    if (!cooked->StartCooking(owner->GetWorkTime()))
        return false;
    owner->StartOilAnimations(GetIndex());
    const std::wstring group = UpperCaseCopyW(Group());
    Sounds().PlaySound(L"SOUND_" + group + L"_WORKING");
    // For a group named Pan this posts ACTION_PAN_STARTED, and the sound above is
    // SOUND_PAN_WORKING. Update builds the same sound name to stop it, so both must change
    // together.
    PostCommandCall(L"served_plus", L"ACTION_" + group + L"_STARTED");
    return true;
}

bool ShopFoodTray::StartCookingOwnFood() {
    return food && StartCooking(food);
}

void ShopFoodTray::Update() {
    if (!food)
        return;
    const FoodRef current = food; // the update may hand it on
    // The state before and after the step is compared so that the reports go out once, on the tick
    // when cooking ends. Before and after that tick this method returns early.
    const bool before = current->IsCooking();
    current->Update();
    const bool after = current->IsCooking();
    Equipment* owner = GetOwner();
    if (!before || after || !owner)
        return;
    // A finished drink is passed on by the owner, while other food is placed again, as its offsets
    // or size may differ once it is done.
    if (current->IsDrink())
        owner->PassBlenderDrink();
    else
        PlaceFood(current, true);
    owner->StopOilAnimations(GetIndex());
    Sounds().PlaySound(L"SOUND_" + UpperCaseCopyW(Group()) + L"_DONE");
    Sounds().StopSound(NarrowString(L"SOUND_" + UpperCaseCopyW(Group()) + L"_WORKING"));
    PostCommandCall(L"tutorial_notify", L"equipment_" + LowerCaseCopyW(Group()) + L"_work_finished");
}

// --- Customers ---------------------------------------------------------------------------------

bool ShopFoodTray::HandToSingleCustomer(const FoodRef& incoming, bool& taken) {
    Equipment* owner = GetOwner();
    const std::vector<int>& seats = SeatsOf(owner);
    FoodServiceHost& host = TheFoodServiceHost();
    if (!owner || !host.HasCustomerManager() || seats.size() != 1)
        return false;
    const int seat = seats.front();
    // Only a Dude or a Jack is served this way; for others the caller goes on with normal
    // stacking.
    if (!host.HasCustomerAt(seat) || !(host.IsDudeCustomer(seat) || host.IsJackCustomer(seat)))
        return false;
    taken = true;
    owner->ServeCustomer(seat, GetIndex());
    if (!incoming->IsDrink())
        incoming->ShowImage(incoming->IsCooked() ? Food::CookedImage : Food::RawImage);
    // Without a target PlaceFood uses the tray's bottom edge instead of lining up with a layer.
    // The incoming food is positioned here but does not become the tray's own.
    targetFood.reset();
    PlaceFood(incoming, false);
    return host.CustomerTakesFood(seat, incoming);
}

void ShopFoodTray::OfferFoodToCustomers(bool quiet) {
    Equipment* owner = GetOwner();
    const std::vector<int>& seats = SeatsOf(owner);
    FoodServiceHost& host = TheFoodServiceHost();
    bool anyRefused = false;
    for (const int seat : seats) {
        bool took = false;
        // CheckFood stands on the left of the or so that it runs for every seat, even after one
        // has refused.
        anyRefused = host.CheckFood(seat, food, took) || anyRefused;
    }
    // One refusal is enough here, while TryAcceptFood needs all customers to refuse. The add-ons
    // go and the base stays.
    if (!quiet && food && anyRefused && owner) {
        owner->PostAngryIcon();
        food->ClearAddon();
        RejectFood();
    }
}

void ShopFoodTray::NotifyCustomerBubbles(const FoodRef& changed) {
    if (!changed)
        return;
    for (const int seat : SeatsOf(GetOwner()))
        TheFoodServiceHost().NotifyTrayFoodChanged(seat, changed);
}

bool ShopFoodTray::CustomersCanReceive() const {
    FoodServiceHost& host = TheFoodServiceHost();
    const std::vector<int>& seats = SeatsOf(GetOwner());
    // Equipment without seats, such as a plain cooker, has nobody to wait for and may take food at
    // any time.
    if (seats.empty())
        return true;
    if (!host.HasCustomerManager())
        return false;
    // One seated customer who is not yet served is enough; empty seats are passed over.
    for (const int seat : seats)
        if (host.HasCustomerAt(seat) && !host.IsCustomerServed(seat))
            return true;
    return false;
}

bool ShopFoodTray::IsOwnerBusy() const {
    FoodServiceHost& host = TheFoodServiceHost();
    for (const int seat : SeatsOf(GetOwner()))
        if (host.HasCustomerAt(seat) && host.IsCustomerHeld(seat))
            return true;
    return false;
}

bool ShopFoodTray::IsSingleCustomerDude() const {
    const std::vector<int>& seats = SeatsOf(GetOwner());
    FoodServiceHost& host = TheFoodServiceHost();
    // The order matters: the size test protects the access to the first seat, and the seat must be
    // occupied before its customer is asked about.
    return seats.size() == 1 && host.HasCustomerManager() && host.HasCustomerAt(seats.front()) &&
           host.IsDudeCustomer(seats.front());
}

bool ShopFoodTray::IsSingleCustomerJack() const {
    const std::vector<int>& seats = SeatsOf(GetOwner());
    FoodServiceHost& host = TheFoodServiceHost();
    return seats.size() == 1 && host.HasCustomerManager() && host.HasCustomerAt(seats.front()) &&
           host.IsJackCustomer(seats.front());
}

void ShopFoodTray::OnFoodAdded(const FoodRef& added) {
    const std::wstring group = Group();
    if (!added || group.empty())
        return;
    // Foods of one exchange group share the group's name, so variants sound alike and count
    // together. A cooked food with id Bun and no group gives SOUND_BUN_COOKED.
    const std::wstring name =
        UpperCaseCopyW(added->HasExchangeGroup() ? added->GetExchangeGroup() : added->GetId());
    if (name.empty())
        return;
    const std::wstring cooked = added->IsCooked() ? L"_COOKED" : L"";
    if (ReportsFoodAdded(LowerCaseCopyW(group)))
        PostCommandCall(L"served_plus", L"ACTION_FOOD_ADDED_" + name + cooked);
    Sounds().PlaySound(L"SOUND_" + name + cooked);
}

void ShopFoodTray::RejectFood() {
    Sounds().PlaySound(L"SOUND_WRONG");
    if (!mistakeImage)
        CreateMistakeImage(); // the manager's picture may load after the trays
    const Equipment* owner = GetOwner();
    // The sound has already played, so a missing picture or owner costs just the animation.
    if (!mistakeImage || !owner)
        return;
    const Rect& rect = GetRect();
    // The mistake position counts from the tray's corner, not the owner's. With the owner at (200,
    // 300), the tray at (10, -40) and a position of (10, -20), the picture goes to (220, 240).
    mistakeImage->SetPosition(owner->GetX() + mistakePosition.x + rect.x,
                              owner->GetY() + mistakePosition.y + rect.y, true);
    mistakeImage->SelectAnimation(0);
    mistakeImage->Update();
    PlayOneShotAnimation(mistakeImage, kMistakeLayer);
}

void ShopFoodTray::CreateMistakeImage() {
    // While the manager has no picture yet the member stays empty, and the next rejection tries
    // again.
    if (const ImageObjectRef& mistake = EquipmentManager::Instance().GetMistakeImage())
        mistakeImage = std::make_shared<ImageObject>(*mistake);
}

// --- Target ---------------------------------------------------------------------------------------

void ShopFoodTray::SetTargetFood(const FoodRef& target) {
    // The tray keeps its own copy, so later changes to the caller's food do not alter what it
    // compares against.
    targetFood = target ? CloneFood(target) : nullptr;
    if (food && targetFood && food->MatchesOrder(*targetFood))
        targetDone = true;
    TheFoodServiceHost().RegisterTray(*this, food, targetFood);
}

void ShopFoodTray::ClearTargetFood() {
    targetFood.reset();
    targetDone = false;
}

int ShopFoodTray::GetTargetMatch() const {
    // An empty tray answers 0 even when a target is set, so that test comes first.
    if (!food)
        return 0;
    if (!targetFood)
        return 1;
    return targetFood->MatchesWithAddons(*food) ? 2 : 3;
}

void ShopFoodTray::RegisterWithScreen(bool remove) {
    if (remove)
        TheFoodServiceHost().UnregisterTray(*this);
    else
        TheFoodServiceHost().RegisterTray(*this, food, targetFood);
}

// --- Drawing ----------------------------------------------------------------------------------------

void ShopFoodTray::Draw(Graphics* g) {
    if (!food)
        return;
    // Stored tints mean the foods were put on layer points, where the tinted pictures are drawn in
    // their place.
    if (layerColours.empty())
        food->Draw(g);
    else
        DrawLayers(g);
}

void ShopFoodTray::DrawLayers(Graphics* g) {
    const Equipment* owner = GetOwner();
    if (!owner || !g)
        return;
    // The graphics state is shared with whatever is drawn next, so both settings are saved here
    // and restored after the loop.
    const Color savedColour = g->GetColor();
    const bool savedColorize = g->GetColorizeImages();
    g->SetColorizeImages(true);
    // There is one colour for each filled layer, so the loop draws the filled layers from the
    // bottom up and stops there. With three points and two colours, the third picture is left out.
    for (size_t i = 0; i < layerColours.size() && i < layerPoints.size(); ++i) {
        g->SetColor(layerColours[i]);
        // The picture is held weakly and may be gone; that layer is then skipped and the others
        // are still drawn.
        if (const SharedImageRef picture = layerPoints[i].image.lock())
            g->DrawImage(picture.get(), owner->GetX() + layerPoints[i].x, owner->GetY() + layerPoints[i].y);
    }
    g->SetColor(savedColour);
    g->SetColorizeImages(savedColorize);
}

} // namespace Kit
