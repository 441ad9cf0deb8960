// The headless display: one kept frame per flush that changed something, the
// colours it was shown in, and the picture file it writes.
#include "platform/display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Tests draw into one shared picture, mark an area or set colours, flush, and then read back the
// kept frames, where index 0 is the newest. The tests never reset that state, so the first one
// compares frame counts with a starting value. The helper reads the little-endian header fields of
// the written file, and it widens the top byte before the shift so that it cannot run into an
// int's sign bit.
std::uint32_t u32_at(const std::vector<unsigned char>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(HeadlessDisplay, KeepsOneFramePerFlushThatChangedSomething)
{
    // Presents whatever was already pending, so the count taken next covers only this test's
    // changes.
    flush_display();
    const int before = display_frames_presented();
    flush_display();
    EXPECT_EQ(display_frames_presented(), before) << "nothing changed, nothing presented";

    display_picture()[5 * DISPLAY_WIDTH + 7] = 200;
    mark_display_changed({7, 5, 8, 6});
    // Two marks before one flush merge into their bounding box: {7, 5, 8, 6} and {600, 470, 700,
    // 500} give left 7 and top 5, with 700 and 500 cut to 640 and 480. Right and bottom are
    // exclusive.
    mark_display_changed({600, 470, 700, 500});
    flush_display();
    ASSERT_EQ(display_frames_presented(), before + 1);
    const PresentedFrame* frame = headless_frame(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pixels[5 * DISPLAY_WIDTH + 7], 200);
    EXPECT_EQ(frame->changed.left, 7);
    EXPECT_EQ(frame->changed.top, 5);
    EXPECT_EQ(frame->changed.right, DISPLAY_WIDTH) << "the changed area is cut to the display";
    EXPECT_EQ(frame->changed.bottom, DISPLAY_HEIGHT);
    EXPECT_EQ(frame->number, before + 1);

    // A colour change shows on every pixel at once: the whole frame again.
    const DisplayColor red{255, 0, 0};
    set_display_colors(200, 1, &red);
    flush_display();
    EXPECT_EQ(headless_frame(0)->changed.right - headless_frame(0)->changed.left, DISPLAY_WIDTH);
    EXPECT_EQ(headless_frame(0)->colors[200].red, 255);
    EXPECT_EQ(headless_frame(1)->colors[200].red, 0) << "the earlier frame keeps its own colours";
    set_display_colors(200, 1, &red);
    flush_display();
    EXPECT_EQ(display_frames_presented(), before + 2) << "the same colour again changes nothing";
}

TEST(HeadlessDisplay, KeepsOnlyTheLastFrames)
{
    // Five frames more than are kept. Frame k back from the newest holds HEADLESS_KEPT_FRAMES + 4
    // - k, so the oldest kept one holds 5 and values 0 to 4 are gone.
    for (int i = 0; i < HEADLESS_KEPT_FRAMES + 5; ++i) {
        display_picture()[0] = static_cast<std::uint8_t>(i);
        mark_display_changed({0, 0, 1, 1});
        flush_display();
    }
    EXPECT_EQ(headless_frames_kept(), HEADLESS_KEPT_FRAMES);
    EXPECT_EQ(headless_frame(0)->pixels[0], HEADLESS_KEPT_FRAMES + 4);
    EXPECT_EQ(headless_frame(HEADLESS_KEPT_FRAMES - 1)->pixels[0], 5);
    EXPECT_EQ(headless_frame(HEADLESS_KEPT_FRAMES), nullptr);
}

TEST(HeadlessDisplay, WritesTheFrameAsAnEightBitPicture)
{
    display_picture()[0] = 3;                                         // top-left
    display_picture()[(DISPLAY_HEIGHT - 1) * DISPLAY_WIDTH + 1] = 4;  // bottom row, second pixel
    const DisplayColor colors[2] = {{10, 20, 30}, {40, 50, 60}};
    // Sets colours 3 and 4. The two pixels above are not marked as changed, so it is this colour
    // change that makes the flush present a new frame.
    set_display_colors(3, 2, colors);
    flush_display();
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "ironvale_frame_test.bmp";
    std::string error;
    ASSERT_TRUE(write_frame_picture(*headless_frame(0), path.string(), &error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    // The headers take 14 and 40 bytes and 256 colours of 4 bytes take 1024, so pixels begin at
    // 1078. Stopping here on a wrong size keeps the indexing below in range.
    ASSERT_EQ(b.size(), 14u + 40u + 1024u + DISPLAY_PIXELS);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(u32_at(b, 2), b.size());
    EXPECT_EQ(u32_at(b, 10), 1078u);
    EXPECT_EQ(u32_at(b, 18), 640u);
    EXPECT_EQ(u32_at(b, 22), 480u);
    EXPECT_EQ(b[28], 8) << "bits per pixel";
    // Colour 3 as blue, green, red, zero.
    EXPECT_EQ(b[54 + 12], 30);
    EXPECT_EQ(b[54 + 13], 20);
    EXPECT_EQ(b[54 + 14], 10);
    // Rows are stored bottom up.
    EXPECT_EQ(b[1078 + 1], 4);
    // The top row is stored last, so the top-left pixel begins the final 640 bytes.
    EXPECT_EQ(b[1078 + (DISPLAY_HEIGHT - 1) * DISPLAY_WIDTH], 3);

    EXPECT_FALSE(write_frame_picture(*headless_frame(0), "/nonexistent-folder/x.bmp", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
