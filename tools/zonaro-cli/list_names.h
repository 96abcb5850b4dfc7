// Names in any language on a UTF-8 terminal: list text printed as UTF-8, patterns folded to ASCII.
#pragma once
#include <stddef.h>
#include <stdio.h>

// Writes UTF-8 (or ASCII) text to out as it is, through WriteText.
void PutText(const char* text, FILE* out);
// Formats into a bounded buffer (longer results are cut) and writes the result as PutText does.
void PrintText(FILE* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes the text to out in UTF-8: each line as it is when it is UTF-8 (or ASCII), else read
// as Windows-1252, the ANSI code page lists are mostly written in.
void PutListText(const char* text, FILE* out);
// The pattern in ASCII for comparing with the tz database's names: UTF-8 (or, when it is not,
// Windows-1252, as a Windows console passes arguments) with its Latin letters' accents dropped,
// "S\xC3\xA3o" giving "Sao"; other characters are kept as they are.
void FoldPatternToAscii(const char* pattern, char* out, size_t size);
