// Starting and stopping the stand-in host in-process, pumping its messages, and per-case plugin folders.
#include <stdio.h>
#include <string.h>
#include "common/text.h"
#include "minihost/win/host_state.h"

#ifndef ZONARO_ANCHOR_DLL
#define ZONARO_ANCHOR_DLL ""
#endif

// Never reset, so folder names keep differing across cases run in one process; the process id in
// the name separates concurrent processes.
static unsigned gFolderCounter = 0;

// Clears what an earlier run left in the shared state before any window exists. A window that
// cannot be created is only logged, and the start goes on without it.
void HostStart(const HostOptions& options)
{
    HostClearLog();
    HostKeepEvents(options.keepEvents);
    CopyText(gHost.version, sizeof gHost.version, options.version ? options.version : "");
    HostSetStylePath(options.stylePath);
    gHost.recordExecute = options.recordExecute;
    gHost.logReads = options.logReads;
    gHost.quitOnClose = options.quitOnClose;
    gHost.autoDismissMenus = options.autoDismissMenus;
    gHost.subscriberCount = 0;
    gHost.dockedCount = 0;
    gHost.lastSlitAddVisible = false;
    ClearStickySet();
    // NULL drops a queued choice, and the NULL path below cancels a pending menu picture, so
    // neither carries over into this run.
    HostChooseMenuItem(NULL);
    HostShootNextMenu(NULL, NULL, NULL);
    if (!CreateHostWindow()) HostLog("host window failed");
    if (options.withSlit && !CreateSlitWindow()) HostLog("slit window failed");
    if (options.watchErrorBoxes) StartErrorBoxWatcher();
}

void HostStop()
{
    StopErrorBoxWatcher();
    // Must come before the host window goes: the pending messages are looked up by that window,
    // and each choice carries a heap copy that is freed here.
    DropPendingMenuChoices();
    DestroySlitWindow();
    DestroyHostWindow();
    ClearStickySet();
}

HWND HostWindow() { return gHost.window; }
HWND HostSlitWindow() { return gHost.slit; }

// Empties the queue at least once, even for 0 ms, and checks the time only when no message is
// left.
void HostPump(int ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Unsigned subtraction stays right when the tick count wraps around to zero.
        DWORD elapsed = GetTickCount() - start;
        if ((int)elapsed >= ms) break;
        // Sleeps until new input or for the rest of the time: with ms 100 and 30 elapsed, at most
        // 70.
        MsgWaitForMultipleObjects(0, NULL, FALSE, (DWORD)ms - elapsed, QS_ALLINPUT);
    }
}

// The anchor's build path is a Unix path when the tests run under Wine.
// A file of the build tree by its Windows name.
static void BuiltPath(char* path, size_t size, const char* anchor)
{
    // "/build/a.dll" becomes "Z:\build\a.dll", as Wine maps Z: to the Unix root.
    if (anchor[0] == '/') {
        CopyText(path, size, "Z:");
        AppendText(path, size, anchor);
    } else {
        CopyText(path, size, anchor);
    }
    for (char* c = path; *c; ++c)
        if (*c == '/') *c = '\\';
}

// Loads a fresh copy of the plugin from its own folder, so each call gets a separate module with
// its own globals. Returns NULL on failure, with the folder cleaned up if it was made.
HMODULE HostMakePluginFolder(std::string* folder)
{
    char temp[MAX_PATH];
    if (!GetTempPathA(sizeof temp, temp)) return NULL;
    char path[MAX_PATH];
    bool made = false;
    for (int tries = 0; tries < 1000 && !made; ++tries) {
        char name[64];
        snprintf(name, sizeof name, "zt-%lu-%u\\", (unsigned long)GetCurrentProcessId(), ++gFolderCounter);
        if (!JoinPath(path, sizeof path, temp, name)) return NULL;
        made = CreateDirectoryA(path, NULL) != 0;
        // Only a name already taken is worth another try; the counter then gives the next one.
        if (!made && GetLastError() != ERROR_ALREADY_EXISTS) return NULL;
    }
    if (!made) return NULL;
    char anchor[MAX_PATH];
    char copy[MAX_PATH];
    BuiltPath(anchor, sizeof anchor, ZONARO_ANCHOR_DLL);
    HMODULE module = NULL;
    if (JoinPath(copy, sizeof copy, path, "zonaro.dll") && CopyFileA(anchor, copy, FALSE))
        module = LoadLibraryA(copy);
    // The download helper, found beside the plugin.
    char helper[MAX_PATH];
    BuiltPath(helper, sizeof helper, ZONARO_FETCH_EXE);
    if (module && (!JoinPath(copy, sizeof copy, path, "zonaro-fetch.exe") || !CopyFileA(helper, copy, FALSE))) {
        // Unloaded before the cleanup below, since Windows does not delete a DLL that is still
        // mapped.
        FreeLibrary(module);
        module = NULL;
    }
    if (!module) {
        HostRemovePluginFolder(NULL, path);
        return NULL;
    }
    if (folder) *folder = path;
    return module;
}

static void RemoveTree(const char* folder)
{
    char pattern[MAX_PATH];
    if (!JoinPath(pattern, sizeof pattern, folder, "*")) return;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Following these entries would recurse into the same folder without end or climb into
            // its parent.
            if (strcmp(found.cFileName, ".") == 0 || strcmp(found.cFileName, "..") == 0) continue;
            char path[MAX_PATH];
            if (!JoinPath(path, sizeof path, folder, found.cFileName)) continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                AppendText(path, sizeof path, "\\");
                RemoveTree(path);
            } else {
                // DeleteFileA refuses read-only files, so the attribute is cleared first.
                SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path);
            }
        } while (FindNextFileA(search, &found));
        // An open search keeps the directory in use, so it is closed before the removal, which
        // also needs the folder empty.
        FindClose(search);
    }
    RemoveDirectoryA(folder);
}

void HostRemovePluginFolder(HMODULE module, const std::string& folder)
{
    if (module) FreeLibrary(module);
    if (!folder.empty()) RemoveTree(folder.c_str());
}

bool HostWriteFile(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // Empty content skips the write; written stays 0 and still matches the size below.
    BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    CloseHandle(file);
    return ok && written == bytes.size();
}

bool HostReadFile(const std::string& path, std::string* bytes)
{
    // Sharing for writing lets a file be read while another handle has it open for writing.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    // Cleared only after the open succeeds, so a missing file leaves the caller's string as it
    // was; a failed read leaves the part read so far.
    bytes->clear();
    char buffer[8192];
    DWORD got = 0;
    bool ok = true;
    for (;;) {
        if (!ReadFile(file, buffer, sizeof buffer, &got, NULL)) {
            ok = false;
            break;
        }
        // A successful read of zero bytes marks the end of the file.
        if (got == 0) break;
        bytes->append(buffer, got);
    }
    CloseHandle(file);
    return ok;
}
