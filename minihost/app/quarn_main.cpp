// Quarn.exe: the stand-in host as a program that runs plugin DLLs, interactively or from a script.
//
//   Quarn.exe [--slit] [--style FILE] [--version TEXT] [--record-execute] [--log FILE]
//             [--log-reads] [--script FILE] PLUGIN.dll...
//
// --log-reads logs every settings read and every file opened through FileOpen.
//
// Script lines, one command each, of up to 64 KiB; the file is read as bytes, so a Ctrl-Z is
// text like any other ('#' starts a comment line; PLUGIN is the 0-based index of a plugin on
// the command line, never its name). A line not understood, in its command or its arguments,
// is logged with its number ("script error line N: LINE") and makes the run exit 1:
//   wait MS                         run the message loop for MS milliseconds
//   broadcast TEXT                  as a menu choice would
//   mouse PLUGIN MESSAGE [W [X Y]]  send a mouse message (by name) to the plugin's window;
//                                   W is the wheel delta for WM_MOUSEWHEEL and the button for
//                                   WM_XBUTTON*, else wParam; X Y default to the window's middle;
//                                   WM_NCLBUTTONDOWN comes with its button-up, so a move loop
//                                   it starts ends at once
//   menu [PLUGIN] [choose COMMAND]  open the plugin's context menu, log its tree, choose an item
//                                   by its command or just close it
//   menu [PLUGIN] screenshot FILE [SUBMENU]
//                                   open the menu at the plugin's window (the cursor moves
//                                   there), open the submenu of that title, save the screen
//                                   around the window and the menus, close them
//   screenshot PLUGIN FILE          save the plugin's window as .png or .bmp
//   screenshot slit FILE            save the slit, what is docked in it and 16 pixels of the
//                                   screen around it
//   errorbox hold MS                keep every error box open MS ms (0: the usual 600 ms)
//   errorbox screenshot FILE        save the next error box just before it closes
//   tooltip PLUGIN                  log the text of the plugin window's tooltip, as UTF-8
//   pointer PLUGIN | pointer X Y    move the real mouse pointer to the middle of the plugin's
//                                   window or to a point of the screen, where it then rests
//   stop                            end the plugins now
//   reconfigure                     send HOST_RECONFIGURE to subscribers
//   style FILE                      switch the style file, then reconfigure
// Paths may be given as Unix paths under Wine ("/tmp/x" is read as "Z:\tmp\x"). A path that
// does not fit in 259 characters is never cut to another name: a plugin's is logged as "plugin
// path too long ARGUMENT" and the others still start; a --log, --style or --script one stops
// the run before anything starts, with "log path too long ARGUMENT" (or style, script) on
// stderr; a script line's is a line not understood. Each makes the exit code 1.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "common/text.h"
#include "host/quarn_api.h"
#include <commctrl.h>
#include "minihost/core/line_reader.h"
#include "minihost/harness.h"

#define MAX_PLUGINS 16
#define SCRIPT_LINE_SIZE (64 * 1024 + 1)  // 64 KiB of text and its NUL
#define SLIT_SHOT_MARGIN 16

typedef int (*BeginPluginFunction)(HINSTANCE);
typedef int (*BeginPluginExFunction)(HINSTANCE, HWND);
typedef void (*EndPluginFunction)(HINSTANCE);

struct QuarnArguments {
    bool slit;
    bool recordExecute;
    bool logReads;
    char style[MAX_PATH];
    char version[256];
    char log[MAX_PATH];
    char script[MAX_PATH];
    char plugins[MAX_PLUGINS][MAX_PATH];
    const char* tooLong[MAX_PLUGINS];   // the argument as given when its path does not fit
    int pluginCount;
    const char* tooLongOption;          // "log", "style" or "script" when its path does not fit
    const char* tooLongValue;
};

struct LoadedPlugin {
    HMODULE module;
    HWND window;
    bool started;
};

static QuarnArguments gArgs;
static LoadedPlugin gPlugins[MAX_PLUGINS];
static bool gFailed = false;

// "/tmp/x.dll" names "Z:\tmp\x.dll" under Wine; Windows paths pass unchanged. False when the
// path does not fit.
static bool ToHostPath(char* path, size_t size, const char* given)
{
    bool whole = given[0] == '/' ? CopyText(path, size, "Z:") && AppendText(path, size, given)
                                 : CopyText(path, size, given);
    for (char* c = path; *c; ++c)
        if (*c == '/') *c = '\\';
    return whole;
}

// The value of a path option; one that does not fit is kept as given, to be refused.
static void PathOption(char* path, size_t size, const char* option, const char* given)
{
    if (!ToHostPath(path, size, given) && !gArgs.tooLongOption) {
        gArgs.tooLongOption = option;
        gArgs.tooLongValue = given;
    }
}

static bool ParseArguments(int argc, char** argv)
{
    memset(&gArgs, 0, sizeof gArgs);
    CopyText(gArgs.version, sizeof gArgs.version, "Quarn 0.9.2");
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        bool hasValue = i + 1 < argc;
        if (strcmp(a, "--slit") == 0) gArgs.slit = true;
        else if (strcmp(a, "--record-execute") == 0) gArgs.recordExecute = true;
        else if (strcmp(a, "--log-reads") == 0) gArgs.logReads = true;
        else if (strcmp(a, "--style") == 0 && hasValue) PathOption(gArgs.style, sizeof gArgs.style, "style", argv[++i]);
        else if (strcmp(a, "--version") == 0 && hasValue) CopyText(gArgs.version, sizeof gArgs.version, argv[++i]);
        else if (strcmp(a, "--log") == 0 && hasValue) PathOption(gArgs.log, sizeof gArgs.log, "log", argv[++i]);
        else if (strcmp(a, "--script") == 0 && hasValue) PathOption(gArgs.script, sizeof gArgs.script, "script", argv[++i]);
        else if (a[0] == '-' && a[1] == '-') return false;
        else if (gArgs.pluginCount < MAX_PLUGINS) {
            // Kept in its place, so that the plugins after it keep their indices.
            if (!ToHostPath(gArgs.plugins[gArgs.pluginCount], MAX_PATH, a)) gArgs.tooLong[gArgs.pluginCount] = a;
            ++gArgs.pluginCount;
        } else return false;
    }
    return true;
}

static void LogFailure(const char* what, const char* path)
{
    HostLog(std::string("plugin ") + what + " " + path);
    gFailed = true;
}

static bool IsSubscriber(const std::vector<HWND>& list, HWND window)
{
    for (HWND w : list)
        if (w == window) return true;
    return false;
}

static void StartPlugin(int index)
{
    LoadedPlugin* p = &gPlugins[index];
    const char* path = gArgs.plugins[index];
    // A cut path could name another file.
    if (gArgs.tooLong[index]) return LogFailure("path too long", gArgs.tooLong[index]);
    p->module = LoadLibraryA(path);
    if (!p->module) return LogFailure("not loaded", path);
    BeginPluginExFunction beginEx = (BeginPluginExFunction)(void*)GetProcAddress(p->module, "beginPluginEx");
    BeginPluginFunction begin = (BeginPluginFunction)(void*)GetProcAddress(p->module, "beginPlugin");
    std::vector<HWND> before = HostSubscribers();
    int result = 1;
    if (HostSlitWindow() && beginEx) result = beginEx(p->module, HostSlitWindow());
    else if (begin) result = begin(p->module);
    else return LogFailure("has no start", path);
    if (result != 0) return LogFailure("did not start", path);
    p->started = true;
    // The plugin's window is the one that subscribed while it started.
    for (HWND w : HostSubscribers())
        if (!IsSubscriber(before, w)) p->window = w;
}

static void StopPlugins()
{
    for (int i = gArgs.pluginCount - 1; i >= 0; --i) {
        LoadedPlugin* p = &gPlugins[i];
        if (p->started) {
            EndPluginFunction end = (EndPluginFunction)(void*)GetProcAddress(p->module, "endPlugin");
            if (end) end(p->module);
        }
        if (p->module) {
            FreeLibrary(p->module);
            // A plugin may keep itself loaded (for work it could not end); say which it did.
            char still[MAX_PATH];
            bool loaded = GetModuleFileNameA(p->module, still, sizeof still) != 0;
            char line[MAX_PATH + 64];
            snprintf(line, sizeof line, "module %s %s", loaded ? "stays loaded" : "unloaded", gArgs.plugins[i]);
            HostLog(line);
        }
        memset(p, 0, sizeof *p);
    }
}

static HWND PluginWindow(int index)
{
    if (index < 0 || index >= gArgs.pluginCount) return NULL;
    HWND w = gPlugins[index].window;
    if (IsWindow(w)) return w;
    w = FindWindowA("Zonaro", NULL);
    if (!w && HostSlitWindow()) w = FindWindowExA(HostSlitWindow(), NULL, "Zonaro", NULL);
    return w;
}

struct MessageName {
    const char* name;
    UINT message;
};

static const MessageName kMouseMessages[] = {
    {"WM_MOUSEMOVE", WM_MOUSEMOVE},           {"WM_LBUTTONDOWN", WM_LBUTTONDOWN},
    {"WM_LBUTTONUP", WM_LBUTTONUP},           {"WM_LBUTTONDBLCLK", WM_LBUTTONDBLCLK},
    {"WM_RBUTTONDOWN", WM_RBUTTONDOWN},       {"WM_RBUTTONUP", WM_RBUTTONUP},
    {"WM_MBUTTONUP", WM_MBUTTONUP},           {"WM_MOUSEWHEEL", WM_MOUSEWHEEL},
    {"WM_XBUTTONDOWN", WM_XBUTTONDOWN},       {"WM_XBUTTONUP", WM_XBUTTONUP},
    {"WM_NCLBUTTONDOWN", WM_NCLBUTTONDOWN},   {"WM_NCLBUTTONDBLCLK", WM_NCLBUTTONDBLCLK},
    {"WM_NCRBUTTONUP", WM_NCRBUTTONUP},
};

static bool FindMouseMessage(const char* name, UINT* message)
{
    for (const MessageName& m : kMouseMessages) {
        if (CompareNoCase(m.name, name) != 0) continue;
        *message = m.message;
        return true;
    }
    return false;
}

static bool UsesScreenPoint(UINT message)
{
    return message == WM_MOUSEWHEEL || message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONDBLCLK ||
           message == WM_NCRBUTTONUP;
}

static WPARAM MouseWParam(UINT message, const char* given)
{
    bool hasValue = given && given[0];
    long value = hasValue ? strtol(given, NULL, 0) : 0;
    if (message == WM_MOUSEWHEEL) return MAKEWPARAM(0, (WORD)(short)(hasValue ? value : WHEEL_DELTA));
    if (message == WM_XBUTTONDOWN || message == WM_XBUTTONUP) return MAKEWPARAM(0, hasValue ? value : XBUTTON1);
    if (UsesScreenPoint(message)) return hasValue ? (WPARAM)value : HTCAPTION;
    return (WPARAM)value;
}

// The text after the command word and its blanks.
static const char* RestOfLine(const char* line)
{
    while (*line == ' ' || *line == '\t') ++line;
    while (*line && *line != ' ' && *line != '\t') ++line;
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

// A whole number, in decimal or (0x) hexadecimal, with an optional sign.
static bool IsNumber(const char* text)
{
    char* end = NULL;
    strtol(text, &end, 0);
    return text[0] && end && *end == '\0';
}

static bool IsIndex(const char* text)
{
    if (!text[0]) return false;
    for (const char* c = text; *c; ++c)
        if (*c < '0' || *c > '9') return false;
    return true;
}

// A plugin's window by its index; NULL for a text that is no index of a running plugin.
static HWND PluginWindowAt(const char* index)
{
    return IsIndex(index) && strlen(index) < 4 ? PluginWindow(atoi(index)) : NULL;
}

static bool RunMouse(char** tokens, int count)
{
    UINT message;
    if (count != 3 && count != 4 && count != 6) return false;
    for (int i = 3; i < count; ++i)
        if (!IsNumber(tokens[i])) return false;
    HWND w = PluginWindowAt(tokens[1]);
    if (!w || !FindMouseMessage(tokens[2], &message)) return false;
    RECT r;
    GetClientRect(w, &r);
    POINT point = {r.right / 2, r.bottom / 2};
    if (count >= 6) {
        point.x = atoi(tokens[4]);
        point.y = atoi(tokens[5]);
    } else if (UsesScreenPoint(message)) {
        ClientToScreen(w, &point);
    }
    // The caption's move loop runs until the button is released; a script has no hand to release it.
    if (message == WM_NCLBUTTONDOWN) PostMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    SendMessageA(w, message, MouseWParam(message, count >= 4 ? tokens[3] : NULL), MAKELPARAM(point.x, point.y));
    return true;
}

// The pointer itself moves, as a hand would move it: the window under it gets its mouse messages.
static bool RunPointer(char** tokens, int count)
{
    POINT point;
    if (count == 2) {
        HWND w = PluginWindowAt(tokens[1]);
        RECT r;
        if (!w || !GetWindowRect(w, &r)) return false;
        point.x = (r.left + r.right) / 2;
        point.y = (r.top + r.bottom) / 2;
    } else if (count == 3 && IsNumber(tokens[1]) && IsNumber(tokens[2])) {
        point.x = atoi(tokens[1]);
        point.y = atoi(tokens[2]);
    } else {
        return false;
    }
    return SetCursorPos(point.x, point.y) != FALSE;
}

// "menu", "menu PLUGIN", "menu [PLUGIN] choose COMMAND" or "menu [PLUGIN] screenshot FILE [SUBMENU]".
static bool RunMenu(char** tokens, int count, const char* line)
{
    bool indexed = count >= 2 && IsIndex(tokens[1]);
    int next = indexed ? 2 : 1;
    HWND w = indexed ? PluginWindowAt(tokens[1]) : PluginWindow(0);
    if (!w) return false;
    POINT at = {1, 1};
    if (next < count) {
        bool choose = strcmp(tokens[next], "choose") == 0, shoot = strcmp(tokens[next], "screenshot") == 0;
        if ((!choose && !shoot) || next + 1 >= count) return false;
        // The command, or the file and the submenu, are the rest of the line after the word.
        const char* rest = RestOfLine(line);
        if (indexed) rest = RestOfLine(rest);
        rest = RestOfLine(rest);
        if (choose) HostChooseMenuItem(rest);
        if (shoot) {
            char path[MAX_PATH];
            if (!ToHostPath(path, sizeof path, tokens[next + 1])) return false;
            HostShootNextMenu(w, path, RestOfLine(rest));
            // The menu opens where the cursor is: on the clock, as a person's right-click,
            // near its lower right corner so that the picture shows the clock too.
            RECT r;
            GetClientRect(w, &r);
            at.x = r.right > 4 ? r.right - 4 : 1;
            at.y = r.bottom > 4 ? r.bottom - 4 : 1;
            POINT screen = at;
            ClientToScreen(w, &screen);
            SetCursorPos(screen.x, screen.y);
        }
    }
    SendMessageA(w, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    return true;
}

static bool RunScreenshot(char** tokens, int count)
{
    if (count != 3) return false;
    bool slit = strcmp(tokens[1], "slit") == 0;
    HWND w = slit ? HostSlitWindow() : PluginWindowAt(tokens[1]);
    if (!w) return false;
    char path[MAX_PATH];
    if (!ToHostPath(path, sizeof path, tokens[2])) return false;
    // What is pending is painted before the picture is taken; the slit's windows are its children.
    RedrawWindow(w, NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r;
    // The slit with a margin of the screen around it, cut at the screen's edge it sits on.
    bool ok = slit ? GetWindowRect(w, &r) && InflateRect(&r, SLIT_SHOT_MARGIN, SLIT_SHOT_MARGIN) &&
                         HostScreenshotArea(r, path)
                   : HostScreenshot(w, path);
    HostLog(std::string(ok ? "screenshot " : "screenshot failed ") + path);
    return ok;
}

// "errorbox hold MS" or "errorbox screenshot FILE".
static bool RunErrorBox(char** tokens, int count)
{
    if (count != 3) return false;
    if (strcmp(tokens[1], "hold") == 0 && IsIndex(tokens[2]) && strlen(tokens[2]) < 8) {
        HostHoldErrorBoxes(atoi(tokens[2]));
        return true;
    }
    if (strcmp(tokens[1], "screenshot") != 0) return false;
    char path[MAX_PATH];
    if (!ToHostPath(path, sizeof path, tokens[2])) return false;
    HostShootNextErrorBox(path);
    return true;
}

struct TipSearch {
    HWND plugin;
    WCHAR text[64 * 1024];
    bool found;
};
static TipSearch gTipSearch;

// A tooltip control of this thread with a tool on the plugin's window gives that tool's text.
static BOOL CALLBACK ReadPluginTip(HWND window, LPARAM)
{
    char cls[64] = "";
    GetClassNameA(window, cls, sizeof cls);
    if (lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0) return TRUE;
    int tools = (int)SendMessageW(window, TTM_GETTOOLCOUNT, 0, 0);
    for (int i = 0; i < tools; ++i) {
        TOOLINFOW tool;
        memset(&tool, 0, sizeof tool);
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        if (!SendMessageW(window, TTM_ENUMTOOLSW, i, (LPARAM)&tool) || tool.hwnd != gTipSearch.plugin) continue;
        gTipSearch.text[0] = 0;
        tool.lpszText = gTipSearch.text;
        SendMessageW(window, TTM_GETTEXTW, sizeof gTipSearch.text / sizeof gTipSearch.text[0], (LPARAM)&tool);
        gTipSearch.found = true;
        return FALSE;
    }
    return TRUE;
}

// "tooltip TEXT", the text in UTF-8 with each line end written as the two characters \n.
static bool RunTooltip(char** tokens, int count)
{
    HWND w = count == 2 ? PluginWindowAt(tokens[1]) : NULL;
    if (!w) return false;
    gTipSearch.plugin = w;
    gTipSearch.found = false;
    EnumThreadWindows(GetCurrentThreadId(), ReadPluginTip, 0);
    if (!gTipSearch.found) return false;
    static char utf8[4 * 64 * 1024];
    if (!WideCharToMultiByte(CP_UTF8, 0, gTipSearch.text, -1, utf8, sizeof utf8, NULL, NULL)) return false;
    std::string line = "tooltip ";
    for (const char* c = utf8; *c; ++c) {
        if (*c == '\r') continue;
        if (*c == '\n') line += "\\n";
        else line += *c;
    }
    HostLog(line);
    return true;
}

// The line cut into tokens; static, as a 64 KiB line does not belong on the stack.
static char gScriptTokens[SCRIPT_LINE_SIZE];
static char gScriptLine[SCRIPT_LINE_SIZE];

static bool RunScriptLine(const char* line)
{
    char* copy = gScriptTokens;
    CopyText(copy, SCRIPT_LINE_SIZE, line);
    char* tokens[8];
    int count = 0;
    for (char* t = strtok(copy, " \t"); t && count < 8; t = strtok(NULL, " \t")) tokens[count++] = t;
    if (count == 0 || tokens[0][0] == '#') return true;
    const char* word = tokens[0];
    if (strcmp(word, "wait") == 0 && count == 2 && IsIndex(tokens[1]) && strlen(tokens[1]) < 10)
        HostPump(atoi(tokens[1]));
    else if (strcmp(word, "broadcast") == 0) HostBroadcast(RestOfLine(line));
    else if (strcmp(word, "mouse") == 0) return RunMouse(tokens, count);
    else if (strcmp(word, "menu") == 0) return RunMenu(tokens, count, line);
    else if (strcmp(word, "screenshot") == 0) return RunScreenshot(tokens, count);
    else if (strcmp(word, "tooltip") == 0) return RunTooltip(tokens, count);
    else if (strcmp(word, "errorbox") == 0) return RunErrorBox(tokens, count);
    else if (strcmp(word, "pointer") == 0) return RunPointer(tokens, count);
    else if (strcmp(word, "stop") == 0 && count == 1) StopPlugins();
    else if (strcmp(word, "reconfigure") == 0 && count == 1) HostReconfigure();
    else if (strcmp(word, "style") == 0 && count >= 2) {
        char path[MAX_PATH];
        if (!ToHostPath(path, sizeof path, RestOfLine(line))) return false;
        HostSetStylePath(path);
        HostReconfigure();
    } else return false;
    return true;
}

static void RunScript(const char* path)
{
    FILE* script = fopen(path, "rb");
    if (!script) {
        HostLog(std::string("script not found ") + path);
        gFailed = true;
        return;
    }
    char* line = gScriptLine;
    RawLineResult read;
    for (int number = 1; (read = ReadRawLine(script, line, SCRIPT_LINE_SIZE)) != RAW_LINE_END; ++number) {
        if (read == RAW_LINE_OK && RunScriptLine(line)) continue;
        HostLog("script error line " + std::to_string(number) + ": " +
                (read == RAW_LINE_OK ? std::string(line) : std::string("a line longer than 64 KiB")));
        gFailed = true;
    }
    fclose(script);
}

static void RunUntilClosed()
{
    ShowWindow(HostWindow(), SW_SHOWNORMAL);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

int main(int argc, char** argv)
{
    if (!ParseArguments(argc, argv)) {
        MessageBoxA(NULL,
                    "Quarn.exe [--slit] [--style FILE] [--version TEXT] [--record-execute] [--log FILE] "
                    "[--log-reads] [--script FILE] PLUGIN.dll...",
                    "Quarn", MB_OK);
        return 2;
    }
    // Its log, style or script would be another file's.
    if (gArgs.tooLongOption) {
        fprintf(stderr, "%s path too long %s\n", gArgs.tooLongOption, gArgs.tooLongValue);
        return 1;
    }
    HostOptions options;
    options.version = gArgs.version;
    options.stylePath = gArgs.style;
    options.withSlit = gArgs.slit;
    options.recordExecute = gArgs.recordExecute;
    options.logReads = gArgs.logReads;
    options.watchErrorBoxes = gArgs.log[0] != '\0';  // scripted runs never wait for a person
    options.autoDismissMenus = gArgs.script[0] != '\0';
    options.quitOnClose = true;
    options.keepEvents = false;  // a long run's log would grow without end; it goes to --log only
    HostStart(options);
    if (gArgs.log[0] && !HostLogToFile(gArgs.log)) gFailed = true;
    for (int i = 0; i < gArgs.pluginCount; ++i) StartPlugin(i);
    if (gArgs.script[0]) RunScript(gArgs.script);
    else RunUntilClosed();
    StopPlugins();
    HostStop();
    HostLogToFile(NULL);
    return gFailed ? 1 : 0;
}
