// Texture texts of style files, such as "Raised Gradient Vertical Bevel1", as a host reads them.
//
// Words are separated by blanks or tabs, compared without regard to case, in any order;
// unknown words are ignored. Bevel: "Flat", "Raised" or "Sunken", flat when none is given.
// "Bevel1"/"Bevel2" choose the bevel's position; a raised or sunken bevel without one lies at
// position 1, and a flat texture always has position 0. Fill: "Solid", or a gradient named by
// "Horizontal", "Vertical", "Diagonal", "CrossDiagonal", "PipeCross", "Elliptic", "Rectangle"
// or "Pyramid" (with or without the word "Gradient"); "Gradient" alone is vertical, "Solid"
// wins over any gradient word, and no fill word at all is solid. "Interlaced" darkens every
// other row, and "ParentRelative" marks a texture that is not drawn but shows what lies
// behind it. Of two bevel, position or gradient words the later one counts. An empty or
// missing text is a flat solid texture.
#pragma once
#include "host/style_values.h"

struct TextureFields {
    int bevelStyle;                    // QN_BEVEL_*
    int bevelPosition;                 // 0 when flat, else QN_BEVEL_POSITION_*
    int gradientType;                  // QN_GRADIENT_*
    unsigned char inheritsBackground;  // 1 for "ParentRelative"
    unsigned char interlaced;          // 1 for "Interlaced"
};

void ParseTexture(const char* text, TextureFields* fields);
