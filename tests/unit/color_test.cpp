// Colour texts into COLORREF-layout values, with the fallback chain for bad texts.
#include "minihost/core/color.h"

#include <gtest/gtest.h>

// Runs a table of good and bad colour texts through ColorOrDefault, each with its fallback. Red
// lands in the lowest byte, so "#123456" gives 0x563412, and a three-digit form doubles each
// digit, so "#f80" reads as ff8800. When both texts are bad the result is 0.
TEST(Color, ParsesLongAndShortFormsAndFallsBack) {
    struct Row {
        const char* text;
        const char* fallback;
        ColorValue expected;
    } rows[] = {
        {"#000000", "#ffffff", 0x000000},
        {"#ff0000", "#000000", 0x0000ff},
        {"#00FF00", "#000000", 0x00ff00},
        {"#0000fF", "#000000", 0xff0000},
        {"#123456", "#000000", 0x563412},
        {"#f80", "#000000", 0x0088ff},
        {"#ABC", "#000000", 0xccbbaa},
        {"123456", "#222222", 0x222222},
        {"#12345", "#222222", 0x222222},
        {"#1234567", "#222222", 0x222222},
        {"#12345g", "#333", 0x333333},
        {" #123456", "#333", 0x333333},
        {"", "#777777", 0x777777},
        {nullptr, "#777777", 0x777777},
        {"bad", "also bad", 0},
        {"bad", nullptr, 0},
    };
    for (const Row& r : rows) {
        // std::string must not be built from a null pointer, so null texts are replaced before
        // joining.
        SCOPED_TRACE(std::string(r.text ? r.text : "(null)") + " / " + (r.fallback ? r.fallback : "(null)"));
        EXPECT_EQ(ColorOrDefault(r.text, r.fallback), r.expected);
    }
}
