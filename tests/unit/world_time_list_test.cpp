// World-time list: judging list lines, filling entries, and the chain's operations.
#include "config/world_time_list.h"
#include "minihost/core/tokenize.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

namespace {

// One list line, the verdict it should get, and the fields its entry should hold. The sign column
// and the number stay separate: "- 3:30" gives ahead false, hours 3, minutes 30, while "+ -3:30"
// gives ahead true, hours -3, minutes -30.
struct LineRow {
    const char* line;
    ListLineVerdict verdict;
    const char* name;
    bool ahead;
    int hours;
    int minutes;
    const char* location;
};

}  // namespace

// Each line goes through the tokenizer the loader uses, then the classifier and NewEntryFromTokens.
TEST(WorldTimeList, LinesAreJudgedAndFilled) {
    // Five tokens are needed before the keyword is even looked at. "*WorldTime Paris +1 EU" has
    // four because "+1" is one token, and so has "! a comment line", which is why both report the
    // count. "!*WorldTime displayname +/- hours location" has five and gets as far as the keyword
    // check. Words after the location must not raise the count, since the classifier refuses six.
    const LineRow rows[] = {
        {"*WorldTime tovik + 1 EU", LINE_ACCEPTED, "tovik", true, 1, 0, "EU"},
        {"*worldtime oslo + 1 eu", LINE_ACCEPTED, "oslo", true, 1, 0, "eu"},
        {"*WORLDTIME Lima - 5 PE", LINE_ACCEPTED, "Lima", false, 5, 0, "PE"},
        {"*WorldTime Rome + 1 EU and words after", LINE_ACCEPTED, "Rome", true, 1, 0, "EU"},
        {"*WorldTime Paris +1 EU", LINE_TOO_FEW_TOKENS, "", false, 0, 0, ""},
        {"*WorldTime Tokyo + 9", LINE_TOO_FEW_TOKENS, "", false, 0, 0, ""},
        {"*WorldTime \"New York\" - 5 US", LINE_NAME_WITH_BLANK, "", false, 0, 0, ""},
        {"*WorldTime \"\" + 1 EU", LINE_EMPTY_NAME, "", false, 0, 0, ""},
        // A tab is a blank wherever it stands in the name.
        {"*WorldTime \"\tLead\" + 2 EU", LINE_NAME_WITH_BLANK, "", false, 0, 0, ""},
        {"*WorldTime \"Trail\t\" + 2 EU", LINE_NAME_WITH_BLANK, "", false, 0, 0, ""},
        {"*WorldTime \"In\tside\" + 2 EU", LINE_NAME_WITH_BLANK, "", false, 0, 0, ""},
        {"", LINE_TOO_FEW_TOKENS, "", false, 0, 0, ""},
        {"! a comment line", LINE_TOO_FEW_TOKENS, "", false, 0, 0, ""},
        {"!*WorldTime displayname +/- hours location", LINE_NOT_KEYWORD, "", false, 0, 0, ""},
        {"WorldTime A + 1 EU", LINE_NOT_KEYWORD, "", false, 0, 0, ""},
        {"*WorldTimes A + 1 EU", LINE_NOT_KEYWORD, "", false, 0, 0, ""},
        // Only "+" is east.
        {"*WorldTime A - 5 US", LINE_ACCEPTED, "A", false, 5, 0, "US"},
        {"*WorldTime A x 5 US", LINE_ACCEPTED, "A", false, 5, 0, "US"},
        {"*WorldTime A ++ 5 US", LINE_ACCEPTED, "A", false, 5, 0, "US"},
        // Hours as atoi reads them, and the H:MM extension.
        {"*WorldTime A + 5.5 JP", LINE_ACCEPTED, "A", true, 5, 0, "JP"},
        {"*WorldTime A + abc JP", LINE_ACCEPTED, "A", true, 0, 0, "JP"},
        {"*WorldTime A - -3 JP", LINE_ACCEPTED, "A", false, -3, 0, "JP"},
        {"*WorldTime India + 5:30 IN", LINE_ACCEPTED, "India", true, 5, 30, "IN"},
        {"*WorldTime Nepal + 5:45 NP", LINE_ACCEPTED, "Nepal", true, 5, 45, "NP"},
        {"*WorldTime StJohns - 3:30 CA", LINE_ACCEPTED, "StJohns", false, 3, 30, "CA"},
        {"*WorldTime A + -3:30 X", LINE_ACCEPTED, "A", true, -3, -30, "X"},
        {"*WorldTime A + 5:60 X", LINE_ACCEPTED, "A", true, 5, 0, "X"},
        {"*WorldTime A + 5:75 X", LINE_ACCEPTED, "A", true, 5, 0, "X"},
    };
    for (const LineRow& r : rows) {
        SCOPED_TRACE(r.line);
        // Zeroed, so each buffer is a terminated empty string even where the tokenizer writes
        // nothing, as may happen on a short line.
        char buffers[5][TEXT_SIZE] = {};
        char remainder[TEXT_SIZE] = "";
        char* tokens[5] = {buffers[0], buffers[1], buffers[2], buffers[3], buffers[4]};
        int count = TokenizeLine(r.line, tokens, 5, TEXT_SIZE, remainder, sizeof remainder);
        // The same five buffers as read-only text; nothing is copied, so the classifier and
        // NewEntryFromTokens both read exactly what the tokenizer wrote.
        const char* const view[5] = {tokens[0], tokens[1], tokens[2], tokens[3], tokens[4]};
        ListLineVerdict verdict = ClassifyListLine(count, view);
        EXPECT_EQ(verdict, r.verdict) << ListLineVerdictText(verdict);
        // A refused line yields no entry, so the remaining columns of its row are fillers and are
        // not compared.
        if (verdict != LINE_ACCEPTED) continue;
        WorldTimeEntry* e = NewEntryFromTokens(view);
        // ASSERT rather than EXPECT: it leaves the test on null, before the lines below
        // dereference the pointer.
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, r.name);
        EXPECT_EQ(e->ahead, r.ahead);
        EXPECT_EQ(e->hours, r.hours);
        EXPECT_EQ(e->minutes, r.minutes);
        EXPECT_STREQ(e->location, r.location);
        // Filling an entry computes no time; the text stays empty until a later step such as
        // RecomputeTimes writes it.
        EXPECT_STREQ(e->timeText, "");
        EXPECT_EQ(e->prev, nullptr);
        EXPECT_EQ(e->next, nullptr);
        // The entry never joined a chain, so the test still owns it and releases it here.
        free(e);
    }
}

// Each entry holds texts of any length the loader can pass, in a block of its own.
TEST(WorldTimeList, EntriesHoldTheirTextsWhole) {
    // The longest text that fits a TEXT_SIZE buffer with its terminator. Name and location use
    // different letters, so swapped or overlapping texts would show.
    const std::string longest(TEXT_SIZE - 1, 'n'), longLocation(TEXT_SIZE - 1, 'l');
    struct Row { std::string name, location; } rows[] = {{"a", ""}, {"Oslo", "EU"}, {longest, longLocation}};
    for (const Row& r : rows) {
        // The length identifies the row without printing the longest name in full.
        SCOPED_TRACE(r.name.size());
        // Negative hours and minutes beside ahead false must come back as given: NewEntry neither
        // folds their sign into ahead nor drops it.
        WorldTimeEntry* e = NewEntry(r.name.c_str(), false, -5, -30, r.location.c_str());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->name, r.name);
        EXPECT_EQ(e->location, r.location);
        EXPECT_FALSE(e->ahead);
        EXPECT_EQ(e->hours, -5);
        EXPECT_EQ(e->minutes, -30);
        EXPECT_STREQ(e->timeText, "");
        EXPECT_EQ(e->prev, nullptr);
        EXPECT_EQ(e->next, nullptr);
        free(e);
    }
}

// The checks run in order: the token count, then the keyword, then the blank in the name.
TEST(WorldTimeList, ClassifierChecksInOrder) {
    // The count is passed apart from the tokens, so a row can break several rules at once and show
    // which check answers first: the first row has a wrong keyword and a blank too, yet reports
    // its count. Six gets the same verdict as four, so only exactly five passes. The row with
    // three empty strings shows that sign, hours and location are not judged here.
    struct Row { int count; const char* tokens[5]; ListLineVerdict verdict; } rows[] = {
        {4, {"other", "a b", "+", "1", ""}, LINE_TOO_FEW_TOKENS},
        {6, {"*WorldTime", "a", "+", "1", "EU"}, LINE_TOO_FEW_TOKENS},
        {5, {"other", "a b", "+", "1", "EU"}, LINE_NOT_KEYWORD},
        {5, {"*WorldTime", "a b", "+", "1", "EU"}, LINE_NAME_WITH_BLANK},
        {5, {"*wORLDtIME", "ab", "+", "1", "EU"}, LINE_ACCEPTED},
        {5, {"*WorldTime", "", "+", "1", "EU"}, LINE_EMPTY_NAME},
        {5, {"other", "", "+", "1", "EU"}, LINE_NOT_KEYWORD},
        {5, {"*WorldTime", "a", "", "", ""}, LINE_ACCEPTED},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.count) + " " + r.tokens[0] + " [" + r.tokens[1] + "]");
        EXPECT_EQ(ClassifyListLine(r.count, r.tokens), r.verdict);
    }
    EXPECT_STREQ(ListLineVerdictText(LINE_ACCEPTED), "accepted");
    EXPECT_STREQ(ListLineVerdictText(LINE_TOO_FEW_TOKENS), "too few tokens");
    EXPECT_STREQ(ListLineVerdictText(LINE_NOT_KEYWORD), "not the keyword");
    EXPECT_STREQ(ListLineVerdictText(LINE_NAME_WITH_BLANK), "a name with a blank");
    EXPECT_STREQ(ListLineVerdictText(LINE_EMPTY_NAME), "an empty name");
}

// Tokens the tokenizer never produces (leading blanks) still read as atoi reads them.
TEST(WorldTimeList, ParseOffsetReadsHMMOrAtoi) {
    // Minutes count only when the whole token is an optional sign, digits, a colon and two digits
    // up to 59. "5:3", "5:300" and " 5:30" miss that form and keep the hour with zero minutes. In
    // "-0:30" the sign has to come from the text, because an hour of 0 cannot carry it: the result
    // is 0 and -30.
    struct Row { const char* token; int hours; int minutes; } rows[] = {
        {"5", 5, 0}, {" 7", 7, 0}, {"-3", -3, 0}, {"+4", 4, 0}, {"5.5", 5, 0}, {"abc", 0, 0},
        {"", 0, 0}, {"12:00", 12, 0}, {"+5:45", 5, 45}, {"-0:30", 0, -30}, {"0:59", 0, 59},
        {"5:3", 5, 0}, {"5:300", 5, 0}, {"5:", 5, 0}, {":30", 0, 0}, {"5:3x", 5, 0},
        {" 5:30", 5, 0}, {"5:30 ", 5, 0}, {"--5:30", 0, 0}, {"5h30", 5, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("[") + r.token + "]");
        // No row expects -99, so an output that ParseOffset leaves unwritten fails the comparison.
        int hours = -99, minutes = -99;
        ParseOffset(r.token, &hours, &minutes);
        // Holds for the H:MM rows too, since atoi stops at the colon: "+5:45" reads as 5.
        EXPECT_EQ(hours, atoi(r.token));
        EXPECT_EQ(hours, r.hours);
        EXPECT_EQ(minutes, r.minutes);
    }
}

namespace {

// Googletest builds a new fixture for each test, so no entry or selection carries over from one to
// the next.
class Chain : public ::testing::Test {
protected:
    // Null head, tail and current are the empty chain; AppendEntry needs no other preparation.
    WorldTimeList list = {};
    // Returns the entry so that tests can compare by address, which tells apart entries whose
    // names match.
    WorldTimeEntry* Add(const char* name) {
        WorldTimeEntry* e = NewEntry(name, true, 0, 0, "");
        AppendEntry(&list, e);
        return e;
    }
    // Runs after a failed assertion as well, so entries still in the chain are cleared either way.
    void TearDown() override { ClearList(&list); }
};

}  // namespace

TEST_F(Chain, AppendKeepsFileOrderAndSelectsTheFirst) {
    WorldTimeEntry* a = Add("a");
    EXPECT_EQ(list.head, a);
    EXPECT_EQ(list.tail, a);
    EXPECT_EQ(list.current, a);
    EXPECT_EQ(a->prev, nullptr);
    EXPECT_EQ(a->next, nullptr);
    WorldTimeEntry* b = Add("b");
    WorldTimeEntry* c = Add("c");
    EXPECT_EQ(list.head, a);
    EXPECT_EQ(list.tail, c);
    // Only the first append sets the selection; later ones leave it where it was.
    EXPECT_EQ(list.current, a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->prev, a);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(c->prev, b);
    EXPECT_EQ(c->next, nullptr);
}

// Three entries are needed, because with two, next and previous would land on the same one. The
// ends of the chain hold null links, so wrapping has to go by way of head and tail. The selection
// runs a, c, a, b, c, b.
TEST_F(Chain, SelectionWrapsAtBothEnds) {
    WorldTimeEntry* a = Add("a");
    WorldTimeEntry* b = Add("b");
    WorldTimeEntry* c = Add("c");
    SelectPrevious(&list);
    EXPECT_EQ(list.current, c);
    SelectNext(&list);
    EXPECT_EQ(list.current, a);
    SelectNext(&list);
    EXPECT_EQ(list.current, b);
    SelectNext(&list);
    EXPECT_EQ(list.current, c);
    SelectPrevious(&list);
    EXPECT_EQ(list.current, b);
}

TEST_F(Chain, OneEntryStaysCurrent) {
    WorldTimeEntry* a = Add("a");
    SelectNext(&list);
    EXPECT_EQ(list.current, a);
    SelectPrevious(&list);
    EXPECT_EQ(list.current, a);
}

TEST_F(Chain, FindEntryIgnoresCaseAndTakesTheEarlier) {
    EXPECT_EQ(FindEntry(&list, "Oslo"), nullptr);
    EXPECT_EQ(FindEntry(&list, ""), nullptr);
    WorldTimeEntry* first = Add("Oslo");
    WorldTimeEntry* tokyo = Add("Tokyo");
    // Appending accepts a name already present. The pointer is dropped because no lookup may
    // return this later entry.
    Add("OSLO");
    struct Row { const char* name; WorldTimeEntry* found; } rows[] = {
        {"Oslo", first}, {"oslo", first}, {"OSLO", first}, {"tokyo", tokyo},
        {"Osl", nullptr}, {"Oslo ", nullptr}, {"", nullptr}, {"Lima", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(FindEntry(&list, r.name), r.found);
    }
}

// Beyond ASCII a name folds by Unicode's simple case folding, accents kept.
TEST_F(Chain, FindEntryFoldsCaseBeyondAscii) {
    // Names are UTF-8 bytes written as escapes. A hex escape takes in every hex digit that
    // follows, so a letter from a to f right after one would need the literal split; "r" here ends
    // it.
    WorldTimeEntry* zurich = Add("Z\xC3\xBCrich");            // Zürich
    WorldTimeEntry* athens = Add("\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1");   // Αθήνα
    // Shifting bytes by a fixed step would not pass these rows: Greek alpha goes from 91 to B1, a
    // step of 20 hex, but eta with tonos goes from 89 to AE, a step of 25. Plain eta folds to B7,
    // not AE, hence the last row finds nothing.
    struct Row { const char* name; WorldTimeEntry* found; } rows[] = {
        {"Z\xC3\x9CRICH", zurich},                                // ZÜRICH
        {"z\xC3\xBCrich", zurich},
        {"ZURICH", nullptr},                                     // the accent counts
        {"\xCE\xB1\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", athens},        // αθήνα
        {"\xCE\x91\xCE\x98\xCE\x89\xCE\x9D\xCE\x91", athens},        // ΑΘΉΝΑ
        {"\xCE\x91\xCE\x98\xCE\x97\xCE\x9D\xCE\x91", nullptr},       // ΑΘΗΝΑ, without its tonos
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(FindEntry(&list, r.name), r.found);
    }
}

TEST_F(Chain, ClearListLeavesNothing) {
    ClearList(&list);  // an empty chain is fine
    EXPECT_EQ(list.head, nullptr);
    for (const char* n : {"a", "b", "c"}) Add(n);
    // Moves the selection off the head, so that clearing is seen to reset current when it points
    // into the middle of the chain.
    SelectNext(&list);
    ClearList(&list);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.current, nullptr);
    // Being first in an emptied chain, this entry must become both head and selection, just as in
    // a new one.
    WorldTimeEntry* again = Add("again");  // the chain is usable after clearing
    EXPECT_EQ(list.head, again);
    EXPECT_EQ(list.current, again);
}
