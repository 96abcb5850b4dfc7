// Storing a downloaded list: written beside the old copy under a temporary name, then moved
// over it in one step, so the old copy stays whole until the new one is.
#include "config/list_store.h"

#include "config/config.h"
#include "config/config_files.h"
#include "state/services.h"
#include "state/plugin_state.h"

// "online.ini" where the last load found it, else in the plugin's folder, where a later
// load in online mode looks for it.
bool ListCopyPath(char* target) {
    if (gState.onlinePath[0]) return CopyText(target, PATH_SIZE, gState.onlinePath);
    char folder[TEXT_SIZE];
    return GetPluginFolder(folder, sizeof folder) && MakeFolderPath(target, folder, "online.ini");
}

static bool NameFiles(ListStore* s) {
    if (!ListCopyPath(s->target)) return false;
    // Beside it under a name as long as its own, so that every path that can hold the list
    // can hold the download too.
    char folder[PATH_SIZE];
    CopyText(folder, sizeof folder, s->target);
    CutAfterLastBackslash(folder);
    return folder[0] && JoinPath(s->temp, sizeof s->temp, folder, "online.~dl");
}

const char* OpenListStore(ListStore* s) {
    s->file = INVALID_HANDLE_VALUE;
    s->target[0] = s->temp[0] = '\0';
    if (!NameFiles(s)) return "CreateFile";
    s->file = CreateFileA(s->temp, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (s->file == INVALID_HANDLE_VALUE) return "CreateFile";
    return NULL;
}

const char* WriteListStore(ListStore* s, const void* bytes, DWORD size) {
    DWORD written = 0;
    if (!WriteFile(s->file, bytes, size, &written, NULL) || written != size) return "WriteFile";
    return NULL;
}

// A body that is not empty but holds no zone (a login page, a directory listing, a "not
// found" page sent as 200) is no list; a read-only copy is left alone, as the host's own
// writer leaves its read-only files, on every system alike.
const char* ReplaceList(ListStore* s, bool empty) {
    BOOL closed = CloseHandle(s->file);
    s->file = INVALID_HANDLE_VALUE;
    if (!closed) return "WriteFile";
    if (!empty && !FileHoldsAZone(s->temp)) return "NotAList";
    DWORD attributes = GetFileAttributesA(s->target);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return "MoveFile";
    if (!MoveFileExA(s->temp, s->target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return "MoveFile";
    s->temp[0] = '\0';   // moved: nothing left to remove
    return NULL;
}

void DiscardListStore(ListStore* s) {
    if (s->file != INVALID_HANDLE_VALUE) CloseHandle(s->file);
    s->file = INVALID_HANDLE_VALUE;
    if (s->temp[0]) DeleteFileA(s->temp);
    s->temp[0] = '\0';
}
