// Writes 8-bit chunky LBM pictures (IFF with BMHD, CMAP and a ByteRun1 BODY),
// the form the game's picture loaders read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/palette.h"

// The bytes of the file: rows packed (row length = width) and compressed row
// by row; a null palette writes a black one.
std::vector<std::uint8_t> encode_lbm(const std::uint8_t* pixels, int width, int height, const Palette* palette);

// Compresses bytes with ByteRun1 (runs of two or more equal bytes repeat,
// the rest are copied in literals of at most 128 bytes).
void append_byterun1(const std::uint8_t* bytes, int count, std::vector<std::uint8_t>* out);

// Writes the file through a temporary file renamed into place; false with
// the reason in "error" when it cannot be written.
bool write_lbm(const std::string& path, const std::uint8_t* pixels, int width, int height, const Palette* palette,
               std::string* error);
