// A plugin whose only work is the clock's 250 ms timer: a small window whose tick reads the
// clock and breaks it down, as the plugin's tick does in a minute that has not turned. Idling in
// Quarn.exe it shows what the timer's wake-ups alone cost under Wine.
#include <windows.h>
#include <string.h>
#include <time.h>

namespace {

const char* const kClass = "ZonaroBenchBareTimer";
const UINT_PTR kTimer = 1;
HWND gWindow = NULL;
int gMinute;  // keeps the tick's work from being optimised away

LRESULT CALLBACK BareTimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kTimer) {
        time_t now = time(NULL);
        const struct tm* utc = gmtime(&now);
        if (utc) gMinute = utc->tm_min;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

extern "C" int beginPlugin(HINSTANCE module) {
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = BareTimerProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kClass;
    if (!RegisterClassA(&windowClass)) return 1;
    gWindow = CreateWindowExA(WS_EX_TOOLWINDOW, kClass, NULL, WS_POPUP | WS_VISIBLE, 10, 10, 120, 20, NULL,
                              NULL, module, NULL);
    if (gWindow && SetTimer(gWindow, kTimer, 250, NULL)) return 0;
    if (gWindow) DestroyWindow(gWindow);
    gWindow = NULL;
    UnregisterClassA(kClass, module);
    return 1;
}

extern "C" void endPlugin(HINSTANCE module) {
    if (!gWindow) return;
    KillTimer(gWindow, kTimer);
    DestroyWindow(gWindow);
    gWindow = NULL;
    UnregisterClassA(kClass, module);
}
