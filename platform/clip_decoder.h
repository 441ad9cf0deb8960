// The clip decoder: a video file (any container and codec FFmpeg reads)
// decoded frame by frame into 8-bit pixels with their 256 colours, and its
// sound track into samples. Paletted clips keep their colours; other clips
// are mapped onto a colour cube in the clip colours 10 to 189.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wav_file.h"

// Clips larger than this are refused.
inline constexpr int CLIP_MAX_SIDE = 4096;

struct ClipDecoder;

// Opens a clip; null with the reason.
ClipDecoder* open_clip_decoder(const char* host_path, std::string* error);
void close_clip_decoder(ClipDecoder* clip);
int clip_width(const ClipDecoder* clip);
int clip_height(const ClipDecoder* clip);
// Milliseconds between frames.
double clip_frame_ms(const ClipDecoder* clip);

struct ClipFrame {
    std::vector<std::uint8_t> pixels;  // width x height, pitch = width
    std::uint8_t rgb[256][3] = {};     // 8-bit components
    int new_palette = 0;               // 1 when the colours changed with this frame
};
// 1 with the next frame, 0 after the last, -1 on a fault (with the reason).
int next_clip_frame(ClipDecoder* clip, ClipFrame* frame, std::string* error);

// The clip's whole sound track as 16-bit samples; false when it has none or it cannot be read.
bool read_clip_sound(const char* host_path, WavSound* out, std::string* error);
