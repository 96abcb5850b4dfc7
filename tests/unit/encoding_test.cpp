// UTF-8 told from ANSI text, characters counted and cut, and the UTF-16 byte order marks.
#include "common/encoding.h"

#include <gtest/gtest.h>
#include <string.h>
#include <string>

TEST(Encoding, Utf8TextIsValidUtf8BeyondAscii) {
    struct Row { const char* text; bool utf8; } rows[] = {
        {"S\xC3\xA3o_Paulo", true},                 // São_Paulo
        {"Krak\xC3\xB3w", true},                    // Kraków
        {"\xE6\x9D\xB1\xE4\xBA\xAC", true},         // 東京
        {"\xF0\x9F\x95\x90", true},                 // a clock face, four bytes
        {"Z\xFCrich", false},                       // Zürich in Windows-1252
        {"Krak\xF3w", false},                       // Kraków in Windows-1252
        {"London", false},                          // ASCII alone is not told apart
        {"", false},
        {"\xC3", false},                            // cut short
        {"\xC3\xA3\xA3", false},                    // a stray continuation byte
        {"S\xC3\xA3o\x80", false},                  // a stray 0x80 after valid UTF-8
        {"\xE2\x82\xAC", true},                     // the euro sign
        {"\xE2\x82\xC0", false},                    // its last byte no continuation byte
        {"\xF0\x9F\x95\xC0", false},                // nor here
        {"\xC0\xAF", false},                        // overlong
        {"\xE0\x80\xAF", false},                    // overlong
        {"\xED\xA0\x80", false},                    // a surrogate
        {"\xF4\x90\x80\x80", false},                // past U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xC3\xA9t\xE9", false},                   // one valid character, one ANSI byte
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(IsUtf8Text(r.text, strlen(r.text)), r.utf8);
    }
    // The length given is what counts: a sequence cut by it is not valid.
    EXPECT_FALSE(IsUtf8Text("S\xC3\xA3o", 2));
    EXPECT_TRUE(IsUtf8Text("S\xC3\xA3o", 3));
}

TEST(Encoding, CharactersAreCountedAndCutWhole) {
    struct Row { const char* text; size_t count; size_t prefix, prefixBytes; } rows[] = {
        {"S\xC3\xA3o_Paulo", 9, 2, 3},
        {"S\xC3\xA3o_Paulo", 9, 1, 1},
        {"\xE6\x9D\xB1\xE4\xBA\xAC", 2, 1, 3},
        {"\xE6\x9D\xB1\xE4\xBA\xAC", 2, 5, 6},
        {"Z\xFCrich", 6, 2, 2},                     // ANSI: a byte a character
        {"London", 6, 10, 6},
        {"", 0, 3, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.text) + " " + std::to_string(r.prefix));
        EXPECT_EQ(CharacterCount(r.text), r.count);
        EXPECT_EQ(CharacterPrefixBytes(r.text, r.prefix), r.prefixBytes);
    }
}
