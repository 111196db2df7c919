/*
 * Keeps a game session's equipment: templates and product names read from XML, descriptions with
 * their upgrades, and the live pieces of the level. Templates are filed under lower-cased ids,
 * once in a flat map and once by group, and are cloned for use; live pieces enter through
 * AddEquipment and are then found by kind, group, index or seat. Text commands reach
 * HandleCommand, which passes them to the methods that work on the live pieces. Optional hooks
 * connect the manager to customers, tutorial, hand and cursor, with a set answer for each one that
 * is absent. Templates must be loaded before cloning can give anything.
 */
#include "Game/Equipment/EquipmentManager.h"
#include "libCore/GameSession.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentFactory.h"
#include "Game/Scene/Check.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/CommandListener.h"
#include "libCore/DataPath.h"
#include "libCore/ParsedCommand.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>

namespace Kit {
namespace {

// Lookups return references, so a miss needs an object that outlives the call; this shared empty
// one serves them all.
const EquipmentRef& NoEquipment() {
    static const EquipmentRef none;
    return none;
}

// The same device as NoEquipment, for lookups that return text by reference.
const std::wstring& NoText() {
    static const std::wstring none;
    return none;
}

bool IsKind(const Equipment& equipment, EquipmentKind kind) {
    return equipment.GetKindNumber() == static_cast<int>(kind);
}

// Both maps get the same piece, not two copies: id "Oven1" in group "Oven" lands in
// templates["oven1"] and groups["oven"]["oven1"]. A null piece is ignored, so a factory result can
// be passed straight in, and a repeated id replaces the earlier entry.
void StoreTemplate(const EquipmentRef& equipment, EquipmentManager::TemplateMap& templates,
                   EquipmentManager::GroupMap& groups) {
    if (!equipment)
        return;
    const std::wstring id = LowerCaseCopyW(equipment->GetId());
    const std::wstring group = LowerCaseCopyW(equipment->GetGroup());
    templates[id] = equipment;
    groups[group][id] = equipment;
}

// An absent attribute gives an empty string, which the callers take to mean "not set".
std::wstring Attribute(const TiXmlElement* element, const char* name) {
    std::wstring value;
    GetXmlStringAttr(element, name, value);
    return value;
}

} // namespace

// --- Life cycle ----------------------------------------------------------------------------

EquipmentManager& EquipmentManager::Instance() {
    // The function runs when the session has no manager yet. Commands are registered here and not
    // in the constructor, so building a manager does not by itself claim the command names.
    return GameSession::Current().Get<EquipmentManager>([] {
        auto* made = new EquipmentManager();
        made->RegisterCommands(CommandListener::Instance());
        return made;
    });
}

EquipmentManager::EquipmentManager() {
    // Called for its effect: the session's sign prototype exists from here on.
    GetCheckPrototype();
}

EquipmentManager::~EquipmentManager() {
    // Takes itself out as host so that no pointer to a destroyed manager stays behind. If another
    // host has been set meanwhile, that one is left alone.
    if (&TheEquipmentHost() == this)
        SetEquipmentHost(nullptr);
}

namespace {

// The game's sign prototype: every task's sign is a copy of it. It belongs to the
// session, so that its picture goes with the game's display.
struct CheckPrototype {
    std::shared_ptr<Check> check = std::make_shared<Check>();
};

} // namespace

// The reference points into an object of the current session and must not be kept beyond it.
const std::shared_ptr<Check>& EquipmentManager::GetCheckPrototype() {
    return GameSession::Current().Get<CheckPrototype>().check;
}

// Drops the live pieces, the templates and the mistake animation. Descriptions, product types and
// hooks stay as they are.
void EquipmentManager::Reset() {
    live.clear();
    ClearTemplates();
    mistake.reset();
}

// Without a hook the style is None, which turns product mode off for TemplateScreen::None and
// makes LoadProductTypes find no types.
CustomerManagerStyle EquipmentManager::Style() const {
    return hooks.customerManagerStyle ? hooks.customerManagerStyle() : CustomerManagerStyle::None;
}

// --- Templates -----------------------------------------------------------------------------

bool EquipmentManager::ProductModeFor(TemplateScreen screen) const {
    // None leaves the choice to the customer style, ThirdPersonGame forces product mode on, and
    // any other screen gets it off.
    switch (screen) {
    case TemplateScreen::None:
        return Style() == CustomerManagerStyle::ThirdPerson;
    case TemplateScreen::ThirdPersonGame:
        return true;
    default:
        return false;
    }
}

// Fills only the maps it is given. Each failing return comes before the loop, so false also means
// that nothing was stored in them.
bool EquipmentManager::ReadTemplates(const std::wstring& path, TemplateScreen screen, bool keep,
                                     TemplateMap& newTemplates, GroupMap& newGroups) {
    const bool productMode = ProductModeFor(screen);
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document))
        return false;
    // The mistake image is loaded in either case; its failure stops the reading only when the old
    // templates are not being kept.
    if (!LoadMistakeImage() && !keep)
        return false;
    const TiXmlElement* root = document.RootElement();
    if (!root || std::string(root->Value()) != "Equipment")
        return false;
    for (const TiXmlNode* node = root->FirstChild(); node; node = node->NextSibling()) {
        if (IsXmlComment(node))
            continue;
        // Whatever is not a comment goes to the factory; when that gives null, StoreTemplate
        // passes over it.
        StoreTemplate(CreateEquipmentFromXml(node, productMode), newTemplates, newGroups);
    }
    return true;
}

bool EquipmentManager::LoadTemplates(const std::wstring& path, TemplateScreen screen, bool keep) {
    // Read into copies, so that a file that fails leaves the shop its templates.
    TemplateMap newTemplates;
    GroupMap newGroups;
    // With keep, reading starts from the present entries, so new ids are added and equal ids
    // replaced. Without it the maps start empty and the swap discards the old set.
    if (keep) {
        newTemplates = templates;
        newGroups = groups;
    }
    if (!ReadTemplates(path, screen, keep, newTemplates, newGroups))
        return false;
    // Both maps change together and only after a good read, so the flat map and the groups always
    // come from the same load.
    templates.swap(newTemplates);
    groups.swap(newGroups);
    return true;
}

bool EquipmentManager::LoadDefaultTemplates() {
    return LoadTemplates(kDefaultTemplates, TemplateScreen::None, false);
}

void EquipmentManager::AddTemplate(const EquipmentRef& equipment) {
    StoreTemplate(equipment, templates, groups);
}

void EquipmentManager::ClearTemplates() {
    templates.clear();
    groups.clear();
}

// Gives the template itself, not a clone, so changes to it show in later clones. The reference
// points into the map and must not be held across a load or ClearTemplates.
const EquipmentRef& EquipmentManager::FindTemplate(const std::wstring& id) const {
    const auto found = templates.find(LowerCaseCopyW(id));
    return found == templates.end() ? NoEquipment() : found->second;
}

// The group comes back in lower case, as it is filed, and not as the data spells it. An unknown id
// gives an empty string.
std::wstring EquipmentManager::FindTemplateGroup(const std::wstring& id) const {
    const std::wstring key = LowerCaseCopyW(id);
    for (const auto& [group, members] : groups)
        if (members.count(key))
            return group;
    return std::wstring();
}

std::wstring EquipmentManager::GetFirstTemplateInGroup(const std::wstring& group) const {
    if (group.empty())
        return std::wstring();
    const auto found = groups.find(LowerCaseCopyW(group));
    if (found == groups.end() || found->second.empty())
        return std::wstring();
    // First in the map's own order, which need not be the order in the file; the id is the
    // lower-cased key.
    return found->second.begin()->first;
}

// The clone is the caller's to change and is not among the live pieces until AddEquipment gets it.
// An unknown id gives null.
EquipmentRef EquipmentManager::CloneTemplate(const std::wstring& id) {
    const std::wstring key = LowerCaseCopyW(id);
    for (const auto& [group, members] : groups) {
        const auto found = members.find(key);
        if (found != members.end() && found->second)
            return found->second->Clone();
    }
    return nullptr;
}

// IsCompulsory is what picks a template here. The list holds clones, so callers cannot alter the
// templates through it.
EquipmentManager::EquipmentList EquipmentManager::CollectAvailableTemplates() const {
    EquipmentList copies;
    for (const auto& [id, equipment] : templates)
        if (equipment && equipment->IsCompulsory())
            copies.push_back(equipment->Clone());
    return copies;
}

EquipmentManager::EquipmentList EquipmentManager::CollectCompulsoryFoodGenerators() const {
    EquipmentList copies;
    for (const auto& [id, equipment] : templates)
        if (equipment && equipment->IsCompulsory() && IsKind(*equipment, EquipmentKind::FoodGenerator))
            copies.push_back(equipment->Clone());
    return copies;
}

// --- Descriptions --------------------------------------------------------------------------

bool EquipmentManager::LoadDescriptions(const std::wstring& path) {
    return LoadEquipmentDescriptions(path, descriptions);
}

// The argument is lower-cased again, so any case will do. The description remains the map's own;
// null means the id is unknown.
const EquipmentInfo* EquipmentManager::FindDescription(const std::wstring& lowerId) const {
    const auto found = descriptions.find(LowerCaseCopyW(lowerId));
    return found == descriptions.end() ? nullptr : found->second.get();
}

// An unknown id gives an empty text, so callers need no separate test for it.
const std::wstring& EquipmentManager::GetNextUpgrade(const std::wstring& id) const {
    const EquipmentInfo* info = FindDescription(id);
    return info ? info->next : NoText();
}

// The reverse of GetNextUpgrade: if "oven1" has "oven2" as its next, asking for "Oven2" gives
// "oven1". Only the argument is lower-cased, so the search relies on next being in lower case
// already.
const std::wstring& EquipmentManager::FindInfoUpgradingTo(const std::wstring& id) const {
    const std::wstring key = LowerCaseCopyW(id);
    for (const auto& [infoId, info] : descriptions)
        if (info && info->next == key)
            return infoId;
    return NoText();
}

// --- Live equipment ------------------------------------------------------------------------

void EquipmentManager::AddEquipment(const EquipmentRef& equipment) {
    if (!equipment)
        return;
    live.push_back(equipment);
    // Set after the push, so numbering starts at 1: the third piece gets index 3. It is also set
    // before ResetForLevel, which can therefore count on it.
    equipment->SetIndex(static_cast<int>(live.size()));
    equipment->ResetForLevel();
}

// Clones again: changing the returned pieces leaves the live ones as they are.
EquipmentManager::EquipmentList EquipmentManager::CollectFoodGenerators() const {
    EquipmentList copies;
    for (const EquipmentRef& equipment : live)
        if (equipment && IsKind(*equipment, EquipmentKind::FoodGenerator))
            copies.push_back(equipment->Clone());
    return copies;
}

// The walk behind the Find methods for live pieces. It goes in the order of adding and skips null
// entries, so a match function can use its argument freely. The result refers to an entry of the
// live list; do not hold it across AddEquipment or Reset.
const EquipmentRef& EquipmentManager::FindFirst(const std::function<bool(const Equipment&)>& match) const {
    for (const EquipmentRef& equipment : live)
        if (equipment && match(*equipment))
            return equipment;
    return NoEquipment();
}

const EquipmentRef& EquipmentManager::FindById(unsigned index) const {
    // The sign is tested before the cast, because -1 turned unsigned becomes a huge number that
    // could equal a caller's index.
    return FindFirst(
        [index](const Equipment& e) { return e.GetIndex() >= 0 && unsigned(e.GetIndex()) == index; });
}

const EquipmentRef& EquipmentManager::FindTV() const {
    return FindFirst([](const Equipment& e) { return IsKind(e, EquipmentKind::TV); });
}

const EquipmentRef& EquipmentManager::FindPhone() const {
    return FindFirst([](const Equipment& e) { return IsKind(e, EquipmentKind::Phone); });
}

const EquipmentRef& EquipmentManager::FindWrapperStation(int id) const {
    return FindFirst([id](const Equipment& e) {
        // The cast gives access to the wrapper id, and the null test has to come before its use.
        // Kind and id must both agree.
        const auto* station = dynamic_cast<const WrapperWindow*>(&e);
        return IsKind(e, EquipmentKind::WrapperStation) && station && station->GetWrapperId() == id;
    });
}

// Both sides are lower-cased, so the data may write the group in any case. With several pieces in
// one group, the one added first is returned.
const EquipmentRef& EquipmentManager::FindByGroup(const std::wstring& group) const {
    const std::wstring key = LowerCaseCopyW(group);
    return FindFirst([&key](const Equipment& e) { return LowerCaseCopyW(e.GetGroup()) == key; });
}

const EquipmentRef& EquipmentManager::FindDisplayStand() const {
    return FindByGroup(L"displaystand");
}

const EquipmentRef& EquipmentManager::FindMirelStation() const {
    return FindFirst([](const Equipment& e) { return IsKind(e, EquipmentKind::MirelStation); });
}

// --- Mistake animation -----------------------------------------------------------------------

bool EquipmentManager::LoadMistakeImage() {
    TiXmlDocument document;
    if (!LoadXmlDocument(kMistakeFile, document))
        return false;
    const TiXmlElement* sequence = nullptr;
    if (const TiXmlElement* customers = document.FirstChildElement("Customers"))
        if (const TiXmlElement* customer = customers->FirstChildElement("Customer"))
            if (const TiXmlElement* image = customer->FirstChildElement("Image"))
                sequence = image->FirstChildElement("Sequence");
    // The file serves as a check: the frames attribute must be present, but its value is not used.
    // The picture comes from kMistakeImage, with an empty frame list.
    if (!sequence || !sequence->Attribute("frames"))
        return false;
    auto animation = std::make_shared<ImageObject>(Rect(0, 0, 1024, 768));
    animation->AddAnimationFull(SceneImages().GetImage(kMistakeImage), 0, 0, 1.0f, {}, 12);
    animation->SetFps(12); // 83 ms a frame
    // Replaced only at the end, so a failed load leaves the earlier animation in place.
    mistake = std::move(animation);
    return true;
}

// --- Product types ---------------------------------------------------------------------------

bool EquipmentManager::LoadProductTypes(const std::wstring& path, bool keep) {
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document))
        return false;
    const TiXmlElement* root = document.RootElement();
    if (!root || std::string(root->Value()) != "Equipment")
        return false;
    // Cleared only once the file has opened and its root fits, so a bad file leaves the known
    // types untouched.
    if (!keep)
        productTypes.clear();
    const CustomerManagerStyle style = Style();
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        std::wstring type;
        std::wstring food;
        // In first-person style every element counts as "food" and its names come from buttons and
        // segments. In third-person style the element names its own type. With any other style the
        // type stays empty and the element is skipped.
        if (style == CustomerManagerStyle::FirstPerson) {
            type = L"food";
        } else if (style == CustomerManagerStyle::ThirdPerson) {
            type = Attribute(child, "productType");
            food = Attribute(child, "foodDefinition");
        }
        if (type.empty())
            continue;
        const std::wstring key = LowerCaseCopyW(type);
        // The names are the keys and 0 is the value each starts with. A name met twice stays one
        // entry, and with keep a name already known goes back to 0.
        auto add = [this, &key](const std::wstring& name) { productTypes[key][LowerCaseCopyW(name)] = 0; };
        // A foodDefinition on the element itself settles the matter: its buttons and segments are
        // then not looked at.
        if (!food.empty()) {
            add(food);
            continue;
        }
        for (const TiXmlElement* buttons = child->FirstChildElement("EqButtons"); buttons;
             buttons = buttons->NextSiblingElement("EqButtons"))
            for (const TiXmlElement* button = buttons->FirstChildElement("EqButton"); button;
                 button = button->NextSiblingElement("EqButton")) {
                const std::wstring name = Attribute(button, "foodDefinition");
                if (!name.empty())
                    add(name);
            }
        // A segment's name is its tag: an element called Bun inside Segments adds "bun".
        for (const TiXmlElement* segments = child->FirstChildElement("Segments"); segments;
             segments = segments->NextSiblingElement("Segments"))
            for (const TiXmlElement* segment = segments->FirstChildElement(); segment;
                 segment = segment->NextSiblingElement())
                add(WidenCString(segment->Value()));
    }
    // The sign is set up only on a fresh load, not when types are added to the present ones, and
    // its picture is loaded only if its settings were.
    if (!keep) {
        const std::shared_ptr<Check>& check = GetCheckPrototype();
        if (check->LoadConfig())
            check->LoadImage();
    }
    return true;
}

// Works from the live pieces, not from the loaded product types. Pieces without a product type are
// left out; withoutStation leaves out the MirelStation kind too.
EquipmentManager::ProductsByType EquipmentManager::CollectProductsByEquipment(bool withoutStation) const {
    ProductsByType products;
    for (const EquipmentRef& equipment : live) {
        if (!equipment || (withoutStation && IsKind(*equipment, EquipmentKind::MirelStation)))
            continue;
        const std::wstring type = LowerCaseCopyW(equipment->GetProductType());
        if (type.empty())
            continue;
        // Pieces of one type share a list, and the entry is made even if the piece has no
        // products.
        std::vector<std::wstring>& list = products[type];
        for (const std::wstring& name : equipment->GetProductList())
            list.push_back(name);
        // unique removes only equal neighbours, so the sort must come first: milk, tea from one
        // piece and tea from another become milk, tea, tea and then milk, tea. The comparison is
        // case-sensitive, so "Tea" and "tea" would both stay.
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return products;
}

// --- Commands ----------------------------------------------------------------------------------

void EquipmentManager::RegisterCommands(CommandListener& commands) {
    commands.RegisterCommand(L"load_equipment_templates", this, L"Load/Reload equipment templates");
    commands.RegisterCommand(L"tv_started", this,
                             L"say to Customers about tv turned on (chanelID, heartsNum)");
    commands.RegisterCommand(L"sublevel_loosed", this, L"Play loose animations at equipment");
    commands.RegisterCommand(L"wraping_hided", this, L"");
    commands.RegisterCommand(L"sdd_close", this, L"");
}

void EquipmentManager::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    const ParsedCommand command(name, argumentText);
    if (command.NameIs(L"load_equipment_templates")) {
        // Without an argument the default file is read. Either way the present templates are
        // replaced, not added to.
        if (command.HasNoArgs()) {
            LoadDefaultTemplates();
            return;
        }
        // The path comes from any command text: only files of the data folder.
        if (!IsSafeDataPath(command.Arg(0))) {
            ReportEquipmentProblem(L"load_equipment_templates: refused the path " + command.Arg(0) +
                                   L" (not inside the data folder)");
            return;
        }
        LoadTemplates(command.Arg(0), TemplateScreen::None, false);
    } else if (command.NameIs(L"tv_started")) {
        // With fewer than two arguments nothing happens, not even the sound. "tv_started(3, 2)"
        // plays SOUND_TV_3 and hands 3 and 2 to the hook; the sound does not depend on the hook
        // being set.
        if (!command.HasAtLeastArgs(2))
            return;
        Sounds().PlaySound(L"SOUND_TV_" + command.Arg(0), false);
        if (hooks.tvStarted)
            hooks.tvStarted(command.ArgInt(0), command.ArgInt(1));
    } else if (command.NameIs(L"sublevel_loosed")) {
        PlayLooseAnimations();
    } else if (command.NameIs(L"wraping_hided")) {
        if (command.HasAtLeastArgs(1))
            CloseWrapperWindow(command.ArgInt(0));
    } else if (command.NameIs(L"sdd_close")) {
        CloseDecorationWindow();
    }
}

// --- Level hooks -------------------------------------------------------------------------------

bool EquipmentManager::OfferPhoneCall(const std::shared_ptr<CustomerPrototype>& prototype) {
    // With no phone in the shop the reference is empty, the cast gives null and the call counts as
    // not taken.
    const EquipmentRef& phone = FindPhone();
    auto* line = dynamic_cast<PhoneLine*>(phone.get());
    return line && line->OfferCall(prototype);
}

void EquipmentManager::PlayLooseAnimations() {
    for (const EquipmentRef& equipment : live)
        if (equipment)
            equipment->PlayLooseAnimation();
}

// Acts only if the tutorial allows it and the station's ribbon is not done yet. For id 2 the event
// is "close_wrapper2_window" and the dialog hidden is WrapDialog2.
void EquipmentManager::CloseWrapperWindow(int id) {
    if (!CheckTutorialEvent(L"close_wrapper" + std::to_wstring(id) + L"_window"))
        return;
    const EquipmentRef& found = FindWrapperStation(id);
    auto* station = dynamic_cast<WrapperWindow*>(found.get());
    if (!station || station->IsRibbonDone())
        return;
    CommandListener::Instance().PostCommand(L"hide_dlg(WrapDialog" + std::to_wstring(id) + L")");
    station->StartBlink();
}

void EquipmentManager::CloseDecorationWindow() {
    // The decorating station by its kind: its group is the data's name for it
    // ("Decorator" in the bakery's), and a lookup by the group "MirelStation" left
    // the dialog's Later button doing nothing.
    const EquipmentRef& found = FindMirelStation();
    if (found)
        if (auto* station = dynamic_cast<DecorationWindow*>(found.get()))
            station->CloseDecorationWindow();
}

// The two casts are separate tests, so a piece that is both kinds of window gets both calls. A
// null entry needs no check, since casting a null pointer gives null.
void EquipmentManager::PutOffTheDaysWork() {
    for (const EquipmentRef& equipment : live) {
        if (auto* decorating = dynamic_cast<DecorationWindow*>(equipment.get()))
            decorating->PutOffDecoration();
        if (auto* wrapping = dynamic_cast<WrapperWindow*>(equipment.get()))
            wrapping->PutOffWrapping();
    }
}

void EquipmentManager::SetAllEquipmentActive(bool on) {
    allActive = on;
    for (const EquipmentRef& equipment : live)
        if (equipment)
            equipment->SetActive(on);
}

// At most the piece that is this very object becomes busy; the others are cleared. A null object
// clears them all, and false means that no live piece was marked.
bool EquipmentManager::MarkBusyEquipment(const ImageObject* object) {
    bool found = false;
    for (const EquipmentRef& equipment : live)
        if (equipment) {
            const bool marked = object && equipment.get() == object;
            equipment->SetBusy(marked);
            found = found || marked;
        }
    return found;
}

// Does not stop at the first hit: a piece the pointer has left must hear of it too, or its buttons
// would stay grown.
void EquipmentManager::MouseOverAll(int x, int y) {
    for (const EquipmentRef& equipment : live)
        if (equipment)
            equipment->HitTestIfHoverable(x, y);
}

void EquipmentManager::FinishBlenderWork() {
    for (const EquipmentRef& equipment : live)
        // A blender with nothing on its tray 0 has nothing to throw away: the
        // next one is looked at.
        if (equipment && equipment->IsBlender() && equipment->FoodTrayHasFood(0) &&
            equipment->IsBlenderFoodUnwanted()) {
            // Only the first blender that qualifies is emptied in one call. The work sound is
            // updated after the food is gone, so that it goes by the new state.
            equipment->GetFoodTray(0)->ClearFood();
            equipment->UpdateWorkSound();
            return;
        }
}

void EquipmentManager::ResetForCustomer(int seat) {
    // False takes in pieces that serve other seats as well, so their trays are cleared too. A
    // blender is the exception and loses its food only when that is unwanted.
    for (const EquipmentRef& equipment : CollectByCustomerIndex(seat, false)) {
        if (!equipment->IsBlender())
            equipment->ClearFoodTrayFoods();
        else if (equipment->FoodTrayHasFood(0) && equipment->IsBlenderFoodUnwanted())
            equipment->GetFoodTray(0)->ClearFood();
    }
}

// A piece with seats 1 and 2 is found for index 1, but not when singleOnly is set. Null entries
// are filtered out, so callers can use the results directly.
EquipmentManager::EquipmentList EquipmentManager::CollectByCustomerIndex(int index, bool singleOnly) const {
    EquipmentList found;
    for (const EquipmentRef& equipment : live) {
        if (!equipment)
            continue;
        const std::vector<int>& seats = equipment->GetCustomerIndexes();
        if (std::find(seats.begin(), seats.end(), index) == seats.end())
            continue;
        if (singleOnly && seats.size() != 1)
            continue;
        found.push_back(equipment);
    }
    return found;
}

// Without a hook the answer is false, so the caller knows that the food was not taken.
bool EquipmentManager::PutFoodInHand(const FoodRef& food) {
    return hooks.putFoodInHand && hooks.putFoodInHand(food);
}

// The default is the opposite of the other hooks': with no gate set every event is allowed, so a
// game without a tutorial is not held up.
bool EquipmentManager::CheckTutorialEvent(const std::wstring& event) {
    return !hooks.tutorialGate || hooks.tutorialGate(event);
}

// Null stands both for a missing hook and for whatever the hook itself fails to find, so callers
// must test the result.
std::shared_ptr<SpecialCakeDecoration> EquipmentManager::FindSpecialDecoration(const std::wstring& name) {
    return hooks.findDecoration ? hooks.findDecoration(name) : nullptr;
}

std::shared_ptr<SpecialCakeDecoration> EquipmentManager::PickRandomDecoration(const std::wstring& shape) {
    return hooks.pickDecoration ? hooks.pickDecoration(shape) : nullptr;
}

void EquipmentManager::SetCursor(int number) {
    if (hooks.setCursor)
        hooks.setCursor(number);
}

} // namespace Kit
