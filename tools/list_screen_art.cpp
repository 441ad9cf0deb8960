// The list screens' backdrop and parts sheet.
#include "tools/list_screen_art.h"

#include <algorithm>
#include <cmath>

#include "shell/list_screen_cells.h"
#include "tools/chat_art.h"
#include "tools/demo_palette.h"
#include "tools/lbm_writer.h"
#include "tools/paint_kit.h"

namespace {

// Paints a backdrop, a parts sheet and three campaign scenes as 640 x 480 pictures of palette
// indices, and writes them as LBM files that share one demo palette. The painters draw through a
// Canvas whose cell call sets the part being drawn, so the coordinates that follow count from that
// part's own corner. The backdrop has to be built before the sheet, because the flags copy its
// pixels. Within a part, later strokes cover earlier ones, so grounds come first and rims, arrows
// and ornaments last. The writer at the end runs the whole chain and stops at the first file that
// fails.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Drawing goes straight into the caller's vector, so it has to be sized to 640 x 480 bytes first
// and stay alive while the canvas is in use. The cell starts as the whole picture.
Canvas sheet_of(std::vector<std::uint8_t>* pixels)
{
    Canvas c{pixels, kWidth, kHeight};
    c.cell(0, 0, kWidth, kHeight);
    return c;
}

// Walnut: dark boards standing upright, the grain running down them.
void walnut(Canvas& c, int x0, int y0, int w, int h)
{
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const int board = x / 80;
            // The noise is sampled 12.5 times faster across than down (2.5 against 0.2), which
            // stretches it into upright streaks. The board number shifts both the sample and the
            // seed, so the grain does not run on from one board to the next.
            const double grain = smooth_noise(x * 2.5 + board * 40, y * 0.2, 48, 11 + board);
            double level = 0.12 + 0.06 * (board % 2) + 0.3 * grain + 0.05 * hash_noise(x, y, 3);
            // The first column of a board is its dark seam and overrides the grain: columns 0, 80,
            // 160 and so on.
            if (x % 80 == 0) {
                level = 0.02;
            }
            c.put(x, y, shade(RAMP_EARTH, level));
        }
    }
}

// Parchment with a mottle; the frame leaves its own border round it.
void paper(Canvas& c, int x0, int y0, int w, int h, int seed)
{
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const double mottle = smooth_noise(x, y, 40, seed) * 0.25 + hash_noise(x, y, seed) * 0.05;
            c.put(x, y, shade(RAMP_PARCHMENT, 0.7 + mottle));
        }
    }
}

// A brass rim of the thickness, lit from the top left.
void brass_rim(Canvas& c, int x0, int y0, int w, int h, int thickness)
{
    for (int t = 0; t < thickness; ++t) {
        // The first and last rings are dark and the highlight is ring 1 when that is not the last.
        // A thickness of 4 gives dark, light, brass, dark from the outside in; a thickness of 1 or
        // 2 gives dark rings only.
        const bool outer = t == 0 || t == thickness - 1;
        const int lit = outer ? DEMO_BRASS_DARK : (t == 1 ? DEMO_BRASS_LIGHT : DEMO_BRASS);
        const int dim = outer ? DEMO_BRASS_DARK : DEMO_BRASS;
        for (int x = x0 + t; x < x0 + w - t; ++x) {
            c.put(x, y0 + t, lit);
            c.put(x, y0 + h - 1 - t, dim);
        }
        // The columns are drawn after the rows and so own the corners: the top right one ends up
        // dim and the bottom left one lit.
        for (int y = y0 + t; y < y0 + h - t; ++y) {
            c.put(x0 + t, y, lit);
            c.put(x0 + w - 1 - t, y, dim);
        }
    }
}

// A framed parchment panel filling the cell.
void framed_panel(Canvas& c, const ListScreenCell& cell, int seed)
{
    c.cell(cell.x, cell.y, cell.width, cell.height);
    paper(c, 0, 0, cell.width, cell.height, seed);
    brass_rim(c, 0, 0, cell.width, cell.height, 4);
}

// A list's frame: a title strip, the ruled list area and its scroll track with both arrows.
void list_frame(Canvas& c, const ListScreenCell& cell, int seed)
{
    framed_panel(c, cell, seed);
    // The list's position is given on the screen, so the frame's own screen position is taken off
    // to get cell coordinates. Both frames use the first list's offsets, which means the second
    // list has to sit in its frame at the same place.
    const int list_left = LIST_FIRST_X - list_screen_cells[LIST_CELL_FIRST_LIST].screen_x;
    const int list_top = LIST_Y - list_screen_cells[LIST_CELL_FIRST_LIST].screen_y;
    // The title strip under the frame's top edge.
    for (int x = 4; x < cell.width - 4; ++x) {
        // Columns 4 to width - 5 leave the 4-pixel rim untouched.
        c.put(x, list_top - 3, DEMO_BRASS_DARK);
    }
    // A sunken well for the rows.
    for (int y = list_top - 1; y <= list_top + LIST_HEIGHT; ++y) {
        for (int x = list_left - 2; x < list_left + LIST_SCROLL_OFFSET + 12; ++x) {
            // Only the top and left edges are dark, which makes the well look sunk under light
            // from the top left.
            const bool edge = y == list_top - 1 || x == list_left - 2;
            c.put(x, y, edge ? shade(RAMP_EARTH, 0.3) : shade(RAMP_PARCHMENT, 0.88));
        }
    }
    // The scroll track: a groove with the two arrows at its ends.
    const int sx = list_left + LIST_SCROLL_OFFSET;
    // The groove goes over the well just painted, and the arrow boxes then cover its two ends.
    for (int y = list_top; y < list_top + LIST_HEIGHT; ++y) {
        for (int x = sx; x < sx + 11; ++x) {
            c.put(x, y, shade(RAMP_PARCHMENT, x == sx ? 0.35 : 0.55));
        }
    }
    for (const bool up : {true, false}) {
        const int top = up ? list_top : list_top + LIST_HEIGHT - 11;
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 11; ++x) {
                c.put(sx + x, top + y, DEMO_BRASS);
            }
        }
        for (int r = 0; r < 5; ++r) {
            // The rows widen from 1 to 9 pixels as r grows. The up arrow starts with its tip at
            // row 3 and widens downwards to row 7; the down arrow starts at row 7 and widens
            // upwards to row 3.
            const int row = up ? top + 3 + r : top + 7 - r;
            for (int x = 5 - r; x <= 5 + r; ++x) {
                c.put(sx + x, row, DEMO_INK);
            }
        }
    }
}

// A hollow frame round the overview picture: colour 0 inside, drawn transparent.
void overview_frame(Canvas& c, const ListScreenCell& cell)
{
    c.cell(cell.x, cell.y, cell.width, cell.height);
    // The clearing has to come before the rim, which it would otherwise wipe out.
    c.fill(0, 0, cell.width, cell.height, 0);
    brass_rim(c, 0, 0, cell.width, cell.height, 3);
}

// The two armies' colours on a staff, waving a little; lit: brighter, ringed in gold.
void flag(Canvas& c, const ListScreenCell& cell, const ListScreenCell& place, int side, bool lit,
          const std::vector<std::uint8_t>& backdrop)
{
    c.cell(cell.x, cell.y, cell.width, cell.height);
    for (int y = 0; y < cell.height; ++y) {
        for (int x = 0; x < cell.width; ++x) {
            // The cell says where the flag lies in the sheet, the place where it stands on the
            // screen, and the backdrop is read at the latter. The whole rectangle has to lie
            // inside the 640 x 480 backdrop, since the index is used as it stands.
            const int at = (place.screen_y + y) * kWidth + place.screen_x + x;
            c.put(x, y, backdrop[static_cast<std::size_t>(at)]);
        }
    }
    if (lit) {
        for (int y = 0; y < cell.height; ++y) {
            for (int x = 0; x < cell.width; ++x) {
                // Distance to the nearest side of the cell. The ring is three pixels wide and
                // darkens inwards, with levels 0.9, 0.7 and 0.5.
                const int edge = std::min(std::min(x, y), std::min(cell.width - 1 - x, cell.height - 1 - y));
                if (edge < 3) {
                    c.put(x, y, shade(RAMP_GOLD, 0.9 - edge * 0.2));
                }
            }
        }
    }
    const int staff = 6;
    for (int y = 4; y < cell.height - 3; ++y) {
        c.put(staff, y, shade(RAMP_EARTH, 0.7));
        c.put(staff + 1, y, shade(RAMP_EARTH, 0.45));
    }
    // The cloth starts right of the two-pixel staff. Its margins leave room for a wave of two rows
    // either way without touching the three-pixel gold ring: the highest row is 6 - 2 = 4.
    const int left = staff + 2;
    const int width = cell.width - left - 6;
    const int height = std::min(cell.height - 16, 44);
    const double light = lit ? 1.0 : 0.72;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The shift depends on x alone, so a column moves as one piece and no gaps open in the
            // cloth. A full wave takes about 35 columns, and the fold's brightness swings between
            // 0.7 and 1.0 in step with it.
            const int wave = static_cast<int>(std::lround(2.0 * std::sin(x * 0.18)));
            const double fold = 0.85 + 0.15 * std::sin(x * 0.18 + 1.2);
            int colour = 0;
            if (side == 0) {
                // A red field crossed by a blue saltire edged in white, with white stars on it.
                const double u = static_cast<double>(x) / width;
                const double v = static_cast<double>(y) / height;
                // The distance to the nearer diagonal, in shares of the flag's size, so the cross
                // reaches the corners whatever the proportions. The middle (0.5, 0.5) gives 0 and
                // is blue; (0.5, 0.42) gives 0.08 and falls in the white edging.
                const double d = std::min(std::abs(u - v), std::abs(u + v - 1.0));
                if (d < 0.07) {
                    colour = (x + y) % 9 == 0 ? DEMO_WHITE : shade(RAMP_BLUE, 0.45 * light * fold);
                } else if (d < 0.1) {
                    colour = shade(RAMP_GREY, 0.95 * light);
                } else {
                    colour = shade(RAMP_RED, 0.75 * light * fold);
                }
            } else {
                // Red and white stripes, a blue canton with white stars.
                const bool canton = x < width * 2 / 5 && y < height * 7 / 13;
                if (canton) {
                    colour = (x % 5 == 2 && y % 5 == 2) ? DEMO_WHITE : shade(RAMP_BLUE, 0.4 * light * fold);
                } else {
                    // Thirteen stripes share the height, and even ones are red, so the first and
                    // last both are. With a height of 44, rows 0 to 3 give stripe 0 and rows 4 to
                    // 6 give stripe 1.
                    colour = (y * 13 / height) % 2 == 0 ? shade(RAMP_RED, 0.75 * light * fold)
                                                        : shade(RAMP_GREY, 0.97 * light * fold);
                }
            }
            c.put(left + x, 6 + y + wave, colour);
        }
    }
    // The finial.
    c.disc(staff + 1, 4, 2.5, shade(RAMP_GOLD, 0.9));
}

// A brass push button: raised, lit or pressed in.
void button(Canvas& c, const ListScreenCell& cell, int look)
{
    c.cell(cell.x, cell.y, cell.width, cell.height);
    // Look 0 is raised, 1 lit and 2 pressed in; the pressed face is the darkest.
    const double face = look == 1 ? 0.55 : (look == 2 ? 0.3 : 0.42);
    for (int y = 0; y < cell.height; ++y) {
        for (int x = 0; x < cell.width; ++x) {
            c.put(x, y, shade(RAMP_EARTH, face + 0.08 * smooth_noise(x * 0.5, y * 3.0, 16, 5)));
        }
    }
    // Swapping the light and dark edges is what turns the raised button into a pressed one.
    const int top_left = look == 2 ? shade(RAMP_EARTH, 0.1) : DEMO_BRASS_LIGHT;
    const int bottom_right = look == 2 ? DEMO_BRASS_LIGHT : shade(RAMP_EARTH, 0.1);
    for (int t = 0; t < 2; ++t) {
        for (int x = t; x < cell.width - t; ++x) {
            c.put(x, t, top_left);
            c.put(x, cell.height - 1 - t, bottom_right);
        }
        for (int y = t; y < cell.height - t; ++y) {
            c.put(t, y, top_left);
            c.put(cell.width - 1 - t, y, bottom_right);
        }
    }
}

// The scroll parts: arrows up and down, plain and pressed, and the thumb.
void scroll_part(Canvas& c, const ListScreenCell& cell, int part)
{
    c.cell(cell.x, cell.y, cell.width, cell.height);
    // The parts run up, up pressed, thumb, down, down pressed, so 1 and 4 are the pressed ones and
    // those below 2 point up.
    const bool pressed = part == 1 || part == 4;
    c.fill(0, 0, cell.width, cell.height, pressed ? DEMO_BRASS_DARK : DEMO_BRASS);
    if (part == 2) {
        c.fill(1, 1, cell.width - 2, cell.height - 2, DEMO_BRASS_LIGHT);
        return;
    }
    const bool up = part < 2;
    for (int r = 0; r < 5; ++r) {
        const int row = up ? 3 + r : 7 - r;
        for (int x = 5 - r; x <= 5 + r; ++x) {
            // The arrow is centred on column 4, so its widest row fills columns 0 to 8.
            c.put(x - 1, row, pressed ? DEMO_WHITE : DEMO_INK);
        }
    }
}

constexpr int kSceneWidth = 388;
constexpr int kSceneHeight = 155;

// The height of the hills' skyline at a column, in rows from the top.
int skyline(int x, int seed)
{
    // The result depends only on the column and the seed, so the river can ask again later and get
    // the same skyline the hills were painted with.
    return 55 + static_cast<int>(18.0 * smooth_noise(x * 0.6, 0, 96, seed) + 10.0 * std::sin(x * 0.021 + seed));
}

// A valley seen from a hill: sky, far hills, fields, a river winding through
// and a road with a column of troops on it.
void valley_scene(Canvas& c, int seed, bool troops)
{
    for (int y = 0; y < kSceneHeight; ++y) {
        for (int x = 0; x < kSceneWidth; ++x) {
            const int sky = skyline(x, seed);
            int colour = 0;
            if (y < sky) {
                // This branch needs y below sky, so the divisor is above zero. The product 0.2 * y
                // is already floating point, which keeps the division from dropping to whole
                // numbers; the sky brightens towards the horizon.
                colour = shade(RAMP_BLUE, 0.75 + 0.2 * y / sky + 0.05 * smooth_noise(x, y * 3.0, 64, seed));
            } else if (y < sky + 18) {
                colour = shade(RAMP_GREEN, 0.35 + 0.1 * smooth_noise(x, y, 32, seed + 1));
            } else {
                const double field = smooth_noise(x * 0.5, y, 48, seed + 2);
                // One noise value picks both the crop and its brightness, so the patches and their
                // shading follow the same outlines.
                colour = shade(field > 0.5 ? RAMP_GREEN : RAMP_EARTH, 0.45 + 0.25 * field);
            }
            c.put(x, y, colour);
        }
    }
    // The river: from the left edge to the far hills.
    for (int x = 0; x < kSceneWidth; ++x) {
        const int y = 140 - x / 5 + static_cast<int>(6.0 * std::sin(x * 0.05));
        for (int w = -3; w <= 3; ++w) {
            // The river climbs from row 140 at column 0 to row 65 at column 387. Rows at or above
            // the foot of the far hills are skipped, so it ends there instead of running over
            // hills and sky.
            if (y + w > skyline(x, seed) + 18) {
                c.put(x, y + w, shade(RAMP_BLUE, std::abs(w) == 3 ? 0.55 : 0.4));
            }
        }
    }
    // The road across the fields.
    for (int x = 0; x < kSceneWidth; ++x) {
        // Drawn after the river, so the road covers it where they meet: at column 90 both are at
        // row 117.
        const int y = 110 + x / 12;
        c.put(x, y, shade(RAMP_EARTH, 0.8));
        c.put(x, y + 1, shade(RAMP_EARTH, 0.7));
        // Three columns of six are filled, which breaks the line into small groups: 66 to 68 are
        // drawn, 69 to 71 left empty. The colour changes at column 160.
        if (troops && x > 60 && x < 260 && x % 6 < 3) {
            c.put(x, y - 1, x < 160 ? shade(RAMP_GREY, 0.6) : shade(RAMP_BLUE, 0.3));
            c.put(x, y - 2, x < 160 ? shade(RAMP_GREY, 0.6) : shade(RAMP_BLUE, 0.3));
        }
    }
}

}  // namespace

void build_campaign_picture(int kind, std::vector<std::uint8_t>* pixels)
{
    // Clearing to 0 also sets the area outside the 388 x 155 scene, which nothing paints
    // afterwards.
    pixels->assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    Canvas c = sheet_of(pixels);
    c.cell(0, 0, kSceneWidth, kSceneHeight);
    if (kind == CAMPAIGN_PICTURE_LOAD) {
        // Orders and maps on a desk, sealed.
        walnut(c, 0, 0, kSceneWidth, kSceneHeight);
        for (int sheet = 0; sheet < 3; ++sheet) {
            // The sheets start 90 columns apart but are 130 wide, so each later one overlaps the
            // one before by 40. The last covers columns 240 to 369, and the seal lands on it.
            paper(c, 60 + sheet * 90, 20 + sheet * 12, 130, 100, 41 + sheet);
            brass_rim(c, 60 + sheet * 90, 20 + sheet * 12, 130, 100, 1);
        }
        c.disc(320, 110, 9.0, shade(RAMP_RED, 0.5));
        return;
    }
    // Kinds other than the load and valley ones get the second landscape with an empty road.
    valley_scene(c, kind == CAMPAIGN_PICTURE_VALLEY ? 5 : 9, kind == CAMPAIGN_PICTURE_VALLEY);
    brass_rim(c, 0, 0, kSceneWidth, kSceneHeight, 2);
}

void build_list_backdrop(std::vector<std::uint8_t>* pixels)
{
    pixels->assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    Canvas c = sheet_of(pixels);
    walnut(c, 0, 0, kWidth, kHeight);
    // A brass inlay round the whole desk and a parchment plate for the army question.
    brass_rim(c, 2, 2, kWidth - 4, kHeight - 4, 4);
    // The box's corners are inclusive, hence the + 1 in its width and height.
    const ListScreenBox q = LIST_ARMY_QUESTION_BOX;
    paper(c, q.left, q.top, q.right - q.left + 1, q.bottom - q.top + 1, 21);
    brass_rim(c, q.left, q.top, q.right - q.left + 1, q.bottom - q.top + 1, 3);
}

void build_list_sheet(const std::vector<std::uint8_t>& backdrop, std::vector<std::uint8_t>* pixels)
{
    // This has to come first: it supplies the sheet the canvas draws on, and nothing here sizes
    // the vector.
    build_chat_sheet(pixels);
    Canvas c = sheet_of(pixels);
    const ListScreenCell* cells = list_screen_cells;
    list_frame(c, cells[LIST_CELL_FIRST_LIST], 31);
    list_frame(c, cells[LIST_CELL_SECOND_LIST], 32);
    framed_panel(c, cells[LIST_CELL_DESCRIPTION], 33);
    overview_frame(c, cells[LIST_CELL_OVERVIEW]);
    // The same cell is passed twice because it holds both the sheet position and the screen
    // position.
    flag(c, cells[LIST_CELL_FLAG0_PLAIN], cells[LIST_CELL_FLAG0_PLAIN], 0, false, backdrop);
    flag(c, cells[LIST_CELL_FLAG0_LIT], cells[LIST_CELL_FLAG0_LIT], 0, true, backdrop);
    flag(c, cells[LIST_CELL_FLAG1_PLAIN], cells[LIST_CELL_FLAG1_PLAIN], 1, false, backdrop);
    flag(c, cells[LIST_CELL_FLAG1_LIT], cells[LIST_CELL_FLAG1_LIT], 1, true, backdrop);
    // The three looks, and the five scroll parts below, are reached by adding to the first index,
    // so their cells have to stay consecutive and in this order.
    for (int look = 0; look < 3; ++look) {
        button(c, cells[LIST_CELL_BUTTON_UP + look], look);
    }
    for (int part = 0; part < 5; ++part) {
        scroll_part(c, cells[LIST_CELL_SCROLL_UP + part], part);
    }
}

bool write_list_screen_art(const std::string& pics_folder, std::string* error)
{
    Palette palette;
    make_demo_palette(&palette);
    std::vector<std::uint8_t> backdrop;
    build_list_backdrop(&backdrop);
    std::vector<std::uint8_t> sheet;
    build_list_sheet(backdrop, &sheet);
    // The second file is not tried when the first fails. Files already written stay in place on
    // any failure.
    if (!write_lbm(pics_folder + "/" + LIST_BACKDROP_NAME, backdrop.data(), kWidth, kHeight, &palette, error) ||
        !write_lbm(pics_folder + "/" + LIST_SHEET_NAME, sheet.data(), kWidth, kHeight, &palette, error)) {
        return false;
    }
    // The pictures named .mrt are written in the same LBM format as the others.
    const struct {
        const char* name;
        int kind;
    } pictures[] = {{"ashcombe.lbm", CAMPAIGN_PICTURE_VALLEY},
                    {"default.mrt", CAMPAIGN_PICTURE_DEFAULT},
                    {"loadsave.mrt", CAMPAIGN_PICTURE_LOAD}};
    for (const auto& p : pictures) {
        std::vector<std::uint8_t> pixels;
        build_campaign_picture(p.kind, &pixels);
        if (!write_lbm(pics_folder + "/" + p.name, pixels.data(), kWidth, kHeight, &palette, error)) {
            return false;
        }
    }
    return true;
}
