#pragma once

#include "Game/Equipment/Equipment.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Scene/WorkSpot.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace Kit {

// What placing the equipment of a day asks of the equipment and food managers.
class DayEquipmentCatalog {
public:
    virtual ~DayEquipmentCatalog() = default;
    // Empties the live equipment list.
    virtual void ClearEquipment() = 0;
    // The foods the player can make (those of the bought recipes).
    virtual std::vector<std::wstring> CollectAvailableFoods() const = 0;
    // Clones of the templates that accept the food.
    virtual std::vector<EquipmentRef> CollectTemplatesAccepting(const std::wstring& food) const = 0;
    // The template of that name; null when none.
    virtual EquipmentRef FindTemplate(const std::wstring& name) const = 0;
    // Clones of the templates available to the player, in their order.
    virtual std::vector<EquipmentRef> CollectAvailableTemplates() const = 0;
    // The group that holds the template id; empty when none.
    virtual std::wstring FindTemplateGroup(const std::wstring& id) const = 0;
    // Clones of the food generators every screen must have.
    virtual std::vector<EquipmentRef> CollectCompulsoryFoodGenerators() const = 0;
    // The equipment's own tutorial scenario; empty when it has none.
    virtual std::wstring GetTutorialName(const Equipment& equipment) const = 0;
};

// The screen's side of the placement: its work spots in layout order, the layout's
// default equipment, and where placed equipment goes.
struct EquipmentPlacementSite {
    std::vector<WorkSpot> workSpots;
    EquipmentMap defaultEquipment;
    std::function<void(const EquipmentRef&)> addEquipment;
    // Told of recorded equipment that is not placed (unknown, or not for its spot).
    std::function<void(const std::string&)> report;
};

// Places the day's equipment on the work spots of a screen as it loads: every
// template that can make a food the player has and every piece recorded for the
// day on each spot that allows it, the compulsory food generators, and the
// equipment recorded on the spots (broken where the day's record says so; what
// cannot be placed is reported and its spot left empty; a piece whose place a
// piece standing on a later spot takes stays out). The
// tutorial activations of new equipment are appended to `startCommands`.
class EquipmentPlacement {
public:
    EquipmentPlacement(DayEquipmentCatalog& catalog, EquipmentPlacementSite& site, std::wstring screenName,
                       std::deque<std::wstring>& startCommands)
        : catalog(catalog), site(site), screenName(std::move(screenName)), startCommands(startCommands) {}

    // The clones of the templates named by the recorded equipment, in spot order.
    std::vector<EquipmentRef> ScreenEquipmentList(const EquipmentMap& recorded) const;
    void FillWorkSpots(const EquipmentMap& recorded, EquipmentMap& screenEquipment,
                       const EquipmentMap& brokenEquipment);
    void PlaceEquipment(EquipmentMap& screenEquipment, const EquipmentMap& brokenEquipment);
    void AddCompulsoryFoodGenerators();

private:
    void Place(const EquipmentRef& equipment, const WorkSpot& spot, bool topLeft);
    // The template among `available` of that id and of the template group
    // `group` (lower case) that fits the spot, or null.
    static EquipmentRef FindPlaceable(const std::wstring& id, const std::wstring& group, const WorkSpot& spot,
                                      const std::vector<EquipmentRef>& available);
    // The piece of that id is the shop's on this day and fits the spot.
    bool CanStandOn(const std::wstring& id, const WorkSpot& spot,
                    const std::vector<EquipmentRef>& available) const;
    // Another piece of the screen's equipment stands on a later spot at the same
    // place as the spot of that index.
    bool IsTakenByALaterSpot(const EquipmentMap& screenEquipment, int index,
                             const std::vector<EquipmentRef>& available) const;
    void QueueAutoserverTutorial();
    void Report(const std::string& line) const;

    DayEquipmentCatalog& catalog;
    EquipmentPlacementSite& site;
    std::wstring screenName;
    std::deque<std::wstring>& startCommands;
};

} // namespace Kit
