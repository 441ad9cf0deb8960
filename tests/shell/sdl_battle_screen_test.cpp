// The battle screen of the demo battle in the real window under a virtual
// display, with its menu bar drawn over it and a menu open: read back from
// the window and written as a PNG for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/ai_records.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/vok/vok_tables.h"
#include "harness/demo_battle_play.h"
#include "platform/display.h"
#include "platform/imgui_layer.h"
#include "platform/sdl/display_sdl.h"
#include "platform/window.h"
#include "png_file.h"
#include "rules/message_layer.h"
#include "sdl_battle_run.h"
#include "shell/menu_bar.h"
#include "shell/phase_change.h"
#include "ui/game_cursor.h"
#include "ui/menu_bar_panel.h"
#include "ui/message_box.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/map_window.h"
#include "view/vok/vok_map_view.h"

namespace {

std::vector<std::uint32_t> g_pixels;
int g_width = 0;
int g_height = 0;
int g_phase = 0;
int g_shown = 0;
int g_step = 0;
PixelRect g_title{};
PixelRect g_item{};
// The top left corner of the selected unit's hex in the window (the picture
// stands below the menu bar); -1 without one.
int g_unit_hex_x = -1;
int g_unit_hex_y = -1;

void redraw()
{
    mark_whole_display_changed();
    flush_display();
}

// Opens the first menu of the bar with a click on its title, then reads the window back.
void drive(WindowHandle, int id, std::uint32_t)
{
    if (answer_open_box()) {
        return;
    }
    switch (g_step++) {
    case 0:
        g_phase = CurrentPhase;
        g_shown = gMenuShown;
        if (CurrentUnit >= 0 && CurrentUnit < gNumUnits) {
            int column = 0;
            int row = 0;
            split_hex_num(gUnitDataTable[CurrentUnit].hex, &column, &row);
            hex_to_screen_pos(column, row, &g_unit_hex_x, &g_unit_hex_y);
            g_unit_hex_y += gMenuShown ? menu_bar_height() : 0;
        }
        redraw();
        menu_bar_item_box(0, &g_title);
        imgui_mouse_position((g_title.left + g_title.right) / 2, (g_title.top + g_title.bottom) / 2);
        redraw();
        imgui_mouse_button(0, true);
        redraw();
        imgui_mouse_button(0, false);
        redraw();
        break;
    case 1:
        menu_bar_item_box(1, &g_item);
        // The pointer rests on the first item, as a player's would.
        imgui_mouse_position((g_item.left + g_item.right) / 2, (g_item.top + g_item.bottom) / 2);
        redraw();
        redraw();
        read_sdl_window_pixels(&g_pixels, &g_width, &g_height);
        break;
    default:
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
        break;
    }
}

std::uint32_t rgb(float r, float g, float b)
{
    auto c = [](float v) { return static_cast<std::uint32_t>(std::lround(v * 255.0f)); };
    return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

// The window after the zoom switch, back at full size before and after a key
// scroll, and after a whole redraw of the scrolled view.
std::vector<std::uint32_t> g_zoomed;
std::vector<std::uint32_t> g_unscrolled;
std::vector<std::uint32_t> g_scrolled;
std::vector<std::uint32_t> g_redrawn;
int g_zoom_after_switch = -1;

void drive_the_map(WindowHandle, int id, std::uint32_t)
{
    if (answer_open_box()) {
        return;
    }
    int width = 0;
    int height = 0;
    switch (g_step++) {
    case 0:
        toggle_map_zoom();
        g_zoom_after_switch = gZoomedOut;
        redraw();
        read_sdl_window_pixels(&g_zoomed, &width, &height);
        break;
    case 1:
        toggle_map_zoom();
        redraw();
        read_sdl_window_pixels(&g_unscrolled, &width, &height);
        send_window_message(map_window_handle, MSG_KEY_DOWN, KEY_RIGHT, 0);
        send_window_message(map_window_handle, MSG_KEY_DOWN, KEY_DOWN, 0);
        redraw();
        read_sdl_window_pixels(&g_scrolled, &width, &height);
        // The whole redraw as the scroll's own, with the cursor drawn again
        // where the pointer rests.
        refresh_map_window(1);
        refresh_mouse_cursor();
        redraw();
        read_sdl_window_pixels(&g_redrawn, &width, &height);
        break;
    default:
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
        break;
    }
}

// The player ends his part with the menu's End Turn; the computer plays its
// part in the idle steps and gives the turn back.
int g_computer_orders = 0;
int g_player_again = 0;

void drive_against_the_computer(WindowHandle, int id, std::uint32_t)
{
    if (answer_open_box()) {
        return;
    }
    const int step = g_step++;
    if (step == 0) {
        send_window_message(get_main_window(), MSG_COMMAND, 40086, 0);
    } else if (CurrentPlayer != humanside) {
        g_computer_orders = std::max(g_computer_orders, num_of_ai_orders);
    } else if (step > 1) {
        g_player_again = 1;
    }
    if (g_player_again || step > 150) {
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
    }
}

// Orders given with the mouse: right clicks select two units in turn, left
// clicks march each toward the enemy; the window is read back after them.
std::vector<std::uint32_t> g_after_clicks;
int g_selected[2] = {-1, -1};
int g_from_hex[2] = {-1, -1};
int g_to_hex[2] = {-1, -1};
int g_moved_to[2] = {-1, -1};
constexpr int kClickedUnits[2] = {3, 4};

// A press and release of a button over the middle of a hex of the map,
// brought into view first as a player scrolls to it.
void click_hex(int hex, unsigned down, unsigned up)
{
    center_view_on_hex_number(hex);
    refresh_map_window(1);
    int column = 0;
    int row = 0;
    split_hex_num(hex, &column, &row);
    const WorldHex& h = gWorld[column][row];
    int x = h.screen_x + 35 - map_scroll_x;
    int y = h.screen_y + 30 - map_scroll_y;
    map_window_point(get_main_window(), NO_WINDOW, &x, &y);
    queue_mouse_input(MSG_MOUSE_MOVE, x, y);
    queue_mouse_input(down, x, y);
    queue_mouse_input(up, x, y);
}

void drive_clicks(WindowHandle, int id, std::uint32_t)
{
    if (answer_open_box()) {
        return;
    }
    const int step = g_step++;
    const int n = step / 2;
    if (step < 4 && step % 2 == 0) {
        const int unit = kClickedUnits[n];
        g_from_hex[n] = gUnitDataTable[unit].hex;
        click_hex(g_from_hex[n], MSG_RIGHT_DOWN, MSG_RIGHT_UP);
    } else if (step < 4) {
        const int unit = kClickedUnits[n];
        g_selected[n] = CurrentUnit;
        g_to_hex[n] = hex_toward(unit, gUnitDataTable[nearest_enemy(unit)].hex);
        click_hex(g_to_hex[n], MSG_LEFT_DOWN, MSG_LEFT_UP);
    } else if (step == 4 || !game_message_queue_empty()) {
        // The queue carries the moves out in the idle steps.
    } else {
        for (int i = 0; i < 2; ++i) {
            g_moved_to[i] = gUnitDataTable[kClickedUnits[i]].hex;
        }
        redraw();
        int width = 0;
        int height = 0;
        read_sdl_window_pixels(&g_after_clicks, &width, &height);
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
    }
    if (step > 60) {
        kill_window_timer(NO_WINDOW, id);
        post_window_message(get_main_window(), MSG_CLOSE, 0, 0);
    }
}

TEST(BattleScreenInItsWindow, UnitsSelectedAndMovedWithTheMouse)
{
    g_step = 0;
    EXPECT_EQ(run_demo_battle_in_window(drive_clicks, 300), 0);
    g_step = 0;  // the next test's driver counts from its start
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(g_selected[i], kClickedUnits[i]) << "the right click selects it";
        EXPECT_NE(g_to_hex[i], g_from_hex[i]);
        EXPECT_EQ(g_moved_to[i], g_to_hex[i]) << "the left click marched it there";
    }
    ASSERT_EQ(g_after_clicks.size(), 640u * 480u);
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    std::string error;
    EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/battle-after-clicks.png", g_after_clicks, 640,
                               480, &error))
        << error;
}

TEST(BattleScreenInItsWindow, ShowsTheDemoBattleWithItsMenuBarAndAnOpenMenu)
{
    EXPECT_EQ(run_demo_battle_in_window(drive, 400), 0);

    EXPECT_TRUE(is_battle_screen_phase(g_phase)) << g_phase;
    EXPECT_EQ(g_shown, 1);
    ASSERT_EQ(g_width, 640);
    ASSERT_EQ(g_height, 480);
    ASSERT_FALSE(rect_is_empty(g_title));
    ASSERT_GT(g_item.top, g_title.bottom - 1);
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    std::string error;
    EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/battle-menu-open.png", g_pixels, g_width,
                               g_height, &error))
        << error;
    // The bar across the top, right of its titles, in the bar's colour.
    const std::uint32_t bar = g_pixels[static_cast<std::size_t>(g_title.top + 2) * 640 + 600];
    EXPECT_EQ(bar, rgb(0.84f, 0.77f, 0.60f));
    // The open menu below its title, in the menu's paper colour.
    const int x = g_item.right - 3;
    const int y = g_item.bottom + 2;
    EXPECT_EQ(g_pixels[static_cast<std::size_t>(y) * 640 + x], rgb(0.93f, 0.88f, 0.74f));
    // The background below the bar, away from the menu: the brass frame's top row sits
    // just under the bar, shifted down by the bar's height.
    EXPECT_NE(g_pixels[static_cast<std::size_t>(g_title.bottom + 1) * 640 + 600], bar);
    // The selected unit can stay in its own hex, so that hex is not greyed out:
    // the grey-out lays a dark grey on every other pixel, and the ground is
    // painted in colours that are never a pure grey. The band looked at lies
    // below the unit's picture, whose outline is black.
    ASSERT_GE(g_unit_hex_x, 0);
    ASSERT_GE(g_unit_hex_y, g_title.bottom);
    ASSERT_LE(g_unit_hex_x + 70, 640);
    ASSERT_LE(g_unit_hex_y + 60, 480);
    int greys = 0;
    for (int py = g_unit_hex_y + 49; py < g_unit_hex_y + 57; ++py) {
        for (int px = g_unit_hex_x + 20; px < g_unit_hex_x + 50; ++px) {
            const std::uint32_t p = g_pixels[static_cast<std::size_t>(py) * 640 + static_cast<std::size_t>(px)];
            const std::uint32_t r = (p >> 16) & 0xFF;
            const std::uint32_t g = (p >> 8) & 0xFF;
            greys += r == g && g == (p & 0xFF);
        }
    }
    EXPECT_EQ(greys, 0) << "the selected unit's hex at " << g_unit_hex_x << "," << g_unit_hex_y;
}

TEST(BattleScreenInItsWindow, ShowsTheMapAfterAZoomSwitchAndAKeyScroll)
{
    g_step = 0;
    EXPECT_EQ(run_demo_battle_in_window(drive_the_map, 400), 0);

    EXPECT_EQ(g_zoom_after_switch, 1);
    ASSERT_EQ(g_zoomed.size(), 640u * 480u);
    ASSERT_EQ(g_unscrolled.size(), 640u * 480u);
    ASSERT_EQ(g_scrolled.size(), 640u * 480u);
    ASSERT_EQ(g_redrawn.size(), 640u * 480u);
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    std::string error;
    EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/battle-half-zoom.png", g_zoomed, 640, 480, &error))
        << error;
    EXPECT_TRUE(
        write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/battle-scrolled.png", g_scrolled, 640, 480, &error))
        << error;
    // The strip scroll leaves the window as a whole redraw of the view draws it.
    int differing = 0;
    for (std::size_t i = 0; i < g_scrolled.size(); ++i) {
        differing += g_scrolled[i] != g_redrawn[i];
    }
    EXPECT_EQ(differing, 0);
    // The scroll moves the map's pixels only: the unit panels below the map
    // window (its bottom is the bar's height higher than without the bar) stay.
    const std::size_t panels = static_cast<std::size_t>(366) * 640;
    int panel_changes = 0;
    for (std::size_t i = panels; i < g_scrolled.size(); ++i) {
        panel_changes += g_scrolled[i] != g_unscrolled[i];
    }
    EXPECT_EQ(panel_changes, 0);
}

TEST(BattleScreenInItsWindow, TheComputerPlaysItsPartAfterThePlayerEndsHis)
{
    g_step = 0;
    EXPECT_EQ(run_demo_battle_in_window(drive_against_the_computer, 100), 0);
    EXPECT_GT(g_computer_orders, 1) << "the computer's orders for its part";
    EXPECT_EQ(g_player_again, 1) << "the turn came back to the player";
}

}  // namespace
