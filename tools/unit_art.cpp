// The demo unit sheets: period figures drawn from tiny pixel patterns and a few shapes, outlined so they read on any ground.
#include "tools/unit_art.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "tools/demo_palette.h"
#include "tools/lbm_writer.h"
#include "tools/paint_kit.h"
#include "view/unit_sprite_cells.h"

namespace {

// Paints the unit sprite sheets cell by cell and writes each as an LBM file. write_unit_sheets
// runs through the sheets, build_unit_sheet selects each filled cell on a shared canvas, and
// paint_cell looks up the kind and hands the cell to one of the group painters. Those stamp letter
// patterns and simple shapes through a UnitPainter, far figures mostly before near ones. Groups
// are painted facing right with index 0 as empty ground; finish() must come last, since it
// outlines, shadows and mirrors whatever is in the cell.
constexpr int kOutline = 10;  // the darkest grey (0 is transparent)

// What each sprite kind shows.
enum class Look {
    INFANTRY,
    SKIRMISHERS,
    CAVALRY,
    FIELD_GUNS,
    HORSE_GUNS,
    HEAVY_GUNS,
    ENGINEERS,
    LEADER,
    WAGON,
    PONTOON,
    MOUNTED_RIFLES,
};
struct KindLook {
    Look look;
    int dress;  // 0 the side's uniform, 1 mixed home-made dress, 2 white trousers
};
// Indexed directly by the cell's kind with no range check, so a new kind needs an entry here
// first. Kinds 0, 1 and 12 share the infantry painter and differ only in dress.
constexpr KindLook kKindLooks[13] = {
    {Look::INFANTRY, 1},       {Look::INFANTRY, 0},   {Look::SKIRMISHERS, 0}, {Look::CAVALRY, 0},
    {Look::FIELD_GUNS, 0},     {Look::HORSE_GUNS, 0}, {Look::HEAVY_GUNS, 0},  {Look::ENGINEERS, 0},
    {Look::LEADER, 0},         {Look::WAGON, 0},      {Look::PONTOON, 0},     {Look::MOUNTED_RIFLES, 0},
    {Look::INFANTRY, 2},
};

// Patterns: '.' nothing, k cap, s skin, c coat, d coat's shadow, t trousers,
// f boots, w belts, r wood, g steel, h horse, m mane and tail, n hooves.
using Pattern = const char* const*;
// Only points at the static rows and does not own them. The width is not stored; figure() measures
// it.
struct Shape {
    Pattern rows;
    int height;
};
// The height is deduced from the array, so adding or removing a pattern row cannot leave a stale
// count behind.
template <std::size_t N>
constexpr Shape shape(const char* const (&rows)[N])
{
    return {rows, static_cast<int>(N)};
}

constexpr const char* kSoldier[] = {
    "....g.", "..kkr.", "..kkr.", "..ssr.", ".cccr.", ".cccs.", ".cwc..",
    ".cdc..", "..tt..", "..tt..", ".t..t.", ".t..t.", ".f..f.",
};
// Has the same 6 x 13 grid as kSoldier, so a bearer can take a soldier's place in a rank without
// shifting his feet. The hand in row 4, column 4 is where paint_infantry sets the flagstaff.
constexpr const char* kBearer[] = {
    "......", "..kk..", "..kk..", "..ss..", ".cccs.", ".ccc..", ".cwc..",
    ".cdc..", "..tt..", "..tt..", ".t..t.", ".t..t.", ".f..f.",
};
constexpr const char* kAiming[] = {
    "..kk.....", "..kk.....", "..ss.....", ".cccrrrrg", ".ccss....",
    ".cdc.....", ".ttt.....", ".t..t....", ".t...t...", "ff...f...",
};
constexpr const char* kKneeling[] = {
    "........", "..kk....", "..kk....", "..ss....", ".cccrrrg", ".ccss...", ".cdc....", ".tttt...", "ff..t...",
};
constexpr const char* kDigger[] = {
    "..kk....", "..kk....", "..ss.g..", ".cccsr..", ".ccc.r..", ".cwc..r.",
    ".cdc...r", "..tt...g", "..tt....", ".t..t...", ".f..f...",
};
constexpr const char* kRunner[] = {
    "...kk..", "...kk..", "...ss..", "..ccc..", ".scccs.", "..cdc..",
    "..tt...", ".t..t..", "t....t.", "f....f.",
};
constexpr const char* kLying[] = {
    "kk.ccccttt..",
    "sscccwcttff.",
    "..rrrrrg....",
};
// The width of 13 is repeated as a number in mounted() and paint_cavalry(), and kGallop shares it;
// change them together.
constexpr const char* kHorse[] = {
    "..........m..", ".........hhh.", "........hhhhh", ".hhhhhhhhh...", "mhhhhhhhhh...",
    "m.hhhhhhhh...", "..h.h..h.h...", "..h.h..h.h...", "..n.n..n.n...",
};
constexpr const char* kGallop[] = {
    "...........m.", "..........hhh", ".........hhhh", "mhhhhhhhhhh..", "m.hhhhhhhh...",
    "..hhhhhhhh...", ".h...h.h..h..", "h.....h...h..", "n......n...n.",
};
constexpr const char* kRider[] = {
    "..kk..", "..kkk.", "..ss..", ".cccc.", ".ccccs", "..cc..", ".tttt.", "...t..", "...f..",
};
constexpr const char* kRiflemanRider[] = {
    "..kk.g", "..kkkr", "..ss.r", ".ccccr", ".ccccs", "..cc..", ".tttt.", "...t..", "...f..",
};
// Half size.
constexpr const char* kSoldierHalf[] = {".kg", ".kr", ".sr", "ccr", "cc.", ".t.", "t.t"};
constexpr const char* kBearerHalf[] = {"...", ".k.", ".s.", "ccs", "cc.", ".t.", "t.t"};
constexpr const char* kAimingHalf[] = {".k...", ".s...", "ccrrg", "cd...", ".t...", "t.t.."};
constexpr const char* kDiggerHalf[] = {".k..", ".sg.", "ccr.", "cc.r", ".t.g", "t.t."};
constexpr const char* kRunnerHalf[] = {"..k.", "..s.", ".ccs", "sc..", ".tt.", "t..t"};
constexpr const char* kLyingHalf[] = {"kcctt", ".rrg."};
// The empty top row leaves space for the rider's cap, so at half size mounted() can start horse
// and rider on the same row.
constexpr const char* kHorseHalf[] = {"......", ".....h.", "....hhh", "hhhhhh.", "m.hhhh.", ".h..h..", ".n..n.."};
constexpr const char* kGallopHalf[] = {"......", "......h", ".....hh", "mhhhhh.", ".hhhh..", "h...h..", "n....n."};
constexpr const char* kRiderHalf[] = {".k.", ".s.", "ccs", ".t.", ".f."};

// kFull and kHalf fill these members by position, so a member added or moved here must be added or
// moved in both tables.
struct Figures {
    Shape soldier, bearer, aiming, kneeling, digger, runner, lying, horse, gallop, rider, rifle_rider;
};
constexpr Figures kFull = {shape(kSoldier), shape(kBearer), shape(kAiming), shape(kKneeling), shape(kDigger),
                           shape(kRunner),  shape(kLying),  shape(kHorse),  shape(kGallop),   shape(kRider),
                           shape(kRiflemanRider)};
// At half size the kneeling man is the aiming one again and the rifle rider is the plain rider, so
// the group painters can ask for either without testing the size.
constexpr Figures kHalf = {shape(kSoldierHalf), shape(kBearerHalf), shape(kAimingHalf), shape(kAimingHalf),
                           shape(kDiggerHalf),  shape(kRunnerHalf), shape(kLyingHalf),  shape(kHorseHalf),
                           shape(kGallopHalf),  shape(kRiderHalf),  shape(kRiderHalf)};

// One cell being painted: facing right, mirrored for side 1 at the end.
class UnitPainter {
public:
    // The canvas is held by reference and must outlive the painter. Its cell has to be selected
    // beforehand, because positions, width() and height() refer to the cell being painted.
    UnitPainter(Canvas& canvas, int side, int half, int dress) : c_(canvas), side_(side), half_(half), dress_(dress) {}
    // Every figure in one colour of the side, as seen by night.
    void silhouettes() { silhouette_ = true; }

    const Figures& figures() const { return half_ ? kHalf : kFull; }
    int half() const { return half_; }
    int width() const { return c_.width; }
    int height() const { return c_.height; }
    // A length at the cell's size.
    int z(int full) const
    {
        if (!half_) {
            return full;
        }
        return full >= 0 ? (full + 1) / 2 : -((1 - full) / 2);
    }

    // A pattern with its top-left at (x, y); a figure number varies dress and horse.
    void figure(const Shape& s, int x, int y, int number, bool backward = false)
    {
        // The widest row counts, because rows may be of unequal length, as in kHorseHalf. Turned
        // backward, column 4 of a pattern 6 wide lands on x + 6 - 1 - 4 = x + 1.
        int w = 0;
        for (int r = 0; r < s.height; ++r) {
            w = std::max(w, static_cast<int>(std::char_traits<char>::length(s.rows[r])));
        }
        for (int r = 0; r < s.height; ++r) {
            const int row_width = static_cast<int>(std::char_traits<char>::length(s.rows[r]));
            for (int i = 0; i < row_width; ++i) {
                const char role = s.rows[r][i];
                if (role != '.') {
                    c_.put(backward ? x + w - 1 - i : x + i, y + r, colour(role, number));
                }
            }
        }
    }
    // A rider on his horse, the horse's top-left at (x, y).
    void mounted(int x, int y, int number, bool rifle = false, bool gallop = false, bool backward = false)
    {
        const Figures& f = figures();
        figure(gallop ? f.gallop : f.horse, x, y, number, backward);
        // Distance from the horse's left edge to the rider's. Together with the two widths below
        // it must match the patterns, or a rider turned backward slips off the saddle.
        const int rx = half_ ? 1 : 3;
        const int w = half_ ? 7 : 13;
        const Shape& rider = rifle ? f.rifle_rider : f.rider;
        const int rw = half_ ? 3 : 6;
        // Backward at full size the rider starts at x + 13 - 3 - 6 = x + 4, the mirror image of x
        // + 3. He is raised four rows to sit on the horse's back, and painted second so his leg
        // covers its flank.
        figure(rider, backward ? x + w - rx - rw : x + rx, y - (half_ ? 0 : 4), number, backward);
    }
    // The side's colours on a staff whose foot stands at (x, y).
    void flag(int x, int y, int staff, bool pennant = false)
    {
        // The cloth flies to the right of the staff and starts at its top row; the gilt tip sits
        // one row higher.
        const int cloth_w = half_ ? 5 : 10;
        const int cloth_h = half_ ? 3 : 7;
        const int top = y - staff;
        c_.line(x, top, x, y, shade(RAMP_EARTH, 0.4));
        c_.put(x, top - 1, shade(RAMP_GOLD, 0.95));
        for (int r = 0; r < cloth_h; ++r) {
            for (int i = 1; i <= cloth_w; ++i) {
                // Shortens the rows above and below the middle so the cloth ends in a point. At
                // full size the seven rows are 7, 8, 9, 10, 9, 8 and 7 pixels long.
                if (pennant && i > cloth_w - (r < cloth_h / 2 ? cloth_h / 2 - r : r - cloth_h / 2)) {
                    continue;
                }
                c_.put(x + i, top + r, flag_colour(i - 1, r, cloth_w, cloth_h));
            }
        }
    }
    // A gun with its wheel's hub at (x, y), the muzzle to the right.
    void gun(int x, int y, bool heavy, bool bronze, bool backward = false)
    {
        // The sign turns trail and barrel round the hub; the wheel is symmetrical and needs no
        // turning.
        const int d = backward ? -1 : 1;
        // Both sizes come out as 3 at half size. paint_guns repeats this expression to stand the
        // wheel on the ground, so the two must stay equal.
        const int radius = z(heavy ? 6 : 5);
        const int barrel = z(heavy ? 17 : 14);
        const int thick = half_ ? 1 : (heavy ? 3 : 2);
        const int carriage = shade(RAMP_GREEN, 0.3);
        const int metal = bronze ? shade(RAMP_GOLD, 0.55) : shade(RAMP_GREY, 0.3);
        // The trail to the ground behind.
        c_.line(x, y, x - d * z(12), y + radius, carriage);
        c_.line(x, y + 1, x - d * z(12), y + radius + (half_ ? 0 : 1), shade(RAMP_GREEN, 0.2));
        // Stacks lines upward to thicken the barrel; each climbs slightly toward the muzzle, from
        // z(2) to z(3) above the hub.
        for (int t = 0; t < thick; ++t) {
            c_.line(x - d * z(3), y - z(2) - t, x + d * barrel, y - z(3) - t, metal);
        }
        c_.put(x + d * barrel, y - z(3) - thick + 1, shade(RAMP_GREY, 0.1));
        // Painted last so the wheel stands in front of trail and barrel.
        wheel(x, y, radius);
    }
    void wheel(int x, int y, int radius)
    {
        const int rim = shade(RAMP_EARTH, 0.22);
        const int spoke = shade(RAMP_EARTH, 0.5);
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const double d = std::hypot(dx, dy);
                // The rim is the ring of pixels whose distance lies above radius - 1.2 and up to
                // radius + 0.3: for radius 5, from 3.8 to 5.3. The extra 0.3 keeps pixels such as
                // (5, 1), at 5.1.
                if (d <= radius + 0.3 && d > radius - 1.2) {
                    c_.put(x + dx, y + dy, rim);
                } else if (d <= radius - 1.2 && !half_ && (dx == 0 || dy == 0 || dx == dy || dx == -dy)) {
                    c_.put(x + dx, y + dy, spoke);
                }
            }
        }
        c_.put(x, y, shade(RAMP_GREY, 0.15));
    }
    // A limber: an ammunition chest on two wheels, its pole to the right.
    void limber(int x, int y)
    {
        c_.fill(x - z(4), y - z(5), z(8), z(4), shade(RAMP_GREEN, 0.32));
        c_.fill(x - z(4), y - z(5), z(8), 1, shade(RAMP_GREEN, 0.45));
        c_.line(x + z(4), y - z(1), x + z(10), y - z(2), shade(RAMP_EARTH, 0.35));
        wheel(x, y, z(4));
    }
    // A covered wagon with its bed's front at x and wheels on the ground at y.
    void wagon(int x, int y, bool boat)
    {
        const int length = z(22);
        const int bed = shade(RAMP_EARTH, 0.4);
        c_.fill(x - length, y - z(7), length, z(3), bed);
        if (boat) {
            // A pontoon boat upside down on the bed.
            for (int r = 0; r < z(5); ++r) {
                const int inset = r == 0 ? z(3) : r == 1 ? 1 : 0;
                c_.fill(x - length + inset - 1, y - z(8) - r, length + 2 - 2 * inset, 1,
                        shade(RAMP_STONE, 0.35 + 0.05 * r));
            }
        } else {
            const int canvas = shade(RAMP_PARCHMENT, 0.85);
            for (int r = 0; r < z(9); ++r) {
                // Follows a quarter circle so the canvas rounds off at the top: of nine rows the
                // lowest has no inset and the highest 2. Taking the middle of the row keeps t
                // below 1 and the square root real.
                const double t = (r + 0.5) / z(9);
                const int inset = static_cast<int>(std::lround((1 - std::sqrt(1 - t * t)) * z(3)));
                c_.fill(x - length + inset, y - z(8) - r, length - 2 * inset, 1,
                        r % (half_ ? 2 : 3) == 0 ? shade(RAMP_PARCHMENT, 0.7) : canvas);
            }
        }
        wheel(x - length + z(5), y - z(3), z(4));
        wheel(x - z(5), y - z(3), z(4));
        c_.line(x, y - z(5), x + z(6), y - z(6), shade(RAMP_EARTH, 0.3));
    }
    // A mound of fresh earth and a gabion.
    void earthwork(int x, int y)
    {
        for (int i = -z(8); i <= z(8); ++i) {
            // A parabola: at full size the mound is 4 high in the middle and rounds to 0 at 8
            // columns out. The fill is one row taller than that, so the ends still show a pixel of
            // earth.
            const int h = static_cast<int>(std::lround(z(4) * (1 - (i * i) / (z(8) * z(8) + 1.0))));
            c_.fill(x + i, y - h, 1, h + 1, shade(RAMP_EARTH, 0.35 + 0.1 * hash_noise(i, 0, 5)));
        }
        c_.fill(x + z(9), y - z(6), z(4), z(6), shade(RAMP_EARTH, 0.55));
        for (int r = 0; r < z(6); r += 2) {
            c_.fill(x + z(9), y - z(6) + r, z(4), 1, shade(RAMP_EARTH, 0.3));
        }
    }

    // Outlines every figure in the darkest grey, then turns side 1 round.
    void finish()
    {
        // A copy taken before any outline is drawn. Testing the live canvas would let fresh
        // outline pixels count as figure and the line would spread across the cell.
        std::vector<int> solid(static_cast<std::size_t>(c_.width) * c_.height);
        for (int y = 0; y < c_.height; ++y) {
            for (int x = 0; x < c_.width; ++x) {
                solid[static_cast<std::size_t>(y) * c_.width + x] = c_.get(x, y);
            }
        }
        auto at = [&](int x, int y) {
            // Positions outside the cell count as empty, so the test never looks into a
            // neighbouring cell. A figure touching the cell's edge gets no outline on that side.
            return x >= 0 && y >= 0 && x < c_.width && y < c_.height && solid[static_cast<std::size_t>(y) * c_.width + x];
        };
        int left = c_.width;
        int right = -1;
        int bottom = -1;
        for (int y = 0; y < c_.height; ++y) {
            for (int x = 0; x < c_.width; ++x) {
                // Only the four direct neighbours count, which keeps the line one pixel thin and
                // leaves diagonal corners open.
                if (!at(x, y) && (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1))) {
                    c_.put(x, y, kOutline);
                }
                if (at(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
            }
        }
        // A dithered shadow on the ground under the group gives it a footing
        // on any terrain.
        if (right >= left && !silhouette_) {
            // With figures from column 20 to 39 at full size, the ellipse is centred on 30.5 and
            // reaches 12.5 to either side, a little beyond the group.
            const double cx = (left + right) / 2.0 + 1;
            const double rx = (right - left) / 2.0 + (half_ ? 2 : 3);
            const double ry = half_ ? 1.6 : 3.2;
            const double cy = bottom - (half_ ? 0.5 : 1.0);
            for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry) + 1; ++y) {
                for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx) + 1; ++x) {
                    const double e = std::pow((x + 0.5 - cx) / rx, 2) + std::pow((y + 0.5 - cy) / ry, 2);
                    // Every second pixel in checkerboard order, and only where the canvas is still
                    // empty after outlining, so the shadow stays behind the figures.
                    if (e <= 1 && (x + y) % 2 == 0 && c_.get(x, y) == 0) {
                        c_.put(x, y, shade(RAMP_GREY, 0.1));
                    }
                }
            }
        }
        // Swaps columns from the outside in, stopping at the middle so that no pair is swapped
        // back. Coming last, it turns outline, shadow and flags along with the figures.
        if (side_ == 1) {
            for (int y = 0; y < c_.height; ++y) {
                for (int x = 0; x < c_.width / 2; ++x) {
                    const int a = c_.get(x, y);
                    c_.put(x, y, c_.get(c_.width - 1 - x, y));
                    c_.put(c_.width - 1 - x, y, a);
                }
            }
        }
    }

private:
    int colour(char role, int number) const
    {
        // Placed ahead of the role lookup so caps, coats, horses and steel all merge into one
        // shape.
        if (silhouette_) {
            return side_ == 1 ? shade(RAMP_BLUE, 0.45) : shade(RAMP_STONE, 0.5);
        }
        // Side 0 wears two cloths. In mixed dress two figures out of three are grey, numbers 1 and
        // 2 but not 0 or 3; otherwise the even numbers are.
        const bool grey = side_ == 0 && (dress_ == 1 ? number % 3 != 0 : number % 2 == 0);
        const Ramp coat = side_ == 1 ? RAMP_BLUE : grey ? RAMP_STONE : RAMP_EARTH;
        const double coat_level = side_ == 1 ? 0.32 : grey ? 0.56 : 0.62;
        switch (role) {
        case 'k':
            return side_ == 1 ? shade(RAMP_BLUE, 0.2) : grey ? shade(RAMP_STONE, 0.32) : shade(RAMP_EARTH, 0.32);
        case 's':
            return shade(RAMP_EARTH, 0.85);
        case 'c':
            // In mixed dress figures 3, 7, 11 and so on get a green coat on either side. The
            // shadow role below keeps the ordinary coat colour for them.
            return dress_ == 1 && number % 4 == 3 ? shade(RAMP_GREEN, 0.35) : shade(coat, coat_level);
        case 'd':
            return shade(coat, coat_level - 0.14);
        case 't':
            if (dress_ == 2) {
                return shade(RAMP_PARCHMENT, 0.9);
            }
            return side_ == 1 ? shade(RAMP_BLUE, 0.62) : shade(grey ? RAMP_STONE : RAMP_EARTH, 0.44);
        case 'f':
            return shade(RAMP_EARTH, 0.12);
        case 'w':
            return shade(RAMP_PARCHMENT, 0.85);
        case 'r':
            return shade(RAMP_EARTH, 0.3);
        case 'g':
            return shade(RAMP_GREY, 0.82);
        case 'h': {
            // Neighbouring numbers get different horses and four in a row use all the coats: for
            // side 0, numbers 0 to 3 give 0, 3, 2, 1. The number must not be negative, or the
            // remainder could be too.
            const int coat_of_horse = (number * 7 + side_) % 4;
            return coat_of_horse == 0   ? shade(RAMP_EARTH, 0.36)
                   : coat_of_horse == 1 ? shade(RAMP_EARTH, 0.5)
                   : coat_of_horse == 2 ? shade(RAMP_GREY, 0.16)
                                        : shade(RAMP_STONE, 0.66);
        }
        case 'm':
            return shade(RAMP_GREY, 0.06);
        case 'n':
            return shade(RAMP_GREY, 0.04);
        default:
            // A letter without a role paints as outline, so a typing slip in a pattern shows as a
            // dark dot.
            return kOutline;
        }
    }
    // Side 0: a red field with a blue cross; side 1: a blue canton over red
    // and white stripes.
    int flag_colour(int i, int r, int w, int h) const
    {
        const int white = shade(RAMP_PARCHMENT, 0.95);
        const int red = shade(RAMP_RED, 0.72);
        const int blue = shade(RAMP_BLUE, 0.3);
        if (side_ == 0) {
            // Compares position along the cloth with position down it by cross-multiplying, which
            // avoids fractions. On the 10 x 7 cloth the middle row gives 27 for b, so columns 3 to
            // 6 (18 to 36) fall within 10 of it and belong to the cross.
            const int a = i * (h - 1);
            const int b = r * (w - 1);
            const bool cross = std::abs(a - b) < w || std::abs(a - (h - 1 - r) * (w - 1)) < w;
            // A cloth of 5 x 3 cannot hold a cross, so one blue pixel in the centre stands for it.
            if (half_) {
                return i == w / 2 && r == h / 2 ? blue : red;
            }
            return cross ? ((i + r) % 3 == 0 ? white : blue) : red;
        }
        // The canton covers 5 x 4 pixels at full size, speckled with white, and a plain 2 x 2 at
        // half size.
        if (i < w / 2 && r < (h + 1) / 2) {
            return !half_ && (i + r) % 2 == 1 ? white : blue;
        }
        return r % 2 == 0 ? red : white;
    }

    Canvas& c_;
    int side_;
    int half_;
    int dress_;
    bool silhouette_ = false;
};

// build_unit_sheet fills this by position and all members are int, so the compiler will not notice
// if their order changes on one side only.
struct CellSpec {
    int kind;
    int side;
    // Taken from the sheet's zoom; a nonzero value selects the half-size patterns and lengths.
    int half;
    int stacked;
    // 0 is the group's first picture. The routed and marker values are caught in paint_cell, and
    // the group painters treat whatever else arrives as their second picture.
    int formation;
    // A zero-based step into the lists given to pick().
    int strength;
};

// Where the group stands: the middle across, and the line its feet are on
// (alone in the middle of the hex, stacked above or below the other unit).
struct Ground {
    int cx;
    int base;
};
Ground ground_of(const UnitPainter& p, const CellSpec& s, bool low)
{
    const int h = p.height();
    if (!s.stacked) {
        // The fractions are in sixtieths of the cell's height, multiplied before dividing so that
        // little is lost. A cell 60 high puts a lone unit's feet on row 44, one 30 high on row 22.
        return {p.width() / 2, h * 44 / 60};
    }
    // On a 60-row cell the low units, guns and wagons, stand on row 51 and men or riders on row
    // 29, so the two halves of a stack do not cover each other.
    return {p.width() / 2, low ? h * 51 / 60 : h * 29 / 60};
}

int pick(const CellSpec& s, std::initializer_list<int> alone, std::initializer_list<int> stacked)
{
    const auto& list = s.stacked ? stacked : alone;
    // Strength steps beyond the list take its last entry: with {3, 5, 7}, strength 2 and strength
    // 4 both give 7. The list must not be empty, since size() - 1 would wrap round.
    return *(list.begin() + std::min<std::size_t>(static_cast<std::size_t>(s.strength), list.size() - 1));
}

// A fleeing group: figures turned back, spread out, one fallen.
void paint_routed(UnitPainter& p, const Ground& g, bool riders)
{
    const Figures& f = p.figures();
    if (riders) {
        p.mounted(g.cx - p.z(20), g.base - p.z(12), 1, false, true, true);
        p.mounted(g.cx - p.z(2), g.base - p.z(7), 2, false, true, true);
    } else {
        const int h = f.runner.height;
        p.figure(f.runner, g.cx - p.z(18), g.base - h - p.z(2), 0, true);
        p.figure(f.runner, g.cx - p.z(6), g.base - h - p.z(6), 1, true);
        // The half-size cell has space for two runners only.
        if (!p.half()) {
            p.figure(f.runner, g.cx + p.z(6), g.base - h + p.z(1), 2, true);
        }
    }
    p.figure(f.lying, g.cx + p.z(6), g.base - f.lying.height + p.z(4), 3);
}

// What a fight left on an empty hex: a fallen man and a dropped colour.
void paint_marker(UnitPainter& p, const Ground& g, bool guns)
{
    const Figures& f = p.figures();
    p.figure(f.lying, g.cx - p.z(12), g.base - f.lying.height, 1);
    if (guns) {
        p.wheel(g.cx + p.z(8), g.base - p.z(3), p.z(5));
    } else {
        // The staff is shorter than the full-size cloth is tall, so the colours hang down to the
        // ground and look dropped.
        p.flag(g.cx + p.z(8), g.base, p.z(4));
    }
}

void paint_infantry(UnitPainter& p, const CellSpec& s, const Ground& g, bool engineers)
{
    const Figures& f = p.figures();
    const Shape& man = engineers ? f.digger : f.soldier;
    const int h = man.height;
    const int spacing = p.half() ? 4 : 5;
    if (s.formation == 0) {
        // A line two ranks deep, the colours in the middle of the front rank.
        const int n = p.half() ? pick(s, {2, 3, 4}, {2, 2, 3}) : pick(s, {3, 5, 7}, {3, 4, 5});
        // Centres the row: the span between first and last man is halved, and 3 is half of the
        // 6-pixel soldier. Five men around column 30 start at 30 - 10 - 3 = 17.
        const int x0 = g.cx - (n - 1) * spacing / 2 - 3;
        if (engineers) {
            // Comes before the men so that they stand in front of the mound.
            p.earthwork(g.cx - p.z(2), g.base + p.z(2));
        }
        // The rear rank is painted first and the front rank overlaps it. Engineers have a single
        // rank.
        for (int rank = engineers ? 0 : 1; rank >= 0; --rank) {
            for (int i = 0; i < n; ++i) {
                const bool bearer = !engineers && rank == 0 && i == n / 2;
                const int x = x0 + i * spacing + rank * (p.half() ? 1 : 2);
                const int y = g.base - h - rank * (p.half() ? 2 : 3);
                // Adding 5 for the rear rank flips odd and even, so in two-coloured dress a man
                // and the one behind him wear different cloth.
                p.figure(bearer ? f.bearer : man, x, y, i + 5 * rank);
                if (bearer) {
                    // The staff runs through the bearer's hand. Men to his right are painted after
                    // him and cover the lower edge of the cloth.
                    p.flag(x + (p.half() ? 2 : 4), y + p.z(6), p.z(10));
                }
            }
        }
        return;
    }
    // Column: ranks one behind another, the rear ranks higher up.
    const int per_rank = p.half() ? pick(s, {2, 2, 3}, {2, 2, 2}) : pick(s, {2, 3, 4}, {2, 3, 3});
    const int ranks = p.half() ? 2 : pick(s, {2, 2, 3}, {2, 2, 2});
    // The last term moves the column left to make up for the rear ranks drifting to the right.
    const int x0 = g.cx - (per_rank - 1) * spacing / 2 - 3 - (ranks - 1) * p.z(2) / 2;
    for (int r = ranks - 1; r >= 0; --r) {
        for (int i = 0; i < per_rank; ++i) {
            const int x = x0 + i * spacing + r * p.z(3);
            const int y = g.base - h - r * p.z(4);
            // The bearer is the last man of the rearmost rank, which stands highest in the cell,
            // so his flag rises above the others.
            const bool bearer = !engineers && r == ranks - 1 && i == per_rank - 1;
            p.figure(bearer ? f.bearer : man, x, y, i + r * 3);
            if (bearer) {
                p.flag(x + (p.half() ? 2 : 4), y + p.z(6), p.z(10));
            }
        }
    }
}

void paint_skirmishers(UnitPainter& p, const CellSpec& s, const Ground& g)
{
    const Figures& f = p.figures();
    const int n = p.half() ? pick(s, {2, 3, 3}, {2, 2, 2}) : pick(s, {3, 4, 5}, {2, 3, 4});
    const int spacing = p.half() ? 6 : 9;
    const int x0 = g.cx - (n - 1) * spacing / 2 - 4;
    for (int i = 0; i < n; ++i) {
        const int lift = (i % 2) * p.z(4);
        if (s.formation == 0) {
            const Shape& man = i % 2 ? f.kneeling : f.aiming;
            // Each man is placed by his own pattern's height, since the aiming pattern has 10 rows
            // and the kneeling one 9 at full size; a common height would lift some feet off the
            // ground.
            p.figure(man, x0 + i * spacing, g.base - man.height - lift, i);
        } else {
            p.figure(f.soldier, x0 + i * spacing, g.base - f.soldier.height - lift, i);
        }
    }
}

void paint_cavalry(UnitPainter& p, const CellSpec& s, const Ground& g, bool rifles)
{
    const Figures& f = p.figures();
    const int horse_w = p.half() ? 7 : 13;
    const int horse_h = f.horse.height;
    // Mounted rifles stay on horseback in both formations. Only other cavalry gallops, and only in
    // formation 0.
    if (s.formation == 0 || rifles) {
        const int n = p.half() ? pick(s, {1, 2, 2}, {1, 1, 2}) : pick(s, {2, 3, 4}, {1, 2, 3});
        const int spacing = p.half() ? 6 : 10;
        // Centres the whole group, including the last horse's width: three horses at full size
        // span 20 + 13 = 33 and start 16 columns left of the middle.
        const int x0 = g.cx - ((n - 1) * spacing + horse_w) / 2;
        for (int i = 0; i < n; ++i) {
            const int lift = (i % 2) * p.z(3);
            p.mounted(x0 + i * spacing, g.base - horse_h - lift, i, rifles, s.formation == 0 && !rifles);
            // The last rider carries the pennant, so no later horse is painted over it.
            if (i == n - 1 && !rifles) {
                p.flag(x0 + i * spacing + (p.half() ? 2 : 5), g.base - horse_h - lift - p.z(4), p.z(10), true);
            }
        }
        return;
    }
    // Dismounted: a firing line in front, a horse holder behind.
    const int n = p.half() ? pick(s, {1, 2, 2}, {1, 1, 2}) : pick(s, {2, 3, 4}, {2, 2, 3});
    p.figure(f.horse, g.cx - p.z(24), g.base - horse_h - p.z(6), 1);
    p.figure(f.horse, g.cx - p.z(20), g.base - horse_h - p.z(2), 2);
    p.figure(f.soldier, g.cx - p.z(14), g.base - f.soldier.height, 0);
    for (int i = 0; i < n; ++i) {
        const Shape& man = i % 2 ? f.kneeling : f.aiming;
        p.figure(man, g.cx - p.z(2) + i * p.z(8), g.base - man.height - (i % 2) * p.z(3), i + 1);
    }
}

void paint_guns(UnitPainter& p, const CellSpec& s, const Ground& g, Look look)
{
    const Figures& f = p.figures();
    const bool heavy = look == Look::HEAVY_GUNS;
    const bool bronze = look == Look::FIELD_GUNS;
    const int radius = p.z(heavy ? 6 : 5);
    if (s.formation == 0) {
        const int n = p.half() ? pick(s, {1, 2, 2}, {1, 1, 1}) : pick(s, {1, 2, 3}, {1, 2, 2});
        const int spacing = p.z(heavy ? 20 : 17);
        const int x0 = g.cx - (n - 1) * spacing / 2 - p.z(2);
        for (int i = 0; i < n; ++i) {
            const int x = x0 + i * spacing;
            // The hub stands one radius above the ground line so that the rim just reaches it; odd
            // guns are set back a little higher.
            const int y = g.base - radius - (i % 2) * p.z(3);
            // The first horse gun has a mounted man where the other guns have one standing.
            if (look == Look::HORSE_GUNS && i == 0) {
                p.mounted(x - p.z(22), y - f.horse.height + radius - p.z(2), i + 1);
            } else {
                p.figure(f.soldier, x - p.z(12), y + radius - f.soldier.height, i);
            }
            p.gun(x, y, heavy, bronze);
            // A second gunner kneels at the first gun, or at each heavy one. He is painted after
            // the gun and so appears in front of its wheel.
            if (!p.half() && (i == 0 || heavy)) {
                p.figure(f.kneeling, x + p.z(2), y + radius - f.kneeling.height, i + 1);
            }
        }
        return;
    }
    // Limbered: each gun behind its limber and team, on the move.
    const int teams = p.half() ? 1 : pick(s, {1, 2, 2}, {1, 1, 1});
    for (int t = 0; t < teams; ++t) {
        // Two teams share the cell by moving the first one 5 rows below the ground line and the
        // second 14 above that; a single team stays on the line.
        const int y = g.base - t * p.z(14) + (teams > 1 ? p.z(5) : 0);
        const int x = g.cx - p.z(20) + t * p.z(4);
        // The trail hooks onto the limber, so the muzzle points back.
        p.gun(x + p.z(4), y - radius, heavy, bronze, true);
        p.limber(x + p.z(18), y - p.z(4));
        p.mounted(x + p.z(26), y - f.horse.height, t + 2, false, false);
        if (heavy && !p.half()) {
            p.figure(f.horse, x + p.z(36), y - f.horse.height, t + 3);
        }
    }
}

void paint_leader(UnitPainter& p, const CellSpec& s, const Ground& g)
{
    const Figures& f = p.figures();
    const int horse_h = f.horse.height;
    if (s.formation == 0) {
        // The general ahead, his colour-bearer and an aide behind him.
        p.mounted(g.cx - p.z(20), g.base - horse_h - p.z(6), 5);
        p.flag(g.cx - p.z(15), g.base - horse_h - p.z(10), p.z(12));
        p.mounted(g.cx - p.z(3), g.base - horse_h, 2);
        return;
    }
    p.mounted(g.cx - p.z(14), g.base - horse_h - p.z(2), 3, false, true);
    p.flag(g.cx - p.z(9), g.base - horse_h - p.z(6), p.z(12), true);
}

void paint_wagons(UnitPainter& p, const CellSpec& s, const Ground& g, bool boat)
{
    const Figures& f = p.figures();
    if (s.formation == 0) {
        // Parked: the wagons side by side, a teamster by them.
        p.wagon(g.cx + p.z(4), g.base - p.z(6), boat);
        // The nearer wagon stands 8 rows lower and further right, and is painted second to overlap
        // the first.
        p.wagon(g.cx + p.z(12), g.base + p.z(2), boat);
        p.figure(f.soldier, g.cx + p.z(16), g.base + p.z(2) - f.soldier.height, 1);
        return;
    }
    p.wagon(g.cx, g.base, boat);
    // The horse starts short of the pole's far end, so it is painted over the pole and seems
    // hitched to it.
    p.mounted(g.cx + p.z(4), g.base - f.horse.height, 2);
}

void paint_cell(Canvas& c, const CellSpec& s)
{
    const KindLook kl = kKindLooks[s.kind];
    UnitPainter p(c, s.side, s.half, kl.dress);
    const bool guns = kl.look == Look::FIELD_GUNS || kl.look == Look::HORSE_GUNS || kl.look == Look::HEAVY_GUNS;
    const bool low = guns || kl.look == Look::WAGON || kl.look == Look::PONTOON;
    const Ground g = ground_of(p, s, low);
    const bool riders = kl.look == Look::CAVALRY || kl.look == Look::LEADER || kl.look == Look::MOUNTED_RIFLES;
    // These two pictures are tested before the look, since they need only to know whether the unit
    // rides or has guns.
    if (s.formation == FORMATION_ROUTED_PICTURE) {
        paint_routed(p, g, riders);
    } else if (s.formation == FORMATION_MARKER_PICTURE) {
        paint_marker(p, g, guns);
    } else {
        // There is no default case, so a Look added without a branch here leaves its cells blank.
        switch (kl.look) {
        case Look::INFANTRY:
            paint_infantry(p, s, g, false);
            break;
        case Look::ENGINEERS:
            paint_infantry(p, s, g, true);
            break;
        case Look::SKIRMISHERS:
            paint_skirmishers(p, s, g);
            break;
        case Look::CAVALRY:
            paint_cavalry(p, s, g, false);
            break;
        case Look::MOUNTED_RIFLES:
            paint_cavalry(p, s, g, true);
            break;
        case Look::FIELD_GUNS:
        case Look::HORSE_GUNS:
        case Look::HEAVY_GUNS:
            paint_guns(p, s, g, kl.look);
            break;
        case Look::LEADER:
            paint_leader(p, s, g);
            break;
        case Look::WAGON:
            paint_wagons(p, s, g, false);
            break;
        case Look::PONTOON:
            paint_wagons(p, s, g, true);
            break;
        }
    }
    p.finish();
}

}  // namespace

// The caller selects the cell first. The group is fixed, two ranks of five full-size men with
// their feet on row 44, the same line ground_of gives a lone unit in a cell 60 high.
void paint_night_unit(Canvas& c, int side)
{
    UnitPainter p(c, side, 0, 0);
    p.silhouettes();
    const Figures& f = p.figures();
    for (int rank = 1; rank >= 0; --rank) {
        for (int i = 0; i < 5; ++i) {
            p.figure(f.soldier, 20 + i * 5 + rank * 2, 44 - f.soldier.height - rank * 3, i);
        }
    }
    // The flag keeps its real colours, because silhouettes() changes pattern figures only. It
    // comes after both ranks so that no man covers it.
    p.flag(34, 37, 12);
    p.finish();
}

void build_unit_sheet(int index, std::vector<std::uint8_t>* pixels)
{
    const UnitSheet sheet = unit_sheet(index);
    // Clears what the previous sheet left, since write_unit_sheets passes the same vector each
    // time and finish() takes 0 as empty.
    pixels->assign(static_cast<std::size_t>(sheet.width()) * sheet.height(), 0);
    Canvas c{pixels, sheet.width(), sheet.height()};
    for_each_filled_unit_cell(sheet, [&](int kind, int stacked, int formation, int strength, int x, int y) {
        // The cell must be selected before paint_cell, which works in coordinates that start at
        // the cell's own corner.
        c.cell(x, y, sheet.cell_width(), sheet.cell_height());
        paint_cell(c, {kind, sheet.side, sheet.zoom, stacked, formation, strength});
    });
}

bool write_unit_sheets(const std::string& pics_folder, std::string* error)
{
    Palette palette;
    make_demo_palette(&palette);
    std::vector<std::uint8_t> pixels;
    for (int index = 0; index < NUM_UNIT_SHEETS; ++index) {
        const UnitSheet sheet = unit_sheet(index);
        char name[16];
        unit_sheet_name(sheet, name, static_cast<int>(sizeof name));
        build_unit_sheet(index, &pixels);
        // The first failed write ends the run with its reason in *error; sheets written before it
        // stay in the folder.
        if (!write_lbm(pics_folder + "/" + name, pixels.data(), sheet.width(), sheet.height(), &palette, error)) {
            return false;
        }
    }
    return true;
}
