// Reading physical lines: line ends, NUL bytes, over-long lines and the last line of a file.
#include "minihost/core/line_reader.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#ifdef _WIN32
#include <process.h>
// Windows and POSIX spell the call for the process id differently; one name lets ScratchFile build
// its file name the same way on both.
#define ProcessId _getpid
#else
#include <unistd.h>
#define ProcessId getpid
#endif

// A scratch file holding bytes, read back from its start and removed at the end of its scope.
// Its name carries the process id: the C library's tmpfile() picks names that parallel test
// processes in one Wine prefix can race for, and then fails now and then.
struct ScratchFile {
    // Kept for the destructor, which removes the file by name after closing it.
    std::string path;
    // Stays null when the file can't be opened, so a test has to check it before reading.
    FILE* f = nullptr;

    explicit ScratchFile(const std::string& bytes) {
        // Shared by every ScratchFile in the process, so a second file gets a new number, while
        // the process id keeps two processes apart.
        static int count = 0;
        path = (std::filesystem::temp_directory_path() /
                ("line_reader_" + std::to_string(ProcessId()) + "_" + std::to_string(++count) + ".tmp"))
                   .string();
        // Binary mode matters here: in text mode Windows would translate line ends, and the CR and
        // LF bytes under test would not reach the reader as written. The w+ part empties a
        // leftover file of the same name and lets the same handle read back.
        f = fopen(path.c_str(), "w+b");
        if (!f) return;
        fwrite(bytes.data(), 1, bytes.size(), f);
        // A stream open for update needs a repositioning between a write and the next read; this
        // one also puts the read at byte 0.
        rewind(f);
    }
    ~ScratchFile() {
        // Closing comes first because Windows normally refuses to delete a file that is still
        // open.
        if (f) fclose(f);
        std::remove(path.c_str());
    }
};

// Every result as "ok:TEXT", "long" or "end", up to and including the first end.
static std::vector<std::string> ReadAll(const std::string& bytes, size_t size) {
    std::vector<std::string> out;
    ScratchFile file(bytes);
    FILE* f = file.f;
    // This text matches no row, so a failed open shows up as a readable mismatch.
    if (!f) return {"no scratch file"};
    std::vector<char> buffer(size);
    // The cap turns a reader that never reports the end into a list without "end", which fails the
    // comparison where an open loop would hang.
    for (int i = 0; i < 100; ++i) {
        RawLineResult r = ReadRawLine(f, buffer.data(), buffer.size());
        if (r == RAW_LINE_END) {
            out.push_back("end");
            break;
        }
        // The buffer's text is added after "long:" too. The rows expect nothing behind it, which
        // proves that an over-long line leaves an empty string and not its first part.
        out.push_back(r == RAW_LINE_OK ? "ok:" + std::string(buffer.data()) : "long:" + std::string(buffer.data()));
    }
    return out;
}

// One file's bytes, the buffer size and what each read gives.
struct ReadRow {
    const char* name;
    std::string bytes;
    size_t size;
    std::vector<std::string> expected;
};

TEST(LineReader, DeliversLinesAsTheFileHoldsThem) {
    using V = std::vector<std::string>;
    // The size counts the terminator: with 8, "1234567" fits and "12345678" is long. A CR directly
    // before an LF is one line end together with it, so "a\r\r\nb" gives "a", an empty line and
    // "b". Text after a NUL is dropped and doesn't count towards the length, so "x", a NUL and 40
    // more bytes still read as "x" with size 8. Bytes that hold a NUL need std::string with a
    // length, as a plain literal would stop there.
    const ReadRow rows[] = {
        {"empty file", "", 16, V{"end"}},
        {"CR LF and LF", "a\r\nb\nc\r\n", 16, V{"ok:a", "ok:b", "ok:c", "end"}},
        {"no final line end", "a\nlast", 16, V{"ok:a", "ok:last", "end"}},
        {"empty lines", "\n\r\n\n", 16, V{"ok:", "ok:", "ok:", "end"}},
        {"lone CR", "a\rb\rc", 16, V{"ok:a", "ok:b", "ok:c", "end"}},
        {"CR CR LF", "a\r\r\nb\r\r", 16, V{"ok:a", "ok:", "ok:b", "ok:", "end"}},
        {"LF CR", "a\n\rb", 16, V{"ok:a", "ok:", "ok:b", "end"}},
        {"long line ended by a lone CR", std::string(40, 'l') + "\rshort", 8, V{"long:", "ok:short", "end"}},
        {"NUL ends the text", std::string("ab\0cd\nnext\n", 11), 16, V{"ok:ab", "ok:next", "end"}},
        {"NUL then a long tail", std::string("x\0", 2) + std::string(40, 'y') + "\nz", 8, V{"ok:x", "ok:z", "end"}},
        {"long line skipped whole", std::string(40, 'l') + "\nshort\n", 8, V{"long:", "ok:short", "end"}},
        {"long last line", "ok\n" + std::string(40, 'l'), 8, V{"ok:ok", "long:", "end"}},
        {"exactly fits", "1234567\r\n12345678\n", 8, V{"ok:1234567", "long:", "end"}},
    };
    for (const ReadRow& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ReadAll(r.bytes, r.size), r.expected);
    }
}

TEST(LineReader, EndsOnAMissingFile) {
    // Old text in the buffer shows that the call clears it even without a file.
    char buffer[8] = "stale";
    EXPECT_EQ(ReadRawLine(nullptr, buffer, sizeof buffer), RAW_LINE_END);
    EXPECT_STREQ(buffer, "");
}

// Lines as the host's command reader delivers them: ends trimmed, blank and long lines told apart.
TEST(LineReader, CommandLinesAreTrimmedAndClassified) {
    using V = std::vector<std::string>;
    // Length is judged before trimming: six blanks and "abc" are nine characters, too long for 8
    // bytes although three would remain. With no buffer a line with text is long, yet an empty one
    // is still blank.
    const ReadRow rows[] = {
        {"blanks, tabs and CR at both ends", " \t*WorldTime a + 1 EU \t\r\n", 32, V{"ok:*WorldTime a + 1 EU", "end"}},
        {"inner blanks kept", "a  b\n", 32, V{"ok:a  b", "end"}},
        {"blank lines", "\n \t\r\nx", 32, V{"blank", "blank", "ok:x", "end"}},
        {"long line", std::string(40, 'l') + "\nz\n", 8, V{"long", "ok:z", "end"}},
        {"long only before trimming", "      abc\n", 8, V{"long", "end"}},
        {"no buffer", "abc\n\n", 0, V{"long", "blank", "end"}},
    };
    for (const ReadRow& r : rows) {
        SCOPED_TRACE(r.name);
        ScratchFile file(r.bytes);
        FILE* f = file.f;
        ASSERT_NE(f, nullptr);
        // The extra byte keeps the vector non-empty in the row of size 0, and the fill makes a
        // missing terminator visible.
        std::vector<char> buffer(r.size + 1, 'q');
        V got;
        for (int i = 0; i < 10; ++i) {
            CommandLineResult result = ReadCommandLine(f, r.size ? buffer.data() : nullptr, r.size);
            if (result == COMMAND_LINE_END) {
                got.push_back("end");
                break;
            }
            if (result == COMMAND_LINE_OK) got.push_back("ok:" + std::string(buffer.data()));
            if (result == COMMAND_LINE_BLANK) got.push_back("blank");
            if (result == COMMAND_LINE_TOO_LONG) got.push_back("long");
            // Blank and long lines must leave an empty string. The end has already left the loop,
            // and the row without a buffer has nothing to look at.
            if (result != COMMAND_LINE_OK && r.size) {
                EXPECT_STREQ(buffer.data(), "");
            }
        }
        EXPECT_EQ(got, r.expected);
    }
}

TEST(LineReader, SkipsAByteOrderMarkOnlyAtTheStart) {
    // The last row splits its literal before "a" because a hex escape would otherwise take that
    // letter as another digit.
    struct Row {
        const char* name;
        std::string bytes;
        bool skipped;
        std::string firstLine;
    } rows[] = {
        {"mark", "\xEF\xBB\xBFzonaro.x: 1\r\n", true, "zonaro.x: 1"},
        {"no mark", "zonaro.x: 1\n", false, "zonaro.x: 1"},
        {"part of a mark", "\xEF\xBBx\n", false, "\xEF\xBBx"},
        {"only the mark", "\xEF\xBB\xBF", true, ""},
        {"empty file", "", false, ""},
        {"two marks: the second is text", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", true, "\xEF\xBB\xBF" "a"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ScratchFile file(r.bytes);
        FILE* f = file.f;
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(SkipByteOrderMark(f), r.skipped);
        char buffer[32] = "stale";
        // The result goes unchecked because an empty file reports the end here. The text alone
        // tells where the stream stands: after a partial mark its two bytes must still be there to
        // read.
        ReadRawLine(f, buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer), r.firstLine);
    }
    EXPECT_FALSE(SkipByteOrderMark(nullptr));
}
