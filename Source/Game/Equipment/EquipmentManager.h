#pragma once

#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentInfo.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Food/Food.h"
#include "Game/Scene/ImageObject.h"
#include "libCore/CommandHandler.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class Check;
class CommandListener;
class CustomerPrototype;

// The play style of the current customer manager, which decides how equipment is
// read: the bakery's third-person style reads product trays ("product mode") and
// product types from attributes, the first-person style (a kind of the
// third-person one) makes food, other styles read neither.
enum class CustomerManagerStyle { None, ThirdPerson, FirstPerson, Other };

// The screen an equipment file is loaded for. `None` takes the product mode from
// the current customer manager's style.
enum class TemplateScreen { None, FirstPersonGame, RecipeShop, ThirdPersonGame, Other };

// What the kinds built elsewhere offer the manager. A kind derives from
// Equipment and from its interface here; the manager finds it by its kind number
// and reaches it through the interface.
class PhoneLine {
public:
    virtual ~PhoneLine() = default;
    // Takes the scheduled phone order of the customer; false when it cannot.
    virtual bool OfferCall(const std::shared_ptr<CustomerPrototype>& prototype) = 0;
};

class WrapperWindow {
public:
    virtual ~WrapperWindow() = default;
    virtual int GetWrapperId() const = 0;
    virtual bool IsRibbonDone() const = 0;
    virtual void StartBlink() = 0;
    // The day is over: the ribbon dialog, when it is up, goes (the wrapping is
    // put off for good).
    virtual void PutOffWrapping() = 0;
};

class DecorationWindow {
public:
    virtual ~DecorationWindow() = default;
    virtual void CloseDecorationWindow() = 0;
    // The day is over: the decorating dialog, when it is up, goes and the
    // heroine leaves the station (the decoration is put off for good).
    virtual void PutOffDecoration() = 0;
    // A decoration's piece name as the station offers it (the decorating
    // station: kept when it is one of its pieces, letter case aside, else its last
    // piece; empty when it has none). The base keeps every name.
    virtual void NormalizeSegmentName(std::wstring& /*name*/) const {}
};

// What the manager asks of the rest of the game. Each part installs its own; an
// empty one answers no style, lets every tutorial event happen and does nothing.
struct EquipmentManagerHooks {
    std::function<CustomerManagerStyle()> customerManagerStyle;
    // The current customer manager tells every customer the television's channel
    // and hearts.
    std::function<void(int channel, int hearts)> tvStarted;
    // The heroine's tutorial gate.
    std::function<bool(const std::wstring& event)> tutorialGate;
    // The application's mouse cursor.
    std::function<void(int number)> setCursor;
    // The screen manager's held food; the answer is whether it took it.
    std::function<bool(const FoodRef& food)> putFoodInHand;
    // The heroine's manager's special cake decorations: by name, and a random one
    // of the day offering a shape.
    std::function<std::shared_ptr<SpecialCakeDecoration>(const std::wstring& name)> findDecoration;
    std::function<std::shared_ptr<SpecialCakeDecoration>(const std::wstring& shape)> pickDecoration;
    // A tutorial runs on the screen.
    std::function<bool()> tutorialRunning;
    // The running screen is the bakery's playing screen.
    std::function<bool()> bakeryScreenActive;
    // The item held under the cursor: whether there is one, and dropping it.
    std::function<bool()> holdsItem;
    std::function<void()> dropHeldItem;
};

// The equipment of the running shop: the templates read from its equipment files
// (by id and by group), the shop descriptions, the equipment placed on the level
// screen (numbered from 1 in the order placed; heroine tasks name equipment by
// that number), the product types the shop's equipment makes, the mistake
// animation the food trays copy, and the bill sign every heroine task copies.
// Ids and group names are compared ignoring letter case: keys are kept
// lower-cased and every lookup lower-cases its argument.
//
// It answers the equipment's questions (EquipmentHost) once the game installs it,
// and takes the commands `load_equipment_templates`, `tv_started`,
// `sublevel_loosed`, `wraping_hided` and `sdd_close`.
//
// Main thread, except the loads, which a screen's loading thread runs under the
// resource manager's lock.
class EquipmentManager : public CommandHandler, public EquipmentHost {
public:
    using EquipmentList = std::deque<EquipmentRef>;
    using TemplateMap = std::map<std::wstring, EquipmentRef>;
    using GroupMap = std::map<std::wstring, TemplateMap>;
    using ProductTypeMap = std::map<std::wstring, std::map<std::wstring, unsigned char>>;
    using ProductsByType = std::map<std::wstring, std::vector<std::wstring>>;

    static constexpr const wchar_t* kDefaultTemplates = L"Data/Resources/Equipment/Equipment.xml";
    static constexpr const wchar_t* kMistakeFile = L"Data/Resources/Equipment/Advanced/Mistake.xml";
    static constexpr const char* kMistakeImage = "IMAGE_EQUIPMENT_MISTAKE";

    // The game's manager, made (with its commands registered) on first use.
    static EquipmentManager& Instance();

    // A manager of its own (tests); it registers no commands until asked.
    EquipmentManager();
    ~EquipmentManager() override;
    EquipmentManager(const EquipmentManager&) = delete;
    EquipmentManager& operator=(const EquipmentManager&) = delete;

    void RegisterCommands(CommandListener& commands);
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

    void SetHooks(EquipmentManagerHooks newHooks) { hooks = std::move(newHooks); }
    const EquipmentManagerHooks& GetHooks() const { return hooks; }

    // Between games: the live equipment, the templates and the mistake animation
    // go; descriptions, product types and the all-active flag stay.
    void Reset();

    // --- Templates -------------------------------------------------------------------------
    // Reads the equipment file's elements through the factory into templates. Without
    // keep the file's templates replace all others; with keep they are added,
    // replacing those of the same id. A full load also needs the mistake animation.
    // False (the templates as they were) when the file does not read, has no root
    // `Equipment`, or a full load finds no mistake animation.
    bool LoadTemplates(const std::wstring& path, TemplateScreen screen, bool keep);
    bool LoadDefaultTemplates();
    // Stores a template under its lower-cased id and in its lower-cased group (the
    // scene name the description gave it), replacing one of that id there.
    void AddTemplate(const EquipmentRef& equipment);
    void ClearTemplates();
    const TemplateMap& GetTemplates() const { return templates; }
    const GroupMap& GetGroups() const { return groups; }
    // Empty when there is none.
    const EquipmentRef& FindTemplate(const std::wstring& id) const;
    // The first group, in name order, that holds the id; empty when none.
    std::wstring FindTemplateGroup(const std::wstring& id) const;
    // The smallest id of the group; empty when none.
    std::wstring GetFirstTemplateInGroup(const std::wstring& group) const;
    // A new copy of the id's template as the first group (in name order) holds it.
    EquipmentRef CloneTemplate(const std::wstring& id) override;
    // New copies of the compulsory templates, in id order; of those that are food
    // generators only.
    EquipmentList CollectAvailableTemplates() const;
    EquipmentList CollectCompulsoryFoodGenerators() const;

    // --- Descriptions ---------------------------------------------------------------------
    // Replaces the descriptions with the file's; false (the old ones kept) when it
    // does not read or has no root `Equipment`.
    bool LoadDescriptions(const std::wstring& path);
    const EquipmentInfoTable& GetDescriptions() const { return descriptions; }
    const EquipmentInfo* FindDescription(const std::wstring& lowerId) const override;
    // The Next of the id's description; empty when none.
    const std::wstring& GetNextUpgrade(const std::wstring& id) const;
    // The id of the first description (in id order) whose Next is the id.
    const std::wstring& FindInfoUpgradingTo(const std::wstring& id) const;

    // --- Live equipment --------------------------------------------------------------------
    // Appends it, numbers it (the first placed is 1) and readies it for the level.
    void AddEquipment(const EquipmentRef& equipment);
    void ClearEquipment() { live.clear(); }
    const EquipmentList& GetEquipment() const { return live; }
    // New copies of the live food generators, in live order.
    EquipmentList CollectFoodGenerators() const;
    // The first match in live order, or an empty pointer.
    const EquipmentRef& FindById(unsigned index) const;
    const EquipmentRef& FindTV() const;
    const EquipmentRef& FindPhone() const;
    const EquipmentRef& FindWrapperStation(int id) const;
    const EquipmentRef& FindByGroup(const std::wstring& group) const;
    const EquipmentRef& FindDisplayStand() const;
    const EquipmentRef& FindMirelStation() const;
    bool HasMirelStation() const { return FindMirelStation() != nullptr; }

    // --- Mistake animation and bill sign --------------------------------------------------------
    // Reads the mistake animation from its file; false (the old one kept) when the
    // file or one of its elements is missing.
    bool LoadMistakeImage();
    const ImageObjectRef& GetMistakeImage() const { return mistake; }
    // The bill sign every heroine task copies; it belongs to the game session.
    static const std::shared_ptr<Check>& GetCheckPrototype();

    // --- Product types ----------------------------------------------------------------------------
    // Reads, for each element of an equipment file, the product type and the foods or
    // components it makes. Without keep the map is replaced and the bill sign reads
    // its configuration again. False (nothing changed) for a file that does not read
    // or has no root `Equipment`.
    bool LoadProductTypes(const std::wstring& path, bool keep);
    const ProductTypeMap& GetProductTypes() const { return productTypes; }
    // What the live equipment makes, by lower-cased product type, sorted and
    // without duplicates; the heroine's stations left out when asked.
    ProductsByType CollectProductsByEquipment(bool withoutStation) const;

    // --- Commands and level hooks -------------------------------------------------------------------
    // The phone's answer to the order; false without a live phone.
    virtual bool OfferPhoneCall(const std::shared_ptr<CustomerPrototype>& prototype);
    virtual void PlayLooseAnimations();
    void CloseWrapperWindow(int id);
    void CloseDecorationWindow();
    // The day is over (its accounts come): every station's dialog of the work
    // under way (the decorating dialog, the ribbon dialogs) goes. A day's dialog
    // that is not modal is drawn with the accounts, over or under them, and one
    // over them takes the clicks meant for them.
    void PutOffTheDaysWork();
    void SetAllEquipmentActive(bool on);
    bool IsAllEquipmentActive() const { return allActive; }
    // Clears every busy flag, then marks the live equipment that is the object;
    // whether there was one.
    bool MarkBusyEquipment(const ImageObject* object);
    void MouseOverAll(int x, int y);
    // The live equipment serving the customer seat (with single only: that seat
    // alone), in live order.
    EquipmentList CollectByCustomerIndex(int index, bool singleOnly) const;
    bool PutFoodInHand(const FoodRef& food);
    // Orders changed (a customer left its money, a behaviour changed orders): the
    // first blender holding a drink that nobody orders any more throws it away
    // and falls quiet; the others are left for a later call.
    void FinishBlenderWork();
    // The customer of the seat has gone (or leaves in anger): what lies for it on
    // the equipment serving that seat goes, so that nothing it left waits on the
    // counter for the day's end nor meets the seat's next customer. A blender keeps
    // a drink another of its customers still orders.
    void ResetForCustomer(int seat);

    // EquipmentHost.
    bool CheckTutorialEvent(const std::wstring& event) override;
    void SetCursor(int number) override;
    std::shared_ptr<SpecialCakeDecoration> FindSpecialDecoration(const std::wstring& name) override;
    std::shared_ptr<SpecialCakeDecoration> PickRandomDecoration(const std::wstring& shape) override;
    bool IsTutorialRunning() const override { return hooks.tutorialRunning && hooks.tutorialRunning(); }
    bool IsBakeryScreenActive() const override {
        return hooks.bakeryScreenActive && hooks.bakeryScreenActive();
    }
    bool HoldsItem() const override { return hooks.holdsItem && hooks.holdsItem(); }
    void DropHeldItem() override {
        if (hooks.dropHeldItem)
            hooks.dropHeldItem();
    }

private:
    const EquipmentRef& FindFirst(const std::function<bool(const Equipment&)>& match) const;
    bool ReadTemplates(const std::wstring& path, TemplateScreen screen, bool keep, TemplateMap& newTemplates,
                       GroupMap& newGroups);
    bool ProductModeFor(TemplateScreen screen) const;
    CustomerManagerStyle Style() const;

    ProductTypeMap productTypes;
    EquipmentInfoTable descriptions;
    EquipmentList live;
    TemplateMap templates;
    GroupMap groups;
    ImageObjectRef mistake;
    bool allActive = false;
    EquipmentManagerHooks hooks;
};

} // namespace Kit
