// The demo art the build wrote: it loads back as built, and every glyph sits
// inside its own cell of the font table, in its font's colour.
#include "tools/demo_art.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bitmap_font.h"
#include "platform/font_layout.h"
#include "platform/hooks.h"
#include "platform/picture.h"
#include "tests/shell/png_file.h"
#include "tools/demo_palette.h"
#include "tools/title_art.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Names a picture in the folder of demo art that the build wrote, so the tests read the finished
// files and not a fresh drawing.
std::string built(const char* name)
{
    return std::string(IRONVALE_DEMO_PICS) + "/" + name;
}

// The loaded picture and its palette as 768 bytes.
void load_built(const char* name, Bytes* pixels, Bytes* palette)
{
    // The buffer is cleared to a full screen of zeros before loading, so nothing from the sheet
    // loaded before can remain in it when the caller reuses the vector.
    pixels->assign(SCREEN_BYTES, 0);
    Palette colours{};
    Bytes scratch(SCREEN_BYTES);
    // A gtest ASSERT can only stand in a function returning void, which is why the pixels and
    // palette go out through pointers.
    ASSERT_EQ(load_lbm_fullscreen(built(name).c_str(), pixels->data(), &colours, scratch.data()), PICTURE_LOADED);
    // rgb[0] gives the address of the first colour and sizeof takes in the whole table, so this
    // copies all the colours as one flat run, three bytes each.
    palette->assign(colours.rgb[0], colours.rgb[0] + sizeof colours.rgb);
}

// Does two jobs: it returns whether the rectangle holds any non-zero pixel, and it fails the test
// for each pixel that is neither 0 nor the given colour. It doesn't return at the first ink,
// because the rest of the cell would then go unchecked.
bool has_ink(const Bytes& sheet, int x, int y, int w, int h, int colour)
{
    bool ink = false;
    for (int r = y; r < y + h; ++r) {
        for (int c = x; c < x + w; ++c) {
            const int v = sheet[static_cast<std::size_t>(r) * SCREEN_PITCH + c];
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
        // The sheet is drawn again in memory from the default font folder and must match the built
        // file pixel for pixel.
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
    EXPECT_EQ(Bytes(palette.begin() + std::ptrdiff_t{3} * 249, palette.begin() + std::ptrdiff_t{3} * 250),
              (Bytes{63, 0, 0}));
    // Each colour takes three bytes, so entry 9 is bytes 27 to 29, just as entry 249 above is
    // bytes 747 to 749.
    EXPECT_EQ(Bytes(palette.begin() + std::ptrdiff_t{3} * 9, palette.begin() + std::ptrdiff_t{3} * 10),
              (Bytes{41, 50, 60}));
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
        // Raises the count of each pixel in one cell. A count of 2 means that two cells overlap
        // there.
        auto add_cell = [&](int x, int y, int w, int h) {
            for (int r = y; r < y + h; ++r) {
                for (int c = x; c < x + w; ++c) {
                    ++cover[static_cast<std::size_t>(r) * SCREEN_PITCH + c];
                }
            }
        };
        for (int font = 0; font < NUM_PROGRAM_FONTS; ++font) {
            const FontSheetLayout& f = program_font_layouts[font];
            // Each font lies on one sheet; fonts of the other sheet are passed over here and
            // checked in that sheet's turn.
            if (f.sheet != sheet) {
                continue;
            }
            SCOPED_TRACE(f.name);
            GlyphCell cells[256];
            layout_glyph_cells(0, f.ascii_y, f.extra_x, f.extra_y, f.cell_width, f.cell_height, cells);
            for (int code = 0; code < 256; ++code) {
                // A negative x marks a code that has no cell in this font.
                if (cells[code].x < 0) {
                    continue;
                }
                const bool ink =
                    has_ink(pixels, cells[code].x, cells[code].y, f.cell_width, f.cell_height, demo_font_colour(font));
                // Of the codes that have a cell, the space must be blank and the others must show
                // ink.
                EXPECT_EQ(ink, code != ' ') << "code " << code;
            }
            // Cells that no code ends in (a code listed twice) are not cut.
            for (int code = 0; code < 256; ++code) {
                const GlyphCell c = cells[code];
                bool counted = false;
                for (int earlier = 0; earlier < code; ++earlier) {
                    counted = counted || (cells[earlier].x == c.x && cells[earlier].y == c.y);
                }
                // Two codes may share a cell, and only the lowest adds it. Adding it twice would
                // raise its pixels to 2, and its ink would then count as stray below.
                if (c.x >= 0 && !counted) {
                    add_cell(c.x, c.y, f.cell_width, f.cell_height);
                }
            }
        }
        if (sheet == FONT_SHEET_FONTS) {
            for (int font = 0; font < NUM_DIGIT_FONTS; ++font) {
                for (int i = 0; i < DIGIT_FONT_CELLS; ++i) {
                    const int x = digit_font_columns[font] + i * DIGIT_CELL_WIDTH;
                    // Cells 0 to 9 hold the digits and must be inked; cells from 10 on must be
                    // blank, yet they are still added to the cover.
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
            // Ink with a count of 0 lies outside the cells, and ink with 2 or more lies where
            // cells overlap; both are stray.
            stray += pixels[i] != 0 && cover[i] != 1;
        }
        EXPECT_EQ(stray, 0);
    }
}

// Both sheets as the build wrote them, on grey so that white and dark ink both
// show (build/screens/fonts-<sheet>.png).
TEST(DemoArt, FontSheetsAreWrittenForPeopleToSee)
{
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    for (int sheet = 0; sheet < NUM_FONT_SHEETS; ++sheet) {
        Bytes pixels;
        Bytes palette;
        load_built(font_sheet_names[sheet], &pixels, &palette);
        std::vector<std::uint32_t> rgb(pixels.size());
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::uint8_t* c = &palette[std::size_t{3} * pixels[i]];
            // Stretches a palette value from 0..63 to 0..255, dropping the fraction: 63 gives 255
            // and 41 gives 165.
            auto scale = [](int v) { return static_cast<std::uint32_t>(v * 255 / 63); };
            // Pixel 0 is unpainted and becomes grey, whatever colour the palette has at entry 0.
            // The top byte, 0xFF, makes the pixel opaque.
            rgb[i] = pixels[i] ? 0xFF000000u | (scale(c[0]) << 16) | (scale(c[1]) << 8) | scale(c[2]) : 0xFF808080u;
        }
        std::string error;
        const std::string png = std::string(IRONVALE_SCREENS_DIR) + "/fonts-" +
                                std::filesystem::path(font_sheet_names[sheet]).replace_extension(".png").string();
        EXPECT_TRUE(write_png_file(png, rgb, SCREEN_PITCH, SCREEN_ROWS, &error)) << error;
    }
}

}  // namespace

namespace {

const char* built_pics_file(const char* name)
{
    // The string is static so that the returned pointer outlives the call. The next call
    // overwrites it, so a caller must be done with one path before asking for another.
    static std::string path;
    path = built(name);
    return path.c_str();
}

TEST(DemoArt, GameFontsCutFromTheBuiltSheets)
{
    // The hook has to be set before load_fonts, so that the sheets come from the build's folder.
    host_hooks.find_pics_file = built_pics_file;
    load_fonts();
    ASSERT_NE(font_sheets[FONT_SHEET_FONTS], nullptr);
    const std::uint8_t* sheet = font_sheets[FONT_SHEET_FONTS];
    // The order must be that of program_font_layouts, since one index picks both the font and its
    // layout below.
    BitmapFont* const fonts[] = {small_font,   font2,        font3,        font4,        button_font,  font6,
                                 font7,        font8,        font9,        sheet2_font1, sheet2_font2, sheet2_font3,
                                 sheet2_font4, sheet2_font5, sheet2_font6, sheet2_font7};
    for (int i = 0; i < NUM_PROGRAM_FONTS; ++i) {
        SCOPED_TRACE(program_font_layouts[i].name);
        ASSERT_NE(fonts[i], nullptr);
        EXPECT_EQ(get_font_height(fonts[i]), program_font_layouts[i].cell_height);
        const BitmapFont& f = *fonts[i];
        // Rows are SCREEN_PITCH apart because a glyph points into the sheet and is not a packed
        // copy. The code must have a cell, as the pointer is null for one without, such as 128
        // below.
        auto inked = [&](int code) {
            for (int r = 0; r < f.cell_height; ++r) {
                for (int c = 0; c < f.cell_width; ++c) {
                    if (f.glyphs[code][r * SCREEN_PITCH + c]) {
                        return true;
                    }
                }
            }
            return false;
        };
        for (int code = '!'; code <= '~'; ++code) {
            EXPECT_TRUE(inked(code)) << "code " << code;
            EXPECT_GE(f.widths[code], 2);
        }
        EXPECT_TRUE(inked(233));  // é, an extra cell
        EXPECT_GT(fonts[i]->widths['W'], fonts[i]->widths['i']);
        EXPECT_EQ(fonts[i]->glyphs[128], nullptr);
    }
    EXPECT_EQ(digit_font1->glyphs[0], sheet + static_cast<std::ptrdiff_t>(DIGIT_FONT_ROW) * SCREEN_PITCH);

    // The help line's and the names' font reads at a glance: its capitals
    // stand 7 of its 8 rows and its small letters 5, an 'm' is wider than
    // an 'n', and a descender stays inside the cell.
    auto ink_rows = [&](const BitmapFont& f, int code) {
        // Counts the rows that hold ink, not the span from top to bottom, so an empty row inside a
        // letter is left out.
        int rows = 0;
        for (int r = 0; r < f.cell_height; ++r) {
            bool inked = false;
            for (int c = 0; c < f.cell_width; ++c) {
                inked = inked || f.glyphs[code][r * SCREEN_PITCH + c] != 0;
            }
            rows += inked ? 1 : 0;
        }
        return rows;
    };
    for (const int code : {'H', 'E', 'M', 'T'}) {
        EXPECT_GE(ink_rows(*small_font, code), 7) << static_cast<char>(code);
    }
    for (const int code : {'x', 'a', 'e', 'o'}) {
        EXPECT_GE(ink_rows(*small_font, code), 5) << static_cast<char>(code);
    }
    // The tail of the 'g' must add rows that the 'a' doesn't have.
    EXPECT_GT(ink_rows(*small_font, 'g'), ink_rows(*small_font, 'a'));
    EXPECT_GT(small_font->widths['m'], small_font->widths['n']);

    // A title drawn in font3 comes out in font3's ink, inside its line.
    Bytes buffer(SCREEN_BYTES, 0);
    EXPECT_EQ(DrawString("Ironvale", font3, buffer.data(), 20, 30, nullptr, 0), DRAW_DONE);
    int inked = 0;
    for (int y = 0; y < SCREEN_ROWS; ++y) {
        for (int x = 0; x < SCREEN_PITCH; ++x) {
            const int v = buffer[static_cast<std::size_t>(y) * SCREEN_PITCH + x];
            if (v) {
                ++inked;
                // font3 stands third in the list above, so its index is 2.
                EXPECT_EQ(v, demo_font_colour(2));
                // The text starts at column 20, and the check allows ink one column to the left of
                // that.
                EXPECT_TRUE(y >= 30 && y < 30 + font3->cell_height && x >= 19) << x << "," << y;
            }
        }
    }
    // Without a least amount of ink, the loop above would also pass on an empty buffer.
    EXPECT_GT(inked, 40);

    // A second call cuts the fonts again from the sheets already loaded.
    load_fonts();
    // The same address shows that the sheet was kept and not loaded anew.
    EXPECT_EQ(font_sheets[FONT_SHEET_FONTS], sheet);
    // The fonts go before the sheets because their glyphs point into them.
    free_fonts();
    EXPECT_EQ(small_font, nullptr);
    free_font_sheets();
    EXPECT_EQ(font_sheets[FONT_SHEET_FONTS], nullptr);
}

}  // namespace

namespace {

TEST(DemoArt, TheTitleButtonsFillTheirCellsWithInkInsideAndNothingBeside)
{
    std::vector<std::uint8_t> sheet;
    std::string error;
    ASSERT_TRUE(build_title_button_sheet(DEFAULT_FONT_FOLDER, &sheet, &error)) << error;
    std::vector<bool> in_cell(sheet.size(), false);
    for (const TitleButtonCell& cell : title_button_cells) {
        int ink = 0;
        for (int y = 0; y < TITLE_BUTTON_HEIGHT; ++y) {
            for (int x = 0; x < TITLE_BUTTON_WIDTH; ++x) {
                // The sheet is 640 pixels wide, so a pixel at x 10, y 2 has index 1290.
                const std::size_t at =
                    static_cast<std::size_t>(cell.y + y) * 640 + static_cast<std::size_t>(cell.x + x);
                in_cell[at] = true;
                EXPECT_NE(sheet[at], 0) << cell.label << " leaves a hole at " << x << ", " << y;
                // The plate's own paint is non-zero too, so the lettering is counted by its ink
                // colour alone.
                ink += sheet[at] == DEMO_INK ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 40) << cell.label << " is not lettered";
    }
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        if (!in_cell[i] && sheet[i] != 0) {
            ADD_FAILURE() << "paint outside the cells at " << i % 640 << ", " << i / 640;
            // One report is enough; a misplaced button would otherwise give a failure for each of
            // its pixels.
            break;
        }
    }
}

}  // namespace
