// The folding table against the build machine's Unicode data: every code point folds exactly
// as the C and S mappings of CaseFolding.txt say, and every other one to itself.
#include "common/case_fold.h"

#include <gtest/gtest.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

TEST(CaseFoldNative, EveryCodePointFoldsAsUnicodeSays) {
    std::ifstream file("/usr/share/unicode/CaseFolding.txt");
    ASSERT_TRUE(file.good()) << "scripts/setup.sh installs unicode-data";
    std::map<unsigned long, unsigned long> simple;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string code, status, target;
        std::getline(fields, code, ';');
        std::getline(fields, status, ';');
        std::getline(fields, target, ';');
        if (status == " C" || status == " S") simple[std::stoul(code, nullptr, 16)] = std::stoul(target, nullptr, 16);
    }
    ASSERT_GT(simple.size(), 1400u);
    int wrong = 0;
    for (unsigned long cp = 0; cp <= 0x10FFFF; ++cp) {
        auto found = simple.find(cp);
        unsigned long expected = found == simple.end() ? cp : found->second;
        if (FoldCodePoint(cp) != expected && ++wrong <= 10)
            ADD_FAILURE() << std::hex << "U+" << cp << " folds to U+" << FoldCodePoint(cp) << ", not U+" << expected;
    }
    EXPECT_EQ(wrong, 0);
}
