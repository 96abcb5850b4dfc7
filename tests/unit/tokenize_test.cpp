// Tokenizing command lines: blank runs, quoted tokens, the count limit and the remainder.
#include "minihost/core/tokenize.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Collects what one TokenizeLine call produces, so that a table row can compare the count, the
// token buffers and the remainder as plain values. The Tokenize helper allocates the buffers,
// makes the call and copies the results out; the last test also calls TokenizeLine directly to
// pass null pointers.
struct Split {
    int count;
    std::vector<std::string> tokens;
    std::string remainder;
};

static Split Tokenize(const char* text, unsigned count, size_t tokenSize = 64) {
    // The buffers hold no terminator beforehand, so reading them back as strings relies on
    // TokenizeLine terminating each one, including those it has no token for.
    std::vector<std::vector<char>> storage(count, std::vector<char>(tokenSize, 'x'));
    std::vector<char*> tokens;
    for (auto& s : storage) tokens.push_back(s.data());
    // The old text shows up in the result unless the call overwrites it, even when nothing
    // remains.
    char remainder[64] = "stale";
    Split split;
    split.count = TokenizeLine(text, tokens.data(), count, tokenSize, remainder, sizeof remainder);
    for (auto& s : storage) split.tokens.push_back(s.data());
    split.remainder = remainder;
    return split;
}

TEST(Tokenize, SplitsQuotesAndKeepsTheRemainder) {
    struct Row {
        const char* text;
        unsigned count;
        // May be less than count: four words for five buffers give 4, and the fifth buffer is
        // expected empty.
        int filled;
        std::vector<std::string> tokens;
        const char* remainder;
    } rows[] = {
        {"*WorldTime tovik + 1 EU", 5, 5, {"*WorldTime", "tovik", "+", "1", "EU"}, ""},
        {"  *WorldTime\t tovik  +\t\t1 EU   ", 5, 5, {"*WorldTime", "tovik", "+", "1", "EU"}, ""},
        {"*WorldTime tovik + 1 EU extra  words", 5, 5, {"*WorldTime", "tovik", "+", "1", "EU"}, "extra  words"},
        {"*WorldTime \"New York\" - 5 US", 5, 5, {"*WorldTime", "New York", "-", "5", "US"}, ""},
        {"*WorldTime tovik +1 EU", 5, 4, {"*WorldTime", "tovik", "+1", "EU", ""}, ""},
        {"a b c", 2, 2, {"a", "b"}, "c"},
        {"a   b   c d", 1, 1, {"a"}, "b   c d"},
        {"a b", 0, 0, {}, "a b"},
        {"", 3, 0, {"", "", ""}, ""},
        {"   \t ", 2, 0, {"", ""}, ""},
        {"\"\" x", 2, 2, {"", "x"}, ""},
        {"\"open quote runs on", 2, 1, {"open quote runs on", ""}, ""},
        {"\"ab\"cd e", 3, 3, {"ab", "cd", "e"}, ""},
        {"ab\"cd e\"", 3, 2, {"ab\"cd", "e\"", ""}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.text) + " / " + std::to_string(r.count));
        Split s = Tokenize(r.text, r.count);
        EXPECT_EQ(s.count, r.filled);
        EXPECT_EQ(s.tokens, r.tokens);
        EXPECT_EQ(s.remainder, r.remainder);
    }
}

TEST(Tokenize, CutsLongTokensAndToleratesMissingBuffers) {
    // Four bytes hold three characters and the terminator: abcdefgh becomes abc, and its tail is
    // dropped rather than carried into the next token.
    Split s = Tokenize("abcdefgh ij", 2, 4);
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.tokens, (std::vector<std::string>{"abc", "ij"}));

    char token[8];
    char* tokens[] = {token};
    EXPECT_EQ(TokenizeLine(nullptr, tokens, 1, sizeof token, nullptr, 0), 0);
    EXPECT_STREQ(token, "");
    // The b would be the remainder, but with no buffer for it the call still returns the one
    // token.
    EXPECT_EQ(TokenizeLine("a b", tokens, 1, sizeof token, nullptr, 0), 1);
    EXPECT_STREQ(token, "a");
}
