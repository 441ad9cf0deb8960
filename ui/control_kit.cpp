// The control kit: builders, the dispatch of mouse messages over a list, and
// each kind's message, paint, hit test and free.
#include "ui/control_kit.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/machine_state.h"
#include "platform/message_strings.h"
#include "platform/reset_registry.h"
#include "platform/surface.h"
#include "ui/game_cursor.h"
#include "ui/mouse_areas.h"

namespace {

// What the kit remembers between messages, shared by the controls of the current mouse press. The
// pointers are borrowed: controls belong to their screen's list, and ui_free_controls clears those
// that would dangle. capture_list and capture_window stay set after the release, last_x and last_y
// give the idle tick a position, and cursor_overdrawn asks the next dispatch to refresh the
// cursor.
struct KitState {
    UiControl* pressed = nullptr;
    UiControl* hover = nullptr;
    WindowHandle capture_window = NO_WINDOW;
    UiControl* capture_list = nullptr;
    int press_part = SCROLL_NONE;  // the scroll-bar part of this press
    int cursor_overdrawn = 0;
    int last_x = 0;
    int last_y = 0;
};
KitState g_kit;
LOCAL_STATE(g_kit);

void reset_control_kit()
{
    // Drops the pointers without freeing anything, since the lists own the controls.
    g_kit = KitState{};
}
RESET_ENTRY(reset_control_kit);

// All four edges count as inside: a box at x 100 with width 20 holds 100 to 120, which is 21
// pixels. The painting and showing code must cover that extra column and row too.
bool box_holds(const UiControl* c, int x, int y)
{
    return x >= c->x && x <= c->x + c->width && y >= c->y && y <= c->y + c->height;
}

void post_press(UiControl* c, WindowHandle owner)
{
    // The LParam is the control itself, not a copy, so a handler can use it just as long as the
    // control's list exists.
    post_window_message(owner, MSG_CONTROL_PRESSED, static_cast<WParam>(c->command),
                        reinterpret_cast<LParam>(c));
}

// Restores the control's piece of the screen picture. Picture and screen buffer share one layout,
// so the same offset serves both.
void draw_background_box(const UiControl* c)
{
    if (!c->background || !screen_buffer) {
        return;
    }
    const int x0 = std::max(0, c->x);
    const int y0 = std::max(0, c->y);
    const int x1 = std::min(SCREEN_PITCH - 1, c->x + c->width);
    const int y1 = std::min(SCREEN_ROWS - 1, c->y + c->height);
    for (int y = y0; y <= y1; ++y) {
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * SCREEN_PITCH;
        // A box wholly off the right edge gives x1 < x0; the max turns that into a copy of zero
        // bytes instead of a huge unsigned length.
        std::memcpy(screen_buffer + row + x0, c->background + row + x0,
                    static_cast<std::size_t>(std::max(0, x1 - x0 + 1)));
    }
}

void put_sprite(const UiControl* c, int index, int x, int y)
{
    // The first sprite of a table carries the row count of the whole table, so an index outside it
    // draws nothing.
    if (c->sprites && screen_buffer && index >= 0 && index < c->sprites[0].count) {
        PutSprite(index, c->sprites, screen_buffer, x, y, nullptr, __FILE__, __LINE__);
    }
}

// Before the fonts are cut (tests, tools) a list's rows are as high as the kit's 8 x 12 text.
constexpr int kRowHeightWithoutFont = 12;

// Painting, hit testing, paging and the scroll range all divide by this height, so they must keep
// asking here to agree on where a row lies. Once button_font exists it wins over the height stored
// at build time.
int list_row_height(const UiControl* list)
{
    if (button_font) {
        return get_font_height(button_font) + 2;
    }
    return list->row_height > 0 ? list->row_height : kRowHeightWithoutFont;
}

// ---- push and repeat buttons ----

int box_test(const UiControl* c, int x, int y)
{
    return box_holds(c, x, y) ? 1 : 0;
}

// Moves reach a button just while it is the pressed one, so dragging off raises it and dragging
// back lowers it again. The press is posted on release inside the box; a release outside cancels
// it. A sticky button then stays down until something else sets its state.
void push_message(UiControl* c, WindowHandle owner, unsigned message, int x, int y)
{
    switch (message) {
    case MSG_MOUSE_MOVE: ui_set_control_state(c, box_holds(c, x, y) ? 1 : 0); break;
    case MSG_LEFT_DOWN: ui_set_control_state(c, 1); break;
    case MSG_LEFT_UP:
        if (box_holds(c, x, y)) {
            post_press(c, owner);
            if (!c->sticky) {
                ui_set_control_state(c, 0);
            }
        } else {
            ui_set_control_state(c, 0);
        }
        break;
    default: break;
    }
}

// Unlike a push button, this one posts as soon as it goes down and again on ticks, so the release
// posts nothing and merely settles the look.
void repeat_message(UiControl* c, WindowHandle owner, unsigned message, int x, int y)
{
    const bool inside = box_holds(c, x, y);
    switch (message) {
    case MSG_LEFT_DOWN:
        ui_set_control_state(c, 1);
        post_press(c, owner);
        break;
    case MSG_REPEAT_TICK: {
        // The press itself does not count: the first repeat comes with the next tick.
        const std::uint32_t now = get_tick_count();
        // Unsigned subtraction keeps the elapsed time right even when the tick count wraps past
        // zero.
        if (now - c->last_repeat > UI_REPEAT_MS) {
            c->last_repeat = now;
            post_press(c, owner);
        }
        ui_set_control_state(c, inside ? 1 : 0);
        break;
    }
    case MSG_MOUSE_MOVE: ui_set_control_state(c, inside ? 1 : 0); break;
    case MSG_LEFT_UP:
        if (!(inside && c->sticky)) {
            ui_set_control_state(c, 0);
        }
        break;
    default: break;
    }
}

void button_paint(UiControl* c)
{
    if (!screen_buffer) {
        return;
    }
    // A disabled button is wiped with the picture behind it, so neither sprite nor caption shows.
    if (!c->enabled) {
        draw_background_box(c);
        return;
    }
    // The state doubles as an offset into the sprite table: with sprite_index 8, states 0, 1 and 2
    // draw rows 8, 9 and 10.
    put_sprite(c, c->sprite_index + c->state, c->x, c->y);
    const char* caption = c->style != 0 ? message_string(c->caption_id) : nullptr;
    if (!caption || !*caption) {
        return;
    }
    ClipBox box{c->x + 5, c->y + 6, c->x + c->width - 6, c->y + c->height - 6};
    const BitmapFont* font = c->style == 2 ? button_font : sheet2_font2;
    // A pressed caption of style 1 has its box moved 2 pixels right and down (left 5 to 7, right
    // edge -6 to -4), so the text follows the look, and it changes font.
    if (c->style == 1 && c->state == 1) {
        box = ClipBox{c->x + 7, c->y + 8, c->x + c->width - 4, c->y + c->height - 4};
        font = sheet2_font3;
    }
    if (font) {
        DrawStringWrapped(-1, caption, font, screen_buffer, &box, ALIGN_CENTRE);
    }
}

// No refusal function means input is taken. The message handlers of shaped buttons, hot spots and
// list boxes ask this before doing anything else.
bool input_refused(const UiControl* c)
{
    return c->refused && c->refused();
}

// ---- shaped buttons ----

int pixel_test(const UiControl* c, int x, int y)
{
    if (!box_holds(c, x, y) || !c->sprites) {
        return 0;
    }
    // The row after the three looks is the hit mask: with sprite_index 8 the looks are 8 to 10 and
    // the mask is 11. A non-zero pixel there belongs to the button.
    const int mask = c->sprite_index + 3;
    if (mask < 0 || mask >= c->sprites[0].count) {
        return 0;
    }
    const Sprite& s = c->sprites[mask];
    const int dx = x - c->x;
    const int dy = y - c->y;
    // box_holds lets x reach c->x + width, one past the last column, so the offsets are checked
    // against the mask's own size before a pixel is read.
    if (!s.pixels || dx >= s.width || dy >= s.height) {
        return 0;
    }
    return s.pixels[dy * SCREEN_PITCH + dx] != 0 ? 1 : 0;
}

// State 0 is idle, 1 hovered and 2 pressed or chosen. A release on the shape leaves it at 2, and
// since leaving resets just state 1, a chosen button keeps its look when the mouse moves away.
void shaped_message(UiControl* c, WindowHandle owner, unsigned message, int x, int y)
{
    if (input_refused(c)) {
        return;
    }
    const int on = pixel_test(c, x, y);
    switch (message) {
    case MSG_LEFT_DOWN:
        // Remembered so that dragging off the shape shows the look from before the press, which
        // may be 1 from hovering or 2 from an earlier choice.
        c->saved_look = c->state;
        ui_set_control_state(c, 2);
        break;
    case MSG_MOUSE_MOVE: ui_set_control_state(c, on ? 2 : c->saved_look); break;
    case MSG_LEFT_UP:
        if (on) {
            ui_set_control_state(c, 2);
            post_press(c, owner);
        } else {
            ui_set_control_state(c, 0);
        }
        break;
    case MSG_CONTROL_ENTER:
        // Entering lights up an idle button but must not overwrite the 2 of a chosen one.
        if (c->state == 0) {
            ui_set_control_state(c, on);
        }
        break;
    case MSG_CONTROL_LEAVE:
        if (c->state == 1) {
            ui_set_control_state(c, 0);
        }
        break;
    default: break;
    }
}

void shaped_paint(UiControl* c)
{
    put_sprite(c, c->sprite_index + c->state, c->x, c->y);
}

// ---- hot spots ----

int mask_test(const UiControl* c, int x, int y)
{
    // The bounds are checked before indexing because a captured mouse can report points off the
    // picture.
    if (!c->background || x < 0 || y < 0 || x >= SCREEN_PITCH || y >= SCREEN_ROWS) {
        return 0;
    }
    // A hot spot has no box of its own: it is wherever the mask picture holds its colour, so it
    // may have any outline or several separate patches.
    return c->background[y * SCREEN_PITCH + x] == c->mask_colour ? 1 : 0;
}

// Runs the same states as a shaped button, but assigns state directly: a hot spot paints nothing,
// so there is no look to repaint. What the user notices instead is the help text and the cursor,
// changed on the steps from 0 to 1 and back.
void hot_spot_message(UiControl* c, WindowHandle owner, unsigned message, int x, int y)
{
    if (input_refused(c)) {
        return;
    }
    const int on = mask_test(c, x, y);
    switch (message) {
    case MSG_LEFT_DOWN:
        c->saved_look = c->state;
        c->state = 2;
        break;
    case MSG_MOUSE_MOVE: c->state = on ? 2 : c->saved_look; break;
    case MSG_LEFT_UP:
        if (on) {
            c->state = 2;
            post_press(c, owner);
        } else {
            c->state = 0;
        }
        break;
    case MSG_CONTROL_ENTER:
        if (c->state == 0) {
            c->state = on;
            show_message_bar_help(owner, c->help_id);
            screen_cursor = c->enter_cursor;
        }
        break;
    case MSG_CONTROL_LEAVE:
        if (c->state == 1) {
            c->state = 0;
            show_message_bar_help(owner, -1);
            screen_cursor = c->leave_cursor;
        }
        break;
    default: break;
    }
}

void paint_nothing(UiControl*) {}

// ---- list boxes ----

void list_message(UiControl* c, WindowHandle owner, unsigned message, int /*x*/, int y)
{
    if (input_refused(c)) {
        return;
    }
    if (message != MSG_MOUSE_MOVE && message != MSG_LEFT_DOWN && message != MSG_REPEAT_TICK) {
        return;
    }
    // With no items there is no valid row, and the clamp below would get an upper bound of -1.
    if (c->count <= 0) {
        return;
    }
    const int rh = list_row_height(c);
    UiControl* bar = c->linked;
    const int first = bar ? bar->state : 0;
    // Gives an item index, not a screen row, by adding the rows scrolled off the top. With rows 14
    // high and first 5, a point 30 below the list's top gives (30 + 70) / 14 = 7, and one 10 above
    // it gives 60 / 14 = 4.
    int row = (y - c->y + rh * first) / rh;
    row = std::clamp(row, 0, c->count - 1);
    int step = 0;
    // A held mouse dragged past an end scrolls the list. With 10 rows visible from item 5, item 4
    // steps the bar back and item 15 steps it on.
    if (row < first) {
        step = -1;
    } else if (row >= first + c->height / rh) {
        step = 1;
    }
    if (step && bar) {
        const std::uint32_t now = get_tick_count();
        // The bar's own timer paces the scrolling, so a burst of mouse moves cannot run the list
        // faster than one row per UI_REPEAT_MS.
        if (now - bar->last_repeat >= UI_REPEAT_MS) {
            bar->last_repeat = now;
            const int value = std::clamp(bar->state + step, bar->minimum, std::max(bar->minimum, bar->count));
            if (value != bar->state) {
                bar->state = value;
                ui_repaint_control(bar);
                ui_repaint_control(c);
            }
        }
    }
    // The owner hears of a selection just when it changes; holding still or pressing the selected
    // row again posts nothing.
    if (row != c->state) {
        c->state = row;
        ui_repaint_control(c);
        post_press(c, owner);
    }
}

void list_paint(UiControl* c)
{
    if (!screen_buffer) {
        return;
    }
    // The picture goes down first to erase the old rows and highlight; the row drawers then draw
    // on top.
    draw_background_box(c);
    const int rh = list_row_height(c);
    const int first = c->linked ? c->linked->state : 0;
    const int rows = c->height / rh;
    // Draws whole rows only and stops at the last item, so a short list leaves plain background
    // below it.
    for (int i = 0; i < rows && first + i < c->count; ++i) {
        const int item = first + i;
        const ClipBox row{c->x, c->y + i * rh, c->x + c->width, c->y + (i + 1) * rh - 1};
        const BitmapFont* font = button_font;
        if (item == c->state) {
            ui_fill_box(row, 0);
            font = font4;
        }
        if (c->row_drawer) {
            c->row_drawer(c, row, font, item);
        }
    }
}

// ---- scroll bars ----

bool vertical(const UiControl* bar)
{
    // A square bar counts as vertical.
    return bar->height >= bar->width;
}

// count is the largest value, not a number of items, so count equal to minimum means there is
// nothing to scroll.
bool has_range(const UiControl* bar)
{
    return bar->count > bar->minimum;
}

// The thumb's start along the bar and its size; neither from a division by
// zero or by a negative length.
void thumb_span(const UiControl* bar, int* start, int* size)
{
    const int range = bar->count - bar->minimum;
    const int offset = std::max(0, bar->state - bar->minimum);
    if (bar->style == SCROLL_THUMB_STYLE) {
        const int track = std::max(0, bar->height - 2 * bar->width - 4);
        *start = bar->width + (range > 0 ? offset * track / range : 0) - 4;
        *size = 12;
    } else {
        const int length = vertical(bar) ? bar->height : bar->width;
        // For a bar 11 wide, 33 leaves out two square ends and a thumb of 11. With height 133 the
        // track is 100; value 10 in a range of 0 to 20 starts the thumb at 10 * 100 / 20 + 11 =
        // 61.
        const int track = std::max(0, length - 33);
        *start = (range > 0 ? offset * track / range : 0) + 11;
        *size = vertical(bar) ? bar->width : bar->height;
    }
}

int scroll_interval(const UiControl* bar)
{
    return bar->style == SCROLL_THUMB_STYLE ? UI_THUMB_REPEAT_MS : UI_REPEAT_MS;
}

// The press just records which part was hit; the value moves on the moves and ticks that follow,
// at most once per scroll_interval.
void scroll_message(UiControl* c, WindowHandle, unsigned message, int x, int y)
{
    switch (message) {
    case MSG_LEFT_DOWN:
        c->pressed_part = scroll_bar_part_at(c, x, y);
        // Kept apart from pressed_part, which falls to SCROLL_NONE when the mouse strays. This
        // copy still names the original part, so coming back to it resumes the scrolling.
        g_kit.press_part = c->pressed_part;
        if (c->pressed_part != SCROLL_NONE) {
            ui_repaint_control(c);
        }
        break;
    case MSG_MOUSE_MOVE:
    case MSG_REPEAT_TICK: {
        const std::uint32_t now = get_tick_count();
        if (now - c->last_repeat < static_cast<std::uint32_t>(scroll_interval(c))) {
            break;
        }
        c->last_repeat = now;
        const int old_part = c->pressed_part;
        int part = old_part;
        // A thumb drag holds on even when the mouse leaves the bar; any other part acts just while
        // the mouse is over the part first pressed.
        if (part != SCROLL_THUMB) {
            part = scroll_bar_part_at(c, x, y);
            if (part != g_kit.press_part) {
                part = SCROLL_NONE;
            }
        }
        int step = 0;
        switch (part) {
        case SCROLL_UP_END: step = -1; break;
        case SCROLL_DOWN_END: step = 1; break;
        case SCROLL_PAGE_UP: step = -c->page_size; break;
        case SCROLL_PAGE_DOWN: step = c->page_size; break;
        case SCROLL_THUMB: step = scroll_bar_value_at(c, x, y) - c->state; break;
        default: break;
        }
        const int old_value = c->state;
        // Steps and drag positions may overshoot, so the value is clamped here. The inner max
        // keeps the upper bound from falling below the lower one, which std::clamp requires.
        c->state = std::clamp(old_value + step, c->minimum, std::max(c->minimum, c->count));
        c->pressed_part = part;
        if (c->state != old_value || part != old_part) {
            ui_repaint_control(c);
            // The linked list takes its first visible row from this bar's state, so it must be
            // redrawn along with it.
            if (c->linked) {
                ui_repaint_control(c->linked);
            }
        }
        break;
    }
    case MSG_LEFT_UP:
        c->pressed_part = SCROLL_NONE;
        g_kit.press_part = SCROLL_NONE;
        ui_repaint_control(c);
        break;
    default: break;
    }
}

void scroll_paint(UiControl* c)
{
    if (!screen_buffer) {
        return;
    }
    int start = 0;
    int size = 0;
    thumb_span(c, &start, &size);
    if (c->style == SCROLL_THUMB_STYLE) {
        if (has_range(c)) {
            // Adding 4 undoes the 4 that thumb_span took off the start for this style.
            put_sprite(c, 18, c->x, c->y + start + 4);
        }
        return;
    }
    draw_background_box(c);
    if (!vertical(c)) {
        return;
    }
    if (c->pressed_part == SCROLL_UP_END) {
        put_sprite(c, 1, c->x, c->y);
    }
    if (c->pressed_part == SCROLL_DOWN_END) {
        put_sprite(c, 4, c->x, c->y + c->height - 11);
    }
    if (has_range(c)) {
        put_sprite(c, 2, c->x, c->y + start);
    }
}

void free_control(UiControl* c)
{
    delete c;
}

// Puts the new control in front of head, and the caller must keep the returned pointer as the
// list. Fields not set here keep the defaults of UiControl.
UiControl* new_control(UiControl* head, int kind, int lookup_id, int x, int y, int width, int height,
                       const std::uint8_t* picture)
{
    auto* c = new UiControl;
    c->next = head;
    c->kind = kind;
    c->lookup_id = lookup_id;
    c->x = x;
    c->y = y;
    c->width = width;
    c->height = height;
    c->background = picture;
    return c;
}

// A button of three looks from a row of either button layout.
template <class Row>
UiControl* new_button(UiControl* head, int kind, const Row& r, const std::uint8_t* picture, const Sprite* sprites)
{
    head = new_control(head, kind, r.lookup_id, r.x, r.y, r.width, r.height, picture);
    head->count = 3;
    head->sticky = r.sticky;
    head->sprites = sprites;
    head->sprite_index = r.sprite_index;
    head->command = r.command;
    return head;
}

UiControl* add_buttons(UiControl* head, int kind, const PushButtonRow* rows, const std::uint8_t* picture,
                       const Sprite* sprites, int count)
{
    for (int i = 0; i < count; ++i) {
        head = new_button(head, kind, rows[i], picture, sprites);
        head->caption_id = rows[i].caption_id;
        head->style = rows[i].caption_style;
    }
    return head;
}

// The first control that claims the point wins, so where two overlap, the one added later takes
// the mouse.
UiControl* hit_control(UiControl* list, int x, int y)
{
    for (UiControl* c = list; c; c = c->next) {
        if (ui_control_ops[c->kind].hit_test(c, x, y)) {
            return c;
        }
    }
    return nullptr;
}

void send(UiControl* c, WindowHandle owner, unsigned message, int x, int y)
{
    ui_control_ops[c->kind].message(c, owner, message, x, y);
}

void dispatch(UiControl* list, WindowHandle window, unsigned message, int x, int y)
{
    g_kit.last_x = x;
    g_kit.last_y = y;
    switch (message) {
    case MSG_MOUSE_MOVE:
    case MSG_REPEAT_TICK:
        // While a control is held it gets all the moves and ticks, wherever the mouse is, and
        // hover stays frozen until the release.
        if (g_kit.pressed) {
            send(g_kit.pressed, window, message, x, y);
        } else if (message == MSG_MOUSE_MOVE) {
            UiControl* hit = hit_control(list, x, y);
            if (hit != g_kit.hover) {
                // The old control is told to leave before the new one is entered, so that on a
                // step between two hot spots the new one's help text and cursor are set last.
                if (g_kit.hover) {
                    send(g_kit.hover, window, MSG_CONTROL_LEAVE, x, y);
                }
                if (hit) {
                    send(hit, window, MSG_CONTROL_ENTER, x, y);
                }
                g_kit.hover = hit;
            }
        }
        break;
    case MSG_LEFT_DOWN:
        g_kit.pressed = hit_control(list, x, y);
        if (g_kit.pressed) {
            send(g_kit.pressed, window, message, x, y);
        }
        break;
    case MSG_LEFT_UP:
        if (UiControl* pressed = g_kit.pressed) {
            // Cleared before the message goes out, so a handler that asks ui_pressed_control
            // already finds nothing held.
            g_kit.pressed = nullptr;
            send(pressed, window, message, x, y);
        }
        break;
    default: break;
    }
    // Handlers may repaint several times in one message; the cursor is refreshed once, after all
    // of them.
    if (g_kit.cursor_overdrawn) {
        g_kit.cursor_overdrawn = 0;
        refresh_mouse_cursor();
    }
}

}  // namespace

// Indexed by a control's kind, so the rows must stay in the order of UiControlKind.
const UiControlOps ui_control_ops[UI_CONTROL_KINDS] = {
    {push_message, button_paint, box_test, free_control},
    {shaped_message, shaped_paint, pixel_test, free_control},
    {list_message, list_paint, box_test, free_control},
    {scroll_message, scroll_paint, box_test, free_control},
    {hot_spot_message, paint_nothing, mask_test, free_control},
    {repeat_message, button_paint, box_test, free_control},
};

int scroll_bar_part_at(const UiControl* bar, int x, int y)
{
    if (!box_holds(bar, x, y)) {
        return SCROLL_NONE;
    }
    const bool vert = bar->style == SCROLL_THUMB_STYLE || vertical(bar);
    const int p = vert ? y - bar->y : x - bar->x;
    const int length = vert ? bar->height : bar->width;
    const int end = vert ? bar->width : bar->height;
    int start = 0;
    int size = 0;
    thumb_span(bar, &start, &size);
    // The ends are tested before the range, so they still answer on a bar with nothing to scroll.
    // With height 133 and width 11, offsets 0 to 10 are the up end and those above 122 the down
    // end.
    if (p < end) {
        return SCROLL_UP_END;
    }
    if (p > length - end) {
        return SCROLL_DOWN_END;
    }
    if (!has_range(bar)) {
        return SCROLL_NONE;
    }
    if (p < start) {
        return SCROLL_PAGE_UP;
    }
    if (p > start + size) {
        return SCROLL_PAGE_DOWN;
    }
    return SCROLL_THUMB;
}

int scroll_bar_value_at(const UiControl* bar, int x, int y)
{
    const bool vert = vertical(bar);
    const int track = (vert ? bar->height : bar->width) - 33;
    // A bar too short for a track has no value between its ends.
    if (track <= 0) {
        return bar->minimum;
    }
    const int p = vert ? y - bar->y : x - bar->x;
    // Inverts thumb_span for a plain bar, taking the point as the thumb's middle: 11 for the end
    // plus 5 for half a thumb is 16. With track 100 and range 0 to 20, offset 66 gives (20 * 50 +
    // 50) / 100 = 10. Half the track is added to round to the nearest value. Points near the ends
    // can fall outside the range; scroll_message clamps them.
    return ((bar->count - bar->minimum) * (p - 16) + track / 2) / track + bar->minimum;
}

UiControl* add_push_buttons(UiControl* head, const PushButtonRow* rows, const std::uint8_t* picture,
                            const Sprite* sprites, int count)
{
    return add_buttons(head, UI_PUSH_BUTTON, rows, picture, sprites, count);
}

UiControl* add_repeat_buttons(UiControl* head, const PushButtonRow* rows, const std::uint8_t* picture,
                              const Sprite* sprites, int count)
{
    return add_buttons(head, UI_REPEAT_BUTTON, rows, picture, sprites, count);
}

UiControl* add_shaped_buttons(UiControl* head, const ShapedButtonRow* rows, const std::uint8_t* picture,
                              const Sprite* sprites, int count)
{
    for (int i = 0; i < count; ++i) {
        head = new_button(head, UI_SHAPED_BUTTON, rows[i], picture, sprites);
    }
    return head;
}

UiControl* add_list_boxes(UiControl* head, const ListBoxRow* rows, const std::uint8_t* picture,
                          const Sprite* scroll_sprites, int count)
{
    for (int i = 0; i < count; ++i) {
        const ListBoxRow& r = rows[i];
        UiControl* list = new_control(head, UI_LIST_BOX, r.lookup_id, r.x, r.y, r.width, r.height, picture);
        list->state = -1;
        list->command = r.command;
        list->row_drawer = r.row_drawer;
        // Must be stored before the page size below divides by it.
        list->row_height = list_row_height(list);
        // The bar is added after its list and so comes before it in the chain. Its lookup id is 0,
        // so reach it through the list's linked pointer.
        UiControl* bar = new_control(list, UI_SCROLL_BAR, 0, r.scroll_x, r.y, 11, r.height, picture);
        bar->sprites = scroll_sprites;
        // A page is one row less than the list shows, so one row stays in view: height 140 with
        // rows of 14 gives 9. The max keeps a very low list moving by at least one.
        bar->page_size = std::max(1, r.height / list->row_height - 1);
        bar->linked = list;
        list->linked = bar;
        head = bar;
    }
    return head;
}

// Range, page size, style and linked list stay at their defaults here. Until the screen sets count
// above minimum there is nothing to scroll, and with page_size 0 a page press moves nothing.
UiControl* add_scroll_bars(UiControl* head, const ScrollBarRow* rows, const std::uint8_t* picture,
                           const Sprite* sprites, int count)
{
    for (int i = 0; i < count; ++i) {
        const ScrollBarRow& r = rows[i];
        head = new_control(head, UI_SCROLL_BAR, r.lookup_id, r.x, r.y, r.width, r.height, picture);
        head->sprites = sprites;
    }
    return head;
}

UiControl* add_hot_spots(UiControl* head, const HotSpotRow* rows, const std::uint8_t* mask, int count,
                         int enter_cursor, int leave_cursor)
{
    for (int i = 0; i < count; ++i) {
        const HotSpotRow& r = rows[i];
        // The box is empty because the mask decides the hits; ui_repaint_control also skips
        // showing a control of no size.
        head = new_control(head, UI_HOT_SPOT, r.lookup_id, 0, 0, 0, 0, mask);
        head->mask_colour = r.mask_colour;
        head->command = r.command;
        head->help_id = r.help_id;
        head->enter_cursor = enter_cursor;
        head->leave_cursor = leave_cursor;
    }
    return head;
}

Sprite* make_sprite_cells(const SpriteCellRow* rows, const std::uint8_t* sheet, int count)
{
    if (count <= 0) {
        return nullptr;
    }
    // The trailing parentheses zero the fields the rows do not supply before the table is bound to
    // the sheet.
    auto* table = new Sprite[static_cast<std::size_t>(count)]();
    for (int i = 0; i < count; ++i) {
        table[i].x = rows[i].x;
        table[i].y = rows[i].y;
        table[i].width = rows[i].width;
        table[i].height = rows[i].height;
        table[i].transparent = rows[i].flags;
    }
    bind_sprite_table(count, table, sheet);
    return table;
}

LParam ui_route_mouse_message(UiControl* list, WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    const int x = point_param_x(lparam);
    const int y = point_param_y(lparam);
    switch (message) {
    case MSG_MOUSE_MOVE:
        // Goes first so that a cursor chosen by a hot spot is already in screen_cursor when the
        // cursor handler runs.
        dispatch(list, window, message, x, y);
        return handle_cursor_mouse_message(window, message, wparam, lparam);
    case MSG_HIT_TEST: return handle_cursor_mouse_message(window, message, wparam, lparam);
    case MSG_LEFT_DOUBLE:  // a second quick press on a control is a press like the first
    case MSG_LEFT_DOWN:
        // Capture keeps moves and the release coming to this window when the mouse is dragged
        // outside it, so a held control gets its release.
        set_capture(window);
        g_kit.capture_window = window;
        g_kit.capture_list = list;
        dispatch(list, window, MSG_LEFT_DOWN, x, y);
        return 0;
    case MSG_REPEAT_TICK: dispatch(list, window, message, x, y); return 0;
    case MSG_LEFT_UP:
        dispatch(list, window, message, x, y);
        release_capture();
        return 0;
    default: return 0;
    }
}

void ui_send_repeat_tick()
{
    // The list stays remembered after a release, so ticks go on, but dispatch passes them to a
    // held control only. They also refresh a cursor left overdrawn by a repaint made outside any
    // mouse message.
    if (g_kit.capture_list && is_window(g_kit.capture_window)) {
        dispatch(g_kit.capture_list, g_kit.capture_window, MSG_REPEAT_TICK, g_kit.last_x, g_kit.last_y);
    }
}

void ui_paint_controls(UiControl* list)
{
    for (UiControl* c = list; c; c = c->next) {
        ui_control_ops[c->kind].paint(c);
    }
}

void ui_repaint_control(UiControl* control)
{
    if (!control) {
        return;
    }
    ui_control_ops[control->kind].paint(control);
    if (screen_buffer && control->width > 0 && control->height > 0) {
        const int x = std::max(0, control->x);
        const int y = std::max(0, control->y);
        // One more than width and height because the box includes its far edges; the min keeps the
        // shown area on the screen.
        show_screen_box(x, y, std::min(control->width + 1, SCREEN_PITCH - x),
                        std::min(control->height + 1, SCREEN_ROWS - y));
    }
    g_kit.cursor_overdrawn = 1;
}

UiControl* ui_find_control(UiControl* list, int lookup_id)
{
    for (UiControl* c = list; c; c = c->next) {
        if (c->lookup_id == lookup_id) {
            return c;
        }
    }
    return nullptr;
}

// Returns 1 when the value changed and 0 when there was nothing to do, which spares a repaint on
// each mouse move. The value is not clamped, and a scroll bar's linked list is not redrawn.
int ui_set_control_state(UiControl* control, int value)
{
    if (!control || control->state == value) {
        return 0;
    }
    control->state = value;
    ui_repaint_control(control);
    return 1;
}

int ui_set_control_enabled(UiControl* control, int value)
{
    if (!control || control->enabled == value) {
        return 0;
    }
    control->enabled = value;
    ui_repaint_control(control);
    return 1;
}

void ui_refuse_input_when(UiControl* list, int kind, UiInputRefusal refused)
{
    for (UiControl* c = list; c; c = c->next) {
        if (c->kind == kind) {
            c->refused = refused;
        }
    }
}

UiControl* ui_free_controls(UiControl* list)
{
    // A screen may go while a control is held: nothing kept may point at a freed control.
    if (g_kit.capture_list == list) {
        g_kit.capture_list = nullptr;
        g_kit.capture_window = NO_WINDOW;
    }
    while (list) {
        // Read before the control is freed, as the pointer goes with it.
        UiControl* next = list->next;
        if (g_kit.pressed == list) {
            g_kit.pressed = nullptr;
        }
        if (g_kit.hover == list) {
            g_kit.hover = nullptr;
        }
        // The remembered list may start in the middle of this one: a builder called after the
        // press puts new controls in front of the old head.
        if (g_kit.capture_list == list) {
            g_kit.capture_list = nullptr;
            g_kit.capture_window = NO_WINDOW;
        }
        ui_control_ops[list->kind].free(list);
        list = next;
    }
    return nullptr;
}

int ui_list_row_at(const UiControl* list, int x, int y)
{
    // Here the right and bottom edges are outside, unlike in box_holds.
    if (!list || list->kind != UI_LIST_BOX || x < list->x || x >= list->x + list->width || y < list->y ||
        y >= list->y + list->height) {
        return -1;
    }
    const int first = list->linked ? list->linked->state : 0;
    // Screen row plus rows scrolled away: 30 pixels down with rows of 14 and the bar at 5 is 2 + 5
    // = 7.
    const int row = (y - list->y) / list_row_height(list) + first;
    return row < list->count ? row : -1;
}

void ui_set_list_item_count(UiControl* list, int n)
{
    if (!list) {
        return;
    }
    list->count = n;
    if (list->linked) {
        // The bar's largest value is the first item of the last full page: 25 items with 10 rows
        // visible give 15, showing items 15 to 24. The selection and the bar's value are left as
        // they are and nothing is repainted, so the caller sees to those.
        list->linked->count = std::max(0, n - list->height / list_row_height(list));
    }
}

// Changes the screen buffer only; ui_repaint_rect brings the area to the screen.
void ui_fill_box(const ClipBox& box, int colour)
{
    if (screen_buffer) {
        fill_box(screen_buffer, box.left, box.top, box.right, box.bottom, colour, nullptr);
    }
}

void ui_repaint_rect(const ClipBox& box)
{
    // The corners may come in either order and both are included, hence the + 1 below. On a
    // 640-wide screen, left 630 and right 700 show x 630 with width 10.
    const int x = std::max(0, std::min(box.left, box.right));
    const int y = std::max(0, std::min(box.top, box.bottom));
    const int w = std::min(SCREEN_PITCH, std::max(box.left, box.right) + 1) - x;
    const int h = std::min(SCREEN_ROWS, std::max(box.top, box.bottom) + 1) - y;
    if (w > 0 && h > 0) {
        show_screen_box(x, y, w, h);
    }
    g_kit.cursor_overdrawn = 1;
}

UiControl* ui_pressed_control()
{
    return g_kit.pressed;
}

UiControl* ui_hover_control()
{
    return g_kit.hover;
}
