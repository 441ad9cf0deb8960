// Edge scrolling: the direction table on the frame's client area, only on the
// battle screen of an active program, and at a fixed rate however fast the
// loop turns.
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "data/game_state.h"
#include "platform/window.h"
#include "shell/idle_step.h"

namespace {

TEST(EdgeScroll, DirectionsOnTheEdgesOfTheClientArea)
{
    const struct {
        int x, y, direction;
    } cases[] = {
        {0, 0, 8},     {20, 0, 8},   {21, 0, 1},    {618, 0, 1},    {619, 0, 1},   {620, 0, 2},   {639, 0, 2},
        {639, 19, 2},  {639, 20, 0}, {639, 21, 3},  {639, 459, 3},  {639, 460, 4}, {639, 479, 4}, {620, 479, 4},
        {619, 479, 5}, {21, 479, 5}, {20, 479, 6},  {0, 479, 6},    {0, 460, 6},   {0, 459, 7},   {0, 21, 7},
        {0, 20, 8},    {5, 5, 0},    {320, 240, 0}, {638, 478, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(edge_scroll_direction(c.x, c.y, 640, 480), c.direction) << c.x << ", " << c.y;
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

class EdgeScrollOnTheFrame : public testing::Test {
protected:
    void SetUp() override
    {
        g_keys.clear();
        set_desktop_size(1024, 768);
        register_window_class("Frame", default_window_procedure, 0, CURSOR_NONE);
        register_window_class("Map", map_procedure, 0, CURSOR_NONE);
        // The frame lies away from the desktop's corner: its own edges count.
        frame = create_window("Frame", "", WINDOW_POPUP | WINDOW_VISIBLE, 100, 50, 640, 480, NO_WINDOW, 0, 0);
        set_main_window(frame);
        hwndMain = create_window("Map", "", WINDOW_CHILD | WINDOW_VISIBLE, 0, 0, 640, 480, frame, 103, 0);
        CurrentPhase = PHASE_FIRST_PART;
    }
    void point_at(int x, int y)
    {
        queue_mouse_input(MSG_MOUSE_MOVE, x, y);
        WindowMessage m;
        while (peek_window_message(&m, 1)) {
            dispatch_window_message(m);
        }
    }
    WindowHandle frame = NO_WINDOW;
};

TEST_F(EdgeScrollOnTheFrame, TheFramesEdgesScrollNotTheDesktops)
{
    point_at(100, 50);
    update_edge_scroll();
    EXPECT_EQ(pending_scroll_dir, 8);
    point_at(100 + 320, 50 + 479);
    update_edge_scroll();
    EXPECT_EQ(pending_scroll_dir, 5);
    point_at(0, 0);  // the desktop's corner lies outside the frame
    update_edge_scroll();
    EXPECT_EQ(pending_scroll_dir, 0);
}

TEST_F(EdgeScrollOnTheFrame, OnlyOnTheBattleScreenOfTheActiveProgram)
{
    point_at(100 + 639, 50 + 240);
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
