// Running a download in zonaro-fetch.exe: the plugin opens the temporary file, starts the
// helper, reads the steps it reports on a pipe, holds every bound, and ends the helper with
// TerminateProcess when one passes. Ending the process is what makes a give-up certain: the
// system closes every socket the helper opened and no other, and no fault inside WinINet
// can reach the shell.
#include "config/download.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "config/config_files.h"
#include "config/download_bounds.h"
#include "config/download_words.h"
#include "state/services.h"

DownloadLimits gDownloadLimits = {10000, 15000, 60000, 16ul * 1024 * 1024};

enum { SHOWN_URL_CHARS = 200, END_WAIT_MS = 5000, POLL_MS = 10 };

static const char kHelperName[] = "zonaro-fetch.exe";

// Milliseconds from the performance counter: GetTickCount moves in steps of up to 16 ms,
// enough to end a bound early.
static DWORD Now() {
    LARGE_INTEGER frequency, count;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    return (DWORD)(count.QuadPart * 1000 / frequency.QuadPart);
}

static bool Before(DWORD a, DWORD b) { return (LONG)(a - b) < 0; }

static DWORD TotalDeadline(const Download* d) { return d->startedAt + gDownloadLimits.totalMs; }

// The next step must come within ms; the whole download's bound comes first when it is earlier.
static void NextStep(Download* d, DWORD ms, const char* word) {
    d->stepDeadline = Now() + ms;
    d->stepWord = word;
}

// The helper ended (and with it each of its sockets) before anything is stored or told: told
// to end itself, which leaves no thread behind, and ended from here.
static void EndHelper(Download* d) {
    if (d->stop) SetEvent(d->stop);
    if (d->process) {
        TerminateProcess(d->process, 1);
        WaitForSingleObject(d->process, END_WAIT_MS);
        CloseHandle(d->process);
    }
    if (d->events) CloseHandle(d->events);
    if (d->eventsWriter) CloseHandle(d->eventsWriter);
    if (d->stop) CloseHandle(d->stop);
    d->process = d->events = d->eventsWriter = d->stop = NULL;
}

// Finishes the download: a failure, or (word NULL) the body stored or not modified.
static void Conclude(Download* d, const char* word) {
    EndHelper(d);
    if (!word && !d->notModified) {
        word = ReplaceList(&d->store, d->received == 0);
        d->stored = !word;
    }
    DiscardListStore(&d->store);
    d->failure = word;
    d->finished = true;
}

static void CopyWord(Download* d, const char* word) {
    CopyText(d->failureWord, sizeof d->failureWord, word);
    Conclude(d, d->failureWord);
}

// One line from the helper.
static void OnEvent(Download* d, char* line) {
    char* value = strchr(line, ' ');
    if (value) *value++ = '\0';
    else value = line + strlen(line);
    if (strcmp(line, "hop") == 0) {
        CopyText(d->url, sizeof d->url, value);
        d->proxied = false;
        NextStep(d, gDownloadLimits.connectMs, "ConnectTimeout");
    } else if (strcmp(line, "proxy") == 0) {
        d->proxied = true;
    } else if (strcmp(line, "connected") == 0) {
        NextStep(d, gDownloadLimits.readMs, "ReadTimeout");   // the answer counts from the connect
    } else if (strcmp(line, "etag") == 0) {
        CopyText(d->etag, sizeof d->etag, value);
    } else if (strcmp(line, "modified") == 0) {
        CopyText(d->lastModified, sizeof d->lastModified, value);
    } else if (strcmp(line, "answer") == 0) {
        d->answered = true;
        NextStep(d, gDownloadLimits.readMs, "ReadTimeout");
    } else if (strcmp(line, "body") == 0) {
        d->received = _strtoui64(value, NULL, 10);
        if (d->received > gDownloadLimits.maxBytes) return CopyWord(d, "TooLarge");
        NextStep(d, gDownloadLimits.readMs, "ReadTimeout");
    } else if (strcmp(line, "end") == 0) {
        if (strcmp(value, "ok") == 0) return Conclude(d, NULL);
        if (strcmp(value, "notmodified") == 0) {
            d->notModified = true;
            return Conclude(d, NULL);
        }
        CopyWord(d, strncmp(value, "fail ", 5) == 0 ? value + 5 : "HelperFailed");
    }
}

// Takes in what the helper has written so far, line by line.
static void ReadEvents(Download* d) {
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(d->events, NULL, 0, NULL, &available, NULL) || available == 0) return;
        size_t held = strlen(d->pending);
        DWORD room = (DWORD)(sizeof d->pending - 1 - held), got = 0;
        if (room == 0) return CopyWord(d, "HelperFailed");   // no line is that long
        if (!ReadFile(d->events, d->pending + held, available < room ? available : room, &got, NULL) || got == 0)
            return CopyWord(d, "HelperFailed");
        d->pending[held + got] = '\0';
        char* line = d->pending;
        for (char* end; !d->finished && (end = strchr(line, '\n')) != NULL; line = end + 1) {
            *end = '\0';
            OnEvent(d, line);
        }
        if (d->finished) return;
        memmove(d->pending, line, strlen(line) + 1);
    }
}

static void AppendHex(char* text, size_t size, const char* value) {
    if (!value || !value[0]) {
        AppendText(text, size, " -");
        return;
    }
    size_t at = strlen(text);
    if (at + 1 + 2 * strlen(value) >= size) return;
    text[at++] = ' ';
    for (const unsigned char* p = (const unsigned char*)value; *p; ++p, at += 2) snprintf(text + at, 3, "%02x", *p);
}

// A validator goes into the request only as one header line that fits.
static const char* Validator(const char* value) {
    if (!value || strpbrk(value, "\r\n") || strlen(value) >= 1000) return NULL;
    return value;
}

// Starts zonaro-fetch.exe from the plugin's folder, handing it the pipe's write end and the
// file by their handles in this process: it inherits nothing, no socket of the shell's.
static bool StartHelper(Download* d, const char* ifNoneMatch, const char* ifModifiedSince) {
    char folder[TEXT_SIZE], path[TEXT_SIZE];
    if (!GetPluginFolder(folder, sizeof folder) || !JoinPath(path, sizeof path, folder, kHelperName)) return false;
    if (!CreatePipe(&d->events, &d->eventsWriter, NULL, 0)) return false;
    if (!(d->stop = CreateEventA(NULL, TRUE, FALSE, NULL))) return false;
    DWORD step = gDownloadLimits.totalMs + gDownloadLimits.connectMs;   // outlasts every bound of ours
    static char command[3 * TEXT_SIZE + 4096];
    snprintf(command, sizeof command, "\"%s\" %lu %llu %llu %llu %lu %lu", path, GetCurrentProcessId(),
             (unsigned long long)(ULONG_PTR)d->eventsWriter, (unsigned long long)(ULONG_PTR)d->store.file,
             (unsigned long long)(ULONG_PTR)d->stop, (unsigned long)gDownloadLimits.maxBytes, (unsigned long)step);
    AppendHex(command, sizeof command, d->url);
    AppendHex(command, sizeof command, Validator(ifNoneMatch));
    AppendHex(command, sizeof command, Validator(ifModifiedSince));
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started;
    if (!CreateProcessA(path, command, NULL, NULL, FALSE, CREATE_NO_WINDOW, NULL, NULL, &startup, &started))
        return false;
    CloseHandle(started.hThread);
    d->process = started.hProcess;
    return true;
}

void StartDownload(Download* d, const char* url, const char* ifNoneMatch, const char* ifModifiedSince) {
    memset(d, 0, sizeof *d);
    d->store.file = INVALID_HANDLE_VALUE;
    d->startedAt = Now();
    CopyText(d->url, sizeof d->url, url);
    // A URL that fills the whole setting may have been cut as it was read: never fetched.
    if (strlen(url) >= sizeof d->url - 1) return CopyWord(d, "UrlTooLong");
    const char* failure = OpenListStore(&d->store);
    if (failure) return CopyWord(d, failure);
    if (!StartHelper(d, ifNoneMatch, ifModifiedSince)) return CopyWord(d, "MissingHelper");
    NextStep(d, gDownloadLimits.connectMs, "ConnectTimeout");
}

bool PollDownload(Download* d) {
    if (d->finished) return true;
    ReadEvents(d);
    if (d->finished) return true;
    if (WaitForSingleObject(d->process, 0) == WAIT_OBJECT_0) {
        ReadEvents(d);   // what it wrote before it ended
        if (d->finished) return true;
        // Ended without its last line: WinINet failed inside it. Through a proxy before any
        // answer, that is the proxy's connection (a tunnel it closed).
        CopyWord(d, d->proxied && !d->answered ? "Proxy" : "HelperFailed");
        return true;
    }
    DWORD now = Now(), total = TotalDeadline(d);
    if (!Before(now, total) && !Before(total, d->stepDeadline)) CopyWord(d, "DownloadTimeout");
    else if (!Before(now, d->stepDeadline)) CopyWord(d, d->stepWord);
    else if (!Before(now, total)) CopyWord(d, "DownloadTimeout");
    return d->finished;
}

bool AwaitDownload(Download* d, DWORD ms) {
    if (PollDownload(d)) return true;
    DWORD now = Now(), until = Before(d->stepDeadline, TotalDeadline(d)) ? d->stepDeadline : TotalDeadline(d);
    DWORD wait = Before(now, until) ? until - now : 0;
    if (wait > ms) wait = ms;
    if (wait > POLL_MS) wait = POLL_MS;   // the pipe cannot be waited on: its lines are looked for
    WaitForSingleObject(d->process, wait);
    return PollDownload(d);
}

void GiveUpDownload(Download* d) {
    if (!d->finished) CopyWord(d, "GivenUp");
}

void DownloadFailureText(const Download* d, char* text, size_t size) {
    const char* word = d->failure ? d->failure : "GivenUp";
    bool whole = strlen(d->url) <= SHOWN_URL_CHARS;
    snprintf(text, size, "Synchronization failed! [%s]   \n%.*s%s\n%s", word, (int)SHOWN_URL_CHARS, d->url,
             whole ? "" : "...", AdviceFor(word));
}
