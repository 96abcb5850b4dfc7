// Names drawn and handed on as the list writes them: valid UTF-8 as Unicode, other bytes as ANSI.
#include "window/list_text.h"

#include <string.h>

#include "common/encoding.h"
#include "common/text.h"

// Room for any name the loader keeps, in UTF-16.
static WCHAR gWide[TEXT_SIZE];

// The length bytes of UTF-8 text in gWide, its length in WCHARs; 0 for text that is not
// UTF-8 (or empty).
static int WidenUtf8(const char* text, int length) {
    if (length <= 0 || !IsUtf8Text(text, (size_t)length)) return 0;
    return MultiByteToWideChar(CP_UTF8, 0, text, length, gWide, TEXT_SIZE);
}

int DrawListText(HDC dc, const char* text, int length, RECT* rect, UINT flags) {
    int wide = WidenUtf8(text, length);
    if (wide > 0) return DrawTextW(dc, gWide, wide, rect, flags);
    return DrawTextA(dc, text, length, rect, flags);
}

bool MeasureListText(HDC dc, const char* text, int length, SIZE* size) {
    int wide = WidenUtf8(text, length);
    if (wide > 0) return GetTextExtentPoint32W(dc, gWide, wide, size) != FALSE;
    return GetTextExtentPoint32A(dc, text, length, size) != FALSE;
}

const char* ListTextForHost(const char* text, char* buffer, int size) {
    int wide = WidenUtf8(text, (int)strlen(text));
    if (wide <= 0 || size <= 0) return text;
    int written = WideCharToMultiByte(CP_ACP, 0, gWide, wide, buffer, size - 1, NULL, NULL);
    buffer[written > 0 ? written : 0] = '\0';
    return buffer;
}

void ListTextToWide(const char* text, WCHAR* out, int size) {
    if (size <= 0) return;
    int used = 0;
    while (*text && used < size - 1) {
        const char* end = strchr(text, '\n');
        int length = end ? (int)(end - text) + 1 : (int)strlen(text);
        UINT codePage = IsUtf8Text(text, (size_t)length) ? CP_UTF8 : CP_ACP;
        int written = MultiByteToWideChar(codePage, 0, text, length, out + used, size - 1 - used);
        if (written <= 0) break;   // no room for the whole line
        used += written;
        text += length;
    }
    out[used] = 0;
}
