// The WAV reader and the 16-bit writer.
#include "platform/wav_file.h"

#include <cstdio>
#include <cstring>

#include "platform/paths.h"

namespace {

// Turns WAV bytes into a sound and a sound back into WAV bytes. The file reader gathers the whole
// file in memory and hands it to the parser, which walks the chunks in file order until it has
// accepted a data chunk. A refusal goes through one helper that writes the message and yields
// false. The converter then reduces the raw sample bytes to 16-bit values, relying on the bit
// depths and whole frames the parser has enforced. Header numbers are put together byte by byte,
// so neither the host's byte order nor alignment matters to them.
std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
std::uint16_t le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Returns false in every case, so a caller can report and leave in one statement; error may be
// null when only the outcome matters.
bool fault(std::string* error, const char* name, const std::string& what)
{
    if (error) {
        *error = std::string(name ? name : "WAV file") + ": " + what;
    }
    return false;
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
// With this tag the real format stands further on in the chunk, so parse_wav reads a second tag
// before judging it.
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

// The result is built in a local sound and moved to out only on success, so out is untouched after
// a false return. Whatever follows the first data chunk is not read.
bool parse_wav(const std::uint8_t* bytes, std::size_t size, const char* name, WavSound* out, std::string* error)
{
    // The length test comes first because the comparisons read up to byte 11.
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        return fault(error, name, "not a RIFF WAVE file");
    }
    const std::uint32_t riff_size = le32(bytes + 4);
    // The RIFF size leaves out the first 8 bytes of the file but counts the 4 of "WAVE". A smaller
    // size than the file is accepted and the bytes behind it are ignored.
    if (riff_size < 4 || riff_size > size - 8) {
        return fault(error, name, "the RIFF size " + std::to_string(riff_size) + " does not fit the file of " +
                                      std::to_string(size) + " bytes");
    }
    const std::size_t end = std::size_t{riff_size} + 8;
    std::size_t pos = 12;
    bool have_format = false;
    WavSound sound;
    int block_align = 0;
    while (pos < end) {
        if (end - pos < 8) {
            return fault(error, name, "a chunk header at byte " + std::to_string(pos) + " is cut short");
        }
        const std::uint8_t* chunk = bytes + pos;
        const std::uint32_t chunk_size = le32(chunk + 4);
        // Compared with the room left instead of added to pos, so a huge claimed size cannot wrap
        // around.
        if (chunk_size > end - pos - 8) {
            return fault(error, name, "the chunk at byte " + std::to_string(pos) + " claims " +
                                          std::to_string(chunk_size) + " bytes, more than the file holds");
        }
        const std::uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunk_size < 16) {
                return fault(error, name, "the format chunk is " + std::to_string(chunk_size) + " bytes, less than 16");
            }
            std::uint16_t tag = le16(body);
            const int channels = le16(body + 2);
            const std::uint32_t rate = le32(body + 4);
            block_align = le16(body + 12);
            const int bits = le16(body + 14);
            if (tag == kFormatExtensible) {
                // The second tag is in bytes 24 and 25 of the body, hence at least 26 bytes.
                if (chunk_size < 26) {
                    return fault(error, name, "the extensible format chunk is too short");
                }
                tag = le16(body + 24);
            }
            if (tag != kFormatPcm && tag != kFormatFloat) {
                return fault(error, name, "format " + std::to_string(tag) + " is neither PCM nor float");
            }
            if (channels < 1 || channels > WAV_MAX_CHANNELS) {
                return fault(error, name, std::to_string(channels) + " channels");
            }
            if (rate < WAV_MIN_RATE || rate > WAV_MAX_RATE) {
                return fault(error, name, "a rate of " + std::to_string(rate) + " per second");
            }
            const bool bits_ok = tag == kFormatFloat ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            if (!bits_ok) {
                return fault(error, name, std::to_string(bits) + " bits per sample");
            }
            // Stereo at 16 bits needs 2 * 16 / 8 = 4 bytes. With channels and bits already
            // checked, block_align is at least 1 from here on, so the frame check of the data
            // chunk can divide by it.
            if (block_align != channels * bits / 8) {
                return fault(error, name, "a block of " + std::to_string(block_align) + " bytes for " +
                                              std::to_string(channels) + " channels of " + std::to_string(bits) +
                                              " bits");
            }
            sound.rate = static_cast<int>(rate);
            sound.channels = channels;
            sound.bits = bits;
            sound.is_float = tag == kFormatFloat ? 1 : 0;
            have_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Without a format block_align would still be 0, and the frame check below would
            // divide by it.
            if (!have_format) {
                return fault(error, name, "the data chunk comes before the format chunk");
            }
            if (chunk_size > WAV_MAX_DATA_BYTES) {
                return fault(error, name, "the data chunk of " + std::to_string(chunk_size) + " bytes is too large");
            }
            if (chunk_size % static_cast<std::uint32_t>(block_align) != 0) {
                return fault(error, name, "the data chunk of " + std::to_string(chunk_size) +
                                              " bytes is not a whole number of " + std::to_string(block_align) +
                                              "-byte frames");
            }
            sound.samples.resize(chunk_size);
            // An empty data chunk is accepted as a sound without samples; the copy is skipped
            // because the vector may then have no storage.
            if (chunk_size > 0) {
                std::memcpy(sound.samples.data(), body, chunk_size);
            }
            *out = std::move(sound);
            return true;
        }
        // Chunks are padded to an even size; a last chunk may miss its pad byte.
        const std::size_t step = 8 + std::size_t{chunk_size} + (chunk_size & 1u);
        // A chunk of 5 bytes moves pos by 8 + 5 + 1 = 14. A step beyond the end is cut to end,
        // which stops the loop.
        pos = step > end - pos ? end : pos + step;
    }
    return fault(error, name, have_format ? "no data chunk" : "no format chunk");
}

bool read_wav_file(const char* host_path, WavSound* out, std::string* error)
{
    std::FILE* file = open_regular_file(host_path);
    if (!file) {
        return fault(error, host_path, "cannot be opened");
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[65536];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        const std::size_t old = bytes.size();
        bytes.resize(old + got);
        std::memcpy(bytes.data() + old, block, got);
        // The extra 65536 bytes leave room for headers and other chunks beside the largest data
        // chunk. Testing inside the loop stops a huge file before it fills memory.
        if (bytes.size() > std::size_t{WAV_MAX_DATA_BYTES} + 65536) {
            (void)std::fclose(file);
            return fault(error, host_path, "the file is too large");
        }
    }
    // A read count of 0 means either the end or an error; the flag has to be taken while the
    // stream is still open.
    const bool read_fault = std::ferror(file) != 0;
    (void)std::fclose(file);
    if (read_fault) {
        return fault(error, host_path, "cannot be read");
    }
    return parse_wav(bytes.data(), bytes.size(), host_path, out, error);
}

std::vector<std::int16_t> wav_samples_as_s16(const WavSound& sound)
{
    std::vector<std::int16_t> out;
    const int bytes_per_sample = sound.bits / 8;
    // A WavSound without a format has 0 bits, and the division below would fail.
    if (bytes_per_sample == 0) {
        return out;
    }
    const std::size_t count = sound.samples.size() / static_cast<std::size_t>(bytes_per_sample);
    out.resize(count);
    const std::uint8_t* p = sound.samples.data();
    for (std::size_t i = 0; i < count; ++i, p += bytes_per_sample) {
        std::int32_t v = 0;
        if (sound.is_float) {
            float f = 0;
            std::memcpy(&f, p, 4);
            // Clamped before scaling, so the result fits 16 bits: 1.0 gives 32767, -1.0 gives
            // -32767 and 0.5 gives 16383.
            f = f > 1.0f ? 1.0f : (f < -1.0f ? -1.0f : f);
            v = static_cast<std::int32_t>(f * 32767.0f);
        } else if (sound.bits == 8) {
            // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            v = (p[0] - 128) * 256;
        } else {
            // The top two bytes of a little-endian sample of 16, 24 or 32 bits.
            v = static_cast<std::int16_t>(le16(p + bytes_per_sample - 2));
        }
        out[i] = static_cast<std::int16_t>(v);
    }
    return out;
}

// samples must hold frames * channels values: 100 stereo frames are 200 values and 400 data bytes.
std::vector<std::uint8_t> encode_wav_s16(const std::int16_t* samples, std::size_t frames, int channels, int rate)
{
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(frames * static_cast<std::size_t>(channels) * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + std::size_t{data_bytes});
    auto put32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    auto put16 = [&out](unsigned v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(t[i]));
        }
    };
    tag("RIFF");
    // Of the 44 header bytes, 36 follow the size field: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data chunk's header.
    put32(36 + data_bytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(static_cast<unsigned>(channels));
    put32(static_cast<std::uint32_t>(rate));
    // Bytes per second: stereo at 22050 gives 22050 * 2 * 2 = 88200.
    put32(static_cast<std::uint32_t>(rate * channels * 2));
    put16(static_cast<unsigned>(channels * 2));
    put16(16);
    tag("data");
    put32(data_bytes);
    for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels); ++i) {
        put16(static_cast<std::uint16_t>(samples[i]));
    }
    return out;
}
