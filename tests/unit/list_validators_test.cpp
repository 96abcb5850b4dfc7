// The stored list's validator record: what is kept of a server's headers, the record's text
// read back, records that are no record, and when the validators may be sent.
#include "config/list_validators.h"

#include <gtest/gtest.h>
#include <string.h>
#include <string>

namespace {

// Both texts go through TakeValidator, so one it refuses ends up as an empty field here, not as a
// failed test. The three numbers are positional: size, last-write time, check time.
ListValidators Record(const char* etag, const char* lastModified, unsigned long long size,
                      unsigned long long written, long long checked) {
    ListValidators v;
    memset(&v, 0, sizeof v);
    TakeValidator(v.etag, etag);
    TakeValidator(v.lastModified, lastModified);
    v.size = size;
    v.written = written;
    v.checked = checked;
    return v;
}

TEST(ListValidators, WhatIsKeptOfAHeader) {
    // VALIDATOR_SIZE counts the terminating zero, so VALIDATOR_SIZE - 1 characters are the most
    // that fit. The row with one more must be dropped whole, not cut short.
    const std::string longest(VALIDATOR_SIZE - 1, 'e');
    struct Row { const char* what; std::string value; bool kept; } rows[] = {
        {"nginx's ETag", "\"6789abcd-3a\"", true},
        {"a weak ETag", "W/\"6789abcd-3a\"", true},
        {"a date", "Sat, 02 Jan 2027 10:42:00 GMT", true},
        {"bytes past ASCII", "\"caf\xc3\xa9\"", true},
        {"the longest kept", longest, true},
        {"one byte longer", longest + "e", false},
        {"empty", "", false},
        {"a line end inside", "\"a\"\r\nX-Injected: 1", false},
        {"a bare line feed", "\"a\"\nX: 1", false},
        {"a tab", "\"a\"\t", false},
        {"a delete", "\"a\x7f\"", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(UsableValidator(r.value.c_str()), r.kept);
        char kept[VALIDATOR_SIZE];
        // The filler proves that a refused value is actively replaced by an empty text, as
        // leftover '#' would not compare equal to it.
        memset(kept, '#', sizeof kept);
        TakeValidator(kept, r.value.c_str());
        EXPECT_EQ(std::string(kept), r.kept ? r.value : std::string());
    }
    // Starting from "old" shows that a missing header clears the previous value instead of leaving
    // it in place.
    char none[VALIDATOR_SIZE] = "old";
    TakeValidator(none, nullptr);
    EXPECT_STREQ(none, "") << "no header at all";
}

TEST(ListValidators, TheRecordReadsBackAsWritten) {
    struct Row { const char* what; ListValidators v; } rows[] = {
        {"both validators", Record("\"5f-3a\"", "Sat, 02 Jan 2027 10:42:00 GMT", 58, 133485123456789012ull, 1798886520)},
        {"an ETag alone", Record("W/\"x\"", "", 0, 1, 0)},
        {"a date alone", Record("", "Thu, 01 Jan 1970 00:00:00 GMT", 16777216, 0, 0)},
        {"none, the largest numbers", Record("", "", ~0ull, ~0ull, 0x7FFFFFFFFFFFFFFFll)},
        {"the longest validators", Record(std::string(VALIDATOR_SIZE - 1, 'e').c_str(),
                                          std::string(VALIDATOR_SIZE - 1, 'd').c_str(), 1, 2, 3)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        char text[VALIDATOR_RECORD_SIZE];
        size_t length = FormatValidators(&r.v, text, sizeof text);
        ASSERT_GT(length, 0u);
        // The returned length leaves out the terminating zero, and it is this length that
        // ParseValidators gets below.
        EXPECT_EQ(length, strlen(text));
        ListValidators back;
        // With '#' in each byte, a field the parser fails to set cannot pass for an empty text or
        // a zero. This matters for the rows with one validator or none.
        memset(&back, '#', sizeof back);
        ASSERT_TRUE(ParseValidators(text, length, &back));
        EXPECT_STREQ(back.etag, r.v.etag);
        EXPECT_STREQ(back.lastModified, r.v.lastModified);
        EXPECT_EQ(back.size, r.v.size);
        EXPECT_EQ(back.written, r.v.written);
        EXPECT_EQ(back.checked, r.v.checked);
        EXPECT_EQ(HasValidators(&back), r.v.etag[0] || r.v.lastModified[0]);
    }
}

TEST(ListValidators, ATextThatIsNoRecord) {
    // Kept as an array because a std::string built from a plain literal would stop at the inner
    // zero. The row below passes sizeof - 1, which keeps that zero and drops only the terminating
    // one.
    static const char kZeroInside[] = "size: 3\r\nwritten: 7\r\netag: \"a\0b\"\r\n";
    // Size and written are required, while etag and checked may be absent. The two overflow rows
    // sit one past the limit: 18446744073709551616 is 2^64, and 9223372036854775808 is 2^63, one
    // above the largest signed check time.
    struct Row { const char* what; std::string text; bool whole; } rows[] = {
        {"written by hand, any order, LF ends", "written: 7\nsize: 3\netag: \"a\"\n", true},
        {"unknown keys and blank lines", "\r\nsize: 3\r\nfuture: x\r\nwritten: 7", true},
        {"no size", "etag: \"a\"\r\nwritten: 7\r\n", false},
        {"no last-write time", "etag: \"a\"\r\nsize: 3\r\n", false},
        {"empty", "", false},
        {"a size that is no number", "size: 3x\r\nwritten: 7\r\n", false},
        {"a negative size", "size: -3\r\nwritten: 7\r\n", false},
        {"a size past 64 bits", "size: 18446744073709551616\r\nwritten: 7\r\n", false},
        {"a check time past its range", "size: 3\r\nwritten: 7\r\nchecked: 9223372036854775808\r\n", false},
        {"a line without a key", "size: 3\r\nwritten: 7\r\nnonsense\r\n", false},
        {"a validator too long", "size: 3\r\nwritten: 7\r\netag: " + std::string(VALIDATOR_SIZE, 'e') + "\r\n", false},
        {"a control character in a validator", std::string("size: 3\r\nwritten: 7\r\netag: \"a\x01\"\r\n"), false},
        {"a zero byte in a validator", std::string(kZeroInside, sizeof kZeroInside - 1), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ListValidators v;
        memset(&v, '#', sizeof v);
        EXPECT_EQ(ParseValidators(r.text.data(), r.text.size(), &v), r.whole);
        // A failed parse must also wipe what it had already read: in the "no size" row a good etag
        // line comes before the record turns out to be incomplete.
        if (!r.whole) {
            EXPECT_FALSE(HasValidators(&v)) << "nothing of a broken record is sent";
            EXPECT_EQ(v.checked, 0);
        }
    }
}

TEST(ListValidators, TheyHoldOnlyForTheCopyTheyCameWith) {
    ListValidators v = Record("\"a\"", "", 58, 1000, 0);
    // Both numbers must be equal, not merely no older: against the stored 58 and 1000, a write
    // time of 1001 or a size of 59 is each enough to refuse.
    struct Row { const char* what; unsigned long long size, written; bool hold; } rows[] = {
        {"the same copy", 58, 1000, true},
        {"written again, same size", 58, 1001, false},
        {"an edit of the same time", 59, 1000, false},
        {"both changed", 0, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(ValidatorsHold(&v, r.size, r.written), r.hold);
    }
}

TEST(ListValidators, ARecordTooLargeForItsBufferIsNotWritten) {
    ListValidators v = Record("\"a\"", "Sat, 02 Jan 2027 10:42:00 GMT", 1, 2, 3);
    char text[VALIDATOR_RECORD_SIZE];
    // This length lacks the terminating zero, so a buffer of exactly this many bytes is one too
    // small: a record of 80 characters needs 81.
    size_t whole = FormatValidators(&v, text, sizeof text);
    ASSERT_GT(whole, 0u);
    std::string small(whole, '#');
    EXPECT_EQ(FormatValidators(&v, &small[0], whole), 0u) << "no room for the zero";
    // The buffer was filled with '#', so the zero here was written by the refused call: the caller
    // finds an empty text, not a truncated record.
    EXPECT_EQ(small[0], '\0');
    // With a size of 0 there is no room even for the terminating zero, and the result is still 0.
    EXPECT_EQ(FormatValidators(&v, &small[0], 0), 0u);
}

}  // namespace
