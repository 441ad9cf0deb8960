// Cutting the bitmap fonts, and the one-line and word-wrapping text drawers.
#include "platform/bitmap_font.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/font_layout.h"
#include "platform/hooks.h"
#include "platform/picture.h"
#include "platform/support.h"

// Cuts fonts out of picture sheets held in memory and draws text with them into buffers laid out
// with the screen's pitch. load_fonts fills the sheets and cuts the fonts, whose glyphs are
// pointers into those sheets, so the sheets have to outlive the fonts. One-line drawers pass a
// LineGlyphs to draw_glyph_line, while the wrapping drawers go through wrap_text, which measures a
// line and then draws it; both end in draw_glyph_clipped. The functions at the end wrap or shorten
// strings to a pixel width without drawing.
BitmapFont* small_font = nullptr;
BitmapFont* font2 = nullptr;
BitmapFont* font3 = nullptr;
BitmapFont* font4 = nullptr;
BitmapFont* button_font = nullptr;
BitmapFont* font6 = nullptr;
BitmapFont* font7 = nullptr;
BitmapFont* font8 = nullptr;
BitmapFont* font9 = nullptr;
BitmapFont* sheet2_font1 = nullptr;
BitmapFont* sheet2_font2 = nullptr;
BitmapFont* sheet2_font3 = nullptr;
BitmapFont* sheet2_font4 = nullptr;
BitmapFont* sheet2_font5 = nullptr;
BitmapFont* sheet2_font6 = nullptr;
BitmapFont* sheet2_font7 = nullptr;
DigitFont* digit_font1 = nullptr;
DigitFont* digit_font2 = nullptr;
DigitFont* digit_font3 = nullptr;
DigitFont* digit_font4 = nullptr;
DigitFont* digit_font5 = nullptr;
DigitFont* digit_font6 = nullptr;
std::uint8_t* font_sheets[2] = {nullptr, nullptr};

namespace {

// The fonts in the order of program_font_layouts.
BitmapFont** const kFontSlots[NUM_PROGRAM_FONTS] = {
    &small_font,   &font2,        &font3,        &font4,        &button_font,  &font6,
    &font7,        &font8,        &font9,        &sheet2_font1, &sheet2_font2, &sheet2_font3,
    &sheet2_font4, &sheet2_font5, &sheet2_font6, &sheet2_font7,
};
// load_fonts pairs these slots by index with digit_font_columns, so the order here decides which
// digits each pointer gets.
DigitFont** const kDigitSlots[NUM_DIGIT_FONTS] = {&digit_font1, &digit_font2, &digit_font3,
                                                  &digit_font4, &digit_font5, &digit_font6};

// Tab stops of the interlude screen, and of the campaign summary.
constexpr int kInterludeTab = 180;
// The three widths are steps from one stop to the next, not positions: a line starting at x=10 has
// its stops at 139, 264, 321, 378 and so on.
constexpr int kSummaryFirstTab = 129;
constexpr int kSummarySecondTab = 125;
constexpr int kSummaryLaterTab = 57;

// Shared by draw_glyph_line and GetStringWidth, so that the measured width follows the kerning of
// the drawn one.
bool is_kerned(unsigned char c)
{
    return c == 'f' || c == 'j' || c == 'y';
}

// The box glyphs may touch: the caller's box, kept on the screen.
ClipBox glyph_box(const ClipBox* clip)
{
    const ClipBox box = clip ? *clip : full_screen_clip;
    // A box that lies wholly off the screen comes out with its edges crossed; draw_glyph_clipped
    // then finds no columns or rows to draw.
    return {std::max(box.left, full_screen_clip.left), std::max(box.top, full_screen_clip.top),
            std::min(box.right, full_screen_clip.right), std::min(box.bottom, full_screen_clip.bottom)};
}

// The part of a width x height glyph at (x, y) that lies inside the box, in
// the glyph's own colours (colour -1) or in one colour.
void draw_glyph_clipped(const std::uint8_t* glyph, int width, int height, std::uint8_t* destination, int x, int y,
                        const ClipBox& box, int colour)
{
    // Codes that got no cell when the font was cut can have no glyph; they draw nothing.
    if (!glyph) {
        return;
    }
    const int c0 = std::max(0, box.left - x);
    // The box's right and bottom edges belong to it, hence the + 1. A glyph 8 wide at x=636 with
    // box.right=639 gives c1 = min(8, 4) = 4, so columns 0 to 3 are drawn.
    const int c1 = std::min(width, box.right - x + 1);
    const int r0 = std::max(0, box.top - y);
    const int r1 = std::min(height, box.bottom - y + 1);
    if (c0 >= c1 || r0 >= r1) {
        return;
    }
    // A glyph is a window into its sheet, not a packed bitmap, so its next row lies SCREEN_PITCH
    // bytes further on.
    const std::uint8_t* src = glyph + static_cast<std::ptrdiff_t>(r0) * SCREEN_PITCH + c0;
    std::uint8_t* dst = destination + pitch_row_offset(y + r0) + x + c0;
    if (colour < 0) {
        blit_glyph(src, c1 - c0, r1 - r0, dst);
    } else {
        blit_glyph_one_colour(colour, src, c1 - c0, r1 - r0, dst);
    }
}

// What a one-line drawer draws with.
struct LineGlyphs {
    int cell_width;
    int cell_height;
    // Indexed, like glyphs, by what glyph_index returns: the character code for text, the digit
    // cell for numbers.
    const std::int32_t* widths;
    const std::uint8_t* const* glyphs;
    bool digits;      // codes are mapped to the digit cells; a field may be filled first
    bool kerning;     // 'f', 'j' and 'y' drawn one pixel left, and after 'f' one more
    bool whole_cell;  // each glyph's whole cell is copied, not only its width
    int colour;       // -1: the glyphs' own colours
};

// Positions below fill stand before the text and have no character of their own. The text "42" in
// a field of 4 has fill 2, so positions 0 to 3 give DIGIT_FILLER, DIGIT_FILLER, 4 and 2.
int glyph_index(const LineGlyphs& g, const unsigned char* text, int fill, int i)
{
    if (i < fill) {
        return DIGIT_FILLER;
    }
    const unsigned char c = text[i - fill];
    if (!g.digits) {
        return c;
    }
    // Whatever is not a digit, a minus sign or a point included, is shown as the filler cell.
    return c >= '0' && c <= '9' ? c - '0' : DIGIT_FILLER;
}

// The one-line drawing shared by DrawString, DrawStringOneColour and DrawNumberString.
int draw_glyph_line(const LineGlyphs& g, const unsigned char* text, int fill, std::uint8_t* destination, int x, int y,
                    const ClipBox* clip, int wrap)
{
    // Two boxes are needed: the caller's own box decides where lines start, wrap and end, while
    // the one cut to the screen only limits which pixels are written.
    const ClipBox box = clip ? *clip : full_screen_clip;
    const ClipBox visible = glyph_box(clip);
    // The first character needs room for a whole cell, even if its glyph is narrower. Without wrap
    // nothing is drawn; with it the text starts on the next line at the box's left edge.
    if (x + g.cell_width - 1 > box.right) {
        if (!wrap) {
            return DRAW_REACHED_RIGHT;
        }
        x = box.left;
        y += g.cell_height;
    }
    if (y < box.top) {
        return DRAW_ABOVE_BOX;
    }
    // A line is drawn only if its full cell height fits in the box; a line that sticks out above
    // or below is refused whole rather than cut.
    if (y + g.cell_height - 1 > box.bottom) {
        return DRAW_BELOW_BOX;
    }
    const int count = fill + static_cast<int>(std::strlen(reinterpret_cast<const char*>(text)));
    int i = 0;
    if (x < box.left) {
        // Whole characters are skipped until the pen is right of the box's left edge.
        do {
            // The skip moves the pen by whole cells, whatever the glyphs' widths, and goes on
            // while the pen is exactly on the edge. With x=-10, cells of 5 and the left edge at 0
            // the pen passes -5 and 0 and stops at 5, three characters skipped.
            if (i >= count) {
                return DRAW_LEFT_OF_BOX;
            }
            ++i;
            x += g.cell_width;
        } while (x <= box.left);
    }
    for (; i < count; ++i) {
        const int index = glyph_index(g, text, fill, i);
        // The test i >= fill has to come before text[i - fill], which would otherwise read in
        // front of the text for filler positions.
        const bool kerned = g.kerning && i >= fill && is_kerned(text[i - fill]);
        // Near the left edge of the buffer the pen is not pulled back, so kerning cannot take it
        // below column 2.
        if (kerned && x > 2) {
            --x;
        }
        const int width = g.widths[index];
        draw_glyph_clipped(g.glyphs[index], g.whole_cell ? g.cell_width : width, g.cell_height, destination, x, y,
                           visible, g.colour);
        // The pen moves by the glyph's width even when the whole cell was copied, so neighbouring
        // cells may overlap.
        x += width;
        if (kerned && text[i - fill] == 'f' && x > 2) {
            --x;
        }
        // Leaving before the edge test means that a text whose last glyph just fits returns
        // DRAW_DONE and not DRAW_REACHED_RIGHT.
        if (i + 1 >= count) {
            break;
        }
        // A number field looks at the glyph just drawn, text at the next one.
        const int next = g.digits ? width : g.widths[glyph_index(g, text, fill, i + 1)];
        if (x + next - 1 > box.right) {
            if (!wrap) {
                return DRAW_REACHED_RIGHT;
            }
            // The wrap happens between any two characters, not at words, and the new line starts
            // at the box's left edge rather than at the caller's x.
            x = box.left;
            y += g.cell_height;
            if (y + g.cell_height - 1 > box.bottom) {
                return DRAW_NO_NEXT_LINE;
            }
        }
    }
    return DRAW_DONE;
}

// How a wrapped text treats the tab character.
enum class TabRule { Plain, Interlude, Summary };

// One line of wrapped text.
struct WrappedLine {
    const unsigned char* end;  // the characters of the line end here; the next line begins here
    // Used to centre or right-align the line; it includes the width of the character the line ends
    // on, such as the space of a break.
    int align_width;
    bool broken_at_space;  // the next line skips its leading spaces
};

// Adds up widths until the line overflows, remembering the place after the last space or hyphen.
// With all widths 5 and 30 available, "ab cd ef" reaches 30 after the second space and 35 at 'e',
// so the line ends before 'e' with width 30. Each return inside the loop takes at least one
// character, which is what lets wrap_text finish.
WrappedLine measure_line(const unsigned char* p, const BitmapFont* font, int available)
{
    int line_width = 0;
    int word_width = 0;
    const unsigned char* last_break = nullptr;
    int break_width = 0;
    for (; *p; ++p) {
        const unsigned char c = *p;
        line_width += font->widths[c];
        word_width += font->widths[c];
        if (c == '\n') {
            // The line break belongs to the line it ends. Spaces after it are kept, so an indent
            // typed after a line break survives.
            return {p + 1, line_width, false};
        }
        if (word_width > available || (line_width > available && !last_break)) {
            // A word wider than the box is cut right after the character that overflows it.
            return {p + 1, line_width, false};
        }
        if (line_width > available) {
            return {last_break, break_width, true};
        }
        if (c == ' ' || c == '-') {
            word_width = 0;
            last_break = p + 1;
            // Kept together with last_break, because the overflow is noticed some characters
            // later, when line_width already counts part of the next word.
            break_width = line_width;
        }
    }
    return {p, line_width, false};
}

// Advances by the plain widths, without kerning, just as measure_line adds them up; the two have
// to agree or aligned lines would drift.
void draw_wrapped_line(const unsigned char* p, const unsigned char* end, const BitmapFont* font,
                       std::uint8_t* destination, int x, int y, const ClipBox& visible, int colour, TabRule tabs)
{
    // The pen goes to the next tab stop, whatever was drawn since the last.
    int tab_stop = x;
    int tabs_seen = 0;
    for (; p < end; ++p) {
        const unsigned char c = *p;
        if (c == '\t' && tabs != TabRule::Plain) {
            ++tabs_seen;
            if (tabs == TabRule::Interlude) {
                tab_stop += kInterludeTab;
            } else {
                tab_stop += tabs_seen == 1 ? kSummaryFirstTab : tabs_seen == 2 ? kSummarySecondTab : kSummaryLaterTab;
            }
            // The pen is set, not advanced, so it can also move back to the left when the text
            // before the tab ran past the stop.
            x = tab_stop;
            continue;
        }
        draw_glyph_clipped(font->glyphs[c], font->widths[c], font->cell_height, destination, x, y, visible, colour);
        x += font->widths[c];
    }
}

// Lays the text out in the box's width and draws the lines from first_line
// on; with a null destination only counts the lines. Returns the line count.
int wrap_text(int colour, const char* text, const BitmapFont* font, std::uint8_t* destination, const ClipBox* box,
              int mode, int first_line, TabRule tabs)
{
    if (!text || !font) {
        return 0;
    }
    const ClipBox b = box ? *box : full_screen_clip;
    const ClipBox visible = glyph_box(&b);
    const int available = b.right - b.left;
    // Starts one line above the box because y is advanced before each drawn line. Skipped lines
    // leave y alone, so first_line appears at the top of the box.
    int y = b.top - font->line_height;
    int to_skip = first_line;
    int lines = 0;
    bool skip_spaces = false;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const bool drawn = destination && to_skip == 0;
        if (drawn) {
            y += font->line_height;
            // Only the cell has to fit, not the full line spacing. With top 0, bottom 30, cells of
            // 10 and a spacing of 12, lines at 0 and 12 are drawn and the one at 24 would end at
            // 34, so drawing stops. The returned count then covers only the lines passed so far.
            if (y + font->cell_height > b.bottom) {
                break;
            }
        }
        // Only a break at a space or hyphen sets this, so the spaces around the break do not
        // indent the next line.
        if (skip_spaces) {
            while (*p == ' ') {
                ++p;
            }
        }
        const WrappedLine line = measure_line(p, font, available);
        if (drawn) {
            const int x = mode == ALIGN_CENTRE  ? b.left + (available - line.align_width) / 2
                          : mode == ALIGN_RIGHT ? b.right - line.align_width
                                                : b.left;
            draw_wrapped_line(p, line.end, font, destination, x, y, visible, colour, tabs);
        } else if (to_skip > 0) {
            --to_skip;
        }
        skip_spaces = line.broken_at_space;
        p = line.end;
        ++lines;
    }
    return lines;
}

void draw_scrolled(int colour, const char* text, const BitmapFont* font, std::uint8_t* destination, const ClipBox* box,
                   int mode, int first_line, TabRule tabs)
{
    // A negative position would never count down to 0 in wrap_text, and no line would be drawn.
    if (first_line < 0) {
        assert_failed(0, "scroll_pos >= 0", __FILE__, __LINE__);
        return;
    }
    if (destination) {
        wrap_text(colour, text, font, destination, box, mode, first_line, tabs);
    }
}

}  // namespace

// Returns a font the caller owns, or null when memory runs out. No pixels are copied: the glyphs
// point into the sheet, which must stay allocated and unmoved as long as the font is used.
BitmapFont* make_bitmap_font(const std::uint8_t* sheet, int x, int y, int extra_x, int extra_y, int cell_width,
                             int cell_height, int line_height)
{
    auto* font = new (std::nothrow) BitmapFont{};
    if (!font) {
        return nullptr;
    }
    font->cell_width = cell_width;
    font->cell_height = cell_height;
    font->line_height = line_height;
    GlyphCell cells[256];
    layout_glyph_cells(x, y, extra_x, extra_y, cell_width, cell_height, cells);
    for (int code = 0; code < 256; ++code) {
        // A negative x marks a code without a cell; its glyph and width stay as BitmapFont{} set
        // them.
        if (cells[code].x < 0) {
            continue;
        }
        VOK_ASSERT(cells[code].y + cell_height <= SCREEN_ROWS);
        const std::uint8_t* cell = sheet + static_cast<std::ptrdiff_t>(cells[code].y) * SCREEN_PITCH + cells[code].x;
        font->glyphs[code] = cell;
        font->widths[code] = measure_glyph_width(code, cell, cell_width, cell_height);
    }
    return font;
}

// Finds the rightmost column with a non-zero pixel and adds one blank column as spacing, never
// going beyond the cell. In a cell 8 wide, ink up to column 4 gives 6, ink up to column 7 gives 8,
// and an empty cell gives 2.
int measure_glyph_width(int character, const std::uint8_t* cell, int cell_width, int cell_height)
{
    // A space has no ink to measure, so it gets a fixed share of the cell: 3 pixels for a cell 8
    // wide.
    if (character == ' ') {
        return cell_width / 4 + 1;
    }
    int last = 0;
    for (int r = 0; r < cell_height; ++r) {
        // Each row is searched from the right and only down to the widest column found so far, so
        // last can only grow.
        for (int c = cell_width - 1; c > last; --c) {
            if (cell[r * SCREEN_PITCH + c]) {
                last = c;
                break;
            }
        }
    }
    return std::min(last + 2, cell_width);
}

// Every digit gets the full cell width, so numbers drawn below each other stay in columns. As with
// make_bitmap_font, the glyphs point into the sheet and the caller owns the result.
DigitFont* make_digit_font(const std::uint8_t* sheet, int x, int y, int cell_width, int cell_height)
{
    auto* font = new (std::nothrow) DigitFont{};
    if (!font) {
        return nullptr;
    }
    font->cell_width = cell_width;
    font->cell_height = cell_height;
    for (int i = 0; i < DIGIT_FONT_CELLS; ++i) {
        font->widths[i] = cell_width;
        font->glyphs[i] = sheet + static_cast<std::ptrdiff_t>(y) * SCREEN_PITCH + x;
        next_glyph_cell(&x, &y, cell_width, cell_height);
    }
    return font;
}

void load_fonts()
{
    for (int sheet = 0; sheet < NUM_FONT_SHEETS; ++sheet) {
        // Sheets already in memory are kept, so a second call only cuts the fonts again and does
        // not read the files.
        if (font_sheets[sheet]) {
            continue;
        }
        // The buffer is zeroed, so when no picture file is found the fonts can still be cut, from
        // an empty sheet.
        font_sheets[sheet] = new (std::nothrow) std::uint8_t[SCREEN_BYTES]();
        if (!font_sheets[sheet]) {
            fatal_error(FATAL_WORK_BUFFER, "", __FILE__, __LINE__);
            return;
        }
        if (const char* path = host_hooks.find_pics_file(font_sheet_names[sheet])) {
            load_lbm(path, font_sheets[sheet], nullptr);
        }
    }
    // Cut afresh: fonts of an earlier call are released first.
    free_fonts();
    for (int i = 0; i < NUM_PROGRAM_FONTS; ++i) {
        const FontSheetLayout& f = program_font_layouts[i];
        *kFontSlots[i] = make_bitmap_font(font_sheets[f.sheet], 0, f.ascii_y, f.extra_x, f.extra_y, f.cell_width,
                                          f.cell_height, f.line_height);
    }
    // The digit fonts share one row of the same sheet and differ in their starting column.
    for (int i = 0; i < NUM_DIGIT_FONTS; ++i) {
        *kDigitSlots[i] = make_digit_font(font_sheets[FONT_SHEET_FONTS], digit_font_columns[i], DIGIT_FONT_ROW,
                                          DIGIT_CELL_WIDTH, DIGIT_CELL_HEIGHT);
    }
}

// Clears the slots as well, so it can be called before any font exists or twice in a row. The
// sheets stay loaded, which load_fonts relies on when it cuts the fonts again.
void free_fonts()
{
    for (BitmapFont** slot : kFontSlots) {
        delete *slot;
        *slot = nullptr;
    }
    for (DigitFont** slot : kDigitSlots) {
        delete *slot;
        *slot = nullptr;
    }
}

// Call free_fonts first, or at least draw nothing afterwards: fonts still in their slots would
// point into released memory. The cleared pointers make the next load_fonts read the sheets again.
void free_font_sheets()
{
    for (std::uint8_t*& sheet : font_sheets) {
        delete[] sheet;
        sheet = nullptr;
    }
}

// Gives the height of the glyph cell, not the distance between wrapped lines, which is
// line_height.
int get_font_height(const BitmapFont* font)
{
    return font ? font->cell_height : 0;
}

// Searches the H from its bottom row upwards for the first row with ink and returns the number of
// rows down to and including it: ink ending in row 9 gives 10. Without an H, or with an empty one,
// the cell height is used.
int get_font_baseline(const BitmapFont* font)
{
    // The capital H stands on the baseline.
    constexpr int kCapital = static_cast<unsigned char>('H');
    if (!font || !font->glyphs[kCapital]) {
        return font ? font->cell_height : 0;
    }
    for (int r = font->cell_height - 1; r >= 0; --r) {
        for (int c = 0; c < font->cell_width; ++c) {
            if (font->glyphs[kCapital][r * SCREEN_PITCH + c]) {
                return r + 1;
            }
        }
    }
    return font->cell_height;
}

// Matches the kerning of DrawString: 'j' and 'y' cost one pixel, 'f' two. With all widths 6, "fly"
// measures 4 + 6 + 5 = 15. For the one-colour drawer, which does not kern, use fitted_text_width.
int GetStringWidth(const char* text, const BitmapFont* font)
{
    if (!text || !font) {
        return 0;
    }
    int width = 0;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        width += font->widths[*p] - (is_kerned(*p) ? 1 : 0) - (*p == 'f' ? 1 : 0);
    }
    return width;
}

int DrawString(const char* text, const BitmapFont* font, std::uint8_t* destination, int x, int y, const ClipBox* clip,
               int wrap)
{
    if (!text || !font || !destination) {
        return DRAW_BAD_ARGUMENT;
    }
    const LineGlyphs g = {font->cell_width, font->cell_height, font->widths, font->glyphs, false, true, true, -1};
    return draw_glyph_line(g, reinterpret_cast<const unsigned char*>(text), 0, destination, x, y, clip, wrap);
}

int DrawStringOneColour(int colour, const char* text, const BitmapFont* font, std::uint8_t* destination, int x, int y,
                        const ClipBox* clip, int wrap)
{
    if (!text || !font || !destination) {
        return DRAW_BAD_ARGUMENT;
    }
    // The mask keeps the colour from being negative, which draw_glyph_clipped would take as a
    // request for the glyphs' own colours.
    const LineGlyphs g = {font->cell_width, font->cell_height, font->widths, font->glyphs, false, false, false,
                          colour & 0xFF};
    return draw_glyph_line(g, reinterpret_cast<const unsigned char*>(text), 0, destination, x, y, clip, wrap);
}

// Right-aligns the number by putting filler cells in front of it up to field_width characters. A
// longer text is not cut; it just gets no filler.
int DrawNumberString(const char* text, const DigitFont* font, std::uint8_t* destination, int x, int y, int field_width,
                     const ClipBox* clip, int wrap)
{
    if (!text || !font || !destination) {
        return DRAW_BAD_ARGUMENT;
    }
    const int length = static_cast<int>(std::strlen(text));
    const LineGlyphs g = {font->cell_width, font->cell_height, font->widths, font->glyphs, true, false, true, -1};
    return draw_glyph_line(g, reinterpret_cast<const unsigned char*>(text), std::max(0, field_width - length),
                           destination, x, y, clip, wrap);
}

int DrawNumberStringOneColour(int colour, const char* text, const DigitFont* font, std::uint8_t* destination, int x,
                              int y, int field_width, const ClipBox* clip)
{
    if (!text || !font || !destination) {
        return DRAW_BAD_ARGUMENT;
    }
    const int length = static_cast<int>(std::strlen(text));
    // The colour goes through unmasked here, so a negative one draws the digits in their own
    // colours.
    const LineGlyphs g = {font->cell_width, font->cell_height, font->widths, font->glyphs, true, false, true, colour};
    return draw_glyph_line(g, reinterpret_cast<const unsigned char*>(text), std::max(0, field_width - length),
                           destination, x, y, clip, 0);
}

void DrawTextScrolled(int colour, const char* text, const BitmapFont* font, std::uint8_t* destination,
                      const ClipBox* box, int mode, int first_line)
{
    draw_scrolled(colour, text, font, destination, box, mode, first_line, TabRule::Plain);
}

void DrawInterludeTextScrolled(int colour, const char* text, const BitmapFont* font, std::uint8_t* destination,
                               const ClipBox* box, int mode, int first_line)
{
    draw_scrolled(colour, text, font, destination, box, mode, first_line, TabRule::Interlude);
}

void DrawSummaryTextScrolled(int colour, const char* text, const BitmapFont* font, std::uint8_t* destination,
                             const ClipBox* box, int mode, int first_line)
{
    draw_scrolled(colour, text, font, destination, box, mode, first_line, TabRule::Summary);
}

void DrawStringWrapped(int colour, const char* text, const BitmapFont* font, std::uint8_t* destination,
                       const ClipBox* box, int mode)
{
    DrawTextScrolled(colour, text, font, destination, box, mode, 0);
}

// Draws a single line by giving the wrapping drawer a box just one cell high. A following line
// would fail wrap_text's bottom test, so whatever does not fit the first line is left out.
void DrawStringJustified(int colour, const char* text, const BitmapFont* font, std::uint8_t* destination, int x, int y,
                         const ClipBox* clip, int mode)
{
    if (!font) {
        return;
    }
    ClipBox box = clip ? *clip : full_screen_clip;
    box.top = y;
    box.bottom = y + font->cell_height;
    if (mode == ALIGN_LEFT) {
        box.left = x;
    } else if (mode == ALIGN_CENTRE) {
        // The box has to be symmetrical around x for the text to be centred on it. With edges 0
        // and 639 and x=320, half is min(320, 319) / 2 = 159 and the box runs from 161 to 479.
        const int half = std::min(x - box.left, box.right - x) / 2;
        box.left = x - half;
        box.right = x + half;
    } else if (mode == ALIGN_RIGHT) {
        box.right = x - 1;
    }
    DrawStringWrapped(colour, text, font, destination, &box, mode);
}

// Without a destination wrap_text neither draws nor checks the bottom edge, so lines that would
// not fit the box are counted too.
int GetTextLineCount(const char* text, const BitmapFont* font, const ClipBox* box)
{
    return wrap_text(-1, text, font, nullptr, box, ALIGN_LEFT, 0, TabRule::Plain);
}

// Does no clipping of its own: the caller must pass a part that lies inside both the sheet and the
// destination, as draw_glyph_clipped does.
int blit_glyph(const std::uint8_t* glyph, int width, int height, std::uint8_t* destination)
{
    if (!glyph) {
        return 0;
    }
    for (int r = 0; r < height; ++r) {
        copy_row_keyed(destination + static_cast<std::ptrdiff_t>(r) * SCREEN_PITCH,
                       glyph + static_cast<std::ptrdiff_t>(r) * SCREEN_PITCH, width);
    }
    return width;
}

void blit_glyph_one_colour(int colour, const std::uint8_t* glyph, int width, int height, std::uint8_t* destination)
{
    if (!glyph) {
        return;
    }
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            // Zero pixels leave the destination as it is; any other value only marks the shape and
            // is replaced by the colour.
            if (glyph[r * SCREEN_PITCH + c]) {
                destination[r * SCREEN_PITCH + c] = static_cast<std::uint8_t>(colour);
            }
        }
    }
}

// A line's width as the widest of the one-line drawers draws it: the
// one-colour drawer does not kern, so each glyph takes its whole advance.
int fitted_text_width(const char* text, const BitmapFont* font)
{
    if (!text || !font) {
        return 0;
    }
    int width = 0;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        width += font->widths[*p];
    }
    return width;
}

// Returns the lines as strings, breaking at line breaks and wherever the width is exceeded. Null
// text gives no lines, while an empty text gives one empty line.
std::vector<std::string> wrap_to_width(const char* text, const BitmapFont* font, int width)
{
    std::vector<std::string> lines;
    if (!text) {
        return lines;
    }
    std::string line;
    const char* p = text;
    while (true) {
        const char c = *p;
        if (c == '\0' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\0') {
                break;
            }
            ++p;
            continue;
        }
        line += c;
        ++p;
        // A single character is accepted however wide it is; otherwise a very narrow width would
        // never let the loop move on.
        if (fitted_text_width(line.c_str(), font) <= width || line.size() == 1) {
            continue;
        }
        // Too wide: break after the last space or hyphen, or else before this character.
        std::size_t cut = line.find_last_of(" -", line.size() - 2);
        // The cut is the index of the last character that stays. When the 'e' of "ab cde"
        // overflows, the cut is 2 and "cde" moves down; in "abcdef" without a break, overflowing
        // at 'f', it is 4 and only "f" moves.
        if (cut == std::string::npos) {
            cut = line.size() - 2;
        }
        std::string rest = line.substr(cut + 1);
        line.erase(cut + 1);
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        lines.push_back(line);
        // The leading spaces of the rest are dropped for good: p goes back only by what remains
        // after them.
        const std::size_t first = rest.find_first_not_of(' ');
        line = first == std::string::npos ? std::string() : rest.substr(first);
        // What moved down may itself still be too wide: take it again from its start.
        p -= static_cast<std::ptrdiff_t>(line.size());
        line.clear();
    }
    return lines;
}

// Returns a fitting text unchanged; otherwise characters are taken off the end until the sign fits
// behind them. If the width is 50 and the sign takes 15, room is 35, enough for seven characters
// of width 5.
std::string shorten_to_width(const char* text, const BitmapFont* font, int width)
{
    std::string out = text ? text : "";
    if (fitted_text_width(out.c_str(), font) <= width) {
        return out;
    }
    const int room = width - fitted_text_width(SHORTENED_SIGN, font);
    while (!out.empty() && fitted_text_width(out.c_str(), font) > room) {
        out.pop_back();
    }
    // Trailing spaces go, so that the sign follows directly on the last word.
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    out += SHORTENED_SIGN;
    // Matters when the sign alone is wider than the width: it is cut from its end, but at least
    // one character is always left.
    while (out.size() > 1 && fitted_text_width(out.c_str(), font) > width) {
        out.erase(out.size() - 1);
    }
    return out;
}

std::vector<std::string> fit_lines(const char* text, const BitmapFont* font, int width, int most_lines)
{
    std::vector<std::string> lines = wrap_to_width(text, font, width);
    // Zero or a negative limit counts as one line, which also keeps the index most_lines - 1 from
    // going below zero.
    most_lines = std::max(1, most_lines);
    if (static_cast<int>(lines.size()) > most_lines) {
        std::string rest;
        for (std::size_t i = static_cast<std::size_t>(most_lines) - 1; i < lines.size(); ++i) {
            rest += (rest.empty() ? "" : " ") + lines[i];
        }
        lines.resize(static_cast<std::size_t>(most_lines));
        lines.back() = shorten_to_width(rest.c_str(), font, width);
    }
    return lines;
}
