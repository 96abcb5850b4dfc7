// The lines zonaro-fetch.exe writes to the plugin while it downloads, one event a line.
#pragma once
#include <windows.h>

// "hop URL", "proxy", "connected", "etag V", "modified V", "answer", "body BYTES", then one
// "end ok", "end notmodified" or "end fail WORD" as the last line.
void SendEvent(const char* name, const char* value);
// Sends "end fail WORD" (or the other ends) and ends this process at once: nothing of
// WinINet's is left to run, whatever it still holds.
void Finish(const char* outcome, const char* word);

// What the plugin asked for.
struct FetchOrder {
    const char* url;
    const char* ifNoneMatch;       // empty for none
    const char* ifModifiedSince;   // empty for none
    HANDLE file;                   // the temporary file, written from its start
    unsigned long long maxBytes;
    unsigned long stepMs;          // WinINet's own time-outs, beyond the plugin's bounds
};

// Runs the download and ends with Finish.
void Fetch(const FetchOrder* order);
