// The tooltip's text, asked of the control itself.
#include "tests/win/support/tip_text.h"

#include <windows.h>
#include <commctrl.h>

#include "state/plugin_state.h"
#include "window/tooltip.h"

// Asks the tooltip control for its text in wide form, which TipText then converts to the ANSI code
// page.
std::wstring TipWide() {
    HWND tip = GlanceTipWindow();
    static WCHAR wide[TIP_TEXT_ROOM];
    // The buffer is static: emptied first, it cannot return the previous call's text if the
    // control writes nothing.
    wide[0] = 0;
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = gState.pluginWindow;
    tool.uId = (UINT_PTR)gState.pluginWindow;
    tool.lpszText = wide;
    SendMessageW(tip, TTM_GETTEXTW, TIP_TEXT_ROOM, (LPARAM)&tool);
    return wide;
}

std::string TipText() {
    static char narrow[TIP_TEXT_ROOM * 2];
    narrow[0] = '\0';
    WideCharToMultiByte(CP_ACP, 0, TipWide().c_str(), -1, narrow, sizeof narrow, NULL, NULL);
    return narrow;
}
