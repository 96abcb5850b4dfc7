// Writing 8-bit RGB pictures as PNG files with uncompressed ("stored") deflate blocks.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <vector>

// CRC-32 as PNG chunks use it (polynomial 0xEDB88320), continued from crc (start with 0).
uint32_t PngCrc32(const unsigned char* data, size_t size, uint32_t crc);
// Adler-32 as the zlib stream ends with it (start with 1).
uint32_t PngAdler32(const unsigned char* data, size_t size, uint32_t adler);

// Encodes width x height pixels of rows top to bottom, each row width*3 bytes R,G,B, the
// rows stride bytes apart. False for an empty or oversized picture.
bool EncodePng(const unsigned char* rgb, int width, int height, size_t stride, std::vector<unsigned char>* png);
// EncodePng, then the bytes to path.
bool WritePngFile(const char* path, const unsigned char* rgb, int width, int height, size_t stride);
