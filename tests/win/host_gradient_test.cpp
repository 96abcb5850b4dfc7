// MakeGradient into a memory DC: fills, gradient ends, interlacing, bevels and the border,
// with nothing drawn outside the rectangle and no GDI object left behind.
#include <windows.h>

#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>
#include <string>

#include "host/quarn_api.h"
#include "tests/win/support/canvas.h"
#include "tests/win/support/resource_count.h"

// Draws with MakeGradient into a small bitmap filled with one marker colour, then reads single
// pixels to check fills, gradient ends, interlacing, borders and bevels. A pixel that still holds
// the marker counts as untouched, so colours used for drawing must differ from it. After a draw,
// everything outside the rectangle has to be marker still. Tests that check several drawings one
// by one clear the bitmap before each.
static const COLORREF kMarker = RGB(255, 0, 255);
// From start to end red falls from 200 to 20 and blue rises from 40 to 220, so the direction of a
// gradient shows in either channel.
static const COLORREF kFrom = RGB(200, 100, 40);
static const COLORREF kTo = RGB(20, 60, 220);

// A 64 x 48 top-down 32-bit bitmap in a memory DC, pre-filled with the marker colour.
class Gradient : public ::testing::Test {
protected:
    enum { W = 64, H = 48 };
    Canvas canvas{W, H, kMarker};
    HDC dc = NULL;

    void SetUp() override {
        ASSERT_TRUE(canvas.ok());
        dc = canvas.dc;
    }
    void Clear() { canvas.Fill(kMarker); }
    COLORREF At(int x, int y) {
        // GDI may hold drawing calls back in a batch; they have to reach the bitmap before its
        // pixels are read.
        GdiFlush();
        return canvas.At(x, y);
    }
    // Pixels of the bitmap outside r that do not hold the marker any more.
    int ChangedOutside(const RECT& r) {
        RECT inside, all = MakeRect(0, 0, W, H);
        // Clipped first, so that extreme coordinates cannot overflow the subtraction below;
        // without overlap, inside becomes all zero. For {8, 6, 40, 30} this leaves 3072 - 768 =
        // 2304 pixels outside, from which the marker pixels found there are taken off.
        IntersectRect(&inside, &r, &all);
        int outside = W * H - (inside.right - inside.left) * (inside.bottom - inside.top);
        return outside - canvas.Count(r, kMarker, false);
    }
    void Draw(RECT r, int type, bool interlaced = false, int bevel = QN_BEVEL_FLAT, int position = 0,
              int bevelWidth = 0, COLORREF border = RGB(0, 0, 0), int borderWidth = 0) {
        MakeGradient(dc, r, type, kFrom, kTo, interlaced, bevel, position, bevelWidth, border, borderWidth);
    }
};

static int Brightness(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

TEST_F(Gradient, SolidFillsTheRectangleOnly) {
    RECT r = {8, 6, 40, 30};
    Draw(r, QN_GRADIENT_SOLID);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) ASSERT_EQ(At(x, y), kFrom) << x << "," << y;
    EXPECT_EQ(ChangedOutside(r), 0);
}

TEST_F(Gradient, RunsFromStartToEndInEachDirection) {
    RECT r = {4, 4, 54, 44};  // 50 x 40
    struct Row {
        const char* name;
        int type;
        // Right and bottom are exclusive, so the far corner is pixel 53,43. The rectangle, pyramid
        // and elliptic types start at the centre, 29,24, and end at a corner.
        POINT fromAt, toAt;
    } rows[] = {
        {"horizontal", QN_GRADIENT_HORIZONTAL, {4, 20}, {53, 20}},
        {"vertical", QN_GRADIENT_VERTICAL, {30, 4}, {30, 43}},
        {"diagonal", QN_GRADIENT_DIAGONAL, {4, 4}, {53, 43}},
        {"crossdiagonal", QN_GRADIENT_CROSSDIAGONAL, {53, 4}, {4, 43}},
        {"rectangle", QN_GRADIENT_RECTANGLE, {4 + 25, 4 + 20}, {4, 4}},
        {"pyramid", QN_GRADIENT_PYRAMID, {4 + 25, 4 + 20}, {53, 43}},
        {"elliptic", QN_GRADIENT_ELLIPTIC, {4 + 25, 4 + 20}, {53, 4}},
        {"pipecross", QN_GRADIENT_PIPECROSS, {4 + 25, 4 + 5}, {4, 43}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Clear();
        Draw(r, row.type);
        COLORREF from = At(row.fromAt.x, row.fromAt.y), to = At(row.toAt.x, row.toAt.y);
        // The centre of an even-sized rectangle lies between pixels: allow a step there.
        EXPECT_NEAR(GetRValue(from), GetRValue(kFrom), 12);
        EXPECT_NEAR(GetBValue(from), GetBValue(kFrom), 12);
        EXPECT_EQ(to, kTo);
        EXPECT_EQ(ChangedOutside(r), 0);
    }
    // Along a vertical gradient every row is one colour, moving steadily towards the end.
    Clear();
    Draw(r, QN_GRADIENT_VERTICAL);
    EXPECT_EQ(At(4, 4), kFrom);
    // Starts at the second row because each row is compared with the one above. Equal neighbours
    // are allowed, a step back is not.
    for (int y = r.top + 1; y < r.bottom; ++y) {
        EXPECT_EQ(At(4, y), At(53, y));
        EXPECT_LE(GetRValue(At(4, y)), GetRValue(At(4, y - 1)));
        EXPECT_GE(GetBValue(At(4, y)), GetBValue(At(4, y - 1)));
    }
}

TEST_F(Gradient, InterlacingDarkensEveryOtherRow) {
    RECT r = {0, 0, 20, 10};
    Draw(r, QN_GRADIENT_SOLID, true);
    EXPECT_EQ(At(5, 0), kFrom);
    // Rows 1 and 3 share one darker colour while 0 and 2 keep the fill, so the darkening does not
    // add up down the rectangle.
    EXPECT_LT(Brightness(At(5, 1)), Brightness(kFrom));
    EXPECT_EQ(At(5, 2), kFrom);
    EXPECT_EQ(At(5, 3), At(5, 1));
    EXPECT_EQ(ChangedOutside(r), 0);
}

TEST_F(Gradient, BorderLiesInsideTheEdge) {
    RECT r = {10, 10, 40, 30};
    const COLORREF border = RGB(1, 2, 3);
    Draw(r, QN_GRADIENT_SOLID, false, QN_BEVEL_FLAT, 0, 0, border, 2);
    // With a width of 2 the border covers columns 10, 11, 38 and 39 and rows 10, 11, 28 and 29.
    // The fill therefore begins at 12,12 and ends at 37,27, the points checked next.
    POINT onBorder[] = {{10, 10}, {11, 11}, {39, 29}, {38, 28}, {25, 10}, {25, 29}, {10, 20}, {39, 20}};
    for (POINT p : onBorder) EXPECT_EQ(At(p.x, p.y), border) << p.x << "," << p.y;
    POINT inside[] = {{12, 12}, {37, 27}, {25, 20}};
    for (POINT p : inside) EXPECT_EQ(At(p.x, p.y), kFrom) << p.x << "," << p.y;
    EXPECT_EQ(ChangedOutside(r), 0);
}

TEST_F(Gradient, BevelsAreLightAndDarkOnOppositeSides) {
    const COLORREF grey = RGB(128, 128, 128);
    struct Row {
        const char* name;
        int style, position;
        int inset;        // where the bevel starts, from the edge
        bool lightTopLeft;
    } rows[] = {
        {"raised, position 1", QN_BEVEL_RAISED, 1, 1, true},
        {"sunken, position 1", QN_BEVEL_SUNKEN, 1, 1, false},
        {"raised, position 2", QN_BEVEL_RAISED, 2, 3, true},
        {"sunken, position 2", QN_BEVEL_SUNKEN, 2, 3, false},
    };
    RECT r = {10, 10, 50, 40};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Clear();
        // Both gradient ends are the same mid grey, so any pixel lighter or darker than it, apart
        // from the black border, comes from the bevel.
        MakeGradient(dc, r, QN_GRADIENT_SOLID, grey, grey, false, row.style, row.position, 2, RGB(0, 0, 0), 1);
        // At position 1 the bevel touches the 1 pixel border; position 2 leaves two more pixels of
        // fill, so left and top are 13, right is 46 and bottom 36. Samples lie 5 pixels from the
        // corners, clear of where light and dark sides meet.
        int left = r.left + row.inset, top = r.top + row.inset;
        int right = r.right - 1 - row.inset, bottom = r.bottom - 1 - row.inset;
        COLORREF topLeft = At(left + 5, top), leftSide = At(left, top + 5), deeper = At(left + 5, top + 1);
        COLORREF bottomRight = At(right - 5, bottom), rightSide = At(right, bottom - 5);
        int g = Brightness(grey);
        EXPECT_EQ(Brightness(topLeft) > g, row.lightTopLeft);
        EXPECT_EQ(Brightness(leftSide) > g, row.lightTopLeft);
        EXPECT_EQ(Brightness(deeper) > g, row.lightTopLeft);
        EXPECT_EQ(Brightness(bottomRight) < g, row.lightTopLeft);
        EXPECT_EQ(Brightness(rightSide) < g, row.lightTopLeft);
        // The comparisons above would also hold for a sunken bevel that was not drawn at all,
        // since plain grey is neither lighter nor darker. These two rule that out.
        EXPECT_NE(Brightness(topLeft), g);
        EXPECT_NE(Brightness(bottomRight), g);
        // Inside the bevel and between border and a position 2 bevel: the plain fill.
        EXPECT_EQ(At(left + 2, top + 2 + 5), grey);
        if (row.position == 2) {
            EXPECT_EQ(At(r.left + 1, r.top + 10), grey);
        }
        EXPECT_EQ(At(r.left, r.top), RGB(0, 0, 0));
        EXPECT_EQ(ChangedOutside(r), 0);
    }
}

TEST_F(Gradient, BadWidthsAndRectanglesStayInside) {
    struct Row {
        const char* name;
        RECT rect;
        int bevelWidth, borderWidth;
        bool drawsSomething;
    } rows[] = {
        {"negative widths", {5, 5, 30, 30}, -5, -7, true},
        {"huge widths", {5, 5, 30, 30}, INT_MAX, INT_MAX, true},
        {"most negative widths", {5, 5, 30, 30}, INT_MIN, INT_MIN, true},
        {"huge bevel, no border", {5, 5, 30, 30}, 1000000, 0, true},
        {"empty", {10, 10, 10, 20}, 1, 1, false},
        {"inverted", {30, 30, 10, 10}, 1, 1, false},
        {"one pixel", {7, 7, 8, 8}, 3, 0, true},
        {"beyond the bitmap", {-1000, -1000, 2000, 2000}, 2, 2, true},
        {"far away", {5000, 5000, 5100, 5100}, 1, 1, false},
        {"extreme coordinates", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 1, 1, true},
    };
    // INT_MIN has no positive counterpart, and INT_MAX - INT_MIN does not fit an int, so widths
    // and coordinates have to be limited before they are calculated with.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Goes one past QN_GRADIENT_PYRAMID, so a type number beyond it must obey the same bounds
        // and still draw.
        for (int type = QN_GRADIENT_SOLID; type <= QN_GRADIENT_PYRAMID + 1; ++type) {
            Clear();
            MakeGradient(dc, row.rect, type, kFrom, kTo, true, QN_BEVEL_RAISED, 2, row.bevelWidth,
                         RGB(0, 0, 0), row.borderWidth);
            EXPECT_EQ(ChangedOutside(row.rect), 0) << "type " << type;
            RECT inside;
            RECT all = {0, 0, W, H};
            // Looks at the first visible pixel of the rectangle. Without an overlap the && stops
            // before At, which would otherwise read pixel 0,0 of the zeroed result.
            bool any = IntersectRect(&inside, &row.rect, &all) && At(inside.left, inside.top) != kMarker;
            EXPECT_EQ(any, row.drawsSomething) << "type " << type;
        }
    }
    // A NULL device context must be ignored without a crash.
    MakeGradient(NULL, RECT{0, 0, 10, 10}, QN_GRADIENT_VERTICAL, kFrom, kTo, false, 0, 0, 0, 0, 0);
}

TEST_F(Gradient, DrawingLeavesNoGdiObjectBehind) {
    StartResourceCounting();
    int before = CurrentResourceCounts().gdiObjects;
    RECT r = {2, 2, 60, 40};
    // The remainders vary type, interlacing, bevel, position and widths from draw to draw, borders
    // of width 0 included. An object left behind by just one kind of draw would still raise the
    // count.
    for (int i = 0; i < 50; ++i)
        MakeGradient(dc, r, i % 9, kFrom, kTo, i & 1, i % 3, 1 + i % 2, 1 + i % 3, RGB(0, 0, 0), i % 4);
    int after = CurrentResourceCounts().gdiObjects;
    StopResourceCounting();
    EXPECT_EQ(after, before);
    EXPECT_EQ(ChangedOutside(r), 0);
}
