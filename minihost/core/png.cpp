// A PNG writer small enough to need no compression library: stored deflate blocks inside a zlib stream.
#include "minihost/core/png.h"
#include <stdio.h>

// A stored deflate block holds at most this many bytes.
#define STORED_BLOCK_MAX 65535u

// Builds a complete PNG in memory before any of it reaches a file. EncodePng copies the rows into
// one buffer of filter bytes and pixels, wraps that in a zlib stream closed by PngAdler32, and
// places the stream between a header chunk and an end chunk. PutChunk seals each chunk with this
// CRC, whose lookup table is static and filled by the first call. WritePngFile opens its target
// only once encoding has succeeded, so a rejected picture leaves an existing file as it was.
uint32_t PngCrc32(const unsigned char* data, size_t size, uint32_t crc)
{
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    // Inverting here and again on return lets a result be passed back in to continue: the two
    // inversions cancel, and a start of 0 becomes the all-ones register the CRC needs.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t PngAdler32(const unsigned char* data, size_t size, uint32_t adler)
{
    uint32_t a = adler & 0xFFFF;
    uint32_t b = adler >> 16;
    for (size_t i = 0; i < size; ++i) {
        // Reducing after every byte keeps both sums below 65521, so each fits its 16-bit half.
        // From 1, a single byte 5 gives a = 6 and b = 6, hence 0x00060006.
        a = (a + data[i]) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

static void PutBig32(std::vector<unsigned char>* out, uint32_t value)
{
    out->push_back((unsigned char)(value >> 24));
    out->push_back((unsigned char)(value >> 16));
    out->push_back((unsigned char)(value >> 8));
    out->push_back((unsigned char)value);
}

// Length, type, data, and the CRC over type and data.
static void PutChunk(std::vector<unsigned char>* out, const char type[4], const unsigned char* data, size_t size)
{
    PutBig32(out, (uint32_t)size);
    // Kept as an offset, not a pointer, because the inserts below may reallocate the vector.
    size_t typeAt = out->size();
    out->insert(out->end(), type, type + 4);
    if (size) out->insert(out->end(), data, data + size);
    PutBig32(out, PngCrc32(out->data() + typeAt, size + 4, 0));
}

bool EncodePng(const unsigned char* rgb, int width, int height, size_t stride, std::vector<unsigned char>* png)
{
    // The limit of 16384 a side also keeps the pixel data near 805 million bytes at most, so the
    // chunk length fits its 32-bit field.
    if (!rgb || !png || width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    size_t rowBytes = (size_t)width * 3;
    if (stride < rowBytes) return false;

    // Each row is preceded by its filter byte 0 (none).
    std::vector<unsigned char> raw;
    raw.reserve((rowBytes + 1) * (size_t)height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const unsigned char* row = rgb + (size_t)y * stride;
        raw.insert(raw.end(), row, row + rowBytes);
    }

    std::vector<unsigned char> z;
    z.push_back(0x78);  // deflate, 32 KiB window
    z.push_back(0x01);  // no preset dictionary; 0x7801 is a multiple of 31
    size_t done = 0;
    do {
        size_t n = raw.size() - done;
        if (n > STORED_BLOCK_MAX) n = STORED_BLOCK_MAX;
        // The final block must carry the end flag. 70000 raw bytes become blocks of 65535 and
        // 4465, and only the second is flagged.
        bool last = done + n == raw.size();
        z.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
        // Length and its complement go low byte first, unlike PNG's own numbers: n = 7 is written
        // 07 00 F8 FF.
        z.push_back((unsigned char)(n & 0xFF));
        z.push_back((unsigned char)(n >> 8));
        z.push_back((unsigned char)(~n & 0xFF));
        z.push_back((unsigned char)((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + done, raw.begin() + done + n);
        done += n;
    } while (done < raw.size());
    // The checksum covers the unwrapped bytes in raw, not the block headers in z.
    PutBig32(&z, PngAdler32(raw.data(), raw.size(), 1));

    unsigned char header[13];
    uint32_t w = (uint32_t)width;
    uint32_t h = (uint32_t)height;
    header[0] = (unsigned char)(w >> 24); header[1] = (unsigned char)(w >> 16);
    header[2] = (unsigned char)(w >> 8);  header[3] = (unsigned char)w;
    header[4] = (unsigned char)(h >> 24); header[5] = (unsigned char)(h >> 16);
    header[6] = (unsigned char)(h >> 8);  header[7] = (unsigned char)h;
    header[8] = 8;   // bits per sample
    header[9] = 2;   // truecolour RGB
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering
    header[12] = 0;  // not interlaced

    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png->assign(signature, signature + 8);
    PutChunk(png, "IHDR", header, sizeof header);
    PutChunk(png, "IDAT", z.data(), z.size());
    PutChunk(png, "IEND", NULL, 0);
    return true;
}

bool WritePngFile(const char* path, const unsigned char* rgb, int width, int height, size_t stride)
{
    std::vector<unsigned char> png;
    if (!EncodePng(rgb, width, height, stride, &png)) return false;
    FILE* file = fopen(path, "wb");
    if (!file) return false;
    bool ok = fwrite(png.data(), 1, png.size(), file) == png.size();
    // Buffered bytes may reach the disk only on closing, so a failure here counts as a failed
    // write.
    if (fclose(file) != 0) ok = false;
    return ok;
}
