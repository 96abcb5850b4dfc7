// The online list downloaded from our loopback server: what is stored, what is kept, what
// the user is told, and that a slow or broken server cannot hold the shell.
#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/online_sync.h"
#include "plugin/plugin_state.h"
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

// WinINet handles opened and closed by the plugin, counted through its import entries.
int gInternetOpened = 0;
int gInternetClosed = 0;
void* gRealOpen;
void* gRealConnect;
void* gRealRequest;
void* gRealClose;
HINTERNET Counted(HINTERNET h) {
    if (h) gInternetOpened++;
    return h;
}
HINTERNET WINAPI CountedOpen(LPCSTR a, DWORD b, LPCSTR c, LPCSTR d, DWORD e) {
    return Counted(((HINTERNET(WINAPI*)(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD))gRealOpen)(a, b, c, d, e));
}
HINTERNET WINAPI CountedConnect(HINTERNET a, LPCSTR b, INTERNET_PORT c, LPCSTR d, LPCSTR e, DWORD f, DWORD g,
                                DWORD_PTR h) {
    return Counted(((HINTERNET(WINAPI*)(HINTERNET, LPCSTR, INTERNET_PORT, LPCSTR, LPCSTR, DWORD, DWORD,
                                        DWORD_PTR))gRealConnect)(a, b, c, d, e, f, g, h));
}
HINTERNET WINAPI CountedRequest(HINTERNET a, LPCSTR b, LPCSTR c, LPCSTR d, LPCSTR e, LPCSTR* f, DWORD g,
                                DWORD_PTR h) {
    return Counted(((HINTERNET(WINAPI*)(HINTERNET, LPCSTR, LPCSTR, LPCSTR, LPCSTR, LPCSTR*, DWORD,
                                        DWORD_PTR))gRealRequest)(a, b, c, d, e, f, g, h));
}
BOOL WINAPI CountedClose(HINTERNET h) {
    BOOL ok = ((BOOL(WINAPI*)(HINTERNET))gRealClose)(h);
    if (ok) gInternetClosed++;
    return ok;
}

struct HandleCounting {
    HandleCounting() {
        gInternetOpened = gInternetClosed = 0;
        gRealOpen = ReplaceImport("wininet.dll", "InternetOpenA", (void*)CountedOpen);
        gRealConnect = ReplaceImport("wininet.dll", "InternetConnectA", (void*)CountedConnect);
        gRealRequest = ReplaceImport("wininet.dll", "HttpOpenRequestA", (void*)CountedRequest);
        gRealClose = ReplaceImport("wininet.dll", "InternetCloseHandle", (void*)CountedClose);
        StartResourceCounting();
        files = CurrentResourceCounts().files;
        unsettled = UnsettledDownloads();
    }
    ~HandleCounting() {
        ReplaceImport("wininet.dll", "InternetOpenA", gRealOpen);
        ReplaceImport("wininet.dll", "InternetConnectA", gRealConnect);
        ReplaceImport("wininet.dll", "HttpOpenRequestA", gRealRequest);
        ReplaceImport("wininet.dll", "InternetCloseHandle", gRealClose);
        StopResourceCounting();
    }
    int files;
    int unsettled;   // downloads WinINet still held before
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

std::string FailureBox(const char* word) {
    return std::string("errorbox Zonaro 1.1b7|Synchronization failed! [") + word + "]   |host";
}

// One download and everything it must leave behind: the result, the stored bytes, the one
// box or the completion text, no temporary file, every handle closed.
struct Expect {
    bool ok;
    std::string stored;       // online.ini afterwards
    const char* failure;      // the box's bracketed word, null on success
    DWORD boundMs = 0;        // the limit that ends it, 0 for none
};

// A bound is kept when the download ends within its limit and this much more, the failure
// box's 600 ms included (a read that overran would go on as long as the server trickles or
// stalls: over a minute here).
const DWORD kBoundSlackMs = 2500;

void CheckDownload(PluginCase& c, const Expect& e) {
    HandleCounting counting;
    DWORD started = GetTickCount();
    bool ok = SynchronizeOnline();
    DWORD took = GetTickCount() - started;
    if (e.boundMs) { EXPECT_LE(took, e.boundMs + kBoundSlackMs); }
    EXPECT_EQ(ok, e.ok);
    EXPECT_EQ(c.ReadFile("online.ini"), e.stored);
    EXPECT_FALSE(c.FileExists("online.~dl"));
    std::vector<std::string> events = HostEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], "status Zonaro -> Synchronizing...");
    if (e.failure) {
        EXPECT_EQ(HostLogCount("errorbox "), 1);
        EXPECT_TRUE(HostLogHas(FailureBox(e.failure))) << events.back();
        EXPECT_EQ(HostLogCount("status "), 1);   // the start stays the last status text
    } else {
        EXPECT_EQ(HostLogCount("errorbox "), 0) << events.back();
        EXPECT_EQ(events.back(), "status Zonaro -> Synchronization complete!");
    }
    EXPECT_EQ(gInternetClosed, gInternetOpened);
    EXPECT_GE(gInternetOpened, 1);
    EXPECT_EQ(CurrentResourceCounts().files, counting.files);
    // A download's one event stays only with a request WinINet still holds.
    EXPECT_EQ(CurrentResourceCounts().events, UnsettledDownloads() - counting.unsettled);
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
         {false, kOldList, "HTTP 404"}},
        {"a body cut off mid-way", "gen=50000&cut=20000", {false, kOldList, "InternetReadFile"}},
        {"a body cut off before the first byte", "gen=50000&cut=0", {false, kOldList, "InternetReadFile"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PluginCase c;
        StartWith(c, LoopbackUrl(r.query));
        CheckDownload(c, r.expect);
    }
}

TEST(OnlineSync, ServersThatCannotBeReached) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    char refused[64];
    snprintf(refused, sizeof refused, "http://127.0.0.1:%d/online.ini", LoopbackPort("CLOSED"));
    struct Row { const char* what; std::string url; } rows[] = {
        {"connection refused", refused},
        {"a certificate that cannot be verified", LoopbackUrl("body=" + QueryEscape(kSharedList), true)},
        {"not a URL", "no such thing"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PluginCase c;
        StartWith(c, r.url);
        CheckDownload(c, {false, kOldList, "InternetOpenUrl"});
    }
}

// The list's URL on the silent port, whose connections are never accepted.
std::string SilentUrl() {
    return "http://127.0.0.1:" + std::to_string(LoopbackPort("SILENT")) + "/online.ini";
}

// Each bound ends the download with its own word, in its own time, and the old copy stays;
// the server would go on stalling or trickling for minutes.
TEST(OnlineSync, BoundsOfASlowOrOversizedServer) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    std::string silent = SilentUrl();
    DownloadLimits shipped = gDownloadLimits;
    DownloadLimits shortened = {1500, 1500, 3000, 100000};
    struct Row { const char* what; DownloadLimits limits; std::string url; Expect expect; } rows[] = {
        {"a connection never accepted, shipped bounds", shipped, silent,
         {false, kOldList, "ConnectTimeout", shipped.connectMs}},
        {"a connection never accepted", shortened, silent, {false, kOldList, "ConnectTimeout", 1500}},
        {"a stall after the headers, shipped bounds", shipped, LoopbackUrl("gen=1000&stall=100"),
         {false, kOldList, "ReadTimeout", shipped.readMs}},
        {"a stall after the headers", shortened, LoopbackUrl("gen=1000&stall=100"),
         {false, kOldList, "ReadTimeout", 1500}},
        {"headers that never come", shortened, LoopbackUrl("delay=100000"), {false, kOldList, "ReadTimeout", 1500}},
        {"a trickle without end", shortened, LoopbackUrl("gen=100000&trickle=20&piece=10"),
         {false, kOldList, "DownloadTimeout", 3000}},
        {"a fast start, then a trickle", shortened, LoopbackUrl("gen=100000&trickle=20&piece=50000&then=10"),
         {false, kOldList, "DownloadTimeout", 3000}},
        {"a body at the limit", shortened, LoopbackUrl("gen=100000"), {true, PatternBytes(100000), nullptr}},
        {"a body over the limit, announced", shortened, LoopbackUrl("gen=100001"), {false, kOldList, "TooLarge"}},
        {"a body over the limit, not announced", shortened, LoopbackUrl("gen=100001&length=none"),
         {false, kOldList, "TooLarge"}},
        {"a length over the shipped limit", shipped, LoopbackUrl("body=x&length=16777217&cut=1"),
         {false, kOldList, "TooLarge"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LimitsGuard guard;
        gDownloadLimits = r.limits;
        PluginCase c;
        StartWith(c, r.url);
        CheckDownload(c, r.expect);
    }
}

// A download given up at a bound while WinINet's worker still waits on the server keeps its
// record until the worker's closing notice: WinINet ends a read at its own time-out, and
// the plugin's stop frees the record then; Wine's worker goes on with a connection the
// server never accepts for minutes, so the stop keeps the module loaded for its notices.
TEST(OnlineSync, AGivenUpDownloadIsLetGoOrKeepsTheModuleLoaded) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    std::string silent = SilentUrl();
    LimitsGuard guard;
    gDownloadLimits = {1500, 5000, 2000, 100000};   // the whole limit comes before a read's
    {
        SCOPED_TRACE("a read given up at the whole limit");
        PluginCase c;
        StartWith(c, LoopbackUrl("gen=1000&stall=100"));
        CheckDownload(c, {false, kOldList, "DownloadTimeout", 2000});
        EXPECT_EQ(UnsettledDownloads(), 1);
        Sleep(gDownloadLimits.readMs);   // WinINet's own read time-out has ended the read
        c.Stop();
        EXPECT_EQ(UnsettledDownloads(), 0);
        EXPECT_FALSE(DownloadsPinnedTheModule());
    }
    {
        SCOPED_TRACE("a connection given up");
        PluginCase c;
        StartWith(c, silent);
        CheckDownload(c, {false, kOldList, "ConnectTimeout", 1500});
        EXPECT_EQ(UnsettledDownloads(), 1);
        c.Stop();
        EXPECT_EQ(UnsettledDownloads(), 1);
        EXPECT_TRUE(DownloadsPinnedTheModule());
    }
}

// WriteFile refused, as on a full disk.
BOOL WINAPI RefusedWriteFile(HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED) {
    if (written) *written = 0;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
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
        SCOPED_TRACE("a write that fails");
        PluginCase c;
        StartWith(c, LoopbackUrl("gen=40000"));
        void* real = ReplaceImport("kernel32.dll", "WriteFile", (void*)RefusedWriteFile);
        ASSERT_NE(real, nullptr);
        CheckDownload(c, {false, kOldList, "WriteFile"});
        ReplaceImport("kernel32.dll", "WriteFile", real);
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
            EXPECT_TRUE(HostLogHas(FailureBox(r.failure)));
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
        if (r.failure) { EXPECT_TRUE(HostLogHas(FailureBox(r.failure))); }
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

// Downloads one after the other, large ones, trickling ones whose reads wait on WinINet's
// workers, and tiny ones: each ends whole, and nothing of them stays behind.
TEST(OnlineSync, ThreeHundredDownloadsLeaveNothingBehind) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    const std::string queries[] = {"gen=1", "gen=3000&trickle=1&piece=37", "gen=300000"};
    PluginCase c;
    StartWith(c, LoopbackUrl(queries[0]));
    StartResourceCounting();
    ResourceCounts before = CurrentResourceCounts();
    int failed = 0;
    for (int i = 0; i < 300; ++i) {
        std::string url = LoopbackUrl(queries[i % 3]);
        CopyText(gState.settings.onlineUrl, sizeof gState.settings.onlineUrl, url.c_str());
        if (!SynchronizeOnline()) failed++;
        HostClearLog();
    }
    ResourceCounts after = CurrentResourceCounts();
    StopResourceCounting();
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(c.ReadFile("online.ini") == PatternBytes(300000)) << "the last body, stored whole";
    EXPECT_EQ(UnsettledDownloads(), 0);
    ExpectSameCounts(before, after);
}

}  // namespace
