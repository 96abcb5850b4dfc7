// The world-time list file: choosing it, creating the default one, reading it into the chain.
#include "plugin/plugin_state.h"

#include <stdlib.h>

#include "config/config_files.h"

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

// Online mode whose download fails falls back to the local list, switched off in memory only.
static const char* ChooseListFile(const char* folder) {
    TakeHostPath(gState.iniPath, ConfigFileExists("zonaro.ini", folder));
    TakeHostPath(gState.onlinePath, ConfigFileExists("online.ini", folder));
    if (gState.settings.online) {
        if (!gState.onlinePath[0]) {
            // No place to download to counts as a failed download.
            if (!MakeFolderPath(gState.onlinePath, folder, "online.ini") || !SynchronizeOnline())
                gState.settings.online = false;
        }
        if (gState.settings.online) return gState.onlinePath;
    }
    if (!gState.iniPath[0] && MakeFolderPath(gState.iniPath, folder, "zonaro.ini"))
        WriteDefaultWorldTimes();
    return gState.iniPath;
}

// Appends an entry for every accepted line. Running out of memory ends the load with
// what was read so far.
static void ReadListFile(const char* path) {
    if (!path[0]) return;
    FILE* file = FileOpen(path);
    if (!file) return;
    char line[QN_LINE_SIZE];
    char tokenText[5][QN_LINE_SIZE];
    char remainder[QN_LINE_SIZE];
    char* tokens[5] = {tokenText[0], tokenText[1], tokenText[2], tokenText[3], tokenText[4]};
    const char* const tokenView[5] = {tokenText[0], tokenText[1], tokenText[2], tokenText[3],
                                      tokenText[4]};
    while (ReadNextCommand(file, line, sizeof line)) {
        for (int i = 0; i < 5; ++i) tokenText[i][0] = '\0';
        remainder[0] = '\0';
        int count = QNTokenize(line, tokens, 5, remainder);
        if (ClassifyListLine(count, tokenView) != LINE_ACCEPTED) continue;
        WorldTimeEntry* entry = (WorldTimeEntry*)calloc(1, sizeof *entry);
        if (!entry) break;
        FillEntry(entry, tokenView);
        AppendEntry(&gState.list, entry);
    }
    FileClose(file);
}

bool LoadWorldTimes() {
    char folder[TEXT_SIZE];
    GetPluginFolder(folder, sizeof folder);
    ReadListFile(ChooseListFile(folder));
    return gState.list.head != NULL;
}

void RestoreSelection() {
    if (!gState.list.head || !gState.selectedName[0]) return;
    WorldTimeEntry* found = FindEntry(&gState.list, gState.selectedName);
    if (found) {
        gState.list.current = found;
        Repaint();   // does nothing at start-up, before the window exists
    } else {
        gState.list.current = gState.list.head;
    }
}

// Always the local list, looked up afresh; it is opened only when it exists.
void OpenListInEditor() {
    char folder[TEXT_SIZE];
    GetPluginFolder(folder, sizeof folder);
    char file[PATH_SIZE];
    if (!TakeHostPath(file, ConfigFileExists("zonaro.ini", folder))) return;
    char workFolder[PATH_SIZE];
    CopyText(workFolder, sizeof workFolder, file);
    CutAfterLastBackslash(workFolder);
    if (FileExists(file))
        QNExecute(GetDesktopWindow(), NULL, file, "", workFolder, SW_SHOWNORMAL, true);
}
