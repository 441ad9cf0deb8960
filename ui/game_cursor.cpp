// The drawn game cursor, its table and shapes, and the board map's hit test.
#include "ui/game_cursor.h"

#include <cstdio>

#include <algorithm>
#include <cstring>

#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "ui/mouse_areas.h"

int input_mode = INPUT_NORMAL;
int screen_cursor = 0;
int load_save_cursor = 0;
int mouse_x = 0;
int mouse_y = 0;
MouseCursorShape s_mouse_cursors[MAX_NUM_OF_MOUSE_SPRITES];
int NumOfMouseCursors = 0;
Sprite* mouse_cursor_sprites = nullptr;
LOCAL_STATE(input_mode);
LOCAL_STATE(screen_cursor);
LOCAL_STATE(load_save_cursor);
LOCAL_STATE(mouse_x);
LOCAL_STATE(mouse_y);

namespace {

struct CursorState {
    const Sprite* table = nullptr;
    int shape = 0;
    int width = CURSOR_SIZE;
    int height = CURSOR_SIZE;
    int shown = 0;
    int redraw = 0;
    // Shown again after being hidden: the moves while it was hidden may have
    // gone to a box or a screen without this cursor, so the stored point is stale.
    int shown_again = 0;
    int draw_x = 320;  // the mouse in top-level-window coordinates
    int draw_y = 220;
    CursorBox saved{0, 0, 0, 0};
    int saved_valid = 0;  // the saved box is on the window and not yet taken off
    // The screen in force when the box was saved.
    int saved_screen = -1;
    CursorBox previous{0, 0, 0, 0};
    int previous_valid = 0;
    CursorBox copied{0, 0, 0, 0};
    WindowHandle window = NO_WINDOW;
    int chosen_area = -1;
    int index = 0;
    CursorAreaVeto veto = nullptr;
    std::uint8_t under[CURSOR_SIZE * CURSOR_SIZE] = {};
};
CursorState g_cursor;
LOCAL_STATE(g_cursor);
int g_loaded = 0;
LOCAL_STATE(g_loaded);
// Set once from above, kept across resets.
CursorScreenSource g_screen_source = nullptr;
std::uint8_t* g_cursor_sheet = nullptr;  // "mouse02.lbm", which the cursor cells point into

// The window the cursor is drawn over: over a screen that keeps its own
// pixels (the load and save screen) the cursor's box is shown in it, not on
// the frame beneath.
WindowHandle g_shown_over = NO_WINDOW;
LOCAL_STATE(g_shown_over);

int screen_in_force()
{
    return g_screen_source ? g_screen_source() : 0;
}

void reset_game_cursor()
{
    free_mouse_cursors();
    g_cursor = CursorState{};
    g_shown_over = NO_WINDOW;
    input_mode = INPUT_NORMAL;
    screen_cursor = load_save_cursor = 0;
    mouse_x = mouse_y = 0;
    std::memset(s_mouse_cursors, 0, sizeof s_mouse_cursors);
    NumOfMouseCursors = 0;
}
RESET_ENTRY(reset_game_cursor);

std::uint8_t* load_sheet(const char* name)
{
    const char* path = host_hooks.find_pics_file(name);
    if (!path) {
        char text[96];
        (void)std::snprintf(text, sizeof text, "File not found: %s", name);
        fatal_error(FATAL_PICTURE, text, __FILE__, __LINE__);
        return nullptr;
    }
    return load_lbm_partial(path, CURSOR_SHEET_ROWS, nullptr);
}

void show_screen_part(int x, int y, int width, int height)
{
    const WindowHandle top = get_top_level_window(g_shown_over);
    int lx = 0;
    int ly = 0;
    if (top != NO_WINDOW && top != get_main_window() && window_display_layer(top, &lx, &ly)) {
        int wx = x;
        int wy = y;
        map_window_point(get_main_window(), top, &wx, &wy);
        (void)wing_bit_blt(get_window_dc(top), wx, wy, width, height, screen_dc, x, y);
        return;
    }
    show_screen_box(x, y, width, height);
}

// Shows a box of the buffer on the window: the screen surface takes it first
// when the buffer is another one.
void show_box(const std::uint8_t* buffer, const CursorBox& box)
{
    if (box.width <= 0 || box.height <= 0) {
        return;
    }
    if (screen_buffer && buffer != screen_buffer) {
        for (int r = 0; r < box.height; ++r) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(box.y + r) * SCREEN_PITCH + box.x;
            std::memcpy(screen_buffer + at, buffer + at, static_cast<std::size_t>(box.width));
        }
    }
    show_screen_part(box.x, box.y, box.width, box.height);
}

}  // namespace

void forget_chosen_cursor_area()
{
    g_cursor.chosen_area = -1;
}

int add_cursor_shape(int id, int width, int height, int sprite)
{
    if (NumOfMouseCursors < 0 || NumOfMouseCursors >= MAX_NUM_OF_MOUSE_SPRITES) {
        VOK_ASSERT(NumOfMouseCursors >= 0 && NumOfMouseCursors < MAX_NUM_OF_MOUSE_SPRITES);
        return NumOfMouseCursors;
    }
    s_mouse_cursors[NumOfMouseCursors++] = MouseCursorShape{static_cast<std::int16_t>(id),
                                                            static_cast<std::int16_t>(width),
                                                            static_cast<std::int16_t>(height), sprite};
    return NumOfMouseCursors;
}

int find_cursor_shape(int id)
{
    for (int i = 0; i < NumOfMouseCursors; ++i) {
        if (s_mouse_cursors[i].id == id) {
            return i;
        }
    }
    return 0;
}

void fill_cursor_table()
{
    NumOfMouseCursors = 0;
    add_cursor_shape(0, CURSOR_SIZE, CURSOR_SIZE, 0);
    for (int id = 1; id <= 12; ++id) {
        add_cursor_shape(id, CURSOR_SIZE, CURSOR_SIZE, id - 1);
    }
    add_cursor_shape(14, CURSOR_SIZE, CURSOR_SIZE, 12);
    add_cursor_shape(13, CURSOR_SIZE, CURSOR_SIZE, 0);
    add_cursor_shape(16, CURSOR_SIZE, CURSOR_SIZE, 0);
    add_cursor_shape(15, CURSOR_SIZE, CURSOR_SIZE, 0);
    add_cursor_shape(17, CURSOR_SIZE, CURSOR_SIZE, 14);
    add_cursor_shape(18, CURSOR_SIZE, CURSOR_SIZE, 15);
    // The second rows of ids 17 and 18 are never found: ids 19 to 42 show sprites 18 to 41.
    for (int id = 17; id <= 42; ++id) {
        add_cursor_shape(id, CURSOR_SIZE, CURSOR_SIZE, id - 1);
    }
    VOK_ASSERT(NumOfMouseCursors >= 0 && NumOfMouseCursors <= MAX_NUM_OF_MOUSE_SPRITES);
}

int load_mouse_cursors()
{
    if (g_loaded) {
        warning_message("Should not be calling load_mouse_cursors twice");
        return NumOfMouseCursors;
    }
    std::uint8_t* sheet = load_sheet(CURSOR_SHEET_NAME);
    if (!sheet) {
        return 0;
    }
    g_cursor_sheet = sheet;
    mouse_cursor_sprites =
        make_sprite_table_at_row(MAX_NUM_OF_MOUSE_SPRITES, sheet, CURSOR_SHEET_FIRST_ROW, CURSOR_SIZE, CURSOR_SIZE, 1);
    g_loaded = 1;
    fill_cursor_table();
    return NumOfMouseCursors;
}

void free_mouse_cursors()
{
    if (g_cursor.table == mouse_cursor_sprites) {
        g_cursor.table = nullptr;
    }
    free_sprite_table(mouse_cursor_sprites);
    mouse_cursor_sprites = nullptr;
    free_lbm_partial(g_cursor_sheet);
    g_cursor_sheet = nullptr;
    g_loaded = 0;
}

void SetupMouseShape(int shape, const Sprite* table)
{
    if (!table) {
        fatal_error(FATAL_PICTURE, "#18 error -- SetupMouseShape(1), empty sprite pointer", __FILE__, __LINE__);
        return;
    }
    if (shape < 0 || shape >= table[0].count) {
        fatal_error(FATAL_PICTURE, "#19 error -- SetupMouseShape(1), empty sprite pointer", __FILE__, __LINE__);
        return;
    }
    g_cursor.table = table;
    g_cursor.shape = shape;
    g_cursor.width = table[shape].width;
    g_cursor.height = table[shape].height;
    g_cursor.shown = 0;
    g_cursor.redraw = 1;
}

void ShapeCursor(int shape)
{
    if (!g_cursor.table || shape < 0 || shape >= g_cursor.table[0].count) {
        fatal_error(FATAL_PICTURE, "#20 error -- ShapeCursor(1), mouse id > total", __FILE__, __LINE__);
        return;
    }
    g_cursor.shape = shape;
    g_cursor.width = g_cursor.table[shape].width;
    g_cursor.height = g_cursor.table[shape].height;
    g_cursor.redraw = 1;
}

void set_cursor_screen_source(CursorScreenSource source)
{
    g_screen_source = source;
}

void reset_mouse_cursor_state()
{
    g_cursor.shown = 0;
    g_cursor.draw_x = 320;
    g_cursor.draw_y = 220;
}

void set_cursor_area_veto(CursorAreaVeto veto)
{
    g_cursor.veto = veto;
}

int pick_cursor_index(WindowHandle window)
{
    if (input_mode != INPUT_NORMAL) {
        int id = -1;
        switch (input_mode) {
        case INPUT_MESSAGE_BOX:
        case INPUT_ARROW: id = 0; break;
        case INPUT_MODE_2: id = 13; break;
        case INPUT_MODE_3: id = 16; break;
        case INPUT_MODEM_WAIT: id = 14; break;
        case INPUT_MODEM_CHAT: id = 15; break;
        case INPUT_LOAD_SAVE: id = load_save_cursor; break;
        case INPUT_FULL_SCREEN: id = screen_cursor; break;
        default: break;
        }
        g_cursor.chosen_area = -1;
        const int index = find_cursor_shape(id);
        g_cursor.index = index > 0 ? index : 0;
        return g_cursor.index;
    }
    if (NumOfMouseCursorAreas == 0) {
        g_cursor.index = 0;
        return 0;
    }
    int area = get_mouse_cursor_area(mouse_x, mouse_y, window);
    if (area >= 0 && g_cursor.veto && g_cursor.veto(area)) {
        area = -1;
    }
    if (area == g_cursor.chosen_area) {
        return g_cursor.index;
    }
    g_cursor.chosen_area = area;
    const int id = area >= 0 ? s_mouse_cursor_areas[area].cursor_id : 0;
    g_cursor.index = std::max(0, find_cursor_shape(id));
    return g_cursor.index;
}

void draw_game_cursor(std::uint8_t* buffer)
{
    if (gShuttingDown || !g_cursor.shown || !g_cursor.redraw || !buffer || !g_cursor.table) {
        return;
    }
    g_cursor.redraw = 0;
    int x = g_cursor.draw_x;
    int y = g_cursor.draw_y;
    int w = g_cursor.width;
    int h = g_cursor.height;
    if (x > full_screen_clip.right || y > full_screen_clip.bottom) {
        return;
    }
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    w = std::min(w, full_screen_clip.right + 1 - x);
    h = std::min(h, full_screen_clip.bottom + 1 - y);
    if (w <= 0 || h <= 0) {
        return;
    }
    const CursorBox box{x, y, w, h};
    g_cursor.saved = box;
    g_cursor.saved_screen = screen_in_force();
    for (int r = 0; r < h; ++r) {
        std::memcpy(g_cursor.under + static_cast<std::ptrdiff_t>(r) * CURSOR_SIZE, buffer + static_cast<std::ptrdiff_t>(y + r) * SCREEN_PITCH + x,
                    static_cast<std::size_t>(w));
    }
    PutSprite(g_cursor.shape, g_cursor.table, buffer, g_cursor.draw_x, g_cursor.draw_y, nullptr, __FILE__, __LINE__);
    // The window gets the union of the old box and the new one, so the old
    // cursor goes wherever the new one is.
    CursorBox copy = box;
    if (g_cursor.previous_valid) {
        const CursorBox& p = g_cursor.previous;
        const int left = std::min(p.x, box.x);
        const int top = std::min(p.y, box.y);
        const int right = std::max(p.x + p.width, box.x + box.width);
        const int bottom = std::max(p.y + p.height, box.y + box.height);
        copy = CursorBox{left, top, right - left, bottom - top};
    }
    show_box(buffer, copy);
    g_cursor.copied = copy;
    for (int r = 0; r < h; ++r) {
        std::memcpy(buffer + static_cast<std::ptrdiff_t>(y + r) * SCREEN_PITCH + x, g_cursor.under + static_cast<std::ptrdiff_t>(r) * CURSOR_SIZE,
                    static_cast<std::size_t>(w));
    }
    g_cursor.previous = box;
    g_cursor.previous_valid = 1;
    g_cursor.saved_valid = 1;
}

void hide_game_cursor()
{
    if (!g_cursor.shown) {
        return;
    }
    g_cursor.shown = 0;
    g_cursor.redraw = 0;
    // The flag, not a pixel's colour, says whether the cursor is on the window;
    // after a screen change the saved pixels belong to the old screen.
    if (g_cursor.saved_valid && g_cursor.saved_screen == screen_in_force() && screen_buffer) {
        const CursorBox& s = g_cursor.saved;
        for (int r = 0; r < s.height; ++r) {
            std::memcpy(screen_buffer + static_cast<std::ptrdiff_t>(s.y + r) * SCREEN_PITCH + s.x,
                        g_cursor.under + static_cast<std::ptrdiff_t>(r) * CURSOR_SIZE, static_cast<std::size_t>(s.width));
        }
        show_screen_part(s.x, s.y, s.width, s.height);
    }
    g_cursor.saved_valid = 0;
    g_cursor.previous_valid = 0;
}

void show_game_cursor()
{
    if (!g_cursor.shown) {
        g_cursor.shown = 1;
        g_cursor.redraw = 1;
        g_cursor.shown_again = 1;
        set_system_cursor(CURSOR_NONE);
    }
}

void update_mouse_cursor(WindowHandle window, std::uint8_t* buffer)
{
    if (gShuttingDown) {
        return;
    }
    set_system_cursor(CURSOR_NONE);
    const int index = pick_cursor_index(window);
    if (g_cursor.table && NumOfMouseCursors > 0) {
        ShapeCursor(s_mouse_cursors[index].sprite);
    }
    g_cursor.redraw = 1;
    // Moving onto another top-level window, the cursor first leaves the one it
    // was shown on (the buffer holds what lies under it there).
    if (g_cursor.previous_valid && get_top_level_window(window) != get_top_level_window(g_shown_over)) {
        const CursorBox& p = g_cursor.previous;
        show_screen_part(p.x, p.y, p.width, p.height);
        g_cursor.previous_valid = 0;
    }
    g_shown_over = window;
    draw_game_cursor(buffer);
    g_cursor.window = window;
    show_msg_bar_area_help(mouse_x, mouse_y, window);
}

namespace {

// When the window the cursor was last over is gone (a box closed, a screen
// left), or the cursor is shown again after a box or a screen that moved the
// pointer without it, the cursor goes to the window now under the pointer, at
// the pointer's point in it, so its shape and place are that window's at once.
void follow_pointer_when_stale()
{
    const bool window_gone = g_cursor.window != NO_WINDOW && !is_window(g_cursor.window);
    if (!window_gone && !(g_cursor.shown_again && g_cursor.shown)) {
        return;
    }
    const WindowHandle under = window_under_cursor();
    if (under == NO_WINDOW) {
        return;
    }
    g_cursor.shown_again = 0;
    int x = 0;
    int y = 0;
    get_cursor_position(&x, &y);
    map_window_point(NO_WINDOW, under, &x, &y);
    mouse_x = x;
    mouse_y = y;
    map_window_point(under, get_top_level_window(under), &x, &y);
    g_cursor.draw_x = x;
    g_cursor.draw_y = y;
    g_cursor.window = under;
    g_cursor.chosen_area = -2;  // no area chosen yet for this window, not even "none"
}

}  // namespace

void draw_pending_game_cursor()
{
    follow_pointer_when_stale();
    // Shown again (after a move, a box, the computer's part) but not yet drawn:
    // drawn where the pointer rests, not only at its next move.
    if (!gShuttingDown && g_cursor.shown && g_cursor.redraw && is_window(g_cursor.window) &&
        window_under_cursor() != NO_WINDOW && screen_buffer) {
        update_mouse_cursor(g_cursor.window, screen_buffer);
    }
}

void refresh_mouse_cursor()
{
    follow_pointer_when_stale();
    // Before the pointer was over any window there is no cursor to draw again.
    if (!gShuttingDown && g_cursor.window != NO_WINDOW) {
        update_mouse_cursor(g_cursor.window, screen_buffer);
    }
}

LParam handle_cursor_mouse_message(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_HIT_TEST: {
        const LParam hit = default_window_procedure(window, message, wparam, lparam);
        if (hit == HIT_CLIENT) {
            show_game_cursor();
        }
        return hit;
    }
    case MSG_MOUSE_MOVE: {
        mouse_x = point_param_x(lparam);
        mouse_y = point_param_y(lparam);
        int x = mouse_x;
        int y = mouse_y;
        map_window_point(window, get_top_level_window(window), &x, &y);
        g_cursor.draw_x = x;
        g_cursor.draw_y = y;
        g_cursor.shown_again = 0;
        update_mouse_cursor(window, screen_buffer);
        return 0;
    }
    default:
        return 0;
    }
}

void set_cursor_draw_position(int x, int y)
{
    g_cursor.draw_x = x;
    g_cursor.draw_y = y;
    g_cursor.redraw = 1;
}

int game_cursor_shown()
{
    return g_cursor.shown;
}

int current_cursor_index()
{
    return g_cursor.index;
}

CursorBox last_cursor_copy_box()
{
    return g_cursor.copied;
}

void board_cell_position(int column, int row, int* x, int* y)
{
    *x = column * (BOARD_CELL_WIDTH * 3 / 4);
    *y = row * BOARD_CELL_HEIGHT + (column % 2) * (BOARD_CELL_HEIGHT / 2);
}

namespace {

bool cell_box_holds(int column, int row, int px, int py)
{
    int x = 0;
    int y = 0;
    board_cell_position(column, row, &x, &y);
    return px > x && px < x + BOARD_CELL_WIDTH && py > y && py < y + BOARD_CELL_HEIGHT;
}

int g_last_hit_column = -1;
int g_last_hit_row = -1;
LOCAL_STATE(g_last_hit_column);
LOCAL_STATE(g_last_hit_row);

}  // namespace

int screen_point_to_hex(const BoardHitView& view, int x, int y, int* column, int* row)
{
    const int px = x + view.scroll_x;
    const int py = y + view.scroll_y;
    const auto on_board = [&](int c, int r) { return c >= 0 && r >= 0 && c < view.columns && r < view.rows; };
    int cc = -1;
    int cr = -1;
    if (on_board(g_last_hit_column, g_last_hit_row) && cell_box_holds(g_last_hit_column, g_last_hit_row, px, py)) {
        cc = g_last_hit_column;
        cr = g_last_hit_row;
    } else {
        for (int r = view.first_row; r < view.first_row + view.visible_rows && cc < 0; ++r) {
            for (int c = view.first_column; c < view.first_column + view.visible_columns; ++c) {
                if (on_board(c, r) && cell_box_holds(c, r, px, py)) {
                    cc = c;
                    cr = r;
                    break;
                }
            }
        }
    }
    if (cc < 0) {
        return 0;
    }
    g_last_hit_column = cc;
    g_last_hit_row = cr;
    static constexpr int kTries[7][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, 1}, {-1, -1}, {0, -1}, {1, -1}};
    int hit_c = cc;
    int hit_r = cr;
    for (const auto& t : kTries) {
        const int c = cc + t[0];
        const int r = cr + t[1];
        if (!on_board(c, r)) {
            continue;
        }
        int cx = 0;
        int cy = 0;
        board_cell_position(c, r, &cx, &cy);
        cx += BOARD_CELL_WIDTH / 2;
        cy += BOARD_CELL_HEIGHT / 2;
        const int dx = px - cx;
        const int dy = py - cy;
        if (dx * dx + dy * dy <= BOARD_HEX_RADIUS * BOARD_HEX_RADIUS) {
            hit_c = c;
            hit_r = r;
            break;
        }
    }
    *column = hit_c;
    *row = hit_r;
    return -1;
}
