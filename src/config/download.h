// A download of the online list, run by zonaro-fetch.exe beside the plugin, that never
// blocks: start it, poll it (from a timer, say) until it has finished, read its outcome.
//
//   Download d;
//   StartDownload(&d, url, etag, lastModified);   // validators may be NULL or ""
//   ... each tick: if (PollDownload(&d)) { use d.failure, d.notModified, d.etag ... }
//   GiveUpDownload(&d);   // at any time: ends a running one; nothing on a finished one
//
// A finished download holds nothing (no process, handle or file of its own), whatever its
// outcome; an unfinished one must be polled to its end or given up. Once finished:
//   failure      NULL on success, else the word ("HTTP 404", "ReadTimeout"...), for which
//                DownloadFailureText makes the box's text
//   notModified  the server answered 304 to the validators given: nothing was stored and
//                the old copy is untouched (failure is NULL)
//   stored       the body replaced online.ini (failure NULL, not notModified)
//   etag, lastModified   the last answer's ETag and Last-Modified values, "" without
//   url          the URL that failed: the hop after a redirect, else the URL given
// The bounds (gDownloadLimits) hold from the start; the copy is replaced atomically, only
// by a whole list.
#pragma once
#include <windows.h>

#include "common/text.h"
#include "config/list_store.h"

struct Download {
    bool finished;
    const char* failure;
    bool notModified;
    bool stored;
    char etag[1024];
    char lastModified[128];
    char url[TEXT_SIZE];

    // The running download's own.
    HANDLE process;
    HANDLE events;            // the read end of the helper's pipe
    HANDLE eventsWriter;      // its write end, duplicated by the helper
    HANDLE stop;              // set on the end: the helper ends itself too
    ListStore store;
    char failureWord[32];
    char pending[TEXT_SIZE + 64];   // an event line not yet whole
    DWORD startedAt;
    DWORD stepDeadline;       // the current step's bound, a Now() time
    const char* stepWord;     // the word when it passes
    bool proxied;
    bool answered;            // the body has begun
    unsigned long long received;
};

void StartDownload(Download* d, const char* url, const char* ifNoneMatch, const char* ifModifiedSince);
// True once finished (and from then on); never blocks.
bool PollDownload(Download* d);
// Waits at most ms milliseconds for the download's next event; returns PollDownload's answer.
bool AwaitDownload(Download* d, DWORD ms);
// Ends a running download at once (its helper ended, its temporary file removed): it is
// then finished with failure "GivenUp". Nothing happens to a finished one.
void GiveUpDownload(Download* d);
// The failure box's text: "Synchronization failed! [WORD]   ", the URL that failed (its
// first 200 characters), and the line that says what to do.
void DownloadFailureText(const Download* d, char* text, size_t size);
