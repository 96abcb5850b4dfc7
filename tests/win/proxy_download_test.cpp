// Downloads through a real proxy (tinyproxy, beside the test through scripts/with-proxy.sh),
// set as the system's proxy in the Internet Settings registry keys: what arrives, what the
// user is told for each refusal, and that a give-up or a proxy's fault ends the transfer
// while the shell runs on.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdio.h>
#include <string>

#include "config/config.h"
#include "config/download_bounds.h"
#include "config/download_words.h"
#include "state/plugin_state.h"
#include "tests/win/support/download_checks.h"
#include "tests/win/support/loopback_server.h"
#include "tests/win/support/plugin_case.h"

namespace {

const char* const kOldList = "*WorldTime old + 1 EU\r\n";
const char* const kSharedList = "*WorldTime shared + 2 EU\r\n*WorldTime team - 5 US\r\n";
const char kSettings[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// The system's proxy while this lives: the keys Internet Options writes, with "<-loopback>"
// among the exceptions so that loopback goes through it (on Windows too); the values as they
// were afterwards.
struct SystemProxy {
    HKEY key = NULL;
    struct Saved { const char* name; DWORD type; BYTE data[1024]; DWORD size; bool had; } saved[3] = {
        {"ProxyEnable", 0, {0}, 0, false}, {"ProxyServer", 0, {0}, 0, false}, {"ProxyOverride", 0, {0}, 0, false}};
    explicit SystemProxy(int port) {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettings, 0, NULL, 0, KEY_READ | KEY_WRITE, NULL, &key, NULL) != 0) return;
        for (Saved& s : saved) {
            s.size = sizeof s.data;
            s.had = RegQueryValueExA(key, s.name, NULL, &s.type, s.data, &s.size) == 0;
        }
        DWORD on = 1;
        char server[64];
        snprintf(server, sizeof server, "127.0.0.1:%d", port);
        const char bypass[] = "<-loopback>";
        RegSetValueExA(key, "ProxyEnable", 0, REG_DWORD, (const BYTE*)&on, sizeof on);
        RegSetValueExA(key, "ProxyServer", 0, REG_SZ, (const BYTE*)server, (DWORD)strlen(server) + 1);
        RegSetValueExA(key, "ProxyOverride", 0, REG_SZ, (const BYTE*)bypass, sizeof bypass);
    }
    ~SystemProxy() {
        if (!key) return;
        for (Saved& s : saved) {
            if (s.had) RegSetValueExA(key, s.name, 0, s.type, s.data, s.size);
            else RegDeleteValueA(key, s.name);
        }
        RegCloseKey(key);
    }
};

// Restores the shipped bounds when a test that lowered them ends.
struct LimitsGuard {
    DownloadLimits saved = gDownloadLimits;
    ~LimitsGuard() { gDownloadLimits = saved; }
};

std::string ProxyLog() {
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("ZONARO_PROXY_LOG", path, sizeof path);
    std::string text;
    if (n == 0 || n >= sizeof path) return text;
    FILE* f = fopen(path, "rb");
    if (!f) return text;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    fclose(f);
    return text;
}

int ProxyPort(const char* which) {
    char value[16];
    DWORD n = GetEnvironmentVariableA(which, value, sizeof value);
    return n == 0 || n >= sizeof value ? 0 : atoi(value);
}

struct Row {
    const char* what;
    int proxyPort;
    std::string url;
    const char* failure;       // null for a list that arrives
    std::string logged;        // a line of the proxy's log the download leaves, empty for none
};

// One Synchronize through the proxy: the list stored or the old copy kept, the box's three
// lines, the proxy's log.
void SynchronizeThrough(const Row& r) {
    PluginCase c;
    c.Open();
    ASSERT_TRUE(c.WriteRc(RcText({("zonaro.online.url: " + r.url).c_str()})));
    ASSERT_TRUE(c.WriteIni("*WorldTime local + 3 EU\r\n"));
    ASSERT_TRUE(c.WriteFile("online.ini", kOldList));
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    HostClearLog();
    SystemProxy proxy(r.proxyPort);
    ASSERT_NE(proxy.key, (HKEY)NULL);
    size_t logBefore = ProxyLog().size();
    bool ok = SynchronizeOnline();
    EXPECT_EQ(ok, r.failure == nullptr);
    EXPECT_EQ(c.ReadFile("online.ini"), r.failure ? kOldList : kSharedList);
    EXPECT_FALSE(c.FileExists("online.~dl"));
    if (r.failure) {
        std::string box = std::string("errorbox Zonaro 1.1b7|Synchronization failed! [") + r.failure + "]   \\n" + r.url +
                          "\\n" + AdviceFor(r.failure) + "|host";
        std::string boxes;
        for (const std::string& e : HostEvents())
            if (e.rfind("errorbox ", 0) == 0) boxes += e + "\n";
        EXPECT_TRUE(HostLogHas(box)) << boxes;
    } else {
        EXPECT_EQ(HostLogCount("errorbox "), 0);
    }
    if (!r.logged.empty()) { EXPECT_NE(ProxyLog().find(r.logged, logBefore), std::string::npos) << r.logged; }
}

TEST(ThroughAProxy, WhatArrivesAndWhatTheUserIsTold) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    ASSERT_NE(ProxyPort("ZONARO_PROXY_PORT"), 0) << "run beside scripts/with-proxy.sh";
    RootStoreLock store;
    TrustedCertificate trusted;
    ASSERT_NE(trusted.added, nullptr);
    const int open = ProxyPort("ZONARO_PROXY_PORT"), auth = ProxyPort("ZONARO_AUTH_PROXY_PORT");
    const std::string list = "body=" + QueryEscape(kSharedList);
    const std::string good = LoopbackUrl(list);
    const std::string https = LoopbackUrl(list, true);
    const std::string forbidden = "http://127.0.0.1:" + std::to_string(LoopbackPort("HTTP")) + "/forbidden/online.ini?" + list;
    Row rows[] = {
        {"a list", open, good, nullptr, "Request (file descriptor"},
        {"a list, the proxy's log", open, good, nullptr, "GET " + good + " HTTP/1.1"},
        {"a list over https, tunnelled", open, https, nullptr,
         "CONNECT 127.0.0.1:" + std::to_string(LoopbackPort("HTTPS"))},
        {"refused by the proxy", open, forbidden, "HTTP 403", "Proxying refused on filtered url"},
        {"a proxy that asks for a password", auth, good, "Proxy", ""},
        {"an unreachable proxy", LoopbackPort("CLOSED"), good, "Proxy", ""},
        {"a proxy that closes the tunnel", LoopbackPort("TUNNEL"), https, "Proxy", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SynchronizeThrough(r);
    }
}

// Behind the proxy a give-up ends the transfer: an https server that sends header lines
// without end, reached through the proxy's tunnel, sends nothing more after the bound.
TEST(ThroughAProxy, AGiveUpEndsTheTransfer) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    ASSERT_NE(ProxyPort("ZONARO_PROXY_PORT"), 0) << "run beside scripts/with-proxy.sh";
    RootStoreLock store;
    TrustedCertificate trusted;
    ASSERT_NE(trusted.added, nullptr);
    LimitsGuard guard;
    gDownloadLimits = {1500, 1500, 3000, 100000};
    struct Case { const char* what; std::string url; const char* failure; } cases[] = {
        {"headers without end over https", LoopbackUrl("endless=1", true), "ReadTimeout"},
        {"a trickle without end", LoopbackUrl("gen=100000&trickle=20&piece=10"), "DownloadTimeout"},
        {"a trickle without end over https", LoopbackUrl("gen=100000&trickle=20&piece=10", true), "DownloadTimeout"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ServerCounts before = LoopbackCounts();
        SynchronizeThrough({k.what, ProxyPort("ZONARO_PROXY_PORT"), k.url, k.failure, ""});
        EXPECT_GT(LoopbackCounts().bytes, before.bytes + 1000) << "the server had sent";
        ExpectNothingMore();
    }
}

}  // namespace
