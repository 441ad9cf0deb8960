// The command tent (its hot spots, cursors and help strip) and the command map.
#include "view/command_tent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "platform/cursor_layout.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "platform/trace_log.h"
#include "platform/work_buffers.h"
#include "rules/message_layer.h"
#include "rules/vok/formula_support.h"
#include "ui/control_kit.h"
#include "ui/game_cursor.h"
#include "view/campaign_screen_cells.h"
#include "view/generic_screen.h"
#include "view/report_screens.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_overview.h"

// Runs two full screens, the tent and the command map, through one window procedure that picks the
// handler by CurrentPhase. The tent loads the picture it shows and a second picture whose pixel
// colours mark the hot spots listed here; a press on one returns as MSG_CONTROL_PRESSED with its
// command, which tent_command turns into a change of screen. The map cuts unit markers from the
// cursor sheet and, at each paint, fits the whole battlefield into a fixed box, terrain first and
// markers on top. Both keep what they load in g_tent and release it when destroyed, and
// return_to_tent tells a later screen to lead back to the tent.
const TentHotSpot kTentHotSpots[TENT_HOT_SPOTS] = {
    {1, 103, 2102},  // the objectives report
    {2, 102, 2064},  // back to the battle
    {3, 101, 2101},  // the reinforcement report
    {4, 104, 2100},  // the casualty report
    {5, 105, 2204},  // the weapons
};

namespace {

// The help strip of the tent's picture, where the message bar stands.
constexpr SpriteCellRow kHelpStripCell = {197, 439, 252, 19, 0};
// The command map's box for the map, clear of its frame and exit button.
constexpr int kMapBoxX = 20;
constexpr int kMapBoxY = 15;
constexpr int kMapBoxWidth = 600;
constexpr int kMapBoxHeight = 410;
// A small map is drawn larger, up to this many times the markers' size.
constexpr double kLargestScale = 4.0;
// The palette colour that fills a hex whose terrain has no mini tile.
constexpr int kMapGround = 34;

// What the tent and the map hold while they show: the hot spots, the help
// strip's sprite, the markers and the sheet they are cut from.
struct TentScreen {
    UiControl* controls = nullptr;
    Sprite* help_strip = nullptr;
    // The marker pixels are read at the full sheet's pitch, so marker_sheet is kept for as long as
    // the markers are.
    Sprite* markers = nullptr;
    std::uint8_t* marker_sheet = nullptr;
};
TentScreen g_tent;
// The input mode in force before the tent opened; it is put back when the tent is destroyed.
int g_saved_input_mode = 0;
SCRATCH_STATE(g_tent);
LOCAL_STATE(g_saved_input_mode);

bool tent_side_is_union()
{
    return CurrentPlayer == 1;
}

// Runs before a new tent is built, at its destruction and at a reset. Clearing the pointers keeps
// a repeated call from freeing the same table twice.
void free_tent()
{
    g_tent.controls = ui_free_controls(g_tent.controls);
    free_sprite_table(g_tent.help_strip);
    g_tent.help_strip = nullptr;
}

void free_markers()
{
    // The sprites go before the sheet they were cut from.
    free_sprite_table(g_tent.markers);
    g_tent.markers = nullptr;
    free_lbm_partial(g_tent.marker_sheet);
    g_tent.marker_sheet = nullptr;
}

// The cursor sheet's markers, cut into a table of their own.
void cut_markers()
{
    // Releases an earlier cut first, so opening the map again does not leak the old sheet.
    free_markers();
    const char* path = host_hooks.find_pics_file(CURSOR_SHEET_NAME);
    Palette unused{};
    g_tent.marker_sheet = path ? load_lbm_partial(path, SCREEN_ROWS, &unused) : nullptr;
    // A missing file and a failed load end alike: a warning, and no markers. The map still shows
    // its terrain, since draw_marker returns on a null table.
    if (!g_tent.marker_sheet) {
        (void)warning_message("The command map's markers cannot be read from \"pics\\%s\".", CURSOR_SHEET_NAME);
        return;
    }
    g_tent.markers = make_sprite_table(COMMAND_MAP_MARKERS, g_tent.marker_sheet, 0, COMMAND_MAP_MARKER_ROW,
                                  COMMAND_MAP_MARKER_WIDTH, COMMAND_MAP_MARKER_HEIGHT, 1);
}

// A nearest-pixel copy of a w x h picture of the pitch given, stretched to
// dw x dh at (x, y) of a 640-pitch buffer; colour 0 is not drawn when transparent.
void stretch(const std::uint8_t* source, int pitch, int w, int h, std::uint8_t* buffer, int x, int y, int dw, int dh,
             bool transparent)
{
    for (int r = 0; r < dh; ++r) {
        const int ty = y + r;
        // Clipping is done for each target pixel, so a picture partly off the screen keeps its
        // scale and loses only what lies outside.
        if (ty < 0 || ty >= SCREEN_ROWS) {
            continue;
        }
        // Integer division picks the source row: with h = 3 and dh = 12, target rows 0 to 3 read
        // row 0, 4 to 7 row 1 and 8 to 11 row 2. Columns work the same way.
        const int sy = r * h / dh;
        for (int c = 0; c < dw; ++c) {
            const int tx = x + c;
            if (tx < 0 || tx >= SCREEN_PITCH) {
                continue;
            }
            const std::uint8_t p = source[sy * pitch + c * w / dw];
            if (p != 0 || !transparent) {
                buffer[ty * SCREEN_PITCH + tx] = p;
            }
        }
    }
}

void draw_hex_terrain(std::uint8_t* buffer, const CommandMapLayout& layout, int column, int row)
{
    int x = 0;
    int y = 0;
    command_map_hex_xy(layout, column, row, &x, &y);
    const WorldHex& h = gWorld[column][row];
    const std::uint8_t* base = overview_mini_tile(h.tile_index);
    if (!base) {
        // A 3 x 3 picture of one colour goes through the same stretch as a real tile, so the hex
        // does not keep what the buffer held before.
        const std::uint8_t ground[9] = {kMapGround, kMapGround, kMapGround, kMapGround, kMapGround,
                                        kMapGround, kMapGround, kMapGround, kMapGround};
        stretch(ground, 3, 3, 3, buffer, x, y, layout.cell_width, layout.cell_height, false);
    } else {
        stretch(base, 3, 3, 3, buffer, x, y, layout.cell_width, layout.cell_height, false);
    }
    // The overlays go over the base in slot order; empty slots and overlays without a mini tile
    // are passed over.
    for (int k = 0; k < MAX_OVERLAYS; ++k) {
        if (h.overlay_ids[k] != NO_NOTHING) {
            if (const std::uint8_t* overlay = overview_mini_tile(h.overlay_index[k])) {
                stretch(overlay, 3, 3, 3, buffer, x, y, layout.cell_width, layout.cell_height, false);
            }
        }
    }
}

void draw_marker(std::uint8_t* buffer, const Sprite* markers, const CommandMapLayout& layout, int marker, int x,
                 int y)
{
    // The first sprite carries the count of the whole table. The -1 of command_map_marker for an
    // invalid unit ends here too.
    if (!markers || marker < 0 || marker >= markers[0].count || !markers[marker].pixels) {
        return;
    }
    const Sprite& s = markers[marker];
    // The pixels lie inside the wide sheet, hence its pitch instead of the marker's width. Colour
    // 0 lets the terrain show around the figure.
    stretch(s.pixels, SCREEN_PITCH, s.width, s.height, buffer, x, y, layout.cell_width, layout.cell_height, true);
}

}  // namespace

const char* command_tent_picture(int side)
{
    return side == 1 ? "ucommand.lbm" : "ccommand.lbm";
}

const char* command_tent_colour_map(int side)
{
    return side == 1 ? "u5color.lbm" : "c5color.lbm";
}

// Each side has a pair of neighbouring cursors, the plain one and the one over a hot spot: 29 and
// 30 for side 1, 21 and 22 for any other value.
int command_tent_cursor(int side)
{
    return side == 1 ? 29 : 21;
}

int command_tent_hover_cursor(int side)
{
    return command_tent_cursor(side) + 1;
}

// Returns 0 for a missing map, a point off the screen or a colour outside the table. A pixel of
// colour 3, for example, gives command 101.
int tent_command_at(const unsigned char* colour_map, int x, int y)
{
    if (!colour_map || x < 0 || y < 0 || x >= SCREEN_PITCH || y >= SCREEN_ROWS) {
        return 0;
    }
    const int colour = colour_map[y * SCREEN_PITCH + x];
    for (const TentHotSpot& spot : kTentHotSpots) {
        if (spot.colour == colour) {
            return spot.command;
        }
    }
    return 0;
}

void tent_command(int command)
{
    switch (command) {
    case 103:
        // Set before the change of screen, so that the report finds it when it opens. Command 102
        // leaves it alone because it goes to the battle.
        return_to_tent = 1;
        change_screen_state(PHASE_OBJECTIVES_REPORT);
        break;
    case 102:
        shell_hooks.return_to_game();
        break;
    case 101:
        return_to_tent = 1;
        change_screen_state(PHASE_REINFORCEMENT_REPORT);
        break;
    case 104:
        return_to_tent = 1;
        // The casualty report is shown by the game-over state, here with the way back to the tent
        // marked.
        change_screen_state(PHASE_GAME_OVER);
        break;
    case 105:
        return_to_tent = 1;
        // Of the tent's commands only this one sets battle_visit, and it must do so before the
        // purchase screen opens.
        battle_visit = 1;
        change_screen_state(PHASE_WEAPON_PURCHASE);
        break;
    default:
        break;
    }
}

const Sprite* command_tent_help_strip()
{
    return g_tent.help_strip;
}

CommandMapLayout command_map_layout(int columns, int rows)
{
    CommandMapLayout layout{};
    // At least one column and one row, so the divisions below cannot meet a zero.
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    // Odd columns stand half a row higher, so the height holds half a row more.
    layout.scale = std::min({kLargestScale, static_cast<double>(kMapBoxWidth) / (COMMAND_MAP_MARKER_WIDTH * columns),
                             static_cast<double>(kMapBoxHeight) / (COMMAND_MAP_MARKER_HEIGHT * rows + 4)});
    // Rounded down, but never to nothing: on a very large map a cell still covers one pixel.
    layout.cell_width = std::max(1, static_cast<int>(std::floor(COMMAND_MAP_MARKER_WIDTH * layout.scale)));
    layout.cell_height = std::max(1, static_cast<int>(std::floor(COMMAND_MAP_MARKER_HEIGHT * layout.scale)));
    layout.stagger = static_cast<int>(std::floor(4 * layout.scale));
    const int width = static_cast<int>(std::floor(COMMAND_MAP_MARKER_WIDTH * layout.scale * columns));
    const int height = static_cast<int>(std::floor(COMMAND_MAP_MARKER_HEIGHT * layout.scale * rows)) + layout.stagger;
    layout.left = kMapBoxX + (kMapBoxWidth - width) / 2;
    // The stagger is added because odd columns are raised from this line. In the 20 x 20 example
    // the height is 410 and top is 25, so column 1 of row 0 starts at 15, the upper edge of the
    // box.
    layout.top = kMapBoxY + (kMapBoxHeight - height) / 2 + layout.stagger;
    return layout;
}

// Rounds the product of scale and index instead of adding up rounded cells, so the error does not
// grow across the map. At scale 1.25, column 3 starts at 37, whereas three cells of 12 would give
// 36.
void command_map_hex_xy(const CommandMapLayout& layout, int column, int row, int* x, int* y)
{
    *x = layout.left + static_cast<int>(std::floor(COMMAND_MAP_MARKER_WIDTH * layout.scale * column));
    *y = layout.top + static_cast<int>(std::floor(COMMAND_MAP_MARKER_HEIGHT * layout.scale * row)) -
         ((column & 1) != 0 ? layout.stagger : 0);
}

int command_map_marker(int unit)
{
    if (unit < 0 || unit >= gNumUnits) {
        return -1;
    }
    // The branch of the unit's type: 1 infantry, 2 cavalry, 3 artillery.
    const int branch = unit_type(unit).branch_id;
    // Any branch outside 1 to 3 shares the fourth marker of its side. A cavalry unit of side 1
    // gives 1 + 4 = 5.
    const int arm = branch >= 1 && branch <= 3 ? branch - 1 : 3;
    return arm + (gUnitDataTable[unit].side == 1 ? 4 : 0);
}

void draw_command_map(unsigned char* buffer, const Sprite* markers)
{
    if (!buffer) {
        return;
    }
    // The size is held to the bounds of the world table, since both loops below index gWorld with
    // it.
    const int columns = std::clamp(gMapDesc.xsize, 0, VOK_MAX_MAP_X);
    const int rows = std::clamp(gMapDesc.ysize, 0, VOK_MAX_MAP_Y);
    if (columns == 0 || rows == 0) {
        return;
    }
    const CommandMapLayout layout = command_map_layout(columns, rows);
    // Even columns first: the raised odd columns overlap them as on the map.
    for (int row = 0; row < rows; ++row) {
        for (int parity = 0; parity < 2; ++parity) {
            for (int column = parity; column < columns; column += 2) {
                draw_hex_terrain(buffer, layout, column, row);
            }
        }
    }
    // A second pass over the map, because terrain drawn later would otherwise cover markers of
    // neighbouring hexes.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const WorldHex& h = gWorld[column][row];
            if (h.num_units <= 0) {
                continue;
            }
            // A hex gets one marker at most, that of the first unit in its stack; if that unit is
            // not visible, the hex shows terrain only.
            const int unit = h.unit_num[0];
            if (unit < 0 || unit >= gNumUnits || !VOK_is_unit_visible(unit)) {
                continue;
            }
            int x = 0;
            int y = 0;
            command_map_hex_xy(layout, column, row, &x, &y);
            draw_marker(buffer, markers, layout, command_map_marker(unit), x, y);
        }
    }
}

LParam CommandTentWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    if (CurrentPhase == PHASE_COMMAND_MAP) {
        return CommandMapWndProc(window, message, wparam, lparam);
    }
    return CommandTentScreenWndProc(window, message, wparam, lparam);
}

LParam CommandTentScreenWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    // The hot spots take the mouse first; a left click elsewhere does nothing.
    if (message >= MSG_FIRST_MOUSE && message <= MSG_LAST_MOUSE) {
        return ui_route_mouse_message(g_tent.controls, window, message, wparam, lparam);
    }
    switch (message) {
    case MSG_CREATE: {
        // The tent is open again, so the request to come back to it is fulfilled.
        return_to_tent = 0;
        g_saved_input_mode = input_mode;
        input_mode = INPUT_FULL_SCREEN;
        const int side = tent_side_is_union() ? 1 : 0;
        (void)load_full_screen_picture(command_tent_picture(side));
        free_tent();
        // The colour map: every pixel of a hot spot has its colour, the rest another.
        Palette unused{};
        const char* path = host_hooks.find_pics_file(command_tent_colour_map(side));
        // No path or no buffer counts as a missing picture, so the branch below covers those cases
        // as well.
        const int loaded = path && picture_buffer ? load_lbm(path, picture_buffer, &unused) : PICTURE_MISSING;
        if (loaded != PICTURE_LOADED && picture_buffer) {
            if (loaded == PICTURE_MISSING) {
                (void)warning_message("The tent's colour map \"pics\\%s\" cannot be read.",
                                      command_tent_colour_map(side));
            }
            // The hot spots use colours 1 to 5. A map of zeros matches none of them, whereas
            // leftovers of another picture could create hot spots in odd places.
            std::memset(picture_buffer, 0, SCREEN_BYTES);
        }
        // Cut from the tent's own picture, so it has to follow load_full_screen_picture.
        g_tent.help_strip = make_sprite_cells(&kHelpStripCell, background_buffer, 1);
        HotSpotRow rows[TENT_HOT_SPOTS];
        for (int i = 0; i < TENT_HOT_SPOTS; ++i) {
            // Hot spots are numbered from 1; the colour ties each one to its pixels in
            // picture_buffer.
            rows[i] = {i + 1, kTentHotSpots[i].colour, kTentHotSpots[i].command, kTentHotSpots[i].help_id};
        }
        g_tent.controls = add_hot_spots(nullptr, rows, picture_buffer, TENT_HOT_SPOTS,
                                        command_tent_hover_cursor(side), command_tent_cursor(side));
        // The guest of a live link follows the host's screens.
        ui_refuse_input_when(g_tent.controls, UI_HOT_SPOT, is_live_link_guest);
        screen_cursor = command_tent_cursor(side);
        return 0;
    }
    case MSG_DESTROY:
        free_tent();
        input_mode = g_saved_input_mode;
        palette_reset_pending = 1;
        return default_window_procedure(window, message, wparam, lparam);
    case MSG_PAINT:
        paint_full_screen(window, nullptr);
        return 0;
    case MSG_CONTROL_PRESSED:
        // The control hands over the command from its row of the table, not its number.
        tent_command(static_cast<int>(wparam));
        return 1;
    case MSG_SYSTEM_COMMAND:
        if (wparam == SYSTEM_CLOSE) {
            destroy_window(window);
            host_hooks.exit_program();
            return 0;
        }
        return default_window_procedure(window, message, wparam, lparam);
    default:
        return full_screen_default(window, message, wparam, lparam);
    }
}

LParam CommandMapWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_CREATE:
        (void)load_full_screen_picture("cmdmap.lbm");
        cut_markers();
        // The map's colours come from the overview's mini tiles, for the light in force.
        VOK_load_overview_tiles();
        return 0;
    case MSG_DESTROY:
        palette_reset_pending = 1;
        clear_full_screen();
        free_markers();
        return 0;
    case MSG_PAINT:
        // No finished map is kept: each paint draws it again from the current world and units,
        // over the picture in the screen buffer.
        paint_full_screen(window, [] { draw_command_map(screen_buffer, g_tent.markers); });
        return 0;
    case MSG_LEFT_DOWN:
        // The request is used up here, so a map opened later straight from the battle goes back to
        // the game on a click.
        if (return_to_tent) {
            return_to_tent = 0;
            change_screen_state(PHASE_COMMAND_TENT);
        } else {
            shell_hooks.return_to_game();
        }
        return 0;
    default:
        return full_screen_default(window, message, wparam, lparam);
    }
}

// Releases what either screen still holds and forgets the saved input mode; input_mode itself is
// left as it is.
void reset_command_tent()
{
    free_tent();
    free_markers();
    g_saved_input_mode = 0;
}
RESET_ENTRY(reset_command_tent);
