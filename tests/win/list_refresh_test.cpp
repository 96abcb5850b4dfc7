// Downloads that ask the server whether the copy is still current, the check in the
// background and the tooltip's line on the list's age, against a real nginx and our loopback
// server, and the settings every download reads afresh.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>


#include "config/config.h"
#include "config/download_bounds.h"
#include "config/list_validators.h"
#include "state/plugin_state.h"
#include "window/list_refresh.h"
#include "window/tooltip.h"
#include "tests/win/support/loopback_server.h"
#include "tests/win/support/nginx_server.h"
#include "tests/win/support/plugin_case.h"
#include "tests/win/support/tip_text.h"

namespace {

const char* const kLocalList = "*WorldTime local + 3 EU\r\n";
const char* const kOldList = "*WorldTime old + 1 EU\r\n";
const char* const kTeamList = "*WorldTime London_Office + 0 EU\r\n*WorldTime Tokyo_Office + 9 JP\r\n";

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const WorldTimeEntry* e = gState.list.head; e; e = e->next) out.push_back(e->name);
    return out;
}

// A started plugin with these settings, the local list and (when given) an online copy.
void StartWith(PluginCase& c, std::initializer_list<const char*> rc, const char* copy) {
    c.Open();
    ASSERT_TRUE(c.WriteRc(RcText(rc)));
    ASSERT_TRUE(c.WriteIni(kLocalList));
    if (copy) { ASSERT_TRUE(c.WriteFile("online.ini", copy)); }
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    HostClearLog();
}

// Changes one line of zonaro.rc as an admin's editor does, while the plugin runs.
void EditRc(PluginCase& c, const std::string& key, const std::string& value) {
    std::string text = c.ReadFile("zonaro.rc");
    size_t at = text.find(key + " ");
    std::string line = key + " " + value + "\r\n";
    if (at == std::string::npos) {
        text += line;
    } else {
        size_t end = text.find("\r\n", at);
        text.replace(at, end == std::string::npos ? std::string::npos : end + 2 - at, line);
    }
    ASSERT_TRUE(c.WriteRc(text));
}

// The URL is read from zonaro.rc as each download starts: an edit made while the plugin runs
// is used by the next download, with no restart.
TEST(ListRefresh, TheUrlEditedWhileRunningIsUsedByTheNextDownload) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    const std::string before = LoopbackUrl("body=" + QueryEscape(kOldList));
    const std::string after = LoopbackUrl("body=" + QueryEscape(kTeamList));
    struct Row { const char* what; std::string url; std::string stored; } rows[] = {
        {"edited", after, kTeamList},
        {"left alone", "", kOldList},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PluginCase c;
        StartWith(c, {"zonaro.online: true", ("zonaro.online.url: " + before).c_str()}, "*WorldTime older + 1 EU\r\n");
        if (!r.url.empty()) EditRc(c, "zonaro.online.url:", r.url);
        HostBroadcast("@Zonaro Synchronize");
        EXPECT_EQ(c.ReadFile("online.ini"), r.stored);
        EXPECT_EQ(HostLogCount("errorbox "), 0);
        EXPECT_EQ(std::string(gState.settings.onlineUrl), r.url.empty() ? before : r.url);
    }
}

// The first start with online mode on and no copy takes the list nginx serves.
TEST(ListRefresh, AFirstDownloadFromNginx) {
    ASSERT_NE(NginxPort(), 0) << "run beside scripts/with-nginx.sh";
    ASSERT_TRUE(PublishList(kTeamList));
    PluginCase c;
    c.Open();
    ASSERT_TRUE(c.WriteRc(RcText({"zonaro.online: true", ("zonaro.online.url: " + NginxUrl(NGINX_FULL)).c_str()})));
    ASSERT_TRUE(c.WriteIni(kLocalList));
    size_t asked = NginxRequests().size();
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    EXPECT_TRUE(gState.settings.online);
    EXPECT_EQ(Names(), std::vector<std::string>({"London_Office", "Tokyo_Office"}));
    EXPECT_EQ(c.ReadFile("online.ini"), kTeamList);
    std::vector<NginxRequest> requests = NginxRequests();
    ASSERT_EQ(requests.size(), asked + 1);
    EXPECT_EQ(requests.back().status, 200);
    EXPECT_EQ(requests.back().ifNoneMatch, "") << "nothing to validate yet";
    EXPECT_EQ(requests.back().ifModifiedSince, "");
}

// The periods shortened for a test: a "minute" of the refresh is a second here, and the first
// check comes 300 ms after the start; the shipped values come back when the test ends.
struct ShortPeriods {
    RefreshTiming savedTiming = gRefreshTiming;
    DownloadLimits savedLimits = gDownloadLimits;
    ShortPeriods() { gRefreshTiming = {1000, 300}; }
    ~ShortPeriods() {
        gRefreshTiming = savedTiming;
        gDownloadLimits = savedLimits;
    }
};

// Pumps the host's messages until done() holds, for at most ms; whether it held.
template <typename Done>
bool PumpUntil(Done done, int ms) {
    DWORD start = GetTickCount();
    while (!done()) {
        if ((int)(GetTickCount() - start) > ms) return false;
        HostPump(20);
    }
    return true;
}

struct FileStamp {
    bool exists = false;
    unsigned long long written = 0;
    bool operator==(const FileStamp& o) const { return exists == o.exists && written == o.written; }
};
FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        stamp.exists = true;
        stamp.written = ((unsigned long long)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime;
    }
    return stamp;
}

// The plugin online, its copy downloaded from nginx by the start (no copy before it).
void StartFromNginx(PluginCase& c, NginxValidators how, const char* refresh = nullptr) {
    c.Open();
    std::string url = "zonaro.online.url: " + NginxUrl(how);
    std::string period = std::string("zonaro.online.refresh: ") + (refresh ? refresh : "0");
    ASSERT_TRUE(c.WriteRc(RcText({"zonaro.online: true", url.c_str(), period.c_str()})));
    ASSERT_TRUE(c.WriteIni(kLocalList));
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    ASSERT_EQ(c.ReadFile("online.ini"), kTeamList);
    HostClearLog();
}

// The requests nginx logged since the count given.
std::vector<NginxRequest> RequestsSince(size_t count) {
    std::vector<NginxRequest> all = NginxRequests();
    return std::vector<NginxRequest>(all.begin() + (count < all.size() ? count : all.size()), all.end());
}

// A 304 keeps the copy byte for byte, its last-write time too, and counts as success; the
// request carries what the server sent with the copy, and nothing where it sent nothing.
TEST(ListRefresh, ACopyTheServerStillHasIsKeptUntouched) {
    ASSERT_NE(NginxPort(), 0) << "run beside scripts/with-nginx.sh";
    struct Row { const char* what; NginxValidators how; bool etag; } rows[] = {
        {"ETag and Last-Modified", NGINX_FULL, true},
        {"Last-Modified alone", NGINX_DATED, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(PublishList(kTeamList, 1798880000));
        PluginCase c;
        StartFromNginx(c, r.how);
        FileStamp before = StampOf(c.Path("online.ini"));
        HostPump(50);   // a rewrite would show in the last-write time
        size_t asked = NginxRequests().size();
        HostBroadcast("@Zonaro Synchronize");
        std::vector<NginxRequest> requests = RequestsSince(asked);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].status, 304);
        EXPECT_EQ(requests[0].ifNoneMatch.empty(), !r.etag) << requests[0].ifNoneMatch;
        EXPECT_EQ(requests[0].ifModifiedSince, "Sat, 02 Jan 2027 08:53:20 GMT");
        EXPECT_EQ(c.ReadFile("online.ini"), kTeamList);
        EXPECT_TRUE(StampOf(c.Path("online.ini")) == before) << "the copy was written again";
        EXPECT_FALSE(c.FileExists("online.~dl"));
        EXPECT_EQ(HostLogCount("errorbox "), 0);
        EXPECT_TRUE(HostLogHas("status Zonaro -> Synchronization complete!"));
        EXPECT_EQ(Names(), std::vector<std::string>({"London_Office", "Tokyo_Office"}));
        HostBroadcast("@Zonaro Synchronize");   // the record of the 304 holds as that of the 200
        requests = RequestsSince(asked);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].status, 304);
    }
}

// What the server answers after the copy: a new list, the same bytes written anew (a new ETag
// and date), no validators any more; and a copy whose validators do not hold (edited, or its
// record unreadable) is asked for whole.
TEST(ListRefresh, WhenTheCopyIsAskedForWhole) {
    ASSERT_NE(NginxPort(), 0) << "run beside scripts/with-nginx.sh";
    const char* const kNewList = "*WorldTime Lima_Office - 5 PE\r\n";
    struct Row {
        const char* what;
        NginxValidators how;
        const char* published;        // on the server before the Synchronize, null for unchanged
        std::string record;           // online.tag written over, empty for as it is
        const char* edited;           // online.ini edited by hand, null for none
        NginxValidators then;         // the URL of the Synchronize
        bool validatorsSent;
        int status;
        const char* stored;
    } rows[] = {
        {"a new list", NGINX_FULL, kNewList, "", nullptr, NGINX_FULL, true, 200, kNewList},
        {"a new list, Last-Modified alone", NGINX_DATED, kNewList, "", nullptr, NGINX_DATED, true, 200, kNewList},
        {"the same bytes written anew", NGINX_FULL, kTeamList, "", nullptr, NGINX_FULL, true, 200, kTeamList},
        {"the server drops its validators", NGINX_FULL, nullptr, "", nullptr, NGINX_BARE, true, 200, kTeamList},
        {"a record that cannot be read", NGINX_FULL, nullptr, "etag: \"x\"\r\n", nullptr, NGINX_FULL, false, 200,
         kTeamList},
        {"a copy edited by hand", NGINX_FULL, nullptr, "", "*WorldTime mine + 4 EU\r\n", NGINX_FULL, false, 200,
         kTeamList},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(PublishList(kTeamList, 1798880000));
        PluginCase c;
        StartFromNginx(c, r.how);
        if (r.published) { ASSERT_TRUE(PublishList(r.published, 1798883600)); }
        if (!r.record.empty()) { ASSERT_TRUE(c.WriteFile("online.tag", r.record)); }
        if (r.edited) { ASSERT_TRUE(c.WriteFile("online.ini", r.edited)); }
        EditRc(c, "zonaro.online.url:", NginxUrl(r.then));
        size_t asked = NginxRequests().size();
        HostBroadcast("@Zonaro Synchronize");
        std::vector<NginxRequest> requests = RequestsSince(asked);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].status, r.status);
        EXPECT_EQ(!requests[0].ifModifiedSince.empty(), r.validatorsSent) << requests[0].ifModifiedSince;
        EXPECT_EQ(c.ReadFile("online.ini"), r.stored);
        EXPECT_EQ(HostLogCount("errorbox "), 0);
        // What the answer brought is what the next request sends: nothing after the bare one.
        HostBroadcast("@Zonaro Synchronize");
        requests = RequestsSince(asked);
        ASSERT_EQ(requests.size(), 2u);
        bool validated = r.then != NGINX_BARE;
        EXPECT_EQ(requests[1].status, validated ? 304 : 200);
        EXPECT_EQ(!requests[1].ifModifiedSince.empty(), validated);
        EXPECT_EQ(!requests[1].ifNoneMatch.empty(), r.then == NGINX_FULL);
    }
}

// An idle clock with a refresh asks the server soon after its start and then once a period:
// a 304 changes nothing, a list changed on the server is shown within one period, no click.
TEST(ListRefresh, AChangedListReachesAnIdleClockWithinOnePeriod) {
    ASSERT_NE(NginxPort(), 0) << "run beside scripts/with-nginx.sh";
    ShortPeriods periods;
    ASSERT_TRUE(PublishList(kTeamList, 1798880000));
    PluginCase c;
    c.Open();
    ASSERT_TRUE(c.WriteRc(RcText({"zonaro.online: true", ("zonaro.online.url: " + NginxUrl(NGINX_FULL)).c_str(),
                                  "zonaro.online.refresh: 2"})));
    ASSERT_TRUE(c.WriteIni(kLocalList));
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);   // downloads: no copy yet
    HostClearLog();
    size_t asked = NginxRequests().size();
    FileStamp kept = StampOf(c.Path("online.ini"));
    // A check waits a period from the last download's end, then a tick and its own time.
    const int kWithinAPeriod = 2000 + 1500;
    ASSERT_TRUE(PumpUntil([&] { return RequestsSince(asked).size() == 1 && !ListCheckRunning(); }, kWithinAPeriod));
    EXPECT_EQ(RequestsSince(asked)[0].status, 304);
    EXPECT_TRUE(StampOf(c.Path("online.ini")) == kept);
    ASSERT_TRUE(PublishList("*WorldTime Lima_Office - 5 PE\r\n", 1798883600));
    EXPECT_TRUE(PumpUntil([] { return Names() == std::vector<std::string>({"Lima_Office"}); }, kWithinAPeriod));
    EXPECT_EQ(c.ReadFile("online.ini"), "*WorldTime Lima_Office - 5 PE\r\n");
    std::vector<NginxRequest> requests = RequestsSince(asked);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].status, 200);
    EXPECT_EQ(HostLogCount("errorbox "), 0);
    EXPECT_EQ(HostLogCount("status "), 0) << "a background check says nothing when it succeeds";
}

// Without a refresh nothing downloads that did not before: a start with a copy asks nothing.
TEST(ListRefresh, WithoutARefreshNothingIsAsked) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    ShortPeriods periods;
    for (const char* refresh : {"", "zonaro.online.refresh: 0", "zonaro.online.refresh: -3"}) {
        SCOPED_TRACE(refresh);
        PluginCase c;
        std::string url = "zonaro.online.url: " + LoopbackUrl("body=" + QueryEscape(kTeamList));
        StartWith(c, {"zonaro.online: true", url.c_str(), refresh}, kOldList);
        ServerCounts before = LoopbackCounts();
        HostPump(2500);
        EXPECT_EQ(LoopbackCounts().requests, before.requests);
        EXPECT_EQ(Names(), std::vector<std::string>({"old"}));
    }
    {
        SCOPED_TRACE("offline, with a refresh");
        PluginCase c;
        std::string url = "zonaro.online.url: " + LoopbackUrl("body=" + QueryEscape(kTeamList));
        StartWith(c, {"zonaro.online: false", url.c_str(), "zonaro.online.refresh: 1"}, kOldList);
        ServerCounts before = LoopbackCounts();
        HostPump(2500);
        EXPECT_EQ(LoopbackCounts().requests, before.requests);
    }
}

// A check against a server that stalls runs while the shell goes on: commands are handled at
// once meanwhile; it ends at its bound with one status text and no box, the copy and the list
// kept, and the next period tries again, at the URL as zonaro.rc says it then.
TEST(ListRefresh, AFailedCheckIsToldOnceAndTriedAgainNextPeriod) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    ShortPeriods periods;
    gDownloadLimits.readMs = 1500;
    PluginCase c;
    std::string stalled = LoopbackUrl("gen=1000&stall=100");
    StartWith(c, {"zonaro.online: true", ("zonaro.online.url: " + stalled).c_str(), "zonaro.online.refresh: 3"},
              kOldList);
    ServerCounts before = LoopbackCounts();
    ASSERT_TRUE(PumpUntil([] { return ListCheckRunning(); }, 1000)) << "the first check, soon after the start";
    HostBroadcast("@Zonaro Toggle12HourDisplay");   // handled while the server stalls
    EXPECT_TRUE(HostLogHas("status Zonaro -> 12 hour display disabled!"));
    EXPECT_TRUE(ListCheckRunning());
    ASSERT_TRUE(PumpUntil([] { return HostLogCount("status Zonaro -> List check failed!") > 0; }, 4000));
    EXPECT_TRUE(HostLogHas("status Zonaro -> List check failed! [ReadTimeout]"));
    EXPECT_EQ(HostLogCount("errorbox "), 0);
    EXPECT_EQ(c.ReadFile("online.ini"), kOldList);
    EXPECT_FALSE(c.FileExists("online.~dl"));
    EXPECT_EQ(Names(), std::vector<std::string>({"old"}));
    EXPECT_EQ(LoopbackCounts().requests - before.requests, 1);
    HostPump(1500);   // half a period: nothing more
    EXPECT_EQ(LoopbackCounts().requests - before.requests, 1);
    EXPECT_EQ(HostLogCount("status Zonaro -> List check failed!"), 1);
    EditRc(c, "zonaro.online.url:", LoopbackUrl("body=" + QueryEscape(kTeamList)));
    EXPECT_TRUE(PumpUntil([] { return Names() == std::vector<std::string>({"London_Office", "Tokyo_Office"}); }, 3500));
    EXPECT_EQ(LoopbackCounts().requests - before.requests, 2);
    EXPECT_EQ(HostLogCount("status Zonaro -> List check failed!"), 1);
    EXPECT_EQ(HostLogCount("errorbox "), 0);
}

// A Synchronize while a check waits on the server takes its place: one download runs, its
// own, with the command's outcome; nothing of the check is left.
TEST(ListRefresh, ASynchronizeTakesThePlaceOfACheck) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    ShortPeriods periods;
    PluginCase c;
    std::string stalled = LoopbackUrl("gen=1000&stall=100");
    StartWith(c, {"zonaro.online: true", ("zonaro.online.url: " + stalled).c_str(), "zonaro.online.refresh: 10"},
              kOldList);
    ASSERT_TRUE(PumpUntil([] { return ListCheckRunning(); }, 1000));
    EditRc(c, "zonaro.online.url:", LoopbackUrl("body=" + QueryEscape(kTeamList)));
    HostBroadcast("@Zonaro Synchronize");
    EXPECT_FALSE(ListCheckRunning());
    EXPECT_EQ(c.ReadFile("online.ini"), kTeamList);
    EXPECT_EQ(Names(), std::vector<std::string>({"London_Office", "Tokyo_Office"}));
    EXPECT_TRUE(HostLogHas("status Zonaro -> Synchronization complete!"));
    EXPECT_EQ(HostLogCount("status Zonaro -> List check failed!"), 0) << "a check given up is no failure";
    EXPECT_FALSE(c.FileExists("online.~dl"));
    HostPump(1000);   // no check comes back to life
    EXPECT_FALSE(ListCheckRunning());
    EXPECT_EQ(HostLogCount("errorbox "), 0);
}

// A start whose download fails runs on the local list, as always; with a refresh, the first
// check that succeeds brings online mode and the team's list back for the run.
TEST(ListRefresh, OnlineModeComesBackAfterAFailedStart) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    ShortPeriods periods;
    PluginCase c;
    c.Open();
    std::string failing = LoopbackUrl("status=500&body=oops");
    std::string rc = RcText({"zonaro.online: true", ("zonaro.online.url: " + failing).c_str(), "zonaro.online.refresh: 3"});
    ASSERT_TRUE(c.WriteRc(rc));
    ASSERT_TRUE(c.WriteIni(kLocalList));
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    EXPECT_EQ(HostLogCount("errorbox Zonaro 1.1b7|Synchronization failed! [HTTP 500]"), 1);
    EXPECT_FALSE(gState.settings.online);
    EXPECT_EQ(Names(), std::vector<std::string>({"local"}));
    HostClearLog();
    ServerCounts before = LoopbackCounts();
    HostPump(1000);   // a third of a period after the start's own download: nothing yet
    EXPECT_EQ(LoopbackCounts().requests, before.requests);
    EditRc(c, "zonaro.online.url:", LoopbackUrl("body=" + QueryEscape(kTeamList)));
    EXPECT_TRUE(PumpUntil([] { return Names() == std::vector<std::string>({"London_Office", "Tokyo_Office"}); }, 4000));
    EXPECT_TRUE(gState.settings.online);
    EXPECT_EQ(c.ReadFile("online.ini"), kTeamList);
    EXPECT_EQ(HostLogCount("errorbox "), 0);
    EXPECT_NE(c.ReadFile("zonaro.rc").find("zonaro.online: true"), std::string::npos);
}

std::string LastLine(const std::string& text) {
    size_t end = text.rfind("\r\n");
    return end == std::string::npos ? text : text.substr(end + 2);
}

// "HH:MM" of the user's clock now.
std::string LocalClock() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[8];
    snprintf(text, sizeof text, "%02d:%02d", now.wHour, now.wMinute);
    return text;
}

// In online mode the tooltip ends with the list's age, after a check and after a failure;
// offline it ends with the zones.
TEST(ListRefresh, TheTooltipSaysHowOldTheListIs) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    std::string good = LoopbackUrl("body=" + QueryEscape(kTeamList));
    std::string bad = LoopbackUrl("status=503&body=busy");
    struct Row {
        const char* what;
        bool online;
        std::string url;
        const char* start;     // the line before any download: the copy's record is unknown
        const char* after;     // after a Synchronize: its start, the clock's time after it
    } rows[] = {
        {"checked", true, good, "list not checked yet", "list checked "},
        {"failing", true, bad, "list not checked yet", "server unreachable since "},
        {"offline", false, good, "> local", "> local"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PluginCase c;
        StartWith(c, {r.online ? "zonaro.online: true" : "zonaro.online: false", "zonaro.12hour.display: false",
                      ("zonaro.online.url: " + r.url).c_str()},
                  kOldList);
        HostPump(300);   // the clock's first tick makes the text
        EXPECT_EQ(LastLine(TipText()).rfind(r.start, 0), 0u) << TipText();
        HostBroadcast("@Zonaro Synchronize");
        std::string line = LastLine(TipText());
        EXPECT_EQ(line.rfind(r.after, 0), 0u) << TipText();
        if (r.online) { EXPECT_EQ(line, r.after + LocalClock()) << "within the same minute"; }
    }
}

// The time the server last confirmed the copy outlives a restart in the copy's record.
TEST(ListRefresh, TheCheckTimeOutlivesARestart) {
    ASSERT_NE(NginxPort(), 0) << "run beside scripts/with-nginx.sh";
    ASSERT_TRUE(PublishList(kTeamList, 1798880000));
    PluginCase c;
    StartFromNginx(c, NGINX_FULL);
    long long checked = gState.listCheckedAt;
    EXPECT_GT(checked, 0);
    c.Stop();
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    EXPECT_EQ(gState.listCheckedAt, checked);
    ASSERT_TRUE(c.WriteFile("online.ini", "*WorldTime mine + 4 EU\r\n"));   // no longer what was confirmed
    c.Stop();
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    EXPECT_EQ(gState.listCheckedAt, 0);
}

}  // namespace
