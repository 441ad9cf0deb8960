// The demo art the build wrote: it loads back as built, and every glyph sits
// inside its own cell of the font table, in its font's colour.
#include "tools/demo_art.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/font_layout.h"
#include "platform/picture.h"
#include "tools/demo_palette.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string built(const char* name)
{
    return std::string(IRONVALE_DEMO_PICS) + "/" + name;
}

// The loaded picture and its palette as 768 bytes.
void load_built(const char* name, Bytes* pixels, Bytes* palette)
{
    pixels->assign(SCREEN_BYTES, 0);
    Palette colours{};
    Bytes scratch(SCREEN_BYTES);
    ASSERT_EQ(load_lbm_fullscreen(built(name).c_str(), pixels->data(), &colours, scratch.data()), PICTURE_LOADED);
    palette->assign(colours.rgb[0], colours.rgb[0] + sizeof colours.rgb);
}

bool has_ink(const Bytes& sheet, int x, int y, int w, int h, int colour)
{
    bool ink = false;
    for (int r = y; r < y + h; ++r) {
        for (int c = x; c < x + w; ++c) {
            const int v = sheet[static_cast<std::size_t>(r * SCREEN_PITCH + c)];
            EXPECT_TRUE(v == 0 || v == colour) << "pixel " << c << "," << r << " is " << v;
            ink = ink || v != 0;
        }
    }
    return ink;
}

TEST(DemoArt, BuiltPicturesLoadBackAsBuilt)
{
    Palette demo_palette;
    make_demo_palette(&demo_palette);
    const Bytes expected_palette(demo_palette.rgb[0], demo_palette.rgb[0] + sizeof demo_palette.rgb);
    Bytes pixels;
    Bytes palette;
    Bytes expected;
    std::string error;
    for (int sheet = 0; sheet < NUM_FONT_SHEETS; ++sheet) {
        SCOPED_TRACE(font_sheet_names[sheet]);
        load_built(font_sheet_names[sheet], &pixels, &palette);
        ASSERT_TRUE(build_font_sheet(sheet, DEFAULT_FONT_FOLDER, &expected, &error)) << error;
        EXPECT_EQ(pixels, expected);
        EXPECT_EQ(palette, expected_palette);
    }
    load_built(TEST_CARD_NAME, &pixels, &palette);
    ASSERT_TRUE(build_test_card(DEFAULT_FONT_FOLDER, &expected, &error)) << error;
    EXPECT_EQ(pixels, expected);
    EXPECT_EQ(palette, expected_palette);
    // The frame lies on the outermost pixels of the screen.
    EXPECT_EQ(pixels[0], DEMO_WHITE);
    EXPECT_EQ(pixels[SCREEN_BYTES - 1], DEMO_WHITE);
    // The static colours are the system's.
    EXPECT_EQ(Bytes(palette.begin() + 3 * 249, palette.begin() + 3 * 250), (Bytes{63, 0, 0}));
    EXPECT_EQ(Bytes(palette.begin() + 3 * 9, palette.begin() + 3 * 10), (Bytes{41, 50, 60}));
}

TEST(DemoArt, EveryGlyphInksOnlyItsOwnCell)
{
    for (int sheet = 0; sheet < NUM_FONT_SHEETS; ++sheet) {
        SCOPED_TRACE(font_sheet_names[sheet]);
        Bytes pixels;
        Bytes palette;
        load_built(font_sheet_names[sheet], &pixels, &palette);
        // How many cells cover each pixel; ink must lie under exactly one.
        std::vector<int> cover(SCREEN_BYTES, 0);
        auto add_cell = [&](int x, int y, int w, int h) {
            for (int r = y; r < y + h; ++r) {
                for (int c = x; c < x + w; ++c) {
                    ++cover[static_cast<std::size_t>(r * SCREEN_PITCH + c)];
                }
            }
        };
        for (int font = 0; font < NUM_PROGRAM_FONTS; ++font) {
            const FontSheetLayout& f = program_font_layouts[font];
            if (f.sheet != sheet) {
                continue;
            }
            SCOPED_TRACE(f.name);
            GlyphCell cells[256];
            layout_glyph_cells(0, f.ascii_y, f.extra_x, f.extra_y, f.cell_width, f.cell_height, cells);
            for (int code = 0; code < 256; ++code) {
                if (cells[code].x < 0) {
                    continue;
                }
                const bool ink =
                    has_ink(pixels, cells[code].x, cells[code].y, f.cell_width, f.cell_height, demo_font_colour(font));
                EXPECT_EQ(ink, code != ' ') << "code " << code;
            }
            // Cells that no code ends in (a code listed twice) are not cut.
            for (int code = 0; code < 256; ++code) {
                const GlyphCell c = cells[code];
                bool counted = false;
                for (int earlier = 0; earlier < code; ++earlier) {
                    counted = counted || (cells[earlier].x == c.x && cells[earlier].y == c.y);
                }
                if (c.x >= 0 && !counted) {
                    add_cell(c.x, c.y, f.cell_width, f.cell_height);
                }
            }
        }
        if (sheet == FONT_SHEET_FONTS) {
            for (int font = 0; font < NUM_DIGIT_FONTS; ++font) {
                for (int i = 0; i < DIGIT_FONT_CELLS; ++i) {
                    const int x = digit_font_columns[font] + i * DIGIT_CELL_WIDTH;
                    EXPECT_EQ(has_ink(pixels, x, DIGIT_FONT_ROW, DIGIT_CELL_WIDTH, DIGIT_CELL_HEIGHT,
                                      demo_digit_font_colour(font)),
                              i < 10)
                        << "digit font " << font << " cell " << i;
                    add_cell(x, DIGIT_FONT_ROW, DIGIT_CELL_WIDTH, DIGIT_CELL_HEIGHT);
                }
            }
        }
        int stray = 0;
        for (std::size_t i = 0; i < SCREEN_BYTES; ++i) {
            stray += pixels[i] != 0 && cover[i] != 1;
        }
        EXPECT_EQ(stray, 0);
    }
}

}  // namespace
