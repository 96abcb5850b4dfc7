// The "key: value" format: finding values, replacing lines in place, appending, value parsing.
#include "minihost/core/rc_file.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

// Looks up a key and gives back whatever the buffer holds afterwards. The start text "untouched"
// makes the difference visible between a key that is missing, where the buffer must be left alone,
// and a key with an empty value, where it must become "".
static std::string Find(const std::string& text, const char* key, bool* found = nullptr) {
    char value[64] = "untouched";
    bool ok = RcFindValue(text.data(), text.size(), key, value, sizeof value);
    if (found) *found = ok;
    return value;
}

// Builds the new text in a separate buffer of the size RcSetValueBound asks for, and cuts the
// result to the length reported, which may be less than that size. Text and result are plain bytes
// with a length, so no terminator is relied on.
static std::string Set(const std::string& text, const char* key, const char* value) {
    std::vector<char> out(RcSetValueBound(text.size(), key, value));
    size_t length = 0;
    EXPECT_TRUE(RcSetValue(text.data(), text.size(), key, value, out.data(), out.size(), &length));
    return std::string(out.data(), length);
}

TEST(RcFile, FindsValues) {
    // The whole key has to match, whatever its case and the blanks around it: "zonaro.xy:" doesn't
    // answer for "zonaro.x:". The first of two equal keys wins. A value runs to the end of its
    // line and may hold colons itself. Passed without its colon, "toolbar" finds "toolbar :
    // Raised" but not "toolbar.font: Tahoma". A byte order mark is stepped over at the start of
    // the text, not in front of a later line.
    struct Row {
        const char* text;
        const char* key;
        bool found;
        const char* value;
    } rows[] = {
        {"zonaro.x: 12\r\n", "zonaro.x:", true, "12"},
        {"zonaro.x: 12\n", "ZONARO.X:", true, "12"},
        {"  \tZonaro.X:\t 12 \t\r\n", "zonaro.x:", true, "12"},
        {"zonaro.x:12", "zonaro.x:", true, "12"},
        {"zonaro.x:", "zonaro.x:", true, ""},
        {"zonaro.x:   \r\n", "zonaro.x:", true, ""},
        {"zonaro.xy: 1\nzonaro.x: 2\n", "zonaro.x:", true, "2"},
        {"zonaro.x: 1\nzonaro.x: 2\n", "zonaro.x:", true, "1"},
        {"a: 1\r\nzonaro.url: http://h:80/p?a=b: c\r\nb: 2", "zonaro.url:", true, "http://h:80/p?a=b: c"},
        {"# zonaro.x: 1\n", "zonaro.x:", false, "untouched"},
        {"zonaro.x 1\n", "zonaro.x:", false, "untouched"},
        {"", "zonaro.x:", false, "untouched"},
        {"zonaro.x: 1\n", "", false, "untouched"},
        // A key passed without its colon still needs one on the line.
        {"toolbar.font: Tahoma\n", "toolbar", false, "untouched"},
        {"toolbar : Raised\n", "toolbar", true, "Raised"},
        {"last: no line end", "last:", true, "no line end"},
        {"a: 1\rzonaro.x: 2\rb: 3", "zonaro.x:", true, "2"},
        {"a: 1\rb: 3\r", "b:", true, "3"},
        {"a: 1\n\rzonaro.x: 2\r\n", "zonaro.x:", true, "2"},
        {"\xEF\xBB\xBFzonaro.x: 3\r\n", "zonaro.x:", true, "3"},
        {"\xEF\xBB\xBF  zonaro.x: 4", "zonaro.x:", true, "4"},
        {"a: 1\n\xEF\xBB\xBFzonaro.x: 3\n", "zonaro.x:", false, "untouched"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.text) + " | " + r.key);
        bool found = false;
        EXPECT_EQ(Find(r.text, r.key, &found), r.value);
        EXPECT_EQ(found, r.found);
    }
}

TEST(RcFile, CutsLongValuesAndStopsAtTheTextsLength) {
    std::string text = "k: " + std::string(100, 'v') + "\n";
    char small[8];
    // A value that doesn't fit still counts as found: of 100 letters seven remain, and the eighth
    // byte is the terminator.
    ASSERT_TRUE(RcFindValue(text.data(), text.size(), "k:", small, sizeof small));
    EXPECT_STREQ(small, "vvvvvvv");
    // Only the given length is looked at: the bytes after it are not part of the text.
    std::string longer = "k: 12345";
    char value[16];
    // The first 5 bytes are "k: 12", so the digits 345 must not be seen although they follow in
    // memory.
    ASSERT_TRUE(RcFindValue(longer.data(), 5, "k:", value, sizeof value));
    EXPECT_STREQ(value, "12");
}

TEST(RcFile, ReplacesTheFirstLineInPlace) {
    // The line is written anew as the caller's key, one blank and the value, so the old spelling
    // and outer blanks go: "  Zonaro.Selected:  Tovik " becomes "zonaro.selected: oslo".
    // Everything else stays byte for byte, including the line's own end, or its absence on the
    // last line. A value is cut at its first CR or LF, because the rest would become a line of its
    // own and could set another key.
    struct Row {
        const char* name;
        std::string text;
        const char* key;
        const char* value;
        std::string expected;
    } rows[] = {
        {"CRLF, key in the middle", "a: 1\r\nzonaro.x: 5\r\nb: 2\r\n", "zonaro.x:", "-40",
         "a: 1\r\nzonaro.x: -40\r\nb: 2\r\n"},
        {"LF, key in the middle", "a: 1\nzonaro.x: 5\nb: 2\n", "zonaro.x:", "7", "a: 1\nzonaro.x: 7\nb: 2\n"},
        {"mixed line ends kept", "a: 1\nk: 5\r\nb: 2\n\n", "k:", "6", "a: 1\nk: 6\r\nb: 2\n\n"},
        {"last line without line end", "a: 1\r\nk: old", "k:", "new", "a: 1\r\nk: new"},
        {"duplicates: first replaced", "k: 1\nk: 2\n", "k:", "3", "k: 3\nk: 2\n"},
        {"case of the line's key", "  Zonaro.Selected:  Tovik \r\nz: 0\r\n", "zonaro.selected:", "oslo",
         "zonaro.selected: oslo\r\nz: 0\r\n"},
        {"value with colons", "u: x\n", "u:", "http://a:8080/b", "u: http://a:8080/b\n"},
        {"empty value", "k: 1\r\n", "k:", "", "k: \r\n"},
        {"value cut at a line break", "k: 1\r\n", "k:", "two\r\nx: injected", "k: two\r\n"},
        {"lone CR line ends kept", "a: 1\rk: 5\rb: 2\r", "k:", "6", "a: 1\rk: 6\rb: 2\r"},
        {"each line its own end", "a: 1\rb: 2\nk: 5\r\nc: 3\r", "k:", "6", "a: 1\rb: 2\nk: 6\r\nc: 3\r"},
        {"value cut at a lone CR", "k: 1\r", "k:", "two\rx: injected", "k: two\r"},
        {"mark before the first key kept", "\xEF\xBB\xBFk: 1\r\nb: 2\r\n", "k:", "9", "\xEF\xBB\xBFk: 9\r\nb: 2\r\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Set(r.text, r.key, r.value), r.expected);
    }
}

TEST(RcFile, AppendsAMissingKey) {
    // The new line takes the last line end found in the text: after "a: 1\r\nb: 2\nc: 3" that is
    // LF, not the CR LF further up. A text without one gets CR LF. An unfinished last line is
    // closed first, as the new key would otherwise become part of its value.
    struct Row {
        std::string text;
        std::string expected;
    } rows[] = {
        {"", "k: v\r\n"},
        {"a: 1\r\n", "a: 1\r\nk: v\r\n"},
        {"a: 1\n", "a: 1\nk: v\n"},
        {"a: 1", "a: 1\r\nk: v\r\n"},
        {"a: 1\r", "a: 1\rk: v\r"},
        {"a: 1\rb: 2", "a: 1\rb: 2\rk: v\r"},
        {"a: 1\r\nb: 2\nc: 3", "a: 1\r\nb: 2\nc: 3\nk: v\n"},
        {"kk: 1\n", "kk: 1\nk: v\n"},
        {"\xEF\xBB\xBF", "\xEF\xBB\xBFk: v\r\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(Set(r.text, "k:", "v"), r.expected);
    }
}

TEST(RcFile, RoundTripsEveryKeyItWrites) {
    std::string text;
    const char* keys[] = {"zonaro.x:", "zonaro.y:", "zonaro.selected:", "zonaro.online.url:"};
    const char* values[] = {"-12", "900", "New York", "http://example.org/plugins/zonaro/online.ini"};
    // The second round finds its keys already there and must replace them; if it appended, the
    // count below would be 8.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 4; ++i) text = Set(text, keys[i], values[i]);
    }
    // The text starts empty, so its lines end in CR LF and hold one LF each.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(Find(text, keys[i]), values[i]);
    }
}

TEST(RcFile, RefusesAnOutputBufferBelowTheBound) {
    std::string text = "a: 1\n";
    size_t bound = RcSetValueBound(text.size(), "k:", "v");
    std::vector<char> out(bound, 'x');
    // A value the call would not produce, so a length written despite the refusal is noticed.
    size_t length = 99;
    // One byte below the bound is refused at once, before output or length is touched, even if
    // this text might have fitted.
    EXPECT_FALSE(RcSetValue(text.data(), text.size(), "k:", "v", out.data(), bound - 1, &length));
    EXPECT_EQ(length, 99u);
    EXPECT_EQ(out[0], 'x');
}

TEST(RcFile, ParsesIntegerValues) {
    struct Row {
        const char* text;
        bool ok;
        int value;
    } rows[] = {
        {"0", true, 0},          {"42", true, 42},         {"-7", true, -7},
        {"+7", true, 7},         {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},            {"2147483648", false, 0},
        {"-2147483649", false, 0}, {"99999999999999999999", false, 0},
        {"", false, 0},          {"-", false, 0},          {"12px", false, 0},
        {"1 2", false, 0},       {"0x10", false, 0},       {"3.5", false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // No row expects this number, so it shows whether the call wrote a value.
        int value = -555;
        // The whole text has to be a decimal number in the range of int: "12px" and "1 2" fail
        // although they start with one, and 2147483648 fails because it is one too large.
        EXPECT_EQ(RcParseInt(r.text, &value), r.ok);
        // On failure the caller's value must stay as it was, so a default set beforehand survives
        // a bad entry.
        EXPECT_EQ(value, r.ok ? r.value : -555);
    }
}

TEST(RcFile, ParsesBooleanValues) {
    struct Row {
        const char* text;
        bool ok;
        bool value;
    } rows[] = {
        {"true", true, true},   {"TRUE", true, true},   {"yes", true, true},  {"1", true, true},
        {"false", true, false}, {"False", true, false}, {"NO", true, false},  {"0", true, false},
        {"", false, false},     {"truex", false, false}, {"on", false, false}, {"2", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Starts as the opposite of the row's value. A successful call must therefore really
        // write, and a failed one must leave this opposite in place, which the last check tells
        // apart.
        bool value = !r.value;
        EXPECT_EQ(RcParseBool(r.text, &value), r.ok);
        EXPECT_EQ(value, r.ok ? r.value : !r.value);
    }
}
