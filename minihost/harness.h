// The stand-in host as a library: in-process tests start it, start the plugin against it,
// drive the plugin's window with real messages and read what the host saw.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

struct HostOptions {
    const char* version = "Quarn 0.9.2";   // what GetQNVersion answers
    const char* stylePath = "";            // what stylePath(NULL) answers
    bool withSlit = false;                 // create a slit window
    bool recordExecute = true;             // QNExecute records instead of launching
    bool logReads = false;                 // log every Read* call as "read FILE|KEY"
};

// Creates the host window (and the slit), clears the log, starts the error-box watcher.
void HostStart(const HostOptions& options);
// Destroys what HostStart made.
void HostStop();

HWND HostWindow();
HWND HostSlitWindow();     // null without a slit

// The event log. Each event is one line:
//   "subscribe 10103,10901,0" / "unsubscribe 10103,10901,0"   (wParam window recorded apart)
//   "status TEXT"                     HOST_STATUSTEXT
//   "slit add" / "slit remove" / "slit update"
//   "sticky make" / "sticky remove"
//   "transparency N"
//   "execute FILE|ARGS|FOLDER|SHOW"
//   "menu show" followed by the tree as "menu | TITLE", "menu |  item TITLE|COMMAND|checked"
//   "menu delete"
//   "errorbox CAPTION|TEXT|OWNER"     OWNER "none" or "host"; the box is dismissed with OK
//   "read FILE|KEY"                   only with logReads
//   "broadcast TEXT"
std::vector<std::string> HostEvents();
void HostClearLog();
bool HostLogHas(const std::string& event);          // an event equal to this
int HostLogCount(const std::string& prefix);         // events starting with prefix
int HostLogIndex(const std::string& prefix);         // first event starting with prefix, -1
void HostLog(const std::string& event);              // used by the host itself

// Runs the calling thread's message loop for at least ms milliseconds.
void HostPump(int ms);
// Sends HOST_BROADCAST with text to every subscribed window (as a menu choice would).
void HostBroadcast(const char* text);
// The windows currently subscribed.
std::vector<HWND> HostSubscribers();

// A fresh folder for one test case under the temporary folder, holding a copy of the
// anchor module named "zonaro.dll"; returns that module's handle for the start export.
// The folder ends with a backslash.
HMODULE HostMakePluginFolder(std::string* folder);
// Unloads the module and removes the folder with everything in it.
void HostRemovePluginFolder(HMODULE module, const std::string& folder);

// Small file helpers for tests.
bool HostWriteFile(const std::string& path, const std::string& bytes);
bool HostReadFile(const std::string& path, std::string* bytes);
