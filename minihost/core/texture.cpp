// Reading texture texts word by word into bevel, fill, interlacing and inheritance values.
#include "minihost/core/texture.h"

#include <string.h>

#include "common/text.h"

// Turns a texture text into fields in two stages. ParseTexture first walks the words, storing
// bevel style and flags directly but only noting position and fill words in locals. Gradient names
// are looked up in the table below. After the last word the notes are combined, which makes the
// result independent of word order between the groups.
struct GradientWord {
    const char* word;
    int type;
};

static const GradientWord kGradientWords[] = {
    {"horizontal", QN_GRADIENT_HORIZONTAL}, {"vertical", QN_GRADIENT_VERTICAL},
    {"diagonal", QN_GRADIENT_DIAGONAL},     {"crossdiagonal", QN_GRADIENT_CROSSDIAGONAL},
    {"pipecross", QN_GRADIENT_PIPECROSS},   {"elliptic", QN_GRADIENT_ELLIPTIC},
    {"rectangle", QN_GRADIENT_RECTANGLE},   {"pyramid", QN_GRADIENT_PYRAMID},
};

void ParseTexture(const char* text, TextureFields* fields) {
    memset(fields, 0, sizeof *fields);
    // Position 0 means no position word was seen; gradient uses -1 for that, so a type of value 0
    // would still count as chosen.
    int position = 0, gradient = -1;
    bool solid = false, gradientWord = false;
    const char* p = text ? text : "";
    char word[32];
    while (*p) {
        p += strspn(p, " \t");
        size_t n = strcspn(p, " \t");
        // Trailing blanks leave an empty word at the terminator, which ends the loop.
        if (n == 0) break;
        // Longer words are no texture word; cutting them could make one of them.
        if (n < sizeof word) {
            memcpy(word, p, n);
            word[n] = '\0';
            if (CompareNoCase(word, "flat") == 0) fields->bevelStyle = QN_BEVEL_FLAT;
            else if (CompareNoCase(word, "raised") == 0) fields->bevelStyle = QN_BEVEL_RAISED;
            else if (CompareNoCase(word, "sunken") == 0) fields->bevelStyle = QN_BEVEL_SUNKEN;
            else if (CompareNoCase(word, "bevel1") == 0) position = QN_BEVEL_POSITION_1;
            else if (CompareNoCase(word, "bevel2") == 0) position = QN_BEVEL_POSITION_2;
            else if (CompareNoCase(word, "solid") == 0) solid = true;
            else if (CompareNoCase(word, "gradient") == 0) gradientWord = true;
            else if (CompareNoCase(word, "interlaced") == 0) fields->interlaced = 1;
            else if (CompareNoCase(word, "parentrelative") == 0) fields->inheritsBackground = 1;
            else {
                for (const GradientWord& g : kGradientWords) {
                    if (CompareNoCase(word, g.word) == 0) gradient = g.type;
                }
            }
        }
        p += n;
    }
    // Decided only now because the position may come before the style: "Bevel2 Raised" gives
    // position 2, while "Flat Bevel2" keeps the 0 from memset.
    if (fields->bevelStyle != QN_BEVEL_FLAT)
        fields->bevelPosition = position ? position : QN_BEVEL_POSITION_1;
    // "Gradient Solid Diagonal" ends up solid, and "Diagonal Gradient" stays diagonal. With no
    // fill word the zero from memset stands.
    if (solid)
        fields->gradientType = QN_GRADIENT_SOLID;
    else if (gradient >= 0)
        fields->gradientType = gradient;
    else if (gradientWord)
        fields->gradientType = QN_GRADIENT_VERTICAL;
}
