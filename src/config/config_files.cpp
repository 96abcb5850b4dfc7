// Naming and creating the plugin's own files: paths refused rather than cut, whole-file writes.
#include "config/config_files.h"

#include <string.h>
#include <windows.h>

#include "common/text.h"

// Turns a missing or overlong path into an empty one, which the later steps refuse: MakeFolderPath
// as a folder, WriteNewTextFile as a file.
bool TakeHostPath(char* dst, const char* path) {
    if (!path || !CopyText(dst, PATH_SIZE, path)) {
        dst[0] = '\0';
        return false;
    }
    return dst[0] != '\0';
}

bool MakeFolderPath(char* dst, const char* folder, const char* name) {
    if (!folder[0]) {
        dst[0] = '\0';
        return false;
    }
    return JoinPath(dst, PATH_SIZE, folder, name);
}

bool WriteNewTextFile(const char* path, const char* text) {
    if (!path[0]) return false;
    // CREATE_ALWAYS empties a file that exists, so after a failed write the former content is
    // gone.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD length = (DWORD)strlen(text), written = 0;
    BOOL ok = WriteFile(file, text, length, &written, NULL);
    CloseHandle(file);
    // A short write counts as failure too.
    return ok && written == length;
}
