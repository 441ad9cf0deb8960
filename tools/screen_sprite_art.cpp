// Paints the screen sprite sheets: panel frames, bevelled buttons, hex cursors, flags, marks, smoke and gauges.
#include "tools/screen_sprite_art.h"

#include <algorithm>
#include <cmath>

#include "platform/font_layout.h"
#include "tools/lbm_writer.h"
#include "tools/paint_kit.h"
#include "tools/weapon_screen_art.h"
#include "view/message_bar.h"
#include "view/screen_sprite_cells.h"

namespace {

// Each sheet is one 640 x 480 buffer with a byte per pixel, and build_screen_sheet sizes it from
// these two numbers.
constexpr int kPitch = 640;
constexpr int kRows = 480;
constexpr double kTau = 6.283185307179586;

// Wood with its grain along u, periodic in u with the period given.
int wood(double u, double v, int period, double light)
{
    // The two sines in u make one and two whole turns per period, so the grain at u = period meets
    // the grain at u = 0 without a seam. Only v * 1.3 moves it across the grain, giving a band
    // about every 4.8 rows.
    const double grain = std::sin(v * 1.3 + 1.6 * std::sin(kTau * u / period) + 0.8 * std::sin(kTau * 2 * u / period));
    const double knot = smooth_noise(u, v * 3, period, 11) - 0.5;
    return shade(RAMP_EARTH, light + 0.10 * grain + 0.10 * knot);
}

// Parchment, periodic in both directions.
int parchment(int x, int y, int period)
{
    // The hash noise does not wrap by itself, so the coordinates are reduced by the period first.
    // Without that, neighbouring copies of a tile would show a seam.
    const double n = smooth_noise(x, y, period, 5) * 0.6 + hash_noise(x % period, y % period, 9) * 0.25;
    return shade(RAMP_PARCHMENT, 0.55 + 0.35 * n);
}

// A brass rim: light on top, dark below.
int brass(double level)
{
    return shade(RAMP_GOLD, level);
}

// The 3 x 3 panel frame of 32-pixel tiles, painted as one 96 x 96 frame so the
// tiles join; the middle tiles repeat with period 32.
int panel_pixel(int x, int y)
{
    // Everything follows from edge, the distance to the nearest side: 0 is the bevel, 1 to 8 wood,
    // 9 to 11 the brass moulding, and 12 onwards parchment. The studs lie wholly within the corner
    // tiles, so they do not disturb the repeat of the middle ones.
    constexpr int kSize = 96;
    constexpr int kBorder = 9;
    const int from_left = x;
    const int from_top = y;
    const int from_right = kSize - 1 - x;
    const int from_bottom = kSize - 1 - y;
    const int edge = std::min(std::min(from_left, from_right), std::min(from_top, from_bottom));
    if (edge < kBorder) {
        // Brass studs in the corners of the wood.
        const int cx = x < 48 ? 4 : kSize - 5;
        const int cy = y < 48 ? 4 : kSize - 5;
        const double d = std::hypot(x - cx, y - cy);
        if (d < 2.6) {
            // Brightness falls from upper left to lower right: one pixel right and down of the
            // stud's centre gives 0.95 - 0.25 * 2 / 3, about 0.78.
            return brass(0.95 - 0.25 * (x - cx + y - cy) / 3.0);
        }
        if (d < 3.4) {
            return shade(RAMP_EARTH, 0.12);
        }
        // Outer bevel: light on the top and left, dark on the bottom and right.
        if (edge == 0) {
            // The two corners where a light side meets a dark one, (95, 0) and (0, 95), count as
            // dark because from_right or from_bottom is 0 there.
            return (from_top == 0 || from_left == 0) && from_right > 0 && from_bottom > 0 ? shade(RAMP_EARTH, 0.85)
                                                                                          : shade(RAMP_EARTH, 0.08);
        }
        // On the diagonals, where two distances tie, the horizontal rail wins. Each rail passes
        // its own long direction as wood's first argument, so the grain runs along the rail, and
        // reducing that coordinate by 32 keeps the repeated middle tiles alike.
        const bool horizontal = from_top == edge || from_bottom == edge;
        const double light = horizontal ? (from_top == edge ? 0.62 : 0.46) : (from_left == edge ? 0.58 : 0.44);
        return horizontal ? wood(x % 32, y, 32, light) : wood(y % 32, x, 32, light);
    }
    if (edge == kBorder) {
        return brass(0.35);
    }
    if (edge == kBorder + 1) {
        return brass(0.95);
    }
    if (edge == kBorder + 2) {
        return shade(RAMP_EARTH, 0.3);
    }
    return parchment(x % 32, y % 32, 32);
}

// The three looks of a button painted as one 60 x 22 button: left piece,
// middle piece (period 20) and right piece.
int button_pixel(int look, int x, int y)
{
    // Callers cut this picture into three 20-pixel columns. In columns 20 to 39 the nearest side
    // is the top or the bottom, as no row is more than 10 pixels from one of them, so the bevel
    // there does not depend on x and the middle piece can be repeated for a wider button.
    constexpr int kWidth = 60;
    constexpr int kHeight = 22;
    const bool pressed = look == 1;
    const bool focused = look == 2;
    const int right = kWidth - 1 - x;
    const int bottom = kHeight - 1 - y;
    // Rounded corners stay transparent.
    if ((x == 0 || right == 0) && (y == 0 || bottom == 0)) {
        return 0;
    }
    if (x == 0 || right == 0 || y == 0 || bottom == 0) {
        return shade(RAMP_EARTH, 0.04);
    }
    // Distances here are measured from inside the one-pixel dark outline, so the first brass pixel
    // has edge 0.
    const int edge = std::min(std::min(x - 1, right - 1), std::min(y - 1, bottom - 1));
    if (edge < 2) {
        // A pixel equally near a lit and an unlit side is unlit. At the upper right, x = 58 and y
        // = 1, both y - 1 and right - 1 are 0, so the second half of the test makes it dark.
        const bool lit = (y - 1 == edge || x - 1 == edge) && !(bottom - 1 == edge || right - 1 == edge);
        // Swapping the light and dark sides is what makes a pressed button look sunk.
        const bool light = pressed ? !lit : lit;
        return brass(light ? 0.92 - 0.15 * edge : 0.22 + 0.08 * edge);
    }
    // The focus ring takes the first pixel inside the two-pixel brass rim, so it covers wood and
    // leaves the rim as it is.
    if (focused && edge == 2) {
        return shade(RAMP_GOLD, 1.0);
    }
    const int shift = pressed ? 1 : 0;
    const double light = pressed ? 0.36 : focused ? 0.62 : 0.55;
    // The wood is up to 0.08 lighter at the top and fades to almost no change at the bottom. The
    // sign turns round when pressed, so the top is then the darker end.
    const double top_light = 0.08 * (1.0 - static_cast<double>(y) / kHeight) * (pressed ? -1 : 1);
    // The shift is added before the remainder is taken, so the pressed look still repeats every 20
    // columns like the others.
    return wood((x + shift) % 20, y + shift, 20, light + top_light);
}

}  // namespace

// Paints a plate over the whole current cell, whatever its size, where button_pixel is fixed at 60
// x 22. Look 0 is raised, 1 pressed and 2 disabled, which is stone with no wood. It stands outside
// the unnamed namespaces on either side, so code in other source files can link to it.
void paint_plate(Canvas& c, int look, bool round)
{
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const int right = c.width - 1 - x;
            const int bottom = c.height - 1 - y;
            // Rounded corners are skipped, not cleared, so they keep what the canvas already held.
            // On a freshly zeroed part of a sheet that is index 0.
            if (round && (x == 0 || right == 0) && (y == 0 || bottom == 0)) {
                continue;
            }
            if (x == 0 || right == 0 || y == 0 || bottom == 0) {
                c.put(x, y, shade(RAMP_EARTH, 0.04));
                continue;
            }
            const int edge = std::min(std::min(x - 1, right - 1), std::min(y - 1, bottom - 1));
            if (edge < 2) {
                const bool lit = (y - 1 == edge || x - 1 == edge) && !(bottom - 1 == edge || right - 1 == edge);
                const bool light = look == 1 ? !lit : lit;
                const Ramp rim = look == 2 ? RAMP_STONE : RAMP_GOLD;
                c.put(x, y, shade(rim, light ? 0.9 - 0.15 * edge : 0.25 + 0.08 * edge));
                continue;
            }
            if (look == 2) {
                c.put(x, y, shade(RAMP_STONE, 0.42 + 0.06 * (hash_noise(x, y, 3) - 0.5)));
            } else {
                const double light = look == 1 ? 0.38 : 0.56;
                // Unlike button_pixel, the grain here repeats only every 64 columns, since a plate
                // is painted whole and not joined from pieces. The light drops by almost 0.1 from
                // top to bottom.
                c.put(x, y, wood(x, y, 64, light - 0.1 * static_cast<double>(y) / c.height));
            }
        }
    }
}

namespace {

// Emblems drawn on buttons, in brass ink (grey when disabled).
enum Emblem {
    EMBLEM_NONE,
    EMBLEM_SPADE,
    EMBLEM_TENT,
    EMBLEM_FORMATION,
    EMBLEM_TICK,
    EMBLEM_ARROW_UP,
    EMBLEM_ARROW_DOWN,
    EMBLEM_ARROW_LEFT,
    EMBLEM_ARROW_RIGHT,
    EMBLEM_CROSS,
    EMBLEM_FLAG,
    EMBLEM_PICK,
    EMBLEM_STAR,
    EMBLEM_DOTS
};

void paint_emblem(Canvas& c, int emblem, int look)
{
    // On a disabled plate the ink is darker than its shadow, 0.25 against 0.6, which reads as an
    // engraving. On the others bright gold lies over a nearly black shadow.
    const int ink = look == 2 ? shade(RAMP_STONE, 0.25) : shade(RAMP_GOLD, 0.95);
    const int shadow = look == 2 ? shade(RAMP_STONE, 0.6) : shade(RAMP_EARTH, 0.05);
    // On a pressed plate the emblem moves one pixel right and down, so it seems to sink with the
    // button.
    const int shift = look == 1 ? 1 : 0;
    const int cx = c.width / 2 + shift;
    const int cy = c.height / 2 + shift;
    // Offsets are measured from the middle of the cell. The shadow goes down first, one pixel
    // right and below, so a stroke's ink always lies over its own shadow.
    auto stroke = [&](int x1, int y1, int x2, int y2) {
        c.line(cx + x1 + 1, cy + y1 + 1, cx + x2 + 1, cy + y2 + 1, shadow);
        c.line(cx + x1, cy + y1, cx + x2, cy + y2, ink);
    };
    switch (emblem) {
    case EMBLEM_SPADE:
        stroke(0, -6, 0, 2);
        stroke(-3, 2, 3, 2);
        stroke(-3, 2, 0, 6);
        stroke(3, 2, 0, 6);
        stroke(-2, -6, 2, -6);
        break;
    case EMBLEM_TENT:
        stroke(-7, 5, 0, -5);
        stroke(0, -5, 7, 5);
        stroke(-7, 5, 7, 5);
        stroke(0, -5, 0, 5);
        break;
    case EMBLEM_FORMATION:
        for (int i = -1; i <= 1; ++i) {
            stroke(i * 5 - 1, -2, i * 5 + 1, -2);
            stroke(i * 5 - 1, 2, i * 5 + 1, 2);
        }
        stroke(-8, 5, 8, 5);
        break;
    case EMBLEM_TICK:
        stroke(-6, 0, -2, 4);
        stroke(-2, 4, 6, -4);
        break;
    case EMBLEM_ARROW_UP:
        stroke(0, -6, 0, 6);
        stroke(-4, -2, 0, -6);
        stroke(4, -2, 0, -6);
        break;
    case EMBLEM_ARROW_DOWN:
        stroke(0, -6, 0, 6);
        stroke(-4, 2, 0, 6);
        stroke(4, 2, 0, 6);
        break;
    case EMBLEM_ARROW_LEFT:
        stroke(-7, 0, 7, 0);
        stroke(-7, 0, -3, -4);
        stroke(-7, 0, -3, 4);
        break;
    case EMBLEM_ARROW_RIGHT:
        stroke(-7, 0, 7, 0);
        stroke(7, 0, 3, -4);
        stroke(7, 0, 3, 4);
        break;
    case EMBLEM_CROSS:
        stroke(-4, -4, 4, 4);
        stroke(-4, 4, 4, -4);
        break;
    case EMBLEM_FLAG:
        stroke(-5, -6, -5, 6);
        stroke(-5, -6, 5, -3);
        stroke(5, -3, -5, 0);
        break;
    case EMBLEM_PICK:
        stroke(-6, -3, 0, -6);
        stroke(0, -6, 6, -3);
        stroke(0, -6, 0, 6);
        break;
    case EMBLEM_STAR:
        // Angles start at -kTau / 4, which is straight up because y grows downwards, and each
        // stroke joins a point to the one two fifths of a turn on. The first runs from (0, -5) to
        // (2, 4) after truncation, and five of them close the star.
        for (int i = 0; i < 5; ++i) {
            const double a = -kTau / 4 + i * kTau * 2 / 5;
            const double b = a + kTau * 2 / 5;
            stroke(static_cast<int>(5 * std::cos(a)), static_cast<int>(5 * std::sin(a)),
                   static_cast<int>(5 * std::cos(b)), static_cast<int>(5 * std::sin(b)));
        }
        break;
    case EMBLEM_DOTS:
        for (int i = -1; i <= 1; ++i) {
            // A stroke with equal ends leaves a single dot with its shadow.
            stroke(i * 4, 0, i * 4, 0);
        }
        break;
    default:
        break;
    }
}

// How one button is drawn: look is handed to both paint_plate and paint_emblem, so the plate and
// its emblem agree on being raised (0), pressed (1) or disabled (2). The table below is indexed by
// the cell's position in in_game_buttons, so a cell added or moved there needs the same change
// here.
struct ButtonArt {
    int look;
    int emblem;
};
// The look and emblem of each in-game button cell, in the table's order.
constexpr ButtonArt kInGameButtons[45] = {
    {0, EMBLEM_ARROW_UP},   {0, EMBLEM_ARROW_DOWN},  {1, EMBLEM_ARROW_UP},   {1, EMBLEM_ARROW_DOWN},
    {0, EMBLEM_DOTS},       {1, EMBLEM_DOTS},        {0, EMBLEM_SPADE},      {0, EMBLEM_TENT},
    {0, EMBLEM_FORMATION},  {0, EMBLEM_FLAG},        {0, EMBLEM_STAR},       {0, EMBLEM_CROSS},
    {1, EMBLEM_SPADE},      {1, EMBLEM_TENT},        {1, EMBLEM_FORMATION},  {1, EMBLEM_FLAG},
    {1, EMBLEM_STAR},       {1, EMBLEM_CROSS},       {0, EMBLEM_TICK},       {1, EMBLEM_TICK},
    {0, EMBLEM_ARROW_LEFT}, {0, EMBLEM_ARROW_RIGHT}, {1, EMBLEM_ARROW_LEFT}, {1, EMBLEM_ARROW_RIGHT},
    {0, EMBLEM_CROSS},      {1, EMBLEM_CROSS},       {0, EMBLEM_ARROW_UP},   {0, EMBLEM_ARROW_DOWN},
    {1, EMBLEM_ARROW_UP},   {1, EMBLEM_ARROW_DOWN},  {0, EMBLEM_ARROW_LEFT}, {0, EMBLEM_ARROW_RIGHT},
    {1, EMBLEM_ARROW_LEFT}, {1, EMBLEM_ARROW_RIGHT}, {0, EMBLEM_FLAG},       {0, EMBLEM_STAR},
    {1, EMBLEM_STAR},       {0, EMBLEM_FLAG},        {1, EMBLEM_FLAG},       {0, EMBLEM_PICK},
    {1, EMBLEM_PICK},       {2, EMBLEM_PICK},        {2, EMBLEM_SPADE},      {2, EMBLEM_TENT},
    {2, EMBLEM_FORMATION},
};

// The hex of a 70 x 60 cell: true inside (x_offset 17, half height 30).
bool inside_hex(double x, double y, double width, double height)
{
    // The side edges move in by 17/70 of the width at the top and bottom rows and by nothing at
    // half height. For a 70 x 60 cell, y = 0 admits x from 17 up to 53, and y = 30 the full 0 up
    // to 70.
    const double inset = width * 17.0 / 70.0;
    const double half = height / 2;
    const double dy = std::abs(y - half);
    return y >= 0 && y < height && x >= inset * dy / half && x < width - inset * dy / half;
}

void paint_hex_outline(Canvas& c, int w, int h)
{
    // Integer version of the inset in inside_hex. For 70 x 60 the corners are (17, 0), (52, 0),
    // (69, 30), (52, 59), (17, 59) and (0, 30), each line starting where the last one ended.
    const int inset = w * 17 / 70;
    const int half = h / 2;
    const int colour = 255;
    c.line(inset, 0, w - 1 - inset, 0, colour);
    c.line(w - 1 - inset, 0, w - 1, half, colour);
    c.line(w - 1, half, w - 1 - inset, h - 1, colour);
    c.line(w - 1 - inset, h - 1, inset, h - 1, colour);
    c.line(inset, h - 1, 0, half, colour);
    c.line(0, half, inset, 0, colour);
}

void paint_shade(Canvas& c, int colour)
{
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // Only every second pixel of the hex is set, in a checkerboard, so the map would show
            // through the rest. The 0.5 tests pixel centres, and the hex is always 70 x 60
            // whatever the size of the cell.
            if ((x + y) % 2 == 0 && inside_hex(x + 0.5, y + 0.5, 70, 60)) {
                c.put(x, y, colour);
            }
        }
    }
}

void paint_arrow(Canvas& c, Ramp ramp)
{
    const int h = c.height;
    const int w = c.width;
    for (int y = 0; y < h; ++y) {
        // Here t is 0 at mid height and 1 on the first and last rows, so the tip reaches w - 1 in
        // the middle and shrinks to column 0 at both ends: a triangle pointing right. With nine
        // rows, row 2 has t = 0.5 and stops halfway across. The cell must be at least two rows
        // high, or this divides by zero.
        const double t = std::abs(y - (h - 1) / 2.0) / ((h - 1) / 2.0);
        const int tip = static_cast<int>((w - 1) * (1 - t));
        for (int x = 0; x <= tip; ++x) {
            const bool rim = x == tip || y == 0 || y == h - 1;
            c.put(x, y, rim ? shade(RAMP_EARTH, 0.05) : shade(ramp, 0.9 - 0.5 * t));
        }
    }
}

void paint_weapon_strip(Canvas& c, int index)
{
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const bool rim = y == 0 || y == c.height - 1 || x == 0 || x == c.width - 1;
            c.put(x, y, rim ? shade(RAMP_EARTH, 0.25) : parchment(x, y, 32));
        }
    }
    const int ink = shade(RAMP_EARTH, 0.1);
    const int steel = shade(RAMP_GREY, 0.45);
    const int stock = shade(RAMP_EARTH, 0.45);
    // The index picks the drawing and varies it, so neighbouring strips differ. Even indexes give
    // a barrel of 70 to 108 pixels, such as 72 for index 6, where 42 % 40 is 2. Odd ones cycle
    // through 45, 55 and 65. Offsets are fixed from the cell's top left, so the strips do not
    // scale with their cells.
    if (index % 2 == 0) {
        // A rifle musket: stock, lock and a long barrel.
        const int length = 70 + (index * 7) % 40;
        c.fill(8, 8, 22, 4, stock);
        c.line(8, 12, 14, 14, stock);
        c.fill(30, 8, 6, 3, steel);
        c.fill(36, 8, length, 2, steel);
        c.line(8, 7, 36 + length, 7, ink);
        c.put(36 + length - 2, 6, ink);
    } else {
        // A field gun: barrel on a wheeled carriage.
        const int length = 40 + (index * 5) % 30;
        c.fill(30, 6, length, 4, shade(RAMP_GOLD, 0.4 + 0.02 * (index % 10)));
        c.line(30, 5, 30 + length, 5, ink);
        c.line(12, 14, 34, 9, stock);
        // The wheel is three discs painted from large to small, each covering the middle of the
        // last: dark tyre, wooden wheel and dark hub.
        c.disc(34, 11, 6, ink);
        c.disc(34, 11, 4, stock);
        c.disc(34, 11, 1.2, ink);
    }
}

// A flag of the side on its staff; small flags are the same at a tenth of the size.
void paint_flag(Canvas& c, int side)
{
    // The flag is designed on a 59 x 60 cell and these factors scale it to the actual one.
    const double sx = c.width / 59.0;
    const double sy = c.height / 60.0;
    const int staff = shade(RAMP_EARTH, 0.3);
    // At a tenth of the size, 2 * sx truncates to 0, so the minimum of 1 keeps the staff visible.
    // The + 1 on the cloth's height below does the same for a very low cell.
    c.fill(static_cast<int>(3 * sx), 0, std::max(1, static_cast<int>(2 * sx)), c.height, staff);
    const int left = static_cast<int>(5 * sx);
    const int top = static_cast<int>(3 * sy);
    const int w = static_cast<int>(50 * sx);
    const int h = static_cast<int>(32 * sy) + 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The ripple shifts whole columns up or down, by at most one row at full size, which
            // the cloth's top margin of three rows absorbs. Its length never drops below 8 pixels,
            // and the light uses the same length with an offset phase so the folds appear shaded.
            const double wave = std::sin(kTau * x / std::max(8.0, 30 * sx)) * 1.5 * sy;
            const int py = top + y + static_cast<int>(wave);
            const double light = 0.6 + 0.25 * std::sin(kTau * x / std::max(8.0, 30 * sx) + 1.2);
            int colour = 0;
            if (side == 0) {
                // A red field with a blue saltire edged in white.
                const double d1 = std::abs(x / static_cast<double>(w) - y / static_cast<double>(h));
                const double d2 = std::abs(x / static_cast<double>(w) - (1 - y / static_cast<double>(h)));
                // Column and row are scaled to 0..1, so d is the distance to the nearer diagonal
                // whatever the cloth's proportions. Near the centre of a 50 x 33 cloth, x = 25 and
                // y = 16 give about 0.015, which is blue. Values from 0.07 up to 0.11 make the
                // pale edge.
                const double d = std::min(d1, d2);
                colour = d < 0.07   ? shade(RAMP_BLUE, light * 0.7)
                         : d < 0.11 ? shade(RAMP_GREY, light + 0.3)
                                    : shade(RAMP_RED, light);
            } else {
                // A blue field with a ring of white stars.
                const double dx = x - w / 2.0;
                // Stretching dy by 1.2 flattens the ring into an oval that is wider than it is
                // high.
                const double dy = (y - h / 2.0) * 1.2;
                const double r = std::hypot(dx, dy);
                // A star pixel must lie close to the ring's radius and in an even thirteenth of
                // the circle, so the ring breaks into separate spots. Adding 13 keeps the value
                // positive, because a cast of negative numbers would round the other way and make
                // an uneven sector at angle 0.
                const bool star = std::abs(r - std::min(w, h) * 0.3) < std::max(1.0, 1.5 * sx) &&
                                  static_cast<int>(std::atan2(dy, dx) * 13 / kTau + 13) % 2 == 0;
                colour = star ? shade(RAMP_GREY, 0.95) : shade(RAMP_BLUE, light * 0.75);
            }
            c.put(left + x, py, colour);
        }
    }
    c.put(static_cast<int>(3 * sx), 0, shade(RAMP_GOLD, 0.95));
}

void paint_dug_in(Canvas& c, int side)
{
    for (int x = 0; x < c.width; ++x) {
        const double t = (x - (c.width - 1) / 2.0) / (c.width / 2.0);
        // The top edge is a parabola, with row 1 in the middle and at most row 4 at the ends, as t
        // stays just short of 1. The bank is therefore highest at the centre.
        const int top = static_cast<int>(1 + 4 * t * t);
        for (int y = top; y < c.height; ++y) {
            const double light = y == top ? 0.7 : 0.4 - 0.05 * (y - top);
            c.put(x, y, shade(RAMP_EARTH, light + 0.1 * hash_noise(x, y, side)));
        }
        // Every fourth column gets a dot in the side's colour on the crest. It is written after
        // the earth because it replaces the light crest pixel. Any side other than 0 gets blue.
        if (x % 4 == 1 && top < c.height) {
            c.put(x, top, shade(side == 0 ? RAMP_STONE : RAMP_BLUE, 0.6));
        }
    }
}

// Three figures in the dark, for units seen only as shapes at night.
void paint_night_figures(Canvas& c, int variant)
{
    const int dark = shade(RAMP_BLUE, 0.12);
    const int rim = shade(RAMP_BLUE, 0.3);
    for (int i = 0; i < 3; ++i) {
        // The figures stand 17 pixels apart, the middle one three rows higher, and a nonzero
        // variant moves all three right by two. Every part hangs from fx and base, the row of the
        // feet, so moving a figure means changing only these two.
        const int fx = 14 + i * 17 + (variant ? 2 : 0);
        const int base = 46 - (i % 2) * 3;
        c.disc(fx, base - 30, 4, dark);
        c.fill(fx - 5, base - 26, 11, 16, dark);
        c.fill(fx - 4, base - 10, 3, 10, dark);
        c.fill(fx + 1, base - 10, 3, 10, dark);
        c.line(fx + 5, base - 25, fx + 9, base - 40, rim);
        c.line(fx - 5, base - 26, fx - 5, base - 11, rim);
    }
}

// A cloud of powder smoke, light in the middle, thinning to a dither at the edge.
void paint_smoke(Canvas& c, int seed)
{
    const double w = c.width;
    const double h = c.height;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // Six round puffs make the cloud, each 1 at its centre and 0 at its radius, and the
            // densest one decides the pixel. Their places and sizes come only from hash_noise with
            // the seed, so the same seed and cell size give the same cloud each time.
            double density = 0;
            for (int b = 0; b < 6; ++b) {
                const double bx = w * (0.3 + 0.4 * hash_noise(b, 1, seed));
                const double by = h * (0.25 + 0.5 * hash_noise(b, 2, seed));
                const double br = std::min(w, h) * (0.22 + 0.12 * hash_noise(b, 3, seed));
                const double d = std::hypot(x - bx, y - by) / br;
                density = std::max(density, 1 - d);
            }
            // The noise roughens the puffs' edges; outside every puff there is no smoke.
            if (density <= 0) {
                continue;
            }
            density += 0.25 * (smooth_noise(x, y, 32, seed) - 0.5);
            // Above 0.12 the smoke is solid, between 0.05 and 0.12 only every second pixel is set,
            // and anything thinner leaves the canvas untouched.
            if (density > 0.12 || (density > 0.05 && (x + y) % 2 == 0)) {
                c.put(x, y, shade(RAMP_GREY, 0.55 + 0.4 * std::min(1.0, density)));
            }
        }
    }
}

void paint_burst(Canvas& c, int seed, bool flash)
{
    // The smoke goes down first and the fire is painted over it, so smoke remains visible wherever
    // d is 1 or more.
    paint_smoke(c, seed + 40);
    const double cx = c.width / 2.0;
    const double cy = c.height * (flash ? 0.5 : 0.6);
    const double radius = std::min(c.width, c.height) * (flash ? 0.42 : 0.3);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const double a = std::atan2(y - cy, x - cx);
            // The sine gives seven points around the burst and the seed turns them. The factor
            // runs from 0.4 to 1.0, so a flash in a cell whose shorter side is 60 has a radius of
            // 25.2, with points reaching that far and notches at about 10.
            const double spike = 0.7 + 0.3 * std::sin(a * 7 + seed);
            const double d = std::hypot(x - cx, y - cy) / (radius * spike);
            if (d < 0.45) {
                c.put(x, y, shade(RAMP_GOLD, 1.0));
            } else if (d < 0.8) {
                c.put(x, y, shade(RAMP_GOLD, 0.75));
            } else if (d < 1.0) {
                c.put(x, y, shade(RAMP_RED, 0.85));
            }
        }
    }
}

// Calls the painter for every cell of a set, with the canvas on that cell.
template <class Cells, class Painter>
void in_cells(Canvas& c, const Cells& cells, Painter paint)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const SpriteCell& cell = cells[i];
        // Selecting the cell must come before the painter runs, because the painters draw from (0,
        // 0) and take their size from c.width and c.height.
        c.cell(cell.x, cell.y, cell.width, cell.height);
        paint(i, cell);
    }
}

void paint_mouse_sheet(Canvas& c)
{
    using namespace screen_cells;
    // The sets whose cells others overlap go first, so that the frames,
    // buttons and cursors are whole.
    in_cells(c, weapon_strip_cells,
             [&](std::size_t i, const SpriteCell& /*cell*/) { paint_weapon_strip(c, static_cast<int>(i)); });
    // Cells 0 and 1 are plain smoke, 2 and 3 bursts, and from 4 on the larger, centred flashes.
    in_cells(c, combat_effects, [&](std::size_t i, const SpriteCell& /*cell*/) {
        if (i < 2) {
            paint_smoke(c, static_cast<int>(i) + 1);
        } else {
            paint_burst(c, static_cast<int>(i), i >= 4);
        }
    });
    in_cells(c, night_units,
             [&](std::size_t i, const SpriteCell& /*cell*/) { paint_night_figures(c, static_cast<int>(i)); });
    in_cells(c, commander_flags,
             [&](std::size_t i, const SpriteCell& /*cell*/) { paint_flag(c, static_cast<int>(i % 2)); });
    in_cells(c, dug_in_marks, [&](std::size_t i, const SpriteCell& /*cell*/) { paint_dug_in(c, static_cast<int>(i)); });
    in_cells(c, in_game_buttons, [&](std::size_t i, const SpriteCell& /*cell*/) {
        paint_plate(c, kInGameButtons[i].look, true);
        paint_emblem(c, kInGameButtons[i].emblem, kInGameButtons[i].look);
    });
    in_cells(c, hex_cursors, [&](std::size_t i, const SpriteCell& cell) {
        // The cell is emptied first, since sets painted earlier may reach into it and the shade,
        // arrow and outline painters set only some of its pixels.
        c.fill(0, 0, cell.width, cell.height, 0);
        switch (i) {
        case 0:
            paint_shade(c, shade(RAMP_GREY, 0.1));
            break;
        case 1:
            paint_shade(c, shade(RAMP_BLUE, 0.05));
            break;
        case 2:
            paint_arrow(c, RAMP_RED);
            break;
        case 3:
            paint_arrow(c, RAMP_GOLD);
            break;
        default:
            paint_hex_outline(c, cell.width, cell.height);
            break;
        }
    });
    in_cells(c, panel_tiles, [&](std::size_t i, const SpriteCell& /*cell*/) {
        // Tiles are numbered row by row, so tile 5 is cut from column 64, row 32 of the frame: the
        // right side's middle.
        const int across = static_cast<int>(i % 3) * 32;
        const int down = static_cast<int>(i / 3) * 32;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                c.put(x, y, panel_pixel(across + x, down + y));
            }
        }
    });
    in_cells(c, button_pieces, [&](std::size_t i, const SpriteCell& /*cell*/) {
        // Pieces come in threes, left, middle and right for each look. Piece 7 is thus the middle
        // of look 2, cut from column 20.
        const int look = static_cast<int>(i / 3);
        const int across = static_cast<int>(i % 3) * 20;
        for (int y = 0; y < 22; ++y) {
            for (int x = 0; x < 20; ++x) {
                c.put(x, y, button_pixel(look, across + x, y));
            }
        }
    });
}

// A panel of parchment inside a wooden rim.
void paint_panel(Canvas& c, int rim)
{
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const int edge = std::min(std::min(x, c.width - 1 - x), std::min(y, c.height - 1 - y));
            if (edge < rim) {
                const bool lit = (x == edge || y == edge) && c.width - 1 - x != edge && c.height - 1 - y != edge;
                // On each side of the rim x + y advances along the rail while edge counts across
                // it, so the grain follows the rail all round without separate cases for
                // horizontal and vertical.
                c.put(x, y, wood(x + y, edge, 64, lit ? 0.6 : 0.4));
            } else if (edge == rim) {
                c.put(x, y, brass(0.8));
            } else {
                c.put(x, y, parchment(x, y, 32));
            }
        }
    }
}

// A wooden bar with a brass line along its middle.
void paint_bar(Canvas& c, double light = 0.5)
{
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const int light_edge = y == 0 ? 1 : y == c.height - 1 ? -1 : 0;
            c.put(x, y, light_edge != 0 ? shade(RAMP_EARTH, light_edge > 0 ? 0.8 : 0.05) : wood(x, y, 64, light));
        }
    }
    // This line comes after the wood and crosses the full width. paint_help_bar has to paint it
    // out again.
    c.fill(0, c.height / 2, c.width, 1, brass(0.6));
}

// The message bar: darker wood, on which the help's white letters read, and
// its brass lines above and below the line of text rather than through it.
void paint_help_bar(Canvas& c)
{
    constexpr double kLight = 0.3;
    paint_bar(c, kLight);
    const int text_rows = program_font_layouts[0].cell_height;  // small_font
    const int middle = c.height / 2;
    for (int x = 0; x < c.width; ++x) {
        // The call uses the same coordinates, period and light as paint_bar, so the grain closes
        // over the removed line with no visible patch.
        c.put(x, middle, wood(x, middle, 64, kLight));
    }
    // Both lines leave two clear rows next to the text, which fills text_rows rows from
    // MESSAGE_BAR_TEXT_Y. The lower line's + 2 counts from the first row below the text, the upper
    // line's - 3 from the text's first row.
    c.fill(0, MESSAGE_BAR_TEXT_Y - 3, c.width, 1, brass(0.6));
    c.fill(0, MESSAGE_BAR_TEXT_Y + text_rows + 2, c.width, 1, brass(0.6));
}

// The leader part's backdrop: the portrait and the stars, or the ratings,
// are drawn over plain parchment.
void paint_portrait_frame(Canvas& c)
{
    paint_panel(c, 4);
}

void paint_star(Canvas& c, int index)
{
    const double cx = c.width / 2.0;
    const double cy = c.height / 2.0 + 0.5;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // The quarter turn makes a = 0 point straight up, so the star stands on two points.
            const double a = std::atan2(y + 0.5 - cy, x + 0.5 - cx) + kTau / 4;
            const double r = std::hypot(x + 0.5 - cx, (y + 0.5 - cy) * 1.0);
            // The cosine of 5a / 2 peaks five times in a full turn, once abs has folded the
            // negative halves over, and the cube narrows the points. The outline swings between
            // 5.2 pixels at a point and about 2.9 in a notch.
            const double spike = 0.55 + 0.45 * std::pow(std::abs(std::cos(a * 5 / 2)), 3);
            if (r < 5.2 * spike) {
                // Cells 0 and 2 are the half stars of the two sides.
                const bool half_star = index % 2 == 0 && x + 0.5 > cx;
                if (!half_star) {
                    c.put(x, y, brass(0.95 - 0.08 * r));
                }
            }
        }
    }
}

void paint_scrnpart_sheet(Canvas& c)
{
    using namespace screen_cells;
    // A cell's position in screen_parts decides its picture through the chain of upper limits
    // below, each branch relying on the ones before it having taken the lower numbers. Inserting a
    // cell in the list shifts all later limits.
    for (std::size_t i = 0; i < screen_parts.size(); ++i) {
        const SpriteCell& cell = screen_parts[i];
        c.cell(cell.x, cell.y, cell.width, cell.height);
        const int n = static_cast<int>(i);
        if (n < 2) {
            // The unit-box backdrops come last (below).
            continue;
        }
        if (n < 8) {
            paint_portrait_frame(c);
        } else if (n < 14) {
            paint_panel(c, 5);
        } else if (n < 20) {
            paint_plate(c, (n - 14) % 2, true);
            // Cells come in pairs, raised then pressed, and the emblem is found by adding to the
            // enum value: 14 and 15 show up, 16 and 17 down, 18 and 19 left. Reordering Emblem
            // would change these pictures, and those of the two similar branches below.
            paint_emblem(c, EMBLEM_ARROW_UP + (n - 14) / 2, (n - 14) % 2);
        } else if (n < 26) {
            paint_plate(c, (n - 20) % 2, true);
            paint_emblem(c, EMBLEM_FLAG + (n - 20) / 2, (n - 20) % 2);
        } else if (n < 32) {
            paint_panel(c, 1);
            paint_emblem(c, EMBLEM_SPADE + (n - 26), 0);
        } else if (n < 34) {
            c.fill(0, 0, cell.width, cell.height, shade(RAMP_EARTH, 0.08));
        } else if (n < 37) {
            const Ramp pips[3] = {RAMP_GREEN, RAMP_GOLD, RAMP_RED};
            c.fill(0, 0, cell.width, cell.height, shade(pips[n - 34], 0.8));
        } else if (n < 39) {
            c.fill(0, 0, cell.width, cell.height, n == 37 ? brass(0.9) : shade(RAMP_RED, 0.7));
        } else if (n < 43) {
            paint_star(c, n - 39);
        } else if (n < 47) {
            // Supply pips: a sack of five full, a sack of one a third full.
            const bool five = (n - 43) % 2 == 0;
            c.fill(0, 0, cell.width, cell.height, 0);
            c.fill(0, 1, cell.width, cell.height - 1, shade(RAMP_EARTH, 0.2));
            // The sack is filled from row top to the row above the last. In a cell 12 rows high
            // that is 9 rows for five and 3 for one.
            const int top = five ? 2 : 8;
            c.fill(1, top, cell.width - 2, cell.height - 1 - top, shade(RAMP_GOLD, 0.75));
        } else if (n < 49) {
            c.disc(4, 4, 3.5, n == 47 ? shade(RAMP_GREEN, 0.7) : shade(RAMP_RED, 0.7));
        } else if (n == 51 || n == 54) {
            paint_help_bar(c);
        } else if (n < 57) {
            // The bars on the unit box's lower rows are painted with it.
            continue;
        } else {
            // The special-order buttons: charge possible and ordered (side 0,
            // then side 1 from 61), rally, and the empty button (63).
            static constexpr int kLooks[7] = {0, 1, 0, 0, 0, 1, 0};
            static constexpr int kEmblems[7] = {EMBLEM_CROSS, EMBLEM_CROSS, EMBLEM_FLAG, EMBLEM_FLAG,
                                                EMBLEM_CROSS, EMBLEM_CROSS, EMBLEM_NONE};
            paint_plate(c, kLooks[n - 57], true);
            if (kEmblems[n - 57] != EMBLEM_NONE) {
                paint_emblem(c, kEmblems[n - 57], kLooks[n - 57]);
            }
        }
    }
    // The unit-box backdrops go over the bar backdrops that share their lower
    // rows: those rows are a bar.
    for (std::size_t i = 0; i < 2; ++i) {
        const SpriteCell& cell = screen_parts[i];
        // The box is always painted as 50 rows of panel and 22 rows of bar, 72 in all. The cell's
        // own height is not used, so a change of height in the table needs a change here too.
        c.cell(cell.x, cell.y, cell.width, 50);
        paint_panel(c, 3);
        c.cell(cell.x, cell.y + 50, cell.width, 22);
        paint_bar(c);
    }
    for (std::size_t i = 0; i < small_screen_parts.size(); ++i) {
        const SpriteCell& cell = small_screen_parts[i];
        c.cell(cell.x, cell.y, cell.width, cell.height);
        paint_plate(c, static_cast<int>(i % 2), true);
        paint_emblem(c, EMBLEM_DOTS, static_cast<int>(i % 2));
    }
}

// A condition gauge: a wooden tube filled to its step (step 0 full).
void paint_gauge(Canvas& c, int kind, int step, int side)
{
    const Ramp fills[3] = {RAMP_GOLD, RAMP_RED, RAMP_GREEN};
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const bool rim = x < 2 || x >= c.width - 2 || y < 2 || y >= c.height - 2;
            c.put(x, y, rim ? wood(y, x, 52, x < 2 || y < 2 ? 0.6 : 0.3) : shade(RAMP_EARTH, 0.08));
        }
    }
    const int inner = c.height - 6;
    // The fill drops by a quarter per step and never reaches empty. For a gauge 52 rows high,
    // inner is 46 and steps 0 to 3 fill 46, 34, 23 and 11 rows, growing up from the bottom. The 6
    // taken off are a two-row rim and one dark row at each end.
    const int filled = inner * (4 - step) / 4;
    for (int y = c.height - 3 - filled; y < c.height - 3; ++y) {
        for (int x = 4; x < c.width - 4; ++x) {
            // The colour is brightest along the middle column and darkens towards both sides,
            // which makes the flat fill look round.
            const double across = std::abs(x - c.width / 2.0) / (c.width / 2.0);
            c.put(x, y, shade(fills[kind], 0.9 - 0.5 * across));
        }
    }
    // The side's mark is painted last because a full gauge reaches up to row 3 and would cover it.
    c.fill(3, 3, c.width - 6, 1, shade(side == 0 ? RAMP_STONE : RAMP_BLUE, 0.7));
}

// A small figure of a unit type in its side's colours.
void paint_unit_type(Canvas& c, int type, int side)
{
    const Ramp coat = side == 0 ? RAMP_STONE : RAMP_BLUE;
    const int body = shade(coat, side == 0 ? 0.55 : 0.45);
    const int dark = shade(coat, 0.2);
    const int skin = shade(RAMP_PARCHMENT, 0.5);
    const int wood_colour = shade(RAMP_EARTH, 0.35);
    c.fill(0, 0, c.width, c.height, 0);
    c.fill(0, 44, c.width, 8, shade(RAMP_GREEN, 0.4));
    // The remainder picks one of four figures and the quotient is shown as gold marks along the
    // top. Type 9 is therefore the cavalry figure with two marks.
    switch (type % 4) {
    case 0:  // infantry
        c.disc(10, 14, 3, skin);
        c.fill(7, 10, 7, 2, dark);
        c.fill(7, 17, 7, 14, body);
        c.fill(7, 31, 3, 13, dark);
        c.fill(11, 31, 3, 13, dark);
        c.line(15, 6, 15, 36, wood_colour);
        break;
    case 1:  // cavalry
        c.fill(2, 26, 16, 8, shade(RAMP_EARTH, 0.3));
        c.fill(3, 34, 2, 10, shade(RAMP_EARTH, 0.2));
        c.fill(15, 34, 2, 10, shade(RAMP_EARTH, 0.2));
        c.fill(16, 20, 3, 8, shade(RAMP_EARTH, 0.3));
        c.disc(9, 13, 3, skin);
        c.fill(7, 16, 5, 10, body);
        break;
    case 2:  // artillery
        c.fill(3, 28, 15, 4, shade(RAMP_GOLD, 0.45));
        c.disc(8, 35, 6, dark);
        c.disc(8, 35, 4, wood_colour);
        c.line(8, 35, 1, 42, wood_colour);
        break;
    default:  // a leader with a flag
        c.line(4, 6, 4, 44, wood_colour);
        c.fill(5, 6, 10, 7, side == 0 ? shade(RAMP_RED, 0.7) : shade(RAMP_BLUE, 0.6));
        c.disc(12, 20, 3, skin);
        c.fill(9, 23, 7, 12, body);
        c.fill(9, 35, 3, 9, dark);
        c.fill(13, 35, 3, 9, dark);
        break;
    }
    for (int i = 0; i < type / 4; ++i) {
        c.fill(2 + i * 4, 2, 3, 2, shade(RAMP_GOLD, 0.9));
    }
}

void paint_weappart_sheet(Canvas& c, const NightMap& night)
{
    using namespace screen_cells;
    for (std::size_t i = 0; i < condition_pictures.size(); ++i) {
        const SpriteCell& cell = condition_pictures[i];
        c.cell(cell.x, cell.y, cell.width, cell.height);
        const int n = static_cast<int>(i);
        // The list holds 48 gauges and then the unit figures, each group first by day and then by
        // night: 24 to 47 are the night gauges and 74 onwards the night figures.
        const bool at_night = (n >= 24 && n < 48) || n >= 74;
        if (n < 48) {
            const int column = n % 24;
            // Within 24 gauges the step changes fastest, then the kind, then the side. Cell 41 has
            // column 17, so bar 4: kind 1, step 1, side 1, by night.
            const int bar = column / 4;
            paint_gauge(c, bar % 3, column % 4, bar / 3);
        } else {
            // There are 13 types for each side. Cell 90 gives k = 16, which is type 3 of side 1,
            // by night.
            const int k = (n - 48) % 26;
            paint_unit_type(c, k % 13, k / 13);
        }
        // The night version is the day picture with each palette index replaced through the table.
        // It must run once, straight after the cell is painted, because a second pass would map
        // colours that are already mapped.
        if (at_night) {
            for (int y = 0; y < cell.height; ++y) {
                for (int x = 0; x < cell.width; ++x) {
                    c.put(x, y, night.of[c.get(x, y)]);
                }
            }
        }
    }
    paint_weapon_screen_parts(c);
}

}  // namespace

void build_screen_sheet(int sheet, const Palette& palette, std::vector<std::uint8_t>* pixels)
{
    // Filling the buffer with 0 lets one vector serve sheet after sheet, as nothing of the
    // previous picture survives. Areas that no painter touches stay at index 0.
    pixels->assign(static_cast<std::size_t>(kPitch) * kRows, 0);
    Canvas canvas{pixels, kPitch, kRows};
    switch (sheet) {
    case SHEET_MOUSE01:
        paint_mouse_sheet(canvas);
        break;
    case SHEET_SCRNPART:
        paint_scrnpart_sheet(canvas);
        break;
    // Any sheet number other than the two above builds the condition and weapon sheet. It is the
    // only one that needs the palette here, to work out the night colours.
    default:
        paint_weappart_sheet(canvas, make_night_map(palette));
        break;
    }
}

bool write_screen_sprite_art(const std::string& pics_folder, const Palette& palette, std::string* error)
{
    std::vector<std::uint8_t> pixels;
    for (int sheet = 0; sheet < NUM_SCREEN_SHEETS; ++sheet) {
        build_screen_sheet(sheet, palette, &pixels);
        // The loop ends at the first sheet that cannot be written and returns false, while sheets
        // written before it stay in the folder. The sheet number also indexes screen_sheet_names,
        // so the names must keep the order of the SHEET_ values.
        if (!write_lbm(pics_folder + "/" + screen_sheet_names[sheet], pixels.data(), kPitch, kRows, &palette, error)) {
            return false;
        }
    }
    return true;
}
