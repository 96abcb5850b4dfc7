// The download of one URL under Wine, in a plugin folder of the stand-in host's (with the
// download helper beside the module): SynchronizeOnline against the simplest program making the
// same request the same way, a bare process of its own, round after round, each replacing the
// copy of the round before; the plugin's copy is left in FOLDER as online.ini, the bare one as
// bare.ini.
// Usage: download_bench URL FOLDER ROUNDS BARE_FETCH.exe
#include "config/config.h"
#include "minihost/harness.h"
#include "state/plugin_state.h"
#include "bench/win/floor.h"

#include <stdio.h>
#include <stdlib.h>
#include <string>

// The copy from the round before written out to disk, as a copy from an earlier day is, so
// that replacing it costs what it costs a user (curl's copies are written out alike).
static void SettleOnDisk(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    FlushFileBuffers(file);
    CloseHandle(file);
    Sleep(1000);   // the file system's own work for the flush is over long before
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: download_bench URL FOLDER ROUNDS BARE_FETCH.exe\n");
        return 2;
    }
    const char *url = argv[1], *keep = argv[2], *bare = argv[4];
    int rounds = atoi(argv[3]) > 0 ? atoi(argv[3]) : 15;
    HostOptions options;
    HostStart(options);
    std::string folder;
    HMODULE module = HostMakePluginFolder(&folder);
    if (!module) return 1;
    gState.moduleHandle = module;
    gState.hostWindow = HostWindow();
    std::string rc = folder + "zonaro.rc", copy = folder + "online.ini", bareCopy = std::string(keep) + "\\bare.ini";
    CopyText(gState.rcPath, sizeof gState.rcPath, rc.c_str());
    WriteString(gState.rcPath, "zonaro.online.url:", url);   // read again as each download starts
    CopyText(gState.onlinePath, sizeof gState.onlinePath, copy.c_str());
    std::vector<double> plugin, floor;
    int failures = 0;
    for (int i = 0; i < rounds; ++i) {
        LARGE_INTEGER t0, t1;
        SettleOnDisk(copy.c_str());
        QueryPerformanceCounter(&t0);
        if (!SynchronizeOnline()) {
            fprintf(stderr, "download_bench: a download failed\n");
            failures++;
        }
        QueryPerformanceCounter(&t1);
        plugin.push_back(Microseconds(t0, t1));
        SettleOnDisk(bareCopy.c_str());
        QueryPerformanceCounter(&t0);
        DWORD status = RunBare(bare, {url, bareCopy});
        QueryPerformanceCounter(&t1);
        if (status != 200) {
            fprintf(stderr, "download_bench: the bare request got %lu\n", (unsigned long)status);
            failures++;
        }
        floor.push_back(Microseconds(t0, t1));
    }
    Report("download", plugin, floor);
    printf("download-rounds %d\ndownload-failures %d\n", rounds, failures);
    CopyFileA(copy.c_str(), (std::string(keep) + "\\online.ini").c_str(), FALSE);
    HostRemovePluginFolder(module, folder);
    HostStop();
    return failures ? 1 : 0;
}
