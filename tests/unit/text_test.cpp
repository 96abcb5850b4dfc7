// Bounded text helpers: cuts are always terminated and a path that does not fit is refused.
#include "common/text.h"

#include <gtest/gtest.h>
#include <string>

// Checks the bounded string helpers by return value and buffer content together: a cut copy or
// append reports false but leaves a usable prefix, while a refused path leaves an empty string.
TEST(Text, CopyAndAppendCutAndTerminate) {
    char buf[4];
    EXPECT_TRUE(CopyText(buf, sizeof buf, "abc"));
    EXPECT_STREQ(buf, "abc");
    EXPECT_FALSE(CopyText(buf, sizeof buf, "abcd"));
    EXPECT_STREQ(buf, "abc");
    // The cut copy left abc, which with its terminator fills all four bytes, so no character can
    // be added.
    EXPECT_FALSE(AppendText(buf, sizeof buf, "x"));
    EXPECT_STREQ(buf, "abc");
    CopyText(buf, sizeof buf, "a");
    EXPECT_TRUE(AppendText(buf, sizeof buf, "bc"));
    EXPECT_STREQ(buf, "abc");
}

TEST(Text, JoinPathRefusesWhatDoesNotFit) {
    // The file name adds 9 characters: 250 + 9 and the terminator need 260 bytes and fit, 251
    // needs one more.
    struct Row { size_t folderLength; bool fits; } rows[] = {{249, true}, {250, true}, {251, false}, {400, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.folderLength);
        std::string folder(r.folderLength - 1, 'a');
        folder += "\\";
        char path[PATH_SIZE] = "stale";
        EXPECT_EQ(JoinPath(path, sizeof path, folder.c_str(), "zonaro.rc"), r.fits);
        EXPECT_EQ(std::string(path), r.fits ? folder + "zonaro.rc" : "");
    }
}

TEST(Text, CutAfterLastBackslashAndCompare) {
    char p[] = "C:\\a\\b\\zonaro.dll";
    CutAfterLastBackslash(p);
    EXPECT_STREQ(p, "C:\\a\\b\\");
    char q[] = "zonaro.dll";
    CutAfterLastBackslash(q);
    EXPECT_STREQ(q, "");
    EXPECT_EQ(CompareNoCase("WorldTime", "wORLDtIME"), 0);
    EXPECT_NE(CompareNoCase("EU", "EUR"), 0);
    EXPECT_NE(CompareNoCase("", "a"), 0);
}
