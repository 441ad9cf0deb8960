// Edge scrolling: the direction table on the bands along the map's edges;
// only over the map, not over the panels and bars that stand at the window's
// edges nor while the menu bar over the picture holds the pointer; only on the
// battle screen of an active program, and at a fixed rate however fast the
// loop turns.
#include <gtest/gtest.h>

#include <vector>

#include "data/game_state.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/imgui_layer.h"
#include "platform/window.h"
#include "shell/idle_step.h"
#include "ui/menu_bar_panel.h"

namespace {

TEST(EdgeScroll, DirectionsInTheBandsAlongTheMapsEdges)
{
    // A map of 634 x 342 pixels; negative and larger values lie on the frame's border beside it.
    const struct {
        int x, y, direction;
    } cases[] = {
        {0, 0, 8},     {20, 0, 8},    {21, 0, 1},    {613, 0, 1},   {614, 0, 2},   {633, 7, 2},   {-3, -3, 8},
        {320, -3, 1},  {320, 7, 1},   {320, 8, 0},   {633, 20, 2},  {633, 21, 3},  {636, 200, 3}, {626, 200, 3},
        {625, 200, 0}, {633, 321, 3}, {633, 322, 4}, {614, 341, 4}, {613, 341, 5}, {320, 334, 5}, {320, 333, 0},
        {21, 341, 5},  {20, 341, 6},  {0, 322, 6},   {0, 321, 7},   {-3, 200, 7},  {7, 200, 7},   {8, 200, 0},
        {0, 21, 7},    {0, 20, 8},    {320, 170, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(edge_scroll_direction(c.x, c.y, 634, 342), c.direction) << c.x << ", " << c.y;
    }
}

std::vector<int> g_keys;

LParam map_procedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    if (message == MSG_KEY_DOWN) {
        g_keys.push_back(static_cast<int>(wparam));
    }
    return default_window_procedure(window, message, wparam, lparam);
}

// The battle screen with the menu bar shown: the map in the frame's border,
// the unit panels under it and a bar of the bottom row, the frame lying away
// from the desktop's corner.
class EdgeScrollOnTheFrame : public testing::Test {
protected:
    static constexpr int kLeft = 100;
    static constexpr int kTop = 50;
    void SetUp() override
    {
        g_keys.clear();
        set_desktop_size(1024, 768);
        register_window_class("Frame", default_window_procedure, 0, CURSOR_NONE);
        register_window_class("Map", map_procedure, 0, CURSOR_NONE);
        register_window_class("Part", default_window_procedure, 0, CURSOR_NONE);
        frame = create_window("Frame", "", WINDOW_POPUP | WINDOW_VISIBLE, kLeft, kTop, 640, 480, NO_WINDOW, 0, 0);
        set_main_window(frame);
        hwndMain = create_window("Map", "", WINDOW_CHILD | WINDOW_VISIBLE, 3, 3, 634, 342, frame, 103, 0);
        (void)create_window("Part", "", WINDOW_CHILD | WINDOW_VISIBLE, 0, 345, 320, 74, frame, 116, 0);
        (void)create_window("Part", "", WINDOW_CHILD | WINDOW_VISIBLE, 320, 345, 320, 74, frame, 117, 0);
        (void)create_window("Part", "", WINDOW_CHILD | WINDOW_VISIBLE, 3, 417, 111, 23, frame, 838, 0);
        CurrentPhase = PHASE_FIRST_PART;
    }
    void TearDown() override
    {
        set_display_picture_offset(0);
        reset_imgui_layer();
        reset_window_layer();
        reset_idle_step();
    }
    // The pointer at a point of the frame's picture.
    static void point_at(int x, int y)
    {
        queue_mouse_input(MSG_MOUSE_MOVE, kLeft + x, kTop + y);
        WindowMessage m;
        while (peek_window_message(&m, 1)) {
            dispatch_window_message(m);
        }
    }
    static int direction_at(int x, int y)
    {
        point_at(x, y);
        update_edge_scroll();
        return pending_scroll_dir;
    }
    WindowHandle frame = NO_WINDOW;
};

TEST_F(EdgeScrollOnTheFrame, TheFramesEdgesScrollNotTheDesktops)
{
    EXPECT_EQ(direction_at(0, 0), 8);
    EXPECT_EQ(direction_at(320, 340), 5);
    point_at(-kLeft, -kTop);  // the desktop's corner lies outside the frame
    update_edge_scroll();
    EXPECT_EQ(pending_scroll_dir, 0);
}

TEST_F(EdgeScrollOnTheFrame, OnlyTheMapScrollsNotThePanelsAndBarsAtTheWindowsEdges)
{
    const struct {
        const char* what;
        int x, y, direction;
    } cases[] = {
        {"the border above the map", 320, 0, 1},
        {"the map's first rows", 320, 10, 1},
        {"the border left of the map", 0, 200, 7},
        {"the border right of the map", 639, 200, 3},
        {"the map's last rows", 320, 344, 5},
        {"the map's bottom-right corner", 636, 344, 4},
        {"the map's middle", 320, 200, 0},
        {"the first panel at the window's left edge", 0, 380, 0},
        {"the second panel at the window's right edge", 639, 400, 0},
        {"the bottom bar", 3, 430, 0},
        {"the frame beside the bottom bar at the window's left edge", 0, 430, 0},
        {"the frame below the bottom bars", 320, 479, 0},
        {"the frame's bottom-left corner", 0, 479, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(direction_at(c.x, c.y), c.direction) << c.what;
    }
}

TEST_F(EdgeScrollOnTheFrame, TheMenuBarOverThePictureHoldsThePointer)
{
    // Without a menu bar the border above the map is the window's top edge.
    EXPECT_EQ(direction_at(320, 0), 1);
    // With it the picture stands lower, and the picture's input stops at its
    // first row while the pointer is on the bar.
    set_display_picture_offset(menu_bar_height());
    open_imgui_headless();
    MenuBarModel model{};
    model.count = 3;
    model.items[0] = {MENU_POPUP, 0, "&File", 0, 0};
    model.items[1] = {MENU_COMMAND, 40001, "E&xit", 0, 0};
    model.items[2] = {MENU_END, 0, "", 0, 0};
    show_menu_bar_panel(&model, MenuBarCallbacks{});
    imgui_mouse_position(320, menu_bar_height() / 2);
    draw_imgui_overlay(nullptr);
    draw_imgui_overlay(nullptr);
    ASSERT_TRUE(imgui_wants_mouse());
    EXPECT_EQ(direction_at(320, 0), 0);
    EXPECT_EQ(direction_at(0, 0), 0);
    EXPECT_EQ(direction_at(320, 10), 0) << "the bar holds the pointer wherever the picture saw it last";
    // Off the bar, the layer let the picture see nothing of the move: the
    // pointer is still seen on the first row, which does not scroll.
    point_at(320, 0);
    imgui_mouse_position(320, 300);
    draw_imgui_overlay(nullptr);
    draw_imgui_overlay(nullptr);
    ASSERT_FALSE(imgui_wants_mouse());
    update_edge_scroll();
    EXPECT_EQ(pending_scroll_dir, 0);
    EXPECT_EQ(direction_at(320, 10), 1) << "the map's own first rows";
    EXPECT_EQ(direction_at(0, 200), 7);
    hide_menu_bar_panel();
}

TEST_F(EdgeScrollOnTheFrame, OnlyOnTheBattleScreenOfTheActiveProgram)
{
    point_at(639, 240);
    for (int phase : {PHASE_FIRST_PART, PHASE_SECOND_PART, 979}) {
        CurrentPhase = phase;
        update_edge_scroll();
        EXPECT_EQ(pending_scroll_dir, 3) << phase;
    }
    CurrentPhase = 982;
    update_edge_scroll();
    EXPECT_EQ(pending_scroll_dir, 0);
    CurrentPhase = PHASE_FIRST_PART;
    app_active = 0;
    update_edge_scroll();
    EXPECT_EQ(pending_scroll_dir, 0);
}

TEST_F(EdgeScrollOnTheFrame, KeysGoToTheMapAtAFixedRate)
{
    advance_manual_clock(EDGE_SCROLL_INTERVAL_MS);
    for (int direction = 1; direction <= 8; ++direction) {
        send_edge_scroll_key(direction);
        send_edge_scroll_key(direction);  // too soon: dropped
        advance_manual_clock(EDGE_SCROLL_INTERVAL_MS);
    }
    send_edge_scroll_key(9);
    EXPECT_EQ(g_keys, (std::vector<int>{KEY_UP, KEY_PAGE_UP, KEY_RIGHT, KEY_PAGE_DOWN, KEY_DOWN, KEY_END, KEY_LEFT,
                                        KEY_HOME}));
}

}  // namespace
