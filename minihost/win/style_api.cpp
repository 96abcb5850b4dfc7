// The host's texture parsing and gradient drawing: ParseItem and MakeGradient.
//
// MakeGradient paints the rectangle: the fill (solid in the start colour; horizontal runs left
// to right, vertical top to bottom, diagonal from the top-left corner and crossdiagonal from
// the top-right corner to the opposite one; pipecross, elliptic, rectangle and pyramid run
// from the start colour at the centre to the end colour at the edges), every other row a
// little darker when interlaced, then a raised (light top and left, dark bottom and right) or
// sunken (the reverse) bevel bevelWidth pixels deep, inset by the border at position 1 and by
// border plus bevel width at position 2, and last the border, borderWidth pixels of the border
// colour inside the rectangle's edge. Only the rectangle's visible part is computed, in
// memory, and set in one transfer per band of rows, so nothing outside it is touched; bad
// widths are clamped to the rectangle, and an empty or inverted rectangle draws nothing.
#include <windows.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "host/quarn_api.h"
#include "minihost/core/texture.h"

extern "C" void ParseItem(const char* texture, StyleItem* item) {
    if (!item) return;
    memset(item, 0, sizeof *item);
    TextureFields fields;
    ParseTexture(texture, &fields);
    item->bevelStyle = fields.bevelStyle;
    item->bevelPosition = fields.bevelPosition;
    item->gradientType = fields.gradientType;
    item->inheritsBackground = fields.inheritsBackground;
    item->interlaced = fields.interlaced;
}

// A band's pixels stay under this many, whatever the rectangle's size.
enum { BAND_PIXELS = 1 << 20 };
// Blend positions are fixed-point: 0 is the start colour, ONE the end colour.
enum { ONE = 1 << 16 };

// One fill, in the rectangle's own coordinates (0,0 is its top-left pixel).
struct GradientJob {
    long long width, height;
    int type;
    COLORREF from, to;
    bool interlaced;
    int bevelStyle;
    long long bevelInset, bevelWidth, borderWidth;
    DWORD borderPixel;
    long long firstColumn;  // the rectangle's column of the first visible one
    int columns;
};

// Per visible column: its place from left (0) to right (ONE), its distance from the centre
// (0) to either edge (ONE), and for horizontal gradients its finished colour.
struct ColumnTables {
    int* place;
    int* fromCentre;
    DWORD* color;
};

static long long Clamp(long long value, long long low, long long high) {
    return value < low ? low : value > high ? high : value;
}

static int Place(long long at, long long size) { return size > 1 ? (int)(at * ONE / (size - 1)) : ONE / 2; }
static int FromCentre(int place) { return place * 2 - ONE >= 0 ? place * 2 - ONE : ONE - place * 2; }

static int Mix(int a, int b, int t) { return a + (int)(((long long)(b - a) * t + ONE / 2) >> 16); }

// The DIB's blue-green-red word between the two colours.
static DWORD Blend(const GradientJob& job, int t) {
    return (DWORD)Mix(GetBValue(job.from), GetBValue(job.to), t) |
           ((DWORD)Mix(GetGValue(job.from), GetGValue(job.to), t) << 8) |
           ((DWORD)Mix(GetRValue(job.from), GetRValue(job.to), t) << 16);
}

static DWORD PixelOf(COLORREF c) { return (DWORD)GetBValue(c) | ((DWORD)GetGValue(c) << 8) | ((DWORD)GetRValue(c) << 16); }

// Per channel: c - c/8, c + (255 - c)/2 and c/2, without carries between channels.
static DWORD Dimmed(DWORD p) { return p - ((p >> 3) & 0x1F1F1F); }
static DWORD Lighter(DWORD p) { return p + (((0xFFFFFF - p) >> 1) & 0x7F7F7F); }
static DWORD Darker(DWORD p) { return (p >> 1) & 0x7F7F7F; }

static int CentreBlend(int type, int dx, int dy) {
    switch (type) {
    case QN_GRADIENT_PIPECROSS: return dx < dy ? dx : dy;
    case QN_GRADIENT_RECTANGLE: return dx > dy ? dx : dy;
    case QN_GRADIENT_PYRAMID: return (dx + dy) / 2;
    default: {
        double t = sqrt(((double)dx * dx + (double)dy * dy) / 2);
        return t > ONE ? ONE : (int)t;
    }
    }
}

static void FillRow(const GradientJob& job, const ColumnTables& tables, long long y, DWORD* line) {
    int fy = Place(y, job.height), dy = FromCentre(fy);
    switch (job.type) {
    case QN_GRADIENT_HORIZONTAL:
        memcpy(line, tables.color, (size_t)job.columns * sizeof(DWORD));
        return;
    case QN_GRADIENT_VERTICAL: {
        DWORD p = Blend(job, job.height > 1 ? fy : 0);
        for (int c = 0; c < job.columns; ++c) line[c] = p;
        return;
    }
    case QN_GRADIENT_DIAGONAL:
        for (int c = 0; c < job.columns; ++c) line[c] = Blend(job, (tables.place[c] + fy) / 2);
        return;
    case QN_GRADIENT_CROSSDIAGONAL:
        for (int c = 0; c < job.columns; ++c) line[c] = Blend(job, (ONE - tables.place[c] + fy) / 2);
        return;
    case QN_GRADIENT_PIPECROSS:
    case QN_GRADIENT_ELLIPTIC:
    case QN_GRADIENT_RECTANGLE:
    case QN_GRADIENT_PYRAMID:
        for (int c = 0; c < job.columns; ++c) line[c] = Blend(job, CentreBlend(job.type, tables.fromCentre[c], dy));
        return;
    default: {
        DWORD p = PixelOf(job.from);
        for (int c = 0; c < job.columns; ++c) line[c] = p;
        return;
    }
    }
}

// -1 inside the bevel's ring on its dark side, 1 on its light side, 0 elsewhere.
static int BevelSide(const GradientJob& job, long long x, long long y) {
    long long left = x - job.bevelInset, top = y - job.bevelInset;
    long long right = job.width - 1 - job.bevelInset - x, bottom = job.height - 1 - job.bevelInset - y;
    if (left < 0 || top < 0 || right < 0 || bottom < 0) return 0;
    long long nearLight = left < top ? left : top, nearDark = right < bottom ? right : bottom;
    long long nearest = nearLight < nearDark ? nearLight : nearDark;
    if (nearest >= job.bevelWidth) return 0;
    int side = nearLight <= nearDark ? 1 : -1;
    return job.bevelStyle == QN_BEVEL_RAISED ? side : -side;
}

// Shades the row's pixels in [from, to) (the rectangle's columns) that lie on the bevel.
static void BevelSpan(const GradientJob& job, long long y, long long from, long long to, DWORD* line) {
    from = Clamp(from, job.firstColumn, job.firstColumn + job.columns);
    to = Clamp(to, job.firstColumn, job.firstColumn + job.columns);
    for (long long x = from; x < to; ++x) {
        int side = BevelSide(job, x, y);
        DWORD* p = line + (x - job.firstColumn);
        if (side > 0) *p = Lighter(*p);
        if (side < 0) *p = Darker(*p);
    }
}

static void BorderSpan(const GradientJob& job, long long from, long long to, DWORD* line) {
    from = Clamp(from, job.firstColumn, job.firstColumn + job.columns);
    to = Clamp(to, job.firstColumn, job.firstColumn + job.columns);
    for (long long x = from; x < to; ++x) line[x - job.firstColumn] = job.borderPixel;
}

static void RenderRow(const GradientJob& job, const ColumnTables& tables, long long y, DWORD* line) {
    FillRow(job, tables, y, line);
    if (job.interlaced && (y & 1)) {
        for (int c = 0; c < job.columns; ++c) line[c] = Dimmed(line[c]);
    }
    bool bevelled = (job.bevelStyle == QN_BEVEL_RAISED || job.bevelStyle == QN_BEVEL_SUNKEN) && job.bevelWidth > 0;
    long long inset = job.bevelInset, depth = job.bevelWidth;
    if (bevelled && y >= inset && y < job.height - inset) {
        if (y < inset + depth || y >= job.height - inset - depth) {
            BevelSpan(job, y, inset, job.width - inset, line);
        } else {
            BevelSpan(job, y, inset, inset + depth, line);
            BevelSpan(job, y, job.width - inset - depth, job.width - inset, line);
        }
    }
    long long border = job.borderWidth;
    if (y < border || y >= job.height - border) {
        BorderSpan(job, 0, job.width, line);
    } else {
        BorderSpan(job, 0, border, line);
        BorderSpan(job, job.width - border, job.width, line);
    }
}

extern "C" void MakeGradient(HDC dc, RECT rect, int gradientType, COLORREF colorFrom, COLORREF colorTo,
                             bool interlaced, int bevelStyle, int bevelPosition, int bevelWidth,
                             COLORREF borderColor, int borderWidth) {
    if (!dc || rect.right <= rect.left || rect.bottom <= rect.top) return;
    RECT visible = rect, clip;
    int region = GetClipBox(dc, &clip);
    if (region == NULLREGION) return;
    if (region != ERROR && !IntersectRect(&visible, &rect, &clip)) return;

    GradientJob job;
    job.width = (long long)rect.right - rect.left;
    job.height = (long long)rect.bottom - rect.top;
    long long longest = job.width > job.height ? job.width : job.height;
    job.type = gradientType;
    job.from = colorFrom;
    job.to = colorTo;
    job.interlaced = interlaced;
    job.bevelStyle = bevelStyle;
    job.borderWidth = Clamp(borderWidth, 0, longest);
    job.bevelWidth = Clamp(bevelWidth, 0, longest);
    job.bevelInset = job.borderWidth + (bevelPosition == QN_BEVEL_POSITION_2 ? job.bevelWidth : 0);
    job.borderPixel = PixelOf(borderColor);
    job.firstColumn = (long long)visible.left - rect.left;
    job.columns = (int)((long long)visible.right - visible.left);

    long long bandRows = Clamp(BAND_PIXELS / job.columns, 1, (long long)visible.bottom - visible.top);
    size_t columns = (size_t)job.columns;
    // One block: the band's pixels, then the column tables.
    char* block = (char*)malloc((size_t)bandRows * columns * sizeof(DWORD) + columns * (2 * sizeof(int) + sizeof(DWORD)));
    if (!block) return;
    DWORD* bits = (DWORD*)block;
    ColumnTables tables;
    tables.color = bits + (size_t)bandRows * columns;
    tables.place = (int*)(tables.color + columns);
    tables.fromCentre = tables.place + columns;
    for (int c = 0; c < job.columns; ++c) {
        tables.place[c] = Place(job.firstColumn + c, job.width);
        tables.fromCentre[c] = FromCentre(tables.place[c]);
        tables.color[c] = Blend(job, job.width > 1 ? tables.place[c] : 0);
    }
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = job.columns;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    for (long long bandTop = visible.top; bandTop < visible.bottom; bandTop += bandRows) {
        long long rows = Clamp(visible.bottom - bandTop, 1, bandRows);
        // A bottom-up DIB: the band's first row is the buffer's last.
        for (long long row = 0; row < rows; ++row)
            RenderRow(job, tables, bandTop + row - rect.top, bits + (size_t)(rows - 1 - row) * columns);
        info.bmiHeader.biHeight = (LONG)rows;
        SetDIBitsToDevice(dc, visible.left, (int)bandTop, (DWORD)job.columns, (DWORD)rows, 0, 0, 0, (UINT)rows,
                          bits, &info, DIB_RGB_COLORS);
    }
    free(block);
}
