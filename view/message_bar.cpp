// The message bar: its help table and rules, its drawing and its window procedure.
#include "view/message_bar.h"

#include <cstdio>
#include <cstring>

#include "data/battle_state.h"
#include "data/calendar.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "platform/bitmap_font.h"
#include "platform/machine_state.h"
#include "platform/message_strings.h"
#include "platform/reset_registry.h"
#include "platform/support_helpers.h"
#include "platform/surface.h"
#include "ui/game_cursor.h"
#include "ui/mouse_areas.h"
#include "view/bar_buttons.h"
#include "view/command_tent.h"
#include "view/generic_screen.h"
#include "view/map_painting.h"
#include "view/report_screens.h"
#include "view/screen_sprites.h"
#include "view/unit_panels.h"
#include "view/vok/vok_map_clicks.h"

int (*weapon_screen_help_filter)(int help_id) = nullptr;
LOCAL_STATE(weapon_screen_help_filter);

namespace {

// A run of help ids and the message-string slot of the first one's text
// (the string id in the comment); each further id takes the next slot,
// except in the runs that share one text.
struct HelpRow {
    int first;
    int last;
    int slot;
    int shared = 0;
};
constexpr HelpRow kHelpRows[] = {
    {1000, 1000, 102},    {1018, 1018, 102},  // 103 "Toggle Unit Data"
    {1001, 1001, 103},    {1019, 1019, 103},  // 104
    {1002, 1002, 104},    {1020, 1020, 104},  // 105
    {1003, 1003, 105},    {1021, 1021, 105},  // 106
    {1004, 1004, 108},                        // 109 "Rest and Resupply this unit"
    {1005, 1005, 109},                        // 110
    {1006, 1006, 110},                        // 111
    {1007, 1007, 111},                        // 112 "Toggle the Menu Bar"
    {1008, 1008, 112},                        // 113 "Go to the Command Tent"
    {1009, 1009, 113},                        // 114 "End This Turn"
    {1010, 1010, 122},                        // 123, two blanks: the map
    {1011, 1011, 106},    {1022, 1022, 106},  // 107
    {1012, 1012, 107},    {1023, 1023, 107},  // 108
    {1013, 1016, 118},                        // 119 to 122
    {1017, 1017, 123},                        // 124
    {1024, 1027, 98},     {1028, 1031, 98},   // 99 to 102
    {1032, 1034, 95},     {1035, 1037, 95},   // 96 to 98
    {1038, 1039, 429},                        // 600 "Zoom", 601 "Undo"
    {1040, 1040, 432},                        // 603 "Rally"
    {1041, 1041, 431},                        // 602 "Charge"
    {2011, 2014, 114},                        // 115 to 118
    {2050, 2052, 124},                        // 125 to 127
    {2060, 2064, 127},                        // 128 to 132
    {2070, 2075, 132},                        // 133 to 138
    {3266, 3277, 137, 1},                     // 138 "Select a weapon to purchase"
    {2076, 2077, 138},                        // 139, 140
    {2078, 2080, 140},                        // 141 to 143
    {3279, 3281, 140, 1},                     // 141 "Dismiss this Leader"
    {2081, 2084, 143},                        // 144 to 147
    {2085, 2086, 93},                         // 94, 95
    {2100, 2102, 147},                        // 148 to 150
    {2200, 2204, 150},                        // 151 to 155
    {3000, 3003, 439},                        // 607 to 610
    {3004, 3009, 443},                        // 612 to 617
    {3010, 3010, 449},                        // 611 "Select a Campaign"
    {3011, 3011, 535},                        // 705 "Select a Battle"
    {3098, 3099, 488},                        // 660, 661
    {3100, 3104, 472},                        // 641 to 645
    {3105, 3105, 478},                        // 647 "Start the Battle"
    {3106, 3106, 477},                        // 646 "Continue the Battle"
    {3250, 3251, 485},                        // 654, 655
    {3260, 3265, 501},                        // 671 to 676
    {3278, 3278, 500},                        // 670
    {3282, 3282, 540},                        // 711 "Previous Corps"
    {3283, 3284, 538},                        // 708, 709
    {3285, 3285, 543},                        // 714 "Previous Division"
    {3286, 3287, 541},                        // 712, 713
    {3288, 3288, 546},                        // 717 "Previous Brigade"
    {3289, 3290, 544},                        // 715, 716
};

constexpr int kMapHelp = 1010;
constexpr int kRallyHelp = 3251;
constexpr int kChargeHelp = 3250;
// The screen part of the bar: on side 0's layout and the full screens, and on side 1's layout.
constexpr int kBarSprite = 51;
constexpr int kSecondPartBarSprite = 54;

WindowHandle g_bar = NO_WINDOW;
LOCAL_STATE(g_bar);
char g_text[MESSAGE_BAR_TEXT_LEN + 1];
SCRATCH_STATE(g_text);
char g_turn_text[MESSAGE_BAR_TEXT_LEN + 1];
SCRATCH_STATE(g_turn_text);

bool is_strength_help(int id)
{
    return id == HELP_PANEL_STRENGTH_1 || id == HELP_PANEL_STRENGTH_2;
}

bool is_panel_help(int id)
{
    return (id >= 1000 && id <= 1037 && id != 1002 && !(id >= 1004 && id <= 1017) && id != 1020 && id != 1022 &&
            id != 1023) ||
           is_strength_help(id);
}

// The panel whose registered area carries the id: 0 or 1, -1 for none.
int panel_of_help(WindowHandle area_window, int id)
{
    for (int side = 0; side < 2; ++side) {
        const WindowHandle panel = unit_panel_window(side);
        if (panel == NO_WINDOW) {
            continue;
        }
        if (area_window == panel) {
            return side;
        }
    }
    for (int i = 0; i < NumOfMouseMsgBarAreas; ++i) {
        if (s_mouse_msg_bar_areas[i].help_id != id) {
            continue;
        }
        for (int side = 0; side < 2; ++side) {
            if (unit_panel_window(side) != NO_WINDOW && s_mouse_msg_bar_areas[i].hwnd == unit_panel_window(side)) {
                return side;
            }
        }
    }
    return -1;
}

// A panel's figures have help only while its weapon part shows its first
// page, and the enemy's panel only while an enemy unit is examined.
bool panel_help_applies(WindowHandle area_window, int id)
{
    const int side = panel_of_help(area_window, id);
    if (side < 0) {
        return true;
    }
    if (side != CurrentPlayer && EnemyUnit == -1) {
        return false;
    }
    return weapon_page_shows_page2(side) == 0;
}

// The bar's box in the back buffer (top-level coordinates).
bool bar_box(WindowHandle window, ClipBox* box)
{
    if (window == NO_WINDOW || !is_window(window)) {
        return false;
    }
    int x = 0;
    int y = 0;
    map_window_point(window, get_main_window(), &x, &y);
    const PixelRect client = get_client_box(window);
    box->left = x;
    box->top = y;
    box->right = x + client.right - 1;
    box->bottom = y + client.bottom - 1;
    return box->right >= box->left && box->bottom >= box->top;
}

void show_bar(WindowHandle window)
{
    blit_window_from_back_buffer(window);
}

}  // namespace

WindowHandle message_bar_window()
{
    return g_bar;
}

int message_bar_help_slot(int help_id)
{
    for (const HelpRow& row : kHelpRows) {
        if (help_id >= row.first && help_id <= row.last) {
            return row.shared ? row.slot : row.slot + help_id - row.first;
        }
    }
    return -1;
}

int resolve_message_bar_help(WindowHandle area_window, int help_id)
{
    if (help_id < 0) {
        return help_id == HELP_EMPTY_BAR ? HELP_EMPTY_BAR : -1;
    }
    if (CurrentPhase == PHASE_REINFORCEMENT_REPORT && (help_id == 2050 || help_id == 2051) && !reinf_more_rows) {
        return -1;
    }
    if (CurrentPhase == PHASE_WEAPON_PURCHASE && weapon_screen_help_filter) {
        help_id = weapon_screen_help_filter(help_id);
        if (help_id < 0) {
            return -1;
        }
    }
    if (is_panel_help(help_id) && !panel_help_applies(area_window, help_id)) {
        return -1;
    }
    if (help_id == 3100) {
        return shell_hooks.can_scroll_briefing_up() ? help_id : -1;
    }
    if (help_id == 3101) {
        return shell_hooks.can_scroll_briefing_down() ? help_id : -1;
    }
    if (help_id == 3105 || help_id == 3106) {
        return CurrentPhase == PHASE_OBJECTIVES_REPORT ? 3106 : 3105;
    }
    if (help_id == 1002 || help_id == 1020) {
        if (gEditMode) {
            return -1;
        }
        const int order = VOK_get_rally_or_charge_state();
        return order == 1 ? kRallyHelp : order == 2 ? kChargeHelp : -1;
    }
    return help_id;
}

const char* message_bar_help_text(WindowHandle area_window, int help_id)
{
    if (help_id == HELP_TURN_AND_TIME) {
        char date[48];
        const char* time = format_turn_date(currentturn, date, sizeof date);
        (void)std::snprintf(g_turn_text, sizeof g_turn_text, "Turn %d of %d, %s, %s", currentturn,
                            turns_between_dates(CurrentScenario.first, CurrentScenario.last), date, time);
        return g_turn_text;
    }
    if (help_id == kMapHelp && !gEditMode && area_window != NO_WINDOW) {
        // The map's help for the hex under the mouse, whose point the cursor
        // handler keeps in the map window's own coordinates.
        int x = mouse_x;
        int y = mouse_y;
        map_window_point(area_window, get_top_level_window(area_window), &x, &y);
        const int slot = VOK_get_map_help_text(x, y);
        if (slot >= 0 && message_string(slot)[0]) {
            return message_string(slot);
        }
    }
    if (is_strength_help(help_id)) {
        return PANEL_STRENGTH_HELP_TEXT;
    }
    const int slot = message_bar_help_slot(help_id);
    return slot >= 0 ? message_string(slot) : MISSING_HELP_TEXT;
}

void draw_message_bar_text(WindowHandle window, const char* text)
{
    ClipBox box{};
    if (!screen_buffer || !bar_box(window, &box)) {
        return;
    }
    // The bar's picture and text never reach past the bar: the full-screen
    // bars are narrower and lower than the picture.
    // In the tent the help stands on the tent's own strip of picture.
    const Sprite* tent_strip = CurrentPhase == PHASE_COMMAND_TENT ? command_tent_help_strip() : nullptr;
    // The resupply window stands over the battle screen of the side that moves.
    const bool battle_layout = in_bar_states() || CurrentPhase == PHASE_RESUPPLY;
    const int sprite = battle_layout && bar_layout_side() == 1 ? kSecondPartBarSprite : kBarSprite;
    if (tent_strip && tent_strip[0].pixels) {
        PutSprite(0, tent_strip, screen_buffer, box.left, box.top, &box, __FILE__, __LINE__);
    } else if (sprite < screen_part_count && screen_part_sprites[sprite].pixels) {
        PutSprite(sprite, screen_part_sprites, screen_buffer, box.left, box.top, &box, __FILE__, __LINE__);
    }
    (void)std::snprintf(g_text, sizeof g_text, "%s", text ? text : "");
    if (g_text[0] && small_font) {
        DrawString(g_text, small_font, screen_buffer, box.left + MESSAGE_BAR_TEXT_X, box.top + MESSAGE_BAR_TEXT_Y, &box,
                   0);
    }
}

void clear_message_bar(WindowHandle window)
{
    if (window == NO_WINDOW || window != g_bar) {
        return;
    }
    draw_message_bar_text(window, "");
    show_bar(window);
}

void update_message_bar_help(WindowHandle area_window, int help_id)
{
    const WindowHandle bar = g_bar;
    if (bar == NO_WINDOW || !is_window(bar) || modem_chat_mode) {
        return;
    }
    if (screen_has(CurrentPhase, SCREEN_NO_BAR_HELP)) {
        return;
    }
    const int help = resolve_message_bar_help(area_window, help_id);
    if (help < 0) {
        clear_message_bar(bar);
        return;
    }
    draw_message_bar_text(bar, message_bar_help_text(area_window, help));
    show_bar(bar);
}

void show_message_bar_text(int slot)
{
    if (g_bar == NO_WINDOW || !is_window(g_bar)) {
        return;
    }
    draw_message_bar_text(g_bar, message_string(slot));
    show_bar(g_bar);
}

const char* message_bar_shown_text()
{
    return g_text;
}

LParam MessageBarWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_CREATE:
        g_bar = window;
        g_text[0] = 0;
        set_message_bar_help_painter(
            [](WindowHandle area_window, int help_id) { update_message_bar_help(area_window, help_id); });
        return 0;
    case MSG_DESTROY:
        if (g_bar == window) {
            g_bar = NO_WINDOW;
            set_message_bar_help_painter(nullptr);
        }
        return 0;
    case MSG_PAINT:
    case MSG_REPAINT:
        // A repaint always leaves the bar empty until the mouse brings help again.
        if (window == g_bar) {
            update_message_bar_help(window, HELP_EMPTY_BAR);
        }
        validate_window(window);
        return 0;
    default:
        // The background is never erased; the pointer goes to the game cursor.
        return full_screen_default(window, message, wparam, lparam);
    }
}

void reset_message_bar()
{
    g_bar = NO_WINDOW;
    g_text[0] = 0;
    weapon_screen_help_filter = nullptr;
}
RESET_ENTRY(reset_message_bar);
