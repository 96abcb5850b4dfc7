// Downloads of the online list from a real nginx and our loopback server, and the settings
// every download reads afresh.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

#include "config/config.h"
#include "state/plugin_state.h"
#include "tests/win/support/loopback_server.h"
#include "tests/win/support/nginx_server.h"
#include "tests/win/support/plugin_case.h"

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

}  // namespace
