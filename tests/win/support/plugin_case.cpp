// One test case of the plugin: host, fresh folder, its files, start and stop.
#include "tests/win/support/plugin_case.h"

#include <string.h>

#include "plugin/plugin.h"
#include "state/plugin_state.h"

// Under Xvfb there is no window manager, and Wine waits two seconds for one each time a shown
// window that it handed to the manager is destroyed. Windows that Wine does not hand over skip
// the wait. Wine reads the setting when a program starts, so it holds from the program's next
// start on (test discovery starts it once before any test runs).
static bool RunUnmanagedUnderWine() {
    if (!GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")) return false;
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, self, sizeof self);
    if (n == 0 || n >= sizeof self) return false;
    const char* name = strrchr(self, '\\') ? strrchr(self, '\\') + 1 : self;
    return MarkUnmanagedUnderWine(name);
}
static const bool gRunsUnmanaged = RunUnmanagedUnderWine();

bool MarkUnmanagedUnderWine(const char* exeName) {
    std::string path = std::string("Software\\Wine\\AppDefaults\\") + exeName + "\\X11 Driver";
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) != ERROR_SUCCESS)
        return false;
    bool ok = RegSetValueExA(key, "Managed", 0, REG_SZ, (const BYTE*)"N", 2) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

void PluginCase::Open() {
    HostStart(options);
    opened = true;
    module = HostMakePluginFolder(&folder);
}

void PluginCase::Close() {
    if (!opened) return;
    if (started) Stop();
    HostRemovePluginFolder(module, folder);
    HostStop();
    module = NULL;
    folder.clear();
    opened = false;
}

bool PluginCase::WriteFile(const char* name, const std::string& bytes) const {
    return HostWriteFile(Path(name), bytes);
}

std::string PluginCase::ReadFile(const char* name) const {
    std::string bytes;
    if (!HostReadFile(Path(name), &bytes)) return std::string();
    return bytes;
}

bool PluginCase::FileExists(const char* name) const {
    return GetFileAttributesA(Path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

int PluginCase::Start(StartExport how) {
    int result = how == THROUGH_BEGIN_PLUGIN_EX ? beginPluginEx(module, HostSlitWindow())
                                                : beginPlugin(module);
    started = result == 0;
    return result;
}

void PluginCase::Stop() {
    endPlugin(module);
    started = false;
}

std::string RcText(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

static HHOOK gRefuseHook;

static LRESULT CALLBACK RefusePluginWindow(int code, WPARAM wParam, LPARAM lParam) {
    char cls[32] = "";
    if (code == HCBT_CREATEWND && GetClassNameA((HWND)wParam, cls, sizeof cls) && strcmp(cls, "Zonaro") == 0)
        return 1;
    return CallNextHookEx(gRefuseHook, code, wParam, lParam);
}

HHOOK RefusePluginWindows() {
    gRefuseHook = SetWindowsHookExA(WH_CBT, RefusePluginWindow, NULL, GetCurrentThreadId());
    return gRefuseHook;
}
