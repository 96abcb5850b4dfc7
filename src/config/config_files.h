// Naming and creating the plugin's own files: the settings file and the list files.
#pragma once
#include <stddef.h>

// Copies a path the host returned into a 260-byte path; one that does not fit (or none)
// leaves dst empty. Returns whether dst now names a file.
bool TakeHostPath(char* dst, const char* path);
// dst (260 bytes) = folder + name; empty and false when the folder is unknown or the
// whole path does not fit, so nothing is ever created under a cut name.
bool MakeFolderPath(char* dst, const char* folder, const char* name);
// Creates the file anew (readable by others while open) holding exactly text.
bool WriteNewTextFile(const char* path, const char* text);
