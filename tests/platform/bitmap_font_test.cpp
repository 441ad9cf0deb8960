// Bitmap fonts: cutting and measuring, one-line drawing with its codes and
// kerning, number fields, word wrap with alignment, scrolling and tabs, and
// glyphs clipped to their box.
#include "platform/bitmap_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/font_layout.h"
#include "platform/system_box.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A sheet with a 10 x 9 font at row 0 (extra cells from (300, 9)) and an
// 11-cell digit font of 6 x 8 at row 40. Every glyph inks columns 0 to 4 of
// all its rows in the colour of its own code, so each measures 6 (the space 3);
// digit cell i inks in colour 200 + i.
struct TestFonts {
    Bytes sheet = Bytes(SCREEN_BYTES, 0);
    BitmapFont* font = nullptr;
    DigitFont* digits = nullptr;

    TestFonts()
    {
        GlyphCell cells[256];
        layout_glyph_cells(0, 0, 300, 9, 10, 9, cells);
        for (int code = 33; code < 256; ++code) {
            if (cells[code].x >= 0) {
                ink(cells[code].x, cells[code].y, 5, 9, code);
            }
        }
        for (int i = 0; i < 11; ++i) {
            ink(6 * i, 40, 5, 8, 200 + i);
        }
        font = make_bitmap_font(sheet.data(), 0, 0, 300, 9, 10, 9, 9);
        digits = make_digit_font(sheet.data(), 0, 40, 6, 8);
    }
    ~TestFonts()
    {
        delete font;
        delete digits;
    }
    void ink(int x, int y, int w, int h, int colour)
    {
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                sheet[static_cast<std::size_t>((y + r) * SCREEN_PITCH + x + c)] = static_cast<std::uint8_t>(colour);
            }
        }
    }
};

// The glyphs drawn on a row: the codes in order, and where the first begins.
struct DrawnRow {
    std::string codes;
    int first_x = -1;
};
DrawnRow drawn_row(const Bytes& buffer, int y)
{
    DrawnRow row;
    int previous = 0;
    for (int x = 0; x < SCREEN_PITCH; ++x) {
        const int v = buffer[static_cast<std::size_t>(y * SCREEN_PITCH + x)];
        if (v && v != previous) {
            row.codes += static_cast<char>(v);
            if (row.first_x < 0) {
                row.first_x = x;
            }
        }
        previous = v;
    }
    return row;
}

// Where each glyph of a row begins.
std::vector<int> glyph_starts(const Bytes& buffer, int y)
{
    std::vector<int> starts;
    int previous = 0;
    for (int x = 0; x < SCREEN_PITCH; ++x) {
        const int v = buffer[static_cast<std::size_t>(y * SCREEN_PITCH + x)];
        if (v && v != previous) {
            starts.push_back(x);
        }
        previous = v;
    }
    return starts;
}

// True when nothing was drawn outside the box.
bool only_inside(const Bytes& buffer, const ClipBox& box)
{
    for (int y = 0; y < SCREEN_ROWS; ++y) {
        for (int x = 0; x < SCREEN_PITCH; ++x) {
            const bool inside = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
            if (!inside && buffer[static_cast<std::size_t>(y * SCREEN_PITCH + x)]) {
                return false;
            }
        }
    }
    return true;
}

TEST(BitmapFont, CellsOfTheAsciiAndExtraCharacters)
{
    const Bytes sheet(SCREEN_BYTES, 0);
    BitmapFont* font = make_bitmap_font(sheet.data(), 0, 65, 224, 93, 16, 14, 14);
    ASSERT_NE(font, nullptr);
    struct Case {
        int code;
        int x;
        int y;
    };
    // 'A' and 'a' on the first and second rows of 40 cells; the extras from
    // (224, 93), 26 to a row: the later of ö's two cells, and _'s last of three.
    const Case cases[] = {{'A', 528, 65},  {'a', 400, 79}, {'~', 224, 93}, {246, 16, 107},
                          {'_', 176, 107}, {233, 288, 93}, {191, 192, 107}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(font->glyphs[c.code], sheet.data() + c.y * SCREEN_PITCH + c.x);
    }
    EXPECT_EQ(font->widths['A'], 2);  // an empty cell
    EXPECT_EQ(font->widths[' '], 5);
    EXPECT_EQ(font->glyphs[128], nullptr);
    EXPECT_EQ(font->widths[128], 0);
    EXPECT_EQ(get_font_height(font), 14);
    delete font;
}

TEST(BitmapFont, GlyphWidthIsTheLastInkedColumnPlusTwo)
{
    struct Case {
        int character;
        int last_column;  // -1: an empty cell
        int width;
    };
    const Case cases[] = {{'a', 5, 7}, {'a', 9, 10}, {'a', 8, 10}, {'a', -1, 2}, {' ', 9, 3}};
    for (const Case& c : cases) {
        Bytes cell(SCREEN_PITCH * 8, 0);
        if (c.last_column >= 0) {
            cell[3 * SCREEN_PITCH + 1] = 4;
            cell[6 * SCREEN_PITCH + c.last_column] = 4;
        }
        EXPECT_EQ(measure_glyph_width(c.character, cell.data(), 10, 8), c.width) << c.last_column;
    }
    TestFonts t;
    EXPECT_EQ(GetStringWidth("fly", t.font), 6 + 6 + 6 - 3);
    EXPECT_EQ(GetStringWidth("", t.font), 0);
    EXPECT_EQ(GetStringWidth(nullptr, t.font), 0);
    EXPECT_EQ(GetStringWidth("a", nullptr), 0);
}

TEST(BitmapFont, DrawStringKernsAndStopsWithItsCodes)
{
    TestFonts t;
    Bytes buffer(SCREEN_BYTES, 0);
    EXPECT_EQ(DrawString("fly", t.font, buffer.data(), 100, 50, nullptr, 0), DRAW_DONE);
    EXPECT_EQ(glyph_starts(buffer, 50), (std::vector<int>{99, 104, 109}));
    // One colour: no kerning, each glyph at its own width.
    buffer.assign(SCREEN_BYTES, 0);
    EXPECT_EQ(DrawStringOneColour(77, "fly", t.font, buffer.data(), 100, 50, nullptr, 0), DRAW_DONE);
    EXPECT_EQ(buffer[50 * SCREEN_PITCH + 100], 77);
    EXPECT_EQ(buffer[50 * SCREEN_PITCH + 105], 0);
    EXPECT_EQ(buffer[50 * SCREEN_PITCH + 106], 77);

    const ClipBox box = {100, 100, 199, 149};
    struct Case {
        const char* text;
        int x;
        int y;
        int wrap;
        int result;
        const char* first_row;  // the glyphs drawn on row y
    };
    const Case cases[] = {
        {nullptr, 100, 100, 0, DRAW_BAD_ARGUMENT, ""},
        {"ab", 100, 99, 0, DRAW_ABOVE_BOX, ""},
        {"ab", 100, 141, 0, DRAW_DONE, "ab"},
        {"ab", 100, 142, 0, DRAW_BELOW_BOX, ""},
        {"ab", 191, 100, 0, DRAW_REACHED_RIGHT, ""},
        {"ab", 80, 100, 0, DRAW_LEFT_OF_BOX, ""},
        {"abcd", 80, 100, 0, DRAW_DONE, "d"},
        {"abcdefghijklmnopqrst", 100, 100, 0, DRAW_REACHED_RIGHT, "abcdefghijklmnopq"},
        {"abcdefghijklmnopqrst", 100, 100, 1, DRAW_DONE, "abcdefghijklmnopq"},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
         100, 132, 1, DRAW_NO_NEXT_LINE, "abcdefghijklmnopq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        buffer.assign(SCREEN_BYTES, 0);
        EXPECT_EQ(DrawString(c.text, t.font, buffer.data(), c.x, c.y, &box, c.wrap), c.result);
        EXPECT_EQ(drawn_row(buffer, c.y).codes, c.first_row);
        EXPECT_TRUE(only_inside(buffer, box));
    }
    // 'f' and 'j' pulled the pen back by 3, so 'q' still began inside the box;
    // with the wrap flag the text goes on at the box's left edge.
    buffer.assign(SCREEN_BYTES, 0);
    DrawString("abcdefghijklmnopqrst", t.font, buffer.data(), 100, 100, &box, 1);
    EXPECT_EQ(drawn_row(buffer, 109).codes, "rst");
    EXPECT_EQ(drawn_row(buffer, 109).first_x, 100);
}

TEST(BitmapFont, GlyphCellsAreClippedToTheBox)
{
    // A font whose glyph cells are inked wider than the width it advances by.
    TestFonts t;
    BitmapFont wide = *t.font;
    Bytes sheet(SCREEN_BYTES, 0);
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 10; ++c) {
            sheet[static_cast<std::size_t>(r * SCREEN_PITCH + c)] = 'A';
        }
    }
    wide.glyphs['A'] = sheet.data();
    wide.widths['A'] = 3;

    const ClipBox box = {100, 100, 112, 140};
    Bytes buffer(SCREEN_BYTES, 0);
    EXPECT_EQ(DrawString("AAA", &wide, buffer.data(), 100, 100, &box, 0), DRAW_DONE);
    EXPECT_TRUE(only_inside(buffer, box));
    EXPECT_EQ(buffer[100 * SCREEN_PITCH + 112], 'A');

    // At the right edge of the screen nothing spills onto the next row.
    buffer.assign(SCREEN_BYTES, 0);
    EXPECT_EQ(DrawString("AA", &wide, buffer.data(), 630, 470, nullptr, 0), DRAW_DONE);
    EXPECT_EQ(buffer[470 * SCREEN_PITCH + 639], 'A');
    EXPECT_TRUE(only_inside(buffer, {630, 470, 639, 478}));
}

TEST(BitmapFont, NumberFieldIsFilledFromTheLeft)
{
    TestFonts t;
    Bytes buffer(SCREEN_BYTES, 0);
    EXPECT_EQ(DrawNumberString("42", t.digits, buffer.data(), 50, 60, 5, nullptr, 0), DRAW_DONE);
    const DrawnRow row = drawn_row(buffer, 60);
    EXPECT_EQ(row.codes, std::string({char(210), char(210), char(210), char(204), char(202)}));
    EXPECT_EQ(glyph_starts(buffer, 60), (std::vector<int>{50, 56, 62, 68, 74}));
    // A character that is not a digit takes the filler's cell; a full field has no filler.
    buffer.assign(SCREEN_BYTES, 0);
    DrawNumberString("1-2", t.digits, buffer.data(), 0, 0, 2, nullptr, 0);
    EXPECT_EQ(drawn_row(buffer, 0).codes, std::string({char(201), char(210), char(202)}));
    // Past the box's right edge, without the wrap flag.
    const ClipBox box = {0, 0, 20, 20};
    EXPECT_EQ(DrawNumberString("12345", t.digits, buffer.data(), 0, 0, 5, &box, 0), DRAW_REACHED_RIGHT);
}

TEST(BitmapFont, ParagraphWrapsAndAligns)
{
    TestFonts t;
    const char* text = "The quick brown fox jumps over the lazy dog";
    const ClipBox box = {10, 20, 110, 200};
    // Letters 6 wide and spaces 3, in a width of 100: broken after "brown "
    // (87) and "over " (81); the last line is 66 wide.
    EXPECT_EQ(GetTextLineCount(text, t.font, &box), 3);
    struct Case {
        int mode;
        int first_x[3];
    };
    const Case cases[] = {{ALIGN_LEFT, {10, 10, 10}}, {ALIGN_CENTRE, {16, 19, 27}}, {ALIGN_RIGHT, {23, 29, 44}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Bytes buffer(SCREEN_BYTES, 0);
        DrawStringWrapped(-1, text, t.font, buffer.data(), &box, c.mode);
        const char* lines[] = {"Thequickbrown", "foxjumpsover", "thelazydog"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(drawn_row(buffer, 20 + 9 * i).codes, lines[i]);
            EXPECT_EQ(drawn_row(buffer, 20 + 9 * i).first_x, c.first_x[i]);
        }
        EXPECT_EQ(drawn_row(buffer, 20 + 9 * 3).codes, "");
    }

    struct Wrap {
        const char* text;
        ClipBox box;
        int mode;
        std::vector<std::string> lines;
        std::vector<int> first_x;
    };
    const Wrap wraps[] = {
        // A line ending at a newline is aligned by its full width.
        {"ab\ncd ef", {10, 20, 110, 200}, ALIGN_RIGHT, {"ab", "cdef"}, {98, 83}},
        // A word wider than the box is cut after the character that overflows it.
        {"abcdefghijklmnopqrstuvwxyz",
         {10, 20, 70, 200},
         ALIGN_LEFT,
         {"abcdefghijk", "lmnopqrstuv", "wxyz"},
         {10, 10, 10}},
        // Hyphens break too; spaces after a break are skipped, after a newline kept.
        {"well-known   facts\n  x", {10, 20, 70, 200}, ALIGN_LEFT, {"well-", "known", "facts", "x"}, {10, 10, 10, 16}},
        // Characters beyond ASCII that are not in the font take no room.
        {"a\x80\xe9z", {10, 20, 110, 200}, ALIGN_LEFT, {"a\xe9z"}, {10}},
    };
    for (const Wrap& w : wraps) {
        SCOPED_TRACE(w.text);
        Bytes buffer(SCREEN_BYTES, 0);
        DrawTextScrolled(-1, w.text, t.font, buffer.data(), &w.box, w.mode, 0);
        EXPECT_EQ(GetTextLineCount(w.text, t.font, &w.box), static_cast<int>(w.lines.size()));
        for (std::size_t i = 0; i < w.lines.size(); ++i) {
            const DrawnRow row = drawn_row(buffer, 20 + 9 * static_cast<int>(i));
            EXPECT_EQ(row.codes, w.lines[i]);
            EXPECT_EQ(row.first_x, w.first_x[i]);
        }
        EXPECT_TRUE(only_inside(buffer, w.box));
    }
    Bytes buffer(SCREEN_BYTES, 0);
    DrawTextScrolled(-1,
                     "a\x80"
                     "b",
                     t.font, buffer.data(), &box, ALIGN_LEFT, 0);
    EXPECT_EQ(glyph_starts(buffer, 20), (std::vector<int>{10, 16}));
}

TEST(BitmapFont, ScrolledTextStartsAtItsFirstLineAndStopsAtTheBottom)
{
    TestFonts t;
    const char* text = "The quick brown fox jumps over the lazy dog";
    Bytes buffer(SCREEN_BYTES, 0);
    const ClipBox box = {10, 20, 110, 200};
    DrawTextScrolled(-1, text, t.font, buffer.data(), &box, ALIGN_LEFT, 1);
    EXPECT_EQ(drawn_row(buffer, 20).codes, "foxjumpsover");
    EXPECT_EQ(drawn_row(buffer, 29).codes, "thelazydog");
    EXPECT_EQ(drawn_row(buffer, 38).codes, "");

    // Two lines of room less one row: only the first line is drawn.
    buffer.assign(SCREEN_BYTES, 0);
    const ClipBox short_box = {10, 20, 110, 37};
    DrawTextScrolled(7, text, t.font, buffer.data(), &short_box, ALIGN_LEFT, 0);
    EXPECT_TRUE(only_inside(buffer, {10, 20, 110, 28}));
    EXPECT_EQ(buffer[20 * SCREEN_PITCH + 10], 7);

    buffer.assign(SCREEN_BYTES, 0);
    script_system_box_answer(BOX_IGNORE);
    DrawTextScrolled(-1, text, t.font, buffer.data(), &box, ALIGN_LEFT, -1);
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_NE(shown_system_boxes()[0].text.find("Assertion Failed: scroll_pos >= 0"), std::string::npos);
    EXPECT_TRUE(buffer == Bytes(SCREEN_BYTES, 0));
    EXPECT_EQ(GetTextLineCount("", t.font, &box), 0);
    EXPECT_EQ(GetTextLineCount(nullptr, t.font, &box), 0);
}

TEST(BitmapFont, TabStopsOfTheInterludeAndSummaryScreens)
{
    TestFonts t;
    const ClipBox box = full_screen_clip;
    struct Case {
        void (*draw)(int, const char*, const BitmapFont*, std::uint8_t*, const ClipBox*, int, int);
        const char* text;
        std::vector<int> starts;
    };
    const Case cases[] = {
        {DrawInterludeTextScrolled, "ab\t\tc", {0, 6, 360}},
        {DrawInterludeTextScrolled, "a\tb\tc", {0, 180, 360}},
        {DrawSummaryTextScrolled, "a\tb\tc\td\te", {0, 129, 254, 311, 368}},
        {DrawTextScrolled, "a\tb", {0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Bytes buffer(SCREEN_BYTES, 0);
        c.draw(-1, c.text, t.font, buffer.data(), &box, ALIGN_LEFT, 0);
        EXPECT_EQ(glyph_starts(buffer, 0), c.starts);
    }
}

TEST(BitmapFont, JustifiedDrawsTheFirstLineOnly)
{
    TestFonts t;
    std::string text;
    for (int i = 0; i < 30; ++i) {
        text += "aaaa ";
    }
    // Centred on 320 of the full screen: the box from 161 to 479, 318 wide,
    // takes eleven words (297 wide).
    Bytes buffer(SCREEN_BYTES, 0);
    DrawStringJustified(-1, text.c_str(), t.font, buffer.data(), 320, 100, nullptr, ALIGN_CENTRE);
    EXPECT_EQ(drawn_row(buffer, 100).first_x, 161 + (318 - 297) / 2);
    EXPECT_EQ(glyph_starts(buffer, 100).size(), 44u);
    EXPECT_TRUE(only_inside(buffer, {161, 100, 479, 108}));

    buffer.assign(SCREEN_BYTES, 0);
    DrawStringJustified(-1, "ab", t.font, buffer.data(), 300, 100, nullptr, ALIGN_RIGHT);
    EXPECT_EQ(drawn_row(buffer, 100).first_x, 299 - 12);
    buffer.assign(SCREEN_BYTES, 0);
    DrawStringJustified(-1, "ab", t.font, buffer.data(), 300, 100, nullptr, ALIGN_LEFT);
    EXPECT_EQ(drawn_row(buffer, 100).first_x, 300);
}

}  // namespace

namespace {

// Every character of the test font is 6 wide and the space 3 (no kerned letters here).
TEST(BitmapFont, TextsWrapAndShortenToAWidth)
{
    const TestFonts f;
    const struct {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } wraps[] = {
        {"aaaa bbbb", 30, {"aaaa", "bbbb"}},
        {"aaaa-bbbb", 30, {"aaaa-", "bbbb"}},          // after the hyphen
        {"aaaa   bbbb", 30, {"aaaa", "bbbb"}},         // the spaces at a break go
        {"aaaaaaaaaaa", 30, {"aaaaa", "aaaaa", "a"}},  // a word wider than the width
        {"ab cd ef gh", 30, {"ab cd", "ef gh"}},
        {"a\nb\n", 30, {"a", "b", ""}},
        {"", 30, {""}},
        {"abc", 0, {"a", "b", "c"}},
    };
    for (const auto& c : wraps) {
        const std::vector<std::string> got = wrap_to_width(c.text, f.font, c.width);
        EXPECT_EQ(got, c.lines) << c.text << " in " << c.width;
        for (const std::string& line : got) {
            EXPECT_TRUE(GetStringWidth(line.c_str(), f.font) <= c.width || line.size() == 1) << line;
        }
    }
    const struct {
        const char* text;
        int width;
        const char* shown;
    } shortened[] = {
        {"abcdeghi", 48, "abcdeghi"},  // fits: whole
        {"abcdeghi", 47, "abcd..."},   // 4 letters and the sign's 18
        {"abc deghi", 40, "abc..."},   // no space before the sign
        {"abcdeghi", 10, "."},
    };
    for (const auto& c : shortened) {
        const std::string got = shorten_to_width(c.text, f.font, c.width);
        EXPECT_EQ(got, c.shown) << c.text << " in " << c.width;
        EXPECT_LE(GetStringWidth(got.c_str(), f.font), c.width);
    }
}

}  // namespace

namespace {

TEST(BitmapFont, TheBaselineIsTheRowUnderTheCapitalH)
{
    const TestFonts f;  // its H inks all 9 rows of the cell
    EXPECT_EQ(get_font_baseline(f.font), 9);
    Bytes sheet(SCREEN_BYTES, 0);
    for (int r = 2; r < 7; ++r) {
        sheet[static_cast<std::size_t>(r) * SCREEN_PITCH + 1] = 5;
    }
    BitmapFont h{};
    h.cell_width = 8;
    h.cell_height = 10;
    h.glyphs['H'] = sheet.data();
    EXPECT_EQ(get_font_baseline(&h), 7);
    h.glyphs['H'] = nullptr;
    EXPECT_EQ(get_font_baseline(&h), 10);
    EXPECT_EQ(get_font_baseline(nullptr), 0);
}

}  // namespace
