// Telling a list's UTF-8 text from text in the ANSI code page, and counting its characters.
#pragma once
#include <stddef.h>

// Whether the length bytes at text are valid UTF-8 (no overlong forms, no surrogates, nothing
// past U+10FFFF) holding at least one character beyond ASCII. Text that is not, is ANSI.
bool IsUtf8Text(const char* text, size_t length);
// Whether the length bytes at text are valid UTF-8 throughout (plain ASCII is).
bool IsValidUtf8(const char* text, size_t length);
// The code point of the UTF-8 sequence at text (of at most left bytes, at least 1) and its
// length; a byte that starts no valid sequence is taken alone, as its own value.
size_t DecodeUtf8(const char* text, size_t left, unsigned long* cp);
// The characters of a zero-terminated text: UTF-8 ones when it is UTF-8 text, else its bytes.
size_t CharacterCount(const char* text);
// How many bytes the first count characters of the text take (all of it when it has fewer).
size_t CharacterPrefixBytes(const char* text, size_t count);
// The encodings a list file may start in, judged from its first bytes.
enum ListEncoding { LIST_BYTES, LIST_UTF16_LE, LIST_UTF16_BE };
// UTF-16 by its byte order mark, or, without one, by the zero bytes beside each ASCII letter.
// The plugin and the checker both judge a list's first 256 bytes (LIST_HEAD_BYTES).
enum { LIST_HEAD_BYTES = 256 };
ListEncoding DetectListEncoding(const unsigned char* head, size_t size);
