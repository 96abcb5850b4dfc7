// zonaro-cli on Windows: the computer's zone from the system, as the tooltip reads it, and
// UTF-8 text shown as written on a console.
#include "tools/zonaro-cli/cli_platform.h"

#include "clock/system_zone.h"

#include <windows.h>

#include <io.h>
#include <stdlib.h>

long ComputerZoneOffsetAt(long long utcSecond) { return SystemZoneOffsetAt(utcSecond); }

// A console shows WriteFile's bytes in its code page, or, through the C runtime, in the ANSI
// one: either way not UTF-8. Its characters are written instead, in pieces that end between two.
void WriteText(FILE* stream, const char* text, size_t length) {
    HANDLE handle = (HANDLE)_get_osfhandle(_fileno(stream));
    DWORD mode;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
        fwrite(text, 1, length, stream);
        return;
    }
    fflush(stream);
    const size_t PIECE = 1024;
    WCHAR wide[PIECE];
    while (length > 0) {
        size_t n = length < PIECE ? length : PIECE;
        while (n < length && n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80) --n;  // not inside a character
        if (n == 0) n = length < PIECE ? length : PIECE;
        int count = MultiByteToWideChar(CP_UTF8, 0, text, (int)n, wide, PIECE);
        DWORD written;
        if (count > 0) WriteConsoleW(handle, wide, (DWORD)count, &written, NULL);
        text += n;
        length -= n;
    }
}
