// A person at the stand-in host's popup menu: keys and clicks through the system's input
// queue. It moves the shared cursor and sends keys to whatever is in front, so it runs alone.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "host/quarn_api.h"
#include "minihost/harness.h"

namespace {

const UINT kBroadcast[] = {HOST_BROADCAST, 0};

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::vector<std::string>* got = (std::vector<std::string>*)GetWindowLongPtrA(window, GWLP_USERDATA);
    if (got && message == HOST_BROADCAST) {
        got->push_back((const char*)lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// What a person does in an open popup, sent through the system's input queue once the
// popup's own loop runs; a later timer closes a popup that stayed open.
enum Gesture { KEYS, CLICK_ITEM };
struct PersonAtMenu {
    Gesture gesture;
    std::vector<WORD> keys;
    HMENU menu;
    int position;
};
PersonAtMenu gPerson;

void PressKey(WORD key)
{
    INPUT input[2] = {};
    for (INPUT& i : input) {
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = key;
    }
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

void CALLBACK ActAtMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(NULL, timer);
    if (gPerson.gesture == KEYS) {
        for (WORD key : gPerson.keys) PressKey(key);
        return;
    }
    RECT item;
    if (!GetMenuItemRect(NULL, gPerson.menu, gPerson.position, &item)) return;
    SetCursorPos((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    INPUT input[3] = {};
    for (INPUT& i : input) i.type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, input, sizeof(INPUT));
}

void CALLBACK CloseStaleMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(NULL, timer);
    EndMenu();
}

TEST(HostMenuInput, APersonsChoiceInTheOpenMenuBroadcastsItsCommand)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ReceiverProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "HostInputReceiver";
    ASSERT_TRUE(RegisterClassA(&wc));
    HostOptions options;
    options.autoDismissMenus = false;   // the popup waits for a person, as in a real shell
    HostStart(options);
    std::vector<std::string> broadcasts;
    HWND w = CreateWindowExA(WS_EX_TOOLWINDOW, "HostInputReceiver", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                             GetModuleHandleA(NULL), NULL);
    SetWindowLongPtrA(w, GWLP_USERDATA, (LONG_PTR)&broadcasts);
    SendMessageA(GetQNWnd(), HOST_SUBSCRIBE, (WPARAM)w, (LPARAM)kBroadcast);

    struct Row {
        const char* name;
        Gesture gesture;
        std::vector<WORD> keys;
        int position;
        std::vector<std::string> broadcasts;
    } rows[] = {
        {"down to the first item, enter", KEYS, {VK_DOWN, VK_DOWN, VK_RETURN}, 0, {"@Test First"}},
        {"down to the second item, enter", KEYS, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 0, {"@Test Second"}},
        {"escape", KEYS, {VK_ESCAPE}, 0, {}},
        {"click on the second item", CLICK_ITEM, {}, 3, {"@Test Second"}},
        {"click on the title", CLICK_ITEM, {}, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        broadcasts.clear();
        Menu* top = MakeMenu("Zonaro");
        MakeMenuItem(top, "First", "@Test First", false);
        MakeMenuItem(top, "Second", "@Test Second", true);
        gPerson = PersonAtMenu{row.gesture, row.keys, HostMenuHandle(top), row.position};
        SetTimer(NULL, 0, 100, ActAtMenu);
        UINT_PTR guard = SetTimer(NULL, 0, 3000, CloseStaleMenu);
        ShowMenu(top);
        KillTimer(NULL, guard);
        HostPump(50);
        EXPECT_EQ(row.broadcasts, broadcasts);
        DelMenu(top);
    }
    DestroyWindow(w);
    HostStop();
    UnregisterClassA("HostInputReceiver", GetModuleHandleA(NULL));
}

}  // namespace
