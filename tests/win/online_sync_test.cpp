// The online list downloaded from our loopback server: what is stored, what is kept, what
// the user is told, and that a slow or broken server cannot hold the shell.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>
#include <wincrypt.h>
#include <set>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/download.h"
#include "config/download_bounds.h"
#include "config/download_words.h"
#include "state/plugin_state.h"
#include "tests/win/support/download_checks.h"
#include "tests/win/support/loopback_server.h"
#include "tests/win/support/plugin_case.h"
#include "tests/win/support/resource_count.h"

namespace {

const char* const kOldList = "*WorldTime old + 1 EU\r\n";
const char* const kSharedList = "*WorldTime shared + 2 EU\r\n*WorldTime team - 5 US\r\n";

// Restores the shipped bounds when a test that lowered them ends.
struct LimitsGuard {
    DownloadLimits saved = gDownloadLimits;
    ~LimitsGuard() { gDownloadLimits = saved; }
};

// The download's own handles (its pipe, the helper's process and thread), counted through
// the program's import entries: each one opened is closed, the helper has ended, and none
// is open any more when the box comes up.
std::set<HANDLE> gOpenHandles;
std::vector<DWORD> gHelpers;
int gHandlesOpened = 0;
int gOpenAtTheBox = -1;
void* gRealPipe;
void* gRealCreateProcess;
void* gRealCloseHandle;
void* gRealMessageBox;
BOOL WINAPI CountedPipe(PHANDLE reader, PHANDLE writer, LPSECURITY_ATTRIBUTES a, DWORD size) {
    BOOL ok = ((BOOL(WINAPI*)(PHANDLE, PHANDLE, LPSECURITY_ATTRIBUTES, DWORD))gRealPipe)(reader, writer, a, size);
    if (ok) {
        gOpenHandles.insert(*reader);
        gOpenHandles.insert(*writer);
        gHandlesOpened += 2;
    }
    return ok;
}
BOOL WINAPI CountedCreateProcess(LPCSTR a, LPSTR b, LPSECURITY_ATTRIBUTES c, LPSECURITY_ATTRIBUTES d, BOOL e, DWORD f,
                                 LPVOID g, LPCSTR h, LPSTARTUPINFOA i, LPPROCESS_INFORMATION started) {
    BOOL ok = ((BOOL(WINAPI*)(LPCSTR, LPSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCSTR,
                              LPSTARTUPINFOA, LPPROCESS_INFORMATION))gRealCreateProcess)(a, b, c, d, e, f, g, h, i, started);
    if (ok) {
        gOpenHandles.insert(started->hProcess);
        gOpenHandles.insert(started->hThread);
        gHandlesOpened += 2;
        gHelpers.push_back(started->dwProcessId);
    }
    return ok;
}
BOOL WINAPI CountedCloseHandle(HANDLE h) {
    BOOL ok = ((BOOL(WINAPI*)(HANDLE))gRealCloseHandle)(h);
    if (ok) gOpenHandles.erase(h);
    return ok;
}
int WINAPI CountedMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    gOpenAtTheBox = (int)gOpenHandles.size();
    return ((int(WINAPI*)(HWND, LPCSTR, LPCSTR, UINT))gRealMessageBox)(owner, text, caption, type);
}

// Whether a helper started in this test still runs.
bool AHelperRuns() {
    for (DWORD id : gHelpers) {
        HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, id);
        if (!p) continue;
        bool running = WaitForSingleObject(p, 0) == WAIT_TIMEOUT;
        CloseHandle(p);
        if (running) return true;
    }
    return false;
}

struct HandleCounting {
    HandleCounting() {
        gOpenHandles.clear();
        gHelpers.clear();
        gHandlesOpened = 0;
        gOpenAtTheBox = -1;
        gRealPipe = ReplaceImport("kernel32.dll", "CreatePipe", (void*)CountedPipe);
        gRealCreateProcess = ReplaceImport("kernel32.dll", "CreateProcessA", (void*)CountedCreateProcess);
        gRealCloseHandle = ReplaceImport("kernel32.dll", "CloseHandle", (void*)CountedCloseHandle);
        gRealMessageBox = ReplaceImport("user32.dll", "MessageBoxA", (void*)CountedMessageBox);
        StartResourceCounting();
        files = CurrentResourceCounts().files;
    }
    ~HandleCounting() {
        StopResourceCounting();   // first: its entries lead to ours
        ReplaceImport("kernel32.dll", "CreatePipe", gRealPipe);
        ReplaceImport("kernel32.dll", "CreateProcessA", gRealCreateProcess);
        ReplaceImport("kernel32.dll", "CloseHandle", gRealCloseHandle);
        ReplaceImport("user32.dll", "MessageBoxA", gRealMessageBox);
    }
    int files;
};

// A started plugin (offline, an old "online.ini" beside it) whose URL is url.
void StartWith(PluginCase& c, const std::string& url, bool withOldCopy = true) {
    c.Open();
    std::string key = "zonaro.online.url: " + url;
    ASSERT_TRUE(c.WriteRc(RcText({key.c_str()})));
    ASSERT_TRUE(c.WriteIni("*WorldTime local + 3 EU\r\n"));
    if (withOldCopy) { ASSERT_TRUE(c.WriteFile("online.ini", kOldList)); }
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    HostClearLog();
}

// The box: its first line as it always was, the URL that failed after it, then what to do.
std::string FailureBox(const char* word, const std::string& url) {
    std::string shown = url.size() > 200 ? url.substr(0, 200) + "..." : url;   // a long one's start
    return std::string("errorbox Zonaro 1.1b7|Synchronization failed! [") + word + "]   \\n" + shown + "\\n" +
           AdviceFor(word) + "|host";
}

// One download and everything it must leave behind: the result, the stored bytes, the one
// box or the completion text, no temporary file, every handle closed.
struct Expect {
    bool ok;
    std::string stored;       // online.ini afterwards
    const char* failure;      // the box's bracketed word, null on success
    DWORD boundMs = 0;        // the limit that ends it (not before), 0 for none
    long long requests = 0;   // the server was asked this many times, 0 for any
    long long minSent = 0;    // bytes the server had sent when the client went, at least
    std::string hop = "";     // the URL the box names when not the one asked for
};

// A bound is kept when the download ends within its limit and this much more, the failure
// box's 600 ms included (a read that overran would go on as long as the server trickles or
// stalls: over a minute here).
const DWORD kBoundSlackMs = 2500;

void CheckDownload(PluginCase& c, const Expect& e) {
    ServerCounts atStart = LoopbackCounts();
    HandleCounting counting;
    DWORD started = GetTickCount();
    bool ok = SynchronizeOnline();
    DWORD took = GetTickCount() - started;
    ServerCounts atEnd = LoopbackCounts();
    if (e.boundMs) {
        EXPECT_LE(took, e.boundMs + kBoundSlackMs);
        EXPECT_GE(took + 50, e.boundMs) << "given up before its bound";
    }
    if (e.requests) { EXPECT_EQ(atEnd.requests - atStart.requests, e.requests); }
    if (e.minSent) { EXPECT_GE(atEnd.bytes - atStart.bytes, e.minSent) << "the server had sent this much"; }
    EXPECT_EQ(ok, e.ok);
    std::string stored = c.ReadFile("online.ini");
    if (stored.size() + e.stored.size() > 4096) {   // a large body is not printed
        EXPECT_TRUE(stored == e.stored) << "online.ini holds " << stored.size() << " bytes";
    } else {
        EXPECT_EQ(stored, e.stored);
    }
    EXPECT_FALSE(c.FileExists("online.~dl"));
    std::vector<std::string> events = HostEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], "status Zonaro -> Synchronizing...");
    if (e.failure) {
        EXPECT_EQ(HostLogCount("errorbox "), 1);
        EXPECT_TRUE(HostLogHas(FailureBox(e.failure, e.hop.empty() ? gState.settings.onlineUrl : e.hop))) << events.back();
        EXPECT_EQ(HostLogCount("status "), 1);   // the start stays the last status text
    } else {
        EXPECT_EQ(HostLogCount("errorbox "), 0) << events.back();
        EXPECT_EQ(events.back(), "status Zonaro -> Synchronization complete!");
    }
    EXPECT_TRUE(gOpenHandles.empty()) << gOpenHandles.size() << " of the download's handles left open";
    EXPECT_FALSE(AHelperRuns());
    // Else nothing was started.
    bool fetched = !e.failure || (strcmp(e.failure, "UrlTooLong") != 0 && strcmp(e.failure, "CreateFile") != 0);
    EXPECT_EQ(gHandlesOpened, fetched ? 4 : 0);
    if (e.failure) { EXPECT_EQ(gOpenAtTheBox, 0) << "the box came up before the download was closed"; }
    EXPECT_EQ(CurrentResourceCounts().files, counting.files);
    if (!e.ok) ExpectNothingMore();
}

// A started plugin whose URL is url, and its one download from there.
void DownloadFrom(const std::string& url, const Expect& e) {
    PluginCase c;
    StartWith(c, url);
    CheckDownload(c, e);
}

TEST(OnlineSync, AnswersOfTheServer) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    struct Row { const char* what; std::string query; Expect expect; } rows[] = {
        {"a body of several chunks", "gen=70000", {true, PatternBytes(70000), nullptr}},
        {"a list", "body=" + QueryEscape(kSharedList), {true, kSharedList, nullptr}},
        {"an empty body", "body=", {true, "", nullptr}},
        {"no length announced", "gen=40000&length=none", {true, PatternBytes(40000), nullptr}},
        {"a trickle", "gen=600&trickle=2&piece=50", {true, PatternBytes(600), nullptr}},
        {"a redirect to the list", "status=302&redirect=" + QueryEscape("/list?gen=30000"),
         {true, PatternBytes(30000), nullptr}},
        {"204 no content", "status=204", {true, "", nullptr}},
        {"404 with a page", "status=404&body=" + QueryEscape("<html>not here</html>"), {false, kOldList, "HTTP 404"}},
        {"500 with a page", "status=500&body=" + QueryEscape("<html>broken</html>"), {false, kOldList, "HTTP 500"}},
        {"a redirect to a missing list", "status=301&redirect=" + QueryEscape("/gone?status=404"),
         {false, kOldList, "HTTP 404", 0, 2, 0, "http://127.0.0.1:" + std::to_string(LoopbackPort("HTTP")) + "/gone?status=404"}},
        {"a body cut off mid-way", "gen=50000&cut=20000", {false, kOldList, "InternetReadFile"}},
        {"a body cut off before the first byte", "gen=50000&cut=0", {false, kOldList, "InternetReadFile"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        DownloadFrom(LoopbackUrl(r.query), r.expect);
    }
}

TEST(OnlineSync, ServersThatCannotBeReached) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    RootStoreLock untrusted;   // one row needs the server's certificate untrusted
    char refused[64];
    snprintf(refused, sizeof refused, "http://127.0.0.1:%d/online.ini", LoopbackPort("CLOSED"));
    struct Row { const char* what; std::string url; const char* word; } rows[] = {
        {"connection refused", refused, "CannotConnect"},
        {"a certificate that cannot be verified", LoopbackUrl("body=" + QueryEscape(kSharedList), true), "Certificate"},
        {"not a URL", "no such thing", "BadUrl"},
        {"an ftp URL to the server", "ftp://127.0.0.1:" + std::to_string(LoopbackPort("HTTP")) + "/online.ini", "BadUrl"},
        {"a file URL", "file:///C:/windows/win.ini", "BadUrl"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        DownloadFrom(r.url, {false, kOldList, r.word});
    }
}

// A case's name for the test's name: its words joined by underscores.
std::string CaseName(const char* what) {
    std::string name;
    for (const char* c = what; *c; ++c) {
        bool word = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        if (word) name += *c;
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

// Redirects are followed one by one, five at most, only to http or https; every answer
// that is not a whole list, as it is, keeps the old copy.
struct AnswersThatAreNoListRow { const char* what; std::string query; Expect expect; };

std::vector<AnswersThatAreNoListRow> AnswersThatAreNoListRows() {
    const std::string list = QueryEscape(kSharedList);
    const std::string port = std::to_string(LoopbackPort("HTTP"));
    return {
        {"five redirects", "hops=5&gen=3000", {true, PatternBytes(3000), nullptr, 0, 6}},
        {"five redirects of every kind", "status=307&hops=1&redirect=" + QueryEscape("/a?status=308&hops=3&body=" + list),
         {true, kSharedList, nullptr, 0, 6}},
        {"six redirects", "hops=6&gen=3000", {false, kOldList, "Redirect", 0, 6, 0, LoopbackUrl("hops=1&gen=3000")}},
        {"a redirect loop", "loop=1", {false, kOldList, "Redirect", 0, 6}},
        {"a 301 without a Location", "status=301&body=moved", {false, kOldList, "HTTP 301", 0, 1}},
        {"a 300 with a Location", "status=300&redirect=" + QueryEscape("/list?body=" + list),
         {false, kOldList, "HTTP 300", 0, 1}},
        {"a redirect to ftp", "redirect=" + QueryEscape("ftp://127.0.0.1:" + port + "/ok?body=" + list),
         {false, kOldList, "Redirect", 0, 1}},
        {"a redirect to a file", "redirect=" + QueryEscape("file:///C:/windows/win.ini"), {false, kOldList, "Redirect", 0, 1}},
        {"no status line", "raw=" + list, {false, kOldList, "NotHTTP"}},
        {"another protocol's banner", "raw=" + QueryEscape(std::string("SSH-2.0-OpenSSH_9.2\r\n") + kSharedList),
         {false, kOldList, "NotHTTP"}},
        {"a part of the list", "status=206&body=" + QueryEscape("*WorldTime"), {false, kOldList, "HTTP 206"}},
        {"a length that is negative", "length=-1&body=" + list, {false, kOldList, "BadLength"}},
        {"a length that is no number", "length=58abc&body=" + list, {false, kOldList, "BadLength"}},
        {"a compressed body", "encoding=gzip&body=" + list, {false, kOldList, "Encoding"}},
        {"an encoding that is none", "encoding=identity&body=" + list, {true, kSharedList, nullptr}},
        {"a chunked body", "chunked=1&gen=20000", {true, PatternBytes(20000), nullptr}},
        {"a login page", "body=" + QueryEscape("<html><form>Sign in</form></html>\r\n"), {false, kOldList, "NotAList"}},
        {"a directory listing",
         "body=" + QueryEscape("Index of /zonaro\r\n\r\n  online.ini   2026-01-01 12:00  58\r\n"),
         {false, kOldList, "NotAList"}},
        {"comments alone", "body=" + QueryEscape("! the list moved\r\n"), {false, kOldList, "NotAList"}},
        {"a list declared as a page", "type=text/html&body=" + list, {false, kOldList, "NotAList"}},
        {"a list declared as a page, with its charset", "type=" + QueryEscape("Text/HTML; charset=utf-8") + "&body=" + list,
         {false, kOldList, "NotAList"}},
        {"a list after comments", "body=" + QueryEscape(std::string("! shared\r\n\r\n") + kSharedList),
         {true, std::string("! shared\r\n\r\n") + kSharedList, nullptr}},
    };
}

class AnswersThatAreNoList : public ::testing::TestWithParam<int> {};

TEST_P(AnswersThatAreNoList, Case) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    const AnswersThatAreNoListRow r = AnswersThatAreNoListRows()[GetParam()];
    SCOPED_TRACE(r.what);
    DownloadFrom(LoopbackUrl(r.query), r.expect);
}

INSTANTIATE_TEST_SUITE_P(OnlineSync, AnswersThatAreNoList, ::testing::Range(0, (int)AnswersThatAreNoListRows().size()),
                         [](const ::testing::TestParamInfo<int>& info) { return CaseName(AnswersThatAreNoListRows()[info.param].what); });

// A chunked body (no length) cut inside a chunk: Wine's WinINet ends it as a normal end and
// gives no sign of the cut (neither another read nor the data-available query), so what came
// is stored when it holds a zone; cut before its first zone it is no list. Under Windows,
// whose WinINet may report the cut, the first row shows the difference.
TEST(OnlineSync, AChunkedBodyCutShort) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    struct Row { const char* what; std::string query; Expect expect; } rows[] = {
        {"cut inside a later chunk, under Wine", "chunked=1&gen=20000&cut=10000", {true, PatternBytes(10000), nullptr}},
        {"cut before its first zone", "chunked=1&gen=20000&cut=10", {false, kOldList, "NotAList"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        DownloadFrom(LoopbackUrl(r.query), r.expect);
    }
}

// A URL longer than the setting holds is never fetched, cut; the longest that fits is.
TEST(OnlineSync, AUrlThatDoesNotFitIsNeverFetched) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    std::string base = LoopbackUrl("body=" + QueryEscape(kSharedList) + "&pad=");
    struct Row { const char* what; size_t length; Expect expect; } rows[] = {
        {"the longest that fits", TEXT_SIZE - 2, {true, kSharedList, nullptr, 0, 1}},
        {"one character more", TEXT_SIZE - 1, {false, kOldList, "UrlTooLong", 0, 0}},
        {"far longer", 3 * TEXT_SIZE, {false, kOldList, "UrlTooLong", 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PluginCase c;
        StartWith(c, base + std::string(r.length - base.size(), 'p'));
        ServerCounts before = LoopbackCounts();
        Expect e = r.expect;
        CheckDownload(c, e);
        if (!e.ok) { EXPECT_EQ(LoopbackCounts().requests, before.requests); }
    }
}

// Over https with a certificate the system trusts the list arrives as over http; a redirect
// from there may go on over https only.
TEST(OnlineSync, HttpsWithATrustedCertificate) {
    ASSERT_NE(LoopbackPort("HTTPS"), 0) << "run beside scripts/with-loopback-server.sh";
    RootStoreLock store;
    TrustedCertificate trusted;
    ASSERT_NE(trusted.added, nullptr) << "the server's certificate in the root store";
    const std::string list = QueryEscape(kSharedList);
    struct Row { const char* what; std::string url; Expect expect; } rows[] = {
        {"a list", LoopbackUrl("body=" + list, true), {true, kSharedList, nullptr, 0, 1}},
        {"redirects within https", LoopbackUrl("hops=2&body=" + list, true), {true, kSharedList, nullptr, 0, 3}},
        {"a redirect to http", LoopbackUrl("redirect=" + QueryEscape(LoopbackUrl("body=" + list)), true),
         {false, kOldList, "Redirect", 0, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        DownloadFrom(r.url, r.expect);
    }
}

// A file of the build tree by its Windows name.
std::string BuiltFile(const char* path) {
    std::string name = path[0] == '/' ? std::string("Z:") + path : path;
    for (char& ch : name)
        if (ch == '/') ch = '\\';
    return name;
}

std::string ReadWhole(const std::string& path) {
    std::string text;
    HostReadFile(path, &text);
    return text;
}

// Whether the text (an event without its owner) has come into the log within 6 s.
bool LogShows(const std::string& log, const std::string& text) {
    for (int i = 0; i < 300; ++i) {
        if (ReadWhole(log).find(text) != std::string::npos) return true;
        Sleep(20);
    }
    return false;
}

// The order a user meets in one shell: the URL first points at a server that cannot be
// reached, then at the right one, an https list whose certificate is not yet trusted, and
// once it is, the next Synchronize must download it. The real zonaro.dll in Quarn.exe; each
// Synchronize reads the URL afresh from zonaro.rc, which the test changes after each box.
TEST(OnlineSync, AFailedSynchronizeLeavesTheNextOneWhole) {
    ASSERT_NE(LoopbackPort("HTTPS"), 0) << "run beside scripts/with-loopback-server.sh";
    RootStoreLock store;   // untrusted at first, then trusted
    PluginCase c;
    c.Open();
    std::string folder = c.Path("shell\\");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), NULL));
    ASSERT_TRUE(CopyFileA(BuiltFile(ZONARO_DLL).c_str(), (folder + "zonaro.dll").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(c.Path("zonaro-fetch.exe").c_str(), (folder + "zonaro-fetch.exe").c_str(), FALSE));
    const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackPort("CLOSED")) + "/online.ini";
    const std::string list = LoopbackUrl("body=" + QueryEscape(kSharedList), true);
    ASSERT_TRUE(HostWriteFile(folder + "zonaro.ini", "*WorldTime local + 3 EU\r\n"));
    ASSERT_TRUE(HostWriteFile(folder + "online.ini", kOldList));
    ASSERT_TRUE(HostWriteFile(folder + "zonaro.rc", RcText({("zonaro.online.url: " + refused).c_str()})));
    ASSERT_TRUE(HostWriteFile(folder + "run.script",
                              "wait 300\r\nbroadcast @Zonaro Synchronize\r\nwait 3000\r\n"
                              "broadcast @Zonaro Synchronize\r\nwait 3000\r\n"
                              "broadcast @Zonaro Synchronize\r\nwait 300\r\n"));
    std::string log = folder + "events.log";
    std::string command = "\"" + BuiltFile(QUARN_EXE) + "\" --log \"" + log + "\" --script \"" + folder +
                          "run.script\" \"" + folder + "zonaro.dll\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION shell = {};
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    ASSERT_TRUE(CreateProcessA(NULL, line.data(), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &shell));
    CloseHandle(shell.hThread);
    std::string box = FailureBox("CannotConnect", refused);
    EXPECT_TRUE(LogShows(log, box.substr(0, box.size() - 5))) << ReadWhole(log);
    ASSERT_TRUE(HostWriteFile(folder + "zonaro.rc", RcText({("zonaro.online.url: " + list).c_str()})));
    box = FailureBox("Certificate", list);
    EXPECT_TRUE(LogShows(log, box.substr(0, box.size() - 5))) << ReadWhole(log);
    TrustedCertificate trusted;
    ASSERT_NE(trusted.added, nullptr);
    EXPECT_EQ(WaitForSingleObject(shell.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(shell.hProcess, &code);
    CloseHandle(shell.hProcess);
    EXPECT_EQ(code, 0u);
    std::string events = ReadWhole(log);
    size_t second = events.find("[Certificate]");
    size_t complete = events.find("status Zonaro -> Synchronization complete!");
    EXPECT_NE(complete, std::string::npos) << events;
    EXPECT_LT(second, complete);
    int boxes = 0;
    for (size_t at = events.find("errorbox "); at != std::string::npos; at = events.find("errorbox ", at + 1)) boxes++;
    EXPECT_EQ(boxes, 2) << events;
    EXPECT_EQ(ReadWhole(folder + "online.ini"), kSharedList);
}

// The list's URL on the silent port, whose connections are never accepted.
std::string SilentUrl() {
    return "http://127.0.0.1:" + std::to_string(LoopbackPort("SILENT")) + "/online.ini";
}

// Each bound ends the download with its own word, in its own time (not before), and the
// old copy stays; the server would go on stalling or trickling for minutes.
struct BoundsOfASlowOrOversizedServerRow { const char* what; std::string url; Expect expect; };

std::vector<BoundsOfASlowOrOversizedServerRow> BoundsOfASlowOrOversizedServerRows() {
    std::string silent = SilentUrl();
    return {
        {"a connection never accepted", silent, {false, kOldList, "ConnectTimeout", 1500}},
        {"a stall after the headers", LoopbackUrl("gen=1000&stall=100"), {false, kOldList, "ReadTimeout", 1500}},
        {"headers that never come", LoopbackUrl("delay=100000"), {false, kOldList, "ReadTimeout", 1500}},
        {"headers without end", LoopbackUrl("endless=1"), {false, kOldList, "ReadTimeout", 1500}},
        {"a trickle without end", LoopbackUrl("gen=100000&trickle=20&piece=10"),
         {false, kOldList, "DownloadTimeout", 3000}},
        // A read's bound of 1.5 s would have ended it with 1,500 bytes sent.
        {"a steady trickle, given up at the whole limit", LoopbackUrl("gen=100000&trickle=100&piece=100"),
         {false, kOldList, "DownloadTimeout", 3000, 0, 2500}},
        {"a fast start, then a trickle", LoopbackUrl("gen=100000&trickle=20&piece=50000&then=10"),
         {false, kOldList, "DownloadTimeout", 3000}},
        {"a missing list whose page trickles", LoopbackUrl("status=404&gen=100000&trickle=20&piece=10"),
         {false, kOldList, "HTTP 404"}},
        {"a body at the limit", LoopbackUrl("gen=100000"), {true, PatternBytes(100000), nullptr}},
        {"a body over the limit, announced", LoopbackUrl("gen=100001"), {false, kOldList, "TooLarge"}},
        {"a body over the limit, not announced", LoopbackUrl("gen=100001&length=none"),
         {false, kOldList, "TooLarge"}},
    };
}

class BoundsOfASlowOrOversizedServer : public ::testing::TestWithParam<int> {};

TEST_P(BoundsOfASlowOrOversizedServer, Case) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    const BoundsOfASlowOrOversizedServerRow r = BoundsOfASlowOrOversizedServerRows()[GetParam()];
    SCOPED_TRACE(r.what);
    LimitsGuard guard;
    gDownloadLimits = {1500, 1500, 3000, 100000};
    DownloadFrom(r.url, r.expect);
}

INSTANTIATE_TEST_SUITE_P(OnlineSync, BoundsOfASlowOrOversizedServer, ::testing::Range(0, (int)BoundsOfASlowOrOversizedServerRows().size()),
                         [](const ::testing::TestParamInfo<int>& info) { return CaseName(BoundsOfASlowOrOversizedServerRows()[info.param].what); });

// The bounds as shipped and documented, whatever the code's table says: 10 s to connect,
// 15 s for each wait on the server, 60 s in all, 16 MiB.
struct TheShippedBoundsRow { const char* what; std::string url; Expect expect; };

std::vector<TheShippedBoundsRow> TheShippedBoundsRows() {
    const unsigned long kMiB16 = 16ul * 1024 * 1024;
    return {
        {"a connection never accepted", SilentUrl(), {false, kOldList, "ConnectTimeout", 10000}},
        {"a stall after the headers", LoopbackUrl("gen=1000&stall=100"), {false, kOldList, "ReadTimeout", 15000}},
        // Never a pause near a read's bound: only the whole download's ends it.
        {"a steady slow body", LoopbackUrl("gen=100000&trickle=1000&piece=100"),
         {false, kOldList, "DownloadTimeout", 60000, 0, 5500}},
        {"a body of 16 MiB", LoopbackUrl("gen=" + std::to_string(kMiB16)), {true, PatternBytes(kMiB16), nullptr}},
        {"a length over 16 MiB", LoopbackUrl("body=x&length=" + std::to_string(kMiB16 + 1) + "&cut=1"),
         {false, kOldList, "TooLarge"}},
        {"a body over 16 MiB, not announced", LoopbackUrl("gen=" + std::to_string(kMiB16 + 1) + "&length=none"),
         {false, kOldList, "TooLarge"}},
    };
}

class TheShippedBounds : public ::testing::TestWithParam<int> {};

TEST_P(TheShippedBounds, Case) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    const TheShippedBoundsRow r = TheShippedBoundsRows()[GetParam()];
    SCOPED_TRACE(r.what);
    DownloadFrom(r.url, r.expect);
}

INSTANTIATE_TEST_SUITE_P(OnlineSync, TheShippedBounds, ::testing::Range(0, (int)TheShippedBoundsRows().size()),
                         [](const ::testing::TestParamInfo<int>& info) { return CaseName(TheShippedBoundsRows()[info.param].what); });

// A start that downloads (online, no copy), gives the download up and then cannot create its
// window has ended its helper and closed the download's handles, as every download does.
TEST(OnlineSync, AFailedStartEndsItsDownload) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    LimitsGuard guard;
    gDownloadLimits = {1500, 2500, 2000, 100000};
    struct Row { const char* what; std::string url; const char* word; } rows[] = {
        {"a read given up", LoopbackUrl("gen=1000&stall=100"), "DownloadTimeout"},
        {"a connection given up", SilentUrl(), "ConnectTimeout"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PluginCase c;
        c.Open();
        ASSERT_TRUE(c.WriteRc(RcText({"zonaro.online: true", ("zonaro.online.url: " + r.url).c_str()})));
        ASSERT_TRUE(c.WriteIni("*WorldTime local + 3 EU\r\n"));
        HandleCounting counting;
        HHOOK refusing = RefusePluginWindows();
        EXPECT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 1);
        UnhookWindowsHookEx(refusing);
        EXPECT_TRUE(HostLogHas(FailureBox(r.word, r.url)));
        EXPECT_TRUE(HostLogHas("errorbox Zonaro 1.1b7|Error creating window|none"));
        EXPECT_EQ(gHandlesOpened, 4);
        EXPECT_TRUE(gOpenHandles.empty());
        EXPECT_FALSE(AHelperRuns());
    }
}

// What the request says: its path ("/" for a URL without one), a connection of its own,
// and the validators the caller gave, each a header line.
TEST(OnlineSync, WhatTheRequestSays) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    const std::string root = "http://127.0.0.1:" + std::to_string(LoopbackPort("HTTP"));
    const std::string list = "body=" + QueryEscape(kSharedList);
    struct Row {
        const char* what;
        std::string url;
        const char* ifNoneMatch;
        const char* ifModifiedSince;
        std::string requestLine;
        std::vector<std::string> lines;   // header lines sent
        std::vector<std::string> absent;  // header names never sent
    } rows[] = {
        {"a URL without a path", root, nullptr, nullptr, "GET / HTTP/1.1", {"Connection: close"},
         {"If-None-Match", "If-Modified-Since"}},
        {"a path and a query", root + "/zonaro/online.ini?" + list, nullptr, nullptr,
         "GET /zonaro/online.ini?" + list + " HTTP/1.1", {"Connection: close"}, {"If-None-Match"}},
        {"both validators", root + "/online.ini?" + list, "\"v1\"", "Sat, 02 Jan 2027 10:00:00 GMT",
         "GET /online.ini?" + list + " HTTP/1.1",
         {"Connection: close", "If-None-Match: \"v1\"", "If-Modified-Since: Sat, 02 Jan 2027 10:00:00 GMT"}, {}},
        {"a validator that would add a header line", root + "/online.ini?" + list, "\"v1\"\r\nX-Added: 1", nullptr,
         "GET /online.ini?" + list + " HTTP/1.1", {"Connection: close"}, {"If-None-Match", "X-Added"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PluginCase c;
        StartWith(c, r.url);
        Download d;
        StartDownload(&d, r.url.c_str(), r.ifNoneMatch, r.ifModifiedSince);
        while (!AwaitDownload(&d, 50)) {
        }
        EXPECT_EQ(d.failure, nullptr) << d.failure;
        std::string request = LoopbackLastRequest();
        EXPECT_EQ(request.substr(0, request.find("\r\n")), r.requestLine);
        for (const std::string& line : r.lines) EXPECT_NE(request.find("\r\n" + line + "\r\n"), std::string::npos) << line;
        for (const std::string& name : r.absent) EXPECT_EQ(request.find("\r\n" + name + ":"), std::string::npos) << name;
    }
}

// The download that never blocks, polled to its end: it reports the answer's validators, a
// 304 to the validators given as not modified (nothing stored, the old copy untouched), and
// a 304 to nothing asked as a failure.
TEST(OnlineSync, ADownloadPolledToItsEnd) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    const char* const kDate = "Sat, 02 Jan 2027 10:00:00 GMT";
    const std::string list = "etag=" + QueryEscape("\"v1\"") + "&modified=" + QueryEscape(kDate) +
                             "&delay=200&body=" + QueryEscape(kSharedList);
    struct Row {
        const char* what;
        std::string query;
        const char* ifNoneMatch;
        const char* ifModifiedSince;
        bool notModified;
        const char* failure;
        const char* stored;
        const char* etag;
        const char* lastModified;
    } rows[] = {
        {"a list and its validators", list, nullptr, nullptr, false, nullptr, kSharedList, "\"v1\"", kDate},
        {"unchanged by its ETag", list, "\"v1\"", nullptr, true, nullptr, kOldList, "\"v1\"", kDate},
        {"changed since its ETag", list, "\"v0\"", nullptr, false, nullptr, kSharedList, "\"v1\"", kDate},
        {"unchanged by its date", list, nullptr, kDate, true, nullptr, kOldList, "\"v1\"", kDate},
        {"changed since its date", list, nullptr, "Fri, 01 Jan 2027 10:00:00 GMT", false, nullptr, kSharedList,
         "\"v1\"", kDate},
        {"without validators", "delay=200&body=" + QueryEscape(kSharedList), nullptr, nullptr, false, nullptr,
         kSharedList, "", ""},
        {"a 304 to nothing asked", "delay=200&status=304", nullptr, nullptr, false, "HTTP 304", kOldList, "", ""},
        {"a missing list", "delay=200&status=404&body=gone", "\"v1\"", nullptr, false, "HTTP 404", kOldList, "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PluginCase c;
        std::string url = LoopbackUrl(r.query);
        StartWith(c, url);
        HandleCounting counting;
        Download d;
        StartDownload(&d, url.c_str(), r.ifNoneMatch, r.ifModifiedSince);
        EXPECT_FALSE(PollDownload(&d)) << "the server answers after 200 ms";
        int polls = 1;
        for (; !PollDownload(&d); ++polls) Sleep(10);
        EXPECT_GT(polls, 10);
        EXPECT_TRUE(d.finished);
        if (r.failure) {
            ASSERT_NE(d.failure, nullptr);
            EXPECT_STREQ(d.failure, r.failure);
        } else {
            EXPECT_EQ(d.failure, nullptr) << d.failure;
        }
        EXPECT_EQ(d.notModified, r.notModified);
        EXPECT_EQ(d.stored, !r.failure && !r.notModified);
        EXPECT_STREQ(d.etag, r.etag);
        EXPECT_STREQ(d.lastModified, r.lastModified);
        EXPECT_EQ(d.url, url);
        EXPECT_EQ(c.ReadFile("online.ini"), r.stored);
        EXPECT_FALSE(c.FileExists("online.~dl"));
        EXPECT_TRUE(gOpenHandles.empty());
        EXPECT_FALSE(AHelperRuns());
        EXPECT_EQ(HostLogCount("errorbox "), 0) << "the caller tells the user";
    }
}

// The answer's bound counts from the connect, not from the request's start: a connection
// that stands only after a second (the server's queue is full until then, and the system
// tries again) is answered 1 s later, within the 1.5 s after the connect and past 1.5 s
// after the start.
TEST(OnlineSync, TheAnswerCountsFromTheConnect) {
    ASSERT_NE(LoopbackPort("LATE"), 0) << "run beside scripts/with-loopback-server.sh";
    LimitsGuard guard;
    gDownloadLimits = {5000, 1500, 10000, 100000};
    std::string url = "http://127.0.0.1:" + std::to_string(LoopbackPort("LATE")) + "/online.ini?delay=1000&body=" +
                      QueryEscape(kSharedList);
    PluginCase c;
    StartWith(c, url);
    Download d;
    DWORD started = GetTickCount();
    StartDownload(&d, url.c_str(), nullptr, nullptr);
    bool opened = false;
    while (!AwaitDownload(&d, 20)) {
        if (!opened && GetTickCount() - started > 400) {
            LoopbackOpenLate();
            opened = true;
        }
    }
    DWORD took = GetTickCount() - started;
    EXPECT_TRUE(opened);
    EXPECT_EQ(d.failure, nullptr) << d.failure << " after " << took << " ms";
    EXPECT_GT(took, 1500u) << "the connect came late";
    EXPECT_EQ(c.ReadFile("online.ini"), kSharedList);
}

// A download given up while it runs ends at once: its helper ended, its handles closed, no
// temporary file, the old copy kept, nothing more asked of or sent by the server.
TEST(OnlineSync, ADownloadGivenUpWhileItRuns) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    struct Row { const char* what; std::string url; } rows[] = {
        {"a stall after the headers", LoopbackUrl("gen=1000&stall=100")},
        {"headers without end", LoopbackUrl("endless=1")},
        {"a trickle", LoopbackUrl("gen=100000&trickle=20&piece=10")},
        {"a connection never accepted", "http://127.0.0.1:" + std::to_string(LoopbackPort("SILENT")) + "/online.ini"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PluginCase c;
        StartWith(c, r.url);
        HandleCounting counting;
        Download d;
        StartDownload(&d, r.url.c_str(), nullptr, nullptr);
        DWORD until = GetTickCount() + 700;
        while (GetTickCount() < until) EXPECT_FALSE(AwaitDownload(&d, 50));
        GiveUpDownload(&d);
        EXPECT_TRUE(d.finished);
        ASSERT_NE(d.failure, nullptr);
        EXPECT_STREQ(d.failure, "GivenUp");
        EXPECT_TRUE(PollDownload(&d));
        GiveUpDownload(&d);   // nothing more on a finished one
        EXPECT_STREQ(d.failure, "GivenUp");
        EXPECT_TRUE(gOpenHandles.empty());
        EXPECT_FALSE(AHelperRuns());
        EXPECT_EQ(c.ReadFile("online.ini"), kOldList);
        EXPECT_FALSE(c.FileExists("online.~dl"));
        ExpectNothingMore();
    }
}

// The temporary file opened for reading alone, so that the helper's writes into it fail.
void* gRealCreateFile;
HANDLE WINAPI ReadOnlyTemporaryFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES a, DWORD how,
                                    DWORD flags, HANDLE model) {
    size_t n = strlen(name);
    if (n >= 10 && strcmp(name + n - 10, "online.~dl") == 0) access = GENERIC_READ;
    return ((HANDLE(WINAPI*)(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE))gRealCreateFile)(
        name, access, share, a, how, flags, model);
}

TEST(OnlineSync, FilesThatCannotBeStored) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    {
        SCOPED_TRACE("a folder that does not exist");
        PluginCase c;
        StartWith(c, LoopbackUrl("body=" + QueryEscape(kSharedList)));
        std::string elsewhere = c.Path("missing\\online.ini");
        CopyText(gState.onlinePath, sizeof gState.onlinePath, elsewhere.c_str());
        CheckDownload(c, {false, kOldList, "CreateFile"});
    }
    {
        SCOPED_TRACE("a read-only copy");
        PluginCase c;
        StartWith(c, LoopbackUrl("body=" + QueryEscape(kSharedList)));
        std::string copy = c.Path("online.ini");
        ASSERT_TRUE(SetFileAttributesA(copy.c_str(), FILE_ATTRIBUTE_READONLY));
        CheckDownload(c, {false, kOldList, "MoveFile"});
        EXPECT_EQ(GetFileAttributesA(copy.c_str()) & FILE_ATTRIBUTE_READONLY, (DWORD)FILE_ATTRIBUTE_READONLY);
        SetFileAttributesA(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    {
        SCOPED_TRACE("a write that fails");
        PluginCase c;
        StartWith(c, LoopbackUrl("gen=40000"));
        gRealCreateFile = ReplaceImport("kernel32.dll", "CreateFileA", (void*)ReadOnlyTemporaryFile);
        ASSERT_NE(gRealCreateFile, nullptr);
        CheckDownload(c, {false, kOldList, "WriteFile"});
        ReplaceImport("kernel32.dll", "CreateFileA", gRealCreateFile);
    }
}

// A temporary file left by an earlier run, longer than the list now downloaded, leaves
// nothing of its tail in the stored list.
TEST(OnlineSync, AStaleTemporaryFileLeavesNoTail) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    PluginCase c;
    StartWith(c, LoopbackUrl("body=" + QueryEscape(kSharedList)));
    ASSERT_TRUE(c.WriteFile("online.~dl", PatternBytes(100000)));
    CheckDownload(c, {true, kSharedList, nullptr});
}

// The box names the URL whole up to 200 characters, and the first 200 of a longer one.
TEST(OnlineSync, TheBoxCutsTheUrlAt200Characters) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    const std::string base = LoopbackUrl("status=404&body=gone&pad=");
    struct Row { size_t length; bool cut; } rows[] = {{199, false}, {200, false}, {201, true}, {260, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.length);
        std::string url = base + std::string(r.length - base.size(), 'p');
        PluginCase c;
        StartWith(c, url);
        EXPECT_FALSE(SynchronizeOnline());
        std::string shown = r.cut ? base + std::string(200 - base.size(), 'p') + "..." : url;
        EXPECT_TRUE(HostLogHas("errorbox Zonaro 1.1b7|Synchronization failed! [HTTP 404]   \\n" + shown +
                               "\\nThe list is not on the server: check the URL.|host"))
            << HostEvents().back();
    }
}

// The download is written beside the list under a name no longer than the list's own, so a
// list whose path has the most characters a path may have is stored too.
TEST(OnlineSync, TheLongestPathIsStored) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    PluginCase c;
    StartWith(c, LoopbackUrl("body=" + QueryEscape(kSharedList)));
    size_t room = PATH_SIZE - 1 - c.folder.size() - strlen("\\online.ini");
    ASSERT_GT(room, 0u);
    ASSERT_LE(room, 255u);
    std::string deep = c.folder + std::string(room, 'd');
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), NULL));
    std::string target = deep + "\\online.ini";
    ASSERT_EQ(target.size(), (size_t)PATH_SIZE - 1);
    ASSERT_TRUE(CopyText(gState.onlinePath, sizeof gState.onlinePath, target.c_str()));
    EXPECT_TRUE(SynchronizeOnline());
    std::string stored;
    EXPECT_TRUE(HostReadFile(target, &stored));
    EXPECT_EQ(stored, kSharedList);
    EXPECT_EQ(HostLogCount("errorbox "), 0);
    EXPECT_EQ(GetFileAttributesA((deep + "\\online.~dl").c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileA(target.c_str());
    RemoveDirectoryA(deep.c_str());
}

// Offline without an online copy, the download lands where a later load in online mode
// looks for it.
TEST(OnlineSync, WithoutAnOnlinePathStoresBesideThePlugin) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    PluginCase c;
    StartWith(c, LoopbackUrl("body=" + QueryEscape(kSharedList)), false);
    ASSERT_STREQ(gState.onlinePath, "");
    CheckDownload(c, {true, kSharedList, nullptr});
}

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const WorldTimeEntry* e = gState.list.head; e; e = e->next) out.push_back(e->name);
    return out;
}

// In online mode the start downloads only without a copy, before its window exists; a
// failure starts offline for this run and leaves the setting alone.
TEST(OnlineSync, OnlineModeAtStart) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    struct Row {
        const char* what;
        const char* copy;         // online.ini before the start, null for none
        std::string query;
        bool online;              // in memory after the start
        std::vector<std::string> names;
        const char* stored;       // online.ini afterwards, null for none
        const char* failure;
    } rows[] = {
        {"no copy", nullptr, "body=" + QueryEscape(kSharedList), true, {"shared", "team"}, kSharedList, nullptr},
        {"a copy", kOldList, "body=" + QueryEscape(kSharedList), true, {"old"}, kOldList, nullptr},
        {"no copy, the list is missing", nullptr, "status=404&body=gone", false, {"local"}, nullptr, "HTTP 404"},
        {"no copy, an empty list", nullptr, "body=", true, {}, "", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PluginCase c;
        c.Open();
        std::string key = "zonaro.online.url: " + LoopbackUrl(r.query);
        std::string rc = RcText({"zonaro.online: true", key.c_str()});
        ASSERT_TRUE(c.WriteRc(rc));
        ASSERT_TRUE(c.WriteIni("*WorldTime local + 3 EU\r\n"));
        if (r.copy) { ASSERT_TRUE(c.WriteFile("online.ini", r.copy)); }
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
        EXPECT_EQ(gState.settings.online, r.online);
        EXPECT_EQ(Names(), r.names);
        EXPECT_EQ(gState.listEmpty, r.names.empty());
        EXPECT_EQ(c.FileExists("online.ini"), r.stored != nullptr);
        if (r.stored) { EXPECT_EQ(c.ReadFile("online.ini"), r.stored); }
        EXPECT_EQ(c.ReadFile("zonaro.rc"), rc);
        int downloading = HostLogIndex("status Zonaro -> Synchronizing...");
        EXPECT_EQ(downloading >= 0, r.copy == nullptr);
        if (downloading >= 0) { EXPECT_LT(downloading, HostLogIndex("subscribe ")); }
        if (r.failure) {
            EXPECT_TRUE(HostLogHas(FailureBox(r.failure, LoopbackUrl(r.query))));
            EXPECT_LT(HostLogIndex("errorbox "), HostLogIndex("subscribe "));
        } else {
            EXPECT_EQ(HostLogCount("errorbox "), 0);
        }
    }
}

// The two commands that download, as the host delivers them.
TEST(OnlineSync, CommandsThatDownload) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    const std::string shared = "body=" + QueryEscape(kSharedList);
    struct Row {
        const char* what;
        const char* command;
        bool onlineBefore;
        const char* copy;            // online.ini before, null for none
        std::string query;
        bool onlineAfter;
        std::vector<std::string> names;
        const char* stored;          // online.ini afterwards, null for none
        const char* failure;         // the box's word, null for none
        const char* lastStatus;
    } rows[] = {
        {"switched on with a copy", "@Zonaro ToggleOnlineMode", false, kOldList, shared, true, {"old"}, kOldList,
         nullptr, "Zonaro -> Online mode enabled!"},
        {"switched on without a copy", "@Zonaro ToggleOnlineMode", false, nullptr, shared, true, {"shared", "team"},
         kSharedList, nullptr, "Zonaro -> Online mode enabled!"},
        {"switched on, the download fails", "@Zonaro ToggleOnlineMode", false, nullptr, "status=404&body=gone", false,
         {"local"}, nullptr, "HTTP 404", "Zonaro -> Online mode disabled!"},
        {"switched off", "@Zonaro ToggleOnlineMode", true, kOldList, shared, false, {"local"}, kOldList, nullptr,
         "Zonaro -> Online mode disabled!"},
        {"synchronized offline with a copy", "@Zonaro Synchronize", false, kOldList, shared, false, {"local"},
         kSharedList, nullptr, "Zonaro -> Synchronization complete!"},
        {"synchronized offline without a copy", "@Zonaro Synchronize", false, nullptr, shared, false, {"local"},
         kSharedList, nullptr, "Zonaro -> Synchronization complete!"},
        {"synchronized online", "@Zonaro Synchronize", true, kOldList, shared, true, {"shared", "team"}, kSharedList,
         nullptr, "Zonaro -> Synchronization complete!"},
        {"synchronized online, the server fails", "@Zonaro Synchronize", true, kOldList, "status=500&body=oops", true,
         {"old"}, kOldList, "HTTP 500", "Zonaro -> Synchronizing..."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PluginCase c;
        c.Open();
        std::string key = "zonaro.online.url: " + LoopbackUrl(r.query);
        ASSERT_TRUE(c.WriteRc(RcText({r.onlineBefore ? "zonaro.online: true" : "zonaro.online: false", key.c_str()})));
        ASSERT_TRUE(c.WriteIni("*WorldTime local + 3 EU\r\n"));
        if (r.copy) { ASSERT_TRUE(c.WriteFile("online.ini", r.copy)); }
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
        HostClearLog();
        HostBroadcast(r.command);
        EXPECT_EQ(gState.settings.online, r.onlineAfter);
        EXPECT_EQ(Names(), r.names);
        EXPECT_FALSE(gState.listEmpty);
        EXPECT_EQ(c.FileExists("online.ini"), r.stored != nullptr);
        if (r.stored) { EXPECT_EQ(c.ReadFile("online.ini"), r.stored); }
        bool downloads = std::string(r.command) == "@Zonaro Synchronize" || (!r.onlineBefore && !r.copy);
        EXPECT_EQ(HostLogCount("status Zonaro -> Synchronizing..."), downloads ? 1 : 0);
        EXPECT_EQ(HostLogCount("errorbox "), r.failure ? 1 : 0);
        if (r.failure) { EXPECT_TRUE(HostLogHas(FailureBox(r.failure, LoopbackUrl(r.query)))); }
        std::vector<std::string> events = HostEvents();
        std::vector<std::string> statuses;
        for (const std::string& e : events)
            if (e.rfind("status ", 0) == 0) statuses.push_back(e);
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back(), std::string("status ") + r.lastStatus);
        if (std::string(r.command) == "@Zonaro ToggleOnlineMode") {
            std::string written = std::string("zonaro.online: ") + (r.onlineAfter ? "true" : "false") + "\r\n";
            EXPECT_NE(c.ReadFile("zonaro.rc").find(written), std::string::npos);
        }
    }
}

// In online mode, once the copy is gone, a Synchronize whose download fails reloads
// without downloading again: one command, one download, one box.
TEST(OnlineSync, ASynchronizeDownloadsOnce) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    PluginCase c;
    c.Open();
    std::string url = LoopbackUrl("status=500&body=oops");
    ASSERT_TRUE(c.WriteRc(RcText({"zonaro.online: true", ("zonaro.online.url: " + url).c_str()})));
    ASSERT_TRUE(c.WriteIni("*WorldTime local + 3 EU\r\n"));
    ASSERT_TRUE(c.WriteFile("online.ini", kOldList));
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    ASSERT_EQ(Names(), std::vector<std::string>({"old"}));
    ASSERT_TRUE(DeleteFileA(c.Path("online.ini").c_str()));
    HostClearLog();
    ServerCounts before = LoopbackCounts();
    HostBroadcast("@Zonaro Synchronize");
    EXPECT_EQ(LoopbackCounts().requests - before.requests, 1);
    EXPECT_EQ(HostLogCount("status Zonaro -> Synchronizing..."), 1);
    EXPECT_EQ(HostLogCount("errorbox "), 1);
    EXPECT_TRUE(HostLogHas(FailureBox("HTTP 500", url)));
    // Offline for this run, on the local list; the setting stays.
    EXPECT_FALSE(gState.settings.online);
    EXPECT_EQ(Names(), std::vector<std::string>({"local"}));
    EXPECT_NE(c.ReadFile("zonaro.rc").find("zonaro.online: true"), std::string::npos);
}

// Downloads one after the other, large ones, trickling ones whose reads wait on WinINet's
// workers, and tiny ones: each ends whole, and nothing of them stays behind.
TEST(OnlineSync, ThreeHundredDownloadsLeaveNothingBehind) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    const std::string queries[] = {"gen=40", "gen=3000&trickle=1&piece=37", "gen=300000"};
    PluginCase c;
    StartWith(c, LoopbackUrl(queries[0]));
    StartResourceCounting();
    ResourceCounts before = CurrentResourceCounts();
    int failed = 0;
    for (int i = 0; i < 300; ++i) {
        std::string url = LoopbackUrl(queries[i % 3]);
        WriteString(gState.rcPath, "zonaro.online.url:", url.c_str());   // read as the download starts
        if (!SynchronizeOnline()) failed++;
        HostClearLog();
    }
    ResourceCounts after = CurrentResourceCounts();
    StopResourceCounting();
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(c.ReadFile("online.ini") == PatternBytes(300000)) << "the last body, stored whole";
    ExpectSameCounts(before, after);
}

}  // namespace
