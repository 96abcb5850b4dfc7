// The PNG writer: signature, header, chunk checksums, and the stored blocks decoding back to the pixels.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "minihost/core/png.h"

namespace {

// PNG stores its numbers with the most significant byte first, so 00 00 00 0D is 13. The bytes are
// widened to uint32_t before the shift, because a byte of 0x80 or more shifted by 24 doesn't fit a
// signed int. Four bytes must be readable at p.
uint32_t Big32(const unsigned char* p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }

struct Chunk {
    std::string type;
    // The payload alone, without the length, type and checksum around it.
    std::vector<unsigned char> data;
};

// Splits a PNG into its chunks, checking every chunk's CRC on the way.
std::vector<Chunk> ReadChunks(const std::vector<unsigned char>& png)
{
    std::vector<Chunk> chunks;
    // Skips the signature, which the caller compares itself.
    size_t at = 8;
    // 12 bytes is the smallest chunk: length, type and CRC of four bytes each, around no data.
    while (at + 12 <= png.size()) {
        uint32_t length = Big32(&png[at]);
        EXPECT_LE(at + 12 + length, png.size());
        // EXPECT records a failure but carries on, so this break is what keeps a wrong length from
        // reading past the end.
        if (at + 12 + length > png.size()) break;
        Chunk c;
        c.type.assign((const char*)&png[at + 4], 4);
        c.data.assign(png.begin() + at + 8, png.begin() + at + 8 + length);
        // The CRC covers the type and the data but not the length field, hence the start at offset
        // 4 and the four extra bytes.
        EXPECT_EQ(PngCrc32(&png[at + 4], length + 4, 0), Big32(&png[at + 8 + length])) << c.type;
        chunks.push_back(c);
        at += 12 + length;
    }
    // Catches stray bytes after the last chunk, and also the early break above.
    EXPECT_EQ(png.size(), at);
    return chunks;
}

// Undoes the zlib stream of stored blocks; false when it is not one.
bool Inflate(const std::vector<unsigned char>& z, std::vector<unsigned char>* raw, int* blocks)
{
    // Two header bytes and four of checksum are the least a zlib stream has. The low four bits
    // name the method, 8 for deflate, and the header read as one number must divide by 31: 0x7801
    // is 30721, or 31 * 991.
    if (z.size() < 6 || (z[0] & 0x0F) != 8 || ((z[0] << 8) | z[1]) % 31 != 0) return false;
    size_t at = 2;
    bool last = false;
    *blocks = 0;
    while (!last) {
        // A block starts with one byte of flags, the length and its complement, 5 bytes in all.
        // The two type bits are zero for stored data.
        if (at + 5 > z.size() || (z[at] & 0x06) != 0) return false;  // only stored blocks
        last = z[at] & 1;
        // Deflate stores these lengths low byte first, unlike the numbers of PNG around them.
        unsigned length = z[at + 1] | z[at + 2] << 8;
        unsigned check = z[at + 3] | z[at + 4] << 8;
        // The second number must be the first with its 16 bits flipped: length 1 goes with 0xFFFE.
        if ((length ^ 0xFFFF) != check || at + 5 + length > z.size()) return false;
        // Data is appended, so raw has to be empty on entry; the final checksum runs over all it
        // holds.
        raw->insert(raw->end(), z.begin() + at + 5, z.begin() + at + 5 + length);
        at += 5 + length;
        ++*blocks;
    }
    return at + 4 == z.size() && Big32(&z[at]) == PngAdler32(raw->data(), raw->size(), 1);
}

TEST(PngChecksums, MatchTheKnownValues)
{
    const unsigned char digits[] = "123456789";
    EXPECT_EQ(0xCBF43926u, PngCrc32(digits, 9, 0));
    EXPECT_EQ(0u, PngCrc32(digits, 0, 0));
    // A CRC over "1234" handed on as the start value for "56789" must equal the CRC of the whole.
    EXPECT_EQ(PngCrc32(digits, 9, 0), PngCrc32(digits + 4, 5, PngCrc32(digits, 4, 0)));  // continues
    const unsigned char word[] = "Wikipedia";
    EXPECT_EQ(0x11E60398u, PngAdler32(word, 9, 1));
    EXPECT_EQ(1u, PngAdler32(word, 0, 1));
}

TEST(PngEncode, PicturesDecodeBackToTheirPixels)
{
    struct Row {
        const char* name;
        int width, height;
        size_t padding;  // extra bytes at the end of each source row
        int blocks;      // stored blocks the data needs (65535 bytes each)
    } rows[] = {
        {"one pixel", 1, 1, 0, 1},
        {"padded rows", 5, 3, 3, 1},
        {"wider than one block", 200, 120, 0, 2},  // 120 * 601 = 72120 bytes
        {"exactly one block", 28, 771, 0, 1},      // 771 * 85 = 65535 bytes
        {"one byte past a block", 1, 16384, 0, 2}, // 16384 * 4 = 65536 bytes
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        size_t stride = (size_t)row.width * 3 + row.padding;
        std::vector<unsigned char> pixels(stride * row.height);
        // Bytes less than 256 places apart differ, so a small shift or padding copied into the
        // picture shows up in the comparison.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (unsigned char)(i * 7 + 3);
        std::vector<unsigned char> png;
        ASSERT_TRUE(EncodePng(pixels.data(), row.width, row.height, stride, &png));

        const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        ASSERT_GE(png.size(), 8u);
        EXPECT_EQ(0, memcmp(signature, png.data(), 8));
        std::vector<Chunk> chunks = ReadChunks(png);
        ASSERT_EQ(3u, chunks.size());
        EXPECT_EQ("IHDR", chunks[0].type);
        EXPECT_EQ("IDAT", chunks[1].type);
        EXPECT_EQ("IEND", chunks[2].type);
        EXPECT_TRUE(chunks[2].data.empty());
        const std::vector<unsigned char>& h = chunks[0].data;
        ASSERT_EQ(13u, h.size());
        EXPECT_EQ((uint32_t)row.width, Big32(&h[0]));
        EXPECT_EQ((uint32_t)row.height, Big32(&h[4]));
        // The rest of the header: 8 bits per sample, colour type 2 for RGB, and zero for
        // compression, filter method and interlacing.
        EXPECT_EQ((std::vector<unsigned char>{8, 2, 0, 0, 0}), std::vector<unsigned char>(h.begin() + 8, h.end()));

        std::vector<unsigned char> raw;
        int blocks = 0;
        ASSERT_TRUE(Inflate(chunks[1].data, &raw, &blocks));
        EXPECT_EQ(row.blocks, blocks);
        size_t rowBytes = (size_t)row.width * 3;
        // The decoded data has one filter byte per row and no padding.
        ASSERT_EQ((rowBytes + 1) * row.height, raw.size());
        for (int y = 0; y < row.height; ++y) {
            EXPECT_EQ(0, raw[y * (rowBytes + 1)]) << "filter byte of row " << y;
            // Source and decoded rows have different lengths. In the 5 by 3 picture row 1 starts
            // at source byte 18, but at decoded byte 17, after a row of 16 and its own filter
            // byte. Filter 0 leaves the pixels as they are, so they compare directly.
            EXPECT_EQ(0, memcmp(&raw[y * (rowBytes + 1) + 1], &pixels[y * stride], rowBytes)) << "row " << y;
        }
    }
}

TEST(PngEncode, RefusesPicturesItCannotWrite)
{
    // Room for two pixels of three bytes. A width of 2 therefore needs a stride of 6, and the row
    // with 5 must be refused.
    unsigned char pixel[6] = {};
    std::vector<unsigned char> png;
    struct Row {
        const char* name;
        const unsigned char* pixels;
        int width, height;
        size_t stride;
    } rows[] = {
        {"no pixels", NULL, 1, 1, 3},
        {"zero width", pixel, 0, 1, 3},
        {"negative height", pixel, 1, -1, 3},
        {"stride shorter than a row", pixel, 2, 1, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(EncodePng(row.pixels, row.width, row.height, row.stride, &png));
    }
}

}  // namespace
