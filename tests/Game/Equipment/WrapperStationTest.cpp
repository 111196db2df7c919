// The boutique's wrapping station: what it reads, the big box's blinking while an
// order waits, and the clicks that cannot start a ribbon.

#include "SpecialEquipmentSupport.h"
#include "WorkCycleSupport.h"

#include "Game/Equipment/WrapperStation.h"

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

} // namespace
} // namespace Kit::EquipmentTest
