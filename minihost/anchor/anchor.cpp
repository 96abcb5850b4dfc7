// A module with nothing in it: tests load a copy from a case's folder so that the plugin,
// asking its module handle for its folder, finds that case's files and no other's.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
