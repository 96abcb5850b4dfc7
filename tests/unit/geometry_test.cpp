// The window's arithmetic: sizes, the font cap, on-screen clamping, row boxes, panel keys, re-anchoring.
#include "window/geometry.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <string>

// Checks the window arithmetic on plain numbers, boxes and flags, each test looping over its own
// table of inputs and expected results. Sizes come first, then positions held to a screen or area,
// then the two text rows, the panel's configuration keys and the shift after a size change. The
// row box test takes its height from WindowHeightFor, so an error there shows up in both. Extreme
// ints check that results saturate instead of wrapping.
TEST(Geometry, HeightFollowsBorderOnly) {
    // The height is 33 plus the border twice, held to 0..MAX_WINDOW_SIDE: border 3 gives 39, while
    // -17 gives -1 and so 0.
    struct Row { int border, height; } rows[] = {
        {0, 33}, {1, 35}, {3, 39}, {-5, 23}, {-17, 0}, {-1000, 0}, {5000, MAX_WINDOW_SIDE},
        {INT_MAX, MAX_WINDOW_SIDE}, {INT_MIN, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.border);
        EXPECT_EQ(WindowHeightFor(r.border), r.height);
    }
}

TEST(Geometry, WidthFollowsWidestTextAndBorder) {
    // The width is the widest text plus 10 plus the border twice: 37 + 10 + 6 = 53. A border of
    // -40 would give -10, which becomes 0.
    struct Row { int widest, border, width; } rows[] = {
        {60, 1, 72}, {60, 0, 70}, {0, 0, 10}, {37, 3, 53}, {60, -40, 0},
        {60, INT_MAX, MAX_WINDOW_SIDE}, {INT_MAX, INT_MAX, MAX_WINDOW_SIDE}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.widest) + " " + std::to_string(r.border));
        EXPECT_EQ(WindowWidthFor(r.widest, r.border), r.width);
    }
}

TEST(Geometry, FontHeightIsCappedAbove12Only) {
    // There is no lower bound: zero and negative heights pass through unchanged.
    struct Row { int in, out; } rows[] = {{14, 12}, {13, 12}, {12, 12}, {9, 9}, {0, 0}, {-5, -5},
                                          {INT_MAX, 12}, {INT_MIN, INT_MIN}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(CapFontHeight(r.in), r.out);
    }
}

// Each character's width is its code, so a sum shows which characters it counted.
TEST(Geometry, AsciiTextsAreSummedAndOthersLeftToTheCaller) {
    // The table covers codes 0 to 127 only, so a byte from 0x80 up must not be used as an index.
    // One such byte makes the whole result -1, even after valid characters as in "abc\xff", never
    // a partial sum.
    int widths[128];
    for (int c = 0; c < 128; ++c) widths[c] = c;
    struct Row { const char* text; int width; } rows[] = {
        {"", 0}, {"A", 65}, {"AB_", 65 + 66 + 95}, {"\x7f~", 127 + 126}, {"\x01", 1},
        {"Z\xfcrich", -1}, {"\x80", -1}, {"abc\xff", -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(AsciiTextWidth(r.text, widths), r.width);
    }
}

TEST(Geometry, ClampingPullsOnlyTheFarEdgesBack) {
    // The limit is screen size minus window size: 1024 - 72 = 952 and 768 - 35 = 733. Negative
    // positions stay, and a 2000-wide window ends up at 1024 - 2000 = -976.
    struct Row { int x, y, width, height, sw, sh, outX, outY; } rows[] = {
        {1000, 10, 72, 35, 1024, 768, 952, 10},
        {-50, -20, 72, 35, 1024, 768, -50, -20},
        {952, 733, 72, 35, 1024, 768, 952, 733},     // exactly touching: unchanged
        {953, 734, 72, 35, 1024, 768, 952, 733},
        {0, 0, 2000, 900, 1024, 768, -976, -132},    // larger than the screen: far edge wins
        {INT_MAX, INT_MAX, 72, 35, 1024, 768, 952, 733}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        // The function changes the position in place, so it works on copies and the const row
        // stays intact.
        int x = r.x, y = r.y;
        ClampToScreen(&x, &y, r.width, r.height, r.sw, r.sh);
        EXPECT_EQ(x, r.outX);
        EXPECT_EQ(y, r.outY);
    }
}

TEST(Geometry, MovingIntoAnAreaKeepsTheWindowInsideOrAtItsNearEdge) {
    const Box work = {0, 0, 1024, 738};
    const Box left = {-1280, -200, 0, 824};   // a monitor left of and above the primary one
    // Unlike ClampToScreen, both edges count here, and the near one wins when the window does not
    // fit. In the left area, y 2000 becomes 824 - 35 = 789 and x -3000 becomes -1280.
    struct Row { int x, y, width, height; Box area; int outX, outY; } rows[] = {
        {-1024, -500, 72, 35, work, 0, 0},
        {5000, 3000, 72, 35, work, 952, 703},
        {100, 50, 72, 35, work, 100, 50},           // already inside: unchanged
        {0, 0, 2000, 900, work, 0, 0},              // larger than the area: its near edges
        {-3000, 2000, 72, 35, left, -1280, 789},
        {INT_MIN, INT_MIN, 72, 35, work, 0, 0},
        {INT_MAX - 10, INT_MAX - 10, 72, 35, work, 952, 703}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y) + " in " + std::to_string(r.area.left));
        int x = r.x, y = r.y;
        MoveIntoArea(&x, &y, r.width, r.height, r.area);
        EXPECT_EQ(x, r.outX);
        EXPECT_EQ(y, r.outY);
    }
}

// Only a window wider than the area is held to it; a far edge past the int range stays in it.
TEST(Geometry, AWindowWiderThanItsAreaIsHeldToItsWidth) {
    const Box work = {0, 0, 1024, 738};
    const Box left = {-1280, -200, 0, 824};
    const Box empty = {100, 0, 100, 738};
    // The limit is right minus left, not right alone: the left area ends at 0 yet allows 0 -
    // (-1280) = 1280.
    struct Row { int width; Box area; int out; } rows[] = {
        {1512, work, 1024},
        {1025, work, 1024},
        {1024, work, 1024},   // exactly as wide: unchanged
        {72, work, 72},
        {2048, left, 1280},
        {1512, empty, 1512},  // no area to go by
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + " in " + std::to_string(r.area.left) + ".." + std::to_string(r.area.right));
        EXPECT_EQ(WidthWithinArea(r.width, r.area), r.out);
    }
    // The right edge would be INT_MAX + 62, so it stops at INT_MAX; the bottom is simply -5 + 35 =
    // 30.
    Box far = BoxAt(INT_MAX - 10, -5, 72, 35);
    EXPECT_EQ(far.left, INT_MAX - 10);
    EXPECT_EQ(far.right, INT_MAX);
    EXPECT_EQ(far.top, -5);
    EXPECT_EQ(far.bottom, 30);
}

// Joins the edges as left, top, right, bottom, the order of the expected strings below.
static std::string BoxText(const Box& b) {
    return std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.right) +
           "," + std::to_string(b.bottom);
}

TEST(Geometry, RowBoxes) {
    // Rows are inset by the border plus 3. With width 72 and border 1, both span 4 to 68; the name
    // is 12 high from 4, the time 14 high from 17. With border -5 the inset is -2, so the edges
    // are cut to the 20 by 23 window.
    struct Row { int width, border; const char* name; const char* time; } rows[] = {
        {72, 1, "4,4,68,16", "4,17,68,31"},
        {80, 0, "3,3,77,15", "3,16,77,30"},
        {100, 3, "6,6,94,18", "6,19,94,33"},
        // A border wider than the window leaves empty rows inside it.
        {MAX_WINDOW_SIDE, 100000, "2048,2048,2048,2048", "2048,2048,2048,2048"},
        // A negative border cannot push a row outside the window.
        {20, -5, "0,0,20,10", "0,11,20,23"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + " border " + std::to_string(r.border));
        int height = WindowHeightFor(r.border);
        EXPECT_EQ(BoxText(NameRowBox(r.width, height, r.border)), r.name);
        EXPECT_EQ(BoxText(TimeRowBox(r.width, height, r.border)), r.time);
    }
}

TEST(Geometry, PanelKeysFirstMatchingRowDecides) {
    // All eight flag combinations are listed. With the first flag off, the other two affect only
    // the name's colour key. With it on and the second off, the third changes nothing.
    struct Row {
        bool wl, lb, cl;
        const char *texture, *color, *colorTo, *time, *name;
    } rows[] = {
        {false, false, false, "toolbar.windowLabel:", "toolbar.windowLabel.color:",
         "toolbar.windowLabel.colorTo:", "toolbar.windowLabel.textColor:", "toolbar.textColor:"},
        {false, true, false, "toolbar.windowLabel:", "toolbar.windowLabel.color:",
         "toolbar.windowLabel.colorTo:", "toolbar.windowLabel.textColor:", "toolbar.label.textColor:"},
        {false, true, true, "toolbar.windowLabel:", "toolbar.windowLabel.color:",
         "toolbar.windowLabel.colorTo:", "toolbar.windowLabel.textColor:", "toolbar.label.textColor:"},
        {false, false, true, "toolbar.windowLabel:", "toolbar.windowLabel.color:",
         "toolbar.windowLabel.colorTo:", "toolbar.windowLabel.textColor:", "toolbar.label.textColor:"},
        {true, false, false, "toolbar.label:", "toolbar.label.color:", "toolbar.label.colorTo:",
         "toolbar.label.textColor:", "toolbar.windowLabel.textColor:"},
        {true, false, true, "toolbar.label:", "toolbar.label.color:", "toolbar.label.colorTo:",
         "toolbar.label.textColor:", "toolbar.windowLabel.textColor:"},
        {true, true, false, "toolbar.clock:", "toolbar.clock.color:", "toolbar.clock.colorTo:",
         "toolbar.clock.textColor:", "toolbar.windowLabel.textColor:"},
        {true, true, true, "toolbar.windowLabel:", nullptr, nullptr,
         "toolbar.windowLabel.textColor:", "toolbar.label.textColor:"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.wl ? "WL " : "-- ") + (r.lb ? "LB " : "-- ") + (r.cl ? "CL" : "--"));
        PanelKeys k = ChoosePanelKeys(r.wl, r.lb, r.cl);
        EXPECT_STREQ(k.textureKey, r.texture);
        // EXPECT_STREQ tells a null pointer from an empty string, so the last row demands null
        // colour keys.
        EXPECT_STREQ(k.colorKey, r.color);
        EXPECT_STREQ(k.colorToKey, r.colorTo);
        EXPECT_STREQ(k.timeTextColorKey, r.time);
        EXPECT_STREQ(k.nameTextColorKey, r.name);
    }
}

TEST(Geometry, ReanchoringKeepsTheDistanceFromTheFarEdge) {
    // A position beyond half the old size moves by the size difference: 700 of 800 becomes 700 +
    // 224 = 924, while 400 is not beyond half and stays. INT_MAX would overflow when moved, so it
    // stays at INT_MAX.
    struct Row { int position, oldSize, newSize, out; } rows[] = {
        {700, 800, 1024, 924}, {10, 600, 768, 10}, {400, 800, 1024, 400},   // exactly half stays
        {401, 800, 1024, 625}, {700, 1024, 800, 476}, {-50, 800, 1024, -50},
        {0, -801, 1024, 1825},   // -801 / 2 truncates to -400, and 0 > -400
        {-400, -801, 1024, -400}, {INT_MAX, 800, 1024, INT_MAX}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.position) + " of " + std::to_string(r.oldSize));
        EXPECT_EQ(ReanchorCoordinate(r.position, r.oldSize, r.newSize), r.out);
    }
}
