// The settings file: its name, its default text, the keys read at start-up and their defaults.
#include <gtest/gtest.h>
#include <string.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "plugin/plugin.h"
#include "state/plugin_state.h"
#include "window/geometry.h"
#include "tests/win/support/canvas.h"
#include "tests/win/support/plugin_case.h"
#include "tests/win/support/resource_count.h"
#include "window/window.h"

namespace {

// FirstStartWritesTheDefaultTextByteForByte compares the new file with this exactly, so key order,
// the CRLF ends and the space after "zonaro.selected:" all count. Two other tests write it as a
// complete, valid settings file.
const char* const kDefaultRc =
    "zonaro.x: 0\r\nzonaro.y: 0\r\nzonaro.alwaysontop: false\r\nzonaro.snapwindow: true\r\n"
    "zonaro.transparency: false\r\nzonaro.transparency.alpha: 60\r\nzonaro.dockedtoslit: false\r\n"
    "zonaro.12hour.display: true\r\nzonaro.autocycle: false\r\nzonaro.selected: \r\n"
    "zonaro.online: false\r\nzonaro.online.url: http://zonaro.example.com/plugins/zonaro/online.ini\r\n"
    "zonaro.online.refresh: 0\r\n"
    "zonaro.workday.start: 9\r\nzonaro.workday.end: 18\r\n";

// Also called by the two tests where no settings file can be named. There the host's style holds
// other values for some of these keys, so a read that went to the style would show here, for
// example as x 300 instead of 0. The checks are EXPECTs, so one run reports each wrong setting.
void ExpectStartUpDefaults() {
    const Settings& s = gState.settings;
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
    EXPECT_FALSE(s.alwaysOnTop);
    EXPECT_TRUE(s.snapWindow);
    EXPECT_FALSE(s.transparency);
    EXPECT_EQ(s.transparencyAlpha, 60);
    EXPECT_FALSE(s.dockedToSlit);
    EXPECT_TRUE(s.twelveHourDisplay);
    EXPECT_FALSE(s.autoCycle);
    EXPECT_STREQ(gState.selectedName, "");
    EXPECT_FALSE(s.online);
    EXPECT_STREQ(s.onlineUrl, ZONARO_DEFAULT_ONLINE_URL);
    EXPECT_EQ(s.refreshMinutes, 0);
    EXPECT_EQ(s.workdayStart, 9);
    EXPECT_EQ(s.workdayEnd, 18);
}

TEST(Settings, FirstStartWritesTheDefaultTextByteForByte) {
    PluginCase c;
    c.Open();
    // With a settings file already there, the start would read it, and the comparison below would
    // prove nothing about the default text.
    ASSERT_FALSE(c.FileExists("zonaro.rc"));
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    EXPECT_EQ(c.ReadFile("zonaro.rc"), kDefaultRc);
    EXPECT_EQ(std::string(gState.rcPath), c.Path("zonaro.rc"));
    EXPECT_FALSE(c.FileExists("zonarorc"));
    ExpectStartUpDefaults();
}

// Picks the logged events "read <path>|<key>" and keeps the part after the bar: "read
// C:\p\zonaro.rc|zonaro.x:" gives "zonaro.x:". Order and repeats are kept, so a key read twice or
// out of turn makes the caller's comparison fail.
std::vector<std::string> KeysRead(const std::string& rcPath) {
    std::vector<std::string> keys;
    std::string prefix = "read " + rcPath + "|";
    for (const std::string& e : HostEvents())
        if (e.compare(0, prefix.size(), prefix) == 0) keys.push_back(e.substr(prefix.size()));
    return keys;
}

TEST(Settings, KeysAreReadInTheirOrderAndDockingOnlyWithASlit) {
    std::vector<std::string> withoutSlit = {
        "zonaro.x:", "zonaro.y:", "zonaro.alwaysontop:", "zonaro.snapwindow:", "zonaro.transparency:",
        "zonaro.transparency.alpha:", "zonaro.12hour.display:", "zonaro.autocycle:", "zonaro.selected:",
        "zonaro.online:", "zonaro.online.url:", "zonaro.online.refresh:", "zonaro.workday.start:",
        "zonaro.workday.end:"};
    std::vector<std::string> withSlit = withoutSlit;
    // Index 6 is the place after the alpha key and before the 12-hour one, where the docking key
    // is expected. A key added to the first six moves this index too.
    withSlit.insert(withSlit.begin() + 6, "zonaro.dockedtoslit:");
    for (StartExport how : {THROUGH_BEGIN_PLUGIN, THROUGH_BEGIN_PLUGIN_EX}) {
        SCOPED_TRACE(how == THROUGH_BEGIN_PLUGIN_EX ? "beginPluginEx" : "beginPlugin");
        // The case is built alike for both exports, so the export used to start the plugin is the
        // only thing that can change which keys are read.
        PluginCase c(true);
        c.options.logReads = true;
        c.Open();
        ASSERT_TRUE(c.WriteRc(kDefaultRc));
        ASSERT_EQ(c.Start(how), 0);
        std::vector<std::string> keys = KeysRead(c.Path("zonaro.rc"));
        // Style reads that follow use other files; only the settings file's reads are kept.
        EXPECT_EQ(keys, how == THROUGH_BEGIN_PLUGIN_EX ? withSlit : withoutSlit);
    }
}

// The x values tell the files apart: 11 comes from zonaro.rc, 21 from zonarorc. With both present
// zonaro.rc wins.
TEST(Settings, FileNameChoice) {
    struct Row { bool rc; bool rcLess; const char* used; } rows[] = {
        {true, false, "zonaro.rc"},
        {false, true, "zonarorc"},
        {true, true, "zonaro.rc"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.used);
        PluginCase c;
        c.Open();
        if (r.rc) { ASSERT_TRUE(c.WriteFile("zonaro.rc", RcText({"zonaro.x: 11", "zonaro.y: 12"}))); }
        if (r.rcLess) { ASSERT_TRUE(c.WriteFile("zonarorc", RcText({"zonaro.x: 21", "zonaro.y: 22"}))); }
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
        EXPECT_EQ(std::string(gState.rcPath), c.Path(r.used));
        EXPECT_EQ(gState.settings.x, r.rc ? 11 : 21);
        EXPECT_EQ(c.FileExists("zonaro.rc"), r.rc);   // never created beside another name
        // A value that neither file holds, so after the stop it shows which file the settings were
        // saved to.
        gState.settings.x = 77;
        c.Stop();
        EXPECT_EQ(ReadInt(c.Path(r.used).c_str(), "zonaro.x:", -1), 77);
        // The file that lost the choice still has its own 21, so the save did not touch it.
        if (r.rc && r.rcLess) { EXPECT_EQ(ReadInt(c.Path("zonarorc").c_str(), "zonaro.x:", -1), 21); }
    }
}

// Fifteen keys make fifteen starts, and each start checks all fifteen settings. This catches a
// wrong default and also a missing key that disturbs the reading of another.
TEST(Settings, EachMissingKeyGivesItsStartUpDefault) {
    // Every key set away from its start-up default; one row drops one key.
    struct Key { const char* line; std::function<bool()> hasDefault; };
    // This must stay a reference: the lambdas below are built once and look at the live settings
    // after each start. A copy would hold the values from before the first start.
    const Settings& s = gState.settings;
    // Each line needs a value different from the default its lambda tests. Otherwise the check
    // would report a default in the rows where the key is present. A new setting needs one entry
    // here, and the loops take it up by themselves.
    std::vector<Key> keys = {
        {"zonaro.x: 5", [&] { return s.x == 0; }},
        {"zonaro.y: 6", [&] { return s.y == 0; }},
        {"zonaro.alwaysontop: true", [&] { return !s.alwaysOnTop; }},
        {"zonaro.snapwindow: false", [&] { return s.snapWindow; }},
        {"zonaro.transparency: true", [&] { return !s.transparency; }},
        {"zonaro.transparency.alpha: 200", [&] { return s.transparencyAlpha == 60; }},
        {"zonaro.dockedtoslit: true", [&] { return !s.dockedToSlit; }},
        {"zonaro.12hour.display: false", [&] { return s.twelveHourDisplay; }},
        {"zonaro.autocycle: true", [&] { return !s.autoCycle; }},
        {"zonaro.selected: tovik", [&] { return gState.selectedName[0] == '\0'; }},
        {"zonaro.online: true", [&] { return !s.online; }},
        {"zonaro.online.url: http://mine.example.org/list.ini",
         [&] { return strcmp(s.onlineUrl, ZONARO_DEFAULT_ONLINE_URL) == 0; }},
        {"zonaro.online.refresh: 30", [&] { return s.refreshMinutes == 0; }},
        {"zonaro.workday.start: 8", [&] { return s.workdayStart == 9; }},
        {"zonaro.workday.end: 22", [&] { return s.workdayEnd == 18; }},
    };
    for (size_t missing = 0; missing < keys.size(); ++missing) {
        SCOPED_TRACE(keys[missing].line);
        // The start goes through beginPluginEx because the docking key is read only then. Through
        // beginPlugin the window would be undocked in every row, and the docking check would fail
        // wherever the key is present.
        PluginCase c(true);
        c.Open();
        std::string text;
        for (size_t i = 0; i < keys.size(); ++i)
            if (i != missing) text += std::string(keys[i].line) + "\r\n";
        ASSERT_TRUE(c.WriteRc(text));
        ASSERT_TRUE(c.WriteFile("online.ini", "*WorldTime tovik + 1 EU\r\n"));   // no download needed
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN_EX), 0);
        for (size_t i = 0; i < keys.size(); ++i) {
            SCOPED_TRACE(keys[i].line);
            // The equality works both ways: the dropped key must show its default and every other
            // key must not.
            EXPECT_EQ(keys[i].hasDefault(), i == missing);
        }
        EXPECT_EQ(c.ReadFile("zonaro.rc"), text);   // nothing rewritten at start
    }
}

TEST(Settings, WorkingHoursOutsideTheDayTakeTheirDefaults) {
    // The two limits differ: 0 is a valid start but not a valid end, and 24 a valid end but not a
    // valid start. An end before the start, as in 22 to 6, is kept as given.
    struct Row { const char* start; const char* end; int keptStart, keptEnd; } rows[] = {
        {"7", "16", 7, 16}, {"22", "6", 22, 6}, {"0", "24", 0, 24}, {"24", "0", 9, 18}, {"-1", "25", 9, 18},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.start) + "-" + r.end);
        PluginCase c;
        c.Open();
        // The pointers go into temporary strings that live until this whole expression ends, so
        // RcText and WriteRc must finish with them inside it. Moving the pointers into a variable
        // first would leave them dangling.
        ASSERT_TRUE(c.WriteRc(RcText({("zonaro.workday.start: " + std::string(r.start)).c_str(),
                                      ("zonaro.workday.end: " + std::string(r.end)).c_str()})));
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
        EXPECT_EQ(gState.settings.workdayStart, r.keptStart);
        EXPECT_EQ(gState.settings.workdayEnd, r.keptEnd);
    }
}

// Minutes between two checks of the server: none is never, and a value that is no period
// never either; the longest is a week.
TEST(Settings, TheRefreshPeriod) {
    // The upper bound is 7 * 24 * 60 = 10080 minutes, and larger values are cut to it, up to the
    // largest 32-bit int. Negative numbers, words and an empty value give 0. The last row has no
    // refresh line at all.
    struct Row { const char* line; int minutes; } rows[] = {
        {"zonaro.online.refresh: 60", 60}, {"zonaro.online.refresh: 1", 1}, {"zonaro.online.refresh: 0", 0},
        {"zonaro.online.refresh: -5", 0}, {"zonaro.online.refresh: soon", 0}, {"zonaro.online.refresh:", 0},
        {"zonaro.online.refresh: 10080", 10080}, {"zonaro.online.refresh: 10081", 10080},
        {"zonaro.online.refresh: 2147483647", 10080}, {"zonaro.x: 0", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        PluginCase c;
        c.Open();
        ASSERT_TRUE(c.WriteRc(RcText({r.line})));
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
        EXPECT_EQ(gState.settings.refreshMinutes, r.minutes);
    }
}

// The plugin runs undocked, yet the user's docked choice has to survive in the file. Saving the
// false held in memory would lose it for the next start with a slit.
TEST(Settings, DockedStateIgnoredWithoutASlit) {
    PluginCase c(true);
    c.Open();
    std::string text = RcText({"zonaro.x: 10", "zonaro.dockedtoslit: true"});
    ASSERT_TRUE(c.WriteRc(text));
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    EXPECT_FALSE(gState.settings.dockedToSlit);
    EXPECT_FALSE(gState.slitAvailable);
    c.Stop();
    // Counted after the stop, so it covers a docking call at start as well as an undocking one at
    // the end.
    EXPECT_EQ(HostLogCount("slit "), 0);
    // The fallback is false, so a key that vanished from the file fails here just like one
    // rewritten to false.
    EXPECT_TRUE(ReadBool(c.Path("zonaro.rc").c_str(), "zonaro.dockedtoslit:", false));
    EXPECT_EQ(ReadInt(c.Path("zonaro.rc").c_str(), "zonaro.x:", -1), 10);
}

// A folder so deep that the settings file's name would not fit in 259 characters, holding
// the module under a short name so that the module itself still loads.
struct DeepFolder {
    // The directories below the temp folder, outermost first and in long-path form. The last one
    // is the deep folder itself, and the destructor relies on this order.
    std::vector<std::wstring> dirs;
    std::string folder;
    HMODULE module = NULL;

    // The length includes the closing backslash. Names of up to 59 letters plus a backslash are
    // added until it is reached: 210 missing characters become parts of 60, 60, 60 and 30. If
    // exactly one character is missing, a "d" and a backslash are added and the result is one too
    // long, so the tests check the size they got.
    bool Make(size_t length) {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        // The process id keeps runs at the same time out of each other's folders.
        folder = std::string(temp) + "zdeep" + std::to_string(GetCurrentProcessId()) + "\\";
        while (folder.size() < length) {
            size_t add = std::min<size_t>(60, length - folder.size()) - 1;
            folder += std::string(add ? add : 1, 'd') + "\\";
        }
        // The search starts at index 3, past the root's backslash in "C:\". For "C:\a\b\" it
        // yields "C:\a" and then "C:\a\b", so each parent exists before its child, and the closing
        // backslash brings in the last one.
        for (size_t at = folder.find('\\', 3); at != std::string::npos; at = folder.find('\\', at + 1)) {
            std::wstring dir = L"\\\\?\\" + std::wstring(folder.begin(), folder.begin() + at);
            if (!CreateDirectoryW(dir.c_str(), NULL) && GetLastError() != ERROR_ALREADY_EXISTS) continue;
            // The 4 is the length of the long-path prefix. Only paths longer than the temp
            // folder's own are noted, so the destructor never tries to remove the temp folder or
            // its parents.
            if (dir.size() > 4 + strlen(temp)) dirs.push_back(dir);
        }
        // Wine normally maps Z: to the root of the Unix file system, so /out/a.dll becomes
        // Z:\out\a.dll.
        std::string anchor = std::string("Z:") + ZONARO_ANCHOR_DLL;
        for (char& ch : anchor) if (ch == '/') ch = '\\';
        // Five letters keep the module loadable by the plain call: in a folder of 252 its path has
        // 257 characters, while zonaro.rc would need 261.
        std::string dll = folder + "z.dll";
        std::wstring wideDll = L"\\\\?\\" + std::wstring(dll.begin(), dll.end());
        std::wstring wideAnchor(anchor.begin(), anchor.end());
        if (!CopyFileW(wideAnchor.c_str(), wideDll.c_str(), FALSE)) return false;
        module = LoadLibraryA(dll.c_str());
        return module != NULL;
    }
    // Written through the long-path form, as the path may be past what the ANSI calls take.
    bool WriteFile(const std::string& name, const std::string& text) const {
        std::string path = folder + name;
        std::wstring wide = L"\\\\?\\" + std::wstring(path.begin(), path.end());
        HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        // The leading :: is needed because the member function of the same name hides the Windows
        // one. A short write counts as a failure.
        bool ok = ::WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL) && written == text.size();
        CloseHandle(file);
        return ok;
    }
    // A file that cannot be opened gives an empty string, the same as an empty file. Files() tells
    // whether it exists.
    std::string ReadFile(const std::string& name) const {
        std::string path = folder + name, text;
        std::wstring wide = L"\\\\?\\" + std::wstring(path.begin(), path.end());
        HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        if (file == INVALID_HANDLE_VALUE) return text;
        char buffer[4096];
        DWORD got = 0;
        while (::ReadFile(file, buffer, sizeof buffer, &got, NULL) && got) text.append(buffer, got);
        CloseHandle(file);
        return text;
    }
    // Lists the innermost directory only, in whatever order the file system gives, so tests that
    // expect several names sort them first.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        std::wstring pattern = dirs.empty() ? L"" : dirs.back() + L"\\*";
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(pattern.c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) return names;
        do {
            std::wstring n = found.cFileName;
            if (n != L"." && n != L"..") names.push_back(std::string(n.begin(), n.end()));
        } while (FindNextFileW(find, &found));
        FindClose(find);
        return names;
    }
    // The order matters: a loaded module's file cannot be deleted, and a directory can be removed
    // only when empty. So the module goes first, then the files, then the directories from the
    // innermost outwards. Tests call endPlugin before this runs.
    ~DeepFolder() {
        if (module) FreeLibrary(module);
        for (const std::string& name : Files())
            if (!dirs.empty()) DeleteFileW((dirs.back() + L"\\" + std::wstring(name.begin(), name.end())).c_str());
        for (auto d = dirs.rbegin(); d != dirs.rend(); ++d) RemoveDirectoryW(d->c_str());
    }
};

// A style holding settings keys: a host asked with an empty file name answers from it.
const char* const kStyleWithSettingsKeys =
    "zonaro.x: 300\r\nzonaro.alwaysontop: true\r\nzonaro.autocycle: true\r\nzonaro.selected: styled\r\n"
    "zonaro.online: true\r\nzonaro.online.url: http://127.0.0.1:1/styled.ini\r\nzonaro.transparency.alpha: 9\r\n";

// Returns the path because the caller has to delete the file. The check inside is an EXPECT, as
// gtest's ASSERT macros work only in functions that return void.
std::string UseStyleWithSettingsKeys() {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string style = std::string(temp) + "zsettings" + std::to_string(GetCurrentProcessId()) + ".style";
    EXPECT_TRUE(HostWriteFile(style, kStyleWithSettingsKeys));
    HostSetStylePath(style.c_str());
    return style;
}

// A volume without short (8.3) names answers with the long path itself, as Windows does.
void* gRealGetShortPathNameA;
// Keeps the Windows call's two kinds of answer: the length without the terminator on success, the
// size needed with it when the buffer is too small. For a path of 10 characters, a size of 10
// returns 11 and writes nothing, while 11 copies it and returns 10.
DWORD WINAPI NoShortPathNameA(LPCSTR path, LPSTR buffer, DWORD size) {
    DWORD length = (DWORD)strlen(path);
    if (length >= size) return length + 1;
    memcpy(buffer, path, length + 1);
    return length;
}

struct NoShortNames {
    NoShortNames() { gRealGetShortPathNameA = ReplaceImport("kernel32.dll", "GetShortPathNameA", (void*)NoShortPathNameA); }
    ~NoShortNames() { ReplaceImport("kernel32.dll", "GetShortPathNameA", gRealGetShortPathNameA); }
};

TEST(Settings, FolderTooDeepForTheFileNameCreatesNothingAndUsesDefaults) {
    HostOptions options;
    HostStart(options);
    NoShortNames noShortNames;
    ASSERT_NE(gRealGetShortPathNameA, nullptr);
    std::string style = UseStyleWithSettingsKeys();
    {
        DeepFolder deep;
        // 252 and the 9 of "zonaro.rc" make 261, two more than a path may have. Short names are
        // off, so no shorter form of the folder can help.
        ASSERT_TRUE(deep.Make(252)) << deep.folder.size();
        ASSERT_GT(deep.folder.size() + strlen("zonaro.rc"), 259u);
        // The module handle tells the plugin its folder, so passing the copy's handle places it in
        // the deep one.
        ASSERT_EQ(beginPlugin(deep.module), 0);
        EXPECT_STREQ(gState.rcPath, "");
        EXPECT_STREQ(gState.iniPath, "");
        EXPECT_TRUE(gState.listEmpty);
        ExpectStartUpDefaults();
        EXPECT_TRUE(IsWindowVisible(gState.pluginWindow));
        endPlugin(deep.module);
        // Checked after endPlugin, so a file created by the save at stop would show as well.
        EXPECT_EQ(deep.Files(), std::vector<std::string>{"z.dll"});
    }
    DeleteFileA(style.c_str());
    HostStop();
}

// Room for "zonaro.rc" but not for "online.ini": online mode goes off and the user is told why.
TEST(Settings, OnlineListPathTooLongSwitchesOnlineModeOffAndSaysWhy) {
    HostOptions options;
    HostStart(options);
    NoShortNames noShortNames;
    ASSERT_NE(gRealGetShortPathNameA, nullptr);
    {
        DeepFolder deep;
        ASSERT_TRUE(deep.Make(250)) << deep.folder.size();
        ASSERT_EQ(deep.folder.size() + strlen("zonaro.rc"), 259u);
        std::string rc = deep.folder + "zonaro.rc";
        ASSERT_TRUE(HostWriteFile(rc, RcText({"zonaro.online: true"})));
        ASSERT_EQ(beginPlugin(deep.module), 0);
        EXPECT_EQ(std::string(gState.rcPath), rc);
        EXPECT_FALSE(gState.settings.online);
        EXPECT_STREQ(gState.onlinePath, "");
        EXPECT_TRUE(HostLogHas("status Zonaro -> Online mode off: the path of online.ini is too long!"));
        // One status line and no error box: the user is told once, without a dialog to close.
        EXPECT_EQ(HostLogCount("status "), 1);
        EXPECT_EQ(HostLogCount("errorbox "), 0);
        // Leaving online mode does not bring up the local list, because "zonaro.ini" is as long as
        // "online.ini" and its path has 260 characters too.
        EXPECT_TRUE(gState.listEmpty);
        endPlugin(deep.module);
        std::vector<std::string> files = deep.Files();
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"z.dll", "zonaro.rc"}));
        DeleteFileA(rc.c_str());   // so that the folders can go
    }
    HostStop();
}

// Room for "zonaro.rc" alone (259 characters): the list, one character longer, is reached
// through the folder's short name, so it loads and the zone is saved at stop like anywhere else.
TEST(Settings, AFolderWithRoomForTheSettingsFileAloneReachesItsListThroughItsShortName) {
    // Short names stay on in this test, unlike the two before it. It needs a temp volume that
    // provides them.
    HostOptions options;
    HostStart(options);
    {
        DeepFolder deep;
        ASSERT_TRUE(deep.Make(250)) << deep.folder.size();
        ASSERT_EQ(deep.folder.size() + strlen("zonaro.rc"), 259u);
        ASSERT_TRUE(deep.WriteFile("zonaro.rc", kDefaultRc));
        // This path has 260 characters, so it is written through the long-path form.
        ASSERT_TRUE(deep.WriteFile("zonaro.ini", "*WorldTime Oslo + 1 EU\r\n*WorldTime Lima - 5 PE\r\n"));
        ASSERT_EQ(beginPlugin(deep.module), 0);
        ASSERT_FALSE(gState.listEmpty);
        EXPECT_STREQ(gState.list.head->name, "Oslo");
        EXPECT_TRUE(FileExists(gState.iniPath)) << gState.iniPath;
        EXPECT_TRUE(FileExists(gState.rcPath)) << gState.rcPath;
        HostBroadcast("@Zonaro ChangeTo Lima");
        EXPECT_TRUE(HostLogHas("status Zonaro -> Lima selected!"));
        endPlugin(deep.module);
        EXPECT_EQ(HostLogCount("write "), 0);
        std::string rc = deep.ReadFile("zonaro.rc");
        // The line ends on both sides make sure the whole line matches, so a name that merely
        // begins with Lima would not pass.
        EXPECT_NE(rc.find("\r\nzonaro.selected: Lima\r\n"), std::string::npos) << rc;
        std::vector<std::string> files = deep.Files();
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"z.dll", "zonaro.ini", "zonaro.rc"}));
    }
    HostStop();
}

// Zonaro.html, the longest name the plugin keeps beside itself, fits beside a folder of 248
// characters (259 in all) and is reached there by its long path; beside one of 249 it is
// reached through the folder's short name.
TEST(Settings, TheReadmePageIsReachedBesideAFolderOfAnyDepthThatHasAShortName) {
    HostOptions options;
    options.recordExecute = true;
    HostStart(options);
    struct Row { size_t folder; bool shortName; } rows[] = {{248, false}, {249, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.folder);
        DeepFolder deep;
        ASSERT_TRUE(deep.Make(r.folder)) << deep.folder.size();
        ASSERT_EQ(deep.folder.size(), r.folder);
        ASSERT_TRUE(deep.WriteFile("Zonaro.html", "<p>page</p>"));
        ASSERT_EQ(beginPlugin(deep.module), 0);
        HostClearLog();
        HostBroadcast("@Zonaro Readme");
        int at = HostLogIndex("execute ");
        // Must stop the test here, as -1 would index outside the events below.
        ASSERT_GE(at, 0) << "the page was not opened";
        std::string event = HostEvents()[at];
        // Takes the text between "execute " and the first bar. A bar cannot occur in a Windows
        // file name, so it cannot cut the path short.
        std::string page = event.substr(strlen("execute "), event.find('|') - strlen("execute "));
        const size_t name = strlen("Zonaro.html");
        // Guards the subtraction in the next check, which would wrap around for a shorter path.
        ASSERT_GT(page.size(), name);
        EXPECT_EQ(page.substr(page.size() - name), "Zonaro.html");
        EXPECT_LE(page.size(), 259u);
        EXPECT_TRUE(FileExists(page.c_str())) << page;
        // The short name is the file system's choice, so only its being shorter can be checked.
        // The long form is known exactly.
        if (r.shortName)
            EXPECT_LT(page.size(), deep.folder.size() + name) << page;
        else
            EXPECT_EQ(page, deep.folder + "Zonaro.html");
        endPlugin(deep.module);
    }
    HostStop();
}

// The plugin's own file name cannot be had: no folder, so no file is looked up or created
// anywhere (the current directory included), every setting is its default and the list is empty.
void* gRealGetModuleFileNameA;
// Fails as the Windows call does, with 0 and an error code. The buffer is emptied so that old
// contents cannot pass for a path.
DWORD WINAPI FailingGetModuleFileNameA(HMODULE, LPSTR buffer, DWORD size) {
    if (buffer && size) buffer[0] = '\0';
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

// The folder must end in a backslash, since the pattern is simply appended. Names are sorted so
// that two listings compare equal whatever order the system gave. Only names are compared, so a
// rewritten file would not show.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::string n = found.cFileName;
        if (n != "." && n != "..") names.push_back(n);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Settings, NoModuleFileNameCreatesNothingAnywhereAndUsesDefaults) {
    PluginCase c;
    c.Open();
    std::string style = UseStyleWithSettingsKeys();
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    // Windows gives the current directory without a closing backslash, except for a root such as
    // "C:\".
    std::string here = std::string(cwd) + (cwd[strlen(cwd) - 1] == '\\' ? "" : "\\");
    // Taken after the case and the style file are set up, so only what the plugin adds can make a
    // difference.
    std::vector<std::string> hereBefore = FilesIn(here), folderBefore = FilesIn(c.folder);
    gRealGetModuleFileNameA = ReplaceImport("kernel32.dll", "GetModuleFileNameA", (void*)FailingGetModuleFileNameA);
    ASSERT_NE(gRealGetModuleFileNameA, nullptr);
    // The result is kept and checked only after the real function is back, so a failed start
    // cannot leave the failing one in place for later tests.
    int result = c.Start(THROUGH_BEGIN_PLUGIN);
    ReplaceImport("kernel32.dll", "GetModuleFileNameA", gRealGetModuleFileNameA);
    ASSERT_EQ(result, 0);
    EXPECT_STREQ(gState.rcPath, "");
    EXPECT_STREQ(gState.iniPath, "");
    EXPECT_STREQ(gState.onlinePath, "");
    ExpectStartUpDefaults();
    EXPECT_TRUE(gState.listEmpty);
    EXPECT_EQ(gState.list.head, nullptr);
    EXPECT_TRUE(IsWindowVisible(gState.pluginWindow));
    // The upper row reads "[empty]": as a zone of that name would paint it, unlike another name.
    const DisplayStyle& st = gState.style;
    Box box = NameRowBox(st.windowWidth, st.windowHeight, st.borderWidth);
    RECT nameRow = MakeRect(box.left, box.top, box.right, box.bottom);
    // Paints the clock and returns the pixels of the name row. With a name, the state holds a list
    // of just that zone for the time of the paint; with null it is painted as it stands. The list
    // and its flag are put back before returning, so c.Stop() finds the state the start left.
    auto nameRowAs = [&](const char* zone) {
        WorldTimeList saved = gState.list;
        bool savedEmpty = gState.listEmpty;
        WorldTimeList one = {};
        if (zone) {
            AppendEntry(&one, NewEntry(zone, true, 0, 0, ""));
            gState.list = one;
            gState.listEmpty = false;
        }
        Canvas canvas(st.windowWidth, st.windowHeight, RGB(1, 2, 3));
        PaintClock(canvas.dc);
        // GDI may hold drawing calls back in a batch, so they are flushed before the pixels are
        // read.
        GdiFlush();
        std::string shot = canvas.Snapshot(nameRow);
        ClearList(&one);
        gState.list = saved;
        gState.listEmpty = savedEmpty;
        return shot;
    };
    EXPECT_EQ(nameRowAs(nullptr), nameRowAs("[empty]"));
    // Gives the equality above its meaning: if the row did not depend on the name, or nothing were
    // painted, that check would pass as well.
    EXPECT_NE(nameRowAs(nullptr), nameRowAs("tovik"));
    c.Stop();
    // Compared after the stop, so that a save in either folder would be noticed too.
    EXPECT_EQ(FilesIn(here), hereBefore);
    EXPECT_EQ(FilesIn(c.folder), folderBefore);
    DeleteFileA(style.c_str());
}

}  // namespace
