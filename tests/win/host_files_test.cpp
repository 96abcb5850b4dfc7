// The host's file functions on real files in a fresh folder: readers, atomic writers, file
// lookup, the command reader, the tokenizer, the fragment search and ParseItem's record; line
// ends and byte order marks as editors save them, also under the plugin.
#include <windows.h>

#include <gtest/gtest.h>
#include <stddef.h>
#include <string.h>
#include <string>
#include <vector>

#include "host/quarn_api.h"
#include "minihost/harness.h"
#include "state/plugin_state.h"
#include "tests/win/support/plugin_case.h"
#include "tests/win/support/resource_count.h"

// Runs the host's own file functions against real files and compares returned values, the bytes on
// disk and the host's log. Each test on this fixture gets a fresh folder and a started host whose
// style path points into that folder, and both go away afterwards. Tests put a file in place byte
// by byte, call a reader or writer, and read the result back without going through the functions
// under test. Several also list the folder, because a write must not leave temporary files behind.
// The last part repeats reading and writing for six kinds of line ends and marks, and once more
// through a running plugin.
class HostFiles : public ::testing::Test {
protected:
    std::string folder;
    HMODULE module = NULL;
    std::string stylePathText;

    void SetUp() override {
        module = HostMakePluginFolder(&folder);
        ASSERT_NE(module, (HMODULE)NULL);
        stylePathText = folder + "style.rc";
        HostOptions options;
        options.stylePath = stylePathText.c_str();
        options.logReads = true;
        HostStart(options);
    }
    void TearDown() override {
        HostStop();
        HostRemovePluginFolder(module, folder);
    }
    std::string Path(const char* name) const { return folder + name; }
    void Write(const char* name, const std::string& bytes) { ASSERT_TRUE(HostWriteFile(Path(name), bytes)); }
    std::string Read(const char* name) const {
        std::string bytes;
        return HostReadFile(Path(name), &bytes) ? bytes : "<missing>";
    }
    // Names in the folder other than the anchor module, e.g. left-over temporary files.
    std::vector<std::string> OtherFiles() const {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            std::string name = found.cFileName;
            if (name != "." && name != ".." && name != "zonaro.dll" && name != "zonaro-fetch.exe") names.push_back(name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }
};

// Each line is a case of its own: blanks before the key and a tab after it, keys in another case,
// a number with letters behind it, a number one above the largest int, a key given twice, a key
// without a value, and a last line without a line end.
static const char kSettings[] =
    "! a comment line\r\n"
    "zonaro.x: -40\r\n"
    "  Zonaro.Y:\t 300 \r\n"
    "zonaro.alpha: 12px\r\n"
    "zonaro.big: 2147483648\r\n"
    "zonaro.snapwindow: TRUE\r\n"
    "zonaro.online: no\r\n"
    "zonaro.odd: maybe\r\n"
    "zonaro.selected: New York\r\n"
    "zonaro.selected: second\r\n"
    "zonaro.online.url: http://h:8080/plugins/zonaro/online.ini\r\n"
    "zonaro.empty:\r\n"
    "border.color: #1a2B3c\r\n"
    "short.color: #f80\r\n"
    "bad.color: 1a2b3c\r\n"
    "last: no line end";

TEST_F(HostFiles, ReadersGiveValuesOrDefaults) {
    Write("zonaro.rc", kSettings);
    std::string rc = Path("zonaro.rc");
    const char* file = rc.c_str();

    // Text that is not wholly a number gives the fallback, as 12px gives 60. So does 2147483648,
    // which does not fit an int, and so does an empty value.
    struct IntRow { const char* key; int fallback, expected; } ints[] = {
        {"zonaro.x:", 1, -40}, {"zonaro.y:", 1, 300}, {"zonaro.alpha:", 60, 60},
        {"zonaro.big:", 7, 7}, {"zonaro.selected:", 5, 5}, {"zonaro.missing:", -3, -3},
        {"zonaro.empty:", 9, 9},
    };
    for (const IntRow& r : ints) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(ReadInt(file, r.key, r.fallback), r.expected);
    }
    // The value "maybe" is read with both fallbacks, which shows that the result is the fallback
    // and not a fixed answer.
    struct BoolRow { const char* key; bool fallback, expected; } bools[] = {
        {"zonaro.snapwindow:", false, true}, {"zonaro.online:", true, false},
        {"zonaro.odd:", true, true}, {"zonaro.odd:", false, false}, {"zonaro.missing:", true, true},
    };
    for (const BoolRow& r : bools) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(ReadBool(file, r.key, r.fallback), r.expected);
    }
    // The first of two equal keys wins. A key that is there without a value gives an empty text
    // and not the fallback, unlike ReadInt. A null fallback turns into an empty text, and a
    // comment line cannot be read as a key.
    struct StringRow { const char* key; const char* fallback; const char* expected; } strings[] = {
        {"zonaro.selected:", "x", "New York"},
        {"zonaro.online.url:", "x", "http://h:8080/plugins/zonaro/online.ini"},
        {"zonaro.empty:", "x", ""},
        {"last:", "x", "no line end"},
        {"zonaro.missing:", "fallback text", "fallback text"},
        {"zonaro.missing:", NULL, ""},
        {"", "no key", "no key"},
        {"! a comment line", "c", "c"},
    };
    for (const StringRow& r : strings) {
        SCOPED_TRACE(r.key);
        EXPECT_STREQ(ReadString(file, r.key, r.fallback), r.expected);
    }
    // Short colours double each digit, so #f80 becomes ff, 88, 00. A value without the # counts as
    // unreadable and gives the fallback; if that is unreadable or null too, the result is black.
    struct ColorRow { const char* key; const char* fallback; COLORREF expected; } colors[] = {
        {"border.color:", "#000000", RGB(0x1a, 0x2b, 0x3c)},
        {"short.color:", "#000000", RGB(0xff, 0x88, 0x00)},
        {"bad.color:", "#777777", RGB(0x77, 0x77, 0x77)},
        {"zonaro.missing:", "#222222", RGB(0x22, 0x22, 0x22)},
        {"bad.color:", "bad default", RGB(0, 0, 0)},
        {"zonaro.missing:", NULL, RGB(0, 0, 0)},
    };
    for (const ColorRow& r : colors) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(ReadColor(file, r.key, r.fallback), r.expected);
    }
}

TEST_F(HostFiles, MissingFilesAndEmptyNamesGiveDefaultsOrTheStyle) {
    std::string missing = Path("nothing.rc");
    EXPECT_EQ(ReadInt(missing.c_str(), "zonaro.x:", 17), 17);
    EXPECT_TRUE(ReadBool(missing.c_str(), "zonaro.snapwindow:", true));
    EXPECT_STREQ(ReadString(missing.c_str(), "zonaro.selected:", "d"), "d");
    EXPECT_EQ(ReadColor(missing.c_str(), "borderColor:", "#010203"), RGB(1, 2, 3));
    // A folder of that name is no file either.
    EXPECT_EQ(ReadInt(folder.c_str(), "zonaro.x:", 4), 4);

    // An empty or missing file name reads the current style file.
    EXPECT_EQ(ReadInt("", "borderWidth:", 1), 1);
    Write("style.rc", "borderWidth: 3\ntoolbar.font: Verdana\n");
    // The file was created after the failed read just above, so a missing file must not be
    // remembered as missing.
    EXPECT_EQ(ReadInt("", "borderWidth:", 1), 3);
    EXPECT_EQ(ReadInt(NULL, "borderWidth:", 1), 3);
    EXPECT_STREQ(ReadString("", "toolbar.font:", "Tahoma"), "Verdana");
}

TEST_F(HostFiles, ReadStringTextLivesInOneBufferUntilTheNextRead) {
    Write("zonaro.rc", "a: first\nb: second\n");
    std::string rc = Path("zonaro.rc");
    const char* a = ReadString(rc.c_str(), "a:", "");
    const char* b = ReadString(rc.c_str(), "b:", "");
    // Equal pointers show that the second read wrote over the first result. A caller that needs a
    // text beyond the next read has to copy it.
    EXPECT_EQ(a, b);
    EXPECT_STREQ(a, "second");
    // The result of one read as the default of the next, as a style reader chains them.
    const char* chained = ReadString(rc.c_str(), "missing:", ReadString(rc.c_str(), "a:", ""));
    EXPECT_STREQ(chained, "first");
}

TEST_F(HostFiles, ReadsAreLoggedWithTheFileAsPassed) {
    // The rc file does not exist in this test; reads are logged whether or not they find anything.
    HostClearLog();
    std::string rc = Path("zonaro.rc");
    ReadInt(rc.c_str(), "zonaro.x:", 0);
    ReadString("", "*font:", "Tahoma");
    ReadColor(NULL, "borderColor:", "#000000");
    ReadBool(rc.c_str(), "zonaro.online:", false);
    // A null file name appears in the log as an empty one, so the third entry has nothing before
    // the bar.
    std::vector<std::string> expected = {"read " + rc + "|zonaro.x:", "read |*font:", "read |borderColor:",
                                         "read " + rc + "|zonaro.online:"};
    EXPECT_EQ(HostEvents(), expected);
}

TEST_F(HostFiles, WritersReplaceInPlaceOrAppend) {
    // Mixed line ends, a repeated key and a last line without an end. A replaced line keeps its
    // own line end and takes the key as the caller spelled it, the second zonaro.x stays at 9, and
    // the open last line is ended before new lines are appended.
    const std::string original = "! keep me\r\nzonaro.x: 0\nzonaro.selected: old\r\nzonaro.x: 9\r\ntail: t";
    Write("zonaro.rc", original);
    std::string rc = Path("zonaro.rc");
    WriteInt(rc.c_str(), "zonaro.x:", -1234);
    WriteString(rc.c_str(), "ZONARO.SELECTED:", "New York");
    WriteBool(rc.c_str(), "zonaro.online:", true);
    WriteBool(rc.c_str(), "zonaro.snapwindow:", false);
    EXPECT_EQ(Read("zonaro.rc"),
              "! keep me\r\nzonaro.x: -1234\nZONARO.SELECTED: New York\r\nzonaro.x: 9\r\ntail: t\r\n"
              "zonaro.online: true\r\nzonaro.snapwindow: false\r\n");
    EXPECT_EQ(ReadInt(rc.c_str(), "zonaro.x:", 0), -1234);
    EXPECT_STREQ(ReadString(rc.c_str(), "zonaro.selected:", ""), "New York");
    EXPECT_TRUE(ReadBool(rc.c_str(), "zonaro.online:", false));
    // Nothing but the target may be in the folder, so a temporary file used for the replacement
    // has to be gone.
    EXPECT_TRUE(OtherFiles() == std::vector<std::string>{"zonaro.rc"});
}

TEST_F(HostFiles, WritersCreateAMissingFileAndIgnoreAnEmptyName) {
    std::string rc = Path("new.rc");
    WriteString(rc.c_str(), "zonaro.selected:", "");
    WriteInt(rc.c_str(), "zonaro.y:", 2147483647);
    // An empty value still writes the key with its colon and blank.
    EXPECT_EQ(Read("new.rc"), "zonaro.selected: \r\nzonaro.y: 2147483647\r\n");
    EXPECT_EQ(ReadInt(rc.c_str(), "zonaro.y:", 0), 2147483647);

    Write("style.rc", "borderWidth: 3\r\n");
    // Reading with an empty file name goes to the style file, but writing must not: both calls
    // have to leave the style untouched. An empty key is ignored in the same way.
    WriteInt("", "borderWidth:", 5);
    WriteInt(NULL, "borderWidth:", 5);
    WriteInt(rc.c_str(), "", 5);
    EXPECT_EQ(Read("style.rc"), "borderWidth: 3\r\n");
    EXPECT_EQ(Read("new.rc"), "zonaro.selected: \r\nzonaro.y: 2147483647\r\n");
    // Into a folder that does not exist nothing can be written, and nothing is left.
    WriteInt(Path("no-such-folder\\zonaro.rc").c_str(), "zonaro.x:", 1);
    // The two are new.rc and style.rc.
    EXPECT_EQ(OtherFiles().size(), 2u);
    EXPECT_TRUE(HostLogHas("write failed " + Path("no-such-folder\\zonaro.rc") + "|zonaro.x:"));
    EXPECT_TRUE(HostLogHas("write failed |borderWidth:"));
}

TEST_F(HostFiles, AHeldFileKeepsItsOldTextAndNoTemporaryFileIsLeft) {
    const std::string original = "zonaro.x: 1\r\nzonaro.y: 2\r\n";
    // Without FILE_SHARE_DELETE Windows refuses to replace an open file. With a share of 0, even
    // opening it for reading fails.
    struct Row { const char* name; DWORD share; } rows[] = {
        // Readable but not replaceable: the move fails after its retries.
        {"held without delete sharing", FILE_SHARE_READ | FILE_SHARE_WRITE},
        // Not even readable: nothing is written, so no line can be lost.
        {"held exclusively", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Write("zonaro.rc", original);
        std::string rc = Path("zonaro.rc");
        HANDLE holder = CreateFileA(rc.c_str(), GENERIC_READ, r.share, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        HostClearLog();
        WriteInt(rc.c_str(), "zonaro.x:", 99);
        // Closed before reading back, because the exclusive row would otherwise block the test's
        // own read.
        CloseHandle(holder);
        EXPECT_EQ(Read("zonaro.rc"), original);
        EXPECT_TRUE(OtherFiles() == std::vector<std::string>{"zonaro.rc"});
        EXPECT_TRUE(HostLogHas("write failed " + rc + "|zonaro.x:"));
    }
}

TEST_F(HostFiles, EveryPathUpToMaxPathIsWritable) {
    // The folder is about 230 characters; the file names make the whole path the row's length.
    std::string deep = folder + std::string(230 - folder.size(), 'd') + "\\";
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), NULL));
    // 259 is the longest path that fits MAX_PATH together with its terminating zero. No character
    // can be added there, so a writer cannot make its temporary name by lengthening the path.
    for (size_t total : {240u, 249u, 250u, 255u, 259u}) {
        SCOPED_TRACE(total);
        // For a total of 240 this gives 240 - 231 - 3 = 6 letters, and ".rc" makes up the rest.
        std::string path = deep + std::string(total - deep.size() - 3, 'f') + ".rc";
        ASSERT_EQ(path.size(), total);
        ASSERT_TRUE(HostWriteFile(path, "zonaro.x: 1\r\nzonaro.y: 2\r\n"));
        HostClearLog();
        WriteInt(path.c_str(), "zonaro.x:", -7);
        WriteString(path.c_str(), "zonaro.selected:", "Oslo");
        std::string back;
        ASSERT_TRUE(HostReadFile(path, &back));
        EXPECT_EQ(back, "zonaro.x: -7\r\nzonaro.y: 2\r\nzonaro.selected: Oslo\r\n");
        // The prefix covers both kinds of complaint, failed and read-only.
        EXPECT_EQ(HostLogCount("write "), 0);
        // Removed at once, so the count of names at the end has to be 0.
        DeleteFileA(path.c_str());
    }
    // One character more than a path may hold: refused, said in the log, nothing left.
    std::string tooLong = deep + std::string(260 - deep.size() - 3, 'f') + ".rc";
    HostClearLog();
    WriteInt(tooLong.c_str(), "zonaro.x:", -7);
    EXPECT_TRUE(HostLogHas("write failed " + tooLong + "|zonaro.x:"));
    // Nothing but the files written is ever left in the folder.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((deep + "*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    int names = 0;
    do {
        if (strcmp(found.cFileName, ".") && strcmp(found.cFileName, "..")) ++names;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    EXPECT_EQ(names, 0);
    // Windows removes only empty folders, so this comes after the files are gone.
    RemoveDirectoryA(deep.c_str());
}

TEST_F(HostFiles, AReadOnlyFileIsNotWrittenAndTheLogSaysSo) {
    const std::string original = "zonaro.x: 1\r\n";
    Write("zonaro.rc", original);
    std::string rc = Path("zonaro.rc");
    ASSERT_TRUE(SetFileAttributesA(rc.c_str(), FILE_ATTRIBUTE_READONLY));
    HostClearLog();
    WriteInt(rc.c_str(), "zonaro.x:", 5);
    WriteBool(rc.c_str(), "zonaro.online:", true);
    // Taken before the next line clears it: the writer must not have removed the read-only mark
    // itself. It is cleared before the checks, so that the folder can be cleaned up.
    DWORD attributes = GetFileAttributesA(rc.c_str());
    SetFileAttributesA(rc.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Read("zonaro.rc"), original);
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY));
    // A read-only file has its own log line, distinct from the failed write of a held file.
    EXPECT_TRUE(HostLogHas("write read-only " + rc + "|zonaro.x:"));
    EXPECT_TRUE(HostLogHas("write read-only " + rc + "|zonaro.online:"));
    EXPECT_TRUE(OtherFiles() == std::vector<std::string>{"zonaro.rc"});
}

// Runs on its own thread, because the test's thread is inside WriteInt at that time.
static DWORD WINAPI CloseAfterAWhile(void* handle) {
    Sleep(60);
    CloseHandle((HANDLE)handle);
    return 0;
}

TEST_F(HostFiles, AWriteWaitsForAFileReleasedSoon) {
    Write("zonaro.rc", "zonaro.x: 1\r\n");
    std::string rc = Path("zonaro.rc");
    // Without delete sharing the file can be read but not replaced, so WriteInt has to keep trying
    // until the handle is closed after about 60 ms.
    HANDLE holder = CreateFileA(rc.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                OPEN_EXISTING, 0, NULL);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    HANDLE thread = CreateThread(NULL, 0, CloseAfterAWhile, holder, 0, NULL);
    ASSERT_NE(thread, (HANDLE)NULL);
    WriteInt(rc.c_str(), "zonaro.x:", 2);
    // The holder is surely closed once the thread has ended, so the read below does not compete
    // with it.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(Read("zonaro.rc"), "zonaro.x: 2\r\n");
    EXPECT_TRUE(OtherFiles() == std::vector<std::string>{"zonaro.rc"});
}

TEST_F(HostFiles, ConfigFileExistsAndFileExists) {
    Write("zonaro.rc", "x");
    ASSERT_TRUE(CreateDirectoryA(Path("folder.rc").c_str(), NULL));
    // The result is the folder plus the name as the caller spelled it, even though Windows finds
    // the file in any case. Everything that is not a file gives an empty text: a wrong name, a
    // directory, an empty or null name or folder.
    struct Row { const char* name; const char* folderText; std::string expected; } rows[] = {
        {"zonaro.rc", folder.c_str(), folder + "zonaro.rc"},
        {"ZONARO.RC", folder.c_str(), folder + "ZONARO.RC"},
        {"zonarorc", folder.c_str(), ""},
        {"folder.rc", folder.c_str(), ""},
        {"", folder.c_str(), ""},
        {NULL, folder.c_str(), ""},
        {"zonaro.rc", NULL, ""},
        {"zonaro.rc", "", ""},   // no folder: not the current directory's file either
    };
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    // Makes the last row meaningful: zonaro.rc now exists in the current directory, so a lookup
    // that treated an empty folder as the current one would find it.
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name ? r.name : "(null)");
        EXPECT_EQ(std::string(ConfigFileExists(r.name, r.folderText)), r.expected);
    }
    // Windows cannot remove a folder that is a process's current directory, so this has to be
    // undone before TearDown.
    SetCurrentDirectoryA(previous);
    EXPECT_TRUE(FileExists(Path("zonaro.rc").c_str()));
    EXPECT_FALSE(FileExists(Path("zonarorc").c_str()));
    EXPECT_FALSE(FileExists(Path("folder.rc").c_str()));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(NULL));
}

TEST_F(HostFiles, ReadNextCommandDeliversTrimmedNonEmptyLines) {
    // The line of 5000 letters is longer than the buffer and has to vanish whole, not arrive in
    // pieces. The explicit length 5 keeps the zero byte in the string; the text after that byte is
    // lost and "x" remains.
    std::string bytes = "! comment\r\n\r\n   \t \r\n  *WorldTime tovik + 1 EU  \r\n" + std::string(5000, 'L') +
                        "\r\n*worldtime \"New York\" - 5 US\nx" + std::string("\0junk", 5) + "\n\tlast";
    Write("list.ini", bytes);
    FILE* file = FileOpen(Path("list.ini").c_str());
    ASSERT_NE(file, (FILE*)NULL);
    std::vector<std::string> lines;
    char buffer[QN_LINE_SIZE];
    while (lines.size() < 20 && ReadNextCommand(file, buffer, sizeof buffer)) lines.push_back(buffer);
    // At the end the buffer is emptied too, so a caller that looks at it does not see the last
    // line again.
    EXPECT_FALSE(ReadNextCommand(file, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    FileClose(file);
    // Comment lines are delivered like others, so skipping them is left to the caller.
    std::vector<std::string> expected = {"! comment", "*WorldTime tovik + 1 EU", "*worldtime \"New York\" - 5 US",
                                         "x", "last"};
    EXPECT_EQ(lines, expected);

    EXPECT_EQ(FileOpen(Path("none.ini").c_str()), (FILE*)NULL);
    EXPECT_EQ(FileOpen(NULL), (FILE*)NULL);
    EXPECT_FALSE(ReadNextCommand(NULL, buffer, sizeof buffer));
    FileClose(NULL);
}

TEST_F(HostFiles, TokenizesIntoLineSizedBuffers) {
    // Static, so that six line-sized buffers do not sit on the stack.
    static char storage[5][QN_LINE_SIZE], remainder[QN_LINE_SIZE];
    char* tokens[5] = {storage[0], storage[1], storage[2], storage[3], storage[4]};
    std::string longName(5000, 'n');
    std::string line = "*WorldTime " + longName + " + 1 EU and more";
    EXPECT_EQ(QNTokenize(line.c_str(), tokens, 5, remainder), 5);
    // A token longer than its buffer is cut to QN_LINE_SIZE - 1 letters, which leaves room for the
    // terminating zero, and the tokens after it are still found.
    EXPECT_EQ(std::string(tokens[1]), std::string(QN_LINE_SIZE - 1, 'n'));
    EXPECT_STREQ(tokens[4], "EU");
    EXPECT_STREQ(remainder, "and more");
    // Four tokens are found for five buffers. The quotes are dropped, the remainder may be null,
    // and the unused fifth buffer is emptied, so "EU" from the line before does not linger.
    EXPECT_EQ(QNTokenize("*WorldTime \"Los Angeles\" - 8", tokens, 5, NULL), 4);
    EXPECT_STREQ(tokens[1], "Los Angeles");
    EXPECT_STREQ(tokens[4], "");
}

TEST_F(HostFiles, IsInStringIgnoresCase) {
    // An empty fragment is found in any text that is not null, while null on either side is never
    // a match. In "aab" the search has to start again at the second letter after a partial match
    // at the first.
    struct Row { const char* text; const char* fragment; bool found; } rows[] = {
        {"QN 1.0", "qn", true},  {"Quarn 0.9.2", "qn", false}, {"abc", "ABC", true},
        {"abc", "abcd", false},  {"New York", " ", true},      {"tovik", " ", false},
        {"", "", true},          {"abc", "", true},            {"", "a", false},
        {NULL, "a", false},      {"a", NULL, false},           {"aab", "ab", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.text ? r.text : "(null)") + " / " + (r.fragment ? r.fragment : "(null)"));
        EXPECT_EQ(IsInString(r.text, r.fragment), r.found);
    }
}

TEST_F(HostFiles, ParseItemFillsTheWholeRecord) {
    struct Row { const char* texture; int bevel, position, gradient; unsigned char inherits, interlaced; } rows[] = {
        {"Raised Gradient Vertical Bevel1", QN_BEVEL_RAISED, 1, QN_GRADIENT_VERTICAL, 0, 0},
        {"Sunken Interlaced Diagonal Bevel2", QN_BEVEL_SUNKEN, 2, QN_GRADIENT_DIAGONAL, 0, 1},
        {"ParentRelative", QN_BEVEL_FLAT, 0, QN_GRADIENT_SOLID, 1, 0},
        {NULL, QN_BEVEL_FLAT, 0, QN_GRADIENT_SOLID, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.texture ? r.texture : "(null)");
        unsigned char raw[sizeof(StyleItem)];
        // Filling the record with a value other than zero makes each byte that ParseItem leaves
        // alone visible.
        memset(raw, 0xab, sizeof raw);
        ParseItem(r.texture, (StyleItem*)raw);
        int bevel, position, gradient;
        // The fields are read by byte offset and not by name, so the layout of the record is
        // tested along with its values: three 4-byte numbers, then two single bytes at 12 and 13.
        memcpy(&bevel, raw + 0, 4);
        memcpy(&position, raw + 4, 4);
        memcpy(&gradient, raw + 8, 4);
        EXPECT_EQ(bevel, r.bevel);
        EXPECT_EQ(position, r.position);
        EXPECT_EQ(gradient, r.gradient);
        EXPECT_EQ(raw[12], r.inherits);
        EXPECT_EQ(raw[13], r.interlaced);
        for (size_t i = 14; i < sizeof raw; ++i) ASSERT_EQ(raw[i], 0) << "byte " << i;
    }
    // A null record has to be accepted without a crash; there is no result to compare.
    ParseItem("Raised", NULL);
}

TEST_F(HostFiles, ReadsAndWritesReleaseEverythingOnEveryPath) {
    Write("zonaro.rc", "zonaro.x: 1\r\nzonaro.selected: a\r\n");
    std::string rc = Path("zonaro.rc"), missing = Path("missing.rc"), list = Path("list.ini");
    Write("list.ini", "*WorldTime a + 1 EU\r\n" + std::string(5000, 'x') + "\r\n");
    // Held during all rounds, so that each one goes through the failing write as well as the
    // successful ones.
    HANDLE holder = CreateFileA(rc.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // One round takes a present file, a missing one, an unreadable colour, a failing write, a
    // successful write and a list read to its end. The first round creates missing.rc; later ones
    // replace its line.
    auto everyPath = [&](int i) {
        ReadInt(rc.c_str(), "zonaro.x:", 0);
        ReadString(missing.c_str(), "zonaro.selected:", "");
        ReadColor(rc.c_str(), "zonaro.selected:", "#000000");
        WriteInt(rc.c_str(), "zonaro.x:", i);  // held: the move fails after its retries
        WriteString(missing.c_str(), "zonaro.selected:", "b");
        FILE* file = FileOpen(list.c_str());
        char line[QN_LINE_SIZE];
        while (ReadNextCommand(file, line, sizeof line)) {
        }
        FileClose(file);
    };
    // Without the read log, whose buffer grows as it likes; once before counting, so the
    // runtime's own buffers exist already.
    HostStop();
    HostOptions quiet;
    quiet.stylePath = stylePathText.c_str();
    HostStart(quiet);
    // The held file's writes are logged; the log's lines are let go before each count, and
    // warming up twice gives the log room for the two counted rounds.
    everyPath(0);
    everyPath(0);
    HostClearLog();
    StartResourceCounting();
    ResourceCounts before = CurrentResourceCounts();
    everyPath(1);
    everyPath(2);
    // One failed write for each of the two counted rounds shows that the failing path was really
    // taken.
    EXPECT_EQ(HostLogCount("write failed "), 2);
    // The log was also empty at the first count. Its lines would otherwise appear as blocks that
    // were not released.
    HostClearLog();
    ResourceCounts after = CurrentResourceCounts();
    StopResourceCounting();
    // Opened before counting began and closed after it ended, so the test's own handle does not
    // change the difference.
    CloseHandle(holder);
    EXPECT_EQ(after.files, before.files);
    EXPECT_EQ(after.heapBlocks, before.heapBlocks);
    EXPECT_EQ(after.heapBytes, before.heapBytes);
    EXPECT_EQ(Read("zonaro.rc"), "zonaro.x: 1\r\nzonaro.selected: a\r\n");
    EXPECT_EQ(Read("missing.rc"), "zonaro.selected: b\r\n");
}

// Files as editors save them: CR LF, LF or lone CR line ends, with or without a UTF-8 mark.
namespace {

// The three bytes that mark a text as UTF-8 at the very start of a file.
const char kBom[] = "\xEF\xBB\xBF";

// The field end is put after each line, and bom tells whether the mark stands in front of the
// first.
struct Flavour {
    const char* name;
    const char* end;
    bool bom;
};
const Flavour kFlavours[] = {
    {"CR LF", "\r\n", false}, {"LF", "\n", false}, {"lone CR", "\r", false},
    {"CR LF with mark", "\r\n", true}, {"lone CR with mark", "\r", true}, {"LF with mark", "\n", true},
};

// The lines joined with the flavour's line end, each line ended, the mark in front.
std::string Text(const Flavour& f, std::initializer_list<std::string> lines) {
    std::string text = f.bom ? kBom : "";
    for (const std::string& line : lines) text += line + f.end;
    return text;
}

TEST_F(HostFiles, SettingsAreReadAndRewrittenWithTheirOwnLineEnds) {
    std::string rc = Path("zonaro.rc");
    for (const Flavour& f : kFlavours) {
        SCOPED_TRACE(f.name);
        // zonaro.x comes first, directly behind the mark if there is one, so a reader that does
        // not skip the mark would miss this key.
        ASSERT_TRUE(HostWriteFile(rc, Text(f, {"zonaro.x: 12", "zonaro.y: 34", "zonaro.online.url: http://h/o.ini"})));
        EXPECT_EQ(ReadInt(rc.c_str(), "zonaro.x:", -1), 12);
        EXPECT_EQ(ReadInt(rc.c_str(), "zonaro.y:", -1), 34);
        EXPECT_STREQ(ReadString(rc.c_str(), "zonaro.online.url:", "?"), "http://h/o.ini");
        WriteInt(rc.c_str(), "zonaro.y:", 56);
        WriteBool(rc.c_str(), "zonaro.online:", true);
        // Comparing the whole text shows that the mark is still there once, that the replaced line
        // kept its end, and that the appended line took the file's own kind of end instead of CR
        // LF.
        EXPECT_EQ(Read("zonaro.rc"), Text(f, {"zonaro.x: 12", "zonaro.y: 56", "zonaro.online.url: http://h/o.ini",
                                     "zonaro.online: true"}));
    }
}

TEST_F(HostFiles, StyleKeysAreReadWhateverTheLineEnds) {
    for (const Flavour& f : kFlavours) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(HostWriteFile(stylePathText, Text(f, {"borderWidth: 3", "toolbar.font: Verdana", "borderColor: #102030"})));
        // The three reads reach the same file in three ways: by an empty name, by null and by its
        // full path.
        EXPECT_EQ(ReadInt("", "borderWidth:", 1), 3);
        EXPECT_STREQ(ReadString(NULL, "toolbar.font:", "Tahoma"), "Verdana");
        EXPECT_EQ(ReadColor(stylePathText.c_str(), "borderColor:", "#000000"), RGB(0x10, 0x20, 0x30));
    }
}

TEST_F(HostFiles, ListLinesAreReadWhateverTheLineEnds) {
    std::string list = Path("zonaro.ini");
    for (const Flavour& f : kFlavours) {
        SCOPED_TRACE(f.name);
        // The empty line in the middle puts two line ends in a row, which for lone CR is "\r\r".
        // It must neither be delivered nor end the reading.
        ASSERT_TRUE(HostWriteFile(list, Text(f, {"*WorldTime alpha + 1 EU", "", "*WorldTime beta - 5 US"})));
        FILE* file = FileOpen(list.c_str());
        ASSERT_NE(file, (FILE*)NULL);
        std::vector<std::string> lines;
        char buffer[QN_LINE_SIZE];
        while (lines.size() < 10 && ReadNextCommand(file, buffer, sizeof buffer)) lines.push_back(buffer);
        FileClose(file);
        EXPECT_EQ(lines, (std::vector<std::string>{"*WorldTime alpha + 1 EU", "*WorldTime beta - 5 US"}));
    }
}

TEST(PluginOnLineEnds, ReadsEveryKeyAndZoneAndLeavesTheFileAsItWas) {
    for (const Flavour& f : kFlavours) {
        SCOPED_TRACE(f.name);
        // Made inside the loop, so each flavour runs with a plugin and folder of its own.
        PluginCase c;
        c.Open();
        std::string rc = Text(f, {"zonaro.x: 15", "zonaro.y: 25", "zonaro.snapwindow: false",
                                  "zonaro.selected: beta", "zonaro.online.url: http://127.0.0.1:1/l.ini"});
        ASSERT_TRUE(c.WriteRc(rc));
        ASSERT_TRUE(c.WriteIni(Text(f, {"*WorldTime alpha + 1 EU", "*WorldTime beta - 5 US"})));
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
        EXPECT_EQ(gState.settings.x, 15);
        EXPECT_EQ(gState.settings.y, 25);
        EXPECT_FALSE(gState.settings.snapWindow);
        EXPECT_STREQ(gState.settings.onlineUrl, "http://127.0.0.1:1/l.ini");
        ASSERT_NE(gState.list.head, nullptr);
        // Alpha is the first line of the list, right behind the mark, so it would be lost if the
        // mark were taken as part of the line. Beta is current because the rc file selects it.
        EXPECT_STREQ(gState.list.head->name, "alpha");
        ASSERT_NE(gState.list.current, nullptr);
        EXPECT_STREQ(gState.list.current->name, "beta");
        c.Stop();
        // Stop writes x, y and the selection with the values they had: not a byte changes.
        EXPECT_EQ(c.ReadFile("zonaro.rc"), rc);
    }
}

}  // namespace
