// The WAV reader: a RIFF WAVE file read by its own header (PCM of any rate,
// 8 to 32 bits, any channel count, or 32-bit float), every chunk checked
// against the file's size before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int WAV_MAX_CHANNELS = 8;
inline constexpr int WAV_MIN_RATE = 1000;
inline constexpr int WAV_MAX_RATE = 192000;
// Larger sound files are refused rather than loaded (an effect or a clip's
// sound lasts seconds, not hours).
inline constexpr std::uint32_t WAV_MAX_DATA_BYTES = 64u * 1024u * 1024u;

struct WavSound {
    int rate = 0;
    int channels = 0;
    int bits = 0;      // 8 (unsigned), 16, 24 or 32 (signed), or 32 float
    int is_float = 0;  // 1 for 32-bit float samples
    std::vector<std::uint8_t> samples;  // whole frames, interleaved, little-endian
};

// Reads a WAV image. False with "<name>: <what is wrong>" (and the byte
// offset of the chunk at fault) when it is not a sound this reader takes.
bool parse_wav(const std::uint8_t* bytes, std::size_t size, const char* name, WavSound* out, std::string* error);

// Reads a WAV file by its host path; the same faults, and a file that cannot be read.
bool read_wav_file(const char* host_path, WavSound* out, std::string* error);

// The sound's samples as interleaved signed 16-bit values.
std::vector<std::int16_t> wav_samples_as_s16(const WavSound& sound);

// The bytes of a 16-bit PCM WAV file (the demo tools write these).
std::vector<std::uint8_t> encode_wav_s16(const std::int16_t* samples, std::size_t frames, int channels, int rate);
