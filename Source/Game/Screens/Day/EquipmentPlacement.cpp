// The equipment of a day on the work spots of its screen.
#include "Game/Screens/Day/EquipmentPlacement.h"

#include "Framework/Util/StringUtil.h"

#include <map>

namespace Kit {
// The id is compared without regard to case, and the candidate's name must equal the group, which
// the caller passes in lower case. The first match in list order wins.
EquipmentRef EquipmentPlacement::FindPlaceable(const std::wstring& id, const std::wstring& group,
                                               const WorkSpot& spot,
                                               const std::vector<EquipmentRef>& available) {
    const std::wstring lowerId = LowerCaseCopyW(id);
    for (const EquipmentRef& candidate : available)
        if (candidate && !candidate->GetId().empty() && LowerCaseCopyW(candidate->GetId()) == lowerId &&
            LowerCaseCopyW(candidate->GetName()) == group && spot.Allows(candidate->GetName()))
            return candidate;
    return nullptr;
}

// Applies the same tests as PlaceEquipment, so a piece gives way only to one that will really be
// placed.
bool EquipmentPlacement::CanStandOn(const std::wstring& id, const WorkSpot& spot,
                                    const std::vector<EquipmentRef>& available) const {
    const std::wstring group = LowerCaseCopyW(catalog.FindTemplateGroup(id));
    return !group.empty() && spot.Allows(group) && FindPlaceable(id, group, spot, available);
}

// The index must already be in range, as PlaceEquipment checks before it calls; it is used here
// without a test.
bool EquipmentPlacement::IsTakenByALaterSpot(const EquipmentMap& screenEquipment, int index,
                                             const std::vector<EquipmentRef>& available) const {
    const WorkSpot& spot = site.workSpots[static_cast<size_t>(index)];
    // The map is sorted by spot index, so upper_bound begins at the first spot after this one. If
    // spots 2 and 7 share a place, 2 looks at 7 but 7 never looks back at 2, and just one of them
    // gives way.
    for (auto later = screenEquipment.upper_bound(index); later != screenEquipment.end(); ++later) {
        if (later->second.empty() || later->first < 0 ||
            static_cast<size_t>(later->first) >= site.workSpots.size())
            continue;
        const WorkSpot& other = site.workSpots[static_cast<size_t>(later->first)];
        // Only a piece that stands there takes the place: one this day cannot place
        // (another day's bin) leaves it to the piece of the earlier spot.
        if (other.x == spot.x && other.y == spot.y && CanStandOn(later->second, other, available))
            return true;
    }
    return false;
}

void EquipmentPlacement::Report(const std::string& line) const {
    if (site.report)
        site.report(line);
}

// A name without a template is skipped silently. The result holds clones, so placing them does not
// move the templates, and the spot indexes are lost.
std::vector<EquipmentRef> EquipmentPlacement::ScreenEquipmentList(const EquipmentMap& recorded) const {
    std::vector<EquipmentRef> list;
    for (const auto& [index, name] : recorded)
        if (EquipmentRef found = catalog.FindTemplate(name))
            list.push_back(found->Clone());
    return list;
}

void EquipmentPlacement::Place(const EquipmentRef& equipment, const WorkSpot& spot, bool topLeft) {
    // A top-left spot gives the corner itself; any other spot marks the middle of the bottom edge.
    // A piece 80 wide and 60 high on a spot at (200, 300) gets its corner at (160, 240).
    if (topLeft)
        equipment->SetPosition(spot.x, spot.y, false);
    else
        equipment->SetPosition(spot.x - equipment->GetWidth() / 2, spot.y - equipment->GetHeight(), false);
    equipment->ResetButtons();
    equipment->SetLayer(spot.layer, false);
    equipment->SetClickable(true);
}

void EquipmentPlacement::QueueAutoserverTutorial() {
    // The screen name is part of the scenario name: a screen called Cafe asks for
    // TutorialFirstTimeAutoserverCafe. The command is only queued here.
    startCommands.push_back(L"activate_tutorial(TutorialFirstTimeAutoserver" + screenName + L")");
}

// Runs in a fixed order: the live list is emptied, the candidates are put on the spots that allow
// them, then PlaceEquipment adds the compulsory generators and the pieces of the screen's record.
// Clearing any later would lose pieces just added.
void EquipmentPlacement::FillWorkSpots(const EquipmentMap& recorded, EquipmentMap& screenEquipment,
                                       const EquipmentMap& brokenEquipment) {
    catalog.ClearEquipment();
    // Keyed by name, so a template that accepts several foods is one candidate, not one for each
    // food.
    std::map<std::wstring, EquipmentRef> candidates;
    for (const std::wstring& food : catalog.CollectAvailableFoods())
        for (const EquipmentRef& accepting : catalog.CollectTemplatesAccepting(food))
            if (accepting)
                candidates[accepting->GetName()] = accepting->Clone();
    // Recorded pieces come second and so replace a food candidate of the same name.
    for (const EquipmentRef& listed : ScreenEquipmentList(recorded))
        candidates[listed->GetName()] = listed;
    for (const auto& [name, candidate] : candidates) {
        for (const WorkSpot& spot : site.workSpots) {
            if (!spot.Allows(name))
                continue;
            Place(candidate, spot, false);
            if (site.addEquipment)
                site.addEquipment(candidate);
            if (LowerCaseCopyW(candidate->GetId()) == L"autoserver")
                QueueAutoserverTutorial();
            std::wstring tutorial = catalog.GetTutorialName(*candidate);
            if (!tutorial.empty())
                startCommands.push_back(L"activate_tutorial(" + tutorial + L")");
        }
    }
    PlaceEquipment(screenEquipment, brokenEquipment);
}

// The compulsory generators go in first, before the early return, so a screen with no equipment
// still gets them.
void EquipmentPlacement::PlaceEquipment(EquipmentMap& screenEquipment, const EquipmentMap& brokenEquipment) {
    AddCompulsoryFoodGenerators();
    // The layout's default is written into the caller's map, so the caller sees afterwards what
    // was used for the day.
    if (screenEquipment.empty())
        screenEquipment = site.defaultEquipment;
    if (screenEquipment.empty())
        return;
    std::vector<EquipmentRef> available = catalog.CollectAvailableTemplates();
    for (const auto& [index, id] : screenEquipment) {
        // Checked before anything indexes workSpots: with 6 spots, indexes 0 to 5 pass. A bad
        // entry is reported and skipped, and the rest are still placed.
        if (index < 0 || static_cast<size_t>(index) >= site.workSpots.size() || id.empty()) {
            Report("equipment " + AsciiForLog(id) + " is for work spot " + std::to_string(index) +
                   ", which the screen has not");
            continue;
        }
        // A day's piece in place of another (the bin where the display stand
        // stands) stands on a spot of its own at that place, after it: the player's
        // piece there stays out for the day instead of being drawn over.
        if (IsTakenByALaterSpot(screenEquipment, index, available))
            continue;
        const WorkSpot& spot = site.workSpots[static_cast<size_t>(index)];
        std::wstring group = LowerCaseCopyW(catalog.FindTemplateGroup(id));
        // The reports do not leave the loop; the lookup below still decides whether a piece is
        // placed.
        if (group.empty())
            Report("equipment " + AsciiForLog(id) + " on work spot " + std::to_string(index) +
                   " is not the shop's; the spot stays empty");
        else if (!spot.Allows(group))
            Report("equipment " + AsciiForLog(id) + " does not fit work spot " + std::to_string(index) +
                   "; the spot stays empty");
        // Null without a report above means that the group fits the spot but no matching piece is
        // available to the player; the spot then stays empty.
        if (const EquipmentRef candidate = FindPlaceable(id, group, spot, available)) {
            // A clone for each spot lets the same id stand on several spots, each with its own
            // position and broken state.
            EquipmentRef placed = candidate->Clone();
            placed->ResolveResources();
            Place(placed, spot, spot.orientation == WorkSpot::TopLeft);
            placed->SetWorkSpot(spot);
            // Being listed under the spot's index is enough; the value stored there is not read.
            if (brokenEquipment.count(index)) {
                placed->SetAnimationIndex(Equipment::BrokenPicture);
                placed->SetBroken(true);
            }
            if (site.addEquipment)
                site.addEquipment(placed);
            // The group decides here, while FillWorkSpots goes by the piece's id.
            if (group == L"autoserver")
                QueueAutoserverTutorial();
        }
    }
}

// Each generator goes on the first spot, in layout order, that allows it; one that no spot allows
// is left out without a report.
void EquipmentPlacement::AddCompulsoryFoodGenerators() {
    for (const EquipmentRef& generator : catalog.CollectCompulsoryFoodGenerators()) {
        if (!generator)
            continue;
        for (const WorkSpot& spot : site.workSpots) {
            // The spot is asked about the generator's id here, not its name as in FindPlaceable.
            if (!spot.Allows(generator->GetId()))
                continue;
            EquipmentRef placed = generator->Clone();
            placed->ResolveResources();
            Place(placed, spot, false);
            placed->SetWorkSpot(spot);
            if (site.addEquipment)
                site.addEquipment(placed);
            std::wstring tutorial = catalog.GetTutorialName(*generator);
            if (!tutorial.empty())
                startCommands.push_back(L"activate_tutorial(" + tutorial + L")");
            // One spot is enough: going on would put a further copy on every other spot that
            // allows it.
            break;
        }
    }
}

} // namespace Kit
