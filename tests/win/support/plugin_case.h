// One test case of the plugin: a host of its own and a fresh folder holding the module that
// the plugin finds its files beside.
#pragma once
#include <windows.h>
#include <string>

#include "minihost/harness.h"

enum StartExport { THROUGH_BEGIN_PLUGIN, THROUGH_BEGIN_PLUGIN_EX };

struct PluginCase {
    HostOptions options;
    std::string folder;      // ends with a backslash
    HMODULE module = NULL;
    bool started = false;
    bool opened = false;

    PluginCase() = default;
    explicit PluginCase(bool withSlit) { options.withSlit = withSlit; }
    ~PluginCase() { Close(); }
    PluginCase(const PluginCase&) = delete;
    PluginCase& operator=(const PluginCase&) = delete;

    // Starts the host with options and makes the folder.
    void Open();
    // Stops the plugin if started, removes the folder, stops the host.
    void Close();

    std::string Path(const char* name) const { return folder + name; }
    bool WriteFile(const char* name, const std::string& bytes) const;
    std::string ReadFile(const char* name) const;          // empty when missing
    bool FileExists(const char* name) const;
    bool WriteRc(const std::string& text) const { return WriteFile("zonaro.rc", text); }
    bool WriteIni(const std::string& text) const { return WriteFile("zonaro.ini", text); }

    // The start export's result; started when 0. Through beginPluginEx the host's slit is
    // passed (null when the host has none).
    int Start(StartExport how);
    void Stop();
};

// Tells Wine not to hand this program's windows to a window manager (there is none under
// Xvfb, and destroying a handed-over window waits for it); holds from the program's next start.
bool MarkUnmanagedUnderWine(const char* exeName);

// "zonaro.rc" text: every line given, each closed by CR LF.
std::string RcText(std::initializer_list<const char*> lines);

// Makes every creation of the plugin's window on this thread fail, until the hook returned
// is removed (UnhookWindowsHookEx).
HHOOK RefusePluginWindows();
