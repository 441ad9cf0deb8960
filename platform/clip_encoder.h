// The clip encoder the demo tools use: 8-bit frames with their colours as
// lossless ZMBV video in an AVI file with a 16-bit PCM sound track.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ClipPicture {
    int width = 0;
    int height = 0;
    int fps = 10;
    std::vector<std::vector<std::uint8_t>> frames;  // width x height each
    std::uint8_t rgb[256][3] = {};                  // 8-bit components
    std::vector<std::int16_t> sound;                // mono
    int sound_rate = 22050;
};

// Writes the clip (through a temporary file renamed into place); false with the fault.
bool write_clip_file(const std::string& path, const ClipPicture& clip, std::string* error);
