#include "Framework/Graphics/Color.h"

#include <gtest/gtest.h>

using namespace Kit;

TEST(Color, PackedValuesUnpackWithAlphaZeroMeaningOpaque) {
    struct Case {
        uint32_t packed;
        Color expected;
        uint32_t repacked;
    } cases[] = {
        {0xFF0000, Color(255, 0, 0, 255), 0xFFFF0000},          // 0xRRGGBB is opaque
        {0x80112233, Color(0x11, 0x22, 0x33, 128), 0x80112233}, // top bit set: alpha is the unsigned byte
        {0x1000000, Color(0, 0, 0, 1), 0x01000000},             // only an alpha byte of 0 becomes 255
        {0x123456, Color(0x12, 0x34, 0x56, 255), 0xFF123456},
        {0x7F123456, Color(0x12, 0x34, 0x56, 0x7F), 0x7F123456},
    };
    for (const Case& c : cases) {
        Color color(c.packed);
        EXPECT_EQ(color, c.expected) << std::hex << c.packed;
        EXPECT_EQ(color.ToInt(), c.repacked) << std::hex << c.packed;
    }
    EXPECT_EQ(Color(static_cast<int>(0x80112233u)), Color(0x11, 0x22, 0x33, 128));
}

TEST(Color, ConstructorsAndComparison) {
    EXPECT_EQ(Color(), Color(0, 0, 0, 255));
    EXPECT_EQ(Color(1, 2, 3), Color(1, 2, 3, 255));
    const int rgb[3] = {7, 8, 9};
    EXPECT_EQ(Color(rgb), Color(7, 8, 9, 255));
    EXPECT_EQ(ColorWhite, Color(255, 255, 255, 255));
    EXPECT_EQ(ColorBlack, Color(0, 0, 0, 255));
    EXPECT_NE(Color(255, 255, 255, 254), ColorWhite); // a nearly opaque white is modulated
    EXPECT_NE(Color(255, 255, 254, 255), ColorWhite);
}

TEST(Color, ToIntDoesNotMaskChannels) {
    // A channel above 255 spills into its neighbour's bits.
    EXPECT_EQ(Color(0, 256, 0, 0).ToInt(), 0x00010000u);
    EXPECT_EQ(Color(0, 0, 0x1FF, 0).ToInt(), 0x000001FFu);
}
