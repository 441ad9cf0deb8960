// Surfaces and blits: the clipped copies and their codes at every edge, the
// copies to the window, fills, frames and saved blocks.
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/display.h"
#include "platform/system_box.h"
#include "platform/test_frame.h"

namespace {

class Screen : public testing::Test {
protected:
    // The frame comes first because the screen is opened on it. The last flush presents whatever
    // the setup drew, so the frames and changed areas that a test looks at come from its own
    // calls.
    void SetUp() override
    {
        frame = open_test_frame();
        open_test_screen(frame);
        ASSERT_NE(screen_buffer, nullptr);
        flush_display();
    }

    // A source picture whose every pixel differs from its neighbours.
    static std::vector<std::uint8_t> pattern()
    {
        std::vector<std::uint8_t> p(SCREEN_BYTES);
        for (int i = 0; i < SCREEN_BYTES; ++i) {
            // Values run from 1 to 250 and so differ from the cleared screen's 0. Adding the row
            // number keeps the sequence from depending on the column step alone.
            p[i] = static_cast<std::uint8_t>(1 + (i * 7 + i / SCREEN_PITCH) % 250);
        }
        return p;
    }

    WindowHandle frame = NO_WINDOW;
};

// A 4 x 3 block with a transparent pixel at (1, 1).
const std::uint8_t kBlock[12] = {11, 12, 13, 14, 21, 0, 23, 24, 31, 32, 33, 34};
constexpr int kW = 4;
constexpr int kH = 3;
// The far edges are part of the box, which makes it 100 x 100 pixels.
const ClipBox kClip = {100, 50, 199, 149};

// What a clipped copy must leave in a cleared buffer.
std::vector<std::uint8_t> expected_copy(int x, int y, const ClipBox& clip, bool transparent)
{
    std::vector<std::uint8_t> out(SCREEN_BYTES, 0);
    for (int j = 0; j < kH; ++j) {
        for (int i = 0; i < kW; ++i) {
            const int px = x + i;
            const int py = y + j;
            const std::uint8_t v = kBlock[j * kW + i];
            // Here the box test comes before the write, so a block partly off the box needs no
            // clipped start or size, and the index stays on the screen.
            if (px >= clip.left && px <= clip.right && py >= clip.top && py <= clip.bottom && (v || !transparent)) {
                out[py * SCREEN_PITCH + px] = v;
            }
        }
    }
    return out;
}

TEST(ClippedCopies, CodesAndPixelsAtEveryEdge)
{
    // Code 1 means that x or y starts past the right or bottom edge. Code 2 means that the block's
    // end lies before the left or top edge: 95 + 4 = 99 is less than 100 and gives 2, while 96 + 4
    // = 100 gives 0 with nothing drawn. Vertically 46 + 3 = 49 is below 50 and 47 + 3 is not. The
    // test for 1 comes first, which settles the last case.
    const struct {
        int x, y, code;
        const char* what;
    } cases[] = {
        {120, 60, 0, "inside"},
        {197, 60, 0, "across the right edge"},
        {199, 60, 0, "starting on the right edge: one column"},
        {200, 60, 1, "one past the right edge"},
        {120, 149, 0, "starting on the bottom edge: one row"},
        {120, 150, 1, "one past the bottom edge"},
        {99, 60, 0, "across the left edge"},
        {96, 60, 0, "ending one column left of the box: nothing drawn"},
        {95, 60, 2, "wholly left"},
        {120, 48, 0, "across the top edge"},
        {120, 47, 0, "ending one row above the box: nothing drawn"},
        {120, 46, 2, "wholly above"},
        {96, 47, 0, "off both the left and the top by exactly its size"},
        {95, 200, 1, "left of the box and below it: below decides first"},
    };
    for (const bool transparent : {false, true}) {
        for (const auto& c : cases) {
            // Each case gets a cleared buffer, so pixels of the one before cannot hide a missing
            // draw.
            std::vector<std::uint8_t> dest(SCREEN_BYTES, 0);
            const int code = transparent ? copy_rect_clipped(kBlock, kW, kH, dest.data(), c.x, c.y, &kClip)
                                         : copy_rect_clipped_opaque(kBlock, kW, kH, dest.data(), c.x, c.y, &kClip);
            EXPECT_EQ(code, c.code) << c.what << (transparent ? " (transparent)" : " (opaque)");
            EXPECT_TRUE(dest == expected_copy(c.x, c.y, kClip, transparent))
                << c.what << (transparent ? " (transparent)" : " (opaque)");
        }
    }
}

TEST(ClippedCopies, NullArgumentsTheFullScreenAndNoClipping)
{
    std::vector<std::uint8_t> dest(SCREEN_BYTES, 0);
    // A null source or destination gives the same code as a block past the right or bottom edge.
    EXPECT_EQ(copy_rect_clipped(nullptr, kW, kH, dest.data(), 0, 0, nullptr), 1);
    EXPECT_EQ(copy_rect_clipped_opaque(kBlock, kW, kH, nullptr, 0, 0, nullptr), 1);

    // A null clip box is the full screen.
    EXPECT_EQ(copy_rect_clipped_opaque(kBlock, kW, kH, dest.data(), 638, 478, nullptr), 0);
    // Of the 4 x 3 block just two columns and two rows remain on the screen here.
    EXPECT_TRUE(dest == expected_copy(638, 478, full_screen_clip, false));
    EXPECT_EQ(copy_rect_clipped_opaque(kBlock, kW, kH, dest.data(), 640, 0, nullptr), 1);

    // No clipping at all for the transparent copy; the opaque one clips to the screen.
    std::fill(dest.begin(), dest.end(), 0);
    // The block lies wholly on the screen, because the transparent copy does nothing to keep
    // itself inside the buffer when clipping is off.
    EXPECT_EQ(copy_rect_clipped(kBlock, kW, kH, dest.data(), 150, 40, NO_CLIP), 0);
    EXPECT_TRUE(dest == expected_copy(150, 40, full_screen_clip, true));
    std::fill(dest.begin(), dest.end(), 0);
    // The same NO_CLIP with the opaque copy still cuts the block at column 639, so two of its four
    // columns are drawn.
    EXPECT_EQ(copy_rect_clipped_opaque(kBlock, kW, kH, dest.data(), 638, 40, NO_CLIP), 0);
    EXPECT_TRUE(dest == expected_copy(638, 40, full_screen_clip, false));
}

TEST_F(Screen, CopyBoxToWindowStaysInTheMapAreaAndShowsWhatItCopied)
{
    const std::vector<std::uint8_t> source = pattern();
    // The box asks for rows 430 to 449, but the map area ends with row 439, so 10 of its 20 rows
    // arrive.
    EXPECT_EQ(copy_box_to_window(source.data(), 10, 430, 50, 20, 10, 430), 0);
    for (int y = 425; y < 450; ++y) {
        for (int x = 5; x < 65; ++x) {
            const bool inside = x >= 10 && x < 60 && y >= 430 && y < 440;
            const std::uint8_t want = inside ? source[y * SCREEN_PITCH + x] : 0;
            ASSERT_EQ(screen_buffer[y * SCREEN_PITCH + x], want) << x << "," << y;
            // The display must show the same pixels as soon as the call returns, before any flush.
            ASSERT_EQ(display_picture()[y * DISPLAY_WIDTH + x], want) << x << "," << y;
        }
    }
    const int before = display_frames_presented();
    flush_display();
    ASSERT_EQ(display_frames_presented(), before + 1);
    // The changed area is the box after clipping and not as requested. Its right and bottom lie
    // one past the last pixel, hence 60 and 440.
    const PixelRect changed = headless_frame(0)->changed;
    EXPECT_EQ(changed.left, 10);
    EXPECT_EQ(changed.top, 430);
    EXPECT_EQ(changed.right, 60);
    EXPECT_EQ(changed.bottom, 440);
    EXPECT_EQ(copy_box_to_window(nullptr, 0, 0, 10, 10, 0, 0), 1);
}

TEST_F(Screen, CopyBoxToWindowShowsTheBoxWhereItPutIt)
{
    // Source and destination at different places: the window shows the screen
    // surface, so the box appears at the destination.
    const std::vector<std::uint8_t> source = pattern();
    copy_box_to_window(source.data(), 0, 0, 20, 10, 300, 200);
    EXPECT_EQ(display_picture()[200 * DISPLAY_WIDTH + 300], source[0]);
    // The box's last pixel, (19, 9) in the source, lands at (319, 209).
    EXPECT_EQ(display_picture()[209 * DISPLAY_WIDTH + 319], source[9 * SCREEN_PITCH + 19]);
    EXPECT_EQ(display_picture()[0], 0);
    EXPECT_EQ(std::memcmp(display_picture(), screen_buffer, DISPLAY_PIXELS), 0);

    // A box starting off the top-left loses that part only.
    copy_box_to_window(source.data(), 5, 5, 20, 20, -3, -2);
    // Three columns and two rows are lost, so screen pixel (0, 0) takes source pixel (5 + 3, 5 +
    // 2) = (8, 7).
    EXPECT_EQ(screen_buffer[0], source[7 * SCREEN_PITCH + 8]);
}

TEST_F(Screen, CopyBoxToWindowWithinTheScreenBufferItself)
{
    const std::vector<std::uint8_t> source = pattern();
    std::memcpy(screen_buffer, source.data(), SCREEN_BYTES);
    // Down by 60 rows, as the map's strip scroll moves its picture.
    copy_box_to_window(screen_buffer, 3, 3, 634, 300, 3, 63);
    // Source and destination overlap here. A copy working from the top down would overwrite row 77
    // with row 17 before reading it, and row 137 would then show row 17. Steps of 37 rows check
    // places from the first copied row to near the last, 362.
    for (int y = 63; y < 363; y += 37) {
        EXPECT_EQ(screen_buffer[y * SCREEN_PITCH + 100], source[(y - 60) * SCREEN_PITCH + 100]) << y;
    }
}

TEST_F(Screen, BlitBoxTakesCornersInEitherOrder)
{
    const std::vector<std::uint8_t> source = pattern();
    blit_box_to_window(source.data(), 100, 50, 20, 10);
    // The first result is kept aside before the screen is cleared for the second call.
    const std::vector<std::uint8_t> swapped(screen_buffer, screen_buffer + SCREEN_BYTES);
    std::memset(screen_buffer, 0, SCREEN_BYTES);
    blit_box_to_window(source.data(), 20, 10, 100, 50);
    EXPECT_TRUE(std::vector<std::uint8_t>(screen_buffer, screen_buffer + SCREEN_BYTES) == swapped);
    EXPECT_EQ(screen_buffer[10 * SCREEN_PITCH + 20], source[10 * SCREEN_PITCH + 20]);
    EXPECT_EQ(screen_buffer[50 * SCREEN_PITCH + 100], source[50 * SCREEN_PITCH + 100]);
    // Both corners belong to the box, so column 100 and row 50 are copied and the next ones stay
    // 0.
    EXPECT_EQ(screen_buffer[50 * SCREEN_PITCH + 101], 0);
    EXPECT_EQ(screen_buffer[51 * SCREEN_PITCH + 100], 0);
}

TEST_F(Screen, StretchedScreenRepaintsTheWholeWindowOnAnyCopy)
{
    const std::vector<std::uint8_t> source = pattern();
    // The screen is filled beforehand, because the repaint takes in all of it and not just the 2 x
    // 2 box that is copied.
    std::memcpy(screen_buffer, source.data(), SCREEN_BYTES);
    stretch_screen = 1;
    copy_box_to_window(source.data(), 100, 100, 2, 2, 100, 100);
    flush_display();
    const PixelRect changed = headless_frame(0)->changed;
    // When the picture is stretched, a small box no longer matches the same pixels in the window,
    // so the whole window is marked as changed.
    EXPECT_EQ(changed.left, 0);
    EXPECT_EQ(changed.top, 0);
    EXPECT_EQ(changed.right, DISPLAY_WIDTH);
    EXPECT_EQ(changed.bottom, DISPLAY_HEIGHT);
    EXPECT_EQ(std::memcmp(display_picture(), screen_buffer, DISPLAY_PIXELS), 0);
}

TEST_F(Screen, RowsToScreenSkipPastTheMapAreaAndTheRightEdge)
{
    std::vector<std::uint8_t> block(std::size_t{30} * 5, 9);
    // The block would reach column 649 and row 441. Columns 620 to 639 and rows 437 to 439 are
    // written and the rest is dropped.
    EXPECT_EQ(copy_rows_to_screen(block.data(), 30, 5, 620, 437), 0);
    EXPECT_EQ(screen_buffer[437 * SCREEN_PITCH + 639], 9);
    EXPECT_EQ(screen_buffer[439 * SCREEN_PITCH + 620], 9);
    EXPECT_EQ(screen_buffer[440 * SCREEN_PITCH + 620], 0);
    EXPECT_EQ(screen_buffer[438 * SCREEN_PITCH + 0], 0) << "nothing wraps into the next row";
    EXPECT_EQ(copy_rows_to_screen(nullptr, 30, 5, 0, 0), 1);
}

// The vector keyed copy and the portable one, and the one-colour form, against
// a pixel-by-pixel copy, at every width up to a few vectors and every
// misalignment of either row.
TEST(KeyedRows, VectorAndPortablePathsMatchAPixelByPixelCopy)
{
    // The largest offset and width reach 15 + 70 = 85, so 256 bytes leave untouched room behind
    // the run in which a write past its end would show.
    std::vector<std::uint8_t> src(256);
    std::vector<std::uint8_t> background(256);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated. The unsigned
    // arithmetic may wrap without harm.
    std::uint32_t seed = 99;
    for (std::size_t i = 0; i < src.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        // Runs of transparent pixels of every length, and colour 0x80 (a sign bit).
        src[i] = (seed >> 20) % 3 == 0 ? 0 : static_cast<std::uint8_t>(seed >> 24 | 0x80 * (i % 5 == 0));
        background[i] = static_cast<std::uint8_t>(i * 13 + 1);
    }
    constexpr std::uint8_t kColour = 0xFC;
    // Width 0 must write nothing. The widths up to 70 cover, for vectors of 16 bytes, short runs
    // below one vector, exact multiples, and four vectors with a tail of 6.
    for (int width = 0; width <= 70; ++width) {
        for (int src_offset = 0; src_offset < 16; src_offset += 3) {
            for (int dst_offset = 0; dst_offset < 16; dst_offset += 5) {
                std::vector<std::uint8_t> expected = background;
                std::vector<std::uint8_t> expected_one_colour = background;
                // This loop states the rule: a zero source pixel keeps the background and any
                // other is copied, or replaced by the colour in the second form.
                for (int i = 0; i < width; ++i) {
                    if (src[src_offset + i]) {
                        expected[dst_offset + i] = src[src_offset + i];
                        expected_one_colour[dst_offset + i] = kColour;
                    }
                }
                std::vector<std::uint8_t> vector_copy = background;
                copy_row_keyed(vector_copy.data() + dst_offset, src.data() + src_offset, width);
                std::vector<std::uint8_t> portable_copy = background;
                copy_row_keyed_portable(portable_copy.data() + dst_offset, src.data() + src_offset, width);
                std::vector<std::uint8_t> one_colour = background;
                // Both pitches can be 0 since a single row is drawn and no step to a next row is
                // taken.
                fill_rows_keyed(one_colour.data() + dst_offset, 0, src.data() + src_offset, 0, width, 1, kColour);
                // All 256 bytes are compared, so writes before or after the run count as failures.
                // ASSERT stops at the first of the 1704 combinations that differs.
                ASSERT_EQ(vector_copy, expected)
                    << "width " << width << ", offsets " << src_offset << ", " << dst_offset;
                ASSERT_EQ(portable_copy, expected)
                    << "width " << width << ", offsets " << src_offset << ", " << dst_offset;
                ASSERT_EQ(one_colour, expected_one_colour)
                    << "width " << width << ", offsets " << src_offset << ", " << dst_offset;
            }
        }
    }
}

TEST(Fills, BoxCornersInEitherOrderAndLinesClampedToTheClip)
{
    std::vector<std::uint8_t> a(SCREEN_BYTES, 0);
    std::vector<std::uint8_t> b(SCREEN_BYTES, 0);
    // Both corners are part of the box: columns 595 to 618 are 24 and rows 356 to 368 are 13,
    // which gives the 312 pixels counted below.
    fill_box(a.data(), 618, 368, 595, 356, 7, nullptr);
    fill_box(b.data(), 595, 356, 618, 368, 7, nullptr);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(std::count(a.begin(), a.end(), 7), 24 * 13);

    std::vector<std::uint8_t> c(SCREEN_BYTES, 0);
    // The row comes before the two columns in the arguments. Columns 90 to 250 are cut to the
    // box's 100 to 199, so 100 pixels remain.
    draw_hline(c.data(), 60, 90, 250, 5, &kClip);
    EXPECT_EQ(std::count(c.begin(), c.end(), 5), 100);
    EXPECT_EQ(c[60 * SCREEN_PITCH + 100], 5);
    EXPECT_EQ(c[60 * SCREEN_PITCH + 99], 0);
    draw_hline(c.data(), 49, 120, 130, 6, &kClip);
    // Unlike fill_box, the line does not swap its ends, so a first column past the last draws
    // nothing.
    draw_hline(c.data(), 60, 130, 120, 6, &kClip);
    EXPECT_EQ(std::count(c.begin(), c.end(), 6), 0) << "above the box, and reversed ends, draw nothing";
    // A null buffer must simply be ignored; the test passes this point if the call returns.
    draw_hline(nullptr, 60, 0, 10, 6, nullptr);
}

TEST(Fills, AnyPitchFillAndFrame)
{
    std::vector<std::uint8_t> small(std::size_t{100} * 100, 0);
    // The first two numbers describe the buffer, and its pitch of 100 replaces the usual
    // SCREEN_PITCH. The 5 x 4 area ends at (14, 23), and the later call with a width of 0 draws
    // nothing.
    fill_rect_any_pitch(small.data(), 100, 100, 10, 20, 5, 4, 3, nullptr);
    EXPECT_EQ(std::count(small.begin(), small.end(), 3), 20);
    EXPECT_EQ(small[20 * 100 + 10], 3);
    EXPECT_EQ(small[23 * 100 + 14], 3);
    fill_rect_any_pitch(small.data(), 100, 100, 0, 0, 0, 5, 4, nullptr);
    EXPECT_EQ(std::count(small.begin(), small.end(), 4), 0);

    // For a 4 x 3 frame the outline leaves the two middle pixels (51, 51) and (52, 51) alone, so
    // 12 - 2 = 10 are drawn.
    frame_rect_any_pitch(small.data(), 100, 100, 50, 50, 4, 3, 8);
    EXPECT_EQ(std::count(small.begin(), small.end(), 8), 10) << "4 + 4 along the edges, 2 at the sides";
    EXPECT_EQ(small[51 * 100 + 51], 0);
}

TEST(Blocks, SavedBlockRoundTripsAndPitchSetting)
{
    std::vector<std::uint8_t> screen(SCREEN_BYTES);
    for (int i = 0; i < SCREEN_BYTES; ++i) {
        screen[i] = static_cast<std::uint8_t>(i % 251);
    }
    // The block is packed, with rows 16 bytes apart and not SCREEN_PITCH, so its last pixel is at
    // 7 * 16 + 15 and comes from (45, 47) on the screen. The caller owns it and gives it back with
    // free_screen_block.
    std::uint8_t* block = save_screen_block(screen.data(), 30, 40, 16, 8);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], screen[40 * SCREEN_PITCH + 30]);
    EXPECT_EQ(block[7 * 16 + 15], screen[47 * SCREEN_PITCH + 45]);
    std::vector<std::uint8_t> back(SCREEN_BYTES, 0);
    copy_rect_clipped_opaque(block, 16, 8, back.data(), 30, 40, nullptr);
    for (int y = 40; y < 48; ++y) {
        EXPECT_EQ(std::memcmp(&back[y * SCREEN_PITCH + 30], &screen[y * SCREEN_PITCH + 30], 16), 0);
    }
    free_screen_block(block);

    // Each call returns the pitch that was set before. The row offset is 3 * 100 = 300 at pitch
    // 100, yet it is 0 after pitch 320, so it is not a plain product for every pitch.
    EXPECT_EQ(set_blit_pitch(100), 640);
    EXPECT_EQ(pitch_row_offset(3), 300);
    EXPECT_EQ(set_blit_pitch(320), 100);
    EXPECT_EQ(pitch_row_offset(3), 0);
    // The pitch is kept between calls, so it is put back to 640 for whatever runs afterwards.
    set_blit_pitch(640);
    EXPECT_EQ(pitch_row_offset(3), 1920);
}

TEST_F(Screen, BlitsToAWindowClipToItAndToTheDisplay)
{
    // The panel hangs over the frame's right and bottom edges. Of its 100 x 100 pixels columns 600
    // to 639 and rows 460 to 479 are on the display, the 40 * 20 counted below.
    const WindowHandle panel =
        create_window("Plain", "", WINDOW_CHILD | WINDOW_VISIBLE, 600, 460, 100, 100, frame, 0, 0);
    std::uint8_t* pixels = nullptr;
    const DeviceContext sprite = create_wing_surface(100, 100, &pixels);
    std::memset(pixels, 42, std::size_t{100} * 100);
    EXPECT_EQ(wing_bit_blt(get_window_dc(panel), 0, 0, 100, 100, sprite, 0, 0), 1);
    EXPECT_EQ(display_picture()[479 * DISPLAY_WIDTH + 639], 42);
    EXPECT_EQ(display_picture()[459 * DISPLAY_WIDTH + 639], 0);
    EXPECT_EQ(std::count(display_picture(), display_picture() + DISPLAY_PIXELS, 42), 40 * 20);

    show_window(panel, 0);
    std::memset(pixels, 43, std::size_t{100} * 100);
    EXPECT_EQ(wing_bit_blt(get_window_dc(panel), 0, 0, 100, 100, sprite, 0, 0), 0) << "a hidden window shows nothing";

    // Stretched twice as large from a 10 x 10 corner.
    std::uint8_t* dst = nullptr;
    const DeviceContext big = create_wing_surface(20, 20, &dst);
    // The three marked pixels are (0, 0), (1, 0) and (0, 1), as the surface's rows are 100 apart.
    // Each becomes a 2 x 2 square in rows of 20, so 1 fills dst[0], dst[1] and dst[20], 2 starts
    // at dst[2] and 3 at dst[40].
    pixels[0] = 1;
    pixels[1] = 2;
    pixels[100] = 3;
    EXPECT_EQ(wing_stretch_blt(big, 0, 0, 20, 20, sprite, 0, 0, 10, 10), 1);
    EXPECT_EQ(dst[0], 1);
    EXPECT_EQ(dst[1], 1);
    EXPECT_EQ(dst[2], 2);
    EXPECT_EQ(dst[20], 1);
    EXPECT_EQ(dst[40], 3);
    free_wing_surface(big);
    free_wing_surface(sprite);
    // A freed surface gives a null pointer when asked for its pixels. The pointer kept from its
    // creation must not be used any more.
    EXPECT_EQ(surface_pixels(sprite), nullptr);
}

// A box over the frame: the frame repainting under it must not cover it,
// and when it goes the frame shows what it drew meanwhile, not what lay
// there when the box came.
TEST_F(Screen, ALayeredWindowStaysOverTheFramesDrawingAndLeavesItCurrent)
{
    std::uint8_t* pixels = nullptr;
    const DeviceContext paint = create_wing_surface(SCREEN_PITCH, SCREEN_ROWS, &pixels);
    auto fill_frame = [&](std::uint8_t v) {
        std::memset(pixels, v, SCREEN_BYTES);
        // ASSERT_EQ returns from the lambda alone, so the test itself goes on after a failed blit.
        ASSERT_EQ(wing_bit_blt(frame_dc, 0, 0, SCREEN_PITCH, SCREEN_ROWS, paint, 0, 0), 1);
    };
    fill_frame(10);
    const WindowHandle box =
        create_window("Plain", "", WINDOW_POPUP | WINDOW_LAYERED | WINDOW_VISIBLE, 100, 80, 200, 50, frame, 0, 0);
    // The button's place is relative to the box, so its corner appears on the display at (100 +
    // 20, 80 + 10).
    const WindowHandle button = create_window("Plain", "", WINDOW_CHILD | WINDOW_VISIBLE, 20, 10, 30, 20, box, 0, 0);
    std::memset(pixels, 77, SCREEN_BYTES);
    ASSERT_EQ(wing_bit_blt(get_window_dc(box), 0, 0, 200, 50, paint, 0, 0), 1);
    // The paint surface can be refilled straight after the blit, because the box already holds its
    // own copy of the 77s.
    std::memset(pixels, 78, SCREEN_BYTES);
    ASSERT_EQ(wing_bit_blt(get_window_dc(button), 0, 0, 30, 20, paint, 0, 0), 1);
    flush_display();
    fill_frame(20);
    flush_display();
    // The presented frame is the frame's picture with the layered box on top, while
    // display_picture() holds the frame's pixels alone. That is why the same place reads 77 here
    // and 20 there. The pointer is fetched again after every flush.
    const std::uint8_t* shown = headless_frame(0)->pixels;
    EXPECT_EQ(shown[80 * DISPLAY_WIDTH + 100], 77) << "the box's own corner";
    EXPECT_EQ(shown[(80 + 10) * DISPLAY_WIDTH + 100 + 20], 78) << "its child draws into it at its place";
    EXPECT_EQ(shown[(80 + 49) * DISPLAY_WIDTH + 299], 77);
    EXPECT_EQ(shown[79 * DISPLAY_WIDTH + 100], 20) << "the frame around the box is the frame's latest";
    EXPECT_EQ(display_picture()[80 * DISPLAY_WIDTH + 100], 20) << "the frame's own pixels under the box are kept";

    // Dragged: the box takes its pixels along and the frame shows where it stood.
    move_window(box, 300, 200, 200, 50, 1);
    flush_display();
    shown = headless_frame(0)->pixels;
    EXPECT_EQ(shown[80 * DISPLAY_WIDTH + 100], 20);
    EXPECT_EQ(shown[200 * DISPLAY_WIDTH + 300], 77);

    destroy_window(box);
    flush_display();
    shown = headless_frame(0)->pixels;
    // The count fails if a single pixel of the box or of its button is still shown.
    EXPECT_EQ(std::count(shown, shown + DISPLAY_PIXELS, 20), DISPLAY_WIDTH * SCREEN_ROWS)
        << "no trace of the box is left";
    free_wing_surface(paint);
}

TEST(Surfaces, FailedCreationIsReportedUnlessQuiet)
{
    script_system_box_answer(BOX_IGNORE);
    std::uint8_t* pixels = nullptr;
    EXPECT_FALSE(is_device_context(create_wing_surface(0, 480, &pixels)));
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_NE(shown_system_boxes()[0].text.find("Unable to create optimal bitmap == NULL"), std::string::npos);
    // The quiet form fails in the same way but raises no box, so the number of shown boxes stays
    // at 1 and no second answer has to be queued.
    EXPECT_FALSE(is_device_context(create_wing_surface_quiet(0, 480, &pixels)));
    EXPECT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_EQ(pixels, nullptr);
}

}  // namespace
