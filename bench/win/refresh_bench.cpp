// The online list's checks under Wine, in a plugin folder of the stand-in host's (with the
// download helper beside the module):
//   check URL FOLDER ROUNDS BARE_FETCH.exe   the check the server answers with 304
//     (SynchronizeOnline with the copy's validators) against the simplest program making the
//     same conditional request the same way, a bare process of its own, round after round;
//     the copy and its record are left in FOLDER
//   stall URL SECONDS   the started plugin, its background check against a server that stalls:
//     the longest time the thread's message handling took, with the check and without one
#include "window/list_refresh.h"
#include "config/config.h"
#include "config/stored_validators.h"
#include "minihost/harness.h"
#include "plugin/plugin.h"
#include "state/plugin_state.h"
#include "bench/win/floor.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

static FILETIME LastWrite(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path, GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

static int Check(const char* url, const char* keep, int rounds, const char* bare) {
    HostOptions options;
    HostStart(options);
    std::string folder;
    HMODULE module = HostMakePluginFolder(&folder);
    if (!module) return 1;
    gState.moduleHandle = module;
    gState.hostWindow = HostWindow();
    std::string rc = folder + "zonaro.rc", copy = folder + "online.ini";
    CopyText(gState.rcPath, sizeof gState.rcPath, rc.c_str());
    WriteString(gState.rcPath, "zonaro.online.url:", url);
    CopyText(gState.onlinePath, sizeof gState.onlinePath, copy.c_str());
    if (!SynchronizeOnline()) {   // the whole list, and its validators
        fprintf(stderr, "refresh_bench: the first download failed\n");
        return 1;
    }
    ListValidators v;
    if (!ReadStoredValidators(copy.c_str(), &v) || !v.etag[0] || !v.lastModified[0]) {
        fprintf(stderr, "refresh_bench: the server sent no validators\n");
        return 1;
    }
    std::vector<std::string> request = {url, v.etag, v.lastModified};
    FILETIME kept = LastWrite(copy.c_str());
    LARGE_INTEGER t0, t1;
    std::vector<double> plugin, floor;
    int failures = 0;
    for (int i = 0; i < rounds; ++i) {
        QueryPerformanceCounter(&t0);
        if (!SynchronizeOnline()) {
            fprintf(stderr, "refresh_bench: a check failed\n");
            failures++;
        }
        QueryPerformanceCounter(&t1);
        plugin.push_back(Microseconds(t0, t1));
        QueryPerformanceCounter(&t0);
        DWORD status = RunBare(bare, request);
        if (status != 304) {
            fprintf(stderr, "refresh_bench: the bare request got %lu\n", (unsigned long)status);
            failures++;
        }
        QueryPerformanceCounter(&t1);
        floor.push_back(Microseconds(t0, t1));
    }
    FILETIME after = LastWrite(copy.c_str());
    if (CompareFileTime(&kept, &after) != 0) {
        fprintf(stderr, "refresh_bench: a 304 wrote the copy again\n");
        return 1;
    }
    Report("check", plugin, floor);
    printf("check-rounds %d\ncheck-failures %d\n", rounds, failures);
    std::string into = std::string(keep) + "\\";
    CopyFileA(copy.c_str(), (into + "online.ini").c_str(), FALSE);
    CopyFileA((folder + "online.tag").c_str(), (into + "online.tag").c_str(), FALSE);
    HostRemovePluginFolder(module, folder);
    return failures ? 1 : 0;
}

// Runs the thread's messages for ms, each dispatched on its own: the longest any took (the
// shell's window answers nothing meanwhile), and whether a check ran at some point.
static double LongestDispatch(int ms, bool* checked) {
    LARGE_INTEGER start, t0, t1, now;
    QueryPerformanceCounter(&start);
    double longest = 0;
    for (;;) {
        QueryPerformanceCounter(&now);
        if (Microseconds(start, now) > ms * 1000.0) return longest;
        MsgWaitForMultipleObjects(0, NULL, FALSE, 5, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            QueryPerformanceCounter(&t0);
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            QueryPerformanceCounter(&t1);
            double took = Microseconds(t0, t1) / 1000.0;
            if (took > longest) longest = took;
            if (ListCheckRunning()) *checked = true;
        }
    }
}

static int Stall(const char* url, int seconds) {
    HostOptions options;
    HostStart(options);
    double longest[2] = {0, 0};
    bool checked[2] = {false, false};
    for (int refresh = 1; refresh >= 0; --refresh) {
        std::string folder;
        HMODULE module = HostMakePluginFolder(&folder);
        if (!module) return 1;
        std::string rc = std::string("zonaro.online: true\r\nzonaro.online.url: ") + url + "\r\n" +
                         (refresh ? "zonaro.online.refresh: 1\r\n" : "");
        FILE* f = fopen((folder + "zonaro.rc").c_str(), "wb");
        FILE* g = fopen((folder + "online.ini").c_str(), "wb");
        if (!f || !g) return 1;
        fputs(rc.c_str(), f);
        fputs("*WorldTime Office + 1 EU\r\n", g);
        fclose(f);
        fclose(g);
        if (beginPlugin(module) != 0) return 1;
        HostClearLog();
        longest[refresh] = LongestDispatch(seconds * 1000, &checked[refresh]);
        if (refresh && HostLogCount("status Zonaro -> List check failed!") != 1) {
            fprintf(stderr, "refresh_bench: the stalled check did not fail once (%d)\n",
                    HostLogCount("status Zonaro -> List check failed!"));
            return 1;
        }
        endPlugin(module);
        HostRemovePluginFolder(module, folder);
    }
    if (!checked[1] || checked[0]) {
        fprintf(stderr, "refresh_bench: the check did not run on its side alone\n");
        return 1;
    }
    printf("stall-longest-ms %.3f\nstall-idle-longest-ms %.3f\n", longest[1], longest[0]);
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 6 && strcmp(argv[1], "check") == 0) return Check(argv[2], argv[3], atoi(argv[4]) > 0 ? atoi(argv[4]) : 15, argv[5]);
    if (argc >= 4 && strcmp(argv[1], "stall") == 0) return Stall(argv[2], atoi(argv[3]));
    fprintf(stderr, "usage: refresh_bench check URL FOLDER ROUNDS BARE_FETCH.exe | stall URL SECONDS\n");
    return 2;
}
