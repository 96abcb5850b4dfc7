// The host's event log: one line per event, safe to write from any thread, kept in memory for the
// tests' queries and written to a file as it happens.
#include <stdio.h>
#include <string.h>
#include <mutex>
#include "minihost/win/host_state.h"

// Collects event lines in memory and, while a file is open, copies each one there as well. One
// mutex guards the vector, the file handle and the keep flag, and each function holds it for its
// whole body, so none of them may call another from inside.
static std::mutex gLogLock;
static std::vector<std::string> gEvents;
static FILE* gLogFile = NULL;
static bool gKeepEvents = true;

void HostKeepEvents(bool keep)
{
    std::lock_guard<std::mutex> hold(gLogLock);
    gKeepEvents = keep;
}

void HostLog(const std::string& event)
{
    std::lock_guard<std::mutex> hold(gLogLock);
    if (gKeepEvents) gEvents.push_back(event);
    if (gLogFile) {
        fputs(event.c_str(), gLogFile);
        fputc('\n', gLogFile);
        // Flushed after every line, so the file still shows what happened last if the process
        // dies.
        fflush(gLogFile);
    }
}

bool HostLogToFile(const char* path)
{
    std::lock_guard<std::mutex> hold(gLogLock);
    // A null or empty path just ends file logging, and the result is then false.
    if (gLogFile) fclose(gLogFile);
    gLogFile = path && path[0] ? fopen(path, "wb") : NULL;
    return gLogFile != NULL;
}

std::vector<std::string> HostEvents()
{
    std::lock_guard<std::mutex> hold(gLogLock);
    return gEvents;
}

void HostClearLog()
{
    std::lock_guard<std::mutex> hold(gLogLock);
    gEvents.clear();
}

bool HostLogHas(const std::string& event)
{
    std::lock_guard<std::mutex> hold(gLogLock);
    for (const std::string& e : gEvents)
        if (e == event) return true;
    return false;
}

int HostLogCount(const std::string& prefix)
{
    std::lock_guard<std::mutex> hold(gLogLock);
    int count = 0;
    // An event shorter than the prefix never matches; an empty prefix counts every event.
    for (const std::string& e : gEvents)
        if (e.compare(0, prefix.size(), prefix) == 0) ++count;
    return count;
}

// Two results compared tell which event came first; -1 means no event matches.
int HostLogIndex(const std::string& prefix)
{
    std::lock_guard<std::mutex> hold(gLogLock);
    for (size_t i = 0; i < gEvents.size(); ++i)
        if (gEvents[i].compare(0, prefix.size(), prefix) == 0) return (int)i;
    return -1;
}
