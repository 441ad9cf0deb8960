// The WAV reader: formats read by their own header, damaged files refused with their fault.
#include "platform/wav_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds WAV files byte by byte and checks what parse_wav accepts, what it refuses and how samples
// convert to 16 bits. put32 writes the little-endian numbers, chunk and fmt make the parts, and
// riff joins them and fills in the total length. The damaged files start from these well-formed
// parts and have one thing changed, so the fault named in the error can be checked exactly.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// An odd body is padded to an even length, but the size field keeps the true length: a body of 3
// bytes gives a 12-byte chunk whose field says 3. The id must have four characters, hence the
// space in "fmt ".
std::vector<std::uint8_t> chunk(const char* id, std::vector<std::uint8_t> body)
{
    std::vector<std::uint8_t> c(8 + body.size() + body.size() % 2, 0);
    for (int i = 0; i < 4; ++i) {
        c[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(id[i]);
    }
    put32(c, 4, static_cast<std::uint32_t>(body.size()));
    for (std::size_t i = 0; i < body.size(); ++i) {
        c[8 + i] = body[i];
    }
    return c;
}

// Tag, channels, align and bits are two-byte fields of which only the low byte is set, so values
// must stay below 256. The align rounds down: one channel of 12 bits gives 1.
std::vector<std::uint8_t> fmt(int tag, int channels, int rate, int bits)
{
    std::vector<std::uint8_t> b(16);
    const int align = channels * bits / 8;
    b[0] = static_cast<std::uint8_t>(tag);
    b[2] = static_cast<std::uint8_t>(channels);
    put32(b, 4, static_cast<std::uint32_t>(rate));
    put32(b, 8, static_cast<std::uint32_t>(rate * align));
    b[12] = static_cast<std::uint8_t>(align);
    b[14] = static_cast<std::uint8_t>(bits);
    return b;
}

std::vector<std::uint8_t> riff(const std::vector<std::vector<std::uint8_t>>& chunks)
{
    std::size_t total = 12;
    for (const auto& c : chunks) {
        total += c.size();
    }
    std::vector<std::uint8_t> f;
    f.reserve(total);
    // The length 12 is given explicitly because the text holds zero bytes, at which a plain C
    // string would end.
    for (char b : std::string("RIFF\0\0\0\0WAVE", 12)) {
        f.push_back(static_cast<std::uint8_t>(b));
    }
    for (const auto& c : chunks) {
        for (std::uint8_t b : c) {
            f.push_back(b);
        }
    }
    // The RIFF length leaves out its own eight-byte header, and is written last, when the size is
    // known.
    put32(f, 4, static_cast<std::uint32_t>(f.size() - 8));
    return f;
}

TEST(WavReader, ReadsAnyRateDepthAndChannelCountWithChunksBeforeTheData)
{
    struct Case {
        int tag, channels, rate, bits;
    };
    // Tag 1 is integer PCM and tag 3 is float.
    for (const Case c : {Case{1, 1, 22050, 8}, Case{1, 2, 44100, 16}, Case{1, 6, 48000, 24}, Case{1, 1, 8000, 32},
                         Case{3, 2, 96000, 32}}) {
        const int align = c.channels * c.bits / 8;
        // The LIST body of 3 bytes makes the reader step over a padding byte to find the format.
        // The data holds five frames: six channels of 24 bits take 18 bytes a frame, so 90 bytes
        // must come out as 30 samples.
        const std::vector<std::uint8_t> file =
            riff({chunk("LIST", {1, 2, 3}), chunk("fmt ", fmt(c.tag, c.channels, c.rate, c.bits)),
                  chunk("fact", {0, 0, 0, 0}), chunk("data", std::vector<std::uint8_t>(static_cast<std::size_t>(align) * 5, 0))});
        WavSound s;
        std::string error;
        ASSERT_TRUE(parse_wav(file.data(), file.size(), "t.wav", &s, &error)) << error;
        EXPECT_EQ(s.rate, c.rate);
        EXPECT_EQ(s.channels, c.channels);
        EXPECT_EQ(s.bits, c.bits);
        EXPECT_EQ(s.is_float, c.tag == 3 ? 1 : 0);
        EXPECT_EQ(s.samples.size(), static_cast<std::size_t>(align) * 5);
        EXPECT_EQ(wav_samples_as_s16(s).size(), static_cast<std::size_t>(c.channels) * 5);
    }
}

TEST(WavReader, TheWriterRoundTripsAndEightBitSamplesAreCentred)
{
    const std::int16_t samples[] = {0, 1000, -1000, 32767, -32768, 5};
    // The six values are three frames of two channels, with both ends of the 16-bit range among
    // them.
    const std::vector<std::uint8_t> file = encode_wav_s16(samples, 3, 2, 22050);
    WavSound s;
    std::string error;
    ASSERT_TRUE(parse_wav(file.data(), file.size(), "w.wav", &s, &error)) << error;
    EXPECT_EQ(wav_samples_as_s16(s), std::vector<std::int16_t>(std::begin(samples), std::end(samples)));
    // Eight-bit samples are unsigned with silence at 128: (255 - 128) * 256 = 32512 and (0 - 128)
    // * 256 = -32768.
    const std::vector<std::uint8_t> eight = riff({chunk("fmt ", fmt(1, 1, 11025, 8)), chunk("data", {128, 255, 0})});
    ASSERT_TRUE(parse_wav(eight.data(), eight.size(), "e.wav", &s, &error)) << error;
    EXPECT_EQ(wav_samples_as_s16(s), (std::vector<std::int16_t>{0, 127 * 256, -128 * 256}));
}

TEST(WavReader, DamagedFilesAreRefusedNamingTheFault)
{
    const std::vector<std::uint8_t> good = riff({chunk("fmt ", fmt(1, 1, 22050, 16)), chunk("data", {1, 2, 3, 4})});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* fault;
    };
    std::vector<Case> cases;
    cases.push_back({"data before fmt", riff({chunk("data", {1, 2}), chunk("fmt ", fmt(1, 1, 22050, 16))}),
                     "before the format chunk"});
    // The padding byte keeps the file itself well formed, so only the 3 bytes against 2-byte
    // frames are at fault.
    cases.push_back({"odd data size for 16-bit frames", riff({chunk("fmt ", fmt(1, 1, 22050, 16)), chunk("data", {1, 2, 3})}),
                     "whole number"});
    std::vector<std::uint8_t> cut = good;
    // The RIFF length still says 40, but only 38 bytes follow the header.
    cut.resize(cut.size() - 2);
    cases.push_back({"truncated file", cut, "does not fit"});
    std::vector<std::uint8_t> huge = good;
    // The data chunk is the last 12 bytes, so its length field sits 8 from the end. Added to the
    // data's offset of 44 in 32 bits, this length would wrap round to 28 and seem to fit.
    put32(huge, good.size() - 8, 0xFFFFFFF0u);
    cases.push_back({"huge data length", huge, "more than the file holds"});
    std::vector<std::uint8_t> huge_riff = good;
    put32(huge_riff, 4, 0xFFFFFFFFu);
    cases.push_back({"huge RIFF length", huge_riff, "does not fit"});
    cases.push_back({"short fmt", riff({chunk("fmt ", {1, 0, 1, 0}), chunk("data", {1, 2})}), "less than 16"});
    cases.push_back({"compressed", riff({chunk("fmt ", fmt(2, 1, 22050, 16)), chunk("data", {1, 2})}),
                     "neither PCM"});
    cases.push_back({"no channels", riff({chunk("fmt ", fmt(1, 0, 22050, 16)), chunk("data", {1, 2})}), "0 channels"});
    cases.push_back({"12 bits", riff({chunk("fmt ", fmt(1, 1, 22050, 12)), chunk("data", {1, 2})}), "12 bits"});
    cases.push_back({"rate 0", riff({chunk("fmt ", fmt(1, 1, 0, 16)), chunk("data", {1, 2})}), "rate of 0"});
    cases.push_back({"no data", riff({chunk("fmt ", fmt(1, 1, 22050, 16))}), "no data chunk"});
    std::vector<std::uint8_t> header_cut = riff({chunk("fmt ", fmt(1, 1, 22050, 16))});
    for (std::uint8_t b : {std::uint8_t{'d'}, std::uint8_t{'a'}, std::uint8_t{'t'}}) {
        header_cut.push_back(b);
    }
    // The RIFF length is brought up to date to cover the three stray bytes; otherwise the file
    // would not show a cut chunk header alone.
    put32(header_cut, 4, static_cast<std::uint32_t>(header_cut.size() - 8));
    cases.push_back({"chunk header cut", header_cut, "cut short"});
    cases.push_back({"not RIFF", std::vector<std::uint8_t>(good.begin() + 1, good.end()), "not a RIFF"});
    for (const Case& c : cases) {
        WavSound s;
        // A marker value: a refused file must leave the caller's sound as it was.
        s.rate = 77;
        std::string error;
        EXPECT_FALSE(parse_wav(c.bytes.data(), c.bytes.size(), "bad.wav", &s, &error)) << c.what;
        // The message must also carry the file name passed in, so that a user can tell which file
        // is damaged.
        EXPECT_NE(error.find("bad.wav: "), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(s.rate, 77) << c.what;
    }
}

}  // namespace
