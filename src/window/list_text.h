// The list's names as the list writes them: UTF-8 drawn as Unicode, anything else as ANSI text;
// for the host's ANSI functions a UTF-8 name is converted to the ANSI code page.
#pragma once
#include <windows.h>

// DrawTextA for ANSI text, DrawTextW for UTF-8 text; length bytes of text.
int DrawListText(HDC dc, const char* text, int length, RECT* rect, UINT flags);
// The extent of the length bytes of text as DrawListText draws them.
bool MeasureListText(HDC dc, const char* text, int length, SIZE* size);
// The text for a host function taking ANSI text: itself unless UTF-8, else its conversion to
// the ANSI code page (as close as the code page comes) in buffer, of size bytes.
const char* ListTextForHost(const char* text, char* buffer, int size);
// Lines of list text in Unicode, each line converted from UTF-8 or from ANSI as it is written;
// always terminated, cut at out's size (size WCHARs).
void ListTextToWide(const char* text, WCHAR* out, int size);
