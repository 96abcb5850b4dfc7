// The all-zones tooltip's colours: the clock's own where they are readable, dimmed night lines.
#pragma once

// Colours in the layout COLORREF gives them: 0x00BBGGRR.
typedef unsigned long TipColor;

// How far apart two colours are for the eye, from 1 (the same) to 21 (black on white):
// the ratio of their relative luminances, each plus 0.05.
double ContrastRatio(TipColor a, TipColor b);

enum {
    // Body text needs this much contrast (times ten) to stay readable ...
    TIP_READABLE_CONTRAST_X10 = 45,
    // ... and a dimmed line at least this much.
    TIP_DIMMED_CONTRAST_X10 = 30
};

// The pair the tooltip draws with: the style's text and background where they are readable
// together, else the system's tooltip pair.
void ChooseTipColors(TipColor styleText, TipColor styleBackground, TipColor systemText,
                     TipColor systemBackground, TipColor* text, TipColor* background);

// The text colour of a night line: moved half way towards the background, or less where that
// would take it under the dimmed contrast; the text colour itself when even a little would.
TipColor DimmedTipColor(TipColor text, TipColor background);
