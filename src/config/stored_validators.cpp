// The validator record beside the online copy, "online.tag": read back only while the copy
// is the one it was written with, and written anew after every answer of the server.
#include "config/stored_validators.h"

#include <string.h>
#include <windows.h>

#include "common/text.h"
#include "config/config_files.h"

// Beside the copy under a name as long as its own, so that every path that can hold the
// list can hold its record too.
static bool RecordPath(const char* copy, char* record) {
    char folder[PATH_SIZE];
    CopyText(folder, sizeof folder, copy);
    CutAfterLastBackslash(folder);
    return folder[0] && JoinPath(record, PATH_SIZE, folder, "online.tag");
}

// The copy's size and last-write time; false when it is no file.
static bool StampOfCopy(const char* copy, unsigned long long* size, unsigned long long* written) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!copy[0] || !GetFileAttributesExA(copy, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    *size = ((unsigned long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    *written = ((unsigned long long)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime;
    return true;
}

// The record's text, which is never larger than a record can be.
static bool ReadRecordText(const char* record, char* text, DWORD size, DWORD* length) {
    HANDLE file = CreateFileA(record, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    BOOL read = ReadFile(file, text, size, length, NULL);
    CloseHandle(file);
    return read && *length < size;
}

bool ReadStoredValidators(const char* copy, ListValidators* v) {
    memset(v, 0, sizeof *v);
    char record[PATH_SIZE];
    char text[VALIDATOR_RECORD_SIZE];
    DWORD length = 0;
    unsigned long long size = 0, written = 0;
    if (!RecordPath(copy, record) || !StampOfCopy(copy, &size, &written) ||
        !ReadRecordText(record, text, sizeof text, &length) || !ParseValidators(text, length, v) ||
        !ValidatorsHold(v, size, written)) {
        memset(v, 0, sizeof *v);
        return false;
    }
    return true;
}

bool StoreValidators(const char* copy, const char* etag, const char* lastModified, long long checked) {
    char record[PATH_SIZE];
    if (!RecordPath(copy, record)) return false;
    ListValidators v;
    memset(&v, 0, sizeof v);
    if (!StampOfCopy(copy, &v.size, &v.written)) {
        DeleteFileA(record);   // no copy, nothing to vouch for
        return false;
    }
    TakeValidator(v.etag, etag);
    TakeValidator(v.lastModified, lastModified);
    v.checked = checked;
    char text[VALIDATOR_RECORD_SIZE];
    return FormatValidators(&v, text, sizeof text) && WriteNewTextFile(record, text);
}
