// The settings file and the world-time list: reading them, creating their defaults, the
// download of the online list, and the selection they remember.
#pragma once

struct WorldTimeEntry;
struct WorldTimeList;
struct Download;
struct ListValidators;

void ReadSettings();
// "zonaro.online.url:" and "zonaro.online.refresh:" read again from the settings file, as
// every download does before it starts, so that an admin's edit needs no restart.
void ReadOnlineSettingsAfresh();
void WriteDefaultSettings();
bool LoadWorldTimes();
// The watcher's read of the list file in use (the online copy in online mode), looked up
// afresh, into an empty chain: nothing is made, downloaded or switched. False, with into left
// empty, when there is no such file or it cannot be opened.
bool ReadListInUse(WorldTimeList* into);
// Whether the file holds at least one line the list accepts, read as a load reads it.
bool FileHoldsAZone(const char* path);
void WriteDefaultWorldTimes();
void OpenListInEditor();
bool SynchronizeOnline();
// Every download of the online list, one at a time: before it starts (a background check
// running gives way, the settings are read afresh, sent holds the copy's validators when
// they hold), and once it has finished (the answer recorded).
void PrepareListDownload(ListValidators* sent);
void FinishListDownload(const Download* d, const ListValidators* sent);
// The background check: started unless a download runs; polled, it gives its finished
// download once, else null; given up, nothing of it is recorded.
bool StartListCheck();
bool ListCheckRunning();
const Download* PollListCheck();
void GiveUpListCheck();
// When the server last confirmed the copy as it is, from its record, unless known already.
void NoteStoredListAge();
// The list file in use as it is just before it is read; ListFileChanged compares with it.
void NoteListFile(const char* path);
// At most every 2 seconds: whether the list file in use changed on disk (its last-write time
// or size, or it is back after it was gone) and is no longer being written, so that it is
// time to read it again. A file gone is no change: the list shown stays.
bool ListFileChanged();

// The switches of the settings file, each written when its command changes it.
enum SettingSwitch {
    SWITCH_ALWAYS_ON_TOP,
    SWITCH_SNAP_WINDOW,
    SWITCH_TRANSPARENCY,
    SWITCH_DOCKED_TO_SLIT,
    SWITCH_TWELVE_HOUR_DISPLAY,
    SWITCH_AUTO_CYCLE,
    SWITCH_ONLINE,
    SWITCH_COUNT
};
// The writers and the one reader after start-up; without a settings file they do nothing.
void SaveSwitch(SettingSwitch which, bool value);
void SavePosition();                       // settings.x and settings.y, the floating position
void RestoreSavedPosition();               // settings.x and settings.y as saved
void SaveSelectedName(const char* name);
