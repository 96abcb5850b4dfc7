// Turning "#rrggbb" and "#rgb" colour texts into COLORREF-layout values.
#include "minihost/core/color.h"

#include <string.h>

// Colour text is checked for its prefix, length and digits before three channels are packed, and
// the default lookup runs that same parser on one text, then the other.
static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes color only on success; a null text is refused.
bool ParseColorText(const char* text, ColorValue* color) {
    if (!text || text[0] != '#') return false;
    size_t n = strlen(text + 1);
    if (n != 6 && n != 3) return false;
    int digits[6];
    for (size_t i = 0; i < n; ++i) {
        digits[i] = HexDigit(text[1 + i]);
        if (digits[i] < 0) return false;
    }
    // A short digit times 17 equals that digit doubled: "#f80" gives 255, 136, 0, packed as
    // 0x0088ff.
    unsigned channel[3];
    for (int i = 0; i < 3; ++i)
        channel[i] = n == 6 ? (unsigned)(digits[2 * i] * 16 + digits[2 * i + 1])
                            : (unsigned)(digits[i] * 17);
    *color = (ColorValue)channel[0] | ((ColorValue)channel[1] << 8) | ((ColorValue)channel[2] << 16);
    return true;
}

ColorValue ColorOrDefault(const char* text, const char* fallback) {
    ColorValue color = 0;
    if (ParseColorText(text, &color) || ParseColorText(fallback, &color)) return color;
    return 0;
}
