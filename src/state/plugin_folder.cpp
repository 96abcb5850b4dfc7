// The plugin's own folder, found from the module handle the host passed at start.
#include "state/services.h"

#include "state/plugin_state.h"

#include <string.h>

// The longest name the plugin keeps beside itself: "Zonaro.html" (then "zonaro.ini", "online.ini").
enum { LONGEST_OWN_FILE_NAME = 11 };

// A folder too deep for the plugin's own files beside it is named by its short (8.3) form,
// where the volume has one: otherwise only "zonaro.rc" may fit, and the list, the online copy
// and the page would be out of reach. Without a shorter form the folder stays as it is.
static void ShortenDeepFolder(char* path, size_t size) {
    if (strlen(path) + LONGEST_OWN_FILE_NAME < PATH_SIZE) return;
    char shortPath[TEXT_SIZE];
    DWORD length = GetShortPathNameA(path, shortPath, sizeof shortPath);
    if (length == 0 || length >= sizeof shortPath || length >= strlen(path) || shortPath[length - 1] != '\\')
        return;
    CopyText(path, size, shortPath);
}

bool GetPluginFolder(char* folder, size_t size) {
    char path[TEXT_SIZE];
    DWORD length = GetModuleFileNameA(gState.moduleHandle, path, sizeof path);
    if (length == 0 || length >= sizeof path) {
        CopyText(folder, size, "");
        return false;
    }
    CutAfterLastBackslash(path);
    if (path[0]) ShortenDeepFolder(path, sizeof path);
    // A folder that does not fit is refused whole, never cut to name another one.
    if (!path[0] || !CopyText(folder, size, path)) {
        CopyText(folder, size, "");
        return false;
    }
    return true;
}
