// Where the program's bitmap fonts lie on their two 640 x 480 font sheets: the
// first row of each font's cells, its extra cells for the characters beyond
// ASCII, the cell sizes, and the rule by which cells follow each other. The
// font cutter and the demo art builder both lay cells out by this table.
#pragma once

inline constexpr int FONT_SHEET_FONTS = 0;  // "fonts.lbm"
inline constexpr int FONT_SHEET_FONT5 = 1;  // "font5.lbm"
inline constexpr int NUM_FONT_SHEETS = 2;
extern const char* const font_sheet_names[NUM_FONT_SHEETS];

// The printable ASCII characters every proportional font holds.
inline constexpr int FONT_FIRST_ASCII = 32;
inline constexpr int FONT_LAST_ASCII = 126;

// The codes (Windows code page 1252) of a proportional font's extra cells, in
// sheet order; a code listed twice takes the later cell.
inline constexpr int FONT_EXTRA_COUNT = 39;
extern const unsigned char font_extra_codes[FONT_EXTRA_COUNT];

// The extra x of a font without extra cells.
inline constexpr int NO_EXTRA_CELLS = -1;

struct FontSheetLayout {
    const char* name;
    int sheet;
    int ascii_y;  // the ASCII cells begin at column 0 of this row
    int extra_x;
    int extra_y;
    int cell_width;
    int cell_height;
    int line_height;
};

inline constexpr int NUM_PROGRAM_FONTS = 16;
extern const FontSheetLayout program_font_layouts[NUM_PROGRAM_FONTS];

// The digit fonts: eleven cells each, the digits 0 to 9 and the filler, on "fonts.lbm".
inline constexpr int NUM_DIGIT_FONTS = 6;
inline constexpr int DIGIT_FONT_CELLS = 11;
inline constexpr int DIGIT_FONT_ROW = 25;
inline constexpr int DIGIT_CELL_WIDTH = 6;
inline constexpr int DIGIT_CELL_HEIGHT = 8;
extern const int digit_font_columns[NUM_DIGIT_FONTS];

// The cell after the one at (x, y): one cell width to the right while another
// cell still fits before column 640, else column 0 one cell height lower.
void next_glyph_cell(int* x, int* y, int cell_width, int cell_height);

// The top-left corner of a code's cell on its sheet; x is -1 for a code the
// font does not hold.
struct GlyphCell {
    int x;
    int y;
};
// The cells of a proportional font: the ASCII characters from (x, y) on, then
// the extra codes from (extra x, extra y) on, each taking over its code's cell;
// no extra cells when extra x is NO_EXTRA_CELLS.
void layout_glyph_cells(int x, int y, int extra_x, int extra_y, int cell_width, int cell_height, GlyphCell cells[256]);
