// LBM and PCX pictures: round trips, the fixed-size loaders' refusals, and
// damaged files that must be refused without touching the buffer or palette.
#include "platform/picture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/picture_codec.h"
#include "platform/system_box.h"
#include "tools/lbm_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put_be32(Bytes* out, std::uint32_t v)
{
    // Highest byte first, the order of lengths in this format: 768 goes out as 0, 0, 3, 0.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out->push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

// The length field is given apart from the data, so the two can be made to disagree.
void put_chunk(Bytes* out, const char* tag, const Bytes& data, std::uint32_t length)
{
    out->insert(out->end(), tag, tag + 4);
    put_be32(out, length);
    out->insert(out->end(), data.begin(), data.end());
    // Chunks start at even offsets, so odd data gets a pad byte that the length field does not
    // count.
    if (data.size() & 1) {
        out->push_back(0);
    }
}

// A hand-made LBM file, so that each field can be damaged on its own.
struct LbmFixture {
    // The defaults describe a 4 by 2 picture, 8 pixels in all, with run-length packing. A test
    // that wants a loadable file only has to supply the body.
    int width = 4;
    int height = 2;
    int planes = 8;
    int compression = 1;
    Bytes cmap = Bytes(768, 0);
    Bytes body;
    long body_length = -1;  // the BODY chunk's length field; -1: the body's size
    // Puts the palette behind the pixels, for checking that a reader does not stop at the body.
    bool cmap_after_body = false;
    bool with_bmhd = true;
    bool with_body = true;

    Bytes bytes() const
    {
        // The 20 header bytes, with each word high byte first: the size at 0 to 3, planes at 8,
        // compression at 10. The last four bytes give a page of 640 by 480 (2 * 256 + 128 and 256
        // + 224) whatever the picture's own size.
        Bytes bmhd = {static_cast<std::uint8_t>(width >> 8),
                      static_cast<std::uint8_t>(width),
                      static_cast<std::uint8_t>(height >> 8),
                      static_cast<std::uint8_t>(height),
                      0,
                      0,
                      0,
                      0,
                      static_cast<std::uint8_t>(planes),
                      0,
                      static_cast<std::uint8_t>(compression),
                      0,
                      0,
                      0,
                      1,
                      1,
                      2,
                      128,
                      1,
                      224};
        // The length after FORM stays 0, so a loader that accepts this file does not depend on it.
        Bytes out = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'P', 'B', 'M', ' '};
        if (with_bmhd) {
            put_chunk(&out, "BMHD", bmhd, static_cast<std::uint32_t>(bmhd.size()));
        }
        if (!cmap_after_body) {
            put_chunk(&out, "CMAP", cmap, static_cast<std::uint32_t>(cmap.size()));
        }
        if (with_body) {
            // With body_length 40 and a body of 7 bytes, the chunk claims to run past the end of
            // the file. A negative value gives the true size.
            const auto length = static_cast<std::uint32_t>(body_length >= 0 ? body_length : long(body.size()));
            // A cut body stands at the end of the file with nothing after it.
            Bytes data = body;
            // Written here and not through put_chunk, which would pad an odd body even when its
            // length field is false.
            out.insert(out.end(), {'B', 'O', 'D', 'Y'});
            put_be32(&out, length);
            out.insert(out.end(), data.begin(), data.end());
            // Only a body with a true length is padded, as a CMAP chunk may follow it.
            if (length == data.size() && (data.size() & 1)) {
                out.push_back(0);
            }
        }
        if (cmap_after_body) {
            put_chunk(&out, "CMAP", cmap, static_cast<std::uint32_t>(cmap.size()));
        }
        return out;
    }
};

Palette filled_palette(std::uint8_t value)
{
    Palette palette;
    std::memset(palette.rgb, value, sizeof palette.rgb);
    return palette;
}

Bytes bytes_of(const Palette& palette)
{
    // Flattens the table to its 768 bytes, so that whole palettes can be compared in one
    // expectation.
    return Bytes(palette.rgb[0], palette.rgb[0] + sizeof palette.rgb);
}

// A palette of distinct 6-bit values.
Palette test_palette()
{
    Palette palette;
    for (int i = 0; i < 768; ++i) {
        // 7 is odd, so the values pass through all 64 possible ones before they repeat, and a
        // shifted or swapped component shows.
        palette.rgb[i / 3][i % 3] = static_cast<std::uint8_t>((i * 7 + 3) % 64);
    }
    return palette;
}

// A 640 x 480 picture with runs, literals and runs longer than 128.
Bytes test_picture(int rows = SCREEN_ROWS)
{
    Bytes pixels(static_cast<std::size_t>(SCREEN_PITCH) * static_cast<std::size_t>(rows));
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < SCREEN_PITCH; ++x) {
            // The first 300 columns of a row hold one value, a run that needs several codes. From
            // there the value moves by 31 at each pixel, so neighbours differ and must be stored
            // as literals.
            const int value = x < 300 ? (y / 16) % 256 : (x * 31 + y * 17) % 256;
            pixels[static_cast<std::size_t>(y) * SCREEN_PITCH + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(value);
        }
    }
    return pixels;
}

class Picture : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's files.
        dir_ = std::filesystem::temp_directory_path() / ("ironvale_picture_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string file(const std::string& name, const Bytes& bytes) const
    {
        std::string path = (dir_ / name).string();
        // The stream is a temporary and closes at the end of this statement, so the bytes are
        // written before the path is handed to a loader.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Only builds the name, for files that are meant to be absent or that the code under test
    // writes.
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // An empty text when no box was shown, so that a search in it fails as an ordinary expectation
    // and back() is not called on an empty list.
    static std::string last_box() { return shown_system_boxes().empty() ? "" : shown_system_boxes().back().text; }

    std::filesystem::path dir_;
};

TEST_F(Picture, WrittenLbmLoadsBackThroughAllThreeLoaders)
{
    const Bytes pixels = test_picture();
    const Palette written = test_palette();
    const Bytes palette = bytes_of(written);
    std::string error;
    const std::string lbm = path("screen.lbm");
    ASSERT_TRUE(write_lbm(lbm, pixels.data(), SCREEN_PITCH, SCREEN_ROWS, &written, &error)) << error;

    Bytes loaded(SCREEN_BYTES, 0xEE);
    // 0xEE is above 63, so a palette byte that the loader left out could not pass for a loaded
    // one.
    Palette colours = filled_palette(0xEE);
    EXPECT_EQ(load_lbm(lbm.c_str(), loaded.data(), &colours), PICTURE_LOADED);
    EXPECT_EQ(loaded, pixels);
    EXPECT_EQ(bytes_of(colours), palette);

    Bytes scratch(SCREEN_BYTES);
    // Both targets are filled again, or the first loader's result would hide a second one that
    // wrote nothing.
    loaded.assign(SCREEN_BYTES, 0xEE);
    colours = filled_palette(0xEE);
    EXPECT_EQ(load_lbm_fullscreen(lbm.c_str(), loaded.data(), &colours, scratch.data()), PICTURE_LOADED);
    EXPECT_EQ(loaded, pixels);
    EXPECT_EQ(bytes_of(colours), palette);

    // The partial loader keeps the first rows; rows past the picture stay 0.
    std::uint8_t* top = load_lbm_partial(lbm.c_str(), 100, nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(Bytes(top, top + std::ptrdiff_t{100} * SCREEN_PITCH),
              Bytes(pixels.begin(), pixels.begin() + std::ptrdiff_t{100} * SCREEN_PITCH));
    // The partial loader returns a buffer of its own making, which the caller has to give back
    // through free_lbm_partial.
    free_lbm_partial(top);
    std::uint8_t* tall = load_lbm_partial(lbm.c_str(), 500, nullptr);
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(Bytes(tall, tall + SCREEN_BYTES), pixels);
    // The picture has 480 rows and 500 were asked for, so the last 20 must be zero.
    EXPECT_EQ(Bytes(tall + SCREEN_BYTES, tall + std::ptrdiff_t{500} * SCREEN_PITCH),
              Bytes(std::size_t{20} * SCREEN_PITCH, 0));
    free_lbm_partial(tall);
    EXPECT_TRUE(shown_system_boxes().empty());
}

TEST_F(Picture, ByteRun1EncodesEveryRunAndLiteralLength)
{
    // Runs of 1 to 130 equal bytes between literals of 1 to 130 bytes.
    Bytes data;
    for (int n = 1; n <= 130; ++n) {
        // Runs use the values 1 to 130 and literals only 200 and 201, so a run cannot merge with a
        // literal beside it. One code covers at most 128 bytes, so 129 and 130 make the encoder
        // split.
        data.insert(data.end(), static_cast<std::size_t>(n), static_cast<std::uint8_t>(n));
        for (int i = 0; i < n; ++i) {
            // Alternates 200 and 201, so no two neighbours are equal and the stretch has to be
            // stored as a literal.
            data.push_back(static_cast<std::uint8_t>(200 + (i & 1)));
        }
    }
    Bytes encoded;
    append_byterun1(data.data(), static_cast<int>(data.size()), &encoded);
    // The layout is filled by hand, so the decoder is tested on the packed bytes alone, without a
    // file around them. It returns a reason text, or nullptr on success.
    LbmLayout layout;
    layout.compression = 1;
    layout.body = encoded.data();
    layout.body_size = encoded.size();
    Bytes decoded(data.size());
    EXPECT_EQ(decode_lbm_body(layout, decoded.data(), decoded.size(), LbmFill::Exact), nullptr);
    EXPECT_EQ(decoded, data);
}

TEST_F(Picture, NoOperationCodeAndPaletteAfterTheBody)
{
    // 4 x 2: a run of four 7s, the code 128, then a literal 1 2 3 4.
    LbmFixture lbm;
    // A code n above 128 repeats the next byte 257 - n times, so 253 gives four 7s. A code below
    // 128 copies n + 1 bytes, so 3 takes the four that follow. 128 itself yields nothing, both
    // between the runs and after the last pixel.
    lbm.body = {253, 7, 128, 3, 1, 2, 3, 4, 128};
    lbm.cmap = Bytes(768, 0);
    lbm.cmap[3] = 0xFF;
    lbm.cmap[767] = 0x84;
    // The body has 9 bytes, so its pad byte must be stepped over to find the palette chunk.
    lbm.cmap_after_body = true;
    const std::string name = file("small.lbm", lbm.bytes());
    Bytes loaded(8, 0);
    Palette colours = filled_palette(0xEE);
    EXPECT_EQ(load_lbm(name.c_str(), loaded.data(), &colours, loaded.size()), PICTURE_LOADED);
    EXPECT_EQ(loaded, (Bytes{7, 7, 7, 7, 1, 2, 3, 4}));
    // Components are cut from 8 bits to 6 by dividing by four: 0xFF, byte 3 of the map, becomes
    // 63, and 0x84 (132) in the last byte becomes 33, which is 0x21.
    EXPECT_EQ(colours.rgb[1][0], 63);
    EXPECT_EQ(colours.rgb[255][2], 0x21);

    // A CMAP of fewer than 768 bytes leaves the palette as it was.
    lbm.cmap = Bytes(96, 0x40);
    const std::string short_map = file("shortmap.lbm", lbm.bytes());
    colours = filled_palette(0xEE);
    EXPECT_EQ(load_lbm(short_map.c_str(), loaded.data(), &colours, loaded.size()), PICTURE_LOADED);
    // Had the short map been applied, the first 32 colours would have changed from 0xEE. The
    // picture still counts as loaded.
    EXPECT_EQ(bytes_of(colours), Bytes(768, 0xEE));
    EXPECT_TRUE(shown_system_boxes().empty());
}

TEST_F(Picture, DamagedLbmIsRefusedAndChangesNothing)
{
    struct Case {
        const char* name;
        LbmFixture lbm;
        std::size_t capacity;
        const char* reason;
    };
    // Starts from a body that fills the 4 by 2 picture exactly and applies one change, so each
    // case has a single reason to be refused.
    auto with = [](auto change) {
        LbmFixture lbm;
        lbm.body = {253, 7, 3, 1, 2, 3, 4};
        change(lbm);
        return lbm;
    };
    // The capacity is 8 for the small pictures. The one of 640 by 481 would need 307840 bytes, one
    // row more than SCREEN_BYTES.
    const Case cases[] = {
        {"cut body", with([](LbmFixture& l) { l.body_length = 40; }), 8,
         "the BODY chunk runs past the end of the file"},
        {"short body", with([](LbmFixture& l) {
             // One run of four, so half of the eight pixels are never given.
             l.body = {253, 7};
         }),
         8, "the BODY chunk ends before the picture is complete"},
        {"run past the last row", with([](LbmFixture& l) {
             // 252 stands for five copies, and 4 + 5 is one more than the picture's eight pixels.
             l.body = {253, 7, 252, 9};
         }),
         8, "a run of the BODY chunk writes past the end of the picture"},
        {"literal past the body", with([](LbmFixture& l) {
             // The code 3 promises four literal bytes, but only two are left in the chunk.
             l.body = {253, 7, 3, 1, 2};
         }),
         8, "a run reads past the end of the BODY chunk"},
        {"repeat without its byte", with([](LbmFixture& l) { l.body = {253, 7, 3, 1, 2, 3, 4, 255}; }), 8,
         "a run reads past the end of the BODY chunk"},
        {"larger than the buffer", with([](LbmFixture& l) { l.width = 640, l.height = 481; }), SCREEN_BYTES,
         "640x481 is larger than the buffer of 307200 bytes"},
        {"uncompressed body too long", with([](LbmFixture& l) { l.compression = 0, l.body = Bytes(9, 1); }), 8,
         "a run of the BODY chunk writes past the end of the picture"},
        {"no BMHD", with([](LbmFixture& l) { l.with_bmhd = false; }), 8, "there is no BMHD chunk"},
        {"no BODY", with([](LbmFixture& l) { l.with_body = false; }), 8, "there is no BODY chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the boxes of the case before, so that last_box cannot find an old message.
        clear_system_box_script();
        const std::string name = file("damaged.lbm", c.lbm.bytes());
        // Neither fill can come from the files: no body holds 0xAB, and 0xCD is too large for a
        // 6-bit component. Even a partial write before the refusal would show.
        Bytes buffer(c.capacity, 0xAB);
        Palette colours = filled_palette(0xCD);
        script_system_box_answer(BOX_IGNORE);
        EXPECT_EQ(load_lbm(name.c_str(), buffer.data(), &colours, c.capacity), PICTURE_REFUSED);
        // Searched for within the text, since the box may say more than the reason.
        EXPECT_NE(last_box().find("Load LBM, <" + name + "> is damaged: " + c.reason), std::string::npos) << last_box();
        EXPECT_EQ(buffer, Bytes(c.capacity, 0xAB));
        EXPECT_EQ(bytes_of(colours), Bytes(768, 0xCD));
    }

    // A missing file is not reported, as the screens load optional pictures.
    Bytes buffer(8, 0xAB);
    // The last damaged case left its box on record, so the list is cleared before it is expected
    // to be empty.
    clear_system_box_script();
    EXPECT_EQ(load_lbm(path("absent.lbm").c_str(), buffer.data(), nullptr, 8), PICTURE_MISSING);
    EXPECT_TRUE(shown_system_boxes().empty());
}

TEST_F(Picture, FixedSizeLoadersRefuseWithTheirOwnTexts)
{
    // Builds a complete 640 by 480 picture first, so that a case fails at the one check its change
    // is aimed at and not at an earlier one.
    auto full = [](auto change) {
        LbmFixture lbm;
        lbm.width = SCREEN_PITCH;
        lbm.height = SCREEN_ROWS;
        std::vector<std::uint8_t> body;
        for (int y = 0; y < SCREEN_ROWS; ++y) {
            for (int i = 0; i < 5; ++i) {
                // 257 - 129 is 128, and five such runs make a row of 640.
                body.insert(body.end(), {129, 5});  // 128 bytes of 5
            }
        }
        lbm.body = body;
        change(lbm);
        return lbm.bytes();
    };
    struct Case {
        const char* name;
        // Left empty when no file is to be written at all.
        Bytes bytes;
        const char* full_screen_text;  // %s is the path
        const char* partial_text;
    };
    // The two loaders number the same faults differently, 1 to 5 and 10 to 15, so each case
    // carries both texts. The cut body loses its last run and ends 128 pixels short; its text has
    // no number and is the same for both.
    const Case cases[] = {
        {"missing", {}, "#1  error -- Load LBM, <%s> file not found", "#10 error -- Load LBM, <%s> file not found"},
        {"not a picture", Bytes(200, 'x'), "#2  ERROR-->File %s is not a LBM file",
         "#12 ERROR-->File %s is not a LBM file"},
        {"one plane", full([](LbmFixture& l) { l.planes = 1; }), "#3 Please turn off your stencil switch first ! (%s) ",
         "#13 Please turn off your stencil switch first !  (%s)"},
        {"narrow", full([](LbmFixture& l) { l.width = 320; }), "#4 (%s) LBM must be 640x480.  It is 320x480",
         "#14 (%s) LBM must be 640x480.  It is 320x480"},
        {"short", full([](LbmFixture& l) { l.height = 440; }), "#5 (%s) LBM must be 640x480.  It is 640x440",
         "#15 (%s) LBM must be 640x480.  It is 640x440"},
        {"cut body", full([](LbmFixture& l) { l.body.resize(l.body.size() - 2); }),
         "Load LBM, <%s> is damaged: the BODY chunk ends before the picture is complete",
         "Load LBM, <%s> is damaged: the BODY chunk ends before the picture is complete"},
    };
    Bytes scratch(SCREEN_BYTES);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.bytes.empty() ? path("absent.lbm") : file("fixed.lbm", c.bytes);
        char expected[512];

        clear_system_box_script();
        script_system_box_answer(BOX_IGNORE);
        Bytes buffer(SCREEN_BYTES, 0xAB);
        // Only a result other than loaded is asked for, because the missing file goes through this
        // loop together with the refused ones.
        EXPECT_NE(load_lbm_fullscreen(name.c_str(), buffer.data(), nullptr, scratch.data()), PICTURE_LOADED);
        (void)std::snprintf(expected, sizeof expected, c.full_screen_text, name.c_str());
        // The line breaks on both sides make the message match as a whole line, so a different
        // number in front of it would be noticed.
        EXPECT_NE(last_box().find(std::string("\n\n") + expected + "\n"), std::string::npos) << last_box();
        EXPECT_EQ(buffer, Bytes(SCREEN_BYTES, 0xAB));

        // Cleared and scripted again, so that the second loader is judged by its own box and has
        // an answer waiting for it.
        clear_system_box_script();
        script_system_box_answer(BOX_IGNORE);
        EXPECT_EQ(load_lbm_partial(name.c_str(), 480, nullptr), nullptr);
        (void)std::snprintf(expected, sizeof expected, c.partial_text, name.c_str());
        EXPECT_NE(last_box().find(std::string("\n\n") + expected + "\n"), std::string::npos) << last_box();
    }

    // A file too large for the scratch buffer is refused as damaged before it is read.
    const std::string big = file("big.lbm", Bytes(SCREEN_BYTES, 0));
    clear_system_box_script();
    script_system_box_answer(BOX_IGNORE);
    Bytes buffer(SCREEN_BYTES, 0xAB);
    EXPECT_EQ(load_lbm_fullscreen(big.c_str(), buffer.data(), nullptr, scratch.data()), PICTURE_REFUSED);
    EXPECT_NE(last_box().find("Load LBM, <" + big + "> is damaged: the file of 307200 bytes is larger than the buffer"),
              std::string::npos)
        << last_box();
    // The refusal must come as the plain damage text, not as a failed assertion about the size.
    EXPECT_EQ(last_box().find("Assertion"), std::string::npos);
    EXPECT_EQ(buffer, Bytes(SCREEN_BYTES, 0xAB));
}

TEST_F(Picture, PcxRoundTripKeepsPixelsAndCutsThePaletteByIntegerDivision)
{
    // 75 wide (odd) with rows of long runs, high single bytes and equal pairs.
    constexpr int kWidth = 75;
    constexpr int kHeight = 6;
    constexpr int kPitch = 80;
    Bytes source(static_cast<std::size_t>(kPitch) * kHeight, 0x77);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // By row: one long run, values from 192 up that cannot stand alone in the file, equal
            // pairs, a run of 255, and then mixed values from the products of x and y.
            int v = y == 0 ? 5 : y == 1 ? 192 + x % 64 : y == 2 ? (x / 2) * 3 : y == 3 ? 255 : (x * y) % 256;
            source[static_cast<std::size_t>(y) * kPitch + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(v);
        }
    }
    Palette written;
    for (int i = 0; i < 768; ++i) {
        written.rgb[i / 3][i % 3] = static_cast<std::uint8_t>(i % 64);
    }
    const std::string pcx = path("map.ovw");
    // Takes 75 of the 80 bytes in each row; the pitch tells the writer where the next row begins.
    ASSERT_EQ(write_pcx(pcx.c_str(), &written, source.data(), kWidth, kHeight, kPitch), 0);

    std::ifstream in(pcx, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 128u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{10, 5, 1, 8}));
    // Words are stored low byte first. Offsets 8 and 10 hold the last column and row, 74 and 5, so
    // a reader has to add one to get the size.
    EXPECT_EQ(bytes[8] | bytes[9] << 8, kWidth - 1);
    EXPECT_EQ(bytes[10] | bytes[11] << 8, kHeight - 1);
    EXPECT_EQ(bytes[12] | bytes[13] << 8, kWidth);
    EXPECT_EQ(bytes[14] | bytes[15] << 8, kHeight);
    EXPECT_EQ(bytes[65], 1);
    // The row length stays at the odd 75 and is not rounded up to an even number.
    EXPECT_EQ(bytes[66] | bytes[67] << 8, kWidth);
    // Row 0, 75 equal bytes: 63 copies, 11 copies, then the last byte alone.
    EXPECT_EQ(Bytes(bytes.begin() + 128, bytes.begin() + 133), (Bytes{255, 5, 203, 5, 5}));
    // The palette is the last 768 bytes of the file, and the byte 12 in front of it marks it.
    EXPECT_EQ(bytes[bytes.size() - 769], 12);

    // Starts with the same 0x77 that fills the source's five spare columns, so the comparison of
    // whole buffers also shows that nothing was written beyond column 74.
    Bytes loaded(static_cast<std::size_t>(kPitch) * kHeight, 0x77);
    Palette colours = filled_palette(0);
    // Width and height go in as the limits of the buffer, 80 by 10, and come back as the picture's
    // size, 75 by 6.
    int width = kPitch;
    int height = 10;
    EXPECT_EQ(read_pcx(pcx.c_str(), &colours, loaded.data(), &width, &height, kPitch, nullptr), PICTURE_LOADED);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_EQ(loaded, source);
    // Written x 255 / 63 and read x 63 / 255, each cut to a whole number: a
    // component comes back one lower unless it is 0 or 63 (so 1 becomes 0).
    const struct {
        int written, file, read;
    } components[] = {{0, 0, 0}, {1, 4, 0}, {2, 8, 1}, {32, 129, 31}, {62, 250, 61}, {63, 255, 63}};
    for (const auto& c : components) {
        SCOPED_TRACE(c.written);
        const int at = c.written;  // the palette's byte b holds b % 64
        EXPECT_EQ(bytes[bytes.size() - 768 + static_cast<std::size_t>(at)], c.file);
        // For 32, the file holds 32 * 255 / 63 = 129, and 129 * 63 / 255 gives 31.
        EXPECT_EQ(colours.rgb[at / 3][at % 3], c.read);
    }
    EXPECT_TRUE(shown_system_boxes().empty());
}

TEST_F(Picture, PcxRowEncoding)
{
    struct Case {
        const char* name;
        Bytes row;
        Bytes encoded;
    };
    Bytes seventy(70, 9);
    // A run is stored as 192 plus its length, at most 63, and then the byte. The last byte of each
    // of these rows is coded by itself, so 70 splits into 63, 6 and 1, and the pair of 200s
    // becomes two runs of one. A byte from 192 up would be read as a count, so it needs a run even
    // when single; 191 is the highest that can stand bare.
    const Case cases[] = {
        {"seventy equal bytes", seventy, {255, 9, 198, 9, 9}},
        {"a high byte alone", {200, 3}, {193, 200, 3}},
        {"a high pair", {200, 200}, {193, 200, 193, 200}},
        {"a low single", {191}, {191}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = encode_pcx(c.row.data(), static_cast<int>(c.row.size()), 1, 0, nullptr);
        // Cuts off the 128-byte header and the 769 bytes of palette and marker, which leaves only
        // the row codes.
        EXPECT_EQ(Bytes(file.begin() + 128, file.end() - 769), c.encoded);
        PcxLayout layout;
        // parse_pcx has to succeed before decode_pcx, which takes the layout it fills in.
        ASSERT_EQ(parse_pcx(file.data(), file.size(), &layout), nullptr);
        Bytes pixels;
        EXPECT_EQ(decode_pcx(file.data(), file.size(), layout, &pixels, nullptr, nullptr), nullptr);
        EXPECT_EQ(pixels, c.row);
    }
}

TEST_F(Picture, PcxRemapSparesTheFixedColoursOfRuns)
{
    Bytes remap(256);
    for (int i = 0; i < 256; ++i) {
        // Mirrors the colours, so 5 and 250 change places and 100 becomes 155; a byte that was
        // remapped is easy to tell from one that was spared.
        remap[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
    }
    // Runs of two 5s, 100s and 250s, the single bytes 5 and 100, and 250 as a run of one.
    Bytes file = encode_pcx(Bytes(9).data(), 9, 1, 0, nullptr);
    const Bytes rows = {194, 5, 194, 100, 194, 250, 5, 100, 193, 250};
    // Swaps the encoder's rows for hand-made ones and keeps the header and palette. The codes must
    // still add up to the header's width: 2 + 2 + 2 + 1 + 1 + 1 = 9.
    file.erase(file.begin() + 128, file.end() - 769);
    file.insert(file.begin() + 128, rows.begin(), rows.end());
    PcxLayout layout;
    ASSERT_EQ(parse_pcx(file.data(), file.size(), &layout), nullptr);
    Bytes pixels;
    ASSERT_EQ(decode_pcx(file.data(), file.size(), layout, &pixels, nullptr, remap.data()), nullptr);
    // The runs of 5 and 250 keep their colour and the run of 100 becomes 155. The bare byte 5 is
    // remapped to 250 all the same, while the last 250 is spared because it is coded as a run of
    // one.
    EXPECT_EQ(pixels, (Bytes{5, 5, 155, 155, 250, 250, 250, 155, 250}));
}

TEST_F(Picture, PcxRunPastItsRowEndsTheRowAndTheNextRowBegins)
{
    // Two rows of four: a run of six 7s in the first row keeps four; the
    // second row is read from the next code, a run of four 9s.
    Bytes bytes = encode_pcx(Bytes(8).data(), 4, 2, 4, nullptr);
    const Bytes rows = {192 + 6, 7, 192 + 4, 9};
    bytes.erase(bytes.begin() + 128, bytes.end() - 769);
    bytes.insert(bytes.begin() + 128, rows.begin(), rows.end());
    PcxLayout layout;
    ASSERT_EQ(parse_pcx(bytes.data(), bytes.size(), &layout), nullptr);
    Bytes pixels;
    ASSERT_EQ(decode_pcx(bytes.data(), bytes.size(), layout, &pixels, nullptr, nullptr), nullptr);
    // The two surplus 7s are dropped. Carried over, they would have made the second row 7, 7, 9,
    // 9.
    EXPECT_EQ(pixels, (Bytes{7, 7, 7, 7, 9, 9, 9, 9}));

    // Through the reader, into a buffer of pitch 6: nothing lands past each row.
    const std::string name = file("runs.pcx", bytes);
    // The picture is 4 wide and the pitch 6, so the last two bytes of each row must keep their
    // 0xAB.
    Bytes buffer(12, 0xAB);
    int width = 6;
    int height = 2;
    ASSERT_EQ(read_pcx(name.c_str(), nullptr, buffer.data(), &width, &height, 6, nullptr), PICTURE_LOADED);
    EXPECT_EQ(buffer, (Bytes{7, 7, 7, 7, 0xAB, 0xAB, 9, 9, 9, 9, 0xAB, 0xAB}));
}

// A damaged PCX file is refused with the reader's own error, naming the file,
// and no box: a saved game's picture may come from another player.
TEST_F(Picture, DamagedPcxIsRefusedWithoutABoxAndChangesNothing)
{
    const Bytes row = {1, 2, 3, 3, 3, 3};
    Bytes good = encode_pcx(row.data(), 6, 1, 0, nullptr);
    const std::string wide = file("wide.pcx", good);
    struct Case {
        const char* name;
        Bytes bytes;
        // These go to the reader as its limits, and a height of 0 leaves no room for even one row.
        int width, height;  // the buffer's
        std::string reason;
    };
    // The cuts fall inside the header, three bytes into the rows, and at the very last palette
    // byte. The last two cases use an undamaged file with a buffer that is too small.
    const Case cases[] = {
        {"cut header", Bytes(good.begin(), good.begin() + 100), 16, 1, "the header is cut short"},
        {"cut rows", Bytes(good.begin(), good.begin() + 131), 16, 1, "the rows are cut short"},
        {"cut palette", Bytes(good.begin(), good.end() - 1), 16, 1, "the palette is cut short"},
        {"too wide for the buffer", good, 5, 1, "6x1 is larger than the buffer of 5x1"},
        {"too high for the buffer", good, 16, 0, "6x1 is larger than the buffer of 16x0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = file("damaged.pcx", c.bytes);
        Bytes buffer(16, 0xAB);
        Palette colours = filled_palette(0xCD);
        int width = c.width;
        int height = c.height;
        std::string error;
        // With an error string passed, the reason comes back in it and no box appears.
        EXPECT_EQ(read_pcx(name.c_str(), &colours, buffer.data(), &width, &height, 16, nullptr, &error),
                  PICTURE_REFUSED);
        EXPECT_EQ(error, "Read PCX, <" + name + "> is damaged: " + c.reason);
        EXPECT_EQ(buffer, Bytes(16, 0xAB));
        EXPECT_EQ(bytes_of(colours), Bytes(768, 0xCD));
        // The width is overwritten with the picture's own only on success, so after a refusal the
        // caller still has its limit.
        EXPECT_EQ(width, c.width);
        EXPECT_TRUE(shown_system_boxes().empty());
    }
    int width = 16;
    int height = 1;
    Bytes buffer(16);
    // A missing file has a result of its own, apart from damage, so callers can tell the two cases
    // apart.
    EXPECT_EQ(read_pcx(path("absent.pcx").c_str(), nullptr, buffer.data(), &width, &height, 16, nullptr),
              PICTURE_MISSING);
}

TEST_F(Picture, PcxWriterWarnsWithoutPaletteAndReportsAFileItCannotCreate)
{
    const Bytes row = {1, 2, 3};
    const std::string name = path("nopal.pcx");
    // Without a palette the file is still written and the result is 0; the box is only a warning.
    EXPECT_EQ(write_pcx(name.c_str(), nullptr, row.data(), 3, 1, 3), 0);
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_EQ(last_box(), "NEED TO PUT IN A STANDARD PALETTE");
    std::ifstream in(name, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The palette block is kept at full size and filled with zeros, so the file's layout does not
    // depend on having a palette.
    EXPECT_EQ(Bytes(bytes.end() - 768, bytes.end()), Bytes(768, 0));

    // The folder does not exist, so creating the file must fail.
    const std::string nowhere = path("no/such/folder/map.ovw");
    const Palette palette = filled_palette(10);
    std::string error;
    EXPECT_EQ(write_pcx(nowhere.c_str(), &palette, row.data(), 3, 1, 3, &error), PCX_NOT_CREATED);
    // rfind from position 0 matches only at the start, so more text may follow this sentence.
    EXPECT_EQ(error.rfind("error -- PCX file <" + nowhere + "> could not be created.", 0), 0u) << error;
    EXPECT_EQ(shown_system_boxes().size(), 1u) << "only the palette's warning";
}

}  // namespace
