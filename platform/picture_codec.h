// The picture formats on bytes in memory: the chunks of an LBM file and its
// ByteRun1 body, and the PCX header, rows and palette. The loaders read a file
// whole and hand it here; each decoder checks every size, count and run
// against the file and the destination before it writes a byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int PALETTE_BYTES = 768;

// Where the chunks of an LBM file lie. Pointers are into the file's bytes.
struct LbmLayout {
    std::size_t bmhd_offset = 0;  // offset of the "BMHD" tag; 0 when there is none
    int width = 0;
    int height = 0;
    int planes = 0;
    int compression = 0;  // 0 none, otherwise ByteRun1
    const std::uint8_t* cmap = nullptr;
    std::size_t cmap_size = 0;  // the bytes of CMAP data in the file
    const std::uint8_t* body = nullptr;
    std::size_t body_size = 0;  // the body's byte count: the low 24 bits of its length
};

// Walks the chunks after the 12-byte form header. Null when the layout is
// usable, else why the file is refused.
const char* parse_lbm(const std::uint8_t* file, std::size_t size, LbmLayout* layout);

// How a body must fill its destination.
enum class LbmFill {
    Exact,        // exactly count bytes, no more and no fewer
    StopAtCount,  // the first count bytes; the rest of the body is not read
};

// Decodes the body into count bytes at destination; with a null destination
// only checks that it would. Null when it does, else why it is refused.
const char* decode_lbm_body(const LbmLayout& layout, std::uint8_t* destination, std::size_t count, LbmFill fill);

// A CMAP's 8-bit components as 6-bit ones (each shifted right by 2); false,
// with the palette unchanged, when the chunk holds fewer than 768 bytes.
bool read_lbm_palette(const LbmLayout& layout, std::uint8_t* palette);

// A PCX file's picture: width and height from its header.
struct PcxLayout {
    int width = 0;
    int height = 0;
};
inline constexpr int PCX_HEADER_BYTES = 128;
inline constexpr int PCX_PALETTE_MARKER = 12;

// Reads the header. Null when it is whole, else why the file is refused.
const char* parse_pcx(const std::uint8_t* file, std::size_t size, PcxLayout* layout);

// Decodes the rows into width x height packed bytes and, when a palette is
// wanted, reads it (each component x 63 / 255, cut to a whole number). A
// remap table replaces every single pixel and the value of every run from 10
// to 244. A run that reaches past its row's end ends the row there; the next
// row begins with the next code.
// Null when the rows and the palette are whole, else why the file is refused;
// nothing is kept then.
const char* decode_pcx(const std::uint8_t* file, std::size_t size, const PcxLayout& layout,
                       std::vector<std::uint8_t>* pixels, std::uint8_t* palette, const std::uint8_t* remap);

// The bytes of a PCX file of the picture; a null palette writes 768 zeros.
std::vector<std::uint8_t> encode_pcx(const std::uint8_t* pixels, int width, int height, int pitch,
                                     const std::uint8_t* palette);
