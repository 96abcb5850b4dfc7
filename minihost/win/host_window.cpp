// The host's main window: who is subscribed to what, status texts, and the host's identity.
#include <stdio.h>
#include <string.h>
#include "common/text.h"
#include "host/quarn_api.h"
#include "minihost/win/host_state.h"

// Holds the shared gHost record and runs the window through which other windows reach the host.
// They send it zero-terminated lists of message numbers to subscribe or unsubscribe, and
// HostWindowProc passes these on to the handlers that keep the subscriber table. HostBroadcast and
// HostReconfigure log the event and then send it to the windows that listed that message. A chosen
// menu item arrives as a posted message and ends in the same broadcast.
HostState gHost;

// The longest message list a subscriber may hand over before its terminating 0.
#define HOST_MAX_LIST 64

extern "C" HWND GetQNWnd(void) { return gHost.window; }

extern "C" const char* GetQNVersion(void) { return gHost.version; }

extern "C" const char* stylePath(const char* other)
{
    (void)other;  // only the current style is known to this host
    return gHost.stylePath;
}

bool HostLogsReads() { return gHost.logReads; }

void HostSetStylePath(const char* path) { CopyText(gHost.stylePath, sizeof gHost.stylePath, path ? path : ""); }

static HostSubscriber* FindSubscriber(HWND window)
{
    for (int i = 0; i < gHost.subscriberCount; ++i)
        if (gHost.subscribers[i].window == window) return &gHost.subscribers[i];
    return NULL;
}

static bool Subscribes(const HostSubscriber* s, UINT message)
{
    for (int i = 0; i < s->messageCount; ++i)
        if (s->messages[i] == message) return true;
    return false;
}

// "subscribe 10103,10901,0": the list as it was handed over, its terminating 0 included.
static void LogList(const char* word, const UINT* list)
{
    // Large enough for the longest list: 64 numbers of up to ten digits, each with a comma, take
    // 704 characters.
    char line[1024];
    snprintf(line, sizeof line, "%s ", word);
    // A null list logs the word alone, and a list without its 0 is read no further than
    // HOST_MAX_LIST entries.
    for (int i = 0; list && i < HOST_MAX_LIST; ++i) {
        char number[16];
        snprintf(number, sizeof number, i ? ",%u" : "%u", list[i]);
        AppendText(line, sizeof line, number);
        if (list[i] == 0) break;
    }
    HostLog(line);
}

// A window has one record, and later lists add to it: 10103,10901 followed by 10901,10200 leaves
// three messages. A new window beyond the table's size, or a message beyond the record's, is
// ignored.
static void OnSubscribe(HWND window, const UINT* list)
{
    LogList("subscribe", list);
    if (!window || !list) return;
    HostSubscriber* s = FindSubscriber(window);
    if (!s) {
        if (gHost.subscriberCount >= HOST_MAX_SUBSCRIBERS) return;
        s = &gHost.subscribers[gHost.subscriberCount++];
        s->window = window;
        s->messageCount = 0;
    }
    for (int i = 0; i < HOST_MAX_LIST && list[i] != 0; ++i)
        if (!Subscribes(s, list[i]) && s->messageCount < HOST_MAX_MESSAGES) s->messages[s->messageCount++] = list[i];
}

// Closes the gap by moving later records down one place, which keeps the order of subscription.
// Pointers to this record or later ones no longer name the same window afterwards.
static void RemoveSubscriber(HostSubscriber* s)
{
    int index = (int)(s - gHost.subscribers);
    for (int i = index; i + 1 < gHost.subscriberCount; ++i) gHost.subscribers[i] = gHost.subscribers[i + 1];
    --gHost.subscriberCount;
}

static void OnUnsubscribe(HWND window, const UINT* list)
{
    LogList("unsubscribe", list);
    HostSubscriber* s = FindSubscriber(window);
    if (!s || !list) return;
    for (int i = 0; i < HOST_MAX_LIST && list[i] != 0; ++i) {
        for (int k = 0; k < s->messageCount; ++k) {
            if (s->messages[k] != list[i]) continue;
            // The last message fills the gap, as their order has no meaning: taking 5 out of 5,7,9
            // leaves 9,7. One removal is enough because OnSubscribe stores no message twice.
            s->messages[k] = s->messages[--s->messageCount];
            break;
        }
    }
    // A window that listens to nothing gives its slot back; s must not be used after this.
    if (s->messageCount == 0) RemoveSubscriber(s);
}

static void OnStatusText(const char* text)
{
    HostLog(std::string("status ") + (text ? text : ""));
    // A person sees the last status in the host window's title.
    SetWindowTextA(gHost.window, text ? text : "");
}

// Takes ownership of the posted heap copy. It can be freed right after the broadcast because
// SendMessageA returns only when the receiver has handled the text.
static void OnMenuChoice(char* command)
{
    HostBroadcast(command);
    free(command);
}

static LRESULT OnClose(HWND window)
{
    if (gHost.quitOnClose) PostQuitMessage(0);
    else ShowWindow(window, SW_HIDE);
    return 0;
}

static LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case HOST_SUBSCRIBE: OnSubscribe((HWND)wParam, (const UINT*)lParam); return 0;
    case HOST_UNSUBSCRIBE: OnUnsubscribe((HWND)wParam, (const UINT*)lParam); return 0;
    case HOST_STATUSTEXT: OnStatusText((const char*)lParam); return 0;
    case WM_HOST_MENU_CHOICE: OnMenuChoice((char*)lParam); return 0;
    case WM_HOST_MENU_DISMISS: DismissOpenMenu(); return 0;
    case WM_CLOSE: return OnClose(window);
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool CreateHostWindow()
{
    WNDCLASSA wc;
    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = HostWindowProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    // A system colour stands in for a brush here only as its index plus one.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = HOST_WINDOW_CLASS;
    if (!RegisterClassA(&wc)) return false;
    gHost.window = CreateWindowExA(0, HOST_WINDOW_CLASS, "Quarn", WS_OVERLAPPEDWINDOW, 40, 40, 360, 80,
                                   NULL, NULL, wc.hInstance, NULL);
    if (!gHost.window) {
        // Unregistered again so that a later attempt can register the same class name.
        UnregisterClassA(HOST_WINDOW_CLASS, wc.hInstance);
        return false;
    }
    return true;
}

void DestroyHostWindow()
{
    // The window goes first, since a class cannot be unregistered while a window of it exists.
    if (gHost.window) DestroyWindow(gHost.window);
    gHost.window = NULL;
    UnregisterClassA(HOST_WINDOW_CLASS, GetModuleHandleA(NULL));
    gHost.subscriberCount = 0;
}

std::vector<HWND> HostSubscribers()
{
    std::vector<HWND> windows;
    for (int i = 0; i < gHost.subscriberCount; ++i) windows.push_back(gHost.subscribers[i].window);
    return windows;
}

// Sends message to every window subscribed to it; a handler may (un)subscribe meanwhile,
// so the receivers are taken first and each is checked again before it is sent to.
static void SendToSubscribers(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND receivers[HOST_MAX_SUBSCRIBERS];
    int count = 0;
    // The array cannot overflow, as OnSubscribe keeps subscriberCount within HOST_MAX_SUBSCRIBERS.
    for (int i = 0; i < gHost.subscriberCount; ++i)
        if (Subscribes(&gHost.subscribers[i], message)) receivers[count++] = gHost.subscribers[i].window;
    for (int i = 0; i < count; ++i) {
        // If the first receiver's handler unsubscribes the third, the third is skipped; a window
        // that subscribes meanwhile waits for the next message. The record is looked up anew each
        // time because removals shift the table.
        const HostSubscriber* s = FindSubscriber(receivers[i]);
        if (s && Subscribes(s, message)) SendMessageA(receivers[i], message, wParam, lParam);
    }
}

void HostBroadcast(const char* text)
{
    // Logged before sending, so this line comes ahead of whatever the receivers log in response.
    HostLog(std::string("broadcast ") + (text ? text : ""));
    SendToSubscribers(HOST_BROADCAST, 0, (LPARAM)text);
}

void HostReconfigure()
{
    HostLog("reconfigure");
    SendToSubscribers(HOST_RECONFIGURE, 0, 0);
}
