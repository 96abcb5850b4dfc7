// The settings file and the world-time list: reading them, creating their defaults, the
// download of the online list, and the selection they remember.
#pragma once

void ReadSettings();
void WriteDefaultSettings();
bool LoadWorldTimes();
void WriteDefaultWorldTimes();
void RestoreSelection();
void OpenListInEditor();
bool SynchronizeOnline();
