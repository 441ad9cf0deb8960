// The click, cursor and message-bar area tables and their hit tests.
#include "ui/mouse_areas.h"

#include <cstring>

#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/support.h"

// Keeps three fixed tables of window rectangles and answers which one lies under a point. In each
// table the rows from 0 up to its count are live: adding appends at the count, and clearing zeroes
// the rows and the count together. The hit tests scan from row 0, so where areas of one window
// overlap, the one added first wins. The message-bar lookup also feeds the help display, which
// remembers the last help id so that it paints mostly on a change.
MouseClickArea s_mouse_click_areas[MAX_NUM_OF_MOUSE_CLICK_AREAS];
int NumOfMouseClickAreas = 0;
MouseCursorArea s_mouse_cursor_areas[MAX_NUM_OF_MOUSE_CURSOR_AREAS];
int NumOfMouseCursorAreas = 0;
MouseMsgBarArea s_mouse_msg_bar_areas[MAX_NUM_OF_MOUSE_MSG_BAR_AREAS];
int NumOfMouseMsgBarAreas = 0;
LOCAL_STATE(s_mouse_click_areas);
LOCAL_STATE(NumOfMouseClickAreas);
LOCAL_STATE(s_mouse_cursor_areas);
LOCAL_STATE(NumOfMouseCursorAreas);
LOCAL_STATE(s_mouse_msg_bar_areas);
LOCAL_STATE(NumOfMouseMsgBarAreas);

// Defined with the cursor, which forgets its chosen area when the cursor areas go.
void forget_chosen_cursor_area();

namespace {

MessageBarHelpPainter g_help_painter = nullptr;
// The help id found by the last call of show_msg_bar_area_help; -1 stands for no area, so the
// reset must restore -1 and not 0.
int g_last_help = -1;
LOCAL_STATE(g_help_painter);
LOCAL_STATE(g_last_help);

// Does no range check: 40000 would be stored as -25536, so coordinates and ids must fit 16 bits.
std::int16_t to16(int v)
{
    return static_cast<std::int16_t>(v);
}

// One template serves the three row types because they share these field names. Both corners
// count, so x1 = 10 and x2 = 19 cover ten pixels; a row with its corners swapped holds no point.
template <class Area>
bool holds(const Area& a, int x, int y, WindowHandle window)
{
    return a.hwnd == window && x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2;
}

void reset_mouse_areas()
{
    std::memset(s_mouse_click_areas, 0, sizeof s_mouse_click_areas);
    std::memset(s_mouse_cursor_areas, 0, sizeof s_mouse_cursor_areas);
    std::memset(s_mouse_msg_bar_areas, 0, sizeof s_mouse_msg_bar_areas);
    NumOfMouseClickAreas = NumOfMouseCursorAreas = NumOfMouseMsgBarAreas = 0;
    g_help_painter = nullptr;
    g_last_help = -1;
}
RESET_ENTRY(reset_mouse_areas);

}  // namespace

int add_mouse_click_area(int id, int x1, int y1, int x2, int y2, int kind, int /*spare*/, WindowHandle window)
{
    // A full table refuses the row rather than write past its end.
    if (!(NumOfMouseClickAreas >= 0 && NumOfMouseClickAreas < MAX_NUM_OF_MOUSE_CLICK_AREAS)) {
        VOK_ASSERT(NumOfMouseClickAreas >= 0 && NumOfMouseClickAreas < MAX_NUM_OF_MOUSE_CLICK_AREAS);
        return 0;
    }
    MouseClickArea& a = s_mouse_click_areas[NumOfMouseClickAreas++];
    // The row stores both x values before both y values, unlike the parameters: corners (10, 20)
    // and (30, 40) are written as 10, 30, 20, 40.
    a = MouseClickArea{to16(x1), to16(x2), to16(y1), to16(y2), to16(id), 1, static_cast<std::uint8_t>(kind), window};
    return 1;
}

int add_mouse_cursor_area(WindowHandle window, int cursor_id, int x1, int y1, int x2, int y2)
{
    if (!(NumOfMouseCursorAreas >= 0 && NumOfMouseCursorAreas < MAX_NUM_OF_MOUSE_CURSOR_AREAS)) {
        VOK_ASSERT(NumOfMouseCursorAreas >= 0 && NumOfMouseCursorAreas < MAX_NUM_OF_MOUSE_CURSOR_AREAS);
        return 0;
    }
    s_mouse_cursor_areas[NumOfMouseCursorAreas++] =
        MouseCursorArea{window, to16(x1), to16(x2), to16(y1), to16(y2), to16(cursor_id)};
    return 1;
}

// A help id of -1 could not be told from a miss in get_mouse_msg_bar_area.
int add_mouse_msg_bar_area(WindowHandle window, int help_id, int x1, int y1, int x2, int y2)
{
    if (!(NumOfMouseMsgBarAreas >= 0 && NumOfMouseMsgBarAreas < MAX_NUM_OF_MOUSE_MSG_BAR_AREAS)) {
        VOK_ASSERT(NumOfMouseMsgBarAreas >= 0 && NumOfMouseMsgBarAreas < MAX_NUM_OF_MOUSE_MSG_BAR_AREAS);
        return 0;
    }
    s_mouse_msg_bar_areas[NumOfMouseMsgBarAreas++] =
        MouseMsgBarArea{window, to16(x1), to16(x2), to16(y1), to16(y2), to16(help_id)};
    return 1;
}

void clear_mouse_click_areas()
{
    // A full table is valid here, hence <= where adding a row demands <.
    VOK_ASSERT(NumOfMouseClickAreas >= 0 && NumOfMouseClickAreas <= MAX_NUM_OF_MOUSE_CLICK_AREAS);
    std::memset(s_mouse_click_areas, 0, sizeof s_mouse_click_areas);
    NumOfMouseClickAreas = 0;
}

void clear_mouse_cursor_areas()
{
    VOK_ASSERT(NumOfMouseCursorAreas >= 0 && NumOfMouseCursorAreas <= MAX_NUM_OF_MOUSE_CURSOR_AREAS);
    std::memset(s_mouse_cursor_areas, 0, sizeof s_mouse_cursor_areas);
    NumOfMouseCursorAreas = 0;
    // Cursor areas are known by their row index, which means nothing once the table is emptied.
    forget_chosen_cursor_area();
}

// Leaves the last help id alone, so the next show_msg_bar_area_help that finds no area still
// clears the old text from the bar.
void clear_mouse_msg_bar_areas()
{
    VOK_ASSERT(NumOfMouseMsgBarAreas >= 0 && NumOfMouseMsgBarAreas <= MAX_NUM_OF_MOUSE_MSG_BAR_AREAS);
    std::memset(s_mouse_msg_bar_areas, 0, sizeof s_mouse_msg_bar_areas);
    NumOfMouseMsgBarAreas = 0;
}

// An area whose id is 0 can be told from a miss only through the index, which is -1 on a miss.
int get_mouse_click_area(int x, int y, WindowHandle window, int* index)
{
    for (int i = 0; i < NumOfMouseClickAreas; ++i) {
        if (holds(s_mouse_click_areas[i], x, y, window)) {
            if (index) {
                *index = i;
            }
            return s_mouse_click_areas[i].id;
        }
    }
    if (index) {
        *index = -1;
    }
    return 0;
}

int get_mouse_msg_bar_area(int x, int y, WindowHandle window, int* index)
{
    for (int i = 0; i < NumOfMouseMsgBarAreas; ++i) {
        if (holds(s_mouse_msg_bar_areas[i], x, y, window)) {
            if (index) {
                *index = i;
            }
            return s_mouse_msg_bar_areas[i].help_id;
        }
    }
    if (index) {
        *index = -1;
    }
    return -1;
}

// Gives the row and not the cursor id, so the result holds only until the cursor areas are
// cleared.
int get_mouse_cursor_area(int x, int y, WindowHandle window)
{
    for (int i = 0; i < NumOfMouseCursorAreas; ++i) {
        if (holds(s_mouse_cursor_areas[i], x, y, window)) {
            return i;
        }
    }
    return -1;
}

int find_mouse_click_area(int id)
{
    int i = 0;
    while (i < NumOfMouseClickAreas && s_mouse_click_areas[i].id != id) {
        ++i;
    }
    // Running off the end, which an empty table does at once, means the id is missing.
    if (i == NumOfMouseClickAreas) {
        i = -1;
        debug_message("window=%d", id);
    }
    // The first row is a genuine hit; only a missing id fails.
    VOK_ASSERT(i >= 0);
    return i;
}

void set_message_bar_help_painter(MessageBarHelpPainter painter)
{
    g_help_painter = painter;
}

void show_message_bar_help(WindowHandle window, int help_id)
{
    if (g_help_painter) {
        g_help_painter(window, help_id);
    }
}

// Starting from no help, moves over areas 5, 5, none, none, 1010, 1010 paint 5, nothing, -1,
// nothing, 1010, 1010. Only the id is compared, so passing to another area with the same id, even
// in another window, paints nothing new.
void show_msg_bar_area_help(int x, int y, WindowHandle window)
{
    const int help = get_mouse_msg_bar_area(x, y, window, nullptr);
    if (help != -1) {
        if (help != g_last_help || help == HELP_SHOWN_EVERY_MOVE) {
            show_message_bar_help(window, help);
        }
    } else if (g_last_help != -1) {
        show_message_bar_help(window, -1);
    }
    // Stored even when no painter is installed, so help found before then is not painted later
    // until the id changes.
    g_last_help = help;
}

int last_msg_bar_help_shown()
{
    return g_last_help;
}
