// The screen sprite sets, their loaders, the frame painters, the smoke sprites and the overlay commands.
#include "view/screen_sprites.h"

#include <algorithm>
#include <vector>

#include "data/sound_rows.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/work_buffers.h"
#include "ui/message_box.h"
#include "view/hex_tiles.h"
#include "view/map_painting.h"
#include "view/map_view.h"

// Cuts the interface's sprite sets out of three picture sheets and draws frames, buttons and smoke
// with them. It also keeps the on/off state of the map overlays and unit highlights. A set number
// from ScreenSpriteSet picks both the cell table and the store in kSets; cut_set empties the
// store, adds a slot for each cell and binds the slots to the sheet's pixels. The painters then
// address sprites by slot number, so cell order matters. The toggles change flags first, copy them
// into separate menu check marks and then ask for a repaint.
Sprite hex_cursor_sprites[MAX_HEX_CURSOR_SPRITES];
Sprite button_sprites[MAX_BUTTON_SPRITES];
Sprite panel_sprites[MAX_PANEL_SPRITES];
Sprite in_game_button_sprites[MAX_IN_GAME_BUTTONS];
Sprite weapon_strip_sprites[MAX_WEAPON_STRIPS];
Sprite commander_flag_sprites[MAX_COMMANDER_FLAGS];
Sprite dug_in_sprites[MAX_DUG_IN_MARKS];
Sprite night_unit_sprites[MAX_NIGHT_UNIT_SPRITES];
Sprite combat_effect_sprites[MAX_COMBAT_EFFECTS];
Sprite screen_part_sprites[MAX_SCREEN_PARTS];
Sprite small_screen_part_sprites[MAX_SMALL_SCREEN_PARTS];
Sprite condition_sprites[MAX_CONDITION_SPRITES];
int hex_cursor_count = 0;
int button_sprite_count = 0;
int panel_sprite_count = 0;
int in_game_button_count = 0;
int weapon_strip_count = 0;
int commander_flag_count = 0;
int dug_in_count = 0;
int night_unit_count = 0;
int combat_effect_count = 0;
int screen_part_count = 0;
int small_screen_part_count = 0;
int condition_sprite_count = 0;
// The pixels of "mouse01.lbm", shared by nine sets. It is allocated on first use by sheet_page and
// owned here until reset_screen_sprites deletes it.
std::uint8_t* mouse_sprite_page = nullptr;

// 0 means no highlight; 1 to 6 select the command at index mode - 1 of kHighlightCommands.
int highlight_mode = 0;
LOCAL_STATE(highlight_mode);
// Parallel to vok_overlay_commands: flag i belongs to the command in row i.
int vok_overlay_flags[NUM_VOK_OVERLAYS] = {};
LOCAL_STATE(vok_overlay_flags);

// Flag i of board_overlay_flags belongs to command i here. The order also decides which command
// get_map_overlay_command reports if several flags are set.
const int board_overlay_commands[NUM_BOARD_OVERLAYS] = {40058, 40060, 40061, 40064, 40065,
                                                        40016, 40062, 40066, 40092, 40105};
int board_overlay_flags[NUM_BOARD_OVERLAYS] = {};
LOCAL_STATE(board_overlay_flags);
int board_display_switches[NUM_BOARD_DISPLAY_SWITCHES] = {};
LOCAL_STATE(board_display_switches);

// The middle number is the exclusion group used by toggle_vok_hex_info_overlay: turning on one
// entry of groups 0 to 2 turns off the others of its group. In the texts, & marks the menu's
// access key and the tab sets off the shortcut.
const VokOverlayCommand vok_overlay_commands[NUM_VOK_OVERLAYS] = {
    {40156, 0, "Unit &Firepower\tF2"},     {40157, 0, "&Natural Cover\tF3"},
    {40158, 0, "Movement Ma&x\tF4"},       {40159, 1, "Unit &Morale Level\tF5"},
    {40160, 1, "&Prepared Cover\tF6"},     {40171, 1, "Movement &Remaining\tF7"},
    {40167, 1, "&Show Terrain Mod ID#'s"}, {40170, 2, "Terrain Morale &Boost\tF8"},
    {40163, 2, "Terrain &Height\tF9"},     {40164, 2, "&Toggle Hexnumbers\tF10"},
    {40165, 3, "&Victory Points\tF11"},    {40166, 4, "&Labels\tF12"},
};

namespace {

constexpr int kSheetLoadError = -73;
// These two must agree with the group numbers of the Victory Points and Labels rows in
// vok_overlay_commands, as their clearing rules differ from those of the other groups.
constexpr int kVictoryPointsGroup = 3;
constexpr int kLabelsGroup = 4;

// The highlight modes' commands, by mode 1 to 6.
constexpr int kHighlightCommands[6] = {40154, 40174, 40175, 40176, 40177, 40178};
// The menu's check marks of the highlight commands and the overlay commands.
int highlight_checks[6] = {};
// A copy of vok_overlay_flags for the menu; it changes only in update_vok_hex_info_overlay_menu
// and on reset, so code that writes the flags directly must refresh it.
int vok_overlay_checks[NUM_VOK_OVERLAYS] = {};

struct SetStore {
    Sprite* table;
    int* counter;
    int room;
};
// Indexed by ScreenSpriteSet, just like screen_sprite_set_cells. The rows must keep the enum's
// order, or a set's cells would land in another set's table.
const SetStore kSets[NUM_SCREEN_SPRITE_SETS] = {
    {hex_cursor_sprites, &hex_cursor_count, MAX_HEX_CURSOR_SPRITES},
    {button_sprites, &button_sprite_count, MAX_BUTTON_SPRITES},
    {panel_sprites, &panel_sprite_count, MAX_PANEL_SPRITES},
    {in_game_button_sprites, &in_game_button_count, MAX_IN_GAME_BUTTONS},
    {weapon_strip_sprites, &weapon_strip_count, MAX_WEAPON_STRIPS},
    {commander_flag_sprites, &commander_flag_count, MAX_COMMANDER_FLAGS},
    {dug_in_sprites, &dug_in_count, MAX_DUG_IN_MARKS},
    {night_unit_sprites, &night_unit_count, MAX_NIGHT_UNIT_SPRITES},
    {combat_effect_sprites, &combat_effect_count, MAX_COMBAT_EFFECTS},
    {screen_part_sprites, &screen_part_count, MAX_SCREEN_PARTS},
    {small_screen_part_sprites, &small_screen_part_count, MAX_SMALL_SCREEN_PARTS},
    {condition_sprites, &condition_sprite_count, MAX_CONDITION_SPRITES},
};

// Loads a 640 x 480 sheet into the page; a sheet that cannot be found or read
// stops the program with its path.
void load_sheet(int sheet, std::uint8_t* page)
{
    note_map_pictures_changed();
    const char* name = screen_sheet_names[sheet];
    const char* path = host_hooks.find_pics_file(name);
    std::vector<std::uint8_t> scratch(SCREEN_BYTES);
    // The checks run left to right, so the loader is not called with a null path or page. A null
    // page ends in the same fatal error as an unreadable sheet.
    if (!path || !page || load_lbm_fullscreen(path, page, nullptr, scratch.data()) != PICTURE_LOADED) {
        fatal_error(kSheetLoadError, path ? path : name, __FILE__, __LINE__);
    }
}

// Only the mouse sheet is loaded on demand. The other two pages are returned as they are, so
// load_screen_part_sprites has to fill them.
std::uint8_t* sheet_page(int sheet)
{
    switch (sheet) {
    case SHEET_MOUSE01:
        if (!mouse_sprite_page) {
            mouse_sprite_page = new std::uint8_t[SCREEN_BYTES]();
            load_sheet(SHEET_MOUSE01, mouse_sprite_page);
        }
        return mouse_sprite_page;
    case SHEET_SCRNPART:
        return screen_part_page;
    default:
        return weapon_part_page;
    }
}

// Empties the set and cuts every cell of its table from its sheet.
void cut_set(int set)
{
    note_map_pictures_changed();
    const ScreenSpriteSetCells& cells = screen_sprite_set_cells[set];
    // The counter goes back to 0 first so that a repeated load refills the same slots; otherwise
    // the new cells would be appended behind the old ones until the room ran out.
    const SetStore& store = kSets[set];
    *store.counter = 0;
    for (int i = 0; i < cells.count; ++i) {
        const SpriteCell& c = cells.cells[i];
        // The slot number equals the cell's index as long as each cell fits in the room; a cell
        // beyond it is dropped, since the -1 is not looked at here.
        add_sprite_slot(store.table, store.counter, c.x, c.y, c.width, c.height, c.transparent, store.room);
    }
    // Binding comes last because it needs the final count; until then the new slots carry a null
    // pointer.
    bind_sprite_table(*store.counter, store.table, sheet_page(cells.sheet));
}

void draw_tile(int tile, std::uint8_t* buffer, int x, int y)
{
    PutSprite(tile, panel_sprites, buffer, x, y, nullptr, __FILE__, __LINE__);
}

}  // namespace

// Gives null for a set number outside the enum, so callers passing unchecked numbers must test the
// result.
Sprite* screen_sprite_table(int set)
{
    return set >= 0 && set < NUM_SCREEN_SPRITE_SETS ? kSets[set].table : nullptr;
}

int* screen_sprite_counter(int set)
{
    return set >= 0 && set < NUM_SCREEN_SPRITE_SETS ? kSets[set].counter : nullptr;
}

// Appends one cell to a set and returns its slot number, or -1 with nothing changed when the
// counter is negative or the room is used up.
int add_sprite_slot(Sprite* set, int* counter, int x, int y, int width, int height, int transparent, int room)
{
    const int old_ctr = *counter;
    const int max_sprites = room;
    VOK_ASSERT(old_ctr >= 0 && old_ctr < max_sprites);
    if (old_ctr < 0 || old_ctr >= max_sprites) {
        return -1;
    }
    // A cell is kept inside its sheet, so that no row reads past the page.
    if (x < 0) {
        // Cutting at the left or top edge shortens the cell by the part outside: x -5 with width
        // 20 becomes x 0 with width 15.
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    // The second night unit cell shows the case: 577 + 64 = 641 is one past the 640 columns, so
    // its width becomes 63.
    if (x + width > SCREEN_PITCH) {
        width = SCREEN_PITCH - x;
    }
    if (y + height > SCREEN_ROWS) {
        height = SCREEN_ROWS - y;
    }
    // A cell wholly outside the sheet turns into an empty one but still takes a slot, so the
    // numbers of the cells after it do not shift.
    if (x >= SCREEN_PITCH || y >= SCREEN_ROWS || width < 0 || height < 0) {
        x = 0;
        y = 0;
        width = 0;
        height = 0;
    }
    set[old_ctr] = {x, y, width, height, transparent, 0, 0, old_ctr + 1, nullptr};
    *counter = old_ctr + 1;
    return old_ctr;
}

void load_button_sprites()
{
    cut_set(SET_BUTTON_PIECES);
    const int ctr = button_sprite_count;
    // The count must stay strictly below the capacity, so a completely full table fails this check
    // too.
    VOK_ASSERT(ctr >= 0 && ctr < MAX_BUTTON_SPRITES);
}

void load_in_game_button_sprites()
{
    cut_set(SET_IN_GAME_BUTTONS);
    const int ctr = in_game_button_count;
    VOK_ASSERT(ctr >= 0 && ctr < MAX_IN_GAME_BUTTONS);
}

void load_panel_frame_sprites()
{
    cut_set(SET_PANEL_TILES);
    const int ctr = panel_sprite_count;
    VOK_ASSERT(ctr >= 0 && ctr < MAX_PANEL_SPRITES);
}

void init_hex_cursor_sprites()
{
    cut_set(SET_HEX_CURSORS);
    // Besides cutting the cursors, this sets the map geometry of the half zoom, which
    // load_all_screen_sprites does not do when it cuts the same set.
    map_view_geometry[HALF_ZOOM] = {24, 12, 27, 15};
}

void load_screen_part_sprites()
{
    // Both pages are filled before any set is cut from them. The small screen parts share the
    // first sheet but are cut only in load_all_screen_sprites.
    load_sheet(SHEET_SCRNPART, screen_part_page);
    load_sheet(SHEET_WEAPPART, weapon_part_page);
    cut_set(SET_SCREEN_PARTS);
    cut_set(SET_CONDITION_PICTURES);
}

void load_all_screen_sprites()
{
    cut_set(SET_HEX_CURSORS);
    cut_set(SET_WEAPON_STRIPS);
    load_screen_part_sprites();
    cut_set(SET_COMBAT_EFFECTS);
    cut_set(SET_COMMANDER_FLAGS);
    cut_set(SET_NIGHT_UNITS);
    cut_set(SET_DUG_IN_MARKS);
    // Stays after load_screen_part_sprites, which loads the sheet these cells come from.
    cut_set(SET_SMALL_SCREEN_PARTS);
}

void load_interface_sprites()
{
    load_button_sprites();
    load_in_game_button_sprites();
    load_panel_frame_sprites();
    init_hex_cursor_sprites();
    load_screen_part_sprites();
    VOK_load_fallback_hex_pages();
    VOK_load_misc_map_sprites();
}

// Tiles the box with a 3 x 3 set: band picks the top, middle or bottom row of tiles, across the
// left, middle or right one. Sizes round up to whole tiles, so a box 100 wide takes (100 + 31) /
// 32 = 4 columns and paints 128 pixels, past x2. At least two columns and rows are drawn so that
// all four corners appear.
void draw_box_frame(std::uint8_t* buffer, int x1, int y1, int x2, int y2)
{
    constexpr int kTile = 32;
    const int columns = std::max(2, (x2 - x1 + kTile - 1) / kTile);
    const int rows = std::max(2, (y2 - y1 + kTile - 1) / kTile);
    for (int r = 0; r < rows; ++r) {
        const int band = r == 0 ? 0 : r == rows - 1 ? 2 : 1;
        for (int c = 0; c < columns; ++c) {
            const int across = c == 0 ? 0 : c == columns - 1 ? 2 : 1;
            draw_tile(band * 3 + across, buffer, x1 + c * kTile, y1 + r * kTile);
        }
    }
}

void draw_button_frame(std::uint8_t* buffer, int state, int x1, int y, int x2)
{
    constexpr int kPiece = 20;
    int first = 0;
    int middle = 0;
    int last = 0;
    // The bits are tested in order of precedence: a button both pressed and focused is drawn
    // pressed.
    if (state & BUTTON_PRESSED) {
        first = 3, middle = 4, last = 5;
    } else if (state & BUTTON_FOCUSED) {
        first = 6, middle = 7, last = 8;
    } else if (state & BUTTON_UP) {
        first = 0, middle = 1, last = 2;
    }
    // Rounded up to whole pieces: a width of 50 gives (50 + 19) / 20 = 3, one each of first,
    // middle and last. A width of 20 or less gets only the first piece, and an empty width draws
    // nothing.
    const int pieces = (x2 - x1 + kPiece - 1) / kPiece;
    for (int i = 0; i < pieces; ++i) {
        const int piece = i == 0 ? first : i == pieces - 1 ? last : middle;
        PutSprite(piece, button_sprites, buffer, x1 + i * kPiece, y, nullptr, __FILE__, __LINE__);
    }
}

namespace {
// The program's message box draws its frame and buttons with these sets and
// clicks with the button sound.
[[maybe_unused]] const bool kMessageBoxArt =
    (register_message_box_art(MessageBoxArt{draw_box_frame, draw_button_frame, SFX_BUTTON_CLICK}), true);
}  // namespace

void draw_picture_frame(const ClipBox& rectangle, const Sprite* tiles)
{
    draw_picture_frame_into(back_buffer, rectangle, tiles);
}

// Draws the frame 3 pixels outside the rectangle from eight tiles: 0 to 2 along the top, 3 and 4
// at the sides, 5 to 7 along the bottom. The inside is not filled.
void draw_picture_frame_into(std::uint8_t* buffer, const ClipBox& rectangle, const Sprite* tiles)
{
    constexpr int kTile = 32;
    const int left = rectangle.left - 3;
    const int top = rectangle.top - 3;
    const int right = rectangle.right + 3;
    const int bottom = rectangle.bottom + 3;
    auto put = [&](int tile, int x, int y) { PutSprite(tile, tiles, buffer, x, y, nullptr, __FILE__, __LINE__); };
    for (int x = left + kTile; x < right - kTile; x += kTile) {
        put(1, x, top);
        put(6, x, bottom - 3);
    }
    for (int y = top + kTile; y < bottom - kTile; y += kTile) {
        put(3, left, y);
        put(4, right - 3, y);
    }
    // The corners go last because the edge runs step by whole tiles and may overrun. With left 10
    // and right 110 the frame spans 7 to 113; the top tiles start at 39 and 71, and the corner at
    // 81 covers the end of the second.
    put(0, left, top);
    put(2, right - kTile, top);
    put(5, left, bottom - kTile);
    put(7, right - kTile, bottom - kTile);
}

void draw_sprite_at_window(WindowHandle window, int sprite, const Sprite* set, int x, int y)
{
    int origin_x = 0;
    int origin_y = 0;
    // Carries the window's own origin into the main window's coordinates, so x and y count from
    // the corner of the given window.
    map_window_point(window, get_main_window(), &origin_x, &origin_y);
    PutSprite(sprite, set, screen_buffer, origin_x + x, origin_y + y, NO_CLIP, __FILE__, __LINE__);
}

void draw_smoke_sprite(int kind, int x, int y)
{
    // The kind doubles as the slot number in the combat effects, where the smoke cells come first;
    // without this test another number would draw a burst or a flash.
    if (kind != SMOKE_LARGE && kind != SMOKE_SMALL) {
        warning_message("unknown smoke type");
        return;
    }
    PutSprite(kind, combat_effect_sprites, screen_buffer, x, y, &clip_area, __FILE__, __LINE__);
}

void toggle_unit_highlight_mode(int command)
{
    for (int& check : highlight_checks) {
        check = 0;
    }
    for (int mode = 1; mode <= 6; ++mode) {
        if (kHighlightCommands[mode - 1] != command) {
            continue;
        }
        // Choosing the active mode again switches it off; its check mark was already cleared
        // above.
        if (highlight_mode == mode) {
            highlight_mode = 0;
        } else {
            highlight_mode = mode;
            highlight_checks[mode - 1] = 1;
        }
        break;
    }
    refresh_overview_window(1);
}

// Rebuilds the check marks from highlight_mode, for use after the mode was changed by something
// other than the toggle.
void update_highlight_mode_menu()
{
    for (int mode = 1; mode <= 6; ++mode) {
        highlight_checks[mode - 1] = highlight_mode == mode ? 1 : 0;
    }
}

int vok_overlay_on(int command)
{
    for (int i = 0; i < NUM_VOK_OVERLAYS; ++i) {
        if (vok_overlay_commands[i].command == command) {
            return vok_overlay_flags[i];
        }
    }
    return 0;
}

int any_vok_overlay_on()
{
    for (const int flag : vok_overlay_flags) {
        if (flag) {
            return 1;
        }
    }
    return 0;
}

// Switches one overlay and clears those that may not be shown with it. With 40156, 40159 and 40166
// on, choosing 40157 clears 40156 (same group 0) and leaves the other two; choosing 40165 clears
// them all. An unknown command changes nothing and repaints nothing.
void toggle_vok_hex_info_overlay(int command)
{
    int index = -1;
    for (int i = 0; i < NUM_VOK_OVERLAYS; ++i) {
        if (vok_overlay_commands[i].command == command) {
            index = i;
        }
    }
    if (index < 0) {
        return;
    }
    const int group = vok_overlay_commands[index].group;
    const bool was_on = vok_overlay_flags[index] != 0;
    // Switching an overlay off skips the whole loop, so the others stay as they are.
    for (int i = 0; i < NUM_VOK_OVERLAYS && !was_on; ++i) {
        const int other = vok_overlay_commands[i].group;
        // Victory Points clears every other overlay; Labels and the numbers
        // clear Victory Points; a number clears the others of its group.
        const bool clear = group == kVictoryPointsGroup ? other != kVictoryPointsGroup
                           : group == kLabelsGroup      ? other == kVictoryPointsGroup
                                                        : other == group || other == kVictoryPointsGroup;
        if (clear) {
            vok_overlay_flags[i] = 0;
        }
    }
    // Set after the loop, since an entry of groups 0 to 2 matches its own group there and has its
    // own flag cleared.
    vok_overlay_flags[index] = was_on ? 0 : 1;
    update_vok_hex_info_overlay_menu();
    refresh_map_window(1);
}

void update_vok_hex_info_overlay_menu()
{
    for (int i = 0; i < NUM_VOK_OVERLAYS; ++i) {
        vok_overlay_checks[i] = vok_overlay_flags[i] ? 1 : 0;
    }
}

// Returns the first board overlay that is on, or -1 when none is.
int get_map_overlay_command()
{
    for (int i = 0; i < NUM_BOARD_OVERLAYS; ++i) {
        if (board_overlay_flags[i]) {
            return board_overlay_commands[i];
        }
    }
    return -1;
}

void set_map_overlay_command(int command)
{
    // -1 is what get_map_overlay_command gives for no overlay; passing it here leaves the current
    // flags alone, so use clear_map_overlays to switch them off.
    if (command == -1) {
        return;
    }
    // Everything is cleared before the match, so at most one board overlay is on afterwards, and a
    // command not in the table leaves none on.
    clear_map_overlays();
    for (int& flag : board_display_switches) {
        flag = 0;
    }
    for (int i = 0; i < NUM_BOARD_OVERLAYS; ++i) {
        if (board_overlay_commands[i] == command) {
            board_overlay_flags[i] = 1;
        }
    }
}

void clear_map_overlays()
{
    for (int& flag : board_overlay_flags) {
        flag = 0;
    }
}

// Returns 0 or 1 for an overlay or highlight command and -1 for one that belongs to neither, so a
// caller can tell unchecked from unknown.
int overlay_menu_check(int command)
{
    for (int i = 0; i < NUM_VOK_OVERLAYS; ++i) {
        if (vok_overlay_commands[i].command == command) {
            return vok_overlay_checks[i];
        }
    }
    for (int mode = 1; mode <= 6; ++mode) {
        if (kHighlightCommands[mode - 1] == command) {
            return highlight_checks[mode - 1];
        }
    }
    return -1;
}

void reset_screen_sprites()
{
    delete[] mouse_sprite_page;
    // The null pointer makes sheet_page load the sheet again at the next cut. The tables are
    // emptied in the same reset because their slots were bound to the deleted page; the other two
    // pages are not freed here.
    mouse_sprite_page = nullptr;
    for (const SetStore& store : kSets) {
        *store.counter = 0;
        for (int i = 0; i < store.room; ++i) {
            store.table[i] = {};
        }
    }
    highlight_mode = 0;
    clear_map_overlays();
    for (int& flag : board_display_switches) {
        flag = 0;
    }
    for (int i = 0; i < NUM_VOK_OVERLAYS; ++i) {
        vok_overlay_flags[i] = 0;
        vok_overlay_checks[i] = 0;
    }
    for (int& check : highlight_checks) {
        check = 0;
    }
}
RESET_ENTRY(reset_screen_sprites);
