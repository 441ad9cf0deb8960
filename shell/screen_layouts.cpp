// The windows and mouse areas of every screen state.
#include "shell/screen_layouts.h"

#include <cstring>

#include "data/game_state.h"
#include "data/map.h"
#include "data/screen_states.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "shell/frame_window.h"
#include "shell/idle_step.h"
#include "shell/menu_bar.h"
#include "shell/phase_change.h"
#include "shell/screen_areas.h"
#include "view/engine_view_parts.h"
#include "view/map_view.h"
#include "view/message_bar.h"

// Turns a screen state into its windows and mouse areas. build_phase_window_list refills the
// shared UiWindow table from its start, and load_phase_windows creates and shows what it lists.
// The area loaders take window handles out of that table, so they belong after the windows have
// been created. For a full screen, load_mouse_click_areas registers the help and cursor boxes
// along with the clicks, and the other two loaders add nothing. The battle screen spreads its
// areas over all three.
int map_view_defaults_set = 0;
LOCAL_STATE(map_view_defaults_set);

namespace {

constexpr int kFatalWindowList = -70;
constexpr int kFatalAreaList = -72;

// The overview's title: the map's name, else "Map".
char g_overview_title[MAP_DESCRIPTION_LEN + 1];
SCRATCH_STATE(g_overview_title);

// Appends one row to UiWindow. The order of the calls matters: row 0 later serves as a full
// screen's main window, and a lookup by type finds the first row of that type.
void add_entry(int type, const char* window_class, int x, int y, int w, int h, unsigned style,
               const char* title = nullptr, int parent = 0)
{
    VOK_ASSERT(NumOfUiWindows >= 0 && NumOfUiWindows < MAX_NUM_UI_WINDOWS);
    // A full table drops the entry, so nothing is written past its end.
    if (NumOfUiWindows < 0 || NumOfUiWindows >= MAX_NUM_UI_WINDOWS) {
        return;
    }
    UiWindowEntry& e = UiWindow[NumOfUiWindows++];
    // The row may still hold an entry of the previous screen; clearing it keeps an old window
    // handle or title from showing up in the new list.
    e = UiWindowEntry{};
    e.type_id = type;
    e.window_class = window_class;
    e.x = x;
    e.y = y;
    e.w = w;
    e.h = h;
    e.link = -1;
    e.style = style;
    e.title = title;
    e.parent = parent;
}

// A group has no window class of its own. Its parent is the type of the panel it lies in, and its
// position is counted from that panel's corner.
void add_group(int type, int parent, int x, int y, int w, int h)
{
    add_entry(type, nullptr, x, y, w, h, AREA_GROUP_STYLE, nullptr, parent);
}

const char* overview_title()
{
    if (view_parts().overview_map_title && gMapDesc.description[0]) {
        // The description is copied at its full length, and the buffer's one extra byte takes the
        // terminator, so a text that fills its field still ends. The title is returned by pointer,
        // hence the static buffer, which the next call overwrites.
        std::memcpy(g_overview_title, gMapDesc.description, MAP_DESCRIPTION_LEN);
        g_overview_title[MAP_DESCRIPTION_LEN] = 0;
        return g_overview_title;
    }
    return "Map";
}

void add_overview_entry()
{
    VOK_ASSERT(gMapDesc.xsize > 0);
    VOK_ASSERT(gMapDesc.ysize > 0);
    // Three pixels for each step of the map's size, plus 2 in width and 12 in height: a map of 100
    // by 80 gets a window of 302 by 252.
    add_entry(UI_OVERVIEW, "VOKOverviewWindowClass", 300, 40, 3 * gMapDesc.xsize + 2, 3 * gMapDesc.ysize + 12,
              LAYOUT_POPUP, overview_title());
}

void add_battle_screen()
{
    // The menu's height pushes the unit panels and the bottom bar down. At 20, the panels start at
    // 385 instead of 365 and the bar at 457 instead of 437.
    const int m = menu_height_offset;
    layout_menu_offset = m;
    add_entry(UI_MAP, "MainWindowClass", map_view_x, map_view_y, map_view_right, map_view_bottom + m,
              LAYOUT_CHILD);
    add_overview_entry();
    if (view_parts().chat_window) {
        add_entry(UI_CHAT, "ChatWindowClass", 0, 40, 430, 87, LAYOUT_POPUP_WITH_MENU, "Chat");
    }
    add_entry(UI_UNIT_PANEL_1, "Unit1WindowClass", 0, 365 + m, 320, 74, LAYOUT_CHILD);
    add_group(842, UI_UNIT_PANEL_1, 6, 4, 69, 58);
    add_group(843, UI_UNIT_PANEL_1, 77, 3, 145, 60);
    add_group(844, UI_UNIT_PANEL_1, 226, 4, 75, 34);
    add_group(859, UI_UNIT_PANEL_1, 228, 38, 74, 25);
    add_entry(UI_UNIT_PANEL_2, "Unit2WindowClass", 320, 365 + m, 320, 74, LAYOUT_CHILD);
    // These groups are panel 1's moved 13 pixels to the right: 6 becomes 19, 77 becomes 90.
    // add_panel_areas shifts the mouse areas by the same 13, so the two have to change together.
    add_group(845, UI_UNIT_PANEL_2, 19, 4, 69, 58);
    add_group(846, UI_UNIT_PANEL_2, 90, 3, 145, 60);
    add_group(847, UI_UNIT_PANEL_2, 239, 4, 75, 34);
    add_group(860, UI_UNIT_PANEL_2, 241, 38, 74, 25);
    // The bottom bar: the side to move has its buttons at its own end.
    const int y = 437 + m;
    // Each window starts where the one before it ends, as in 3 + 111 = 114 and 114 + 80 = 194, so
    // a changed width moves all that follow. The side is read when the list is built; a change of
    // side shows only after it is built again.
    if (CurrentPlayer == 0) {
        add_entry(UI_BUTTON_BAR_1, "ButtonBar1Class", 3, y, 111, 23, LAYOUT_CHILD);
        add_entry(UI_BUTTON_BAR_2, "ButtonBar2Class", 114, y, 80, 23, LAYOUT_CHILD);
        add_entry(UI_MESSAGE_BAR, "MessageBarClass", 194, y, 257, 23, LAYOUT_CHILD);
        add_entry(UI_TURN_DISPLAY, "TurnDisplayClass", 451, y, 194, 23, LAYOUT_CHILD);
    } else {
        add_entry(UI_TURN_DISPLAY, "TurnDisplayClass", 3, y, 191, 23, LAYOUT_CHILD);
        add_entry(UI_MESSAGE_BAR, "MessageBarClass", 194, y, 256, 23, LAYOUT_CHILD);
        add_entry(UI_BUTTON_BAR_1, "ButtonBar1Class", 450, y, 111, 23, LAYOUT_CHILD);
        add_entry(UI_BUTTON_BAR_2, "ButtonBar2Class", 561, y, 80, 23, LAYOUT_CHILD);
    }
}

// The list of a full-screen state from its row: the host window, its message
// bar and the overview; false for a state without one.
bool add_full_screen(int state)
{
    const ScreenRow* row = screen_row(state);
    // A row alone is not enough: the state must be one that is entered and its host must have a
    // type. On false nothing has been added, and load_phase_windows treats the state as a fatal
    // error.
    if (!row || !(row->flags & SCREEN_ENTERED) || row->host.type == 0) {
        return false;
    }
    const ScreenHost& h = row->host;
    // The host goes in first because the area loaders take UiWindow[0] as the screen's own window.
    add_entry(h.type, h.window_class, h.x, h.y, h.w, h.h, LAYOUT_CHILD);
    // A position of 0 means that the screen has no message bar.
    if (h.message_bar_x) {
        add_entry(UI_MESSAGE_BAR, "MessageBarClass", h.message_bar_x, 439, 252, 19, LAYOUT_CHILD);
    }
    if (row->flags & SCREEN_WITH_OVERVIEW) {
        add_overview_entry();
    }
    return true;
}

// The handle of the first window of the type in the table, 0 for none.
WindowHandle handle_of(int type)
{
    const int i = find_ui_window(type);
    return i >= 0 ? UiWindow[i].hWnd : NO_WINDOW;
}

// An area group's rectangle moved into its panel's client coordinates.
struct AreaRow {
    int id;
    PixelRect rect;
};

// Only the left and right edges move, so the size stays the same: a shift of 13 turns {77, 3, 222,
// 63} into {90, 3, 235, 63}.
void add_help_rows(WindowHandle window, const AreaRow* rows, int count, int shift)
{
    for (int i = 0; i < count; ++i) {
        const PixelRect& r = rows[i].rect;
        add_mouse_msg_bar_area(window, rows[i].id, {r.left + shift, r.top, r.right + shift, r.bottom});
    }
}

void add_click_rows(WindowHandle window, const AreaRow* rows, int count, int shift)
{
    for (int i = 0; i < count; ++i) {
        const PixelRect& r = rows[i].rect;
        add_mouse_click_area(rows[i].id, {r.left + shift, r.top, r.right + shift, r.bottom}, window);
    }
}

// A unit panel's areas: the gauges' help first, then the click areas with
// their help. Panel 2 has them 13 pixels further right, with its own ids of
// the same texts. The strength under the unit-type picture, its number and
// its bars, has a help of its own ahead of the picture's.
void add_panel_areas(int panel)
{
    // The panel's window must already be in the table with its handle, or the areas would be
    // registered without a window.
    const WindowHandle w = handle_of(panel == 0 ? UI_UNIT_PANEL_1 : UI_UNIT_PANEL_2);
    const int shift = panel == 0 ? 0 : 13;
    const PixelRect strength[2] = {{192, 50, 221, 59}, {212, 7, 221, 49}};
    const int strength_help[2] = {HELP_PANEL_STRENGTH_1, HELP_PANEL_STRENGTH_2};
    const PixelRect gauges[7] = {{110, 7, 137, 59}, {138, 7, 166, 59}, {167, 7, 191, 59}, {192, 7, 221, 59},
                                 {80, 7, 108, 24},  {80, 25, 108, 40}, {80, 41, 108, 59}};
    const int gauge_help[2][7] = {{1026, 1025, 1024, 1027, 1032, 1034, 1033},
                                  {1030, 1029, 1028, 1031, 1035, 1037, 1036}};
    const PixelRect boxes[6] = {{77, 3, 222, 63},   {6, 4, 75, 62},    {20, 63, 110, 73},
                                {120, 63, 210, 73}, {226, 4, 301, 38}, {228, 38, 302, 63}};
    // The third and fourth boxes report 648 and 868 in both panels, so these ids alone do not tell
    // which panel was clicked; their help ids do differ.
    const int box_click[2][6] = {{848, 863, 648, 868, 864, 861}, {849, 865, 648, 868, 866, 862}};
    const int box_help[2][6] = {{1000, 1001, 1011, 1012, 1003, 1002}, {1018, 1019, 1022, 1023, 1021, 1020}};
    // One array serves the batches in turn and is sized for the largest, the seven gauges. Each
    // batch is registered before the next overwrites it.
    AreaRow rows[7];
    for (int i = 0; i < 2; ++i) {
        rows[i] = {strength_help[panel], strength[i]};
    }
    // The first area found under the mouse wins, so the smaller boxes go in ahead of the larger
    // ones. In panel 1 the point 200, 55 lies in the first strength box, in the fourth gauge and
    // in the first of the large boxes, and it shows the strength's help.
    add_help_rows(w, rows, 2, shift);
    for (int i = 0; i < 7; ++i) {
        rows[i] = {gauge_help[panel][i], gauges[i]};
    }
    add_help_rows(w, rows, 7, shift);
    for (int i = 0; i < 6; ++i) {
        rows[i] = {box_help[panel][i], boxes[i]};
    }
    add_help_rows(w, rows, 6, shift);
    for (int i = 0; i < 6; ++i) {
        rows[i] = {box_click[panel][i], boxes[i]};
    }
    add_click_rows(w, rows, 6, shift);
}

int add_battle_areas()
{
    add_panel_areas(0);
    add_panel_areas(1);
    // The boxes below are counted from each bar's own corner, so the same rows serve whichever end
    // of the screen add_battle_screen gave the bar.
    const WindowHandle bar1 = handle_of(UI_BUTTON_BAR_1);
    // Neighbouring boxes may share pixels. x = 40 lies in both 853, which reaches from 3 to 40,
    // and 854, which starts at 40; the row added first answers.
    const AreaRow bar1_click[] = {{853, {3, 2, 41, 18}}, {854, {40, 2, 78, 18}}, {855, {77, 2, 115, 18}}};
    const AreaRow bar1_help[] = {{1005, {4, 1, 42, 17}}, {1004, {40, 1, 77, 17}}, {1006, {75, 1, 112, 17}}};
    // The counts are written out by hand and must follow the arrays' lengths when a row is added
    // or removed.
    add_click_rows(bar1, bar1_click, 3, 0);
    add_help_rows(bar1, bar1_help, 3, 0);
    const WindowHandle bar2 = handle_of(UI_BUTTON_BAR_2);
    const AreaRow bar2_click[] = {{858, {3, 2, 38, 18}}, {857, {40, 2, 75, 18}}};
    const AreaRow bar2_help[] = {{1008, {1, 1, 36, 17}}, {1007, {37, 1, 71, 17}}};
    add_click_rows(bar2, bar2_click, 2, 0);
    add_help_rows(bar2, bar2_help, 2, 0);
    const WindowHandle turn = handle_of(UI_TURN_DISPLAY);
    const AreaRow turn_click[] = {{871, {143, 2, 178, 16}}, {895, {73, 2, 108, 18}}, {896, {36, 2, 71, 18}}};
    // The time-of-day picture tells the turn, the date and the time of day.
    const AreaRow turn_help[] = {{1009, {143, 2, 178, 16}},
                                 {1038, {73, 2, 108, 18}},
                                 {1039, {36, 2, 71, 18}},
                                 {HELP_TURN_AND_TIME, {3, 2, 34, 18}}};
    add_click_rows(turn, turn_click, 3, 0);
    // There is one more help row than click rows, as the time-of-day picture has a text but
    // answers no click.
    add_help_rows(turn, turn_help, 4, 0);
    // This is the size of the whole click table, including whatever it held before this call.
    return MouseClickAreas.count;
}

// One full screen's areas: its click boxes, the help boxes, and its cursor
// boxes (a cursor of -1 ends the list; whole is the cursor on the whole window after them).
struct FullScreenAreas {
    int state;
    // Rows that a screen leaves out are zero, and load_mouse_click_areas skips them through
    // is_empty_row, so no counts are kept. A screen that needs more rows than these sizes allow
    // needs a larger array here.
    AreaRow clicks[10];
    AreaRow helps[8];
    AreaRow cursors[8];
};

constexpr PixelRect kExitBox{590, 441, 632, 458};
// Where a screen has several cursor boxes, this one stands last. The first match wins, so placed
// earlier it would hide the boxes after it.
constexpr PixelRect kWhole{0, 0, 640, 480};

// The order of the screens does not matter, since full_screen_areas searches by state, but the
// order of rows within a screen decides which of two overlapping boxes is found. A screen without
// click rows registers no click areas from here.
const FullScreenAreas kFullScreens[] = {
    {PHASE_COMMAND_TENT, {}, {}, {{7, kWhole}}},
    {PHASE_CAMPAIGN_END, {}, {}, {{7, kWhole}}},
    {PHASE_COMMAND_MAP, {{871, {590, 439, 625, 457}}}, {{2052, kExitBox}}, {{18, kExitBox}, {17, kWhole}}},
    {PHASE_TITLE_MENU,
     {{885, {121, 342, 249, 371}},
      {886, {258, 342, 386, 371}},
      {887, {395, 342, 523, 371}},
      {888, {121, 387, 249, 416}},
      {894, {258, 387, 386, 416}},
      {850, {395, 387, 523, 416}}},
     {{2081, {121, 342, 249, 371}},
      {2082, {258, 342, 386, 371}},
      {2083, {395, 342, 523, 371}},
      {2084, {121, 387, 249, 416}},
      {3098, {258, 387, 386, 416}},
      {3099, {395, 387, 523, 416}}},
     {{10, {121, 342, 249, 371}},
      {10, {258, 342, 386, 371}},
      {10, {395, 342, 523, 371}},
      {10, {121, 387, 249, 416}},
      {10, {258, 387, 386, 416}},
      {10, {395, 387, 523, 416}},
      {9, kWhole}}},
    {PHASE_BATTLE_RESULT, {{871, {590, 439, 625, 457}}}, {{2052, kExitBox}}, {{26, kExitBox}, {7, kWhole}}},
    {PHASE_HOSPITAL_REPORT,
     {{869, {22, 78, 49, 113}}, {870, {22, 386, 49, 421}}, {871, {590, 439, 625, 457}}},
     {{2051, {22, 78, 49, 113}}, {2050, {22, 386, 49, 421}}, {2052, kExitBox}},
     {{6, {22, 78, 49, 113}}, {6, {22, 386, 49, 421}}, {6, kExitBox}, {5, kWhole}}},
    {PHASE_ARMY_ROSTER,
     {{874, {322, 355, 356, 383}},
      {875, {284, 324, 318, 352}},
      {876, {322, 324, 356, 352}},
      {877, {284, 355, 318, 383}},
      {869, {284, 403, 318, 424}},
      {870, {322, 403, 356, 424}},
      {882, {287, 110, 353, 172}},
      {891, {287, 236, 353, 298}},
      {892, {23, 60, 249, 426}},
      {893, {392, 60, 618, 426}}},
     {{2200, {322, 355, 356, 383}},
      {2201, {284, 324, 318, 352}},
      {2202, {322, 324, 356, 352}},
      {2203, {284, 355, 318, 383}},
      {2051, {284, 403, 318, 424}},
      {2050, {322, 403, 356, 424}},
      {2078, {287, 110, 353, 172}},
      {2204, {287, 236, 353, 298}}},
     {}},
    {PHASE_GAME_OVER, {}, {}, {{5, kWhole}}},
    {PHASE_REINFORCEMENT_REPORT,
     {{869, {36, 48, 59, 84}},
      {870, {36, 356, 59, 392}},
      {889, {486, 150, 522, 173}},
      {890, {538, 150, 574, 173}},
      {871, {590, 439, 625, 457}}},
     {{2051, {36, 48, 59, 84}},
      {2050, {36, 356, 59, 392}},
      {2085, {486, 150, 522, 173}},
      {2086, {538, 150, 574, 173}},
      {2052, {590, 439, 625, 457}}},
     {{6, {36, 48, 59, 84}},
      {6, {36, 356, 59, 392}},
      {6, {486, 150, 522, 173}},
      {6, {538, 150, 574, 173}},
      {6, {590, 439, 625, 457}}}},
    {PHASE_RESUPPLY,
     {{1040, {6, 51, 166, 69}},
      {1041, {6, 69, 166, 87}},
      {1042, {6, 87, 166, 105}},
      {1043, {6, 105, 166, 123}},
      {1044, {6, 123, 166, 141}},
      {871, {220, 140, 255, 158}}},
     {},
     {}},
    {PHASE_COMBAT_REPORT, {{871, {220, 140, 255, 158}}}, {}, {}},
    {PHASE_OBJECTIVES_REPORT,
     {},
     {{3100, {30, 29, 57, 64}},
      {3101, {30, 373, 57, 408}},
      {3102, {503, 63, 546, 117}},
      {3103, {503, 144, 546, 198}},
      {3104, {450, 227, 600, 377}},
      {3106, {560, 392, 602, 411}},
      {3105, {560, 392, 602, 411}}},
     {}},
    {PHASE_BATTLE_LIST,
     {},
     {{3000, {70, 22, 152, 86}},
      {3001, {473, 20, 557, 92}},
      {3002, {21, 129, 205, 239}},
      {3003, {412, 129, 596, 239}},
      {3004, {244, 101, 394, 251}},
      {3005, {10, 371, 96, 398}},
      {3006, {10, 403, 96, 430}},
      {3008, {544, 403, 630, 430}}},
     {}},
    {PHASE_CAMPAIGN_LIST,
     {},
     {{3000, {70, 22, 152, 86}},
      {3001, {473, 20, 557, 92}},
      {3010, {21, 129, 205, 239}},
      {3005, {10, 371, 96, 398}},
      {3006, {10, 403, 96, 430}},
      {3008, {544, 403, 630, 430}}},
     {}},
};

// The weapon screen's help areas, in the order the message bar finds them;
// all but the three pricing pictures and the weapon strip show cursor 6.
constexpr AreaRow kWeaponScreenHelps[] = {
    {3266, {24, 18, 198, 64}},    {3267, {228, 18, 402, 64}},   {3268, {432, 18, 606, 64}},
    {3269, {24, 103, 198, 149}},  {3270, {228, 103, 402, 149}}, {3271, {432, 103, 606, 149}},
    {3272, {24, 188, 198, 234}},  {3273, {228, 188, 402, 234}}, {3274, {432, 188, 606, 234}},
    {3275, {24, 273, 198, 319}},  {3276, {228, 273, 402, 319}}, {3277, {432, 273, 606, 319}},
    {2051, {5, 345, 40, 367}},    {2050, {600, 345, 635, 367}}, {3279, {21, 440, 78, 458}},
    {3280, {121, 440, 178, 458}}, {3281, {221, 440, 278, 458}}, {2071, {82, 345, 108, 367}},
    {2073, {109, 345, 135, 367}}, {2072, {136, 345, 162, 367}}, {2074, {163, 345, 189, 367}},
    {3260, {21, 369, 90, 426}},   {3282, {4, 369, 17, 382}},    {3283, {4, 415, 17, 428}},
    {3284, {4, 382, 17, 413}},    {3261, {121, 369, 190, 426}}, {3285, {104, 369, 117, 382}},
    {3286, {104, 415, 117, 428}}, {3287, {104, 382, 117, 413}}, {3262, {221, 369, 290, 426}},
    {3288, {204, 369, 217, 382}}, {3289, {204, 415, 217, 428}}, {3290, {204, 382, 217, 413}},
    {1032, {295, 371, 323, 389}}, {1034, {295, 389, 323, 406}}, {1033, {295, 406, 323, 423}},
    {1026, {324, 371, 344, 423}}, {1025, {352, 371, 372, 423}}, {1024, {380, 371, 400, 423}},
    {1027, {407, 371, 427, 423}}, {3263, {203, 345, 377, 367}}, {3264, {442, 368, 505, 439}},
    {2080, {508, 368, 573, 428}}, {3265, {574, 368, 637, 439}}, {2052, {600, 441, 635, 459}},
};

// The result counts the help areas that found room in their table; the cursor areas are not
// counted.
int add_weapon_screen_areas(WindowHandle owner)
{
    int added = 0;
    for (const AreaRow& r : kWeaponScreenHelps) {
        added += add_mouse_msg_bar_area(owner, r.id, r.rect) ? 1 : 0;
        // Ids 3263 to 3265 get their help without a cursor area; the other rows get both, on the
        // same rectangle.
        if (r.id < 3263 || r.id > 3265) {
            (void)add_mouse_cursor_area(owner, 6, r.rect);
        }
    }
    return added;
}

// Null means that the state has no areas in the table, which load_mouse_click_areas answers with 0
// and not as an error.
const FullScreenAreas* full_screen_areas(int state)
{
    // The briefing before a battle has the objectives report's areas.
    const int key = state == PHASE_BRIEFING ? PHASE_OBJECTIVES_REPORT : state;
    for (const FullScreenAreas& s : kFullScreens) {
        if (s.state == key) {
            return &s;
        }
    }
    return nullptr;
}

// The state's main window: the first entry of its list (the title screen's clicks have none).
WindowHandle main_window_of(int state)
{
    // Without a window, an area is measured in the picture's coordinates. This goes for the title
    // screen's clicks only; its help and cursor boxes still take the first window.
    if (state == PHASE_TITLE_MENU || NumOfUiWindows <= 0) {
        return NO_WINDOW;
    }
    return UiWindow[0].hWnd;
}

// Both conditions must hold. A row with a real rectangle is registered even if its id is 0.
bool is_empty_row(const AreaRow& row)
{
    return row.id == 0 && rect_is_empty(row.rect);
}

}  // namespace

void map_view_defaults()
{
    // The values are set for the first battle screen only; later ones keep whatever the map view
    // has been changed to, until reset_screen_layouts clears the flag.
    if (map_view_defaults_set) {
        return;
    }
    map_view_defaults_set = 1;
    map_view_x = 3;
    map_view_y = 3;
    map_view_right = 634;
    // The menu's height is taken in once, when the defaults are set: at 20 the bottom is 382.
    map_view_bottom = 362 + menu_height_offset;
    map_scroll_x = -3;
    map_scroll_y = -3;
}

int build_phase_window_list(int state)
{
    VOK_ASSERT(NumOfUiWindows >= 0 && NumOfUiWindows < MAX_NUM_UI_WINDOWS);
    // Setting the count to 0 is enough to drop the old list, as add_entry clears each row it
    // reuses. No window is destroyed here, so a caller that still needs the old handles must use
    // them before this call.
    NumOfUiWindows = 0;
    if (builds_battle_screen(state)) {
        // Must come before add_battle_screen, which takes the map window's position and size from
        // these values.
        map_view_defaults();
        add_battle_screen();
        return NumOfUiWindows;
    }
    if (!add_full_screen(state)) {
        // A state without windows gives -1, which load_phase_windows tells apart from a count.
        return -1;
    }
    return NumOfUiWindows;
}

int load_phase_windows(int state)
{
    const int count = build_phase_window_list(state);
    if (count < 0) {
        // The table is left empty before the error is raised, so that nothing reads rows of a
        // screen that was not built.
        NumOfUiWindows = 0;
        fatal_error(kFatalWindowList, "", "PHASECHG", __LINE__);
        return 0;
    }
    // Creation comes first, since it is the created windows that are then shown and whose handles
    // the area loaders look up.
    create_phase_windows(count);
    show_phase_windows(count);
    return count;
}

int load_mouse_click_areas(int state)
{
    if (builds_battle_screen(state)) {
        return add_battle_areas();
    }
    if (state == PHASE_WEAPON_PURCHASE) {
        (void)add_weapon_screen_areas(NumOfUiWindows > 0 ? UiWindow[0].hWnd : NO_WINDOW);
        // The weapon screen gets only help and cursor areas here, so this count is whatever the
        // click table already held.
        return MouseClickAreas.count;
    }
    const FullScreenAreas* s = full_screen_areas(state);
    if (!s) {
        return 0;
    }
    // Two handles are in use: clicks go to w, which is NO_WINDOW on the title screen, while help
    // and cursor boxes go to the first window of the table. Elsewhere the two are the same.
    const WindowHandle w = main_window_of(state);
    const WindowHandle owner = NumOfUiWindows > 0 ? UiWindow[0].hWnd : NO_WINDOW;
    for (const AreaRow& r : s->clicks) {
        if (!is_empty_row(r)) {
            add_mouse_click_area(r.id, r.rect, w);
        }
    }
    for (const AreaRow& r : s->helps) {
        if (!is_empty_row(r)) {
            add_mouse_msg_bar_area(owner, r.id, r.rect);
        }
    }
    for (const AreaRow& r : s->cursors) {
        if (!is_empty_row(r)) {
            add_mouse_cursor_area(owner, r.id, r.rect);
        }
    }
    return MouseClickAreas.count;
}

int load_mouse_cursor_areas(int state)
{
    if (builds_battle_screen(state)) {
        // With editor_cursor_set the battle screen shows cursors 41 and 42 in place of 1 and 2.
        const int panel_cursor = editor_cursor_set ? 41 : 1;
        const int map_cursor = editor_cursor_set ? 42 : 2;
        // Areas are counted from each window's own corner, so one generous rectangle serves
        // windows of different sizes.
        const PixelRect whole{0, 0, 640, 479};
        int added = 0;
        for (const int type : {UI_UNIT_PANEL_1, UI_UNIT_PANEL_2, UI_BUTTON_BAR_1, UI_BUTTON_BAR_2, UI_TURN_DISPLAY,
                               UI_MESSAGE_BAR}) {
            added += add_mouse_cursor_area(handle_of(type), panel_cursor, whole) ? 1 : 0;
        }
        // With room for all, the battle screen ends with seven cursor areas: six for the panels
        // and bars and this one for the map.
        added += add_mouse_cursor_area(handle_of(UI_MAP), map_cursor, whole) ? 1 : 0;
        return added;
    }
    if (screen_has(state, SCREEN_AREAS_TRACED)) {
        (void)trace_function_entry("load_mouse_cursor_areas, File=%s, Line=%d", __FILE__, __LINE__);
        return 0;
    }
    // Nothing is added for these states, because load_mouse_click_areas registers a full screen's
    // cursor boxes. A state that passes none of the tests is a fatal error.
    if (screen_has(state, SCREEN_ENTERED | SCREEN_AREAS_ONLY)) {
        return 0;
    }
    fatal_error(kFatalAreaList, "", "PHASECHG", __LINE__);
    return 0;
}

int load_mouse_msg_bar_areas(int state)
{
    if (builds_battle_screen(state)) {
        // Only the map's help is added here. The panels, the button bars and the turn display got
        // theirs from add_battle_areas, together with their clicks.
        return add_mouse_msg_bar_area(handle_of(UI_MAP), 1010, {0, 0, 640, 480}) ? 1 : 0;
    }
    if (screen_has(state, SCREEN_AREAS_TRACED)) {
        (void)trace_function_entry("load_mouse_msg_bar_areas, File=%s, Line=%d", __FILE__, __LINE__);
        return 0;
    }
    // As with the cursors, a full screen's help boxes come from load_mouse_click_areas, so 0 is
    // the normal result here.
    if (screen_has(state, SCREEN_ENTERED | SCREEN_AREAS_ONLY)) {
        return 0;
    }
    fatal_error(kFatalAreaList, "", "PHASECHG", __LINE__);
    return 0;
}

void reset_screen_layouts()
{
    // Clearing the flag is enough: the next battle screen sets the view's rectangle and scroll
    // position afresh through map_view_defaults.
    map_view_defaults_set = 0;
}
RESET_ENTRY(reset_screen_layouts);
