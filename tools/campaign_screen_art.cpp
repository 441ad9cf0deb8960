// The campaign screens' demo pictures and their cells on the cursor sheet.
#include "tools/campaign_screen_art.h"

#include <algorithm>
#include <cmath>

#include "tools/demo_palette.h"
#include "tools/lbm_writer.h"
#include "view/campaign_screen_cells.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFloorTop = 300;

Canvas whole(std::vector<std::uint8_t>* pixels)
{
    pixels->assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    Canvas c{pixels, kWidth, kHeight};
    c.cell(0, 0, kWidth, kHeight);
    return c;
}

// The side's trim: butternut for side 0, blue for side 1.
Ramp trim(int side)
{
    return side == 1 ? RAMP_BLUE : RAMP_EARTH;
}

// Canvas walls in panels sewn together, darker toward the corners, under a
// ridge pole; an earth floor in front.
void tent_inside(Canvas& c, int side)
{
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (y >= kFloorTop + static_cast<int>(18 * std::sin(x * 0.01))) {
                const double n = smooth_noise(x, y, 32, 7) * 0.6 + hash_noise(x, y, 8) * 0.4;
                c.put(x, y, shade(RAMP_EARTH, 0.25 + 0.25 * n + 0.2 * (y - kFloorTop) / 180.0));
                continue;
            }
            const double edge = std::abs(x - 320) / 320.0;
            const double fold = 0.5 + 0.5 * std::sin(x * 0.08);
            double level = 0.75 - 0.35 * edge - 0.1 * fold + 0.08 * smooth_noise(x, y, 64, 3);
            if (x % 80 == 0) {
                level -= 0.25;  // a seam
            }
            c.put(x, y, shade(side == 1 ? RAMP_STONE : RAMP_PARCHMENT, level));
        }
    }
    // The ridge pole and the two uprights, the side's trim along the eaves.
    c.fill(0, 20, kWidth, 9, shade(RAMP_EARTH, 0.35));
    c.fill(0, 29, kWidth, 5, shade(trim(side), 0.45));
    for (int x : {30, 604}) {
        c.fill(x, 20, 8, kFloorTop - 10, shade(RAMP_EARTH, 0.3));
    }
}

// The flap tied open on the field outside: sky, a green ridge and smoke.
void open_flap(Canvas& c, const ReportCell& b, int side)
{
    for (int y = b.y; y < b.y + b.height; ++y) {
        const double t = static_cast<double>(y - b.y) / b.height;
        const int half = static_cast<int>(b.width * 0.5 * (0.25 + 0.75 * t));
        const int cx = b.x + b.width / 2;
        for (int x = cx - half; x < cx + half; ++x) {
            const double ridge = b.y + b.height * 0.62 + 6 * std::sin(x * 0.07);
            int colour = y > ridge ? shade(RAMP_GREEN, 0.3 + 0.2 * smooth_noise(x, y, 16, 5))
                                   : shade(RAMP_BLUE, 0.75 - 0.3 * t);
            if (y < ridge && y > ridge - 14 && hash_noise(x / 3, y / 3, 9) < 0.35) {
                colour = shade(RAMP_GREY, 0.7);
            }
            c.put(x, y, colour);
        }
        // The folded flaps either side.
        for (int w = 0; w < 12; ++w) {
            c.put(cx - half - w, y, shade(trim(side), 0.35 + 0.03 * w));
            c.put(cx + half + w, y, shade(trim(side), 0.35 + 0.03 * w));
        }
    }
}

void field_desk(Canvas& c, const ReportCell& b)
{
    c.fill(b.x, b.y + 14, b.width, 18, shade(RAMP_EARTH, 0.45));
    c.fill(b.x + 8, b.y + 32, 8, b.height - 32, shade(RAMP_EARTH, 0.3));
    c.fill(b.x + b.width - 16, b.y + 32, 8, b.height - 32, shade(RAMP_EARTH, 0.3));
    // Orders on the desk: a sheet with lines of writing and a map beside it.
    c.fill(b.x + 20, b.y, 50, 18, DEMO_PAPER);
    for (int r = 0; r < 4; ++r) {
        c.fill(b.x + 24, b.y + 3 + 4 * r, 40 - 6 * (r % 2), 1, DEMO_INK);
    }
    c.fill(b.x + 80, b.y + 2, 56, 16, shade(RAMP_PARCHMENT, 0.55));
    c.line(b.x + 84, b.y + 14, b.x + 130, b.y + 5, shade(RAMP_RED, 0.5));
    c.line(b.x + 90, b.y + 4, b.x + 120, b.y + 16, shade(RAMP_BLUE, 0.5));
}

void dispatch_case(Canvas& c, const ReportCell& b)
{
    c.fill(b.x + 10, b.y + 40, b.width - 20, b.height - 40, shade(RAMP_EARTH, 0.2));
    c.fill(b.x, b.y + 30, b.width, 20, shade(RAMP_EARTH, 0.3));
    c.fill(b.x + 14, b.y, b.width - 28, 34, shade(RAMP_RED, 0.25));
    c.fill(b.x + 14, b.y, b.width - 28, 4, shade(RAMP_RED, 0.4));
    c.fill(b.x + b.width / 2 - 6, b.y + 12, 12, 10, DEMO_BRASS_LIGHT);
    // Dispatches sticking out of the case.
    c.fill(b.x + 24, b.y - 0, 20, 6, DEMO_PAPER);
}

void muster_roll(Canvas& c, const ReportCell& b)
{
    c.fill(b.x, b.y + 30, b.width, b.height - 30, shade(RAMP_EARTH, 0.35));
    c.fill(b.x, b.y + 30, b.width, 4, shade(RAMP_EARTH, 0.5));
    c.fill(b.x + b.width / 2 - 8, b.y + 50, 16, 12, DEMO_BRASS);
    // The open book: two pages with their columns of names.
    c.fill(b.x + 15, b.y + 6, 48, 26, DEMO_PAPER);
    c.fill(b.x + 65, b.y + 6, 48, 26, DEMO_PAPER);
    c.fill(b.x + 63, b.y + 4, 2, 28, shade(RAMP_EARTH, 0.2));
    for (int r = 0; r < 5; ++r) {
        c.fill(b.x + 19, b.y + 10 + 4 * r, 38, 1, DEMO_INK);
        c.fill(b.x + 69, b.y + 10 + 4 * r, 38, 1, DEMO_INK);
    }
}

void musket_rack(Canvas& c, const ReportCell& b)
{
    c.fill(b.x, b.y + 20, b.width, 8, shade(RAMP_EARTH, 0.4));
    c.fill(b.x, b.y + b.height - 16, b.width, 10, shade(RAMP_EARTH, 0.4));
    for (int i = 0; i < 6; ++i) {
        const int x = b.x + 10 + i * 18;
        c.fill(x, b.y, 3, b.height - 40, shade(RAMP_STONE, 0.7));
        c.fill(x - 2, b.y + b.height - 44, 7, 34, shade(RAMP_EARTH, 0.35 + 0.04 * (i % 2)));
        c.fill(x + 3, b.y + 4, 1, 14, shade(RAMP_STONE, 0.9));
    }
}

void paint_tent_object(Canvas& c, int colour, const ReportCell& box, int side)
{
    switch (colour) {
    case 1: field_desk(c, box); break;
    case 2: open_flap(c, box, side); break;
    case 3: dispatch_case(c, box); break;
    case 4: muster_roll(c, box); break;
    case 5: musket_rack(c, box); break;
    default: break;
    }
}

// A small block in the side's colour with the sign of its arm, outlined.
void marker(Canvas& c, int x, int y, int side, int arm)
{
    const int body = side == 1 ? shade(RAMP_BLUE, 0.55) : shade(RAMP_GREY, 0.7);
    c.fill(x, y, COMMAND_MAP_MARKER_WIDTH, COMMAND_MAP_MARKER_HEIGHT, DEMO_GREY_DARK);
    c.fill(x + 1, y + 1, COMMAND_MAP_MARKER_WIDTH - 2, COMMAND_MAP_MARKER_HEIGHT - 2, body);
    const int ink = side == 1 ? DEMO_WHITE : DEMO_INK;
    switch (arm) {
    case 0:  // crossed belts
        c.line(x + 1, y + 1, x + 8, y + 6, ink);
        c.line(x + 1, y + 6, x + 8, y + 1, ink);
        break;
    case 1:  // one sash
        c.line(x + 1, y + 6, x + 8, y + 1, ink);
        break;
    case 2:  // a gun's ball
        c.fill(x + 4, y + 3, 2, 2, ink);
        break;
    default:
        break;
    }
}

}  // namespace

void build_tent_pictures(int side, std::vector<std::uint8_t>* picture, std::vector<std::uint8_t>* colour_map)
{
    Canvas c = whole(picture);
    Canvas map = whole(colour_map);
    tent_inside(c, side);
    paint_flag(c, side, 60, 70, 80, 52, 290, false, 11 + side);
    for (const TentObjectCell& object : kTentObjectCells) {
        // Each object is painted on a layer of its own. Its hot spot is what it
        // covers: on each row, from its first painted pixel to its last, so
        // that the gaps between the muskets of the rack or the legs of the desk
        // answer as the object does.
        std::vector<std::uint8_t> layer_pixels;
        Canvas layer = whole(&layer_pixels);
        paint_tent_object(layer, object.colour, object.box, side);
        for (int y = 0; y < kHeight; ++y) {
            int first = -1;
            int last = -1;
            for (int x = 0; x < kWidth; ++x) {
                const int p = layer.get(x, y);
                if (p != 0) {
                    c.put(x, y, p);
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
            for (int x = first; first >= 0 && x <= last; ++x) {
                map.put(x, y, object.colour);
            }
        }
    }
    // The plate under the message bar: dark wood, on which the help's white
    // letters read.
    const ReportCell& s = TENT_HELP_STRIP;
    paint_wood(c, s, 5);
    paint_brass_frame(c, s, 2);
}

void build_command_map_picture(std::vector<std::uint8_t>* pixels)
{
    Canvas c = whole(pixels);
    paint_wood(c, {0, 0, kWidth, kHeight}, 41);
    const ReportCell& b = COMMAND_MAP_BOX;
    c.fill(b.x, b.y, b.width, b.height, shade(RAMP_PARCHMENT, 0.3));
    paint_brass_frame(c, {b.x - 6, b.y - 6, b.width + 12, b.height + 12}, 6);
    paint_button(c, COMMAND_MAP_EXIT, GLYPH_OK);
}

void build_hospital_picture(std::vector<std::uint8_t>* pixels)
{
    Canvas c = whole(pixels);
    paint_wood(c, {0, 0, kWidth, kHeight}, 53);
    paint_page(c, HOSPITAL_PAGE, 54);
    // A hospital's yellow flag with its green letter, bottom left.
    const int fx = 14;
    const int fy = 436;
    c.fill(fx, fy, 44, 30, shade(RAMP_GOLD, 0.85));
    c.fill(fx + 12, fy + 6, 4, 18, shade(RAMP_GREEN, 0.35));
    c.fill(fx + 28, fy + 6, 4, 18, shade(RAMP_GREEN, 0.35));
    c.fill(fx + 12, fy + 13, 20, 4, shade(RAMP_GREEN, 0.35));
}

void build_summary_picture(int kind, int side, std::vector<std::uint8_t>* pixels)
{
    Canvas c = whole(pixels);
    paint_wood(c, {0, 0, kWidth, kHeight}, 61 + kind);
    paint_page(c, SUMMARY_PAGE, 62 + kind);
    switch (kind) {
    case REPORT_VICTORY:
        paint_laurel(c, 588, 150, 40);
        paint_flag(c, side, 560, 110, 60, 40, 300, false, 63);
        break;
    case REPORT_DEFEAT:
        // The colours torn and half lowered.
        paint_flag(c, side, 560, 200, 60, 40, 330, true, 64);
        break;
    default:
        paint_flag(c, 0, 548, 110, 40, 28, 300, false, 66);
        paint_flag(c, 1, 596, 110, 36, 28, 300, false, 67);
        break;
    }
}

void paint_campaign_screen_cells(std::vector<std::uint8_t>* sheet)
{
    Canvas c{sheet, kWidth, kHeight};
    c.cell(0, 0, kWidth, kHeight);
    for (int m = 0; m < COMMAND_MAP_MARKERS; ++m) {
        marker(c, m * COMMAND_MAP_MARKER_WIDTH, COMMAND_MAP_MARKER_ROW, m / 4, m % 4);
    }
    const int glyphs[3] = {GLYPH_UP, GLYPH_DOWN, GLYPH_RIGHT};
    for (int i = 0; i < INTERLUDE_BUTTON_CELLS; ++i) {
        const CampaignScreenCell& cell = kInterludeButtonCells[i];
        const ReportCell box{cell.x, cell.y, cell.width, cell.height};
        paint_button(c, box, glyphs[i / 2]);
        if (i % 2 == 1) {
            // The pressed look: the face darker inside the frame.
            for (int y = box.y + 2; y < box.y + box.height - 2; ++y) {
                for (int x = box.x + 2; x < box.x + box.width - 2; ++x) {
                    if (c.get(x, y) == DEMO_BRASS) {
                        c.put(x, y, DEMO_BRASS_DARK);
                    }
                }
            }
        }
    }
}

bool write_campaign_screen_art(const std::string& pics_folder, std::string* error)
{
    Palette palette{};
    make_demo_palette(&palette);
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> colour_map;
    const auto write = [&](const char* name, const std::vector<std::uint8_t>& p) {
        return write_lbm(pics_folder + "/" + name, p.data(), kWidth, kHeight, &palette, error);
    };
    for (int side = 0; side < 2; ++side) {
        build_tent_pictures(side, &pixels, &colour_map);
        if (!write(side == 1 ? "ucommand.lbm" : "ccommand.lbm", pixels) ||
            !write(side == 1 ? "u5color.lbm" : "c5color.lbm", colour_map)) {
            return false;
        }
    }
    build_command_map_picture(&pixels);
    if (!write("cmdmap.lbm", pixels)) {
        return false;
    }
    build_hospital_picture(&pixels);
    if (!write("hospital.lbm", pixels)) {
        return false;
    }
    struct Summary {
        const char* name;
        int kind;
        int side;
    };
    const Summary summaries[] = {{"draw3.lbm", REPORT_DRAW, -1},    {"rebwin3.lbm", REPORT_VICTORY, 0},
                                 {"rebdef3.lbm", REPORT_DEFEAT, 0}, {"unonwin3.lbm", REPORT_VICTORY, 1},
                                 {"unondef3.lbm", REPORT_DEFEAT, 1}};
    for (const Summary& s : summaries) {
        build_summary_picture(s.kind, s.side, &pixels);
        if (!write(s.name, pixels)) {
            return false;
        }
    }
    return true;
}
