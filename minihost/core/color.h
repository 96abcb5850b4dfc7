// Colour texts of style files: "#rrggbb" or the short "#rgb" (each digit doubled), hex digits
// in either case, nothing else around them.
#pragma once

// A colour in the layout of a Windows COLORREF: red in the low byte, then green, then blue.
typedef unsigned long ColorValue;

bool ParseColorText(const char* text, ColorValue* color);
// text's colour; when text is not a colour, fallback's; when neither is, black.
ColorValue ColorOrDefault(const char* text, const char* fallback);
