// The report screens' demo pictures.
#include "tools/report_art.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/demo_art.h"
#include "tools/demo_palette.h"
#include "tools/lbm_writer.h"
#include "tools/paint_kit.h"
#include "view/resupply_window.h"

// Paints the report screens' pictures, each 640 by 480, and writes them as files.
// build_report_picture works from one row of this table: wood over the whole sheet, then the scene
// or pages its kind calls for, and last a lettered banner if the row has words. Painting goes from
// back to front on one canvas, so the order of calls decides what covers what. write_report_art
// reuses a single pixel buffer for all sheets and stops at the first failure. The paint functions
// at the end let other code use the same wood, frames, pages, buttons, flags and wreath.
const ReportPictureSheet report_picture_sheets[NUM_REPORT_PICTURES] = {
    {"rebwin.lbm", REPORT_VICTORY, 0, "Confederate Victory"},
    {"rebwin2.lbm", REPORT_STATS, 0, nullptr},
    {"rebdef.lbm", REPORT_DEFEAT, 0, "Confederate Defeat"},
    {"rebdef2.lbm", REPORT_STATS, 0, nullptr},
    {"unonwin.lbm", REPORT_VICTORY, 1, "Union Victory"},
    {"unonwin2.lbm", REPORT_STATS, 1, nullptr},
    {"unondef.lbm", REPORT_DEFEAT, 1, "Union Defeat"},
    {"unondef2.lbm", REPORT_STATS, 1, nullptr},
    {"draw.lbm", REPORT_DRAW, -1, "A Draw"},
    {"draw2.lbm", REPORT_STATS, -1, nullptr},
    {"gameover.lbm", REPORT_GAME_OVER, -1, nullptr},
    {"reinfrpt.lbm", REPORT_REINFORCEMENTS, -1, nullptr},
};

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr double kPi = 3.14159265358979;
// The last entry of the parchment ramp, 224 + 22 - 1. The flags also use the entry three below it
// for white in shadow.
constexpr int kWhite = 245;  // the lightest parchment reads as the flags' white
constexpr const char* kBannerFace = "DejaVuSerif-Bold.ttf";
constexpr int kBannerTextSize = 30;

// Clears the buffer to a full sheet of 0 and sets the cell to all of it, so sheet and cell
// coordinates agree. The canvas only points at the caller's vector, which must outlive it and keep
// its size.
Canvas whole(std::vector<std::uint8_t>* pixels)
{
    pixels->assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    Canvas c{pixels, kWidth, kHeight};
    c.cell(0, 0, kWidth, kHeight);
    return c;
}

// Planks running across, with a grain that wanders along each.
void wood(Canvas& c, const ReportCell& box, int seed)
{
    for (int y = box.y; y < box.y + box.height; ++y) {
        // Planks are counted from the top of the sheet, not of the box, so areas painted
        // separately line up.
        const int plank = y / 24;
        for (int x = box.x; x < box.x + box.width; ++x) {
            // Squeezing x and stretching y draws the noise out into long streaks along the plank.
            // The plank number shifts both the position and the seed, so the grain breaks off at
            // each seam.
            const double grain = smooth_noise(x * 0.25, y * 3.0 + plank * 50, 64, seed + plank);
            // The level runs from 0.25 to just under 0.8, with three base tones taking turns; the
            // first row of each plank is then made nearly black as the seam.
            double level = 0.25 + 0.1 * (plank % 3) + 0.35 * grain;
            if (y % 24 == 0) {
                level = 0.02;
            }
            c.put(x, y, shade({44, 14}, level));
        }
    }
}

void brass_frame(Canvas& c, const ReportCell& box, int thickness)
{
    // Rings are drawn from the outside inwards, all within the box. With thickness 4 the top and
    // left go dark, light, brass, dark, and the bottom and right dark, brass, brass, dark. With
    // thickness 2 the light ring is also the innermost, because t == 1 is tested first.
    for (int t = 0; t < thickness; ++t) {
        const int lit = t == 1 ? DEMO_BRASS_LIGHT : (t == 0 || t == thickness - 1 ? DEMO_BRASS_DARK : DEMO_BRASS);
        const int dim = t == 0 || t == thickness - 1 ? DEMO_BRASS_DARK : DEMO_BRASS;
        for (int x = box.x + t; x < box.x + box.width - t; ++x) {
            c.put(x, box.y + t, lit);
            c.put(x, box.y + box.height - 1 - t, dim);
        }
        for (int y = box.y + t; y < box.y + box.height - t; ++y) {
            c.put(box.x + t, y, lit);
            c.put(box.x + box.width - 1 - t, y, dim);
        }
    }
}

// Paper with soft mottling and edges browned by age.
void parchment(Canvas& c, const ReportCell& box, int seed)
{
    for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x) {
            // The distance to the nearest side, 0 on the outline itself: pixels 0 and 1 take the
            // shade colour and 2 to 5 the dark one.
            const int edge = std::min(std::min(x - box.x, box.x + box.width - 1 - x),
                                      std::min(y - box.y, box.y + box.height - 1 - y));
            const double mottle = smooth_noise(x, y, 128, seed) * 0.7 + hash_noise(x, y, seed) * 0.3;
            // The mottle stays below 1, so the cast gives 0, 1 or 2 and the colour is DEMO_PAPER +
            // 1, DEMO_PAPER or DEMO_PAPER - 1.
            int colour = DEMO_PAPER + 1 - static_cast<int>(mottle * 3.0);
            if (edge < 2) {
                colour = DEMO_PAPER_SHADE;
            } else if (edge < 6) {
                colour = DEMO_PAPER_DARK;
            }
            c.put(x, y, colour);
        }
    }
}

// A framed parchment page on the wood.
void page(Canvas& c, const ReportCell& box, int seed)
{
    parchment(c, box, seed);
    // The frame lies wholly outside the box, so all of the box is paper. The page needs 4 more
    // pixels on every side; what passes the sheet's edge is cut off.
    brass_frame(c, {box.x - 4, box.y - 4, box.width + 8, box.height + 8}, 4);
}

// A brass button with a little ink glyph drawn from rows of a 7 x 7 pattern.
void button(Canvas& c, const ReportCell& box, const char* const* glyph, int glyph_width)
{
    c.fill(box.x, box.y, box.width, box.height, DEMO_BRASS);
    brass_frame(c, box, 2);
    // The width serves only to centre the glyph, since the loop below reads each row up to its
    // end. It must therefore match the length of the rows.
    const int gx = box.x + (box.width - glyph_width) / 2;
    const int gy = box.y + (box.height - 7) / 2;
    for (int r = 0; r < 7; ++r) {
        for (int col = 0; glyph[r][col]; ++col) {
            if (glyph[r][col] == '#') {
                c.put(gx + col, gy + r, DEMO_INK);
            }
        }
    }
}

// Every glyph needs exactly seven rows, because button reads that many. Anything but # leaves the
// brass showing.
constexpr const char* kUp[7] = {"   #   ", "  ###  ", " ##### ", "#######", "  ###  ", "  ###  ", "  ###  "};
constexpr const char* kDown[7] = {"  ###  ", "  ###  ", "  ###  ", "#######", " ##### ", "  ###  ", "   #   "};
constexpr const char* kLeft[7] = {"   #   ", "  ##   ", " ######", "#######", " ######", "  ##   ", "   #   "};
constexpr const char* kRight[7] = {"   #   ", "   ##  ", "###### ", "#######", "###### ", "   ##  ", "   #   "};
constexpr const char* kOk[7] = {" ###  #   #", "#   # #  # ", "#   # # #  ", "#   # ##   ",
                                "#   # # #  ", "#   # #  # ", " ###  #   #"};

// One side's colours at a point of the cloth (u, v from 0 to 1 across and down).
int flag_colour(int side, double u, double v, double light)
{
    if (side == 0) {
        // Red field, a blue saltire edged in white, white stars along it.
        const double d1 = std::abs(u - v);
        // The distances to the two diagonals are taken in fractions of the cloth, so the bands
        // scale with the flag. Nearer than 0.07 is blue, from there to 0.09 white, and beyond that
        // red.
        const double d2 = std::abs(u - (1.0 - v));
        const double d = std::min(d1, d2);
        if (d < 0.07) {
            // The pattern repeats 6.5 times across the cloth, which puts six stars on each
            // diagonal, the first from about u = 0.115. The offset of 0.25 keeps a star out of the
            // very corner.
            const double star = std::fmod(u * 6.5 + 0.25, 1.0);
            if (d < 0.03 && star < 0.22) {
                return kWhite;
            }
            return shade(RAMP_BLUE, 0.35 + 0.3 * light);
        }
        if (d < 0.09) {
            return kWhite;
        }
        return shade(RAMP_RED, 0.4 + 0.35 * light);
    }
    // Red and white stripes with a blue canton of white stars.
    if (u < 0.42 && v < 7.0 / 13.0) {
        // The canton is divided into 6 by 5 equal cells with a star in the middle of each; su and
        // sv are the position within a cell.
        const double su = std::fmod(u / 0.42 * 6.0, 1.0);
        const double sv = std::fmod(v / (7.0 / 13.0) * 5.0, 1.0);
        if (std::abs(su - 0.5) < 0.18 && std::abs(sv - 0.5) < 0.2) {
            return kWhite;
        }
        return shade(RAMP_BLUE, 0.3 + 0.3 * light);
    }
    // With v below 1 the stripes are 0 to 12, and the even ones are red, so both the top and the
    // bottom stripe are red.
    const int stripe = static_cast<int>(v * 13.0);
    return stripe % 2 == 0 ? shade(RAMP_RED, 0.4 + 0.35 * light) : (light > 0.5 ? kWhite : kWhite - 3);
}

// A flag flying from a pole: the cloth waves; a torn one loses its fly end in rags.
void flag(Canvas& c, int side, int pole_x, int top, int width, int height, int pole_bottom, bool torn, int seed)
{
    // The pole is seven pixels wide and grows lighter from left to right, at levels 0.21 to 0.69.
    // The cloth starts at pole_x + 4, right beside it.
    for (int y = top - 8; y < pole_bottom; ++y) {
        for (int w = -3; w <= 3; ++w) {
            c.put(pole_x + w, y, shade({44, 14}, 0.45 + 0.08 * w));
        }
    }
    c.disc(pole_x + 0.5, top - 10, 6, DEMO_BRASS_LIGHT);
    c.disc(pole_x - 1, top - 12, 2.5, DEMO_WHITE);
    for (int x = 0; x < width; ++x) {
        const double u = static_cast<double>(x) / width;
        // The cloth makes 1.2 waves over its width. The sag is scaled by u, so it is 0 at the pole
        // and nearly 10 pixels at most towards the free end; the light follows the same phase so
        // that the shading moves with the folds.
        const double phase = u * 2.4 * kPi;
        const double sag = 10.0 * u * std::sin(phase);
        const double light = 0.5 + 0.5 * std::cos(phase);
        int rag = height;
        if (torn && u > 0.55) {
            // Strips of six columns share one noise value and so end at one height. The loss grows
            // with u to at most 0.72 of the height, so a cloth 112 high keeps at least 31 rows.
            rag = static_cast<int>(height * (1.0 - (u - 0.55) * 1.6 * hash_noise(x / 6, 0, seed)));
        }
        for (int y = 0; y < height; ++y) {
            // Besides the ragged edge, blocks of 3 by 3 drop out, with a chance that rises from 0
            // at the middle to a quarter at the free end. Skipped pixels keep what lies behind, so
            // the background must be painted first.
            if (torn && (y > rag || (u > 0.5 && hash_noise(x / 3, y / 3, seed) < (u - 0.5) * 0.5))) {
                continue;
            }
            const double v = static_cast<double>(y) / height;
            c.put(pole_x + 4 + x, top + y + static_cast<int>(sag), flag_colour(side, u, v, light));
        }
    }
}

// One leaf: a pointed oval along a direction, lit along its upper edge.
void leaf(Canvas& c, double cx, double cy, double angle, double length, double width)
{
    const double ux = std::cos(angle);
    const double uy = std::sin(angle);
    const int reach = static_cast<int>(length) + 2;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            // The offset is turned into the leaf's own axes: along its direction and across it.
            // The leaf reaches length to both sides of its centre, so it is twice that long, and
            // length must not be 0.
            const double along = dx * ux + dy * uy;
            const double across = -dx * uy + dy * ux;
            const double t = along / length;
            if (t < -1.0 || t > 1.0) {
                continue;
            }
            // The half width is full at the centre and 0 at the tips; with width 4 it is 3 halfway
            // to a tip.
            const double half = width * (1.0 - t * t);
            if (std::abs(across) <= half) {
                const double light = across < 0 ? 0.62 : 0.38;
                c.put(static_cast<int>(cx) + dx, static_cast<int>(cy) + dy, shade(RAMP_GREEN, light));
            }
        }
    }
}

// A laurel wreath: two branches of paired leaves rising round an arc from a
// gold ribbon at the bottom.
void laurel(Canvas& c, int cx, int cy, int radius)
{
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 16; ++i) {
            // Both branches start near the bottom, as y grows downwards, and climb in steps of
            // 0.16 radians. The last pair sits 2.55 radians from the bottom, which leaves the
            // wreath open at the top.
            const double a = kPi / 2 + side * (0.15 + 0.16 * i);
            const double x = cx + radius * std::cos(a);
            const double y = cy + radius * std::sin(a);
            // The direction in which the branch grows, along the arc. The two leaves of a pair are
            // set off to either side of it and leaned outwards by the same angle.
            const double along = a + side * kPi / 2;
            leaf(c, x + 9 * std::cos(along - 0.9 * side), y + 9 * std::sin(along - 0.9 * side), along - 0.6 * side, 11,
                 4);
            leaf(c, x + 9 * std::cos(along + 0.9 * side), y + 9 * std::sin(along + 0.9 * side), along + 0.6 * side, 11,
                 4);
            c.disc(x, y, 2, shade({44, 14}, 0.5));
        }
    }
    c.disc(cx - 8, cy + radius, 7, DEMO_GOLD);
    c.disc(cx + 8, cy + radius, 7, DEMO_GOLD);
    c.disc(cx, cy + radius, 5, shade(RAMP_GOLD, 0.9));
}

// Banks of grey smoke drifting low across the picture: soft puffs, lit on
// top, their edges dithered into what lies behind.
void smoke(Canvas& c, const ReportCell& box, int seed)
{
    for (int i = 0; i < 46; ++i) {
        const double cx = box.x + hash_noise(i, 1, seed) * box.width;
        // A greater depth puts a puff lower and makes it larger; radii run from 22 to just under
        // 60.
        const double depth = hash_noise(i, 2, seed);
        const double cy = box.y + box.height * (0.25 + 0.75 * depth);
        const double radius = 22 + 26 * hash_noise(i, 3, seed) + 12 * depth;
        for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y) {
            for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x) {
                const double dx = (x - cx) / radius;
                const double dy = (y - cy) / (radius * 0.7);
                const double d = std::sqrt(dx * dx + dy * dy);
                // A pixel is kept with a chance of (1 - d) * 2.2, so a puff is solid out to a d of
                // about 0.55 and then thins to nothing at its rim. The test against the box keeps
                // puffs off the frame around the scene.
                if (d > 1.0 || x < box.x || x >= box.x + box.width || y < box.y || y >= box.y + box.height ||
                    hash_noise(x, y, seed + i) > (1.0 - d) * 2.2) {
                    continue;
                }
                c.put(x, y, shade(RAMP_GREY, 0.68 - 0.2 * dy - 0.1 * d));
            }
        }
    }
}

// The scene behind the colours: a sepia sky over a green ridge, in a brass frame.
void scene(Canvas& c, int seed)
{
    const ReportCell inside{30, 30, kWidth - 60, kHeight - 60};
    for (int y = inside.y; y < inside.y + inside.height; ++y) {
        // The sky's level falls from 1.0 at the top towards 0.4 at the bottom, before the noise
        // takes off up to 0.1.
        const double sky = 1.0 - static_cast<double>(y - inside.y) / inside.height * 0.6;
        for (int x = inside.x; x < inside.x + inside.width; ++x) {
            // The height depends on x and the seed alone, so each column has a single skyline,
            // between rows 300 and 372.
            const double ridge = 330 + 30 * std::sin(x * 0.012 + seed) + 12 * smooth_noise(x, 0, 128, seed);
            if (y > ridge) {
                c.put(x, y, shade(RAMP_GREEN, 0.2 + 0.25 * smooth_noise(x, y, 64, seed)));
            } else {
                c.put(x, y, shade(RAMP_PARCHMENT, sky - 0.1 * smooth_noise(x, y, 256, seed)));
            }
        }
    }
    brass_frame(c, {inside.x - 6, inside.y - 6, inside.width + 12, inside.height + 12}, 6);
}

// The small flags of both sides, for the pages.
void page_flags(Canvas& c)
{
    for (const ReportFlagCell& f : REPORT_PAGE_FLAGS) {
        // The seed is of no effect here, since flag uses it only for a torn cloth.
        flag(c, f.side, f.pole_x, f.top, f.width, f.height, f.pole_bottom, false, 3 + f.side);
    }
}

}  // namespace

bool build_report_picture(const ReportPictureSheet& sheet, const std::string& font_folder,
                          std::vector<std::uint8_t>* pixels, std::string* error)
{
    Canvas c = whole(pixels);
    // Derived from the name and kind, so each run paints the same picture. The name must not be
    // empty. Sheets that share first letter and kind share a seed: rebwin2.lbm and rebdef2.lbm
    // come out alike.
    const int seed = static_cast<int>(sheet.name[0]) * 7 + sheet.kind;
    wood(c, {0, 0, kWidth, kHeight}, seed);
    switch (sheet.kind) {
    case REPORT_VICTORY:
        scene(c, seed);
        // The wreath goes before the flag, so the cloth flies in front of it; its centre is close
        // to the middle of the cloth.
        laurel(c, 338, 150, 128);
        flag(c, sheet.side, 250, 90, 170, 112, 420, false, seed);
        break;
    case REPORT_DEFEAT:
        scene(c, seed);
        flag(c, sheet.side, 250, 150, 170, 112, 420, true, seed);
        // The smoke comes last to drift over the flag, within a box that starts 6 pixels inside
        // the scene.
        smoke(c, {36, 200, kWidth - 72, kHeight - 236}, seed);
        break;
    case REPORT_DRAW:
        scene(c, seed);
        flag(c, 0, 150, 110, 140, 92, 420, false, seed);
        flag(c, 1, 340, 110, 140, 92, 420, false, seed + 1);
        break;
    case REPORT_STATS:
        page(c, REPORT_STATS_PAGE, seed);
        page_flags(c);
        break;
    case REPORT_GAME_OVER:
        page(c, REPORT_GAME_OVER_PAGE, seed);
        page_flags(c);
        break;
    case REPORT_REINFORCEMENTS: {
        page(c, REPORT_REINF_PAGE, seed);
        page(c, REPORT_REINF_TIME_PAGE, seed + 1);
        button(c, REPORT_REINF_LEAVE, kOk, 11);
        break;
    }
    default:
        break;
    }
    // Without words the picture is finished, and no font is needed.
    if (!sheet.words) {
        return true;
    }
    // The banner over the foot of the scene, lettered in ink with a gilt edge.
    const ReportCell& b = REPORT_RESULT_BANNER;
    page(c, b, seed + 5);
    const int centre = b.x + b.width / 2;
    const int baseline = b.y + b.height / 2 + kBannerTextSize / 2 - 4;
    // The gold copy is drawn first, one pixel right and down, so that it shows as an edge beside
    // the ink. If it fails, the ink is not tried and the result is false.
    return draw_demo_text(pixels, font_folder, kBannerFace, kBannerTextSize, sheet.words, centre + 1, baseline + 1,
                          DEMO_GOLD, error) &&
           draw_demo_text(pixels, font_folder, kBannerFace, kBannerTextSize, sheet.words, centre, baseline, DEMO_INK,
                          error);
}

void build_combat_report_picture(std::vector<std::uint8_t>* pixels)
{
    Canvas c = whole(pixels);
    const ReportCell& p = COMBAT_REPORT_PANEL;
    // Plain parchment: the resupply window writes its lines over the same panel.
    parchment(c, p, 91);
    // Unlike on a page, this frame lies inside the panel and covers the outer 4 of the paper's 6
    // browned pixels. No wood is laid here, so the sheet around the panel stays 0.
    brass_frame(c, p, 4);
    button(c, COMBAT_REPORT_OK_CELL, kOk, 11);
    // The resupply window's marker of the chosen line: a brass arrow head.
    const ReportCell m{RESUPPLY_MARKER_X, RESUPPLY_MARKER_Y, RESUPPLY_MARKER_SIZE, RESUPPLY_MARKER_SIZE};
    for (int y = 0; y < m.height; ++y) {
        // The reach goes 0, 1, 2, 3, 2, 1, 0 down the rows, giving widths of 1, 3, 5, 7, 5, 3 and
        // 1: a head pointing right, its last pixel in ink. Further rows would have a negative
        // reach and stay empty.
        const int reach = 3 - std::abs(y - 3);
        for (int x = 0; x <= reach * 2 && x < m.width; ++x) {
            c.put(m.x + x, m.y + y, x == reach * 2 ? DEMO_INK : DEMO_GOLD);
        }
    }
}

bool write_report_art(const std::string& pics_folder, std::string* error)
{
    Palette palette{};
    make_demo_palette(&palette);
    std::vector<std::uint8_t> pixels;
    for (const ReportPictureSheet& sheet : report_picture_sheets) {
        // The buffer can be reused because each picture starts by clearing it. A failure ends the
        // run at once, and sheets written before it stay on disk.
        if (!build_report_picture(sheet, DEFAULT_FONT_FOLDER, &pixels, error) ||
            !write_lbm(pics_folder + "/" + sheet.name, pixels.data(), kWidth, kHeight, &palette, error)) {
            return false;
        }
    }
    build_combat_report_picture(&pixels);
    return write_lbm(pics_folder + "/" + COMBAT_REPORT_SHEET, pixels.data(), kWidth, kHeight, &palette, error);
}

void paint_wood(Canvas& c, const ReportCell& box, int seed)
{
    wood(c, box, seed);
}

void paint_brass_frame(Canvas& c, const ReportCell& box, int thickness)
{
    brass_frame(c, box, thickness);
}

void paint_page(Canvas& c, const ReportCell& box, int seed)
{
    page(c, box, seed);
}

void paint_button(Canvas& c, const ReportCell& box, int glyph)
{
    const char* const* glyphs[5] = {kUp, kDown, kLeft, kRight, kOk};
    const int widths[5] = {7, 7, 7, 7, 11};
    // The glyph number indexes both tables, so their order must follow the GLYPH_ values. A number
    // outside the range falls back to the OK glyph.
    const int g = glyph >= GLYPH_UP && glyph <= GLYPH_OK ? glyph : GLYPH_OK;
    button(c, box, glyphs[g], widths[g]);
}

void paint_flag(Canvas& c, int side, int pole_x, int top, int width, int height, int pole_bottom, bool torn, int seed)
{
    flag(c, side, pole_x, top, width, height, pole_bottom, torn, seed);
}

void paint_laurel(Canvas& c, int cx, int cy, int radius)
{
    laurel(c, cx, cy, radius);
}
