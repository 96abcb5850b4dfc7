// The tooltip's colours: the style's pair only where it is readable, night lines dimmed only
// as far as they stay readable.
#include "window/tip_colors.h"

#include <gtest/gtest.h>

TEST(TipColors, ContrastOfKnownPairs) {
    EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 0.01);
    EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0x000000), 21.0, 0.01);
    EXPECT_NEAR(ContrastRatio(0x123456, 0x123456), 1.0, 0.001);
    EXPECT_NEAR(ContrastRatio(0x777777, 0xFFFFFF), 4.48, 0.01);  // the grey just below the bar
    EXPECT_NEAR(ContrastRatio(0x0000FF, 0xFFFFFF), 4.0, 0.01);    // pure red on white
}

TEST(TipColors, TheStylesPairWhereReadableElseTheSystems) {
    const TipColor systemText = 0x000000, systemBackground = 0xE1FFFF;
    struct Row { TipColor text, background; bool style; } rows[] = {
        {0xFFFFFF, 0x202020, true},    // the dark style
        {0x000000, 0xE0E0E0, true},
        {0x767676, 0xFFFFFF, true},    // 4.54:1
        {0x777777, 0xFFFFFF, false},   // 4.48:1
        {0x808080, 0x707070, false},
        {0x336699, 0x336699, false},   // text the colour of its background
        {0xFF000000 | 0xFFFFFF, 0x000000, true},  // bits above the colour are no colour
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.text << " on " << r.background);
        TipColor text = 1, background = 1;
        ChooseTipColors(r.text, r.background, systemText, systemBackground, &text, &background);
        EXPECT_EQ(text, r.style ? (r.text & 0xFFFFFF) : systemText);
        EXPECT_EQ(background, r.style ? r.background : systemBackground);
    }
}

TEST(TipColors, NightLinesDimmedHalfWayOrAsFarAsTheyStayReadable) {
    struct Row { TipColor text, background, dimmed; } rows[] = {
        {0xFFFFFF, 0x000000, 0x808080},   // half way
        {0x000000, 0xFFFFFF, 0x7F7F7F},
        {0x0000FF, 0x000000, 0x0000CC},   // red is dark: a fifth of the way
        {0x767676, 0xFFFFFF, 0x919191},   // barely readable: a fifth towards the white
        {0x777777, 0x707070, 0x777777},   // no dimming that stays readable at all
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.text << " on " << r.background);
        TipColor dimmed = DimmedTipColor(r.text, r.background);
        EXPECT_EQ(dimmed, r.dimmed);
        if (dimmed != r.text) {
            EXPECT_GE(ContrastRatio(dimmed, r.background) * 10, TIP_DIMMED_CONTRAST_X10);
        }
    }
}
