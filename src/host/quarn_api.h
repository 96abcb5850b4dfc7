// The Quarn host's exported functions, messages and StyleItem record, as a plugin calls them.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdio.h>

// Messages between host, slit and plugin.
#define HOST_SUBSCRIBE 10001
#define HOST_UNSUBSCRIBE 10002
#define HOST_RECONFIGURE 10103
#define HOST_STATUSTEXT 10304
#define HOST_BROADCAST 10901
#define SLIT_ADD 11001
#define SLIT_REMOVE 11002
#define SLIT_UPDATE 11003

// Values the host's ParseItem puts into a StyleItem.
#include "host/style_values.h"

// The host's parsed texture: 304 bytes, allocated by the caller, filled by ParseItem.
struct StyleItem {
    int bevelStyle;                     // offset 0
    int bevelPosition;                  // offset 4
    int gradientType;                   // offset 8
    unsigned char inheritsBackground;   // offset 12: non-zero, the item is not drawn
    unsigned char interlaced;           // offset 13
    unsigned char reserved[290];
};
static_assert(sizeof(StyleItem) == 304, "StyleItem is a 304-byte record");
// The host writes the fields the plugin reads at these places; a reordered field would read
// another one's value.
static_assert(offsetof(StyleItem, bevelStyle) == 0, "bevelStyle at offset 0");
static_assert(offsetof(StyleItem, bevelPosition) == 4, "bevelPosition at offset 4");
static_assert(offsetof(StyleItem, gradientType) == 8, "gradientType at offset 8");
static_assert(offsetof(StyleItem, inheritsBackground) == 12, "inheritsBackground at offset 12");
static_assert(offsetof(StyleItem, interlaced) == 13, "interlaced at offset 13");

// A host menu; only the host knows its inside.
struct Menu;

// Text buffers handed to ReadNextCommand and QNTokenize hold this many bytes: the host
// relies on it and writes up to QN_LINE_SIZE bytes into each token and remainder buffer.
#define QN_LINE_SIZE 4096

extern "C" {
HWND GetQNWnd(void);
const char* GetQNVersion(void);
const char* stylePath(const char* other);

// The text lies in one host buffer, valid until the next ReadString: copy it at once.
const char* ReadString(const char* file, const char* key, const char* defaultText);
int ReadInt(const char* file, const char* key, int defaultValue);
bool ReadBool(const char* file, const char* key, bool defaultValue);
COLORREF ReadColor(const char* file, const char* key, const char* defaultColor);
void WriteString(const char* file, const char* key, const char* value);
void WriteInt(const char* file, const char* key, int value);
void WriteBool(const char* file, const char* key, bool value);

const char* ConfigFileExists(const char* fileName, const char* pluginFolder);
bool FileExists(const char* path);
FILE* FileOpen(const char* path);
bool ReadNextCommand(FILE* file, char* buffer, DWORD size);
void FileClose(FILE* file);
int QNTokenize(const char* text, char** tokens, unsigned count, char* remainder);
bool IsInString(const char* text, const char* fragment);

void ParseItem(const char* texture, StyleItem* item);
void MakeGradient(HDC dc, RECT rect, int gradientType, COLORREF colorFrom, COLORREF colorTo,
                  bool interlaced, int bevelStyle, int bevelPosition, int bevelWidth,
                  COLORREF borderColor, int borderWidth);

void MakeSticky(HWND window);
void RemoveSticky(HWND window);
void SetTransparency(HWND window, BYTE alpha);
void SnapWindowToEdge(WINDOWPOS* position, int distance, bool useScreenSize);

Menu* MakeMenu(const char* title);
void MakeSubmenu(Menu* parent, Menu* child, const char* title);
void MakeMenuItem(Menu* menu, const char* title, const char* command, bool checked);
void ShowMenu(Menu* menu);
void DelMenu(Menu* menu);

HINSTANCE QNExecute(HWND owner, const char* operation, const char* file, const char* arguments,
                    const char* folder, int showCommand, bool noErrorMessages);
}
