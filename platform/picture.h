// LBM pictures (IFF, chunky 8-bit, ByteRun1) with their palettes, and the PCX
// overview pictures the program writes and reads itself. A file that is
// damaged, or larger than the buffer it is loaded into, is refused with an
// error naming it, and the buffer and the palette keep what they held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/palette.h"
#include "platform/surface.h"

// What the loaders return.
enum PictureResult : int {
    PICTURE_LOADED = 0,
    PICTURE_MISSING = 1,  // the file cannot be opened or read
    PICTURE_REFUSED = 2,  // the file was refused, and the refusal shown
};

// A null palette: the caller does not want the picture's colours.

// Any picture into a buffer of capacity bytes (a full-screen buffer unless
// said otherwise); rows are packed, row length = the picture's width. A
// missing file is not reported.
int load_lbm(const char* path, std::uint8_t* destination, Palette* palette, std::size_t capacity = SCREEN_BYTES);

// A 640 x 480 picture, reading the file into the caller's SCREEN_BYTES-byte
// scratch buffer. A missing file, a file that is not a picture, a one-plane
// picture or another size stops the program through the fatal error box.
int load_lbm_fullscreen(const char* path, std::uint8_t* destination, Palette* palette, std::uint8_t* scratch);

// A new buffer of rows x 640 bytes holding the first rows of a 640 x 480
// picture (rows past the picture's last stay 0); null when it could not be
// loaded. Release it with free_lbm_partial.
std::uint8_t* load_lbm_partial(const char* path, int rows, Palette* palette);
void free_lbm_partial(std::uint8_t* buffer);

// A PCX picture into a buffer of the given pitch. Width and height come in as
// the most the buffer holds and go out as the picture's. Returns PICTURE_LOADED,
// PICTURE_MISSING (not reported) or PICTURE_REFUSED (a damaged file, or one
// larger than the buffer: "Read PCX, <path> is damaged: ..." in error, no
// box). A remap table replaces the picture's colours as it is read.
int read_pcx(const char* path, Palette* palette, std::uint8_t* destination, int* width, int* height, int pitch,
             const std::uint8_t* remap, std::string* error = nullptr);

// Writes the picture as PCX version 5; without a palette, warns and writes a
// black one. Returns 0, or PCX_NOT_CREATED with the reason in error (no box)
// when the file could not be written; what stood under the name stays.
inline constexpr int PCX_NOT_CREATED = -1;
int write_pcx(const char* path, const Palette* palette, const std::uint8_t* source, int width, int height, int pitch,
              std::string* error = nullptr);
