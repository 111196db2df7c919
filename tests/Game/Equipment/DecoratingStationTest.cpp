// The decorating station: a frosted cake decorated through the dialog's cake place
// (the dialog, the completion, the call, the cake taken), the refusals, the
// station's pieces, and the heroine's animation at the station.

#include "WorkCycleSupport.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/TestWidgetManager.h"
#include "Game/Equipment/MirelStation.h"
#include "Game/Food/BakeryProduct.h"
#include "Game/Food/ProductManager.h"
#include "Game/Food/SpecialDecorationTable.h"
#include "libCore/controls/GUICakePlace.h"
#include "libCore/scene/AScene.h"
#include "libCore/scene/ActiveScene.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <gtest/gtest.h>

namespace Kit::EquipmentTest {
namespace {

// The chocolate cake is here for the refusal case alone: kDecorations offers its heart on vanilla,
// so a chocolate cake finds nothing. The sprinkles serve the case of a component laid after the
// frosting.
const char* const kComponents = R"(<BakeryComponents>
  <cake name="vanilla" price="1"><Images><x id="LAYER"/></Images></cake>
  <cake name="chocolate" price="1"><Images><x id="LAYER"/></Images></cake>
  <frosting name="pink" price="2"><Images><x id="LAYER"/></Images></frosting>
  <sprinkles name="dots" price="1"><Images><x id="LAYER"/></Images></sprinkles>
  <decoration name="rose" price="3"><Images><x id="LAYER"/></Images></decoration>
</BakeryComponents>)";

// The id "Cake" is the configuration name that the fixture's Cake() helper passes to
// ConstructFromComponents, so the two must stay equal. Sprinkles and decoration share order 2,
// after the frosting.
const char* const kConfigs = R"(<BakeryConfigs><Cake id="Cake" width="8" height="8">
  <ImagesOrder><Object type="cake" image="x"/><Object type="frosting" image="x"/>
    <Object type="sprinkles" image="x"/><Object type="decoration" image="x"/></ImagesOrder>
  <TypesOrder fixed="false"><cake order="0"/><frosting order="1"/><sprinkles order="2"/><decoration order="2"/></TypesOrder>
</Cake></BakeryConfigs>)";

// Two roses on a heart, offered on vanilla cakes on every day without a sublevel.
const char* const kDecorations = R"(<SpecialDecorations>
  <Heart maxRadius="5"><Segments><Rose x="10" y="10"/><Rose x="30" y="10"/></Segments>
    <Defaults><Cursor>Rose</Cursor></Defaults><Sublevels>-1</Sublevels>
    <Product type="decoration" name="rose"/><Shapes><Vanilla/></Shapes></Heart>
</SpecialDecorations>)";

// The names have to match what the station looks for: the tests query the dialog as
// MirelStation::kDialog and reach the cake place through MirelStation::GetCakePlace().
const char* const kDialogs = R"(<Dialogs><SDD rect="0 0 400 300">
  <CakePlace name="CakePlace"><Size>0 0 400 300</Size><Buttons><Rose imageID="BTN" x="10" y="250"/></Buttons></CakePlace>
</SDD></Dialogs>)";

// The heroine's manager's decorations, as the game hands them to equipment.
class DecoratingHost : public FakeHost {
public:
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow. The -1 collected here is the value in the heart's Sublevels; the picks by shape
    // below rely on this call having been made.
    DecoratingHost() {
        TiXmlDocument document;
        EXPECT_TRUE(ParseXmlDocument(kDecorations, document));
        EXPECT_TRUE(table.LoadFrom(document.RootElement()));
        table.CollectForSublevel(-1);
    }
    std::shared_ptr<SpecialCakeDecoration> FindSpecialDecoration(const std::wstring& name) override {
        return table.Find(name);
    }
    // With a single decoration in the table the random pick is predictable: a vanilla shape gets
    // the heart, a chocolate one gets nothing. The tests that expect the name Heart depend on
    // that, so a second vanilla decoration in kDecorations would make them unsteady.
    std::shared_ptr<SpecialCakeDecoration> PickRandomDecoration(const std::wstring& shape) override {
        return table.PickRandom(shape);
    }
    SpecialDecorationTable table;
};

// Fixture with one working station at (500, 300) and the surroundings its dialog needs. SetUp
// fills the component and configuration singletons, loads the dialogs, puts up a running scene and
// then places the station; the tests steer the tutorial's answer through decorations.allowEvents.
class DecoratingStationTest : public BakeryFixture {
protected:
    void SetUp() override {
        images.images["LAYER"] = MakeSolidSheet(1, 1, 8, 8);
        images.images["FROST"] = MakeSolidSheet(1, 1, 60, 40);
        // Four cels, because the station's XML names frames 0 to 3: idle 0, working 1 and 2,
        // calling 3, and 0 and 1 for the lost day.
        images.images["BAKER"] = MakeSolidSheet(1, 4, 30, 60);
        images.images["PUFF"] = MakeSolidSheet(1, 3, 20, 20);
        images.images["MARK"] = MakeSolidSheet(1, 1, 6, 6);
        TiXmlDocument components, configs, dialogs;
        ASSERT_TRUE(ParseXmlDocument(kComponents, components));
        ASSERT_TRUE(BakeryProductComponents::Instance().Load(components.RootElement(), ComponentFilter()));
        ASSERT_TRUE(ParseXmlDocument(kConfigs, configs));
        ASSERT_TRUE(BakeryProductConfiguration::Instance().Load(configs.RootElement()));
        ASSERT_TRUE(ParseXmlDocument(kDialogs, dialogs));
        ASSERT_TRUE(dialogManager.LoadDialogElements(dialogs.RootElement()));
        // The running screen's scene, which shows the dialogs.
        TiXmlDocument sceneFile;
        ASSERT_TRUE(
            ParseXmlDocument("<Bakery><InterfaceLayer><Dialog/></InterfaceLayer></Bakery>", sceneFile));
        ASSERT_TRUE(scene.Load(sceneFile.RootElement()));
        widgets.AddWidget(&scene);
        scene.Activate(&widgets);
        // The lambda captures this fixture, so TearDown has to reset the source; otherwise it
        // would point at a destroyed scene once the test is over.
        SetActiveSceneSource([this] { return &scene; });
        // The frosting picture is found by shape and frosting, here Vanilla and then Pink, and its
        // offset (5, 6) is what the first test expects as the image position. The tags are
        // capitalised while the component names are lower case, and the two still have to match.
        station = Place(R"(<Decorator productType="cake"><MirelStation/>
            <Images><Image id="PIC"/></Images>
            <EqButtons><EqButton id="1" foodDefinition="Rose" x="0" y="-40"><LeftClickCommand>create</LeftClickCommand>
              <Images><ButtonImage id="BTN"/><HiliteImage id="BTN_HL"/></Images></EqButton></EqButtons>
            <ProductTrays><ProductTray id="0" width="40" height="30"><LeftClickCommand>getput</LeftClickCommand></ProductTray></ProductTrays>
            <Segments><Star/><Rose/></Segments>
            <FrostImages><Vanilla><Pink x="5" y="6">FROST</Pink></Vanilla></FrostImages>
            <PuffAnimation animationID="PUFF" x="3" y="-4" fps="20"/>
            <MirelAnimation><Idle animationID="BAKER">0</Idle><Working animationID="BAKER">1,2</Working>
              <Calling animationID="BAKER">3</Calling><Loosing animationID="BAKER">0,1</Loosing></MirelAnimation>
            <StationAttributes><NonCheckedPoint imageID="MARK" x="-3" y="-3"/></StationAttributes>
          </Decorator>)",
                        500, 300);
        // A fatal failure in SetUp keeps the test body from running, so the bodies and Station()
        // can dereference the pointer without a check.
        ASSERT_NE(station, nullptr);
    }
    // The order matters: the dialog is hidden and taken out of the scene while the manager can
    // still find it by name, and the manager's dialogs are cleared last.
    void TearDown() override {
        dialogManager.HideAllDialogs();
        scene.RemoveDialog(dialogManager.GetDialog(MirelStation::kDialog));
        widgets.RemoveWidget(&scene);
        SetActiveSceneSource(nullptr);
        dialogManager.ClearDialogs();
    }

    // A cast to a reference throws std::bad_cast if the XML built some other kind of equipment, so
    // a wrong type cannot pass unnoticed as a null pointer.
    MirelStation& Station() { return dynamic_cast<MirelStation&>(*station); }
    static BakeryProductRef Cake(std::vector<ComponentPair> components) {
        return BakeryProduct::ConstructFromComponents(std::move(components), L"Cake");
    }
    static BakeryProductRef FrostedCake() { return Cake({{L"cake", L"vanilla"}, {L"frosting", L"pink"}}); }
    // The heroine sent by the station's button, as a click on it does.
    bool SendByButton() { return Station().SendHeroine(L"create", L"Rose", *Station().GetButtons().front()); }
    bool DialogShown() const { return dialogManager.IsDialogShown(MirelStation::kDialog); }
    // Gives null both when there is no cake place and when what lies there is not a
    // SpecialCakeDecoration. The raw pointer owns nothing: use it only while something else keeps
    // the decoration alive.
    static SpecialCakeDecoration* Held() {
        GUICakePlace* place = MirelStation::GetCakePlace();
        return place ? dynamic_cast<SpecialCakeDecoration*>(place->GetDecoration().get()) : nullptr;
    }
    MirelAnimation::State HeroineState() { return Station().GetHeroineAnimation()->GetState(); }

    DecoratingHost decorations;
    // The dialogs of this test alone (their commands go with them).
    DialogsManager dialogManager;
    TestWidgetManager widgets{1024, 768};
    AScene scene{L"Bakery"};
    // Declared last and so released first, while the scene, the dialogs and the host that the
    // station works with still exist.
    EquipmentRef station;
};

TEST_F(DecoratingStationTest, AFrostedCakeIsDecoratedThroughTheDialogAndTakenAway) {
    const BakeryProductRef cake = FrostedCake();
    ASSERT_TRUE(station->AcceptProduct(cake, 0));
    // Putting the cake on the tray starts nothing by itself; the work begins when the heroine is
    // sent.
    EXPECT_EQ(HeroineState(), MirelAnimation::Idle);

    // Her task at the station opens the dialog with the heart on the frosted top.
    ASSERT_TRUE(SendByButton());
    EXPECT_TRUE(DialogShown());
    // The cake takes the decoration's name as soon as the dialog opens, though it has no
    // decoration until the last piece is placed.
    EXPECT_EQ(cake->GetName(), L"Heart");
    EXPECT_EQ(HeroineState(), MirelAnimation::Working);
    SpecialCakeDecoration* held = Held();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetChosenName(), L"rose");
    EXPECT_EQ(held->GetImage(), images.images["FROST"]);
    EXPECT_EQ(held->GetImagePosition(), Point(5, 6));
    EXPECT_FALSE(cake->HasSpecialDecoration());

    // The last rose completes it: the cake takes it, she calls; the dialog stays a second.
    const SharedImageRef rose = images.images["MARK"];
    EXPECT_TRUE(held->PlacePiece(Point(10, 10), L"Rose", Point(), rose));
    EXPECT_EQ(HeroineState(), MirelAnimation::Working);
    // The drop need not be exact: (31, 9) is about 1.4 pixels from the segment at (30, 10), well
    // within the heart's maxRadius of 5.
    EXPECT_TRUE(held->PlacePiece(Point(31, 9), L"Rose", Point(), rose));
    EXPECT_EQ(HeroineState(), MirelAnimation::Calling);
    EXPECT_TRUE(cake->HasSpecialDecoration());
    EXPECT_EQ(cake->FindComponentName(L"decoration"), L"rose");
    // Notices from the steps so far are run and dropped, so that the checks below see just what
    // the one-second wait brings.
    heroine.Drain();
    heroine.notifications.clear();
    const int second = StepsToReach(1.0f);
    // Stops one step short of the second to pin the moment down: the dialog is still up and
    // nothing has been announced. The single step after it must close the dialog and send the
    // notice.
    Tick(station, second - 1);
    heroine.Drain();
    EXPECT_TRUE(DialogShown());
    EXPECT_TRUE(heroine.notifications.empty());
    Tick(station);
    heroine.Drain();
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(heroine.notifications, std::vector<std::wstring>{L"equipment_decorator_work_finished"});

    // Taken off the station, she stands idle again.
    EXPECT_EQ(station->GiveProduct(0), cake);
    // Taking the cake is what ends the calling state; the dialog had closed before that.
    EXPECT_EQ(HeroineState(), MirelAnimation::Idle);
}

TEST_F(DecoratingStationTest, OnlyAFrostedCakeWithAFittingDecorationOpensTheDialog) {
    struct Case {
        const char* what;
        std::vector<ComponentPair> components;
        bool tutorialAllows;
    };
    // Each row spoils one condition and leaves the others met, so a refusal can be put down to
    // that condition.
    const Case cases[] = {
        {"a component after the frosting",
         {{L"cake", L"vanilla"}, {L"frosting", L"pink"}, {L"sprinkles", L"dots"}},
         true},
        {"no frosting", {{L"cake", L"vanilla"}}, true},
        {"no decoration for the shape", {{L"cake", L"chocolate"}, {L"frosting", L"pink"}}, true},
        {"the tutorial forbids it", {{L"cake", L"vanilla"}, {L"frosting", L"pink"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The station is shared by all the rows and a refused recipe leaves its cake on the tray,
        // so the previous cake has to go first.
        station->ClearTrayProduct(0);
        ASSERT_TRUE(station->AcceptProduct(Cake(c.components), 0));
        // Set after the cake is accepted, so that the tutorial's refusal bears on SelectRecipe and
        // not on filling the tray.
        decorations.allowEvents = c.tutorialAllows;
        // Accepting the cake may have made a sound; clearing the log makes the check below speak
        // for the refused recipe alone.
        sounds.log.clear();
        EXPECT_FALSE(station->SelectRecipe(L"Rose"));
        EXPECT_FALSE(DialogShown());
        EXPECT_EQ(HeroineState(), MirelAnimation::Idle);
        EXPECT_TRUE(sounds.log.empty());
        // The last row forbids events. Without this line the empty-tray check after the loop could
        // pass because of the tutorial instead of the empty tray.
        decorations.allowEvents = true;
    }
    // Nothing on the tray, or something that is no cake.
    station->ClearTrayProduct(0);
    EXPECT_FALSE(station->SelectRecipe(L"Rose"));
}

// A refused close has to leave everything as it was, the dialog and the working heroine alike, so
// that the same call succeeds once the tutorial allows it.
TEST_F(DecoratingStationTest, ClosingTheDialogAsksTheTutorial) {
    ASSERT_TRUE(station->AcceptProduct(FrostedCake(), 0));
    ASSERT_TRUE(SendByButton());
    decorations.allowEvents = false;
    Station().CloseDecorationWindow();
    EXPECT_TRUE(DialogShown());
    EXPECT_EQ(HeroineState(), MirelAnimation::Working);

    decorations.allowEvents = true;
    Station().CloseDecorationWindow();
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(HeroineState(), MirelAnimation::Idle);
}

// The day's end puts the decoration off whatever the lesson says: the dialog goes
// and the heroine leaves the station; with no dialog up she is left as she is
// (the lost day's animation).
TEST_F(DecoratingStationTest, TheDaysEndPutsTheDecorationOff) {
    ASSERT_TRUE(station->AcceptProduct(FrostedCake(), 0));
    ASSERT_TRUE(SendByButton());
    // Stays false to the end of the test: CloseDecorationWindow would be refused here, while
    // PutOffDecoration must go through.
    decorations.allowEvents = false;
    Station().PutOffDecoration();
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(HeroineState(), MirelAnimation::Idle);

    // The dialog is already gone, so the second call has nothing to put off. If it set the heroine
    // to Idle regardless, it would cut off the lost day's animation.
    Station().PlayLooseAnimation();
    Station().PutOffDecoration();
    EXPECT_EQ(HeroineState(), MirelAnimation::Loosing);
}

// The decoration is still unfinished here, with no rose placed. The cake can be taken all the
// same, and the dialog must not stay open for a cake that has left the tray.
TEST_F(DecoratingStationTest, TakingTheCakeClosesTheDialog) {
    ASSERT_TRUE(station->AcceptProduct(FrostedCake(), 0));
    ASSERT_TRUE(SendByButton());
    EXPECT_NE(station->GiveProduct(0), nullptr);
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(HeroineState(), MirelAnimation::Idle);
}

TEST_F(DecoratingStationTest, PiecesAreNamedAsTheStationOffersThem) {
    // An offered name is matched without regard to case and keeps the spelling it was given, so
    // ROSE stays ROSE. An unknown or empty name becomes Rose, even though Star is listed first.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"Star", L"Star"}, {L"ROSE", L"ROSE"}, {L"Ribbon", L"Rose"}, {L"", L"Rose"}};
    for (const auto& [given, expected] : cases) {
        std::wstring name = given;
        Station().NormalizeSegmentName(name);
        EXPECT_EQ(name, expected) << NarrowString(given);
    }
    // A station without segments has no name to fall back on, so even a sensible one is emptied.
    MirelStation bare(L"Bare");
    std::wstring name = L"Rose";
    bare.NormalizeSegmentName(name);
    EXPECT_EQ(name, L"");
}

TEST_F(DecoratingStationTest, TheHeroineAndThePuffMoveWithTheStation) {
    // The places are read before the move, so the test checks the shift from x 500 to 510 and does
    // not depend on the offsets in the XML.
    const float heroineX = Station().GetHeroineAnimation()->GetXF();
    const float puffX = Station().GetPuff()->GetXF();
    station->SetPosition(510, 300, true);
    EXPECT_EQ(Station().GetHeroineAnimation()->GetXF(), heroineX + 10);
    EXPECT_EQ(Station().GetPuff()->GetXF(), puffX + 10);
    EXPECT_EQ(Station().GetHeroineAnimation()->GetYF(), 300);
}

TEST_F(DecoratingStationTest, ACopyIsAStationOfItsOwn) {
    const EquipmentRef copy = station->Clone();
    auto& copied = dynamic_cast<MirelStation&>(*copy);
    EXPECT_EQ(copied.GetSegments(), Station().GetSegments());
    // An animation shared between the copies would move and change state for both stations at
    // once.
    EXPECT_NE(copied.GetHeroineAnimation(), Station().GetHeroineAnimation());
    EXPECT_EQ(copy->GetKindNumber(), static_cast<int>(EquipmentKind::MirelStation));
}

TEST_F(DecoratingStationTest, TheTrayHandsItsProductOnAsAskedAndDecoratesIt) {
    const ProductTrayRef tray = station->GetTray(0);
    // An empty tray refuses the decoration and gives null copies instead of failing.
    EXPECT_FALSE(tray->ApplySpecialDecoration(decorations.table.Find(L"Heart").get()));
    EXPECT_FALSE(tray->HasSpecialDecoration());
    EXPECT_EQ(tray->CopyProductAsProduct(), nullptr);
    EXPECT_EQ(tray->CopyBakeryProduct(), nullptr);

    const BakeryProductRef cake = FrostedCake();
    ASSERT_TRUE(station->AcceptProduct(cake, 0));
    // The decoration is accepted when the cake bears its name. In play the name is set when the
    // dialog opens; here the test sets it by hand.
    EXPECT_FALSE(tray->ApplySpecialDecoration(decorations.table.Find(L"Heart").get())); // no name yet
    cake->SetName(L"Heart");
    EXPECT_TRUE(tray->ApplySpecialDecoration(decorations.table.Find(L"Heart").get()));
    EXPECT_TRUE(tray->HasSpecialDecoration());

    // This copy is a plain product and no longer a bakery one, so its components cannot be asked
    // for, but the price and the mark of a special decoration come along.
    const ProductRef plain = tray->CopyProductAsProduct();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(AsBakeryProduct(plain.get()), nullptr);
    EXPECT_EQ(plain->GetPrice(), cake->GetPrice());
    EXPECT_TRUE(plain->HasSpecialDecoration());
    // The bakery copy is a separate object with the same content, unlike GiveProduct, which hands
    // over the very cake that was put in.
    const ProductRef copy = tray->CopyBakeryProduct();
    ASSERT_NE(AsBakeryProduct(copy.get()), nullptr);
    EXPECT_NE(copy, cake);
    EXPECT_TRUE(copy->IsSameAs(*cake));

    station->ClearTrayProduct(0);
    ASSERT_TRUE(station->AcceptProduct(std::make_shared<PricedProduct>(2.0f), 0));
    EXPECT_EQ(tray->CopyBakeryProduct(), nullptr); // no cake
}

// --- The heroine's animation at the station ----------------------------------------------------

class StationAnimationTest : public ::testing::Test {
protected:
    // The sheets a test uses must be in images before this call, since ResolveImages looks them up
    // here. Load is given the parent element, hence the Station wrapper. A failed ASSERT leaves
    // this helper only; the test itself goes on.
    void Load(const std::string& xml) {
        TiXmlDocument document;
        ASSERT_TRUE(ParseXmlDocument("<Station>" + xml + "</Station>", document));
        ASSERT_TRUE(animation.Load(document.RootElement()));
        animation.ResolveImages();
    }
    EquipmentImages images;
    MirelAnimation animation;
};

TEST_F(StationAnimationTest, AMissingPictureLeavesEachStateItsOwnAnimation) {
    images.images["WORK3"] = MakeSolidSheet(1, 3, 10, 10);
    Load(R"(<MirelAnimation><Idle animationID="NONE"/><WORKING animationID="WORK3" fps="50"/>
            <dancing animationID="PIC"/><Calling animationID="PIC"/></MirelAnimation>)");
    // The count holds although Idle's picture is missing and "dancing" is no state: neither adds
    // or removes a place, so Working keeps index 1. Its tag in capitals is recognised too.
    EXPECT_EQ(animation.GetAnimationCount(), MirelAnimation::kStateCount);
    animation.SetState(MirelAnimation::Working);
    EXPECT_EQ(animation.GetAnimationIndex(), 1);
    EXPECT_EQ(animation.GetImage(), images.images["WORK3"].get());
    animation.SetState(MirelAnimation::Calling);
    EXPECT_EQ(animation.GetImage(), images.images["PIC"].get());
    // A number that is no state is ignored and the current state stays.
    animation.SetState(7);
    EXPECT_EQ(animation.GetState(), MirelAnimation::Calling);
    // Idle gives no fps in the XML and gets the default of 12; Working keeps its own 50.
    EXPECT_EQ(animation.GetStateAnimation(MirelAnimation::Idle).fps, 12);
    EXPECT_EQ(animation.GetStateAnimation(MirelAnimation::Working).fps, 50);
}

// Both states use the same sheet at the same speed, so looping or stopping can come from the state
// alone.
TEST_F(StationAnimationTest, IdleLoopsAndLosingStopsOnItsLastFrame) {
    images.images["LOOP"] = MakeSolidSheet(1, 3, 10, 10);
    Load(
        R"(<MirelAnimation><Idle animationID="LOOP" fps="100"/><Loosing animationID="LOOP" fps="100"/></MirelAnimation>)");
    animation.SetState(MirelAnimation::Idle);
    for (int i = 0; i < 100; ++i)
        animation.Update();
    EXPECT_TRUE(animation.IsAnimationPlaying());
    animation.SetLoosing();
    for (int i = 0; i < 100; ++i)
        animation.Update();
    EXPECT_FALSE(animation.IsAnimationPlaying());
    // Cels count from 0, so 2 is the last of the three: the animation rests there and does not
    // jump back to the first.
    EXPECT_EQ(animation.GetCel(), 2);
}

} // namespace
} // namespace Kit::EquipmentTest
