// The stand-in host as a library: in-process tests start it, start the plugin against it,
// drive the plugin's window with real messages and read what the host saw.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "host/quarn_api.h"

struct HostOptions {
    const char* version = "Quarn 0.9.2";   // what GetQNVersion answers
    const char* stylePath = "";            // what stylePath(NULL) answers
    bool withSlit = false;                 // create a slit window
    bool recordExecute = true;             // QNExecute records instead of launching
    bool logReads = false;                 // log every Read* call as "read FILE|KEY", every FileOpen
    bool watchErrorBoxes = true;           // record and dismiss every message box of this thread
    bool autoDismissMenus = true;          // ShowMenu closes its popup at once instead of waiting
                                           // for a person's keys or clicks
    bool quitOnClose = false;              // closing the host window posts WM_QUIT (Quarn.exe)
    bool keepEvents = true;                // keep every event for HostEvents and the queries
                                           // below; without, events only reach the log file
                                           // (Quarn.exe, which may run for days)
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
//                                     (each popup shows its title as a disabled first line and
//                                     a separator; the tree lists items only)
//   "menu delete"
//   "errorbox CAPTION|TEXT|OWNER"     every message box; TEXT whole, each line break written as
//                                     the two characters \n; OWNER "none", "host" or "other".
//                                     The box stays open about 600 ms, or as long as
//                                     HostHoldErrorBoxes says (its own loop runs timers and
//                                     paints meanwhile), then is dismissed with OK (or its
//                                     first button)
//   "boxstyle ZORDER ICON"            right after each "errorbox" line: ZORDER "topmost" or
//                                     "normal"; ICON "error", "warning", "information",
//                                     "question", "none" or "other"
//   "read FILE|KEY"                   only with logReads
//   "open FILE"                       FileOpen, only with logReads
//   "write failed FILE|KEY"           a Write* the host could not make (no file name, a file
//                                     it cannot read, no temporary file, the move refused)
//   "write read-only FILE|KEY"        a Write* to a read-only file, which is left as it was
//   "broadcast TEXT"                  HostBroadcast, also a menu choice
//   "reconfigure"                     HostReconfigure
//   "menu no item COMMAND"            HostChooseMenuItem named a command the shown menu lacks
//   "screenshot FILE" / "screenshot failed FILE"   HostShootNextErrorBox, HostShootNextMenu
// Quarn.exe adds "screenshot FILE" / "screenshot failed FILE" of its own, "tooltip TEXT", "script error line N: LINE",
// "plugin not loaded PATH" / "plugin has no start PATH" / "plugin did not start PATH" /
// "plugin path too long ARGUMENT" (a path past 259 characters, never cut to another name).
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

// Whether Read* calls are to be logged (the files API asks).
bool HostLogsReads();
// Writes every event line to this file as it happens, flushed at once (Quarn.exe --log).
bool HostLogToFile(const char* path);

// The next ShowMenu chooses the first item with this command text instead of a person
// (the choice is broadcast once the message loop runs, as a real choice would be).
void HostChooseMenuItem(const char* command);
// Host menus made and not yet deleted (submenus count one each).
int HostLiveMenus();
// The Win32 popup menu behind a host menu (null for one that is not live).
HMENU HostMenuHandle(Menu* menu);
// Whether MakeSticky holds this window.
bool HostIsSticky(HWND window);
// Windows docked in the slit, top to bottom.
std::vector<HWND> HostDockedWindows();
// Whether the window last given to SLIT_ADD was visible when the slit got it.
bool HostSlitAddSawVisible();
// Switches what stylePath(NULL) answers.
void HostSetStylePath(const char* path);
// Sends HOST_RECONFIGURE to every window subscribed to it.
void HostReconfigure();
// Saves what the window shows as .png or .bmp (by the file's extension).
bool HostScreenshot(HWND window, const char* path);
// Saves what the screen shows inside area (cut to the screen) as .png or .bmp.
bool HostScreenshotArea(const RECT& area, const char* path);
// Every error box stays open ms milliseconds before it is dismissed (0: the usual 600 ms), so
// that a test can look at the plugin while a box is open; HostStart sets it back.
void HostHoldErrorBoxes(int ms);
// The next error box is saved to path, the screen's pixels under it, just before it closes
// (it stays open at least 400 ms); logs
// "screenshot PATH" or "screenshot failed PATH". NULL or "" saves none.
void HostShootNextErrorBox(const char* path);
// The next ShowMenu saves the screen around the plugin's window and the open menu to path,
// with the submenu of that title opened first (NULL or "" for none), and then closes the
// menu; logs "screenshot PATH", or "screenshot failed PATH" (no such submenu, no picture).
void HostShootNextMenu(HWND plugin, const char* path, const char* submenu);

// Small file helpers for tests.
bool HostWriteFile(const std::string& path, const std::string& bytes);
bool HostReadFile(const std::string& path, std::string* bytes);
