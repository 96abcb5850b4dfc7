// Bounded text helpers: every write into a fixed buffer goes through these.
#pragma once
#include <stddef.h>

enum { TEXT_SIZE = 4096, PATH_SIZE = 260 };

// Copies src into dst (size bytes), always terminating. Returns false when src was cut.
bool CopyText(char* dst, size_t size, const char* src);
// Appends src to the text in dst, always terminating. Returns false when src was cut.
bool AppendText(char* dst, size_t size, const char* src);
// dst = folder + name; false (and dst empty) when the result would not fit,
// so a cut path can never name another file.
bool JoinPath(char* dst, size_t size, const char* folder, const char* name);
// Cuts a path just after its last backslash (a folder with its trailing backslash).
// A path without a backslash becomes empty.
void CutAfterLastBackslash(char* path);
// Case-insensitive comparison of whole texts (0 when equal), like _stricmp.
int CompareNoCase(const char* a, const char* b);
