/*
 * Runs status bars tick by tick on an Equipment with known work times and reads the visible cel
 * from the recorded draw call. SetProduct starts a bar if the product suits it, Update moves its
 * time on by 0.01 s, and Draw picks the cel from the share of the work time that has passed. The
 * duration is taken from the owner at the start, so owner settings have to be made before
 * SetProduct.
 */
#include "EquipmentTestSupport.h"

#include "Framework/Graphics/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Kit {
namespace {

using namespace EquipmentTest;

class Statusbars : public ::testing::Test {
protected:
    // Two seconds make 200 ticks, or 50 for each of four cels. The 5 s apply only while the
    // equipment is broken.
    void SetUp() override {
        equipment.SetWorkTime(2.0f);
        equipment.SetBrokenWorkTime(5.0f);
        equipment.SetPosition(100, 200, true);
    }

    EqStatusbarRef Bar(const std::string& attributes) {
        auto bar = std::make_shared<EqStatusbar>(&equipment);
        TiXmlDocument document;
        EXPECT_TRUE(bar->Load(ParseElement("<Statusbar " + attributes + "/>", document)));
        bar->ResolveImage();
        return bar;
    }

    // The cel the bar draws now, or -1 when it draws nothing.
    static int DrawnCel(EqStatusbar& bar) {
        SceneTest::RecordingImage surface(1024, 768);
        Graphics g(&surface);
        bar.Draw(&g);
        if (surface.calls.empty())
            return -1;
        // The cels are stacked in the strip, 8 pixels high each, so a source y of 16 means cel 2.
        return surface.calls.front().source.y / 8;
    }

    EquipmentImages images;
    Equipment equipment{L"Mixer"};
};

TEST_F(Statusbars, ABarStartsForItsProductOnly) {
    struct Case {
        const char* productName;
        const wchar_t* type;
        bool starts;
    };
    // An empty product name on the bar accepts any type, an empty type starts any bar, and upper
    // and lower case count as equal.
    const Case cases[] = {
        {"", L"pie", true}, {"Pie", L"pie", true}, {"Pie", L"bread", false},
        {"Pie", L"", true}, {"pie", L"PIE", true},
    };
    for (const Case& c : cases) {
        const EqStatusbarRef bar = Bar(std::string("imageID=\"BAR4\" productName=\"") + c.productName + "\"");
        bar->SetProduct(c.type);
        EXPECT_EQ(bar->IsRunning(), c.starts) << c.productName;
    }
}

TEST_F(Statusbars, EachCelShowsForItsShareOfTheWorkTimeAndTheBarVanishes) {
    const EqStatusbarRef bar = Bar(R"(imageID="BAR4" x="10" y="-20")");
    EXPECT_EQ(DrawnCel(*bar), -1); // idle
    bar->SetProduct(L"cake");
    std::vector<int> cels;
    int vanished = 0;
    // The limit of 210 leaves some slack above the expected 200 and ends the loop if the bar never
    // stops; vanished then stays 0 and the check below fails.
    for (int tick = 1; tick <= 210 && !vanished; ++tick) {
        // The cel is read before Update, so the first sample shows the bar at time zero.
        cels.push_back(DrawnCel(*bar));
        bar->Update();
        if (!bar->IsRunning())
            vanished = tick;
    }
    EXPECT_NEAR(vanished, 200, 1);
    // Cels 0 to 3 for about 50 ticks each (the float sum of 0.01 s steps).
    for (int cel = 0; cel < 4; ++cel) {
        const auto count = std::count(cels.begin(), cels.end(), cel);
        EXPECT_NEAR(count, 50, 1) << cel;
    }
    EXPECT_EQ(cels.front(), 0);
    EXPECT_EQ(cels.back(), 3);

    SceneTest::RecordingImage surface(1024, 768);
    Graphics g(&surface);
    bar->SetProduct(L"");
    bar->Draw(&g);
    ASSERT_EQ(surface.calls.size(), 1u);
    // The bar's offsets are added to the equipment's position: 100 + 10 and 200 - 20.
    EXPECT_EQ(surface.calls[0].dest.x, 110);
    EXPECT_EQ(surface.calls[0].dest.y, 180);
}

TEST_F(Statusbars, ARestartBeginsAtTheFirstCelWithTheTimeOfTheMoment) {
    const EqStatusbarRef bar = Bar(R"(imageID="BAR4")");
    bar->SetProduct(L"");
    for (int tick = 0; tick < 120; ++tick)
        bar->Update();
    // 120 ticks are 1.2 s of 2 s, a share of 0.6; times four cels that is 2.4, so cel 2.
    EXPECT_EQ(DrawnCel(*bar), 2);
    equipment.SetBroken(true); // the broken work time is read at the start
    bar->SetProduct(L"");
    EXPECT_EQ(DrawnCel(*bar), 0);
    EXPECT_FLOAT_EQ(bar->GetTimer().GetDuration(), 5.0f);
}

TEST_F(Statusbars, AZeroWorkTimeDrawsTheFirstCelAndEndsOnTheNextTick) {
    equipment.SetWorkTime(0);
    for (const char* image : {"BAR4", "BAR0", "NONE"}) {
        const EqStatusbarRef bar = Bar(std::string("imageID=\"") + image + "\"");
        bar->SetProduct(L"");
        // No division by zero: cel 0 of a strip; nothing of a strip without rows.
        EXPECT_EQ(DrawnCel(*bar), std::string(image) == "BAR4" ? 0 : -1) << image;
        bar->Update();
        EXPECT_FALSE(bar->IsRunning()) << image;
        EXPECT_EQ(DrawnCel(*bar), -1) << image;
    }
}

TEST_F(Statusbars, ACopiedBarStopsOnlyItself) {
    const EqStatusbarRef bar = Bar(R"(imageID="BAR4" productName="cake" x="3")");
    bar->SetProduct(L"cake");
    Equipment other(L"Other");
    other.SetWorkTime(1.0f);
    EqStatusbar copy(*bar);
    EXPECT_EQ(copy.GetOwner(), nullptr);
    // Attaching gives the running copy the new owner's work time of 1 s without stopping it.
    copy.AttachTo(&other);
    EXPECT_EQ(copy.GetProductName(), L"cake");
    EXPECT_EQ(copy.GetOffsetX(), 3);
    EXPECT_FLOAT_EQ(copy.GetTimer().GetDuration(), 1.0f);
    EXPECT_TRUE(copy.IsRunning());
    // One second is 100 ticks; the extra one allows for rounding in the float sum. The original
    // gets no updates, so only a copy that stopped the wrong bar could end it.
    for (int tick = 0; tick < 101; ++tick)
        copy.Update();
    EXPECT_FALSE(copy.IsRunning());
    EXPECT_TRUE(bar->IsRunning());
}

} // namespace
} // namespace Kit
