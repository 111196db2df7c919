// The equipment of a day placed on the work spots of its screen.
#include "Game/Screens/Day/EquipmentPlacement.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace Kit {
namespace {

// Templates by name; the foods the player makes and the templates accepting each.
class FakeCatalog : public DayEquipmentCatalog {
public:
    void ClearEquipment() override { ++clears; }
    std::vector<std::wstring> CollectAvailableFoods() const override { return foods; }
    // A food with no entry gives an empty list, so a test names only the foods that matter to it.
    std::vector<EquipmentRef> CollectTemplatesAccepting(const std::wstring& food) const override {
        auto found = accepting.find(food);
        return found == accepting.end() ? std::vector<EquipmentRef>() : found->second;
    }
    // Finds a template by its exact id and gives null when none has it. The tests lean on that
    // null for names such as Dough and OtherDaysBin, which stand for equipment the day does not
    // offer.
    EquipmentRef FindTemplate(const std::wstring& name) const override {
        for (const EquipmentRef& t : available)
            if (t->GetId() == name)
                return t;
        return nullptr;
    }
    std::vector<EquipmentRef> CollectAvailableTemplates() const override { return available; }
    // The group is the name that Template() sets, so Oven2 gives "oven"; an unknown id gives an
    // empty group.
    std::wstring FindTemplateGroup(const std::wstring& id) const override {
        EquipmentRef found = FindTemplate(id);
        return found ? found->GetName() : L"";
    }
    std::vector<EquipmentRef> CollectCompulsoryFoodGenerators() const override { return generators; }
    // An empty name means the piece has no tutorial: Oven2 has no entry in the first test, and no
    // start command is expected for it.
    std::wstring GetTutorialName(const Equipment& equipment) const override {
        auto found = tutorials.find(equipment.GetId());
        return found == tutorials.end() ? L"" : found->second;
    }

    std::vector<std::wstring> foods;
    std::map<std::wstring, std::vector<EquipmentRef>> accepting;
    std::vector<EquipmentRef> available, generators;
    std::map<std::wstring, std::wstring> tutorials;
    // Counts the calls to ClearEquipment, so that a test can check that one filling clears the
    // catalog once.
    int clears = 0;
};

// A template of the id and group, 40 x 30.
EquipmentRef Template(const std::wstring& id, const std::wstring& group) {
    auto equipment = std::make_shared<Equipment>(id);
    equipment->SetName(group);
    // The pictures are all alike, so a test tells them apart by index, as it does for the broken
    // one. Their 40 x 30 size is what the expected places are worked out from.
    for (int i = 0; i < 5; ++i)
        equipment->AddAnimation(SceneTest::MakeSolidSheet(1, 1, 40, 30), "0", 1);
    return equipment;
}

// A spot with both of its points at (x, y). With the default orientation a 40 x 30 piece stands
// with its bottom centre there, so its corner is at (x - 20, y - 30): a spot at (300, 400) puts it
// at (280, 370).
WorkSpot Spot(int x, int y, int layer, std::vector<std::wstring> allow,
              int orientation = WorkSpot::BottomCentre) {
    WorkSpot spot;
    spot.Set(layer, Point(x, y), Point(x, y), {}, allow, orientation);
    return spot;
}

// Runs a placement against the fake catalog and a site whose callback records what is added to the
// screen.
class EquipmentPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The place is copied at the moment of adding, beside the reference. One piece can be
        // added twice and moved in between, and the reference alone would then show just its last
        // place.
        site.addEquipment = [this](const EquipmentRef& e) {
            placed.push_back(e);
            places.push_back({e->GetId(), e->GetX(), e->GetY(), e->GetLayer()});
        };
    }
    struct Placed {
        std::wstring id;
        int x, y, layer;
        bool operator==(const Placed& o) const {
            return id == o.id && x == o.x && y == o.y && layer == o.layer;
        }
    };

    // The catalog, site and command queue are declared before the placement because it is built
    // from them. The tests go on changing them afterwards, SetUp included, and the placement has
    // to see those changes.
    FakeCatalog catalog;
    EquipmentPlacementSite site;
    std::deque<std::wstring> startCommands;
    EquipmentPlacement placement{catalog, site, L"Bakery", startCommands};
    std::vector<EquipmentRef> placed;
    std::vector<Placed> places;
};

// The mixer is reached through the bread it accepts, as it is not among the available templates.
// The oven comes from those and from the map passed in.
TEST_F(EquipmentPlacementTest, CandidatesGoOnEverySpotThatAllowsThem) {
    EquipmentRef mixer = Template(L"Mixer1", L"mixer");
    EquipmentRef oven = Template(L"Oven2", L"oven");
    catalog.foods = {L"bread"};
    catalog.accepting[L"bread"] = {mixer};
    catalog.available = {oven};
    catalog.tutorials[L"Mixer1"] = L"TutorialMixer";
    // The allowed names differ from the groups in case, "Oven" for "oven" and "MIXER" for "mixer",
    // and must match all the same.
    site.workSpots = {Spot(100, 200, 3, {L"Oven"}), Spot(300, 400, 4, {L"mixer"}),
                      Spot(500, 400, 5, {L"MIXER"})};
    EquipmentMap screen, broken;
    placement.FillWorkSpots({{0, L"Oven2"}}, screen, broken);
    EXPECT_EQ(catalog.clears, 1);
    // In name order: the mixer (on both of its spots, ending on the last), the oven.
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0], (Placed{L"Mixer1", 280, 370, 4}));
    EXPECT_EQ(places[1], (Placed{L"Mixer1", 480, 370, 5}));
    EXPECT_EQ(places[2], (Placed{L"Oven2", 80, 170, 3}));
    // Filling puts the same object on both spots, not a copy for each, unlike PlaceEquipment,
    // which clones.
    EXPECT_EQ(placed[0], placed[1]);
    EXPECT_TRUE(placed[2]->IsClickable());
    // The tutorial is queued once for each spot the mixer is put on, hence twice for one piece.
    EXPECT_EQ(startCommands, (std::deque<std::wstring>{L"activate_tutorial(TutorialMixer)",
                                                       L"activate_tutorial(TutorialMixer)"}));
}

TEST_F(EquipmentPlacementTest, RecordedEquipmentOnItsSpotsBrokenWhereRecorded) {
    catalog.available = {Template(L"Oven2", L"oven"), Template(L"Auto1", L"AutoServer")};
    // The first spot is TopLeft, so its piece stands at the spot's own point, while the others use
    // the bottom centre.
    site.workSpots = {Spot(100, 200, 3, {L"oven"}, WorkSpot::TopLeft), Spot(300, 400, 4, {L"autoserver"}),
                      Spot(10, 10, 1, {L"mixer"}), Spot(20, 20, 1, {L"mixer"})};
    std::vector<std::string> reports;
    site.report = [&reports](const std::string& line) { reports.push_back(line); };
    // Entries 0 and 1 fit. Entry 2 is an oven on a mixer's spot, 3 has no template, and 7 and -1
    // lie outside the four spots. The reports come in order of spot number, so -1 is told first
    // although it is written last.
    EquipmentMap screen = {{0, L"Oven2"}, {1, L"Auto1"}, {2, L"Oven2"},
                           {3, L"Dough"}, {7, L"Oven2"}, {-1, L"Oven2"}};
    placement.PlaceEquipment(screen, {{0, L"Oven2"}});
    // What cannot stand on its spot is told, and the spot stays empty.
    EXPECT_EQ(reports, (std::vector<std::string>{
                           "equipment Oven2 is for work spot -1, which the screen has not",
                           "equipment Oven2 does not fit work spot 2; the spot stays empty",
                           "equipment Dough on work spot 3 is not the shop's; the spot stays empty",
                           "equipment Oven2 is for work spot 7, which the screen has not"}));
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0], (Placed{L"Oven2", 100, 200, 3})); // top-left on its spot
    EXPECT_EQ(places[1], (Placed{L"Auto1", 280, 370, 4}));
    EXPECT_TRUE(placed[0]->IsBroken());
    EXPECT_EQ(placed[0]->GetAnimationIndex(), Equipment::BrokenPicture);
    EXPECT_FALSE(placed[1]->IsBroken());
    EXPECT_EQ(placed[1]->GetWorkSpot().x, 300);
    EXPECT_NE(placed[0], catalog.available[0]); // a clone, not the template
    // The catalog has no tutorial names here: this one comes from the placement itself and ends
    // with the location name it was built with.
    EXPECT_EQ(startCommands,
              std::deque<std::wstring>{L"activate_tutorial(TutorialFirstTimeAutoserverBakery)"});
}

// A day's bin on a spot of its own in the display stand's place: the player's
// stand stays out that day (it was drawn behind the bin), and nothing else does.
TEST_F(EquipmentPlacementTest, APieceOnALaterSpotAtTheSamePlaceTakesThatPlace) {
    catalog.available = {Template(L"Stand", L"displaystand"), Template(L"Bin", L"trash"),
                         Template(L"Oven2", L"oven")};
    // Spots 0 and 2 share the point (560, 465), and the oven's spot between them stands apart.
    site.workSpots = {Spot(560, 465, 1, {L"displaystand"}), Spot(400, 465, 1, {L"oven"}),
                      Spot(560, 465, 1, {L"trash"})};
    EquipmentMap screen = {{0, L"Stand"}, {1, L"Oven2"}, {2, L"Bin"}};
    placement.PlaceEquipment(screen, {});
    // Of three recorded pieces two are added: the bin on spot 2 displaces the stand on spot 0, and
    // the oven is untouched.
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].id, L"Oven2");
    EXPECT_EQ(places[1].id, L"Bin");

    // The log keeps growing over calls, so it is emptied before each new placement that is
    // checked.
    places.clear();
    screen = {{0, L"Stand"}, {1, L"Oven2"}}; // a day without the bin
    placement.PlaceEquipment(screen, {});
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].id, L"Stand");

    // A bin this day cannot place (another day's, or one on a spot that does not
    // take it) takes no place: the player's stand stands.
    for (const auto& [bin, spots] : std::vector<std::pair<std::wstring, std::vector<std::wstring>>>{
             {L"OtherDaysBin", {L"trash"}}, {L"Bin", {L"tv"}}}) {
        places.clear();
        // Only the third spot changes from case to case. The first bin has no template although
        // the spot takes trash; the second has one, but the spot takes only a tv.
        site.workSpots[2] = Spot(560, 465, 1, spots);
        screen = {{0, L"Stand"}, {1, L"Oven2"}, {2, bin}};
        placement.PlaceEquipment(screen, {});
        ASSERT_EQ(places.size(), 2u) << NarrowString(bin);
        EXPECT_EQ(places[0].id, L"Stand") << NarrowString(bin);
    }
}

// An empty record is filled from the site's default equipment, and the caller's map is changed to
// match. The compulsory generators are placed without being recorded in it.
TEST_F(EquipmentPlacementTest, DefaultEquipmentAndCompulsoryGenerators) {
    catalog.available = {Template(L"Oven2", L"oven")};
    catalog.generators = {Template(L"Flour", L"generator"), Template(L"Sugar", L"generator")};
    catalog.tutorials[L"Flour"] = L"TutorialFlour";
    // Generators are matched by id, as their group "generator" is on no spot. Flour fits spots 1
    // and 2 and takes just the first, where FillWorkSpots would have used both.
    site.workSpots = {Spot(100, 200, 3, {L"oven"}), Spot(300, 400, 4, {L"flour"}),
                      Spot(500, 400, 4, {L"Flour"})};
    site.defaultEquipment = {{0, L"Oven2"}};
    EquipmentMap screen;
    placement.PlaceEquipment(screen, {});
    EXPECT_EQ(screen, site.defaultEquipment);
    ASSERT_EQ(places.size(), 2u);
    // The generator is added before the default oven, although the oven's spot has the lower
    // number.
    EXPECT_EQ(places[0], (Placed{L"Flour", 280, 370, 4})); // the first spot that allows it; Sugar has none
    EXPECT_EQ(places[1], (Placed{L"Oven2", 80, 170, 3}));
    EXPECT_EQ(startCommands, std::deque<std::wstring>{L"activate_tutorial(TutorialFlour)"});
}

} // namespace
} // namespace Kit
