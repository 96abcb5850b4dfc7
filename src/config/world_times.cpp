// The world-time list file: choosing it, creating the default one, reading it into the chain.
#include "config/config.h"

#include "common/encoding.h"
#include "config/config_files.h"
#include "config/world_time_list.h"
#include "state/services.h"
#include "state/plugin_state.h"

#include <stdio.h>
#include <string.h>

static const char kDefaultListText[] =
    "!----------------------------------------------------\r\n"
    "!*WorldTime displayname +/- hours location\r\n"
    "! NOTE: Hours -> offset from GMT\r\n"
    "!       Location -> currently EU/US/CA/MX/NZ/JP only\r\n"
    "!----------------------------------------------------\r\n"
    "*WorldTime tovik + 1 EU\r\n";

void WriteDefaultWorldTimes() {
    WriteNewTextFile(gState.iniPath, kDefaultListText);
}

// Online mode whose download fails (or failed just before, in the Synchronize that reloads)
// falls back to the local list, switched off in memory only.
static const char* ChooseListFile(const char* folder) {
    TakeHostPath(gState.iniPath, ConfigFileExists("zonaro.ini", folder));
    TakeHostPath(gState.onlinePath, ConfigFileExists("online.ini", folder));
    if (gState.settings.online) {
        if (!gState.onlinePath[0]) {
            // No place to download to counts as a failed download; the user is told why,
            // since no download ran to show its own box.
            if (!MakeFolderPath(gState.onlinePath, folder, "online.ini")) {
                gState.settings.online = false;
                SendStatusText("Zonaro -> Online mode off: the path of online.ini is too long!");
            } else if (gState.listDownloaded || !SynchronizeOnline()) {
                gState.settings.online = false;
                gState.onlineFellBack = true;
            }
        }
        if (gState.settings.online) return gState.onlinePath;
    }
    if (!gState.iniPath[0] && MakeFolderPath(gState.iniPath, folder, "zonaro.ini"))
        WriteDefaultWorldTimes();
    return gState.iniPath;
}

static void ReportSkippedLines(int skipped) {
    static char status[TEXT_SIZE];
    snprintf(status, sizeof status, "Zonaro -> %d lines skipped: a list holds at most %d zones!", skipped,
             (int)MAX_LIST_ZONES);
    SendStatusText(status);
}

// The host's reader reads bytes: a list saved as UTF-16 ("Unicode" in Notepad) gives no line
// of text, and its user is told how to save it instead of being shown "[empty]" without a word.
static void ReportUtf16List(const char* path) {
    const char* name = strrchr(path, '\\') ? strrchr(path, '\\') + 1 : path;
    static char status[TEXT_SIZE];
    snprintf(status, sizeof status, "Zonaro -> %s is saved as UTF-16 (Unicode): save it as UTF-8 or ANSI!",
             name);
    SendStatusText(status);
}

// Judged from the file's first bytes as the checker judges them, with or without a byte order
// mark: the host's reader would end each line at its first zero byte.
static bool SavedAsUtf16(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    unsigned char head[LIST_HEAD_BYTES];
    DWORD got = 0;
    BOOL read = ReadFile(file, head, sizeof head, &got, NULL);
    CloseHandle(file);
    return read && DetectListEncoding(head, got) != LIST_BYTES;
}

// Calls accept for every line the list accepts, up to kMaxListBytes, until it returns false;
// false when the file cannot be opened. A file saved as UTF-16 is opened but not read; utf16
// (when given) says so.
static bool ForEachAcceptedLine(const char* path, bool (*accept)(const char* const* tokens, void* context),
                                void* context, bool* utf16 = NULL) {
    if (!path[0]) return false;
    FILE* file = FileOpen(path);
    if (!file) return false;
    if (SavedAsUtf16(path)) {
        if (utf16) *utf16 = true;
        FileClose(file);
        return true;
    }
    char line[QN_LINE_SIZE];
    char tokenText[5][QN_LINE_SIZE];
    char remainder[QN_LINE_SIZE];
    char* tokens[5] = {tokenText[0], tokenText[1], tokenText[2], tokenText[3], tokenText[4]};
    const char* const tokenView[5] = {tokenText[0], tokenText[1], tokenText[2], tokenText[3],
                                      tokenText[4]};
    ListBounds bounds = {0, 0};
    while (ReadNextCommand(file, line, sizeof line)) {
        if (!TakeListLine(&bounds, strlen(line))) break;
        for (int i = 0; i < 5; ++i) tokenText[i][0] = '\0';
        remainder[0] = '\0';
        int count = QNTokenize(line, tokens, 5, remainder);
        if (ClassifyListLine(count, tokenView) != LINE_ACCEPTED) continue;
        if (!accept(tokenView, context)) break;
    }
    FileClose(file);
    return true;
}

struct ListLoad {
    WorldTimeList* list;
    ListBounds zones;   // its zone count only: the bytes are counted as the lines are read
    int skipped;
};

// Appends an entry for every accepted line up to MAX_LIST_ZONES; accepted lines past that
// bound are counted. Running out of memory ends the load with what was read so far.
static bool AppendAcceptedLine(const char* const* tokens, void* context) {
    ListLoad* load = (ListLoad*)context;
    if (!TakeListZone(&load->zones)) {
        ++load->skipped;
        return true;
    }
    WorldTimeEntry* entry = NewEntryFromTokens(tokens);
    if (!entry) return false;
    AppendEntry(load->list, entry);
    return true;
}

// Appends the file's zones to list; false when the file cannot be opened.
static bool ReadListFile(const char* path, WorldTimeList* list) {
    // Taken before reading, so that a change made while reading is seen at the next look.
    if (path[0]) NoteListFile(path);
    ListLoad load = {list, {0, 0}, 0};
    bool utf16 = false;
    bool opened = ForEachAcceptedLine(path, AppendAcceptedLine, &load, &utf16);
    if (utf16) ReportUtf16List(path);
    if (load.skipped) ReportSkippedLines(load.skipped);
    return opened;
}

static bool StopAtFirstLine(const char* const*, void* context) {
    *(bool*)context = true;
    return false;
}

bool FileHoldsAZone(const char* path) {
    bool found = false;
    ForEachAcceptedLine(path, StopAtFirstLine, &found);
    return found;
}

bool LoadWorldTimes() {
    char folder[TEXT_SIZE];
    if (GetPluginFolder(folder, sizeof folder)) {
        ReadListFile(ChooseListFile(folder), &gState.list);
    } else {
        // No folder, no file: none is looked up or created anywhere else.
        gState.iniPath[0] = '\0';
        gState.onlinePath[0] = '\0';
        if (gState.settings.online) {
            gState.settings.online = false;
            SendStatusText("Zonaro -> Online mode off: the plugin's folder cannot be found!");
        }
    }
    return gState.list.head != NULL;
}

// A missing file leaves both paths as they were, so that the watcher keeps looking at the
// one in use and sees it come back.
bool ReadListInUse(WorldTimeList* into) {
    char folder[TEXT_SIZE];
    if (!GetPluginFolder(folder, sizeof folder)) return false;
    bool online = gState.settings.online;
    char* inUse = online ? gState.onlinePath : gState.iniPath;
    char path[PATH_SIZE];
    if (!TakeHostPath(path, ConfigFileExists(online ? "online.ini" : "zonaro.ini", folder))) {
        NoteListFile(inUse);
        return false;
    }
    CopyText(inUse, PATH_SIZE, path);
    if (ReadListFile(inUse, into)) return true;
    ClearList(into);
    return false;
}

// Always the local list, looked up afresh; it is opened only when it exists.
void OpenListInEditor() {
    char folder[TEXT_SIZE];
    if (!GetPluginFolder(folder, sizeof folder)) return;
    char file[PATH_SIZE];
    if (!TakeHostPath(file, ConfigFileExists("zonaro.ini", folder))) return;
    char workFolder[PATH_SIZE];
    CopyText(workFolder, sizeof workFolder, file);
    CutAfterLastBackslash(workFolder);
    if (FileExists(file))
        QNExecute(GetDesktopWindow(), NULL, file, "", workFolder, SW_SHOWNORMAL, true);
}
