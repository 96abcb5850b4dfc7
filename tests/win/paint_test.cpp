// Painting checked on real pixels: gradients, panel, both rows, "[empty]", '&', ellipsis, no GDI leak.
#include "state/services.h"
#include "state/plugin_state.h"
#include "tests/win/support/canvas.h"
#include "tests/win/support/plugin_case.h"
#include "tests/win/support/resource_count.h"
#include "window/geometry.h"
#include "window/window.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

// Paints the clock into an off-screen canvas, or lets a real window paint itself, and compares the
// resulting pixels with known colours or with a second drawing made directly through GDI or the
// host's gradient. The tests share the global gState: a zone and a style go in, the style reader
// works out the window size, and the row rectangles and reference drawings are then derived from
// that same style. The usual order is therefore reset, add a zone, read the style, create the
// canvas, paint, and only then look at pixels. Two tests repeat the painting ten thousand times
// and compare resource counts instead of colours.
static const COLORREF kBorder = RGB(0, 0, 255);
static const COLORREF kOuter = RGB(0x20, 0x40, 0x60);
static const COLORREF kPanel = RGB(0xc0, 0xc0, 0xc0);
static const COLORREF kName = RGB(255, 0, 0);
static const COLORREF kTime = RGB(0, 255, 0);
// Fills a canvas before painting. No style here uses this colour, so a pixel that still has it was
// not painted.
static const COLORREF kSentinel = RGB(1, 254, 3);

// Solid colours only (start and end alike), so every pixel's colour is unambiguous.
static std::string SolidStyle(int border, bool labelsInherit) {
    // With "ParentRelative" all three labels take the toolbar's background and no panel is drawn;
    // with "Flat Solid" the time row gets its own panel in the windowLabel colours. The colours in
    // the text must stay in step with the constants above, for instance #204060 with kOuter.
    const char* label = labelsInherit ? "ParentRelative" : "Flat Solid";
    return StyleText({"toolbar: Flat Solid", "toolbar.color: #204060", "toolbar.colorTo: #204060",
                      "borderColor: #0000ff", "bevelWidth: 0", "toolbar.textColor: #ff0000",
                      "toolbar.label.textColor: #ff0000", "toolbar.windowLabel.textColor: #00ff00",
                      "toolbar.windowLabel.color: #c0c0c0", "toolbar.windowLabel.colorTo: #c0c0c0"}) +
           "borderWidth: " + std::to_string(border) + "\r\n" +
           "toolbar.windowLabel: " + label + "\r\n" + "toolbar.label: " + label + "\r\n" +
           "toolbar.clock: " + label + "\r\n";
}

static void ResetPluginState() {
    // The style and the list are released first because the memset wipes the pointers and handles
    // needed to release them. Afterwards listEmpty is false and the window size is 0 until a style
    // is read.
    FreeStyle();
    ClearList(&gState.list);
    memset(&gState, 0, sizeof gState);
}

static void AddZone(const char* name, const char* timeText) {
    // Called before the style is read, since the window is sized for the texts in the list. The
    // time text is set directly, so the expected pixels don't depend on the real clock.
    WorldTimeEntry* e = NewEntry(name, true, 0, 0, "");
    CopyText(e->timeText, TIME_TEXT_SIZE, timeText);
    AppendEntry(&gState.list, e);
}

static RECT BoxRect(const Box& b) {
    return MakeRect(b.left, b.top, b.right, b.bottom);
}

static RECT NameRect() {
    // Worked out from the style at each call, so it holds only for the style read last. Called
    // before UseStyle, it would be based on the old or zeroed sizes.
    const DisplayStyle& s = gState.style;
    return BoxRect(NameRowBox(s.windowWidth, s.windowHeight, s.borderWidth));
}

static RECT TimeRect() {
    const DisplayStyle& s = gState.style;
    return BoxRect(TimeRowBox(s.windowWidth, s.windowHeight, s.borderWidth));
}

static int Area(const RECT& r) {
    // Right and bottom lie just outside the rectangle, so the differences are the exact pixel
    // counts. This is also why the tests look at right - 1 and bottom - 1 for the last pixel.
    return (r.right - r.left) * (r.bottom - r.top);
}

// One text drawn as the plugin's font would draw it (or in the face and height given), on a
// plain background, for comparison; as the Unicode text wide when that is given.
static std::string Reference(const char* text, const RECT& rect, COLORREF background,
                             COLORREF color, UINT flags, const char* face = nullptr, int height = 0,
                             const wchar_t* wide = nullptr) {
    // As large as the window, so the text lands at the same coordinates as in the painted canvas
    // and the two snapshots of one rectangle can be compared directly.
    Canvas canvas(gState.style.windowWidth, gState.style.windowHeight, background);
    // The height argument counts only when a face is given too; without a face, both come from the
    // current style.
    HFONT font = CreateFontA(face ? height : gState.style.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face ? face : gState.style.fontFace);
    HGDIOBJ previous = SelectObject(canvas.dc, font);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, color);
    // DrawText takes a rectangle it may write to, so it gets a copy and the caller's stays as it
    // was for the snapshot.
    RECT r = rect;
    if (wide)
        DrawTextW(canvas.dc, wide, (int)wcslen(wide), &r, flags);
    else
        DrawTextA(canvas.dc, text, (int)strlen(text), &r, flags);
    // GDI does not delete a font that is still selected into a device context, so the previous one
    // goes back first.
    SelectObject(canvas.dc, previous);
    DeleteObject(font);
    return canvas.Snapshot(rect);
}

// Fixture for painting straight into a canvas, without a plugin window. State is cleared on both
// sides of each test, because gState is global and would otherwise carry zones and styles into the
// next one.
class PaintTest : public ::testing::Test {
protected:
    PluginCase plugin;

    void SetUp() override {
        ResetPluginState();
        plugin.Open();
    }
    void TearDown() override { ResetPluginState(); }
    void UseStyle(const std::string& text) {
        ASSERT_TRUE(plugin.WriteFile("paint.style", text));
        // The host must know the path before ReadStyle runs, as ReadStyle takes no argument and
        // gets the file through the host. It fills gState.style, including the window size that
        // canvases and row rectangles rely on.
        HostSetStylePath(plugin.Path("paint.style").c_str());
        ReadStyle();
    }
};

TEST_F(PaintTest, OuterGradientPanelAndBothRows) {
    for (int border : {0, 1, 3}) {
        SCOPED_TRACE(border);
        // Without this, each round would append a further zone to the list of the round before.
        ResetPluginState();
        AddZone("Oslo", "12:34");
        UseStyle(SolidStyle(border, false));
        const int w = gState.style.windowWidth, h = gState.style.windowHeight;
        Canvas canvas(w, h, kSentinel);
        PaintClock(canvas.dc);
        // GDI may hold drawing calls back in a batch; flushing finishes them before the pixels are
        // read.
        GdiFlush();
        RECT name = NameRect(), time = TimeRect();
        // With a border of 0 the corner pixels already belong to the outer gradient, so there is
        // no border colour to find.
        if (border > 0) {
            EXPECT_EQ(canvas.At(0, 0), kBorder);
            EXPECT_EQ(canvas.At(w - 1, h - 1), kBorder);
        }
        EXPECT_EQ(canvas.At(border, border), kOuter);
        EXPECT_EQ(canvas.At(w / 2, border + 15), kOuter);   // the gap between the rows
        EXPECT_EQ(canvas.At(time.left, time.top), kPanel);
        EXPECT_EQ(canvas.At(time.right - 1, time.bottom - 1), kPanel);
        EXPECT_EQ(canvas.At(time.left - 1, time.top), kOuter);
        // A false third argument counts the pixels outside the rectangle. Together with the counts
        // inside, this shows that the panel and both texts appear and stay within their own rows.
        EXPECT_EQ(canvas.Count(time, kPanel, false), 0);
        EXPECT_GT(canvas.Count(name, kName), 0);
        EXPECT_EQ(canvas.Count(name, kName, false), 0);
        EXPECT_GT(canvas.Count(time, kTime), 0);
        EXPECT_EQ(canvas.Count(time, kTime, false), 0);
        EXPECT_EQ(canvas.Count(MakeRect(0, 0, w, h), kSentinel), 0);
    }
}

// Vertical gradients run from their start colour at the top to their end colour at the
// bottom: the outer one from toolbarColor to toolbarColorTo, the panel from panelColor to panelColorTo.
TEST_F(PaintTest, GradientsRunFromTheirStartToTheirEndColour) {
    AddZone("Oslo", "12:34");
    // Border and bevel are 0 so that the corner pixels show the gradient's own end colours,
    // neither covered by a frame nor lightened or darkened.
    UseStyle(StyleText({"toolbar: Flat Gradient Vertical", "toolbar.color: #ff0000",
                        "toolbar.colorTo: #0000ff", "borderWidth: 0", "bevelWidth: 0",
                        "toolbar.windowLabel: Flat Gradient Vertical", "toolbar.label: Flat Solid",
                        "toolbar.clock: Flat Solid", "toolbar.windowLabel.color: #00ff00",
                        "toolbar.windowLabel.colorTo: #ffff00"}));
    Canvas canvas(gState.style.windowWidth, gState.style.windowHeight, kSentinel);
    PaintClock(canvas.dc);
    GdiFlush();
    RECT time = TimeRect();
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(canvas.width - 1, canvas.height - 1), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(time.left, time.top), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(time.right - 1, time.bottom - 1), RGB(255, 255, 0));
}

// How many pixels of two canvases of one size differ, and where the first is ("" when none).
static std::string DifferingPixels(const Canvas& a, const Canvas& b) {
    GdiFlush();
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (a.At(x, y) == b.At(x, y)) continue;
            // The counter is tested before it goes up, so only the first difference records its
            // position.
            if (count++ == 0) first = " first at " + std::to_string(x) + "," + std::to_string(y);
        }
    return count ? std::to_string(count) + " pixels differ," + first : "";
}

// The values each texture word must hand to the host's gradient.
struct GradientArguments {
    int type;
    bool interlaced;
    int bevelStyle, bevelPosition;
};

// The plugin's pixels against the host's gradient called directly: the outer texture over the
// whole window with the bevel and border, then the panel over the time row with the bevel only.
// No texts, so every pixel is the gradients'.
TEST_F(PaintTest, TexturesReachTheHostGradientAsTheStyleSaysThem) {
    // The texture words stand in differing orders, so the result must not depend on their place.
    // The digit after "Bevel" selects the bevel position, while the bevel's thickness comes from
    // the separate bevelWidth line: the first row has position 2 for the outer texture, position 1
    // for the panel and a width of 2 for both.
    struct Row {
        const char* toolbar;
        const char* panel;
        int bevel, border;
        GradientArguments outer, inner;
    } rows[] = {
        {"Raised Diagonal Gradient Bevel2 Interlaced", "Sunken CrossDiagonal Gradient Bevel1", 2, 1,
         {QN_GRADIENT_DIAGONAL, true, QN_BEVEL_RAISED, QN_BEVEL_POSITION_2},
         {QN_GRADIENT_CROSSDIAGONAL, false, QN_BEVEL_SUNKEN, QN_BEVEL_POSITION_1}},
        {"Sunken Gradient Horizontal Bevel1", "Raised Vertical Gradient Interlaced Bevel2", 3, 2,
         {QN_GRADIENT_HORIZONTAL, false, QN_BEVEL_SUNKEN, QN_BEVEL_POSITION_1},
         {QN_GRADIENT_VERTICAL, true, QN_BEVEL_RAISED, QN_BEVEL_POSITION_2}},
        {"Flat Elliptic Gradient Interlaced", "Sunken Pyramid Gradient Interlaced Bevel2", 1, 0,
         {QN_GRADIENT_ELLIPTIC, true, QN_BEVEL_FLAT, 0},
         {QN_GRADIENT_PYRAMID, true, QN_BEVEL_SUNKEN, QN_BEVEL_POSITION_2}},
    };
    // The same colours as in the style text below, written as numbers: #f08010 is RGB(0xf0, 0x80,
    // 0x10). Change both together.
    const COLORREF from = RGB(0xf0, 0x80, 0x10), to = RGB(0x10, 0x40, 0xe0);
    const COLORREF panelFrom = RGB(0x20, 0xd0, 0x60), panelTo = RGB(0xe0, 0x30, 0xa0);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.toolbar) + " / " + r.panel);
        ResetPluginState();
        // An entry with empty texts instead of listEmpty, which would draw the "[empty]" marker
        // over the gradient.
        AddZone("", "");
        UseStyle(StyleText({"toolbar.color: #f08010", "toolbar.colorTo: #1040e0", "borderColor: #0000ff",
                            "toolbar.windowLabel.color: #20d060", "toolbar.windowLabel.colorTo: #e030a0",
                            "toolbar.label: Flat Solid", "toolbar.clock: Flat Solid"}) +
                 "toolbar: " + r.toolbar + "\r\ntoolbar.windowLabel: " + r.panel + "\r\nbevelWidth: " +
                 std::to_string(r.bevel) + "\r\nborderWidth: " + std::to_string(r.border) + "\r\n");
        const int w = gState.style.windowWidth, h = gState.style.windowHeight;
        Canvas painted(w, h, kSentinel), expected(w, h, kSentinel);
        ASSERT_TRUE(painted.ok() && expected.ok());
        PaintClock(painted.dc);
        const GradientArguments& o = r.outer;
        const GradientArguments& p = r.inner;
        // The order matters: the outer gradient covers the whole window and would wipe out a panel
        // drawn before it.
        MakeGradient(expected.dc, MakeRect(0, 0, w, h), o.type, from, to, o.interlaced, o.bevelStyle,
                     o.bevelPosition, r.bevel, kBorder, r.border);
        MakeGradient(expected.dc, TimeRect(), p.type, panelFrom, panelTo, p.interlaced, p.bevelStyle,
                     p.bevelPosition, r.bevel, 0, 0);
        EXPECT_EQ(DifferingPixels(painted, expected), "");
    }
}

TEST_F(PaintTest, AllLabelsInheritingDrawNoPanel) {
    AddZone("Oslo", "12:34");
    // Set before the style is read. If the panel were painted after all, it would show up in this
    // known colour; a zeroed colour would let the count below miss it.
    gState.style.panelColor = kPanel;     // kept, as nothing is read for the panel
    gState.style.panelColorTo = kPanel;
    UseStyle(SolidStyle(1, true));
    Canvas canvas(gState.style.windowWidth, gState.style.windowHeight, kSentinel);
    PaintClock(canvas.dc);
    GdiFlush();
    RECT time = TimeRect();
    EXPECT_EQ(canvas.Count(MakeRect(0, 0, canvas.width, canvas.height), kPanel), 0);
    EXPECT_EQ(canvas.At(time.left, time.top), kOuter);
    EXPECT_GT(canvas.Count(time, kTime), 0);
    EXPECT_EQ(canvas.Count(time, kTime, false), 0);
    EXPECT_EQ(Reference("12:34", time, kOuter, kTime, 0x40825), canvas.Snapshot(time));
}

// Both rows in the style's face and height, neither the default face nor the default height.
TEST_F(PaintTest, TextsArePaintedInTheStylesFaceAndHeight) {
    struct Row { const char* face; int height; } rows[] = {{"DejaVu Sans Mono", 9}, {"DejaVu Serif", 11}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.face) + " " + std::to_string(r.height));
        ResetPluginState();
        AddZone("Wellington", "12:34");
        UseStyle(SolidStyle(1, false) + "toolbar.font: " + r.face + "\r\ntoolbar.fontHeight: " +
                 std::to_string(r.height) + "\r\n");
        // Checks first that the style was read as written. Reference takes its face and height
        // from the same style, so a wrongly read one would otherwise be used on both sides and go
        // unnoticed.
        ASSERT_STREQ(gState.style.fontFace, r.face);
        ASSERT_EQ(gState.style.fontHeight, r.height);
        Canvas canvas(gState.style.windowWidth, gState.style.windowHeight, kSentinel);
        PaintClock(canvas.dc);
        RECT name = NameRect(), time = TimeRect();
        std::string paintedName = canvas.Snapshot(name), paintedTime = canvas.Snapshot(time);
        // Compared as booleans: a row's pixels as text would drown the report.
        EXPECT_TRUE(paintedName == Reference("Wellington", name, kOuter, kName, 0x40825)) << "name row";
        EXPECT_TRUE(paintedTime == Reference("12:34", time, kPanel, kTime, 0x40825)) << "time row";
        // Neither the default face nor the default height draws the same pixels.
        EXPECT_FALSE(paintedName == Reference("Wellington", name, kOuter, kName, 0x40825, "Tahoma", r.height));
        // Windows substitutes another font when a face is not installed, and both sides of an
        // equality check would then get the same substitute. These inequalities show that face and
        // height really change the pixels.
        EXPECT_FALSE(paintedName == Reference("Wellington", name, kOuter, kName, 0x40825, r.face, 12));
        EXPECT_FALSE(paintedTime == Reference("12:34", time, kPanel, kTime, 0x40825, "Tahoma", r.height));
        EXPECT_FALSE(paintedTime == Reference("12:34", time, kPanel, kTime, 0x40825, r.face, 12));
    }
}

TEST_F(PaintTest, EmptyListShowsTheMarkerAndAnEmptyPanel) {
    AddZone("Oslo", "12:34");   // a chain being rebuilt is not looked at
    // The flag alone decides: the zone is still in the list, yet neither its name nor its time may
    // appear.
    gState.listEmpty = true;
    UseStyle(SolidStyle(1, false));
    Canvas canvas(gState.style.windowWidth, gState.style.windowHeight, kSentinel);
    PaintClock(canvas.dc);
    RECT name = NameRect(), time = TimeRect();
    EXPECT_EQ(Reference("[empty]", name, kOuter, kName, 0x40825), canvas.Snapshot(name));
    // Every pixel of the row has the panel colour, so not even a stray dot of text is left.
    EXPECT_EQ(canvas.Count(time, kPanel), Area(time));
    EXPECT_EQ(canvas.Count(MakeRect(0, 0, canvas.width, canvas.height), kTime), 0);
}

TEST_F(PaintTest, EmptyTimeTextLeavesThePanelBare) {
    AddZone("Oslo", "");
    UseStyle(SolidStyle(1, false));
    Canvas canvas(gState.style.windowWidth, gState.style.windowHeight, kSentinel);
    PaintClock(canvas.dc);
    RECT time = TimeRect();
    EXPECT_EQ(canvas.Count(time, kPanel), Area(time));
    EXPECT_GT(canvas.Count(NameRect(), kName), 0);
}

TEST_F(PaintTest, AmpersandIsShownAsItself) {
    AddZone("A&B", "12:34");
    UseStyle(SolidStyle(1, false));
    Canvas canvas(gState.style.windowWidth, gState.style.windowHeight, kSentinel);
    PaintClock(canvas.dc);
    RECT name = NameRect();
    std::string painted = canvas.Snapshot(name);
    EXPECT_EQ(painted, Reference("A&B", name, kOuter, kName, 0x40825));
    // The same text with prefix processing (an underlined B) must look different.
    EXPECT_NE(painted, Reference("A&B", name, kOuter, kName, 0x40825 & ~DT_NOPREFIX));
}

// A UTF-8 name is drawn as the Unicode text it spells, and the window is sized for that; bytes
// that are no UTF-8 are ANSI text, drawn as they always were.
TEST_F(PaintTest, Utf8NamesAreDrawnAsUnicodeAndOtherNamesAsAnsi) {
    // A null drawn text means the name is expected to be drawn as ANSI. In the third name the
    // literal is split before "d", because d is a hex digit and would be taken into the escape
    // \xB3. The last name starts with a valid UTF-8 pair but ends in a lone \xE9, so all of it
    // counts as ANSI.
    struct Row { const char* name; const wchar_t* drawn; const char* ansiTwin; } rows[] = {
        {"S\xC3\xA3o_Paulo", L"S\u00E3o_Paulo", "S\xE3o_Paulo"},
        {"Krak\xC3\xB3w_Krak\xC3\xB3w_Krak\xC3\xB3w", L"Krak\u00F3w_Krak\u00F3w_Krak\u00F3w",
         "Krak\xF3w_Krak\xF3w_Krak\xF3w"},
        {"\xC5\x81\xC3\xB3" "d\xC5\xBA", L"\u0141\u00F3d\u017A", nullptr},   // no Windows-1252 twin
        {"Z\xFCrich", nullptr, nullptr},                                  // Windows-1252
        {"\xC3\xA9t\xE9", nullptr, nullptr},                              // not UTF-8 as a whole
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ResetPluginState();
        AddZone(r.name, "12:34");
        UseStyle(SolidStyle(1, false));
        Canvas canvas(gState.style.windowWidth, gState.style.windowHeight, kSentinel);
        PaintClock(canvas.dc);
        GdiFlush();
        RECT name = NameRect();
        std::string painted = canvas.Snapshot(name);
        EXPECT_TRUE(painted == Reference(r.name, name, kOuter, kName, 0x40825, nullptr, 0, r.drawn));
        if (!r.drawn) continue;
        EXPECT_FALSE(painted == Reference(r.name, name, kOuter, kName, 0x40825)) << "drawn as its bytes";
        // The same name in Windows-1252 draws the same glyphs in a window of the same size.
        if (!r.ansiTwin || GetACP() != 1252) continue;
        // Saved now, because the reset below zeroes the style.
        int width = gState.style.windowWidth;
        ResetPluginState();
        AddZone(r.ansiTwin, "12:34");
        UseStyle(SolidStyle(1, false));
        EXPECT_EQ(gState.style.windowWidth, width);
        // The rectangle still comes from the first style; it fits here because the second window
        // has the same width.
        EXPECT_TRUE(painted == Reference(r.ansiTwin, name, kOuter, kName, 0x40825));
    }
}

TEST_F(PaintTest, TooWideTimeIsCutWithAnEllipsisInsideItsRow) {
    AddZone("Oslo", "");
    gState.settings.twelveHourDisplay = false;   // measured for "22:57"
    UseStyle(SolidStyle(1, false));
    const char* wide = "10:57 PM Wednesday";
    // Put in after the style was read, so the window keeps the size made for a short time and this
    // text cannot fit.
    CopyText(gState.list.current->timeText, TEXT_SIZE, wide);
    RECT time = TimeRect();
    // Makes sure the text really overflows; otherwise nothing would be cut and the last comparison
    // would fail for a misleading reason.
    ASSERT_GT(TextWidthOnDisplay(wide, gState.style.fontFace, gState.style.fontHeight), time.right - time.left);
    Canvas canvas(gState.style.windowWidth, gState.style.windowHeight, kSentinel);
    PaintClock(canvas.dc);
    std::string painted = canvas.Snapshot(time);
    EXPECT_GT(canvas.Count(time, kTime), 0);
    EXPECT_EQ(canvas.Count(time, kTime, false), 0);
    EXPECT_EQ(painted, Reference(wide, time, kPanel, kTime, 0x40825));
    // Clearing the flag must change the picture, which proves that the ellipsis was drawn and not
    // just a clipped text.
    EXPECT_NE(painted, Reference(wide, time, kPanel, kTime, 0x40825 & ~DT_WORD_ELLIPSIS));
}

// A name too long for the screen: the window is held to its monitor's work area, the name is
// cut with an ellipsis inside its row and the time stays whole in the middle.
TEST_F(PaintTest, ANameWiderThanTheScreenIsCutWithAnEllipsis) {
    MONITORINFO monitor = {};
    // GetMonitorInfo fails unless the size is filled in beforehand.
    monitor.cbSize = sizeof monitor;
    POINT origin = {0, 0};
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &monitor));
    int workWidth = monitor.rcWork.right - monitor.rcWork.left;
    // One name without any space and one with several, so cutting is tried both within a single
    // long word and across words.
    for (const char* piece : {"Llanfairpwllgwyngyll", "Far Away Place "}) {
        SCOPED_TRACE(piece);
        ClearList(&gState.list);
        std::string name;
        while (name.size() < 240) name += piece;
        // Both pieces fill 240 characters exactly, 12 times 20 and 16 times 15; the resize matters
        // only for a piece of another length.
        name.resize(240);
        AddZone(name.c_str(), "12:34");
        UseStyle(SolidStyle(1, false));
        ASSERT_GT(TextWidthOnDisplay(name.c_str(), gState.style.fontFace, gState.style.fontHeight), workWidth);
        EXPECT_EQ(gState.style.windowWidth, workWidth);
        Canvas canvas(gState.style.windowWidth, gState.style.windowHeight, kSentinel);
        PaintClock(canvas.dc);
        RECT nameRect = NameRect(), time = TimeRect();
        std::string painted = canvas.Snapshot(nameRect);
        EXPECT_EQ(painted, Reference(name.c_str(), nameRect, kOuter, kName, 0x40825));
        EXPECT_NE(painted, Reference(name.c_str(), nameRect, kOuter, kName, 0x40825 & ~DT_WORD_ELLIPSIS));
        EXPECT_EQ(canvas.Snapshot(time), Reference("12:34", time, kPanel, kTime, 0x40825));
    }
}

TEST_F(PaintTest, PaintBeforeAnyStyleIsHarmless) {
    // Only the size is set and no style is read, so colours, font and textures are all still zero.
    gState.style.windowWidth = 50;
    gState.style.windowHeight = 35;
    gState.listEmpty = true;
    Canvas canvas(60, 45, kSentinel);
    PaintClock(canvas.dc);
    // The canvas is 10 pixels larger each way than the window. The 2700 - 1750 = 950 pixels
    // outside must keep their colour: painting goes by the style's size, not the canvas's.
    EXPECT_EQ(canvas.Count(MakeRect(0, 0, 50, 35), kSentinel, false), 60 * 45 - 50 * 35);
    EXPECT_EQ(canvas.Count(MakeRect(0, 0, 50, 35), kSentinel), 0);
}

TEST_F(PaintTest, NoGdiObjectLeftAfterTenThousandPaints) {
    AddZone("Oslo", "12:34");
    UseStyle(SolidStyle(1, false));
    Canvas canvas(gState.style.windowWidth, gState.style.windowHeight, kSentinel);
    StartResourceCounting();
    PaintClock(canvas.dc);
    // Taken after one paint, so anything created once at first use is not mistaken for a leak. The
    // loop starts at 1 and brings the total to 10000.
    ResourceCounts first = CurrentResourceCounts();
    for (int i = 1; i < 10000; ++i) PaintClock(canvas.dc);
    ResourceCounts last = CurrentResourceCounts();
    StopResourceCounting();
    EXPECT_EQ(last.gdiObjects, first.gdiObjects);
    EXPECT_EQ(last.heapBlocks, first.heapBlocks);
}

// The real window started by the plugin, painted through WM_PAINT and read back from the screen.
class PaintWindowTest : public ::testing::Test {
protected:
    PluginCase plugin;

    void SetUp() override {
        ResetPluginState();
        plugin.Open();
        ASSERT_TRUE(plugin.WriteFile("paint.style", SolidStyle(1, false)));
        HostSetStylePath(plugin.Path("paint.style").c_str());
        // On top of other windows, so that nothing covers the pixels read back from the screen.
        ASSERT_TRUE(plugin.WriteRc(RcText({"zonaro.x: 20", "zonaro.y: 20", "zonaro.alwaysontop: true",
                                           "zonaro.snapwindow: false", "zonaro.autocycle: false"})));
        ASSERT_TRUE(plugin.WriteIni("*WorldTime Oslo + 1 EU\r\n"));
        ASSERT_EQ(plugin.Start(THROUGH_BEGIN_PLUGIN), 0);
        HostPump(50);
    }
    void TearDown() override {
        // The plugin closes first, as its window still uses gState while it exists.
        plugin.Close();
        ResetPluginState();
    }
};

TEST_F(PaintWindowTest, WindowShowsTheClockOnScreen) {
    HWND window = gState.pluginWindow;
    ASSERT_TRUE(IsWindowVisible(window));
    CopyText(gState.list.current->timeText, TEXT_SIZE, "12:34");
    Repaint();
    // Sends WM_PAINT straight to the window procedure, so the painting is done before the copy
    // below and the fixed time text is what gets shown.
    UpdateWindow(window);
    const int w = gState.style.windowWidth, h = gState.style.windowHeight;
    Canvas canvas(w, h, kSentinel);
    HDC screen = GetDC(window);
    BitBlt(canvas.dc, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    ReleaseDC(window, screen);
    RECT name = NameRect(), time = TimeRect();
    EXPECT_EQ(canvas.At(0, 0), kBorder);
    EXPECT_EQ(canvas.At(1, 1), kOuter);
    EXPECT_EQ(canvas.At(time.left, time.top), kPanel);
    EXPECT_GT(canvas.Count(name, kName), 0);
    EXPECT_EQ(canvas.Count(name, kName, false), 0);
    EXPECT_GT(canvas.Count(time, kTime), 0);
    EXPECT_EQ(canvas.Count(time, kTime, false), 0);
}

// Every font made while a test runs is counted, then made as asked.
static void* gRealCreateFontA;
static int gFontsMade;
// Stands in for CreateFontA in the import table, so calling convention and parameters must match
// it exactly. It forwards through the saved pointer, because a plain call would lead back here
// while the replacement is in place.
static HFONT WINAPI CountingCreateFontA(int height, int width, int escapement, int orientation, int weight,
                                        DWORD italic, DWORD underline, DWORD strikeOut, DWORD charset,
                                        DWORD precision, DWORD clip, DWORD quality, DWORD pitch, LPCSTR face) {
    ++gFontsMade;
    return ((decltype(&CreateFontA))gRealCreateFontA)(height, width, escapement, orientation, weight, italic,
                                                      underline, strikeOut, charset, precision, clip, quality,
                                                      pitch, face);
}

// The style's font serves every paint: none is made, and nothing is left behind.
TEST_F(PaintWindowTest, NoGdiObjectLeftAfterTenThousandWindowPaints) {
    HWND window = gState.pluginWindow;
    StartResourceCounting();
    // Fonts made while the plugin started don't count; from here on even the first paint must make
    // none.
    gFontsMade = 0;
    gRealCreateFontA = ReplaceImport("gdi32.dll", "CreateFontA", (void*)CountingCreateFontA);
    ASSERT_NE(gRealCreateFontA, nullptr);
    InvalidateRect(window, NULL, FALSE);
    UpdateWindow(window);
    ResourceCounts first = CurrentResourceCounts();
    for (int i = 1; i < 10000; ++i) {
        // UpdateWindow does nothing when no part of the window is invalid, so each round needs its
        // own invalidation; without it the loop would not paint at all.
        InvalidateRect(window, NULL, FALSE);
        UpdateWindow(window);
    }
    ResourceCounts last = CurrentResourceCounts();
    // Puts the real function back, since the replaced import would otherwise stay in force for
    // later tests.
    ReplaceImport("gdi32.dll", "CreateFontA", gRealCreateFontA);
    StopResourceCounting();
    EXPECT_EQ(gFontsMade, 0);
    EXPECT_EQ(last.gdiObjects, first.gdiObjects);
    EXPECT_EQ(last.heapBlocks, first.heapBlocks);
}
