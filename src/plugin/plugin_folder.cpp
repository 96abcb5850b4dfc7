// The plugin's own folder, found from the module handle the host passed at start.
#include "plugin/plugin_state.h"

bool GetPluginFolder(char* folder, size_t size) {
    char path[TEXT_SIZE];
    DWORD length = GetModuleFileNameA(gState.moduleHandle, path, sizeof path);
    if (length == 0 || length >= sizeof path) {
        CopyText(folder, size, "");
        return false;
    }
    CutAfterLastBackslash(path);
    // A folder that does not fit is refused whole, never cut to name another one.
    if (!path[0] || !CopyText(folder, size, path)) {
        CopyText(folder, size, "");
        return false;
    }
    return true;
}
