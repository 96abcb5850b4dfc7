// The "key: value" settings and style format, on a text held in memory.
//
// A line holds a key, its colon, blanks and the value ("zonaro.x: 0"). A key matches a line
// when the line, after optional blanks or tabs, starts with the whole key, compared without
// regard to case. Keys are passed with their colon; a key passed without one must be followed
// by a colon on the line (after optional blanks), so "a" never matches "ab: 1". The value is
// the rest of the line after the colon, without leading and trailing blanks, tabs and CR. The
// first matching line wins, both for reading and for replacing. Lines end at CR LF, LF or a
// lone CR; a UTF-8 byte order mark at the start of the text is no part of the first line.
#pragma once
#include <stddef.h>

// Copies the value of key into value (size bytes, cut when longer, always terminated) and
// gives true; false with value untouched when no line matches.
bool RcFindValue(const char* text, size_t length, const char* key, char* value, size_t size);

// Where the first line of key lies: [*lineStart, *lineEnd) is the line without its line end.
bool RcFindLine(const char* text, size_t length, const char* key, size_t* lineStart,
                size_t* lineEnd);

// The most bytes RcSetValue can produce from a text of length bytes.
size_t RcSetValueBound(size_t length, const char* key, const char* value);

// Writes into out (outSize >= RcSetValueBound) the text with key set to value: the first line
// of key becomes KEY + " " + VALUE, every other byte and line end kept as it was; without such
// a line, KEY + " " + VALUE is appended with the line end of the text's last ended line (CR LF
// when it has none), after one of its own when the text does not end with a line end. A value is written only up to its first CR or LF, so it can never
// make a line of its own. Gives false (out untouched) when outSize is too small.
bool RcSetValue(const char* text, size_t length, const char* key, const char* value, char* out,
                size_t outSize, size_t* outLength);

// A whole integer value: optional sign and decimal digits, nothing else, within 32 bits.
bool RcParseInt(const char* value, int* result);
// "true"/"yes"/"1" and "false"/"no"/"0", without regard to case.
bool RcParseBool(const char* value, bool* result);
