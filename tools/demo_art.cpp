// Builds the demo art: font sheets from DejaVu through FreeType, and the test picture.
#include "tools/demo_art.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/font_layout.h"
#include "tools/demo_palette.h"
#include "tools/lbm_writer.h"

namespace {

constexpr int kSheetWidth = 640;
constexpr int kSheetHeight = 480;

// How the size of a font's glyphs is chosen.
enum class FontFit {
    // The largest size at which every glyph, accents and brackets too, fits
    // its cell above a free bottom row.
    EveryGlyph,
    // The largest size at which the letters and digits fit the whole cell,
    // hinted so that the ascenders stand at the capitals' height; a descender
    // one row too deep loses the row below the baseline, and a glyph that
    // still does not fit (an accented capital) takes the largest smaller size
    // at which it does. This keeps an 8-row cell's capitals 7 rows high where
    // fitting the accents too would leave them 4: the help line and the names
    // are read at a glance.
    TextLetters,
};

struct FontStyle {
    const char* face;
    int colour;
    FontFit fit = FontFit::EveryGlyph;
};

// The face and ink of each font, in the order of program_font_layouts.
constexpr FontStyle kFontStyles[NUM_PROGRAM_FONTS] = {
    {"DejaVuSans.ttf", DEMO_WHITE, FontFit::TextLetters},  // small_font
    {"DejaVuSans.ttf", DEMO_GREY_LIGHT},                   // font2
    {"DejaVuSerif-Bold.ttf", DEMO_GOLD},                   // font3
    {"DejaVuSans.ttf", DEMO_INK},                          // font4
    {"DejaVuSans.ttf", DEMO_WHITE},                        // button_font
    {"DejaVuSans.ttf", DEMO_GREY_DARK},                    // font6
    {"DejaVuSerif.ttf", DEMO_PARCHMENT},                   // font7
    {"DejaVuSerif-Bold.ttf", DEMO_WHITE},                  // font8
    {"DejaVuSansMono.ttf", DEMO_GREY_LIGHT},               // font9
    {"DejaVuSerif.ttf", DEMO_INK},                         // sheet2_font1
    {"DejaVuSerif-Bold.ttf", DEMO_INK},                    // sheet2_font2
    {"DejaVuSans.ttf", DEMO_GREY_DARK},                    // sheet2_font3
    {"DejaVuSerif-Bold.ttf", DEMO_RED},                    // sheet2_font4
    {"DejaVuSans-Bold.ttf", DEMO_BLUE},                    // sheet2_font5
    {"DejaVuSans.ttf", DEMO_WHITE},                        // sheet2_font6
    {"DejaVuSerif.ttf", DEMO_GOLD},                        // sheet2_font7
};

constexpr const char* kDigitFace = "DejaVuSansMono-Bold.ttf";
constexpr int kDigitColours[NUM_DIGIT_FONTS] = {DEMO_WHITE, DEMO_GOLD, DEMO_RED, DEMO_BLUE, DEMO_GREY_DARK, DEMO_INK};

constexpr const char* kTitleFace = "DejaVuSans-Bold.ttf";
constexpr const char* kTitle = "Ironvale test card";

// The Unicode character of a code of the Windows code page 1252, for the codes the fonts hold.
unsigned unicode_of(int code)
{
    return code == 156 ? 0x153u : static_cast<unsigned>(code);
}

// One glyph as 1-bit ink, with its place against the pen and the baseline.
struct Glyph {
    int width = 0;
    int rows = 0;
    int left = 0;  // columns right of the pen
    int top = 0;   // rows above the baseline
    int advance = 0;
    std::vector<std::uint8_t> ink;
};

class FaceLibrary {
public:
    FaceLibrary() { ok_ = FT_Init_FreeType(&library_) == 0; }
    ~FaceLibrary()
    {
        for (FT_Face face : faces_) {
            FT_Done_Face(face);
        }
        if (ok_) {
            FT_Done_FreeType(library_);
        }
    }
    FaceLibrary(const FaceLibrary&) = delete;
    FaceLibrary& operator=(const FaceLibrary&) = delete;

    FT_Face open(const std::string& path, std::string* error)
    {
        FT_Face face = nullptr;
        if (!ok_ || FT_New_Face(library_, path.c_str(), 0, &face) != 0) {
            *error = "cannot read the font face " + path;
            return nullptr;
        }
        faces_.push_back(face);
        return face;
    }

private:
    FT_Library library_ = nullptr;
    bool ok_ = false;
    std::vector<FT_Face> faces_;
};

bool render_glyph(FT_Face face, unsigned character, Glyph* glyph, FT_Int32 hinting = FT_LOAD_DEFAULT)
{
    if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME | hinting) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph->width = static_cast<int>(bitmap.width);
    glyph->rows = static_cast<int>(bitmap.rows);
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    glyph->advance = static_cast<int>(slot->advance.x >> 6);
    glyph->ink.assign(static_cast<std::size_t>(glyph->width) * static_cast<std::size_t>(glyph->rows), 0);
    for (int r = 0; r < glyph->rows; ++r) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
        for (int c = 0; c < glyph->width; ++c) {
            const bool set =
                bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[c / 8] & (0x80 >> (c % 8))) != 0 : row[c] >= 128;
            glyph->ink[static_cast<std::size_t>(r) * static_cast<std::size_t>(glyph->width) + static_cast<std::size_t>(c)] = set ? 1 : 0;
        }
    }
    return true;
}

// Glyphs of the codes at the largest pixel size whose ink fits a box of
// width x height below a common baseline; the baseline's row in the box.
bool fit_glyphs(FT_Face face, const std::vector<int>& codes, int width, int height, std::vector<Glyph>* glyphs,
                int* baseline)
{
    for (int size = 2 * height; size >= 4; --size) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
            continue;
        }
        glyphs->assign(codes.size(), Glyph{});
        int above = 0;
        int below = 0;
        int right = 0;
        bool rendered = true;
        for (std::size_t i = 0; i < codes.size() && rendered; ++i) {
            Glyph& g = (*glyphs)[i];
            rendered = render_glyph(face, unicode_of(codes[i]), &g);
            if (g.rows > 0) {
                above = std::max(above, g.top);
                below = std::max(below, g.rows - g.top);
                right = std::max(right, std::max(g.left, 0) + g.width);
            }
        }
        if (rendered && above + below <= height && right <= width) {
            *baseline = above;
            return true;
        }
    }
    return false;
}

// The ink of a glyph against the pen and the baseline.
struct InkExtent {
    int above = 0;
    int below = 0;
    int right = 0;
};

InkExtent ink_extent(const Glyph& g)
{
    return g.rows > 0 ? InkExtent{g.top, g.rows - g.top, std::max(g.left, 0) + g.width} : InkExtent{};
}

bool is_letter_or_digit(int code)
{
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

// Sizes in quarter pixels, for the sizes between whole pixels at which the
// hinter changes its heights.
bool set_quarter_pixel_size(FT_Face face, int quarters)
{
    return FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(quarters) * 16, 72, 72) == 0;
}

// Drops the glyph's first row below the baseline; a glyph wholly below it
// (the underscore) moves up a row instead.
void drop_row_below_baseline(Glyph* g)
{
    if (g->top <= 0) {
        ++g->top;
        return;
    }
    const auto row = static_cast<std::ptrdiff_t>(g->top) * g->width;
    g->ink.erase(g->ink.begin() + row, g->ink.begin() + row + g->width);
    --g->rows;
}

// The FontFit::TextLetters glyphs of the codes in a box of width x height;
// the baseline's row in the box.
bool fit_text_glyphs(FT_Face face, const std::vector<int>& codes, int width, int height, std::vector<Glyph>* glyphs,
                     int* baseline)
{
    constexpr FT_Int32 kHinting = FT_LOAD_FORCE_AUTOHINT;
    // Ink that reaches one row below the rows left under the baseline loses a row.
    auto fits = [&](const InkExtent& e, int above, int below) {
        return e.above <= above && e.right <= width && e.below <= below + 1;
    };
    // The letters' and digits' ink at a size; false when one does not render.
    auto measure_letters = [&](int quarters, InkExtent* letters) {
        *letters = {};
        if (!set_quarter_pixel_size(face, quarters)) {
            return false;
        }
        for (const int code : codes) {
            Glyph g;
            if (!is_letter_or_digit(code)) {
                continue;
            }
            if (!render_glyph(face, unicode_of(code), &g, kHinting)) {
                return false;
            }
            const InkExtent e = ink_extent(g);
            *letters = {std::max(letters->above, e.above), std::max(letters->below, e.below),
                        std::max(letters->right, e.right)};
        }
        return true;
    };
    int size = 8 * height;
    InkExtent letters;
    for (; size >= 16; --size) {
        const bool rendered = measure_letters(size, &letters);
        const int rows = letters.above + letters.below - (letters.below > 1 ? 1 : 0);
        if (rendered && rows <= height && letters.right <= width) {
            break;
        }
    }
    if (size < 16) {
        return false;
    }
    // The hinter keeps the same heights over a range of sizes: the smallest
    // of them gives the narrowest letters, so more of a name fits its field.
    InkExtent smaller;
    while (size > 16 && measure_letters(size - 1, &smaller) && smaller.above == letters.above &&
           smaller.below == letters.below) {
        --size;
    }
    const int above = letters.above;
    const int below = height - above;
    *baseline = above;
    glyphs->assign(codes.size(), Glyph{});
    for (std::size_t i = 0; i < codes.size(); ++i) {
        Glyph& g = (*glyphs)[i];
        bool placed = false;
        for (int s = size; s >= 16 && !placed; --s) {
            placed = set_quarter_pixel_size(face, s) && render_glyph(face, unicode_of(codes[i]), &g, kHinting) &&
                     fits(ink_extent(g), above, below);
        }
        if (!placed) {
            return false;
        }
        if (ink_extent(g).below > below) {
            drop_row_below_baseline(&g);
        }
        // The ink starts at the cell's left edge: the game measures a glyph
        // to its last inked column and leaves a column free after it, which
        // spaces the letters, so a bearing on the left would space them twice.
        g.left = 0;
    }
    return true;
}

struct Sheet {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(static_cast<std::size_t>(kSheetWidth) * kSheetHeight, 0);
    // How many cells of all the fonts on the sheet cover each pixel.
    std::vector<std::uint8_t> cover = std::vector<std::uint8_t>(static_cast<std::size_t>(kSheetWidth) * kSheetHeight, 0);

    void cover_cell(int x, int y, int w, int h)
    {
        for (int r = y; r < y + h && r < kSheetHeight; ++r) {
            for (int c = x; c < x + w && c < kSheetWidth; ++c) {
                ++cover[static_cast<std::size_t>(r) * kSheetWidth + static_cast<std::size_t>(c)];
            }
        }
    }
    bool shared(int x, int y) const { return cover[static_cast<std::size_t>(y) * kSheetWidth + static_cast<std::size_t>(x)] > 1; }
};

// The distinct cells a font's codes end up in.
std::vector<GlyphCell> distinct_cells(const GlyphCell cells[256])
{
    std::vector<GlyphCell> out;
    for (int code = 0; code < 256; ++code) {
        if (cells[code].x < 0) {
            continue;
        }
        bool seen = false;
        for (const GlyphCell& c : out) {
            seen = seen || (c.x == cells[code].x && c.y == cells[code].y);
        }
        if (!seen) {
            out.push_back(cells[code]);
        }
    }
    return out;
}

// Draws a glyph into its cell. Its ink must miss every pixel that another
// cell also covers, since the game would cut it into both: where the cell is
// shared, the glyph moves right within its cell until it clears.
bool draw_glyph(Sheet* sheet, const Glyph& glyph, int cell_x, int cell_y, int cell_width, int baseline_row, int colour)
{
    const int y0 = cell_y + baseline_row - glyph.top;
    auto ink = [&](int r, int c) { return glyph.ink[static_cast<std::size_t>(r) * static_cast<std::size_t>(glyph.width) + static_cast<std::size_t>(c)] != 0; };
    auto clears = [&](int x0) {
        for (int r = 0; r < glyph.rows; ++r) {
            for (int c = 0; c < glyph.width; ++c) {
                const int x = x0 + c;
                const int y = y0 + r;
                if (ink(r, c) && (x >= cell_x + cell_width || y < 0 || x >= kSheetWidth || y >= kSheetHeight ||
                                  sheet->shared(x, y))) {
                    return false;
                }
            }
        }
        return true;
    };
    int x0 = cell_x + std::max(glyph.left, 0);
    while (!clears(x0)) {
        if (++x0 + glyph.width > cell_x + cell_width) {
            return false;
        }
    }
    for (int r = 0; r < glyph.rows; ++r) {
        for (int c = 0; c < glyph.width; ++c) {
            if (ink(r, c)) {
                sheet->pixels[static_cast<std::size_t>(y0 + r) * kSheetWidth + static_cast<std::size_t>(x0 + c)] =
                    static_cast<std::uint8_t>(colour);
            }
        }
    }
    return true;
}

bool draw_font(Sheet* sheet, FaceLibrary* faces, const std::string& font_folder, int font, std::string* error)
{
    const FontSheetLayout& layout = program_font_layouts[font];
    GlyphCell cells[256];
    layout_glyph_cells(0, layout.ascii_y, layout.extra_x, layout.extra_y, layout.cell_width, layout.cell_height, cells);
    // The ink keeps off a cell's top row where another cell's bottom row lies
    // on it, and off every cell's bottom row so the next row may share it.
    int top_margin = 0;
    for (const GlyphCell& cell : distinct_cells(cells)) {
        for (int c = 0; c < layout.cell_width; ++c) {
            if (sheet->shared(cell.x + c, cell.y)) {
                top_margin = 1;
            }
        }
    }
    std::vector<int> codes;
    for (int code = 0; code < 256; ++code) {
        if (cells[code].x >= 0) {
            codes.push_back(code);
        }
    }
    FT_Face face = faces->open(font_folder + "/" + kFontStyles[font].face, error);
    if (!face) {
        return false;
    }
    std::vector<Glyph> glyphs;
    int baseline = 0;
    // One column is left free on the right: the game measures a glyph to its
    // last inked column plus a gap.
    const bool fitted =
        kFontStyles[font].fit == FontFit::TextLetters
            ? fit_text_glyphs(face, codes, layout.cell_width - 1, layout.cell_height - top_margin, &glyphs, &baseline)
            : fit_glyphs(face, codes, layout.cell_width - 1, layout.cell_height - 1 - top_margin, &glyphs, &baseline);
    if (!fitted) {
        *error = std::string("the glyphs of ") + layout.name + " do not fit their cells";
        return false;
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const GlyphCell cell = cells[codes[i]];
        if (!draw_glyph(sheet, glyphs[i], cell.x, cell.y, layout.cell_width, top_margin + baseline,
                        kFontStyles[font].colour)) {
            *error = std::string("glyph ") + std::to_string(codes[i]) + " of " + layout.name +
                     " runs into a cell of another character";
            return false;
        }
    }
    return true;
}

bool draw_digit_fonts(Sheet* sheet, FaceLibrary* faces, const std::string& font_folder, std::string* error)
{
    FT_Face face = faces->open(font_folder + "/" + kDigitFace, error);
    if (!face) {
        return false;
    }
    std::vector<int> codes;
    codes.reserve(10);
    for (int d = 0; d < 10; ++d) {
        codes.push_back('0' + d);
    }
    std::vector<Glyph> glyphs;
    int baseline = 0;
    if (!fit_glyphs(face, codes, DIGIT_CELL_WIDTH - 1, DIGIT_CELL_HEIGHT - 1, &glyphs, &baseline)) {
        *error = "the digits do not fit their cells";
        return false;
    }
    for (int font = 0; font < NUM_DIGIT_FONTS; ++font) {
        int x = digit_font_columns[font];
        int y = DIGIT_FONT_ROW;
        // Cells 0 to 9 hold the digits; cell 10, the filler, stays empty.
        for (int d = 0; d < 10; ++d) {
            if (!draw_glyph(sheet, glyphs[static_cast<std::size_t>(d)], x, y, DIGIT_CELL_WIDTH, baseline,
                            kDigitColours[font])) {
                *error = "a digit runs into another cell";
                return false;
            }
            next_glyph_cell(&x, &y, DIGIT_CELL_WIDTH, DIGIT_CELL_HEIGHT);
        }
    }
    return true;
}

void fill_rect(std::vector<std::uint8_t>* pixels, int x, int y, int w, int h, int colour)
{
    for (int r = y; r < y + h; ++r) {
        for (int c = x; c < x + w; ++c) {
            (*pixels)[static_cast<std::size_t>(r) * kSheetWidth + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(colour);
        }
    }
}

}  // namespace

int demo_font_colour(int font)
{
    return kFontStyles[font].colour;
}

int demo_digit_font_colour(int digit_font)
{
    return kDigitColours[digit_font];
}

bool build_font_sheet(int sheet_index, const std::string& font_folder, std::vector<std::uint8_t>* pixels,
                      std::string* error)
{
    Sheet sheet;
    for (const FontSheetLayout& layout : program_font_layouts) {
        if (layout.sheet != sheet_index) {
            continue;
        }
        GlyphCell cells[256];
        layout_glyph_cells(0, layout.ascii_y, layout.extra_x, layout.extra_y, layout.cell_width, layout.cell_height,
                           cells);
        for (const GlyphCell& cell : distinct_cells(cells)) {
            sheet.cover_cell(cell.x, cell.y, layout.cell_width, layout.cell_height);
        }
    }
    if (sheet_index == FONT_SHEET_FONTS) {
        for (const int column : digit_font_columns) {
            int x = column;
            int y = DIGIT_FONT_ROW;
            for (int i = 0; i < DIGIT_FONT_CELLS; ++i) {
                sheet.cover_cell(x, y, DIGIT_CELL_WIDTH, DIGIT_CELL_HEIGHT);
                next_glyph_cell(&x, &y, DIGIT_CELL_WIDTH, DIGIT_CELL_HEIGHT);
            }
        }
    }

    FaceLibrary faces;
    for (int font = 0; font < NUM_PROGRAM_FONTS; ++font) {
        if (program_font_layouts[font].sheet == sheet_index && !draw_font(&sheet, &faces, font_folder, font, error)) {
            return false;
        }
    }
    if (sheet_index == FONT_SHEET_FONTS && !draw_digit_fonts(&sheet, &faces, font_folder, error)) {
        return false;
    }
    *pixels = std::move(sheet.pixels);
    return true;
}

bool build_test_card(const std::string& font_folder, std::vector<std::uint8_t>* pixels, std::string* error)
{
    pixels->assign(static_cast<std::size_t>(kSheetWidth) * kSheetHeight, static_cast<std::uint8_t>(DEMO_GREY_DARK));
    // A frame on the outermost pixels and one inside it, to see every edge of the screen.
    fill_rect(pixels, 0, 0, kSheetWidth, 1, DEMO_WHITE);
    fill_rect(pixels, 0, kSheetHeight - 1, kSheetWidth, 1, DEMO_WHITE);
    fill_rect(pixels, 0, 0, 1, kSheetHeight, DEMO_WHITE);
    fill_rect(pixels, kSheetWidth - 1, 0, 1, kSheetHeight, DEMO_WHITE);
    fill_rect(pixels, 1, 1, kSheetWidth - 2, 1, DEMO_RED);
    fill_rect(pixels, 1, kSheetHeight - 2, kSheetWidth - 2, 1, DEMO_RED);
    fill_rect(pixels, 1, 1, 1, kSheetHeight - 2, DEMO_RED);
    fill_rect(pixels, kSheetWidth - 2, 1, 1, kSheetHeight - 2, DEMO_RED);
    // Every palette entry, 16 to a row.
    for (int entry = 0; entry < 256; ++entry) {
        fill_rect(pixels, 64 + 32 * (entry % 16), 72 + 24 * (entry / 16), 32, 24, entry);
    }

    return draw_demo_text(pixels, font_folder, kTitleFace, 28, kTitle, kSheetWidth / 2, 48, DEMO_GOLD, error);
}

bool draw_demo_text(std::vector<std::uint8_t>* pixels, const std::string& font_folder, const char* face_name,
                    int pixel_size, const char* text, int centre_x, int baseline, int colour, std::string* error)
{
    FaceLibrary faces;
    FT_Face face = faces.open(font_folder + "/" + face_name, error);
    if (!face || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
        *error = std::string("cannot set up the face ") + face_name;
        return false;
    }
    std::vector<Glyph> glyphs;
    int width = 0;
    for (const char* p = text; *p; ++p) {
        Glyph g;
        if (!render_glyph(face, static_cast<unsigned char>(*p), &g)) {
            *error = std::string("cannot render \"") + text + "\"";
            return false;
        }
        width += g.advance;
        glyphs.push_back(std::move(g));
    }
    int pen = (2 * centre_x - width) / 2;
    const int rows = static_cast<int>(pixels->size()) / kSheetWidth;
    for (const Glyph& g : glyphs) {
        for (int r = 0; r < g.rows; ++r) {
            for (int c = 0; c < g.width; ++c) {
                const int x = pen + g.left + c;
                const int y = baseline - g.top + r;
                if (g.ink[static_cast<std::size_t>(r) * static_cast<std::size_t>(g.width) + static_cast<std::size_t>(c)] &&
                    x >= 0 && x < kSheetWidth && y >= 0 &&
                    y < rows) {
                    (*pixels)[static_cast<std::size_t>(y) * kSheetWidth + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(colour);
                }
            }
        }
        pen += g.advance;
    }
    return true;
}

bool write_demo_art(const std::string& pics_folder, const std::string& font_folder, std::string* error)
{
    std::error_code ec;
    std::filesystem::create_directories(pics_folder, ec);
    if (ec) {
        *error = "cannot create " + pics_folder + ": " + ec.message();
        return false;
    }
    Palette palette;
    make_demo_palette(&palette);
    std::vector<std::uint8_t> pixels;
    for (int sheet = 0; sheet < NUM_FONT_SHEETS; ++sheet) {
        if (!build_font_sheet(sheet, font_folder, &pixels, error) ||
            !write_lbm(pics_folder + "/" + font_sheet_names[sheet], pixels.data(), kSheetWidth, kSheetHeight, &palette,
                       error)) {
            return false;
        }
    }
    return build_test_card(font_folder, &pixels, error) &&
           write_lbm(pics_folder + "/" + TEST_CARD_NAME, pixels.data(), kSheetWidth, kSheetHeight, &palette, error);
}
