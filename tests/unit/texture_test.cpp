// Texture texts into bevel, position, gradient, interlacing and inheritance values.
#include "minihost/core/texture.h"

#include <gtest/gtest.h>
#include <string.h>
#include <string>

// Runs texture texts through ParseTexture and compares the resulting TextureFields one by one. The
// table covers word order, case, blanks, unknown words and conflicting words; a second test covers
// a null text and a very long one. Both start from a struct filled with junk, so the parser has to
// set the defaults itself.
TEST(Texture, ParsesWordsInAnyOrderAndCase) {
    struct Row {
        const char* text;
        int bevel, position, gradient, inherits, interlaced;
    } rows[] = {
        {"Raised Gradient Vertical Bevel1", QN_BEVEL_RAISED, 1, QN_GRADIENT_VERTICAL, 0, 0},
        {"Flat Solid", QN_BEVEL_FLAT, 0, QN_GRADIENT_SOLID, 0, 0},
        {"Sunken Interlaced Diagonal", QN_BEVEL_SUNKEN, 1, QN_GRADIENT_DIAGONAL, 0, 1},
        {"ParentRelative", QN_BEVEL_FLAT, 0, QN_GRADIENT_SOLID, 1, 0},
        {"", QN_BEVEL_FLAT, 0, QN_GRADIENT_SOLID, 0, 0},
        {"qwerty 123 !!", QN_BEVEL_FLAT, 0, QN_GRADIENT_SOLID, 0, 0},
        {"bevel2 GRADIENT crossdiagonal RAISED", QN_BEVEL_RAISED, 2, QN_GRADIENT_CROSSDIAGONAL, 0, 0},
        {"Flat Gradient Vertical", QN_BEVEL_FLAT, 0, QN_GRADIENT_VERTICAL, 0, 0},
        {"Flat Bevel2 Gradient Horizontal", QN_BEVEL_FLAT, 0, QN_GRADIENT_HORIZONTAL, 0, 0},
        {"Raised Gradient", QN_BEVEL_RAISED, 1, QN_GRADIENT_VERTICAL, 0, 0},
        {"Sunken Solid Gradient Pyramid", QN_BEVEL_SUNKEN, 1, QN_GRADIENT_SOLID, 0, 0},
        {"\tGradient\tPipeCross ", QN_BEVEL_FLAT, 0, QN_GRADIENT_PIPECROSS, 0, 0},
        {"Gradient Elliptic", QN_BEVEL_FLAT, 0, QN_GRADIENT_ELLIPTIC, 0, 0},
        {"Gradient Rectangle Interlaced", QN_BEVEL_FLAT, 0, QN_GRADIENT_RECTANGLE, 0, 1},
        {"Raised Sunken Horizontal Vertical", QN_BEVEL_SUNKEN, 1, QN_GRADIENT_VERTICAL, 0, 0},
        {"parentrelative raised", QN_BEVEL_RAISED, 1, QN_GRADIENT_SOLID, 1, 0},
        // Whole words only: a word that merely contains a texture word is unknown.
        {"Raisedd VerticalGradient Diagonals", QN_BEVEL_FLAT, 0, QN_GRADIENT_SOLID, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        TextureFields f;
        // A field the parser failed to write would keep the 0x5a pattern and match no expected
        // value, so even the rows expecting zeros prove a write.
        memset(&f, 0x5a, sizeof f);
        ParseTexture(r.text, &f);
        EXPECT_EQ(f.bevelStyle, r.bevel);
        // Raised or sunken without a bevel word expects position 1, and Bevel2 makes it 2; flat
        // expects 0 even when the text says Bevel2.
        EXPECT_EQ(f.bevelPosition, r.position);
        EXPECT_EQ(f.gradientType, r.gradient);
        EXPECT_EQ(f.inheritsBackground, r.inherits);
        EXPECT_EQ(f.interlaced, r.interlaced);
    }
}

TEST(Texture, MissingAndOverlongTextsAreFlatSolid) {
    TextureFields f;
    memset(&f, 0x5a, sizeof f);
    ParseTexture(nullptr, &f);
    EXPECT_EQ(f.bevelStyle, QN_BEVEL_FLAT);
    EXPECT_EQ(f.gradientType, QN_GRADIENT_SOLID);
    EXPECT_EQ(f.inheritsBackground, 0);

    // The known word sits behind 5000 characters of an unknown one, so it is found only if an
    // overlong word is skipped without ending the parse. The null text before it left the struct
    // flat, so sunken must come from this call.
    std::string text = std::string(5000, 'x') + " Sunken " + std::string(100, 'Y');
    ParseTexture(text.c_str(), &f);
    EXPECT_EQ(f.bevelStyle, QN_BEVEL_SUNKEN);
    EXPECT_EQ(f.bevelPosition, 1);
}
