// The values a host's ParseItem puts into a StyleItem, apart from Windows so portable code can use them.
#pragma once

enum {
    QN_GRADIENT_SOLID = 0,
    QN_GRADIENT_HORIZONTAL = 1,
    QN_GRADIENT_VERTICAL = 2,
    QN_GRADIENT_DIAGONAL = 3,
    QN_GRADIENT_CROSSDIAGONAL = 4,
    QN_GRADIENT_PIPECROSS = 5,
    QN_GRADIENT_ELLIPTIC = 6,
    QN_GRADIENT_RECTANGLE = 7,
    QN_GRADIENT_PYRAMID = 8
};
enum { QN_BEVEL_FLAT = 0, QN_BEVEL_RAISED = 1, QN_BEVEL_SUNKEN = 2 };
enum { QN_BEVEL_POSITION_1 = 1, QN_BEVEL_POSITION_2 = 2 };
