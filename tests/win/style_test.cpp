// Reading the host's style: the order of the reads, the panel table, defaults, sizes, placing, garbage.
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
#include <vector>

// Runs ReadStyle against chosen style texts and checks what arrives in the global gState.style,
// the order of the host's reads, the window size and the count of GDI and heap objects. The
// StyleTest fixture clears gState before and after a test. A test calls Open first, as that sets
// the style path, then chooses the style, then reads it. The last two tests start the whole plugin
// and go through a reconfigure or Relayout instead. Expected text widths are measured on the same
// display, so no font metrics are written down here.
static void ResetPluginState() {
    // This call and the next reach their objects through pointers inside gState, so both have to
    // come before the memset that wipes them. They also run on a gState that is already zero, as
    // at the first SetUp.
    FreeStyle();
    ClearList(&gState.list);
    memset(&gState, 0, sizeof gState);
}

// The entry belongs to the list from here on, and ResetPluginState clears it. The first zone added
// also becomes the current one, which the painting test relies on.
static void AddZone(const char* name) {
    WorldTimeEntry* e = NewEntry(name, true, 0, 0, "");
    AppendEntry(&gState.list, e);
}

// The reads since the log was last cleared, as "FILE|KEY" with the style file shown as "S".
static std::vector<std::string> ReadsLogged(const std::string& stylePath) {
    std::vector<std::string> reads;
    for (const std::string& e : HostEvents()) {
        if (e.compare(0, 5, "read ") != 0) continue;
        std::string r = e.substr(5);
        // Turns "C:\p\test.style|*font:" into "S|*font:". The bar is part of the comparison, so
        // the path has to match to its end. A read with an empty file name stays as "|*font:",
        // which is how the qn test tells the two apart.
        if (!stylePath.empty() && r.compare(0, stylePath.size() + 1, stylePath + "|") == 0)
            r = "S" + r.substr(stylePath.size());
        reads.push_back(r);
    }
    return reads;
}

static std::vector<std::string> Prefixed(const char* file, std::initializer_list<const char*> keys) {
    std::vector<std::string> out;
    for (const char* k : keys) out.push_back(std::string(file) + "|" + k);
    return out;
}

// Resetting on both sides means that a test neither inherits state from an earlier one nor leaves
// its font and textures behind.
class StyleTest : public ::testing::Test {
protected:
    PluginCase plugin;
    std::string stylePath;

    void SetUp() override { ResetPluginState(); }
    void TearDown() override { ResetPluginState(); }
    // The read log grows with every read, so only the tests of the reads themselves keep it.
    void Open(const char* version = "Quarn 0.9.2", bool logReads = false) {
        plugin.options.version = version;
        plugin.options.logReads = logReads;
        plugin.Open();
        stylePath = plugin.Path("test.style");
    }
    void UseStyle(const std::string& text) {
        ASSERT_TRUE(plugin.WriteFile("test.style", text));
        HostSetStylePath(stylePath.c_str());
    }
    void UseNoStyleFile() {
        stylePath = plugin.Path("missing.style");
        HostSetStylePath(stylePath.c_str());
    }
};

// Each panel key gets a colour of its own, so a field shows which key fed it.
static const char* const kColourLines[] = {
    "toolbar.windowLabel.color: #100000", "toolbar.windowLabel.colorTo: #200000",
    "toolbar.label.color: #300000",       "toolbar.label.colorTo: #400000",
    "toolbar.clock.color: #500000",       "toolbar.clock.colorTo: #600000",
    "toolbar.textColor: #000010",         "toolbar.windowLabel.textColor: #000020",
    "toolbar.label.textColor: #000030",   "toolbar.clock.textColor: #000040"};

// True makes that part ParentRelative. The ten colour lines are written for every combination, so
// which keys are read depends on the three flags and not on a key being absent.
static std::string PanelStyle(bool wl, bool lb, bool cl) {
    std::string text;
    text += std::string("toolbar.windowLabel: ") + (wl ? "ParentRelative" : "Flat Solid") + "\r\n";
    text += std::string("toolbar.label: ") + (lb ? "ParentRelative" : "Flat Solid") + "\r\n";
    text += std::string("toolbar.clock: ") + (cl ? "ParentRelative" : "Flat Solid") + "\r\n";
    for (const char* line : kColourLines) text += std::string(line) + "\r\n";
    return text;
}

// The panel takes the first part that does not inherit, in the order windowLabel, label, clock,
// and that part also gives the time its text colour. For {true, false, true} this is the label:
// panel #300000 to #400000 and time text #000030, while the name text comes from windowLabel,
// #000020. When no part inherits, the name takes the toolbar's text colour. The table holds six of
// the eight combinations.
TEST_F(StyleTest, ReadsComeInOrderAndThePanelRowPicksItsKeys) {
    struct Row {
        bool wl, lb, cl;
        const char* panelKey;
        const char* colorKey;      // null: no panel colour read
        const char* colorToKey;
        const char* timeKey;
        const char* nameKey;
        COLORREF panelColor, panelColorTo, timeColor, nameColor;
    } rows[] = {
        {false, false, false, "toolbar.windowLabel:", "toolbar.windowLabel.color:",
         "toolbar.windowLabel.colorTo:", "toolbar.windowLabel.textColor:", "toolbar.textColor:",
         RGB(0x10, 0, 0), RGB(0x20, 0, 0), RGB(0, 0, 0x20), RGB(0, 0, 0x10)},
        {false, true, true, "toolbar.windowLabel:", "toolbar.windowLabel.color:",
         "toolbar.windowLabel.colorTo:", "toolbar.windowLabel.textColor:", "toolbar.label.textColor:",
         RGB(0x10, 0, 0), RGB(0x20, 0, 0), RGB(0, 0, 0x20), RGB(0, 0, 0x30)},
        {false, false, true, "toolbar.windowLabel:", "toolbar.windowLabel.color:",
         "toolbar.windowLabel.colorTo:", "toolbar.windowLabel.textColor:", "toolbar.label.textColor:",
         RGB(0x10, 0, 0), RGB(0x20, 0, 0), RGB(0, 0, 0x20), RGB(0, 0, 0x30)},
        {true, false, true, "toolbar.label:", "toolbar.label.color:", "toolbar.label.colorTo:",
         "toolbar.label.textColor:", "toolbar.windowLabel.textColor:",
         RGB(0x30, 0, 0), RGB(0x40, 0, 0), RGB(0, 0, 0x30), RGB(0, 0, 0x20)},
        {true, true, false, "toolbar.clock:", "toolbar.clock.color:", "toolbar.clock.colorTo:",
         "toolbar.clock.textColor:", "toolbar.windowLabel.textColor:",
         RGB(0x50, 0, 0), RGB(0x60, 0, 0), RGB(0, 0, 0x40), RGB(0, 0, 0x20)},
        // All inherit: no panel colour is read and the old values stay.
        {true, true, true, "toolbar.windowLabel:", nullptr, nullptr, "toolbar.windowLabel.textColor:",
         "toolbar.label.textColor:", RGB(1, 2, 3), RGB(4, 5, 6), RGB(0, 0, 0x20), RGB(0, 0, 0x30)}};
    Open("Quarn 0.9.2", true);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.wl ? "WL " : "-- ") + (r.lb ? "LB " : "-- ") + (r.cl ? "CL" : "--"));
        UseStyle(PanelStyle(r.wl, r.lb, r.cl));
        // Seeded anew for each row, so a colour that was not read shows up as the old value and
        // cannot be mistaken for a default.
        gState.style.panelColor = RGB(1, 2, 3);
        gState.style.panelColorTo = RGB(4, 5, 6);
        // Cleared right before the read, so the log holds the reads of this one ReadStyle.
        HostClearLog();
        ReadStyle();

        // These 14 reads are the same in all rows. A part's key is read here to see whether it
        // inherits and once more as the panel's own key, so one repeat is expected. With the panel
        // key, two panel colours and two text colours a row makes 19 reads, or 17 when all three
        // inherit.
        std::vector<std::string> expected = Prefixed(
            "S", {"*textColor:", "toolbar.textColor:", "*font:", "bevelWidth:", "borderWidth:",
                  "borderColor:", "toolbar.font:", "toolbar.fontHeight:", "toolbar.color:",
                  "toolbar.colorTo:", "toolbar:", "toolbar.windowLabel:", "toolbar.label:",
                  "toolbar.clock:"});
        expected.push_back(std::string("S|") + r.panelKey);
        if (r.colorKey) {
            expected.push_back(std::string("S|") + r.colorKey);
            expected.push_back(std::string("S|") + r.colorToKey);
        }
        expected.push_back(std::string("S|") + r.timeKey);
        expected.push_back(std::string("S|") + r.nameKey);
        EXPECT_EQ(ReadsLogged(stylePath), expected);

        EXPECT_EQ(gState.style.panelColor, r.panelColor);
        EXPECT_EQ(gState.style.panelColorTo, r.panelColorTo);
        EXPECT_EQ(gState.style.timeTextColor, r.timeColor);
        EXPECT_EQ(gState.style.nameTextColor, r.nameColor);
        ASSERT_NE(gState.style.panelTexture, nullptr);
        EXPECT_EQ(gState.style.panelTexture->inheritsBackground != 0, r.wl && r.lb && r.cl);
    }
}

// For this host version the first two reads name the style file and the other 17 pass an empty
// file name. toolbar.textColor: is asked for both ways: at index 1 with the path, and at index 18,
// for the name text, without it.
TEST_F(StyleTest, QnHostGetsTheEmptyPathForAllButTheFirstTwoReads) {
    Open("Quarn qn 1.0", true);
    UseStyle(PanelStyle(false, false, false));
    HostClearLog();
    ReadStyle();
    std::vector<std::string> reads = ReadsLogged(stylePath);
    ASSERT_EQ(reads.size(), 19u);
    EXPECT_EQ(reads[0], "S|*textColor:");
    EXPECT_EQ(reads[1], "S|toolbar.textColor:");
    for (size_t i = 2; i < reads.size(); ++i) {
        SCOPED_TRACE(reads[i]);
        EXPECT_EQ(reads[i].compare(0, 1, "|"), 0);
    }
    EXPECT_EQ(reads[2], "|*font:");
    EXPECT_EQ(reads[18], "|toolbar.textColor:");
}

// The height of 35 follows from the default border: 2 * 1 + 33. The panel does not inherit here,
// so a missing toolbar.windowLabel: is not taken as ParentRelative.
TEST_F(StyleTest, NoStyleFileGivesTheDefaults) {
    Open();
    UseNoStyleFile();
    gState.settings.twelveHourDisplay = false;
    ReadStyle();
    const DisplayStyle& s = gState.style;
    EXPECT_EQ(s.bevelWidth, 1);
    EXPECT_EQ(s.borderWidth, 1);
    EXPECT_EQ(s.borderColor, RGB(0, 0, 0));
    EXPECT_STREQ(s.fontFace, "Tahoma");
    EXPECT_EQ(s.fontHeight, 12);
    EXPECT_EQ(s.toolbarColor, RGB(0x77, 0x77, 0x77));
    EXPECT_EQ(s.toolbarColorTo, RGB(0x22, 0x22, 0x22));
    EXPECT_EQ(s.panelColor, RGB(0x88, 0x88, 0x88));
    EXPECT_EQ(s.panelColorTo, RGB(0x33, 0x33, 0x33));
    EXPECT_EQ(s.nameTextColor, RGB(0, 0, 0));
    EXPECT_EQ(s.timeTextColor, RGB(0, 0, 0));
    EXPECT_EQ(s.windowHeight, 35);
    ASSERT_NE(s.toolbarTexture, nullptr);
    ASSERT_NE(s.panelTexture, nullptr);
    EXPECT_EQ(s.panelTexture->inheritsBackground, 0);
}

// The fallback runs from toolbar.textColor: to *textColor: and then to black. The parts' own text
// colours are absent in these rows, so name and time both end at the toolbar's colour. The digits
// are red, green and blue: #123456 is RGB(0x12, 0x34, 0x56), held in a COLORREF as 0x00563412.
TEST_F(StyleTest, TextColourDefaultsFollowTheToolbarTextColour) {
    struct Row { std::vector<const char*> lines; COLORREF expected; } rows[] = {
        {{}, RGB(0, 0, 0)},
        {{"*textColor: #123456"}, RGB(0x12, 0x34, 0x56)},
        {{"*textColor: #123456", "toolbar.textColor: #abcdef"}, RGB(0xab, 0xcd, 0xef)}};
    Open();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lines.size());
        std::string text;
        for (const char* l : r.lines) text += std::string(l) + "\r\n";
        UseStyle(text);
        ReadStyle();
        EXPECT_EQ(gState.style.nameTextColor, r.expected);
        EXPECT_EQ(gState.style.timeTextColor, r.expected);
    }
}

// toolbar.font: beats *font:, and the height is capped at 12 without a lower limit: 14 gives 12, 9
// stays 9, and 0 and -5 pass through unchanged.
TEST_F(StyleTest, FontFaceAndHeight) {
    struct Row { std::vector<const char*> lines; const char* face; int height; } rows[] = {
        {{}, "Tahoma", 12},
        {{"*font: Verdana"}, "Verdana", 12},
        {{"*font: Verdana", "toolbar.font: Courier New"}, "Courier New", 12},
        {{"toolbar.fontHeight: 14"}, "Tahoma", 12},
        {{"toolbar.fontHeight: 9"}, "Tahoma", 9},
        {{"toolbar.fontHeight: 0"}, "Tahoma", 0},
        {{"toolbar.fontHeight: -5"}, "Tahoma", -5}};
    Open();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.face) + " " + std::to_string(r.height));
        std::string text;
        for (const char* l : r.lines) text += std::string(l) + "\r\n";
        UseStyle(text);
        ReadStyle();
        EXPECT_STREQ(gState.style.fontFace, r.face);
        EXPECT_EQ(gState.style.fontHeight, r.height);
    }
}

// The widest of the texts in this face and height.
static int WidestOnDisplay(const std::vector<const char*>& texts, const char* face, int height) {
    int widest = 0;
    for (const char* t : texts) widest = std::max(widest, TextWidthOnDisplay(t, face, height));
    return widest;
}

// The width is the widest text plus both borders plus 10, the height both borders plus 33. A
// border of 3 gives the widest text + 16 by 39. The expected width is measured in the face and
// height the style should lead to.
TEST_F(StyleTest, SizeFollowsWidestTextAndBorder) {
    struct Row {
        std::vector<const char*> names;
        bool twelveHour;
        int border;
        const char* face;   // null: the style names no font
        int height;
    } rows[] = {
        {{}, false, 1, nullptr, 12}, {{}, true, 1, nullptr, 12},
        {{"Wellington_and_Chatham_Islands", "Oslo"}, false, 1, nullptr, 12},
        {{"Oslo"}, false, 0, nullptr, 12}, {{"Oslo"}, true, 3, nullptr, 12},
        // Another face and height: each differs from the default in width.
        {{"Wellington_and_Chatham_Islands", "Oslo"}, false, 1, "DejaVu Sans Mono", 9},
        {{"Wellington_and_Chatham_Islands"}, true, 2, "DejaVu Serif", 10},
        // Narrow letters outnumbered by wide ones, punctuation, and names GDI alone measures.
        {{"iiiiiiiiiiiiiiii", "WWWWWWWWW", "Port-au-Prince", "St._John's"}, false, 1, nullptr, 12},
        {{"iiiiiiiiiiiiiiii", "WWWWWWWWW", "A&B=C+D%E@F"}, false, 1, "DejaVu Serif", 11},
        {{"Z\xfcrich_Z\xfcrich_Z\xfcrich", "Oslo"}, false, 1, nullptr, 12},
        {{"Oslo", "M\xe9xico_\xc7\xe0_\xd8\xe6"}, false, 1, "DejaVu Sans Mono", 9}};
    Open();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.names.size()) + " names, border " + std::to_string(r.border) + ", " +
                     (r.face ? r.face : "no font") + " " + std::to_string(r.height));
        // Drops the zones of the row before. It zeroes the settings as well, so it has to come
        // before the clock format is set.
        ResetPluginState();
        for (const char* n : r.names) AddZone(n);
        gState.settings.twelveHourDisplay = r.twelveHour;
        std::string style = "borderWidth: " + std::to_string(r.border) + "\r\n";
        if (r.face)
            style += std::string("toolbar.font: ") + r.face + "\r\ntoolbar.fontHeight: " + std::to_string(r.height) + "\r\n";
        UseStyle(style);
        ReadStyle();
        std::vector<const char*> texts = r.names;
        // The time and "[empty]" compete with the zone names in every row, so the window has room
        // for them whatever the list holds.
        texts.push_back(r.twelveHour ? "10:57 PM" : "22:57");
        texts.push_back("[empty]");
        const char* face = r.face ? r.face : "Tahoma";
        int widest = WidestOnDisplay(texts, face, r.height);
        EXPECT_GT(widest, 0);
        if (r.face) {   // else a wrong face or height could not show
            ASSERT_NE(widest, WidestOnDisplay(texts, "Tahoma", r.height));
            ASSERT_NE(widest, WidestOnDisplay(texts, face, 12));
        }
        EXPECT_EQ(gState.style.windowWidth, widest + 2 * r.border + 10);
        EXPECT_EQ(gState.style.windowHeight, 2 * r.border + 33);
    }
}

// In the last two columns -1 marks a coordinate that must be pulled back to the screen size minus
// the window size. With x = 1000 on a screen 1024 wide, a window wider than 24 does not fit, so x
// becomes 1024 - width. Negative positions are left alone.
TEST_F(StyleTest, PositionIsPulledBackAtTheFarSideOnly) {
    struct Row { int x, y; bool transparency; int outX, outY; } rows[] = {
        {1000, 10, false, -1, 10}, {-50, -20, false, -50, -20}, {5, 760, true, 5, -1},
        {0, 0, false, 0, 0}};
    Open();
    UseStyle("");
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        gState.transparencySupported = r.transparency;
        gState.settings.x = r.x;
        gState.settings.y = r.y;
        ReadStyle();
        int sw = GetSystemMetrics(r.transparency ? SM_CXVIRTUALSCREEN : SM_CXSCREEN);
        int sh = GetSystemMetrics(r.transparency ? SM_CYVIRTUALSCREEN : SM_CYSCREEN);
        EXPECT_EQ(gState.style.screenWidth, sw);
        EXPECT_EQ(gState.style.screenHeight, sh);
        EXPECT_EQ(gState.settings.x, r.outX == -1 ? sw - gState.style.windowWidth : r.outX);
        EXPECT_EQ(gState.settings.y, r.outY == -1 ? sh - gState.style.windowHeight : r.outY);
    }
}

// Bad style files fall back, keep the window within bounds, paint nothing outside it and leak nothing.
TEST_F(StyleTest, GarbageStylesAreHarmless) {
    const char* rows[] = {
        nullptr,   // no style file at all
        "borderWidth: -7",
        "borderWidth: 100000",
        "borderWidth: 2147483647",
        "borderWidth: -2147483648",
        "bevelWidth: 99999\r\nborderWidth: 40",
        "toolbar.fontHeight: 0",
        "toolbar.fontHeight: -40",
        "toolbar.fontHeight: -2147483648",
        "toolbar.font: NoSuchFaceAnywhere",
        "toolbar: \r\ntoolbar.windowLabel: \r\ntoolbar.label:\r\ntoolbar.clock: ",
        "toolbar: Glittering Sparkles\r\ntoolbar.windowLabel: 42",
        "toolbar.color: not a colour\r\nborderColor: #12\r\ntoolbar.windowLabel.color: #gggggg",
        "borderWidth: banana\r\ntoolbar.fontHeight: twelve"};
    const COLORREF sentinel = RGB(1, 254, 3);
    Open();
    AddZone("Somewhere");
    // The plugin is not started in this test, so the time text is put in by hand to give
    // PaintClock something to draw.
    CopyText(gState.list.current->timeText, TEXT_SIZE, "12:34");
    for (const char* row : rows) {
        SCOPED_TRACE(row ? row : "(no file)");
        if (row) UseStyle(std::string(row) + "\r\n");
        else UseNoStyleFile();
        StartResourceCounting();
        ReadStyle();
        int w = gState.style.windowWidth, h = gState.style.windowHeight;
        EXPECT_GE(w, 0);
        EXPECT_LE(w, MAX_WINDOW_SIDE);
        EXPECT_GE(h, 0);
        EXPECT_LE(h, MAX_WINDOW_SIDE);
        // The canvas is 16 larger each way, which leaves a margin to catch painting outside the
        // window. For a window of 100 by 35 the margin holds 116 * 51 - 3500 = 2416 pixels.
        Canvas canvas(w + 16, h + 16, sentinel);
        ASSERT_TRUE(canvas.ok());
        PaintClock(canvas.dc);
        // Counted after one read and one painting, then again after a second of each. The second
        // pass may only replace what the first one made, so a higher number would be a leak.
        ResourceCounts first = CurrentResourceCounts();
        ReadStyle();
        PaintClock(canvas.dc);
        ResourceCounts second = CurrentResourceCounts();
        StopResourceCounting();
        EXPECT_EQ(second.gdiObjects, first.gdiObjects);
        EXPECT_EQ(second.heapBlocks, first.heapBlocks);
        // Everything right of and below the window is untouched.
        EXPECT_EQ(canvas.Count(MakeRect(0, 0, w, h), sentinel, false),
                  (w + 16) * (h + 16) - w * h);
    }
}

TEST_F(StyleTest, EveryReadReplacesThePreviousTexturePairAndFont) {
    Open();
    UseStyle(PanelStyle(false, true, false));
    // Counting begins before the first read, so the objects it makes are counted and FreeStyle can
    // be seen to give them back.
    StartResourceCounting();
    ReadStyle();
    ResourceCounts before = CurrentResourceCounts();
    ASSERT_NE(gState.style.font, nullptr);
    for (int i = 0; i < 20; ++i) ReadStyle();
    ResourceCounts after = CurrentResourceCounts();
    FreeStyle();
    ResourceCounts freed = CurrentResourceCounts();
    StopResourceCounting();
    EXPECT_EQ(after.heapBlocks, before.heapBlocks);
    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
    // The two heap blocks are the toolbar and panel textures, and the one GDI object is the font.
    EXPECT_EQ(freed.heapBlocks, before.heapBlocks - 2);
    EXPECT_EQ(freed.gdiObjects, before.gdiObjects - 1);
    // The cleared pointers let FreeStyle run again in TearDown without freeing anything twice.
    EXPECT_EQ(gState.style.toolbarTexture, nullptr);
    EXPECT_EQ(gState.style.panelTexture, nullptr);
    EXPECT_EQ(gState.style.font, nullptr);
}

// The font follows each new style and the old one goes with it: the GDI count stays flat.
TEST_F(StyleTest, ReconfiguresSwapTheFontAndHoldTheGdiCount) {
    Open();
    ASSERT_TRUE(plugin.WriteRc(RcText({"zonaro.autocycle: false"})));
    ASSERT_TRUE(plugin.WriteIni("*WorldTime Oslo + 1 EU\r\n"));
    UseStyle("toolbar.font: Courier New\r\ntoolbar.fontHeight: 9\r\n");
    ASSERT_EQ(plugin.Start(THROUGH_BEGIN_PLUGIN), 0);
    StartResourceCounting();
    HostReconfigure();  // the font counted from here on is the one made under counting
    ResourceCounts before = CurrentResourceCounts();
    // Neighbouring rows differ in face or height, and so do the last and the first, so each of the
    // 30 reconfigures asks for another font than the one before.
    struct Row { const char* face; int height; } rows[] = {{"Tahoma", 12}, {"Courier New", 9}, {"Tahoma", 7}};
    for (int round = 0; round < 10; ++round) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.face) + " " + std::to_string(r.height));
            UseStyle(std::string("toolbar.font: ") + r.face + "\r\ntoolbar.fontHeight: " +
                     std::to_string(r.height) + "\r\n");
            HostReconfigure();
            // Paints at once instead of when messages are next handled, so what the painting
            // creates falls within the count.
            UpdateWindow(gState.pluginWindow);
            LOGFONTA font = {};
            ASSERT_EQ(GetObjectA(gState.style.font, sizeof font, &font), (int)sizeof font);
            EXPECT_STREQ(font.lfFaceName, r.face);
            EXPECT_EQ(font.lfHeight, r.height);
        }
    }
    ResourceCounts after = CurrentResourceCounts();
    StopResourceCounting();
    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
}

TEST_F(StyleTest, RelayoutMovesResizesAndSetsTheBand) {
    Open();
    ASSERT_TRUE(plugin.WriteRc(RcText({"zonaro.x: 30", "zonaro.y: 40", "zonaro.alwaysontop: false",
                                       "zonaro.snapwindow: false"})));
    ASSERT_TRUE(plugin.WriteIni("*WorldTime Oslo + 1 EU\r\n"));
    ASSERT_EQ(plugin.Start(THROUGH_BEGIN_PLUGIN), 0);
    HWND window = gState.pluginWindow;
    HWND active = GetActiveWindow();   // this thread's, so other programs on the display do not matter
    // The topmost flag goes on, off and on again, so both directions are tested. Borders of 3, 0
    // and 2 give heights of 39, 33 and 37.
    struct Row { int border; bool onTop; int x, y; } rows[] = {
        {3, true, 100, 120}, {0, false, 50, 60}, {2, true, 1000, 10}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.border);
        UseStyle("borderWidth: " + std::to_string(r.border) + "\r\n");
        gState.settings.alwaysOnTop = r.onTop;
        gState.settings.x = r.x;
        gState.settings.y = r.y;
        Relayout();
        RECT rect;
        GetWindowRect(window, &rect);
        EXPECT_EQ(rect.right - rect.left, gState.style.windowWidth);
        EXPECT_EQ(rect.bottom - rect.top, 2 * r.border + 33);
        // The display is taken to be 1024 wide, so the third row's 1000 is pulled back until the
        // window fits.
        EXPECT_EQ(rect.left, std::min(r.x, 1024 - gState.style.windowWidth));
        EXPECT_EQ(rect.top, r.y);
        EXPECT_EQ((GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, r.onTop);
        // Moving or raising the window must not make it the active one.
        EXPECT_EQ(GetActiveWindow(), active);
    }
}
