// The SDL display in a real window (under a virtual X server): what SDL shows
// must be the palette conversion of the presented frame, whole, by box and
// scaled.
#include "platform/sdl/display_sdl.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/imgui_layer.h"

#include <imgui.h>
#include "platform/palette.h"

namespace {

// Draws a known picture through the display and reads the window back to compare it pixel by
// pixel. The fixture opens the display, sets 256 test colours, fills the picture with a diagonal
// pattern of palette indexes and flushes it. Each test then changes the picture, window size,
// palette or overlay, flushes if needed, and works out what a pixel must be from the same pattern
// and colour functions. The pattern wraps at 256, so point (149, 130) holds 539 - 512 = 27.
std::uint8_t pattern_at(int x, int y)
{
    return static_cast<std::uint8_t>((x + y * 3) & 0xFF);
}

// Red equals the index, so all 256 colours differ and a wrong index shows up. Green runs the other
// way, which exposes swapped channels: index 40 gives (40, 215, 24).
DisplayColor test_color(int i)
{
    return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
            static_cast<std::uint8_t>((i * 7) & 0xFF)};
}

// Packs the colour as opaque alpha, red, green, blue from the top byte down. Index 5 is (5, 250,
// 35), so the pixel is 0xFF05FA23.
std::uint32_t expected_pixel(std::uint8_t index)
{
    const DisplayColor c = test_color(index);
    return 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

class SdlDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        SdlDisplayOptions options;
        options.window_width = DISPLAY_WIDTH;
        options.window_height = DISPLAY_HEIGHT;
        options.software_renderer = 1;
        std::string error;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // window.
        ASSERT_TRUE(open_sdl_display(options, &error)) << error;
        DisplayColor colors[256];
        for (int i = 0; i < 256; ++i) {
            colors[i] = test_color(i);
        }
        set_display_colors(0, 256, colors);
        for (int y = 0; y < DISPLAY_HEIGHT; ++y) {
            for (int x = 0; x < DISPLAY_WIDTH; ++x) {
                display_picture()[y * DISPLAY_WIDTH + x] = pattern_at(x, y);
            }
        }
        // A flush shows only what was reported as changed, so the direct writes above must be
        // marked first.
        mark_whole_display_changed();
        flush_display();
    }
    void TearDown() override { close_sdl_display(); }

    // ASSERT macros need a function returning void, so the results come back through pointers. A
    // failure here leaves this helper but not the calling test.
    void read(std::vector<std::uint32_t>* pixels, int* w, int* h) { ASSERT_TRUE(read_sdl_window_pixels(pixels, w, h)); }
};

TEST_F(SdlDisplay, WindowShowsThePaletteConversionOfTheFrame)
{
    std::vector<std::uint32_t> pixels;
    int w = 0;
    int h = 0;
    read(&pixels, &w, &h);
    ASSERT_EQ(w, DISPLAY_WIDTH);
    ASSERT_EQ(h, DISPLAY_HEIGHT);
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Every mismatch is counted, but only the first four are printed, so a wholly wrong
            // frame does not flood the log.
            if (pixels[y * w + x] != expected_pixel(pattern_at(x, y)) && ++wrong < 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << pixels[y * w + x];
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(SdlDisplay, ABoxUpdateChangesThatBoxAndKeepsTheRest)
{
    for (int y = 100; y < 130; ++y) {
        std::memset(display_picture() + static_cast<std::ptrdiff_t>(y) * DISPLAY_WIDTH + 100, 5, 50);
    }
    // A pixel changed outside the box but not reported stays as it was shown.
    display_picture()[0] = 9;
    // The right and bottom edges are exclusive: the box covers columns 100 to 149 and rows 100 to
    // 129, the same points the loop filled. The checks below take its corners and the first points
    // past its bottom and right edges.
    mark_display_changed({100, 100, 150, 130});
    flush_display();
    std::vector<std::uint32_t> pixels;
    int w = 0;
    int h = 0;
    read(&pixels, &w, &h);
    ASSERT_EQ(w, DISPLAY_WIDTH);
    EXPECT_EQ(pixels[100 * w + 100], expected_pixel(5));
    EXPECT_EQ(pixels[129 * w + 149], expected_pixel(5));
    EXPECT_EQ(pixels[130 * w + 149], expected_pixel(pattern_at(149, 130)));
    EXPECT_EQ(pixels[100 * w + 150], expected_pixel(pattern_at(150, 100)));
    EXPECT_EQ(pixels[0], expected_pixel(pattern_at(0, 0)));
}

TEST_F(SdlDisplay, ALargerWindowScalesByWholeFactorsWithHardEdges)
{
    set_sdl_window_size(1300, 1000);
    std::vector<std::uint32_t> pixels;
    int w = 0;
    int h = 0;
    read(&pixels, &w, &h);
    ASSERT_EQ(w, 2 * DISPLAY_WIDTH);
    ASSERT_EQ(h, 2 * DISPLAY_HEIGHT);
    int wrong = 0;
    // The odd steps land on both even and odd window pixels, so both halves of a doubled pixel are
    // sampled. Columns 10 and 15, for example, belong to picture columns 5 and 7.
    for (int y = 0; y < h; y += 7) {
        for (int x = 0; x < w; x += 5) {
            if (pixels[y * w + x] != expected_pixel(pattern_at(x / 2, y / 2))) {
                ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(SdlDisplay, TheOverlayIsDrawnOnEveryPresentAndTheGamePaletteReachesTheWindow)
{
    // A lambda without captures can still reach static variables. They are reset by hand because
    // statics keep their values if the test is repeated in one process.
    static int overlays;
    static void* renderer;
    overlays = 0;
    renderer = nullptr;
    host_hooks.draw_overlay = [](void* r) {
        ++overlays;
        renderer = r;
    };
    init_palette({});
    flush_display();
    EXPECT_EQ(overlays, 1);
    EXPECT_NE(renderer, nullptr);
    std::vector<std::uint32_t> pixels;
    int w = 0;
    int h = 0;
    read(&pixels, &w, &h);
    // Pixel (3, 0) has colour 3, a fixed colour (128, 128, 0); pixel (20, 0) a black picture colour.
    EXPECT_EQ(pixels[3], 0xFF808000u);
    EXPECT_EQ(pixels[20], 0xFF000000u);
}

// A menu bar of the ImGui layer drawn over the picture, in the picture's
// coordinates at twice the scale.
void bar_panel()
{
    // ImGui wants EndMainMenuBar only when BeginMainMenuBar returned true.
    if (ImGui::BeginMainMenuBar()) {
        ImGui::EndMainMenuBar();
    }
}

TEST_F(SdlDisplay, TheImguiLayerDrawsOverThePictureInItsCoordinates)
{
    set_sdl_window_size(2 * DISPLAY_WIDTH, 2 * DISPLAY_HEIGHT);
    ASSERT_TRUE(imgui_layer_is_open());
    add_imgui_panel(bar_panel);
    host_hooks.draw_overlay = draw_imgui_overlay;
    mark_whole_display_changed();
    flush_display();
    std::vector<std::uint32_t> pixels;
    int w = 0;
    int h = 0;
    read(&pixels, &w, &h);
    ASSERT_EQ(w, 2 * DISPLAY_WIDTH);
    // The height is in picture points, not window pixels, which is why the lookup below doubles
    // it. Being above 4, its half is at least row 2, inside the bar.
    const int bar_rows = static_cast<int>(ImGui::GetFrameHeight());
    ASSERT_GT(bar_rows, 4);
    // The window's pixel under a point of the picture.
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(2 * y) * w + static_cast<std::size_t>(2 * x)]; };
    // The bar covers the picture's top rows across its whole width, and no more.
    const std::uint32_t bar = at(300, bar_rows / 2);
    EXPECT_NE(bar, expected_pixel(pattern_at(300, bar_rows / 2)));
    EXPECT_EQ(at(630, bar_rows / 2), bar);
    // Four rows of margin keep the sample clear of the bar's lower edge.
    const int below = bar_rows + 4;
    EXPECT_EQ(at(300, below), expected_pixel(pattern_at(300, below)));
    EXPECT_GE(imgui_frames_run(), 1);
    host_hooks.draw_overlay = [](void*) {};
}

// TearDown closes the display a second time after this test, so closing must also work when it is
// already closed. The headless frame holds palette indexes rather than converted colours, hence
// the plain 1.
TEST_F(SdlDisplay, ClosingHandsTheFramesBackToTheHeadlessDisplay)
{
    close_sdl_display();
    EXPECT_FALSE(sdl_display_is_open());
    display_picture()[0] = 1;
    mark_display_changed({0, 0, 1, 1});
    flush_display();
    ASSERT_NE(headless_frame(0), nullptr);
    EXPECT_EQ(headless_frame(0)->pixels[0], 1);
}

}  // namespace
