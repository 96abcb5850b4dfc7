// Picks the tooltip's colours from the style and dims night lines, by contrast.
#include "window/tip_colors.h"

#include <math.h>

static double Channel(TipColor c, int shift) {
    double v = ((c >> shift) & 0xFF) / 255.0;
    // Undoes the sRGB transfer curve, since luminance weights apply to linear light, not to stored
    // byte values.
    return v <= 0.04045 ? v / 12.92 : pow((v + 0.055) / 1.055, 2.4);
}

static double Luminance(TipColor c) {
    // Red sits in the low byte, so shift 0 takes the red weight; the weights sum to 1, giving
    // white a luminance of 1.
    return 0.2126 * Channel(c, 0) + 0.7152 * Channel(c, 8) + 0.0722 * Channel(c, 16);
}

double ContrastRatio(TipColor a, TipColor b) {
    double la = Luminance(a), lb = Luminance(b);
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

void ChooseTipColors(TipColor styleText, TipColor styleBackground, TipColor systemText,
                     TipColor systemBackground, TipColor* text, TipColor* background) {
    // Text and background switch as a pair, because mixing one style colour with one system colour
    // could be unreadable.
    bool readable = ContrastRatio(styleText & 0xFFFFFF, styleBackground & 0xFFFFFF) * 10 >= TIP_READABLE_CONTRAST_X10;
    *text = (readable ? styleText : systemText) & 0xFFFFFF;
    *background = (readable ? styleBackground : systemBackground) & 0xFFFFFF;
}

// percent of the way from one colour to the other, channel by channel.
static TipColor Blend(TipColor from, TipColor to, int percent) {
    TipColor out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int a = (int)((from >> shift) & 0xFF), b = (int)((to >> shift) & 0xFF);
        // The result stays between a and b, so no channel spills into its neighbour: 255 to 0 at
        // 50 percent gives 128.
        out |= (TipColor)(a + (b - a) * percent / 100) << shift;
    }
    return out;
}

TipColor DimmedTipColor(TipColor text, TipColor background) {
    // Tries the strongest dimming first: black on white becomes grey 127 at about 4.0 contrast,
    // accepted at once.
    for (int percent = 50; percent > 0; percent -= 10) {
        TipColor dimmed = Blend(text, background, percent);
        if (ContrastRatio(dimmed, background) * 10 >= TIP_DIMMED_CONTRAST_X10) return dimmed;
    }
    return text;
}
