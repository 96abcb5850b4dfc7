// Splitting a line into blank-separated tokens, with "quoted tokens" kept whole.
#pragma once
#include <stddef.h>

// Fills up to count tokens (each buffer tokenSize bytes, always terminated) and puts the
// rest of the line, after the last token taken, into remainder (remainderSize bytes).
// Returns the number of tokens filled.
int TokenizeLine(const char* text, char** tokens, unsigned count, size_t tokenSize,
                 char* remainder, size_t remainderSize);
