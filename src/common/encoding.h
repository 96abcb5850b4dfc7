// Telling a list's UTF-8 text from text in the ANSI code page, and counting its characters.
#pragma once
#include <stddef.h>

// Whether the length bytes at text are valid UTF-8 (no overlong forms, no surrogates, nothing
// past U+10FFFF) holding at least one character beyond ASCII. Text that is not, is ANSI.
bool IsUtf8Text(const char* text, size_t length);
// The characters of a zero-terminated text: UTF-8 ones when it is UTF-8 text, else its bytes.
size_t CharacterCount(const char* text);
// How many bytes the first count characters of the text take (all of it when it has fewer).
size_t CharacterPrefixBytes(const char* text, size_t count);
// Whether the text begins with a UTF-16 byte order mark (FF FE or FE FF), as a line read
// byte by byte from a file saved as UTF-16 does.
bool StartsWithUtf16Mark(const char* text);
