// Bitmap fonts cut from the font sheets "fonts.lbm" and "font5.lbm", and text
// drawn with them into 640-pitch buffers: one line clipped to a box, numbers
// right-aligned in a field, and text wrapped in a box (left, centred or right,
// from a first line on) with three rules for tabs. Every glyph is clipped to
// its box. Texts are fitted to a width (wrapped, or shortened with a sign),
// and a font tells the row its letters stand on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"

// A proportional font: the printable ASCII characters and the extra cells.
struct BitmapFont {
    std::int32_t cell_width;
    std::int32_t cell_height;         // the font's height
    std::int32_t line_height;         // the step between lines of wrapped text
    std::int32_t widths[256];         // advance of each character code; 0: not in the font
    const std::uint8_t* glyphs[256];  // top-left pixel of its cell (row pitch 640); null: not in the font
};

// A digit font: cells 0 to 9 for the digits, cell 10 for any other character
// and for filling a number field.
inline constexpr int DIGIT_FILLER = 10;
struct DigitFont {
    std::int32_t cell_width;
    std::int32_t cell_height;
    std::int32_t widths[11];
    const std::uint8_t* glyphs[11];
};

// The program's fonts, cut by load_fonts.
extern BitmapFont* small_font;
extern BitmapFont* font2;
extern BitmapFont* font3;
extern BitmapFont* font4;
extern BitmapFont* button_font;
extern BitmapFont* font6;
extern BitmapFont* font7;
extern BitmapFont* font8;
extern BitmapFont* font9;
extern BitmapFont* sheet2_font1;
extern BitmapFont* sheet2_font2;
extern BitmapFont* sheet2_font3;
extern BitmapFont* sheet2_font4;
extern BitmapFont* sheet2_font5;
extern BitmapFont* sheet2_font6;
extern BitmapFont* sheet2_font7;
extern DigitFont* digit_font1;
extern DigitFont* digit_font2;
extern DigitFont* digit_font3;
extern DigitFont* digit_font4;
extern DigitFont* digit_font5;
extern DigitFont* digit_font6;

// The two 640 x 480 font sheets ("fonts.lbm", "font5.lbm"); null until the
// first load_fonts. Every glyph points into them.
extern std::uint8_t* font_sheets[2];

// The first call loads both sheets from the pictures folder; every call cuts
// the program's fonts afresh.
void load_fonts();
void free_fonts();
// The sheets go with the work buffers at shut-down.
void free_font_sheets();

// A new font whose ASCII cells begin at (x, y) and whose extra cells begin at
// (extra x, extra y) (extra x -1: none); null when out of memory. Release it
// with delete.
BitmapFont* make_bitmap_font(const std::uint8_t* sheet, int x, int y, int extra_x, int extra_y, int cell_width,
                             int cell_height, int line_height);
// A character's advance: the space a quarter of the cell plus one, any other
// its last inked column plus 2, at most the cell width.
int measure_glyph_width(int character, const std::uint8_t* cell, int cell_width, int cell_height);
DigitFont* make_digit_font(const std::uint8_t* sheet, int x, int y, int cell_width, int cell_height);

int get_font_height(const BitmapFont* font);
// The row of a font's cell that its letters stand on: the one under the
// capital H's lowest ink (the cell height for a font without an inked H).
// Texts in two fonts on one line share it.
int get_font_baseline(const BitmapFont* font);
// The width of one line of text; 0 for a null or empty text or a null font.
int GetStringWidth(const char* text, const BitmapFont* font);

// What the one-line drawers return.
enum DrawStringResult : int {
    DRAW_DONE = 0,
    DRAW_BAD_ARGUMENT = 1,
    DRAW_ABOVE_BOX = 2,
    DRAW_BELOW_BOX = 3,
    DRAW_LEFT_OF_BOX = 5,  // the text ran out while skipping what lies left of the box
    DRAW_REACHED_RIGHT = 6,
    DRAW_NO_NEXT_LINE = 7,  // with the wrap flag, the next line would pass the box's bottom
};

// One line in the glyphs' own colours with kerning; the wrap flag goes on
// at the box's left edge one cell height lower when the right edge is reached.
int DrawString(const char* text, const BitmapFont* font, std::uint8_t* destination, int x, int y, const ClipBox* clip,
               int wrap);
int DrawStringOneColour(int colour, const char* text, const BitmapFont* font, std::uint8_t* destination, int x, int y,
                        const ClipBox* clip, int wrap);
// Right-aligned in a field of field_width characters, filled with cell 10.
int DrawNumberString(const char* text, const DigitFont* font, std::uint8_t* destination, int x, int y, int field_width,
                     const ClipBox* clip, int wrap);
// The same with every inked pixel in one colour, on one line.
int DrawNumberStringOneColour(int colour, const char* text, const DigitFont* font, std::uint8_t* destination, int x,
                              int y, int field_width, const ClipBox* clip);

// Alignments of wrapped text.
enum TextAlign : int { ALIGN_LEFT = 0, ALIGN_CENTRE = 1, ALIGN_RIGHT = 2 };

// Wrapped text in the box from line first_line on (0 the first; the lines
// before it are laid out but take no room); colour -1 draws the glyphs' own
// colours. The interlude form sets tab stops every 180 pixels, the summary
// form at 129, 254 and then every 57; the plain form draws a tab as a character.
void DrawTextScrolled(int colour, const char* text, const BitmapFont* font, std::uint8_t* destination,
                      const ClipBox* box, int mode, int first_line);
void DrawInterludeTextScrolled(int colour, const char* text, const BitmapFont* font, std::uint8_t* destination,
                               const ClipBox* box, int mode, int first_line);
void DrawSummaryTextScrolled(int colour, const char* text, const BitmapFont* font, std::uint8_t* destination,
                             const ClipBox* box, int mode, int first_line);
void DrawStringWrapped(int colour, const char* text, const BitmapFont* font, std::uint8_t* destination,
                       const ClipBox* box, int mode);
// The first line of the wrapped text only, in one line of the clip box,
// beginning at x (left), centred on x, or ending before x (right).
void DrawStringJustified(int colour, const char* text, const BitmapFont* font, std::uint8_t* destination, int x, int y,
                         const ClipBox* clip, int mode);
// The number of lines the text wraps into in the box's width.
int GetTextLineCount(const char* text, const BitmapFont* font, const ClipBox* box);

// Texts fitted to a width in pixels, measured as the one-colour drawer draws
// them, which does not kern (so DrawString's kerned line is no wider): every
// line wrap_to_width gives is no wider than the width. A line breaks
// after its last space or hyphen that leaves the line inside the width (the
// spaces at the break are dropped), a word wider than the width breaks after
// its last character that fits, and a line feed always ends a line.
std::vector<std::string> wrap_to_width(const char* text, const BitmapFont* font, int width);
// The width that fitting measures: every glyph's whole advance, unkerned
// (never less than GetStringWidth); 0 for a null text or font.
int fitted_text_width(const char* text, const BitmapFont* font);
// The text itself when it fits the width, else as much of it as fits with
// SHORTENED_SIGN after it (the sign alone, or less, in a width too narrow).
inline constexpr const char* SHORTENED_SIGN = "...";
std::string shorten_to_width(const char* text, const BitmapFont* font, int width);
// The text wrapped to the width in at most that many lines (1 or more): when
// it needs more, the last line holds the rest of the text shortened with SHORTENED_SIGN.
std::vector<std::string> fit_lines(const char* text, const BitmapFont* font, int width, int most_lines);

// Copies the non-zero pixels of width x height of a glyph cell, both rows 640
// apart; returns the width (0 for a null glyph).
int blit_glyph(const std::uint8_t* glyph, int width, int height, std::uint8_t* destination);
// The same with every non-zero pixel in one colour.
void blit_glyph_one_colour(int colour, const std::uint8_t* glyph, int width, int height, std::uint8_t* destination);
