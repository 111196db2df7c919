/*
 * Checks a single equipment tray: which points hit it, how it reads itself from an XML element and
 * what a copy carries over. The trays are built directly, with or without an owner, since the
 * owner's position turns the tray's rectangle into screen coordinates. Reading is checked on trays
 * filled beforehand, to show which values an element leaves alone.
 */
#include "EquipmentTestSupport.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace EquipmentTest;

TEST(Tray, EveryEdgeOfTheRectangleHitsAndOnePixelBeyondDoesNot) {
    Equipment equipment(L"Oven");
    equipment.SetPosition(100, 50, true);
    FakeProductTray tray(&equipment);
    tray.SetRect(Rect(10, 20, 30, 40)); // screen 110..140 x 70..110
    // The far edges count: x runs from 100 + 10 = 110 to 110 + 30 = 140, so a width of 30 covers
    // 31 pixels.
    const std::pair<Point, bool> points[] = {
        {{110, 70}, true},  {{140, 110}, true}, {{140, 70}, true},  {{110, 110}, true},
        {{109, 70}, false}, {{141, 90}, false}, {{120, 69}, false}, {{120, 111}, false},
    };
    for (const auto& [point, hit] : points)
        EXPECT_EQ(tray.HitTest(point.x, point.y), hit) << point.x << "," << point.y;
    FakeProductTray loose(nullptr, 2);
    loose.SetRect(Rect(0, 0, 1000, 1000));
    // Without an owner there is no position to measure from, so even a point well inside misses.
    EXPECT_FALSE(loose.HitTest(5, 5));
}

TEST(Tray, AnElementReadsWithItsDefaults) {
    struct Case {
        const char* element;
        int index;
        Rect rect;
        float scale;
        bool mirror;
        const wchar_t* left;
        const wchar_t* right;
    };
    // Hexadecimal numbers are read (0x10 is 16), yes does not count as true, and the first of two
    // left commands wins.
    const Case cases[] = {
        {R"(<ProductTray/>)", 0, Rect(1, 2, 3, 4), 0.5f, false, L"", L""},
        {R"(<ProductTray id="0x3" x="-5" width="0x10" scale="0.8" mirror="true">
              <LeftClickCommand>get</LeftClickCommand><RightClickCommand>put</RightClickCommand>
              <LeftClickCommand>second</LeftClickCommand></ProductTray>)",
         3, Rect(-5, 2, 16, 4), 0.8f, true, L"get", L"put"},
        {R"(<ProductTray mirror="yes"><RightClickCommand>change</RightClickCommand></ProductTray>)", 0,
         Rect(1, 2, 3, 4), 0.5f, false, L"", L"change"},
    };
    for (const Case& c : cases) {
        // Values unlike the defaults show the difference: a missing id resets the index from 9 to
        // 0, while a missing size or scale keeps what the tray had.
        FakeProductTray tray(nullptr, 9);
        tray.SetRect(Rect(1, 2, 3, 4));
        tray.SetScale(0.5f);
        TiXmlDocument document;
        EXPECT_TRUE(tray.Load(ParseElement(c.element, document)));
        EXPECT_EQ(tray.GetIndex(), c.index) << c.element;
        EXPECT_EQ(tray.GetRect(), c.rect) << c.element;
        EXPECT_FLOAT_EQ(tray.GetScale(), c.scale);
        EXPECT_EQ(tray.IsMirrored(), c.mirror);
        EXPECT_EQ(tray.GetLeftClickCommand(), c.left);
        EXPECT_EQ(tray.GetRightClickCommand(), c.right);
    }
}

TEST(Tray, NegativeScalesAreIgnoredAndCopiesTakeEverything) {
    FakeProductTray tray(nullptr, 4);
    tray.SetScale(-1);
    EXPECT_FLOAT_EQ(tray.GetScale(), 1.0f);
    // Zero is stored as a scale, unlike -1, which left the starting 1.0 in place.
    tray.SetScale(0);
    EXPECT_FLOAT_EQ(tray.GetScale(), 0.0f);

    Equipment equipment(L"Oven");
    FakeProductTray source(&equipment, 6);
    TiXmlDocument document;
    source.Load(ParseElement(R"(<T id="6" x="4" mDefaultScale="2" mirror="TRUE"><LeftClickCommand>get
                                </LeftClickCommand></T>)",
                             document));
    const auto copy = std::static_pointer_cast<FakeProductTray>(source.Clone());
    EXPECT_EQ(copy->GetIndex(), 6);
    EXPECT_EQ(copy->GetRect().x, 4);
    EXPECT_FLOAT_EQ(copy->GetDefaultScale(), 2.0f);
    EXPECT_TRUE(copy->IsMirrored());
    EXPECT_EQ(copy->GetLeftClickCommand(), source.GetLeftClickCommand());
    EXPECT_EQ(copy->GetOwner(), &equipment); // until an equipment stores it
}

} // namespace
} // namespace Kit
