// The table of the program's fonts on their font sheets.
#include "platform/font_layout.h"

// Holds the font tables and works out where each character code's cell lies on a sheet.
// layout_glyph_cells walks two runs of cells, the ASCII codes and then font_extra_codes, with
// next_glyph_cell moving the position on after each.
const char* const font_sheet_names[NUM_FONT_SHEETS] = {"fonts.lbm", "font5.lbm"};

// The order is that of the cells on the sheet. Repeated codes (95, 246, 252) still use up a cell,
// so removing one would shift all later glyphs; the last cell of a repeated code is the one kept.
const unsigned char font_extra_codes[FONT_EXTRA_COUNT] = {
    126, 95,  199, 252, 233, 226, 228, 224, 227, 231, 234, 235, 232, 239, 238, 236, 196, 195, 200, 230,
    198, 244, 246, 242, 251, 249, 176, 246, 252, 223, 156, 169, 215, 220, 241, 209, 95,  95,  191,
};

const FontSheetLayout program_font_layouts[NUM_PROGRAM_FONTS] = {
    {"small_font", FONT_SHEET_FONTS, 0, 300, 8, 10, 8, 10},
    {"font2", FONT_SHEET_FONTS, 35, 300, 44, 10, 9, 9},
    {"font3", FONT_SHEET_FONTS, 65, 224, 93, 16, 14, 14},
    {"font4", FONT_SHEET_FONTS, 125, 300, 134, 10, 9, 9},
    {"button_font", FONT_SHEET_FONTS, 172, 300, 181, 10, 9, 9},
    {"font6", FONT_SHEET_FONTS, 212, 300, 221, 10, 9, 9},
    {"font7", FONT_SHEET_FONTS, 262, 492, 276, 12, 15, 15},
    {"font8", FONT_SHEET_FONTS, 350, 144, 382, 15, 15, 15},
    {"font9", FONT_SHEET_FONTS, 430, 28, 440, 7, 10, 10},
    {"sheet2_font1", FONT_SHEET_FONT5, 0, 150, 30, 15, 15, 15},
    {"sheet2_font2", FONT_SHEET_FONT5, 62, 150, 92, 15, 15, 15},
    {"sheet2_font3", FONT_SHEET_FONT5, 131, 150, 161, 15, 15, 15},
    {"sheet2_font4", FONT_SHEET_FONT5, 196, 340, 230, 17, 17, 17},
    {"sheet2_font5", FONT_SHEET_FONT5, 277, 220, 307, 16, 15, 15},
    {"sheet2_font6", FONT_SHEET_FONT5, 346, 300, 355, 10, 9, 9},
    {"sheet2_font7", FONT_SHEET_FONT5, 398, 224, 426, 16, 14, 14},
};

const int digit_font_columns[NUM_DIGIT_FONTS] = {0, 73, 146, 219, 292, 365};

void next_glyph_cell(int* x, int* y, int cell_width, int cell_height)
{
    // Moves right only if another whole cell fits in 640. At width 15, x = 600 goes to 615, and
    // 615 wraps to column 0, not to the run's starting column.
    if (640 - *x - cell_width >= cell_width) {
        *x += cell_width;
    } else {
        *x = 0;
        *y += cell_height;
    }
}

void layout_glyph_cells(int x, int y, int extra_x, int extra_y, int cell_width, int cell_height, GlyphCell cells[256])
{
    // Codes that neither run reaches keep -1, -1.
    for (int code = 0; code < 256; ++code) {
        cells[code] = {-1, -1};
    }
    for (int code = FONT_FIRST_ASCII; code <= FONT_LAST_ASCII; ++code) {
        cells[code] = {x, y};
        next_glyph_cell(&x, &y, cell_width, cell_height);
    }
    if (extra_x == NO_EXTRA_CELLS) {
        return;
    }
    x = extra_x;
    y = extra_y;
    for (const unsigned char code : font_extra_codes) {
        cells[code] = {x, y};
        next_glyph_cell(&x, &y, cell_width, cell_height);
    }
}
