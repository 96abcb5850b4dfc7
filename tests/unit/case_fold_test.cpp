// Names compared without case: Unicode's simple case folding for UTF-8, ASCII letters for ANSI text.
#include "common/case_fold.h"

#include <gtest/gtest.h>

TEST(CaseFold, NamesAreOneNameButForCase) {
    struct Row { const char* a; const char* b; bool same; } rows[] = {
        {"Tokyo", "tOKYO", true},
        {"Tokyo", "Tokyo_", false},
        {"", "", true},
        {"Z\xC3\xBCrich", "Z\xC3\x9CRICH", true},               // Zürich, ZÜRICH
        {"Z\xC3\xBCrich", "ZURICH", false},                     // accents kept
        {"Z\xC3\xBCrich", "Zu\xCC\x88rich", false},             // a composed and a decomposed ü differ
        {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xC5\x82\xC3\x93" "D\xC5\xB9", true},   // Łódź, łÓDŹ
        {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "\xD0\xBC\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90",
         true},                                                 // Москва, мОСКВА
        {"\xCF\x83", "\xCF\x82", true},                         // σ and the final ς fold alike
        {"\xC3\x9F", "\xE1\xBA\x9E", true},                     // ß and the capital ẞ (simple folding)
        {"\xC3\x9F", "ss", false},                              // ß is no "ss": that is full folding
        {"\xC4\xB0stanbul", "istanbul", false},                 // İ has no simple folding
        {"\xE1\x8E\xA3", "\xEA\xAD\xB3", true},                 // Cherokee Ꭳ and ꭳ fold to the capital
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", true},         // Deseret 𐐀 and 𐐨, beyond 16 bits
        {"\xE2\x84\xAA", "k", true},                            // the Kelvin sign folds to k
        // ANSI text (Windows-1252): ASCII letters only, other bytes as they are.
        {"Z\xFCrich", "z\xFCRICH", true},
        {"Z\xFCrich", "Z\xDCrich", false},
        {"Z\xFCrich", "Z\xC3\xBCrich", false},                  // the same name in two encodings differs
        {"A\x80", "a\x80", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.a) + " / " + r.b);
        EXPECT_EQ(SameZoneName(r.a, r.b), r.same);
        EXPECT_EQ(SameZoneName(r.b, r.a), r.same);
    }
}
