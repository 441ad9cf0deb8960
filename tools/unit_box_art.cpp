// Paints the unit box's portrait sheets: period weapons, terrain views by day
// and night, and the leaders' faces of both sides.
#include "tools/unit_box_art.h"

#include <algorithm>
#include <cmath>

#include "tools/demo_palette.h"
#include "tools/lbm_writer.h"
#include "tools/paint_kit.h"
#include "view/unit_box_cells.h"

namespace {

// Fills 640 x 480 sheets of palette indexes with portraits drawn in code and saves each sheet as a
// picture file. write_unit_box_art loops over the sheets; build_unit_box_sheet clears the pixels,
// wraps them in a Canvas and hands paint_cells a cell lookup and a painter. paint_cells moves the
// shared Canvas to a cell before each painter call, so painters work in cell coordinates and scale
// to or assume that cell's size. Later strokes cover earlier ones, so painters go from background
// to detail, with the frame last where there is one. Variety comes from the portrait number and
// seeded noise.
constexpr int kPitch = 640;
constexpr int kRows = 480;

// Takes sheet coordinates, not cell coordinates, so the grain runs on across the sheet and
// neighbouring cells do not show the same patch.
int parchment_at(int x, int y, double light)
{
    return shade(RAMP_PARCHMENT, light + 0.25 * smooth_noise(x, y, 16, 3) - 0.1);
}

void paint_parchment(Canvas& c, double light)
{
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            c.put(x, y, parchment_at(c.x0 + x, c.y0 + y, light));
        }
    }
}

// A bar of pixels along y = cy +- half, from x1 to x2, shaded round from its top.
void rod(Canvas& c, double x1, double x2, double cy, double half, Ramp ramp, double light)
{
    for (int x = static_cast<int>(x1); x <= static_cast<int>(x2); ++x) {
        for (int y = static_cast<int>(cy - half); y <= static_cast<int>(cy + half); ++y) {
            // t runs from about 0 at the top row to 1 at the bottom, which makes the top 0.175
            // lighter than the given light and the bottom 0.175 darker. A half of 0 takes the
            // middle value instead of dividing by zero.
            const double t = half > 0 ? (y - (cy - half)) / (2 * half) : 0.5;
            c.put(x, y, shade(ramp, light + 0.35 * (0.5 - t)));
        }
    }
}

// Weapon kinds by their portrait number: long arms, cavalry arms,
// sharpshooters' rifles and guns.
enum WeaponKind { LONG_ARM, CAVALRY_ARM, SHARPSHOOTER, FIELD_GUN };

// The numbers split as 0 to 8, 9 to 18, 19 to 28, and 29 upwards. The tests run in rising order,
// so each one relies on those before it having failed.
WeaponKind weapon_kind(int pic)
{
    if (pic < 9) {
        return LONG_ARM;
    }
    if (pic < 19) {
        return CAVALRY_ARM;
    }
    if (pic < 29) {
        return SHARPSHOOTER;
    }
    return FIELD_GUN;
}

// Declared ahead because both cell painters call it before its definition below.
void paint_weapon_figure(Canvas& c, int pic);

// A shoulder arm lying across the cell: butt at the left, barrel to the right.
void paint_long_arm(Canvas& c, int pic, double length, bool bayonet, bool scope)
{
    const double w = c.width;
    const double h = c.height;
    const double cy = h * 0.55;
    const double end = w * length;
    const double stock_light = 0.35 + 0.05 * (pic % 3);
    // The butt stock, deeper at the heel.
    for (int x = 2; x < static_cast<int>(w * 0.30); ++x) {
        // t grows from 0 at the heel towards 1, thinning the stock from 0.26 of the height either
        // side of its centre towards 0.12, while the centre rises to the line of the arm. In a
        // 35-column cell x runs from 2 to 9 and t reaches about 0.67.
        const double t = (x - 2) / (w * 0.30);
        const double half = h * (0.26 - 0.14 * t);
        rod(c, x, x, cy + h * 0.06 * (1 - t), half, RAMP_EARTH, stock_light);
    }
    // The fore-stock under the barrel, the barrel over it.
    rod(c, w * 0.30, end * 0.86, cy + h * 0.05, h * 0.09, RAMP_EARTH, stock_light + 0.05);
    // The floor of one pixel keeps the barrel visible in low cells, where 0.05 of the height would
    // come to less. The scope uses the same floor.
    rod(c, w * 0.28, end, cy - h * 0.06, std::max(1.0, h * 0.05), RAMP_GREY, 0.35);
    // The lock and hammer, the trigger guard.
    rod(c, w * 0.28, w * 0.34, cy - h * 0.02, h * 0.08, RAMP_GREY, 0.55);
    c.line(static_cast<int>(w * 0.30), static_cast<int>(cy + h * 0.14), static_cast<int>(w * 0.35),
           static_cast<int>(cy + h * 0.22), shade(RAMP_GOLD, 0.5));
    // Barrel bands in brass (rifles have three, muskets two).
    const int bands = pic % 2 == 0 ? 2 : 3;
    for (int b = 0; b < bands; ++b) {
        // Spaces the bands evenly from 0.42 of the width to 0.84 of the barrel's end. With a width
        // of 100 and a length of 0.88, three bands fall at x 42, 57 and 73.
        const int bx = static_cast<int>(w * 0.42 + (end * 0.84 - w * 0.42) * b / std::max(1, bands - 1));
        c.fill(bx, static_cast<int>(cy - h * 0.14), 2, static_cast<int>(h * 0.32) + 1, shade(RAMP_GOLD, 0.75));
    }
    if (bayonet) {
        // The blade would run 0.17 of the width past the muzzle, which for a length of 0.88 is
        // beyond the cell, so the tip is held at w - 3.
        c.line(static_cast<int>(end), static_cast<int>(cy - h * 0.06),
               static_cast<int>(std::min(w - 3, end + w * 0.17)), static_cast<int>(cy - h * 0.06),
               shade(RAMP_GREY, 0.85));
    }
    if (scope) {
        rod(c, w * 0.33, w * 0.70, cy - h * 0.26, std::max(1.0, h * 0.06), RAMP_GREY, 0.25);
    }
}

void paint_sabre(Canvas& c)
{
    const double w = c.width;
    const double h = c.height;
    for (int x = static_cast<int>(w * 0.16); x < static_cast<int>(w * 0.92); ++x) {
        const double t = (x - w * 0.16) / (w * 0.76);
        // The square of t keeps the blade nearly level by the hilt and bends it up towards the
        // point: from 0.30 of the height at t 0, through 0.255 at t 0.5, to 0.12 at t 1.
        const int y = static_cast<int>(h * 0.30 - h * 0.18 * t * t);
        c.put(x, y, shade(RAMP_GREY, 0.9));
        c.put(x, y + 1, shade(RAMP_GREY, 0.6));
    }
    c.fill(static_cast<int>(w * 0.08), static_cast<int>(h * 0.22), static_cast<int>(w * 0.08), 3,
           shade(RAMP_GOLD, 0.7));
}

void paint_field_gun(Canvas& c, int pic)
{
    const double w = c.width;
    // The remainder by 5 picks the metal: 30, 31 and 32 come out bronze, 33 and 34 iron.
    const double h = c.height;
    // Bronze smoothbores, iron rifles.
    const bool bronze = pic % 5 < 3;
    const Ramp metal = bronze ? RAMP_GOLD : RAMP_GREY;
    const double light = bronze ? 0.45 : 0.25;
    for (int x = static_cast<int>(w * 0.30); x < static_cast<int>(w * 0.92); ++x) {
        const double t = (x - w * 0.30) / (w * 0.62);
        // One column at a time, so the barrel can narrow from 0.20 of the height either side of
        // its axis at the breech to 0.12 at the muzzle.
        rod(c, x, x, h * 0.38, h * (0.20 - 0.08 * t), metal, light);
    }
    c.disc(w * 0.30, h * 0.38, h * 0.16, shade(metal, light + 0.1));
    // The trail to the left, the wheel under the trunnions.
    c.line(2, static_cast<int>(h * 0.85), static_cast<int>(w * 0.40), static_cast<int>(h * 0.50),
           shade(RAMP_EARTH, 0.3));
    c.line(2, static_cast<int>(h * 0.90), static_cast<int>(w * 0.40), static_cast<int>(h * 0.55),
           shade(RAMP_EARTH, 0.2));
    const double r = h * 0.42;
    const double cx = w * 0.42;
    const double cy = h * 0.55;
    // The wheel is tested pixel by pixel in polar form, measured from pixel centres. Pixels
    // between the spokes are left alone, so the barrel and trail already painted show through.
    for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y) {
        for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            const double a = std::atan2(y + 0.5 - cy, x + 0.5 - cx);
            const bool rim = d <= r && d >= r - 1.6;
            // a * 6 / pi counts twelfths of a turn, and the remainder is the distance to the
            // nearest whole one. That gives twelve spokes 30 degrees apart, each reaching 0.12 of
            // a step, or 3.6 degrees, to either side.
            const bool spoke = d < r && std::fabs(std::remainder(a * 6 / 3.14159265, 1.0)) < 0.12;
            if (rim || spoke || d < 1.5) {
                c.put(x, y, shade(RAMP_EARTH, rim ? 0.2 : 0.35));
            }
        }
    }
}

// The small portraits carry the weapon's name and values from x 35 on: the
// arm is drawn in the first 35 columns, the rest left as parchment.
void paint_small_weapon(Canvas& c, int pic)
{
    paint_parchment(c, 0.6);
    const int full_width = c.width;
    // The figure scales itself by c.width, so narrowing the canvas shrinks the arm instead of
    // cutting it off. The parchment has to go down first, while the width is still that of the
    // whole cell, and the width is put back afterwards.
    c.width = 35;
    paint_weapon_figure(c, pic);
    c.width = full_width;
}

void paint_weapon(Canvas& c, int pic)
{
    paint_parchment(c, 0.6);
    paint_weapon_figure(c, pic);
}

void paint_weapon_figure(Canvas& c, int pic)
{
    switch (weapon_kind(pic)) {
    case LONG_ARM:
        // Number 4 is the shorter arm. Bayonets go to 0, 1, 4 and 7.
        paint_long_arm(c, pic, pic == 4 ? 0.80 : 0.88, pic == 0 || pic % 3 == 1, false);
        break;
    case CAVALRY_ARM:
        // Number 9 shows two weapons: the sabre first, then a short arm laid over it.
        if (pic == 9) {
            paint_sabre(c);
            paint_long_arm(c, pic, 0.42, false, false);
        } else {
            paint_long_arm(c, pic, 0.62, false, false);
        }
        break;
    case SHARPSHOOTER:
        paint_long_arm(c, pic, 0.92, false, pic % 2 == 0);
        break;
    default:
        paint_field_gun(c, pic);
        break;
    }
}

// A one-pixel dark frame round the cell.
void frame_cell(Canvas& c, double light)
{
    const int colour = shade(RAMP_EARTH, light);
    for (int x = 0; x < c.width; ++x) {
        c.put(x, 0, colour);
        c.put(x, c.height - 1, colour);
    }
    for (int y = 0; y < c.height; ++y) {
        c.put(0, y, colour);
        c.put(c.width - 1, y, colour);
    }
}

// ---- terrain ----

void sky(Canvas& c, int horizon)
{
    for (int y = 0; y < horizon; ++y) {
        for (int x = 0; x < c.width; ++x) {
            c.put(x, y, shade(RAMP_BLUE, 0.78 + 0.2 * y / std::max(1, horizon)));
        }
    }
}

// Starts on the horizon row, where the sky stops, and lightens towards the bottom edge so the near
// ground stands out from the far.
void ground(Canvas& c, int horizon, Ramp ramp, double light)
{
    for (int y = horizon; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const double n = smooth_noise(c.x0 + x, c.y0 + y, 6, 17);
            c.put(x, y, shade(ramp, light + 0.15 * n + 0.15 * (y - horizon) / c.height));
        }
    }
}

// x and y mark the top of the trunk, not its foot. Three overlapping discs then cover that top,
// the middle one raised by a fifth of r and each lighter than the one to its left.
void tree(Canvas& c, double x, double y, double r, double light)
{
    c.fill(static_cast<int>(x), static_cast<int>(y), 1, static_cast<int>(r * 1.4), shade(RAMP_EARTH, 0.2));
    for (int k = 0; k < 3; ++k) {
        c.disc(x + (k - 1) * r * 0.5, y - r * 0.2 * (k % 2), r * 0.75, shade(RAMP_GREEN, light + 0.06 * k));
    }
}

void paint_terrain(Canvas& c, int pic)
{
    // Puts the horizon on row 9, 10 or 11. The scenery below is placed relative to it, so a view
    // keeps its layout when the horizon moves.
    const int horizon = 9 + pic % 3;
    sky(c, horizon);
    switch (pic) {
    case TERRAIN_PORTRAIT_FIELDS:
        ground(c, horizon, RAMP_GOLD, 0.45);
        for (int y = horizon + 2; y < c.height; y += 3) {
            c.line(0, y, c.width - 1, y + 1, shade(RAMP_EARTH, 0.45));
        }
        break;
    case TERRAIN_PORTRAIT_WOODS:
        ground(c, horizon, RAMP_GREEN, 0.2);
        for (int i = 0; i < 14; ++i) {
            // The trunks stand about 5 columns apart, shifted by noise so they do not look
            // planted, and i % 3 spreads them over three depths 6 rows apart.
            tree(c, 3 + i * 5 + hash_noise(i, pic, 4) * 3, horizon + 2 + (i % 3) * 6, 5, 0.15 + 0.1 * (i % 2));
        }
        break;
    case TERRAIN_PORTRAIT_ORCHARD:
        ground(c, horizon, RAMP_GREEN, 0.5);
        // Regular spacing sets this apart from the woods. Rows go from far to near, so nearer
        // trees overlap those behind, and each row is shifted 3 columns.
        for (int row = 0; row < 3; ++row) {
            for (int i = 0; i < 7; ++i) {
                tree(c, 5 + i * 10 + row * 3, horizon + 4 + row * 7, 3, 0.4);
            }
        }
        break;
    case TERRAIN_PORTRAIT_TOWN:
        ground(c, horizon, RAMP_GREEN, 0.45);
        for (int i = 0; i < 5; ++i) {
            const int x = 3 + i * 14;
            const int top = horizon + 4 + (i % 2) * 3;
            c.fill(x, top, 10, c.height - top - 4, shade(RAMP_PARCHMENT, 0.5 + 0.1 * (i % 2)));
            for (int r = 0; r < 5; ++r) {
                c.fill(x - 1 + r, top - 5 + r, 12 - 2 * r, 1, shade(RAMP_RED, 0.45));
            }
            c.fill(x + 3, top + 4, 3, 3, shade(RAMP_EARTH, 0.1));
        }
        break;
    case TERRAIN_PORTRAIT_RIVER:
    case TERRAIN_PORTRAIT_LAKE:
        ground(c, horizon, RAMP_GREEN, 0.45);
        // The lake fills the view to within 2 rows of the horizon and the bottom edge; the river
        // leaves 7 rows of bank above and 8 below.
        for (int y = horizon + (pic == TERRAIN_PORTRAIT_LAKE ? 2 : 7);
             y < c.height - (pic == TERRAIN_PORTRAIT_LAKE ? 2 : 8); ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Tripling y makes the noise change faster down the view than across it, which
                // draws it out into level ripples.
                const double n = smooth_noise(c.x0 + x, y * 3, 8, 23);
                c.put(x, y, shade(RAMP_BLUE, 0.4 + 0.3 * n));
            }
        }
        break;
    case TERRAIN_PORTRAIT_WORKS:
        ground(c, horizon, RAMP_GREEN, 0.4);
        for (int x = 0; x < c.width; ++x) {
            // The cast drops the fraction, so the crest wavers by about one row around horizon +
            // 7. The bank is ten rows deep and lightens downwards from that crest.
            const int top = horizon + 7 + static_cast<int>(2 * std::sin(x * 0.3));
            for (int y = top; y < top + 10; ++y) {
                c.put(x, y, shade(RAMP_EARTH, 0.35 + 0.2 * (y - top) / 10.0));
            }
        }
        for (int i = 0; i < 6; ++i) {
            c.line(i * 12, horizon + 10, i * 12 + 8, horizon + 6, shade(RAMP_EARTH, 0.15));
        }
        break;
    default: {
        // Open ground, rolling further the higher the number (hills, ridges).
        ground(c, horizon, RAMP_GREEN, 0.4 + 0.02 * (pic % 5));
        const double rise = pic == TERRAIN_PORTRAIT_OPEN ? 0 : 3 + pic % 4;
        for (int x = 0; x < c.width; ++x) {
            // The sine term stays between 0 and 1, so hills stand up to rise rows above the
            // horizon, and adding pic shifts the wave from view to view. Rise is at most 6 and the
            // horizon at least 9, so they stay below the top edge. For the open view rise is 0,
            // top equals the horizon and nothing is drawn.
            const int top = horizon - static_cast<int>(rise * (0.5 + 0.5 * std::sin(x * 0.08 + pic)));
            for (int y = top; y < horizon; ++y) {
                c.put(x, y, shade(RAMP_GREEN, 0.3));
            }
        }
        if (pic >= 8) {
            // A road, a fence or a wall across the view, by the number.
            const int y = horizon + 8 + pic % 6;
            const Ramp line_ramp = pic % 3 == 0 ? RAMP_EARTH : pic % 3 == 1 ? RAMP_STONE : RAMP_PARCHMENT;
            c.fill(0, y, c.width, 2 + pic % 2, shade(line_ramp, 0.5));
        }
        break;
    }
    }
    // A thin dark frame, so the view reads as a picture in the part.
    frame_cell(c, 0.1);
}

// ---- leaders ----

void ellipse(Canvas& c, double cx, double cy, double rx, double ry, int colour)
{
    for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y) {
        for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
            const double dx = (x + 0.5 - cx) / rx;
            const double dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1) {
                c.put(x, y, colour);
            }
        }
    }
}

// A face of the period: coat of the side's colour, hair, beard and hat
// chosen from the seed.
void paint_leader(Canvas& c, int side, int seed)
{
    // Four rolls from the same seed and side, told apart by the last argument, so that skin, face
    // width, hair and beard vary separately. The side takes part, so equal seeds can give
    // different faces on the two sides.
    const double r1 = hash_noise(seed, side, 31);
    const double r2 = hash_noise(seed, side, 37);
    const double r3 = hash_noise(seed, side, 41);
    const double r4 = hash_noise(seed, side, 43);
    // Sepia backdrop, lighter in the middle.
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // The distance is scaled to the portrait's shape: d is 0 at the middle and 1 at 22
            // columns or 28 rows from it, where the light has dropped by 0.45.
            const double d = std::hypot((x - 21.5) / 22.0, (y - 24.0) / 28.0);
            c.put(x, y, shade(RAMP_PARCHMENT, 0.55 - 0.45 * d + 0.08 * hash_noise(x, y, seed)));
        }
    }
    // Side 1 is always in blue. The other side mixes two cloths: seeds divisible by 3 get the
    // earth ramp, the rest the stone ramp.
    const Ramp coat = side == 1 ? RAMP_BLUE : (seed % 3 == 0 ? RAMP_EARTH : RAMP_STONE);
    const double coat_light = side == 1 ? 0.25 : (seed % 3 == 0 ? 0.45 : 0.5);
    // Shoulders and coat.
    for (int y = 36; y < c.height; ++y) {
        // The shoulders slope out from 8 columns either side of the middle on row 36 and stop
        // widening at 21, which they reach on row 45.
        const double half = std::min(21.0, 8 + (y - 36) * 1.6);
        for (int x = static_cast<int>(21.5 - half); x <= static_cast<int>(21.5 + half); ++x) {
            c.put(x, y, shade(coat, coat_light + 0.1 * (1 - std::fabs(x - 21.5) / 21.0)));
        }
    }
    // Collar and buttons.
    c.fill(17, 36, 9, 3, shade(coat, coat_light - 0.12));
    for (int b = 0; b < 3; ++b) {
        c.put(21, 42 + 4 * b, shade(RAMP_GOLD, 0.9));
        c.put(22, 42 + 4 * b, shade(RAMP_GOLD, 0.7));
    }
    // Shoulder straps.
    c.fill(5, 40, 6, 2, shade(RAMP_GOLD, 0.7));
    c.fill(32, 40, 6, 2, shade(RAMP_GOLD, 0.7));
    // Neck and face.
    const int skin = shade(RAMP_PARCHMENT, 0.62 + 0.12 * r1);
    const int skin_dark = shade(RAMP_PARCHMENT, 0.45 + 0.1 * r1);
    c.fill(18, 30, 7, 7, skin_dark);
    ellipse(c, 21.5, 22, 8.0 + r2, 10.0, skin);
    // Hair: brown, black or grey.
    const Ramp hair_ramp = r3 < 0.3 ? RAMP_STONE : RAMP_EARTH;
    // This one colour also serves the brows, the beard and the bare head, so they match. Below 0.3
    // the roll gives a fixed light tone; above it, a roll of 0.4 gives a light of 0.2.
    const int hair = shade(hair_ramp, r3 < 0.3 ? 0.6 : 0.1 + 0.25 * r3);
    // Eyes, brows, nose.
    c.fill(17, 20, 3, 1, hair);
    c.fill(24, 20, 3, 1, hair);
    c.put(18, 22, shade(RAMP_GREY, 0.1));
    c.put(25, 22, shade(RAMP_GREY, 0.1));
    c.fill(21, 23, 2, 4, skin_dark);
    // Beard by the seed: full, moustache and imperial, side-whiskers, or clean.
    const int beard = static_cast<int>(r4 * 4);
    if (beard == 0) {
        ellipse(c, 21.5, 29, 8.5, 7, hair);
        c.fill(19, 27, 6, 1, skin_dark);
    } else if (beard == 1) {
        c.fill(17, 27, 10, 2, hair);
        c.fill(21, 29, 2, 4, hair);
    } else if (beard == 2) {
        ellipse(c, 14.5, 26, 2.5, 6, hair);
        ellipse(c, 28.5, 26, 2.5, 6, hair);
        c.fill(17, 27, 10, 1, hair);
    } else {
        c.fill(19, 28, 6, 1, skin_dark);
    }
    // Hat: a kepi, a slouch hat, or bare head with hair.
    const int hat = (seed + side) % 3;
    if (hat == 0) {
        const int cap = shade(coat, coat_light);
        c.fill(14, 7, 14, 8, cap);
        c.fill(13, 14, 17, 2, shade(RAMP_GREY, 0.1));
        c.fill(14, 12, 14, 1, shade(RAMP_GOLD, 0.7));
    } else if (hat == 1) {
        const int felt = shade(side == 1 ? RAMP_GREY : RAMP_EARTH, side == 1 ? 0.15 : 0.3);
        ellipse(c, 21.5, 13, 15, 3, felt);
        ellipse(c, 21.5, 10, 8, 5, felt);
        c.fill(14, 12, 15, 1, shade(RAMP_GOLD, 0.6));
    } else {
        ellipse(c, 21.5, 14, 8.5, 5, hair);
        c.fill(13, 15, 2, 6, hair);
        c.fill(29, 15, 2, 6, hair);
    }
    frame_cell(c, 0.15);
}

template <class CellOf, class Painter>
void paint_cells(Canvas& c, int count, CellOf cell_of, Painter paint)
{
    for (int i = 0; i < count; ++i) {
        const SpriteCell cell = cell_of(i);
        c.cell(cell.x, cell.y, cell.width, cell.height);
        paint(c, i);
    }
}

}  // namespace

// Replaces whatever the vector held, so a caller can reuse one buffer for sheet after sheet. The
// palette matters just for the night terrain; the painters pick their colours through ramps.
void build_unit_box_sheet(int sheet, const Palette& palette, std::vector<std::uint8_t>* pixels)
{
    pixels->assign(static_cast<std::size_t>(kPitch) * kRows, 0);
    Canvas c{pixels, kPitch, kRows};
    switch (sheet) {
    case UNIT_BOX_WEAPONS_SMALL:
        paint_cells(c, NUM_WEAPON_SPRITES, weapon_small_cell, paint_small_weapon);
        break;
    case UNIT_BOX_WEAPONS_BIG:
        paint_cells(c, NUM_WEAPON_SPRITES, weapon_big_cell, paint_weapon);
        break;
    case UNIT_BOX_TERRAIN_DAY:
    case UNIT_BOX_TERRAIN_NIGHT:
        paint_cells(c, NUM_TERRAIN_PORTRAITS, terrain_cell, paint_terrain);
        if (sheet == UNIT_BOX_TERRAIN_NIGHT) {
            // Night is the finished day sheet passed through a colour map, so both sheets have the
            // same views in the same places, and a change to paint_terrain reaches both.
            to_night(pixels, make_night_map(palette));
        }
        break;
    default: {
        const int side = sheet == UNIT_BOX_LEADERS_1 ? 1 : 0;
        // Spreads the seeds as 3, 10, 17 and so on. Since 7 leaves 1 when divided by 3,
        // neighbouring leaders step through the three hats in turn.
        paint_cells(c, NUM_LEADER_PORTRAITS, leader_cell,
                    [side](Canvas& canvas, int i) { paint_leader(canvas, side, i * 7 + 3); });
        break;
    }
    }
}

// Must stay in step with the switch in build_unit_box_sheet: the leader sheet painted for side 0
// goes under leader_sheets[0], side 1 under leader_sheets[1].
const char* unit_box_sheet_name(int sheet)
{
    switch (sheet) {
    case UNIT_BOX_WEAPONS_SMALL:
        return weapon_small_sheet;
    case UNIT_BOX_WEAPONS_BIG:
        return weapon_big_sheet;
    case UNIT_BOX_TERRAIN_DAY:
        return terrain_day_sheet;
    case UNIT_BOX_TERRAIN_NIGHT:
        return terrain_night_sheet;
    case UNIT_BOX_LEADERS_0:
        return leader_sheets[0];
    default:
        return leader_sheets[1];
    }
}

// Stops at the first sheet that cannot be written and returns false; sheets written before it stay
// in the folder. The error pointer is handed on to write_lbm, and the folder name needs no
// trailing slash.
bool write_unit_box_art(const std::string& pics_folder, std::string* error)
{
    Palette palette;
    make_demo_palette(&palette);
    std::vector<std::uint8_t> pixels;
    for (int sheet = 0; sheet < NUM_UNIT_BOX_SHEETS; ++sheet) {
        build_unit_box_sheet(sheet, palette, &pixels);
        if (!write_lbm(pics_folder + "/" + unit_box_sheet_name(sheet), pixels.data(), kPitch, kRows, &palette, error)) {
            return false;
        }
    }
    return true;
}
