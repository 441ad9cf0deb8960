// The title screen's demo pictures, painted with the demo palette and
// lettered through FreeType from the DejaVu faces.
#include "tools/title_art.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/demo_art.h"
#include "tools/demo_palette.h"
#include "tools/lbm_writer.h"
#include "tools/paint_kit.h"

namespace {

// Paints two 640 x 480 pictures in palette indices and saves them as LBM files. write_title_art
// makes the palette and calls the two builders in turn; each opens a Face, clears the pixel vector
// through whole(), paints the background and puts the lettering on last so that it lies on top.
// The text helpers work at whatever pixel size was last set on the FreeType face, so a size call
// has to come before measuring or drawing. Failures travel up as false, with the reason in the
// error string.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr const char* kTitleFace = "DejaVuSerif-Bold.ttf";
constexpr const char* kLabelFace = "DejaVuSerif-Bold.ttf";

// The board the buttons stand on (the title screen's click areas lie inside).
constexpr int kBoardX = 105;
constexpr int kBoardY = 328;
constexpr int kBoardW = 434;
constexpr int kBoardH = 104;

// One face for the life of a picture.
class Face {
public:
    // The constructor cannot return a failure, so callers must test get() for null before using
    // the face; the reason is then already in *error.
    Face(const std::string& path, std::string* error)
    {
        if (FT_Init_FreeType(&library_) != 0) {
            *error = "cannot start FreeType";
            library_ = nullptr;
            return;
        }
        if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
            *error = "cannot read the face " + path;
            // Keeps the destructor from releasing a face that was never opened; the library did
            // start and is still released there.
            face_ = nullptr;
        }
    }
    ~Face()
    {
        // The face goes first, because FT_Done_FreeType also destroys the faces that belong to the
        // library.
        if (face_) {
            FT_Done_Face(face_);
        }
        if (library_) {
            FT_Done_FreeType(library_);
        }
    }
    // A copy would hold the same two handles and release them a second time.
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    FT_Face get() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// The advance width of a text at the face's size in force.
int text_width(FT_Face face, const char* text)
{
    int width = 0;
    for (const char* p = text; *p; ++p) {
        if (FT_Load_Char(face, static_cast<unsigned char>(*p), FT_LOAD_DEFAULT) == 0) {
            // FreeType gives advances in 1/64 pixel, so the shift leaves whole pixels: 640 becomes
            // 10. A character that fails to load adds no width.
            width += static_cast<int>(face->glyph->advance.x >> 6);
        }
    }
    return width;
}

// Draws a text centred on column cx with its baseline on row baseline, ink
// first offset by (shadow, shadow) in the shadow colour when shadow > 0.
void draw_text(Canvas& c, FT_Face face, const char* text, int cx, int baseline, int colour, int shadow_colour,
               int shadow)
{
    const int width = text_width(face, text);
    // Pass 0 lays the shadow and pass 1 the text over it; without a shadow the loop starts at pass
    // 1. Merging the passes would let one letter's shadow fall on the letter before it.
    for (int pass = shadow > 0 ? 0 : 1; pass < 2; ++pass) {
        const int offset = pass == 0 ? shadow : 0;
        const int ink = pass == 0 ? shadow_colour : colour;
        int pen = cx - width / 2 + offset;
        for (const char* p = text; *p; ++p) {
            if (FT_Load_Char(face, static_cast<unsigned char>(*p),
                             FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
                continue;
            }
            const FT_GlyphSlot g = face->glyph;
            const FT_Bitmap& b = g->bitmap;
            for (unsigned r = 0; r < b.rows; ++r) {
                // The pitch is signed in FreeType, so the row number is made signed before the
                // multiplication.
                const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(r) * b.pitch;
                for (unsigned col = 0; col < b.width; ++col) {
                    // One-bit rows are packed with the leftmost pixel in the highest bit: column
                    // 10 is byte 1, mask 0x20. A glyph that comes as grey bytes instead is cut at
                    // half coverage.
                    const bool set = b.pixel_mode == FT_PIXEL_MODE_MONO ? (row[col / 8] & (0x80 >> (col % 8))) != 0
                                                                        : row[col] >= 128;
                    if (set) {
                        // bitmap_top counts rows from the baseline up to the glyph's top, so it is
                        // subtracted to find the first row.
                        c.put(pen + g->bitmap_left + static_cast<int>(col),
                              baseline + offset - g->bitmap_top + static_cast<int>(r), ink);
                    }
                }
            }
            pen += static_cast<int>(g->advance.x >> 6);
        }
    }
}

Canvas whole(std::vector<std::uint8_t>* pixels)
{
    // Resizes and zeroes in one step, so a vector still holding an earlier picture can be passed
    // in again.
    pixels->assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    Canvas c{pixels, kWidth, kHeight};
    c.cell(0, 0, kWidth, kHeight);
    return c;
}

void brass_frame(Canvas& c, int x, int y, int w, int h, int thickness)
{
    // Draws nested one-pixel rings from the outside in. With thickness 4 the top and left run
    // dark, light, brass, dark; with thickness 2 both rings are edge rings, so the whole frame is
    // dark.
    for (int t = 0; t < thickness; ++t) {
        const int lit = t == 0 || t == thickness - 1 ? DEMO_BRASS_DARK : (t == 1 ? DEMO_BRASS_LIGHT : DEMO_BRASS);
        const int dim = t == 0 || t == thickness - 1 ? DEMO_BRASS_DARK : DEMO_BRASS;
        c.fill(x + t, y + t, w - 2 * t, 1, lit);
        c.fill(x + t, y + t, 1, h - 2 * t, lit);
        c.fill(x + t, y + h - 1 - t, w - 2 * t, 1, dim);
        c.fill(x + w - 1 - t, y + t, 1, h - 2 * t, dim);
    }
}

// A dusk sky over wooded ridges and a field with a row of tents.
void landscape(Canvas& c)
{
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // This ridge line wanders between rows 205 and 259, the nearer one between 244 and
            // 280. Where the nearer line rises above the farther one, the wooded band simply
            // vanishes in that column.
            const double ridge1 = 232 + 18 * std::sin(x * 0.011 + 1.3) + 9 * std::sin(x * 0.037);
            const double ridge2 = 262 + 12 * std::sin(x * 0.017 + 4.0) + 6 * std::sin(x * 0.051 + 2.0);
            int colour;
            if (y < ridge1) {
                // Deep blue above, warming to gold toward the horizon; the two
                // ramps are dithered into each other across a wide band.
                const double t = static_cast<double>(y) / 240.0;
                // The gold share is 0 down to row 84 and 1 from row 180. At row 132, t is 0.55 and
                // the share (0.55 - 0.35) / 0.4 = 0.5.
                const double gold = std::clamp((t - 0.35) / 0.4, 0.0, 1.0);
                if (hash_noise(x, y, 9) >= gold) {
                    colour = shade(RAMP_BLUE, 0.2 + t * 0.6 + 0.04 * hash_noise(x, y, 3));
                } else {
                    colour = shade(RAMP_GOLD, 0.3 + gold * 0.45 + 0.05 * hash_noise(x, y, 5));
                }
            } else if (y < ridge2) {
                colour = shade(RAMP_GREEN, 0.08 + 0.12 * smooth_noise(x, y, 16, 7));
            } else {
                const double depth = (y - ridge2) / 220.0;
                const double grass = smooth_noise(x, y * 2.0, 48, 11) * 0.5 + hash_noise(x, y, 13) * 0.2;
                colour = shade(RAMP_GREEN, 0.18 + depth * 0.35 + grass * 0.3);
            }
            c.put(x, y, colour);
        }
    }
    // Tents on the far field, lit from the sunset side.
    for (int i = 0; i < 9; ++i) {
        // The two remainders break up the even spacing. The last tent stands at 40 + 544 + 18 =
        // 602 and reaches 13 columns to each side, so the row stays inside the picture.
        const int tx = 40 + i * 68 + (i % 3) * 9;
        const int ty = 288 + (i % 2) * 6;
        for (int r = 0; r < 14; ++r) {
            for (int k = -r; k <= r; ++k) {
                c.put(tx + k, ty + r, k < 0 ? DEMO_PAPER_DARK : DEMO_PAPER_SHADE);
            }
        }
    }
}

void wooden_board(Canvas& c)
{
    for (int y = kBoardY; y < kBoardY + kBoardH; ++y) {
        // The board's 104 rows make four planks of 26, numbered 0 to 3.
        const int plank = (y - kBoardY) / 26;
        for (int x = kBoardX; x < kBoardX + kBoardW; ++x) {
            // Squeezing x and stretching y draws the noise out into streaks along the plank. The
            // plank number shifts both the position and the seed, so the grain does not run on
            // across a seam.
            const double grain = smooth_noise(x * 0.25, y * 3.0 + plank * 50, 64, 17 + plank);
            // The first row of each plank is nearly black and forms the seam.
            const double level = (y - kBoardY) % 26 == 0 ? 0.02 : 0.22 + 0.08 * (plank % 3) + 0.3 * grain;
            c.put(x, y, shade(RAMP_EARTH, level));
        }
    }
    brass_frame(c, kBoardX, kBoardY, kBoardW, kBoardH, 4);
}

}  // namespace

bool build_title_picture(const std::string& font_folder, std::vector<std::uint8_t>* pixels, std::string* error)
{
    Face face(font_folder + "/" + kTitleFace, error);
    if (!face.get()) {
        return false;
    }
    Canvas c = whole(pixels);
    landscape(c);
    wooden_board(c);
    // A width of 0 tells FreeType to use the height for both.
    if (FT_Set_Pixel_Sizes(face.get(), 0, 72) != 0) {
        *error = "cannot size the title face";
        return false;
    }
    draw_text(c, face.get(), "IRONVALE", kWidth / 2, 132, DEMO_GOLD, DEMO_BLACK, 3);
    (void)FT_Set_Pixel_Sizes(face.get(), 0, 20);
    draw_text(c, face.get(), "Regiments, brigades and corps on the field", kWidth / 2, 172, DEMO_PARCHMENT,
              DEMO_BLACK, 2);
    return true;
}

bool build_title_button_sheet(const std::string& font_folder, std::vector<std::uint8_t>* pixels, std::string* error)
{
    Face face(font_folder + "/" + kLabelFace, error);
    if (!face.get()) {
        return false;
    }
    Canvas c = whole(pixels);
    for (int i = 0; i < TITLE_BUTTON_COUNT; ++i) {
        const TitleButtonCell& cell = title_button_cells[i];
        c.cell(cell.x, cell.y, TITLE_BUTTON_WIDTH, TITLE_BUTTON_HEIGHT);
        for (int y = 0; y < TITLE_BUTTON_HEIGHT; ++y) {
            for (int x = 0; x < TITLE_BUTTON_WIDTH; ++x) {
                // Lighter at the top, as polished brass catches the light.
                const double level = 0.75 - 0.35 * y / TITLE_BUTTON_HEIGHT + 0.08 * hash_noise(x, y, 23 + i);
                c.put(x, y, shade(RAMP_GOLD, level));
            }
        }
        brass_frame(c, 0, 0, TITLE_BUTTON_WIDTH, TITLE_BUTTON_HEIGHT, 2);
        // The largest size at which the label leaves a margin inside the frame.
        int size = 16;
        // Tries 16 down to 9 and stops at the first size that fits, leaving the face at that size
        // for the draw_text call below. If none fits, size ends at 8, which the check after the
        // loop catches.
        for (; size >= 9; --size) {
            (void)FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(size));
            if (text_width(face.get(), cell.label) <= TITLE_BUTTON_WIDTH - 14) {
                break;
            }
        }
        if (size < 9) {
            *error = std::string("the title button label \"") + cell.label + "\" does not fit its button";
            return false;
        }
        draw_text(c, face.get(), cell.label, TITLE_BUTTON_WIDTH / 2, 20, DEMO_INK, DEMO_BRASS_LIGHT, 1);
    }
    return true;
}

bool write_title_art(const std::string& pics_folder, std::string* error)
{
    Palette palette{};
    make_demo_palette(&palette);
    std::vector<std::uint8_t> pixels;
    // The picture is written before the same vector is reused for the buttons. The first failure
    // ends the chain, so a picture already saved stays in the folder when the sheet fails.
    if (!build_title_picture(DEFAULT_FONT_FOLDER, &pixels, error) ||
        !write_lbm(pics_folder + "/" + TITLE_PICTURE, pixels.data(), kWidth, kHeight, &palette, error)) {
        return false;
    }
    return build_title_button_sheet(DEFAULT_FONT_FOLDER, &pixels, error) &&
           write_lbm(pics_folder + "/" + TITLE_BUTTON_SHEET, pixels.data(), kWidth, kHeight, &palette, error);
}
