// The all-zones tooltip's text as its control holds it.
#pragma once
#include <stddef.h>
#include <string>

#include "clock/glance_text.h"

// Room for the lines of a tall screen.
const size_t TIP_TEXT_ROOM = 200 * GLANCE_LINE_BYTES + 1;

// Read in its wide form: the narrow read stops at 80 bytes.
std::wstring TipWide();
// The same in the ANSI code page.
std::string TipText();
