// Watching the list file in use: a change of its last-write time or size, once the file is whole.
#include "config/config.h"

#include "state/plugin_state.h"

#include <string.h>

// An idle clock looks at the file no more often than this, so watching costs next to nothing.
static const DWORD kLookIntervalMs = 2000;

static ListFileStamp StampOf(const char* path) {
    ListFileStamp stamp;
    memset(&stamp, 0, sizeof stamp);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path[0] && GetFileAttributesExA(path, GetFileExInfoStandard, &data) &&
        !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        stamp.exists = true;
        stamp.lastWrite = data.ftLastWriteTime;
        stamp.sizeLow = data.nFileSizeLow;
        stamp.sizeHigh = data.nFileSizeHigh;
    }
    return stamp;
}

static bool SameStamp(const ListFileStamp& a, const ListFileStamp& b) {
    if (a.exists != b.exists) return false;
    return !a.exists || (CompareFileTime(&a.lastWrite, &b.lastWrite) == 0 && a.sizeLow == b.sizeLow &&
                         a.sizeHigh == b.sizeHigh);
}

// A file still open for writing (or held by its writer alone) cannot be opened with writers
// shut out: it is not whole yet and waits for the next look.
static bool StillBeingWritten(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(file);
    return false;
}

// The file the last load chose: the online copy in online mode, else the local list.
static const char* ListFileInUse() {
    return gState.settings.online ? gState.onlinePath : gState.iniPath;
}

void NoteListFile(const char* path) {
    gState.listStamp = StampOf(path);
    gState.listLookedAt = GetTickCount();
}

// A list missing at one look may be on its way back (deleted, then moved in by its writer):
// it is remembered as gone, and read again once it is there.
bool ListFileChanged() {
    DWORD now = GetTickCount();
    if (now - gState.listLookedAt < kLookIntervalMs) return false;
    gState.listLookedAt = now;
    const char* path = ListFileInUse();
    if (!path[0]) return false;
    ++gState.listLooks;
    ListFileStamp stamp = StampOf(path);
    if (SameStamp(stamp, gState.listStamp)) return false;
    if (!stamp.exists) {
        gState.listStamp = stamp;
        return false;
    }
    return !StillBeingWritten(path);
}
