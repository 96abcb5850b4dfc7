// The host's settings readers and writers, file helpers, line reader and tokenizer on Win32.
//
// Readers: the file is read whole, the first line of the key gives the value (rc_file.h). A
// missing file, a file that cannot be read and a missing key all give the default. An empty
// file name reads the current style file. ReadString's text lies in one host buffer that the
// next ReadString overwrites, so the caller copies it at once. ReadInt takes only a whole
// integer, ReadBool "true"/"yes"/"1" or "false"/"no"/"0" (any case), ReadColor "#rrggbb" or
// "#rgb"; anything else gives the default (a bad colour default gives black).
//
// Writers change one line and reach the disk atomically: the new text goes to a temporary
// file beside the old one, is flushed, and replaces the old file in one move, retried for a
// while when another program holds the file. The temporary name is no longer than the file's
// own, so every path that fits in MAX_PATH can be written. When that fails the temporary file
// is removed and the old file stays as it was. A file that exists but cannot be read is not
// written, so no line of it can be lost; a read-only file is left alone; an empty file name
// writes nothing. Each write that is not made is logged ("write failed", "write read-only").
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <ctype.h>
#include <string>

#include "common/text.h"
#include "host/quarn_api.h"
#include "minihost/core/color.h"
#include "minihost/core/contains.h"
#include "minihost/core/line_reader.h"
#include "minihost/core/rc_file.h"
#include "minihost/core/tokenize.h"
#include "minihost/harness.h"

enum {
    READ_VALUE_SIZE = 4096,
    LARGEST_SETTINGS_FILE = 16 * 1024 * 1024,
    MOVE_ATTEMPTS = 20,
    MOVE_RETRY_MS = 25
};

enum LoadResult { LOAD_OK, LOAD_MISSING, LOAD_FAILED };

struct FileText {
    char* bytes;  // malloc'd, freed by the caller
    size_t length;
};

static char gReadValue[READ_VALUE_SIZE];
static char gConfigPath[PATH_SIZE];
static LONG gTempCounter;

static LoadResult LoadFileText(const char* path, FileText* text) {
    text->bytes = NULL;
    text->length = 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? LOAD_MISSING : LOAD_FAILED;
    }
    LoadResult result = LOAD_FAILED;
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    if (size != INVALID_FILE_SIZE && high == 0 && size <= LARGEST_SETTINGS_FILE) {
        char* bytes = (char*)malloc(size + 1);
        DWORD got = 0;
        if (bytes && ReadFile(file, bytes, size, &got, NULL) && got == size) {
            text->bytes = bytes;
            text->length = size;
            result = LOAD_OK;
        } else {
            free(bytes);
        }
    }
    CloseHandle(file);
    return result;
}

static void LogRead(const char* file, const char* key) {
    if (!HostLogsReads()) return;
    HostLog(std::string("read ") + (file ? file : "") + "|" + (key ? key : ""));
}

// The value of key into value; false when the file or the key is missing.
static bool FindSetting(const char* file, const char* key, char* value, size_t size) {
    LogRead(file, key);
    const char* path = (file && file[0]) ? file : stylePath(NULL);
    if (!path || !path[0] || !key || !key[0]) return false;
    FileText text;
    if (LoadFileText(path, &text) != LOAD_OK) return false;
    bool found = RcFindValue(text.bytes, text.length, key, value, size);
    free(text.bytes);
    return found;
}

extern "C" const char* ReadString(const char* file, const char* key, const char* defaultText) {
    // Written only when found, so a default that points into this buffer survives.
    if (!FindSetting(file, key, gReadValue, sizeof gReadValue))
        CopyText(gReadValue, sizeof gReadValue, defaultText ? defaultText : "");
    return gReadValue;
}

extern "C" int ReadInt(const char* file, const char* key, int defaultValue) {
    char value[READ_VALUE_SIZE];
    int result = defaultValue;
    if (FindSetting(file, key, value, sizeof value) && RcParseInt(value, &result)) return result;
    return defaultValue;
}

extern "C" bool ReadBool(const char* file, const char* key, bool defaultValue) {
    char value[READ_VALUE_SIZE];
    bool result = defaultValue;
    if (FindSetting(file, key, value, sizeof value) && RcParseBool(value, &result)) return result;
    return defaultValue;
}

extern "C" COLORREF ReadColor(const char* file, const char* key, const char* defaultColor) {
    char value[READ_VALUE_SIZE];
    bool found = FindSetting(file, key, value, sizeof value);
    return (COLORREF)ColorOrDefault(found ? value : NULL, defaultColor);
}

// The move is what makes the new text appear at once; another program holding the old file
// open (a virus scanner, an editor) makes it fail for a short while, so it is retried.
static bool MoveOverWithRetry(const char* temp, const char* path) {
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        DWORD error = GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || attempt >= MOVE_ATTEMPTS)
            return false;
        Sleep(MOVE_RETRY_MS);
    }
}

enum { TEMP_NAME_DIGITS = 7, TEMP_NAME_ATTEMPTS = 16 };

// "~" and up to seven base-36 digits of serial, in path's folder, no longer than path's own
// file name (a one-letter name gets "~" alone).
static bool MakeTempPath(const char* path, unsigned long serial, char* temp, size_t size) {
    const char* slash = strrchr(path, '\\');
    const char* forward = strrchr(path, '/');
    if (forward && (!slash || forward > slash)) slash = forward;
    size_t folderLength = slash ? (size_t)(slash + 1 - path) : 0;
    size_t nameLength = strlen(path) - folderLength;
    if (nameLength == 0 || folderLength + nameLength >= size) return false;
    size_t digits = nameLength - 1 < (size_t)TEMP_NAME_DIGITS ? nameLength - 1 : (size_t)TEMP_NAME_DIGITS;
    memcpy(temp, path, folderLength);
    char* name = temp + folderLength;
    name[0] = '~';
    for (size_t i = 0; i < digits; ++i, serial /= 36) name[1 + i] = "0123456789abcdefghijklmnopqrstuvwxyz"[serial % 36];
    name[1 + digits] = '\0';
    return true;
}

// Creates a temporary file of a fresh name beside path; INVALID_HANDLE_VALUE when none can be made.
static HANDLE CreateTempBeside(const char* path, char* temp, size_t size) {
    unsigned long serial = (unsigned long)GetCurrentProcessId() * 7919ul;
    for (int attempt = 0; attempt < TEMP_NAME_ATTEMPTS; ++attempt) {
        if (!MakeTempPath(path, serial + (unsigned long)InterlockedIncrement(&gTempCounter), temp, size))
            return INVALID_HANDLE_VALUE;
        HANDLE out = CreateFileA(temp, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (out != INVALID_HANDLE_VALUE) return out;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    return INVALID_HANDLE_VALUE;
}

static bool ReplaceFileAtomically(const char* path, const char* bytes, size_t length) {
    char temp[PATH_SIZE];
    HANDLE out = CreateTempBeside(path, temp, sizeof temp);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(out, bytes, (DWORD)length, &written, NULL) && written == length;
    ok = ok && FlushFileBuffers(out);
    ok = CloseHandle(out) && ok;
    ok = ok && MoveOverWithRetry(temp, path);
    if (!ok) DeleteFileA(temp);
    return ok;
}

static void LogUnmadeWrite(const char* why, const char* file, const char* key) {
    HostLog(std::string("write ") + why + " " + (file ? file : "") + "|" + (key ? key : ""));
}

static bool IsReadOnlyFile(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

static void StoreSetting(const char* file, const char* key, const char* value) {
    if (!file || !file[0] || !key || !key[0] || !value) {
        LogUnmadeWrite("failed", file, key);
        return;
    }
    // Under Wine the move below would replace even a read-only file; the user's mark is kept.
    if (IsReadOnlyFile(file)) {
        LogUnmadeWrite("read-only", file, key);
        return;
    }
    FileText old;
    if (LoadFileText(file, &old) == LOAD_FAILED) {
        LogUnmadeWrite("failed", file, key);
        return;
    }
    size_t bound = RcSetValueBound(old.length, key, value), length = 0;
    char* updated = (char*)malloc(bound);
    bool written = updated && RcSetValue(old.bytes, old.length, key, value, updated, bound, &length) &&
                   ReplaceFileAtomically(file, updated, length);
    free(updated);
    free(old.bytes);
    if (!written) LogUnmadeWrite("failed", file, key);
}

extern "C" void WriteString(const char* file, const char* key, const char* value) {
    StoreSetting(file, key, value ? value : "");
}

extern "C" void WriteInt(const char* file, const char* key, int value) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    StoreSetting(file, key, text);
}

extern "C" void WriteBool(const char* file, const char* key, bool value) {
    StoreSetting(file, key, value ? "true" : "false");
}

static bool IsExistingFile(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Only the plugin's own folder is searched. A path longer than 259 characters is never cut.
// Only the plugin's own folder is searched; without a folder nothing is found (a bare name
// would otherwise name a file in whatever the current directory happens to be).
extern "C" const char* ConfigFileExists(const char* fileName, const char* pluginFolder) {
    if (!fileName || !fileName[0] || !pluginFolder || !pluginFolder[0] ||
        !JoinPath(gConfigPath, sizeof gConfigPath, pluginFolder, fileName) || !IsExistingFile(gConfigPath))
        gConfigPath[0] = '\0';
    return gConfigPath;
}

extern "C" bool FileExists(const char* path) { return path && path[0] && IsExistingFile(path); }

// A byte order mark before the first line is no part of it.
extern "C" FILE* FileOpen(const char* path) {
    if (HostLogsReads()) HostLog(std::string("open ") + (path ? path : ""));
    if (!path || !path[0]) return NULL;
    FILE* file = fopen(path, "rb");
    SkipByteOrderMark(file);
    return file;
}

// The next line that holds more than blanks, without leading and trailing blanks. Lines
// longer than the buffer are skipped whole. Comment lines are delivered: the plugin skips them.
extern "C" bool ReadNextCommand(FILE* file, char* buffer, DWORD size) {
    if (!buffer || size == 0) return false;
    buffer[0] = '\0';
    if (!file) return false;
    for (;;) {
        CommandLineResult result = ReadCommandLine(file, buffer, size);
        if (result == COMMAND_LINE_END) return false;
        if (result == COMMAND_LINE_OK) return true;
    }
}

extern "C" void FileClose(FILE* file) {
    if (file) fclose(file);
}

// Every token buffer and the remainder hold QN_LINE_SIZE bytes; the remainder may be null.
extern "C" int QNTokenize(const char* text, char** tokens, unsigned count, char* remainder) {
    return TokenizeLine(text, tokens, count, QN_LINE_SIZE, remainder, remainder ? QN_LINE_SIZE : 0);
}

// Case-insensitive, so "qn" is found in "QN 1.0"; an empty fragment is found in every text.
extern "C" bool IsInString(const char* text, const char* fragment) {
    return ContainsNoCase(text, fragment);
}
