// The boutique's wrapping station: what it reads, the big box's blinking while an
// order waits, the clicks that cannot start a ribbon, and a ribbon tied through
// the dialog with the wrap price it brings.

#include "SpecialEquipmentSupport.h"
#include "WorkCycleSupport.h"

#include "Framework/Widgets/TestWidgetManager.h"
#include "Game/Equipment/WrapperStation.h"
#include "Game/Food/SpecialCakeDecoration.h"
#include "Game/Food/SpecialDecorationTable.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUICakePlace.h"
#include "libCore/scene/AScene.h"
#include "libCore/scene/ActiveScene.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <gtest/gtest.h>

namespace Kit::EquipmentTest {
namespace {

class Waiting : public WrappingCustomer {
public:
    const std::vector<bool>& GetWrapFlags() const override { return flags; }
    void WrappingFinished(const SharedImageRef&, float price) override { prices.push_back(price); }
    std::vector<bool> flags{true};
    std::vector<float> prices;
};

class WrapperStationTest : public BakeryFixture {
protected:
    WrapperStationTest() { images.images["BOX"] = MakeSolidSheet(1, 1, 30, 20); }
    WrapperStation& Station(const std::string& attributes = R"(blinkTime="2")", bool records = true) {
        station =
            Place(R"(<GiftTable><WrapperStation id="2" dialogID="RIBBON" wrapPrice="5" )" + attributes + ">" +
                      (records ? R"(<WrapperAttributes><Table imageID="PIC"/><Box imageID="BOX" x="5"/>
                                <BoxHilite imageID="HL"/><BubbleIcon imageID="BOX" x="3" y="4"/></WrapperAttributes>)"
                               : "") +
                      R"(</WrapperStation><Images><Image id="PIC"/></Images></GiftTable>)",
                  200, 100);
        EXPECT_TRUE(station);
        return dynamic_cast<WrapperStation&>(*station);
    }
    void Tick(int ticks) {
        for (int i = 0; i < ticks; ++i)
            station->Update();
    }
    EquipmentRef station;
    Waiting customer;
};

TEST_F(WrapperStationTest, ItReadsItsNumbersAndKeepsTheDefaultsForBadOnes) {
    WrapperStation& gift = Station(R"(blinkTime="-1" upgradeID="3")");
    EXPECT_EQ(gift.GetKindNumber(), static_cast<int>(EquipmentKind::WrapperStation));
    EXPECT_FLOAT_EQ(gift.GetBlinkTime(), 1.5f);
    EXPECT_EQ(gift.GetId(), 2);
    EXPECT_EQ(gift.GetUpgradeId(), 3);
    EXPECT_FLOAT_EQ(gift.GetWrapPrice(), 5.0f);
    EXPECT_EQ(gift.GetDialogId(), L"RIBBON");
    EXPECT_EQ(gift.GetBubbleIconRecord().point, Point(3, 4));
    EXPECT_TRUE(gift.GetBubbleIconRecord().image);
    EXPECT_EQ(Station().GetUpgradeId(), 0); // missing: out of the customers' reach
    EXPECT_TRUE(dynamic_cast<WrapperStation*>(station->Clone().get()));
}

TEST_F(WrapperStationTest, TheBigBoxShowsItsHighlightInTheSecondHalfOfEveryBlink) {
    WrapperStation& gift = Station();
    ASSERT_TRUE(gift.BeginWrapping(&customer));
    EXPECT_TRUE(gift.IsActive());
    std::vector<int> shown;
    for (int tick = 0; tick < 400; ++tick) {
        station->Update();
        shown.push_back(gift.GetBigBox()->GetAnimationIndex());
    }
    // 2 s blinks of 200 ticks: the picture up to 1 s, the highlight to 2 s, again.
    EXPECT_EQ(shown[50], 0);
    EXPECT_EQ(shown[98], 0);
    EXPECT_EQ(shown[102], 1);
    EXPECT_EQ(shown[195], 1);
    EXPECT_EQ(shown[205], 0);
    EXPECT_EQ(shown[305], 1);
    gift.EndWrapping();
    EXPECT_FALSE(gift.GetBlinkTimer().IsRunning());
    EXPECT_FALSE(gift.IsActive());
}

TEST_F(WrapperStationTest, ClicksThatCannotTieARibbonChangeNothing) {
    WrapperStation& gift = Station();
    // Not wrapping: a click on the box is not the station's.
    EXPECT_FALSE(station->MouseDown(210, 105, 0, 1));
    // An order not flagged for wrapping.
    customer.flags = {false};
    gift.BeginWrapping(&customer);
    EXPECT_FALSE(station->MouseDown(210, 105, 0, 1));
    // Flagged, but no decoration to tie (and no dialog): the box keeps blinking.
    customer.flags = {true};
    EXPECT_FALSE(station->MouseDown(210, 105, 0, 1));
    EXPECT_FALSE(gift.StartWrappingFromCustomer());
    EXPECT_TRUE(gift.GetBlinkTimer().IsRunning());
    // The tutorial refuses.
    host.allowEvents = false;
    EXPECT_FALSE(gift.MakeRibbon(Point(0, 0), nullptr));
    EXPECT_EQ(host.events.back(), L"equipment_gifttable_makes_ribbon");
    Tick(500);
    EXPECT_TRUE(customer.prices.empty()); // nothing was tied
}

TEST_F(WrapperStationTest, WithoutItsRecordsTheStationIsNotMade) {
    TiXmlDocument document;
    WrapperStation gift(L"Gift");
    EXPECT_FALSE(gift.LoadKindParameters(ParseElement("<Gift><WrapperStation id=\"1\"/></Gift>", document)));
    EXPECT_EQ(gift.GetId(), 1);
}

// A cake's heart and a gift's ribbon of two points, both on every day without a
// sublevel: the table must take the ribbon.
const char* const kDecorations = R"(<SpecialDecorations>
  <AHeart maxRadius="5"><Segments><Rose x="10" y="10"/></Segments><Sublevels>-1</Sublevels>
    <Shapes><Vanilla/></Shapes></AHeart>
  <Ribbon maxRadius="5"><Segments><Knot x="20" y="20" multySegment="true"/><Knot x="60" y="20" multySegment="true"/>
    </Segments><Sublevels>-1</Sublevels><Shapes><Gift/></Shapes></Ribbon>
</SpecialDecorations>)";

class RibbonHost : public FakeHost {
public:
    RibbonHost() {
        TiXmlDocument document;
        EXPECT_TRUE(ParseXmlDocument(kDecorations, document));
        EXPECT_TRUE(table.LoadFrom(document.RootElement()));
        table.CollectForSublevel(-1);
    }
    std::shared_ptr<SpecialCakeDecoration> PickRandomDecoration(const std::wstring& shape) override {
        return table.PickRandom(shape);
    }
    SpecialDecorationTable table;
};

// The station with its ribbon dialog shown by the running screen's scene.
class RibbonTest : public BakeryFixture {
protected:
    void SetUp() override {
        images.images["BIG"] = MakeSolidSheet(1, 1, 100, 80);
        images.images["KNOT"] = MakeSolidSheet(1, 1, 6, 6);
        TiXmlDocument dialogs, sceneFile;
        ASSERT_TRUE(ParseXmlDocument(R"(<Dialogs><RIBBON rect="0 0 200 200">
            <CakePlace name="CakePlace"><Size>0 0 200 200</Size></CakePlace>
            <BUTTON name="Later" offset="0 180"><Cmd><ButtonDepress>wraping_hided(0)</ButtonDepress></Cmd></BUTTON>
            </RIBBON></Dialogs>)",
                                     dialogs));
        ASSERT_TRUE(dialogManager.LoadDialogElements(dialogs.RootElement()));
        ASSERT_TRUE(ParseXmlDocument("<Shop><InterfaceLayer><Dialog/></InterfaceLayer></Shop>", sceneFile));
        ASSERT_TRUE(scene.Load(sceneFile.RootElement()));
        widgets.AddWidget(&scene);
        scene.Activate(&widgets);
        SetActiveSceneSource([this] { return &scene; });
    }
    void TearDown() override {
        dialogManager.HideAllDialogs();
        scene.RemoveDialog(dialogManager.GetDialog(L"RIBBON"));
        widgets.RemoveWidget(&scene);
        SetActiveSceneSource(nullptr);
        dialogManager.ClearDialogs();
    }
    WrapperStation& Station(const std::string& priceAttribute) {
        station =
            Place(R"(<GiftTable><WrapperStation id="0" upgradeID="1" dialogID="RIBBON" )" + priceAttribute +
                      R"(><WrapperAttributes><Box imageID="BIG"/><BigBox imageID="BIG" x="7" y="8"/>
                 <DragImage imageID="KNOT"/><CheckedPoint imageID="KNOT"/></WrapperAttributes>
               </WrapperStation><Images><Image id="PIC"/></Images></GiftTable>)",
                  200, 100);
        EXPECT_TRUE(station);
        return dynamic_cast<WrapperStation&>(*station);
    }
    bool Shown() const { return dialogManager.IsDialogShown(L"RIBBON"); }
    // The dialog's Later, which puts the wrapping off: offered while the ribbon
    // is not tied.
    bool LaterOffered() const {
        const GUIButton* later = dialogManager.GetDialog(L"RIBBON")->GetButton(L"Later");
        return later && !later->disabled;
    }

    RibbonHost ribbons;
    DialogsManager dialogManager;
    TestWidgetManager widgets{1024, 768};
    AScene scene{L"Shop"};
    EquipmentRef station;
    Waiting customer;
};

// While its order waits, the table lights up and takes the click wherever it is
// seen, not only on its small box; idle, it does neither.
TEST_F(RibbonTest, TheWholeTableLightsUpAndTakesTheClickWhileAnOrderWaits) {
    station = Place(R"(<GiftTable><WrapperStation id="0" dialogID="RIBBON"><WrapperAttributes>
                       <Table imageID="PIC"/><Box imageID="KNOT" x="30" y="20"/><DragImage imageID="KNOT"/>
                       <CheckedPoint imageID="KNOT"/></WrapperAttributes></WrapperStation>
                       <Images><Image id="PIC"/></Images></GiftTable>)",
                    200, 100);
    ASSERT_TRUE(station);
    auto& gift = dynamic_cast<WrapperStation&>(*station);
    const Point table(205, 105), box(232, 122), off(260, 140);
    for (const Point& p : {table, box}) {
        EXPECT_FALSE(station->HitTestIfHoverable(p.x, p.y));
        EXPECT_FALSE(station->MouseDown(p.x, p.y, 0, 1));
    }
    ASSERT_TRUE(gift.BeginWrapping(&customer));
    EXPECT_TRUE(station->HitTestIfHoverable(box.x, box.y));
    EXPECT_TRUE(station->HitTestIfHoverable(table.x, table.y));
    EXPECT_FALSE(station->HitTestIfHoverable(off.x, off.y));
    EXPECT_FALSE(station->MouseDown(off.x, off.y, 0, 1));
    ASSERT_TRUE(station->MouseDown(table.x, table.y, 0, 1));
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(gift.GetBlinkTimer().IsRunning());
    EXPECT_FALSE(station->HitTestIfHoverable(table.x, table.y)); // the dialog has it now
    gift.EndWrapping();
}

// The ribbon is tied on the big box in the dialog; the price reaches the customer
// only when the dialog closes, 150 ticks after the last point. Meanwhile there is
// nothing left to put off: the Later is offered again with the next ribbon.
TEST_F(RibbonTest, ATiedRibbonBringsTheWrapPriceWhenTheDialogCloses) {
    const std::pair<const char*, float> prices[] = {
        {R"(wrapPrice="6")", 6.0f}, {R"(wrapPrice="2.5")", 2.5f}, {"", 0.0f}, {R"(wrapPrice="free")", 0.0f}};
    for (const auto& [attribute, price] : prices) {
        SCOPED_TRACE(attribute);
        customer.prices.clear();
        WrapperStation& gift = Station(attribute);
        ASSERT_TRUE(gift.BeginWrapping(&customer));
        ASSERT_TRUE(gift.StartWrappingFromCustomer());
        EXPECT_TRUE(Shown());
        EXPECT_FALSE(gift.GetBlinkTimer().IsRunning());
        GUICakePlace* place = gift.GetCakePlace();
        ASSERT_NE(place, nullptr);
        auto* ribbon = dynamic_cast<SpecialCakeDecoration*>(place->GetDecoration().get());
        ASSERT_NE(ribbon, nullptr);
        EXPECT_EQ(ribbon->GetName(), L"Ribbon");
        // The dialog shows the big box record's picture at its point.
        EXPECT_EQ(ribbon->GetImagePosition(), Point(7, 8));
        EXPECT_EQ(ribbon->GetImage().get(), images.images["BIG"].get());

        EXPECT_TRUE(LaterOffered());
        place->MouseDown(21, 19, 1, 1);
        EXPECT_FALSE(gift.IsRibbonDone());
        EXPECT_TRUE(LaterOffered());
        place->MouseDown(60, 22, 1, 1);
        EXPECT_TRUE(gift.IsRibbonDone());
        EXPECT_FALSE(LaterOffered());
        Tick(station, WrapperStation::kCloseTicks - 1);
        EXPECT_TRUE(Shown());
        EXPECT_TRUE(customer.prices.empty());
        Tick(station);
        EXPECT_FALSE(Shown());
        EXPECT_EQ(customer.prices, std::vector<float>{price});
        gift.EndWrapping();
    }
}

} // namespace
} // namespace Kit::EquipmentTest
