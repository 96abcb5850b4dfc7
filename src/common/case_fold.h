// Zone names compared as every part of the plugin and its tools compares them: whole, and
// without case by Unicode's simple case folding.
#pragma once

// The code point that Unicode's simple case folding gives for cp (cp itself for most).
unsigned long FoldCodePoint(unsigned long cp);
// Whether two names are one name: equal but for case. Where both are valid UTF-8 (ASCII
// included) each character is folded, accents kept ("ZÜRICH" is "Zürich", "ZURICH" is not);
// otherwise (a name in the ANSI code page) only the ASCII letters are.
bool SameZoneName(const char* a, const char* b);
// A hash that is the same for names SameZoneName calls one name.
unsigned long long ZoneNameHash(const char* name);
