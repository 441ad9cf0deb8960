// The demo cursor sheet: each cursor drawn from discs, rings, thick lines and
// polygons into its 32 x 32 cell, then outlined in black so it reads on any
// ground. The point of every cursor is the cell's top-left pixel.
#include "tools/cursor_art.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "platform/cursor_layout.h"
#include "tools/campaign_screen_art.h"
#include "tools/demo_palette.h"
#include "tools/lbm_writer.h"

namespace {

// Draws cursors as palette indices in memory and saves them as one 640 x 480 picture. For each
// cell number build_cursor_sheet takes a fresh Cell, lets draw_cursor fill it, and copies it to
// the place the layout functions give. Shapes overwrite one another without blending, so the order
// of calls is the layering: a symbol first, then in most cases the pointer, and the black edge
// last. The campaign screens' cells are painted into the same buffer at the end, after the step
// that clears it.
constexpr int kSheetWidth = 640;
constexpr int kSheetHeight = 480;
constexpr int kCell = CURSOR_CELL_SIZE;

// Also used as ink inside some drawings, such as the magnifier's sign. outline() gives pixels of
// this colour no edge of their own.
constexpr int kOutline = 10;  // black of the grey ramp (0 is transparent)
constexpr int kWhite = DEMO_WHITE;
constexpr int kGold = 214;
constexpr int kDarkGold = 204;
constexpr int kRed = 192;
constexpr int kBlue = 132;
constexpr int kGreen = 100;
constexpr int kBrown = 58;
constexpr int kGrey = 34;
constexpr int kSteel = 38;
constexpr int kWater = 78;

// A position in the cell measured in pixels, with y growing downward. (0, 0) is the corner of the
// top-left pixel, whose centre is (0.5, 0.5).
struct Point {
    double x;
    double y;
};

// A work grid for one cursor. Shapes may reach past its sides, because each() visits just the
// pixels of the grid and the rest is cut off.
class Cell {
public:
    // Indexed row first, px[y][x]. It starts as all 0, which stays transparent unless a shape inks
    // it.
    int px[kCell][kCell] = {};

    void disc(double cx, double cy, double r, int colour)
    {
        each([&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, colour);
    }
    // The radius runs to the middle of the stroke, with half the width on either side: radius 7
    // and width 2.5 ink the distances from 5.75 to 8.25.
    void ring(double cx, double cy, double r, double width, int colour)
    {
        each(
            [&](double x, double y) {
                const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
                return std::fabs(d - r) <= width / 2;
            },
            colour);
    }
    // Inks the pixels within half the width of the nearest point of the segment. The ends are
    // therefore round and reach half a width past the given points.
    void line(double x0, double y0, double x1, double y1, double width, int colour)
    {
        each(
            [&](double x, double y) {
                const double dx = x1 - x0;
                const double dy = y1 - y0;
                const double len2 = dx * dx + dy * dy;
                // t is how far along the segment the pixel's nearest point lies, 0 at the start
                // and 1 at the end. A segment of no length keeps t at 0, which avoids a division
                // by zero and leaves a disc round the point.
                double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
                t = t < 0 ? 0 : (t > 1 ? 1 : t);
                const double ex = x0 + t * dx - x;
                const double ey = y0 + t * dy - y;
                return ex * ex + ey * ey <= width * width / 4;
            },
            colour);
    }
    // Fills by the even-odd rule: a pixel is inside when a ray to its right crosses the sides an
    // odd number of times. Hollowed shapes such as the star work too, and the last point joins the
    // first by itself.
    void polygon(std::initializer_list<Point> points, int colour)
    {
        const std::vector<Point> p(points);
        each(
            [&](double x, double y) {
                bool inside = false;
                for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                    // One end must lie below y and the other not, so a corner shared by two sides
                    // isn't counted twice. Level sides fail this test, which keeps the division
                    // after it from having a zero divisor.
                    if ((p[i].y > y) != (p[j].y > y) &&
                        x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x) {
                        inside = !inside;
                    }
                }
                return inside;
            },
            colour);
    }
    // The left and top sides count, the right and bottom ones don't. With x 19.5 and w 3 the
    // centres 19.5, 20.5 and 21.5 pass, so columns 19 to 21 are inked. Colour 0 rubs out.
    void rect(double x, double y, double w, double h, int colour)
    {
        each([&](double px_, double py_) { return px_ >= x && px_ < x + w && py_ >= y && py_ < y + h; }, colour);
    }
    // A black edge round every inked pixel, on the pixels that are still clear.
    void outline()
    {
        int copy[kCell][kCell];
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                copy[y][x] = px[y][x];
            }
        }
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                if (copy[y][x] != 0) {
                    continue;
                }
                // The test of px ends the search once the pixel has been blackened, since the
                // break leaves just the inner loop.
                for (int dy = -1; dy <= 1 && px[y][x] == 0; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        // Diagonal neighbours count, so the edge closes round corners. It is cut
                        // at the cell's border, where there is no room for it.
                        if (nx >= 0 && ny >= 0 && nx < kCell && ny < kCell && copy[ny][nx] != 0 &&
                            copy[ny][nx] != kOutline) {
                            px[y][x] = kOutline;
                            break;
                        }
                    }
                }
            }
        }
    }

private:
    // All the shapes paint through here. The test gets the centre of each pixel, and pixels that
    // fail it keep what was drawn before.
    template <class Test>
    void each(Test test, int colour)
    {
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                if (test(x + 0.5, y + 0.5)) {
                    px[y][x] = colour;
                }
            }
        }
    }
};

// The pointer, its tip on the cell's top-left pixel; scale 1 is the plain arrow.
void pointer(Cell& c, double s, int colour)
{
    // Scaling is about (0, 0), so the tip stays in the corner at every size. At 0.5 the arrow is
    // 6.5 wide and 10.5 high.
    c.polygon({{0, 0}, {0, 18 * s}, {4.5 * s, 14 * s}, {8 * s, 21 * s}, {11 * s, 19.5 * s}, {7.5 * s, 13 * s},
               {13 * s, 13 * s}},
              colour);
}

// A fat arrow from (x0, y0) to (x1, y1).
void fat_arrow(Cell& c, double x0, double y0, double x1, double y1, double width, int colour)
{
    // The two ends must differ, because the direction is divided by the length.
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double ux = dx / len;
    const double uy = dy / len;
    const double head = width * 1.3;
    // The shaft stops at the base of the head, so its round end is hidden there and the tip stays
    // sharp. At width 4 from (12, 24) to (30, 24) the head is 5.2 long, starts at x 24.8 and is 8
    // across.
    const double bx = x1 - ux * head;
    const double by = y1 - uy * head;
    c.line(x0, y0, bx, by, width, colour);
    c.polygon({{x1, y1}, {bx - uy * width, by + ux * width}, {bx + uy * width, by - ux * width}}, colour);
}

void sabres(Cell& c, int hilt)
{
    c.line(12, 12, 29, 29, 2.5, kSteel);
    c.line(29, 12, 12, 29, 2.5, kSteel);
    // The hilts come after the blades so that they lie across their lower ends.
    c.line(11, 26, 17, 31, 2.5, hilt);
    c.line(30, 26, 24, 31, 2.5, hilt);
}

void hourglass(Cell& c, int frame, int sand)
{
    c.rect(8, 3, 17, 3, frame);
    c.rect(8, 26, 17, 3, frame);
    // The glass is one hollowed shape, pinched to 2 pixels at y 16. The sand has to follow, or the
    // glass would cover it.
    c.polygon({{10, 6}, {23, 6}, {17.5, 16}, {23, 26}, {10, 26}, {15.5, 16}}, DEMO_PAPER);
    c.polygon({{12, 8}, {21, 8}, {16.5, 14}}, sand);
    c.polygon({{16.5, 19}, {21.5, 25}, {11.5, 25}}, sand);
}

void star(Cell& c, double cx, double cy, double r, int colour)
{
    std::vector<Point> p;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up and turns 36 degrees a step, with outer and inner points alternating.
        // Radius 10 puts the inner ones at 4.5.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rr = i % 2 ? r * 0.45 : r;
        p.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    // polygon() takes a braced list, not a vector, so the ten points are spelled out and must
    // match the loop's count.
    c.polygon({p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]}, colour);
}

void magnifier(Cell& c, bool plus)
{
    // The handle goes first so that the lens covers its upper end.
    c.line(25, 25, 30, 30, 3.5, kBrown);
    c.disc(20, 20, 6.5, DEMO_PAPER);
    c.ring(20, 20, 6.5, 2, kSteel);
    c.line(17, 20, 23, 20, 2, kOutline);
    if (plus) {
        c.line(20, 17, 20, 23, 2, kOutline);
    }
}

// The direction arrows of the edge scroll, up first, then clockwise.
void scroll_arrow(Cell& c, int direction)
{
    // Steps of 45 degrees from straight up, clockwise because y grows downward. Direction 2 gives
    // angle 0, an arrow from (5, 16) to (29, 16).
    const double a = -M_PI / 2 + direction * M_PI / 4;
    const double ux = std::cos(a);
    const double uy = std::sin(a);
    fat_arrow(c, 16 - ux * 11, 16 - uy * 11, 16 + ux * 13, 16 + uy * 13, 5, kGold);
}

void draw_cursor(Cell& c, int cell)
{
    switch (cell) {
    case CURSOR_CELL_SELECT:
        c.ring(21, 21, 7, 2.5, kGold);
        pointer(c, 0.8, kWhite);
        break;
    case CURSOR_CELL_MOVE:
        fat_arrow(c, 12, 24, 30, 24, 4, kGreen);
        pointer(c, 0.8, kWhite);
        break;
    case CURSOR_CELL_ATTACK:
        sabres(c, kGold);
        pointer(c, 0.7, kWhite);
        break;
    case CURSOR_CELL_NO_GO:
        c.ring(19, 19, 10, 3.5, kRed);
        c.line(12, 26, 26, 12, 3.5, kRed);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_WAIT:
        hourglass(c, kBrown, kGold);
        pointer(c, 0.5, kWhite);
        break;
    case CURSOR_CELL_SCREEN_POINTER:
        pointer(c, 1.3, kGold);
        break;
    case CURSOR_CELL_SCREEN_BUTTON:
        c.rect(12, 18, 19, 11, DEMO_PAPER);
        c.rect(12, 27, 19, 2, kDarkGold);
        pointer(c, 1.0, kGold);
        break;
    case CURSOR_CELL_FIRE:
        c.ring(21, 21, 7.5, 2, kRed);
        c.line(21, 10, 21, 31, 1.5, kRed);
        c.line(10, 21, 31, 21, 1.5, kRed);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_MELEE:
        c.disc(21, 21, 6, kRed);
        sabres(c, kGold);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_CHARGE:
        fat_arrow(c, 10, 20, 30, 20, 3.5, kRed);
        fat_arrow(c, 10, 28, 30, 28, 3.5, kRed);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_RALLY:
        c.line(16, 10, 16, 31, 2, kBrown);
        c.polygon({{17, 10}, {30, 13}, {17, 19}}, kRed);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_DIG_IN:
        c.line(14, 12, 24, 24, 2, kBrown);
        c.polygon({{21, 21}, {29, 24}, {28, 31}, {22, 30}, {19, 25}}, kSteel);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_REST:
        c.polygon({{21, 11}, {31, 30}, {11, 30}}, DEMO_PAPER);
        c.polygon({{21, 18}, {24, 30}, {18, 30}}, kBrown);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_SUPPLY:
        c.rect(12, 15, 18, 15, kBrown);
        c.line(12, 15, 30, 30, 1.5, kDarkGold);
        c.line(30, 15, 12, 30, 1.5, kDarkGold);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_INFO:
        c.disc(21, 21, 9, kBlue);
        c.rect(19.5, 19, 3, 8, kWhite);
        c.disc(21, 15.5, 1.8, kWhite);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_ZOOM_IN:
    case CURSOR_CELL_ZOOM_OUT:
        magnifier(c, cell == CURSOR_CELL_ZOOM_IN);
        pointer(c, 0.5, kWhite);
        break;
    case CURSOR_CELL_PLACE:
        fat_arrow(c, 21, 9, 21, 25, 4, kGreen);
        c.rect(12, 27, 18, 3, kBrown);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_REMOVE:
        c.line(13, 13, 29, 29, 4, kRed);
        c.line(29, 13, 13, 29, 4, kRed);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_TERRAIN:
        c.polygon({{21, 9}, {30, 26}, {12, 26}}, kGreen);
        c.rect(19.5, 26, 3, 5, kBrown);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_ROAD:
        c.line(12, 30, 29, 13, 5, kBrown);
        c.line(12, 30, 29, 13, 1, DEMO_PAPER);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_RIVER:
        // Each stroke starts where the last one ended: (11, 18) to (15, 26), then up to (19, 18),
        // and so on to x 31.
        for (int i = 0; i < 5; ++i) {
            c.line(11 + i * 4, 22 + (i % 2 ? 4 : -4), 15 + i * 4, 22 + (i % 2 ? -4 : 4), 3, kWater);
        }
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_LABEL:
        c.polygon({{12, 16}, {26, 16}, {31, 22}, {26, 28}, {12, 28}}, DEMO_PAPER);
        c.line(15, 22, 24, 22, 1.5, kBrown);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_VICTORY:
        star(c, 21, 21, 10, kGold);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_LEADER:
        c.disc(21, 21, 9.5, kBlue);
        star(c, 21, 21.5, 7, kGold);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_QUESTION:
        c.ring(21, 15, 5.5, 3, kGold);
        // Clears the lower left of the ring to open the hook. It must come after the ring, and
        // before outline(), which then edges the cut.
        c.rect(14, 14, 6, 5, 0);
        c.line(23, 19, 21, 24, 3, kGold);
        c.disc(21, 28.5, 2, kGold);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_LINK_WAIT:
        hourglass(c, kBlue, kWhite);
        pointer(c, 0.5, kWhite);
        break;
    case CURSOR_CELL_CHAT:
        c.polygon({{14, 26}, {13, 31}, {20, 26}}, kWhite);
        c.disc(21, 19, 9, kWhite);
        c.line(16, 17, 26, 17, 1.5, kGrey);
        c.line(16, 21, 24, 21, 1.5, kGrey);
        pointer(c, 0.5, kGold);
        break;
    case CURSOR_CELL_DISK:
        c.rect(12, 12, 19, 19, kBlue);
        c.rect(15, 12, 12, 6, kSteel);
        c.rect(15, 22, 13, 9, kWhite);
        pointer(c, 0.5, kGold);
        break;
    case CURSOR_CELL_SIGHT:
        c.polygon({{10, 21}, {16, 15}, {26, 15}, {31, 21}, {26, 27}, {16, 27}}, kWhite);
        c.disc(21, 21, 4.5, kBlue);
        c.disc(21, 21, 2, kOutline);
        pointer(c, 0.5, kGold);
        break;
    case CURSOR_CELL_ARTILLERY:
        c.line(13, 26, 30, 15, 4, kSteel);
        c.disc(17, 25, 5, kBrown);
        c.disc(17, 25, 2, kDarkGold);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_RETREAT:
        fat_arrow(c, 30, 23, 10, 23, 4.5, kRed);
        pointer(c, 0.6, kWhite);
        break;
    case CURSOR_CELL_DONE:
        c.line(12, 22, 18, 28, 4, kGreen);
        c.line(18, 28, 30, 13, 4, kGreen);
        pointer(c, 0.6, kWhite);
        break;
    default:
        // Relies on the scroll cells being numbered in a row, clockwise from up. Any other number
        // not listed above gets the plain arrow.
        if (cell >= CURSOR_CELL_SCROLL_UP && cell <= CURSOR_CELL_SCROLL_UP_LEFT) {
            scroll_arrow(c, cell - CURSOR_CELL_SCROLL_UP);
        } else {
            pointer(c, 1.0, kWhite);
        }
        break;
    }
    // Runs once over the finished drawing. It fills clear pixels only, so no black line appears
    // where the pointer touches the symbol.
    c.outline();
}

}  // namespace

void build_cursor_sheet(std::vector<std::uint8_t>* pixels)
{
    // Drops whatever the vector held, so a used one may be passed in.
    pixels->assign(static_cast<std::size_t>(kSheetWidth) * kSheetHeight, 0);
    for (int cell = 0; cell < CURSOR_CELL_COUNT; ++cell) {
        Cell c;
        draw_cursor(c, cell);
        // The layout must keep the whole cell inside the sheet, because the copy below doesn't
        // test its bounds.
        const int x0 = cursor_cell_x(cell);
        const int y0 = cursor_cell_y(cell);
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                (*pixels)[static_cast<std::size_t>(y0 + y) * kSheetWidth + static_cast<std::size_t>(x0 + x)] =
                    static_cast<std::uint8_t>(c.px[y][x]);
            }
        }
    }
    paint_campaign_screen_cells(pixels);
}

bool write_cursor_sheet(const std::string& pics_folder, std::string* error)
{
    Palette palette;
    make_demo_palette(&palette);
    std::vector<std::uint8_t> pixels;
    build_cursor_sheet(&pixels);
    // The slash is added here, so the folder is given without one. The colour numbers were chosen
    // for the demo palette, which therefore goes along with the pixels.
    return write_lbm(pics_folder + "/" + CURSOR_SHEET_NAME, pixels.data(), kSheetWidth, kSheetHeight, &palette, error);
}
