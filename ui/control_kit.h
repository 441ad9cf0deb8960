// The program's own controls on the 8-bit screens: push, shaped and repeat
// buttons, list boxes, scroll bars and hot spots, kept in per-window lists,
// drawn from their sprites into the screen buffer and driven by the window's
// mouse messages. Each kind has four operations (message, paint, hit test,
// free); a press is posted to the owner window as MSG_CONTROL_PRESSED with
// the command id, so screens handle controls like menu commands.
#pragma once

#include <cstdint>

#include "platform/bitmap_font.h"
#include "platform/sprite.h"
#include "platform/window.h"

enum UiControlKind : int {
    UI_PUSH_BUTTON = 0,
    UI_SHAPED_BUTTON = 1,
    UI_LIST_BOX = 2,
    UI_SCROLL_BAR = 3,
    UI_HOT_SPOT = 4,
    UI_REPEAT_BUTTON = 5,
    UI_CONTROL_KINDS = 6,
};

// Scroll-bar parts.
enum ScrollPart : int {
    SCROLL_NONE = 0,
    SCROLL_UP_END = 1,
    SCROLL_DOWN_END = 2,
    SCROLL_PAGE_UP = 3,
    SCROLL_PAGE_DOWN = 4,
    SCROLL_THUMB = 5,
};
enum ScrollStyle : int { SCROLL_PLAIN = 0, SCROLL_THUMB_STYLE = 1 };

// Milliseconds between steps of a held control.
inline constexpr std::uint32_t UI_REPEAT_MS = 31;
inline constexpr std::uint32_t UI_THUMB_REPEAT_MS = 200;

struct UiControl;
// The owning screen's answer whether the player here may not use a control
// now (non-zero refuses its mouse input).
using UiInputRefusal = int (*)();
// Draws item index of a list into its row box (inclusive corners) with the font.
using ListRowDrawer = void (*)(UiControl* list, const ClipBox& row, const BitmapFont* font, int item);

struct UiControl {
    UiControl* next = nullptr;
    int kind = UI_PUSH_BUTTON;
    int x = 0, y = 0, width = 0, height = 0;
    int lookup_id = 0;
    int minimum = 0;  // scroll bars
    int count = 0;    // looks of a button, items of a list, largest value of a scroll bar
    int state = 0;    // look; selected item (-1 none); value
    int enabled = 1;
    std::uint32_t last_repeat = 0;
    const std::uint8_t* background = nullptr;  // the screen's 640-wide picture; a hot spot's mask picture
    int sticky = 0;
    ListRowDrawer row_drawer = nullptr;
    const Sprite* sprites = nullptr;  // the sprite table
    int sprite_index = 0;             // the first look's row of it
    int command = 0;
    int page_size = 0;
    int row_height = 0;
    int pressed_part = SCROLL_NONE;
    int mask_colour = 0;
    int caption_id = 0;
    int saved_look = 0;
    UiControl* linked = nullptr;  // a list's scroll bar, a scroll bar's list
    int style = 0;                // caption style of a button, style of a scroll bar
    int help_id = 0;
    int enter_cursor = 0;
    int leave_cursor = 0;
    UiInputRefusal refused = nullptr;  // none: the control always takes input
};

// Layout rows the builders read.
struct PushButtonRow {
    int lookup_id, x, y, width, height, sticky, sprite_index, command, caption_id, caption_style;
};
struct ShapedButtonRow {
    int lookup_id, x, y, width, height, sticky, sprite_index, command;
};
struct ListBoxRow {
    int lookup_id, x, y, width, height, command, scroll_x;
    ListRowDrawer row_drawer;
};
struct ScrollBarRow {
    int lookup_id, x, y, width, height;
};
struct HotSpotRow {
    int lookup_id, mask_colour, command, help_id;
};
struct SpriteCellRow {
    int x, y, width, height, flags;
};

// Builders: each prepends its controls to the list and returns the new head,
// so the newest control comes first (and is hit first).
UiControl* add_push_buttons(UiControl* head, const PushButtonRow* rows, const std::uint8_t* picture,
                            const Sprite* sprites, int count);
UiControl* add_repeat_buttons(UiControl* head, const PushButtonRow* rows, const std::uint8_t* picture,
                              const Sprite* sprites, int count);
UiControl* add_shaped_buttons(UiControl* head, const ShapedButtonRow* rows, const std::uint8_t* picture,
                              const Sprite* sprites, int count);
// Each list gets a scroll bar of width 11 at its row's scroll x, linked both ways.
UiControl* add_list_boxes(UiControl* head, const ListBoxRow* rows, const std::uint8_t* picture,
                          const Sprite* scroll_sprites, int count);
UiControl* add_scroll_bars(UiControl* head, const ScrollBarRow* rows, const std::uint8_t* picture,
                           const Sprite* sprites, int count);
UiControl* add_hot_spots(UiControl* head, const HotSpotRow* rows, const std::uint8_t* mask, int count,
                         int enter_cursor, int leave_cursor);
// A new sprite table of the rows bound to the sheet; release it with free_sprite_table.
Sprite* make_sprite_cells(const SpriteCellRow* rows, const std::uint8_t* sheet, int count);

// Called by a screen's window procedure with its list; answers what the
// cursor handler answers for moves and hit tests, else 0.
LParam ui_route_mouse_message(UiControl* list, WindowHandle window, unsigned message, WParam wparam, LParam lparam);
// From the idle step: the repeat tick to the list of the last press.
void ui_send_repeat_tick();
void ui_paint_controls(UiControl* list);
void ui_repaint_control(UiControl* control);
UiControl* ui_find_control(UiControl* list, int lookup_id);
int ui_set_control_state(UiControl* control, int value);
int ui_set_control_enabled(UiControl* control, int value);
// Gives every control of the kind in the list the screen's refusal (null lifts it).
void ui_refuse_input_when(UiControl* list, int kind, UiInputRefusal refused);
// Frees every control and forgets any of them that is pressed, hovered over
// or holds the capture; returns null.
UiControl* ui_free_controls(UiControl* list);
void ui_set_list_item_count(UiControl* list, int n);
// The item of a list box under a point of its window, -1 off the list's rows
// (beside them, below its last item, or no list).
int ui_list_row_at(const UiControl* list, int x, int y);
void ui_fill_box(const ClipBox& box, int colour);
void ui_repaint_rect(const ClipBox& box);

// The operations of each kind, in the order message, paint, hit test, free.
struct UiControlOps {
    void (*message)(UiControl* control, WindowHandle owner, unsigned message, int x, int y);
    void (*paint)(UiControl* control);
    int (*hit_test)(const UiControl* control, int x, int y);
    void (*free)(UiControl* control);
};
extern const UiControlOps ui_control_ops[UI_CONTROL_KINDS];

// The scroll bar's part at a point, and its value at a point.
int scroll_bar_part_at(const UiControl* bar, int x, int y);
int scroll_bar_value_at(const UiControl* bar, int x, int y);

// The kit's state, for screens and tests.
UiControl* ui_pressed_control();
UiControl* ui_hover_control();
