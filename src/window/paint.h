// The plugin window's WM_PAINT handler, called by the window procedure.
#pragma once
#include <windows.h>

LRESULT OnPaint(HWND window);
