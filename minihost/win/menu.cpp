// Host menus as real Win32 popup menus: built by plugins, headed by their titles, shown at the
// cursor; a choice, by a person or by the harness, broadcasts its command.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "common/text.h"
#include "host/quarn_api.h"
#include "minihost/win/host_state.h"

#define MENU_TITLE_SIZE 256
// Item ids start here; 0 is what TrackPopupMenu answers for "nothing chosen".
#define MENU_FIRST_ID 1
#define MENU_LAST_ID 0x7FFF

struct MenuItem {
    char title[MENU_TITLE_SIZE];
    char command[TEXT_SIZE];
    bool checked;
    Menu* submenu;
    UINT id;
    MenuItem* next;
};

struct Menu {
    HMENU popup;
    char title[MENU_TITLE_SIZE];
    Menu* owner;           // the parent a submenu was appended to; it is freed with it
    MenuItem* firstItem;
    MenuItem* lastItem;
    Menu* nextLive;        // every live menu, so a stale pointer is recognised
};

// A picture of the open menu: each tick of its timer moves the keyboard selection one item
// towards the submenu to open, opens it, and once it shows saves the screen and closes the menu.
#define MENU_SHOT_TIMER 0x5A11
#define MENU_SHOT_TICK_MS 150
#define MENU_SHOT_MAX_TICKS 60
#define MENU_POPUP_CLASS "#32768"
struct MenuShot {
    char path[MAX_PATH];
    char submenu[MENU_TITLE_SIZE];
    HWND plugin;
    HMENU popup;       // the menu shown
    int ticks;
    bool opened;       // the submenu was asked to open
    bool taken;
};
static MenuShot gMenuShot;

static Menu* gLiveMenus = NULL;
static UINT gNextId = MENU_FIRST_ID;
static char gQueuedChoice[TEXT_SIZE];
static bool gChoiceQueued = false;
static bool gMenuOpen = false;

int HostLiveMenus()
{
    int count = 0;
    for (Menu* m = gLiveMenus; m; m = m->nextLive) ++count;
    return count;
}

static bool IsLive(const Menu* menu)
{
    for (Menu* m = gLiveMenus; m; m = m->nextLive)
        if (m == menu) return true;
    return false;
}

void HostChooseMenuItem(const char* command)
{
    gChoiceQueued = command != NULL;
    CopyText(gQueuedChoice, sizeof gQueuedChoice, command ? command : "");
}

extern "C" Menu* MakeMenu(const char* title)
{
    Menu* menu = (Menu*)calloc(1, sizeof(Menu));
    if (!menu) return NULL;
    menu->popup = CreatePopupMenu();
    if (!menu->popup) {
        free(menu);
        return NULL;
    }
    CopyText(menu->title, sizeof menu->title, title ? title : "");
    // The title heads the popup as a line that cannot be chosen, set off by a separator.
    if (menu->title[0]) {
        AppendMenuA(menu->popup, MF_STRING | MF_DISABLED | MF_GRAYED, 0, menu->title);
        AppendMenuA(menu->popup, MF_SEPARATOR, 0, NULL);
    }
    menu->nextLive = gLiveMenus;
    gLiveMenus = menu;
    return menu;
}

static MenuItem* AppendItem(Menu* menu, const char* title)
{
    MenuItem* item = (MenuItem*)calloc(1, sizeof(MenuItem));
    if (!item) return NULL;
    CopyText(item->title, sizeof item->title, title ? title : "");
    if (menu->lastItem) menu->lastItem->next = item;
    else menu->firstItem = item;
    menu->lastItem = item;
    return item;
}

extern "C" void MakeSubmenu(Menu* parent, Menu* child, const char* title)
{
    if (!IsLive(parent) || !IsLive(child) || child->owner || child == parent) return;
    MenuItem* item = AppendItem(parent, title);
    if (!item) return;
    item->submenu = child;
    child->owner = parent;
    AppendMenuA(parent->popup, MF_POPUP | MF_STRING, (UINT_PTR)child->popup, item->title);
}

extern "C" void MakeMenuItem(Menu* menu, const char* title, const char* command, bool checked)
{
    if (!IsLive(menu)) return;
    MenuItem* item = AppendItem(menu, title);
    if (!item) return;
    CopyText(item->command, sizeof item->command, command ? command : "");
    item->checked = checked;
    item->id = gNextId;
    gNextId = gNextId >= MENU_LAST_ID ? MENU_FIRST_ID : gNextId + 1;
    AppendMenuA(menu->popup, MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), item->id, item->title);
}

// "menu | TITLE" for each menu, "menu |  item TITLE|COMMAND|checked" for its items, one blank deeper per level.
static void LogTree(const Menu* menu, const char* title, int depth)
{
    char line[TEXT_SIZE + 2 * MENU_TITLE_SIZE];
    snprintf(line, sizeof line, "menu | %*s%s", depth, "", title);
    HostLog(line);
    for (const MenuItem* item = menu->firstItem; item; item = item->next) {
        if (item->submenu) {
            LogTree(item->submenu, item->title, depth + 1);
            continue;
        }
        snprintf(line, sizeof line, "menu | %*sitem %s|%s|%s", depth + 1, "", item->title, item->command,
                 item->checked ? "checked" : "unchecked");
        HostLog(line);
    }
}

static const MenuItem* FindById(const Menu* menu, UINT id)
{
    for (const MenuItem* item = menu->firstItem; item; item = item->next) {
        const MenuItem* found = item->submenu ? FindById(item->submenu, id) : (item->id == id ? item : NULL);
        if (found) return found;
    }
    return NULL;
}

static const MenuItem* FindByCommand(const Menu* menu, const char* command)
{
    for (const MenuItem* item = menu->firstItem; item; item = item->next) {
        const MenuItem* found =
            item->submenu ? FindByCommand(item->submenu, command) : (strcmp(item->command, command) == 0 ? item : NULL);
        if (found) return found;
    }
    return NULL;
}

// The choice reaches the plugins once the message loop runs again, after ShowMenu has returned.
static void PostChoice(const char* command)
{
    char* copy = _strdup(command);
    if (copy && !PostMessageA(gHost.window, WM_HOST_MENU_CHOICE, 0, (LPARAM)copy)) free(copy);
}

void HostShootNextMenu(HWND plugin, const char* path, const char* submenu)
{
    memset(&gMenuShot, 0, sizeof gMenuShot);
    CopyText(gMenuShot.path, sizeof gMenuShot.path, path ? path : "");
    CopyText(gMenuShot.submenu, sizeof gMenuShot.submenu, submenu ? submenu : "");
    gMenuShot.plugin = plugin;
}

struct MenuWindows {
    RECT area;
    int count;
    HWND first;
};

// Every popup menu window of this thread that shows, and the area they cover together.
static BOOL CALLBACK AddMenuWindow(HWND window, LPARAM data)
{
    MenuWindows* found = (MenuWindows*)data;
    char cls[16] = "";
    GetClassNameA(window, cls, sizeof cls);
    RECT r;
    if (strcmp(cls, MENU_POPUP_CLASS) != 0 || !IsWindowVisible(window) ||
        GetWindowThreadProcessId(window, NULL) != GetCurrentThreadId() || !GetWindowRect(window, &r))
        return TRUE;
    if (found->count++ == 0) found->first = window;
    UnionRect(&found->area, &found->area, &r);
    return TRUE;
}

static int SubmenuPosition(HMENU popup, const char* title)
{
    int count = GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i) {
        char text[MENU_TITLE_SIZE] = "";
        GetMenuStringA(popup, (UINT)i, text, sizeof text, MF_BYPOSITION);
        if (GetSubMenu(popup, i) && strcmp(text, title) == 0) return i;
    }
    return -1;
}

static void EndMenuShot(HWND host, bool ok)
{
    KillTimer(host, MENU_SHOT_TIMER);
    HostLog(std::string(ok ? "screenshot " : "screenshot failed ") + gMenuShot.path);
    gMenuShot.path[0] = '\0';
    EndMenu();
}

static void CALLBACK MenuShotTick(HWND host, UINT, UINT_PTR, DWORD)
{
    MenuWindows shown;
    memset(&shown, 0, sizeof shown);
    EnumWindows(AddMenuWindow, (LPARAM)&shown);
    if (++gMenuShot.ticks > MENU_SHOT_MAX_TICKS) return EndMenuShot(host, false);
    if (shown.count == 0) return;  // not open yet
    if (gMenuShot.submenu[0] && !gMenuShot.opened) {
        int position = SubmenuPosition(gMenuShot.popup, gMenuShot.submenu);
        if (position < 0) return EndMenuShot(host, false);
        // The menu's own loop reads the keys; selected, the submenu opens to the right.
        bool selected = (GetMenuState(gMenuShot.popup, (UINT)position, MF_BYPOSITION) & MF_HILITE) != 0;
        PostMessageA(shown.first, WM_KEYDOWN, selected ? VK_RIGHT : VK_DOWN, 0);
        gMenuShot.opened = selected;
        return;
    }
    if (gMenuShot.submenu[0] && shown.count < 2) return;  // the submenu is still opening
    if (!gMenuShot.taken) {
        gMenuShot.taken = true;  // one tick more to paint
        return;
    }
    RECT area = shown.area, plugin;
    if (IsWindow(gMenuShot.plugin) && GetWindowRect(gMenuShot.plugin, &plugin)) UnionRect(&area, &area, &plugin);
    InflateRect(&area, 8, 8);
    EndMenuShot(host, HostScreenshotArea(area, gMenuShot.path));
}

extern "C" void ShowMenu(Menu* menu)
{
    HostLog("menu show");
    if (!IsLive(menu)) return;
    LogTree(menu, menu->title, 0);
    bool shoot = gMenuShot.path[0] != '\0';
    bool dismiss = !shoot && (gHost.autoDismissMenus || gChoiceQueued);
    if (dismiss) PostMessageA(gHost.window, WM_HOST_MENU_DISMISS, 0, 0);
    if (shoot) {
        gMenuShot.popup = menu->popup;
        SetTimer(gHost.window, MENU_SHOT_TIMER, MENU_SHOT_TICK_MS, MenuShotTick);
    }
    POINT cursor;
    GetCursorPos(&cursor);
    SetForegroundWindow(gHost.window);
    gMenuOpen = true;
    UINT id = (UINT)TrackPopupMenu(menu->popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0,
                                   gHost.window, NULL);
    gMenuOpen = false;
    if (shoot && gMenuShot.path[0]) EndMenuShot(gHost.window, false);  // closed before its picture
    // The popup may not have opened when the dismissal arrived; a pending one must not linger.
    MSG stale;
    while (PeekMessageA(&stale, gHost.window, WM_HOST_MENU_DISMISS, WM_HOST_MENU_DISMISS, PM_REMOVE)) {}
    const MenuItem* chosen = NULL;
    if (gChoiceQueued) {
        gChoiceQueued = false;
        chosen = FindByCommand(menu, gQueuedChoice);
        if (!chosen) HostLog(std::string("menu no item ") + gQueuedChoice);
    } else if (id != 0) {
        chosen = FindById(menu, id);
    }
    if (chosen) PostChoice(chosen->command);
}

void DismissOpenMenu()
{
    if (gMenuOpen) EndMenu();
}

void DropPendingMenuChoices()
{
    if (!gHost.window) return;
    MSG pending;
    while (PeekMessageA(&pending, gHost.window, WM_HOST_MENU_CHOICE, WM_HOST_MENU_CHOICE, PM_REMOVE))
        free((char*)pending.lParam);
    while (PeekMessageA(&pending, gHost.window, WM_HOST_MENU_DISMISS, WM_HOST_MENU_DISMISS, PM_REMOVE)) {}
}

static void Unlink(Menu* menu)
{
    for (Menu** link = &gLiveMenus; *link; link = &(*link)->nextLive) {
        if (*link != menu) continue;
        *link = menu->nextLive;
        return;
    }
}

// Frees the records of a menu and of every submenu it owns; the Win32 menus go with DestroyMenu.
static void FreeTree(Menu* menu)
{
    MenuItem* item = menu->firstItem;
    while (item) {
        MenuItem* next = item->next;
        if (item->submenu) FreeTree(item->submenu);
        free(item);
        item = next;
    }
    Unlink(menu);
    free(menu);
}

extern "C" void DelMenu(Menu* menu)
{
    // A submenu belongs to its parent and goes when the parent does.
    if (!IsLive(menu) || menu->owner) return;
    HostLog("menu delete");
    DestroyMenu(menu->popup);  // takes every attached submenu with it
    FreeTree(menu);
}

HMENU HostMenuHandle(Menu* menu) { return IsLive(menu) ? menu->popup : NULL; }
