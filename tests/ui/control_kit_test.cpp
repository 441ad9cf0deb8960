// The control kit under scripted input on the test clock: which control a
// press reaches, what a release posts, the repeat cadence, the scroll bar's
// parts and values, the list's rows, and a screen freed while a button is held.
#include "ui/control_kit.h"

#include <gtest/gtest.h>

#include <vector>

#include "../platform/test_frame.h"
#include "platform/clock.h"
#include "ui/game_cursor.h"
#include "ui/mouse_areas.h"

namespace {

class ControlKit : public testing::Test {
protected:
    void SetUp() override
    {
        frame = open_test_frame();
        open_test_screen(frame);
        // Twenty synthetic cells of 20 x 20: cell k in colour k + 1; cell 3's
        // mask is a 10 x 10 square in its top-left corner.
        sheet.assign(static_cast<std::size_t>(SCREEN_BYTES), 0);
        std::vector<SpriteCellRow> rows;
        for (int k = 0; k < 20; ++k) {
            for (int y = 0; y < 20; ++y) {
                for (int x = 0; x < 20; ++x) {
                    const bool ink = k != 3 || (x < 10 && y < 10);
                    sheet[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(k * 20 + x)] = ink ? static_cast<std::uint8_t>(k + 1) : 0;
                }
            }
            rows.push_back({k * 20, 0, 20, 20, 1});
        }
        sprites = make_sprite_cells(rows.data(), sheet.data(), 20);
        background.assign(static_cast<std::size_t>(SCREEN_BYTES), 9);
    }
    void TearDown() override
    {
        list = ui_free_controls(list);
        free_sprite_table(sprites);
    }

    void mouse(unsigned message, int x, int y) { ui_route_mouse_message(list, frame, message, 0, make_point_param(x, y)); }
    // The commands of the press messages posted since the last call.
    std::vector<int> posted()
    {
        std::vector<int> commands;
        WindowMessage m;
        while (peek_window_message_range(&m, MSG_CONTROL_PRESSED, MSG_CONTROL_PRESSED, 1)) {
            commands.push_back(static_cast<int>(m.wparam));
        }
        return commands;
    }

    WindowHandle frame = NO_WINDOW;
    std::vector<std::uint8_t> sheet;
    std::vector<std::uint8_t> background;
    Sprite* sprites = nullptr;
    UiControl* list = nullptr;
};

TEST_F(ControlKit, TheNewestOfOverlappingControlsWinsAndAReleaseOutsidePostsNothing)
{
    const PushButtonRow older[] = {{1, 100, 100, 40, 20, 0, 0, 501, 0, 0}};
    const PushButtonRow newer[] = {{2, 120, 110, 40, 20, 0, 0, 502, 0, 0}};
    list = add_push_buttons(list, older, background.data(), sprites, 1);
    list = add_push_buttons(list, newer, background.data(), sprites, 1);
    mouse(MSG_LEFT_DOWN, 130, 115);  // where both lie
    EXPECT_EQ(ui_pressed_control(), ui_find_control(list, 2));
    EXPECT_EQ(ui_find_control(list, 2)->state, 1);
    EXPECT_EQ(get_capture(), frame);
    mouse(MSG_LEFT_UP, 130, 115);
    EXPECT_EQ(posted(), std::vector<int>{502});
    EXPECT_EQ(ui_find_control(list, 2)->state, 0);
    EXPECT_EQ(get_capture(), NO_WINDOW);

    mouse(MSG_LEFT_DOWN, 105, 105);
    mouse(MSG_MOUSE_MOVE, 300, 300);
    EXPECT_EQ(ui_find_control(list, 1)->state, 0);
    mouse(MSG_MOUSE_MOVE, 140, 120);  // the right and bottom edges are inside
    EXPECT_EQ(ui_find_control(list, 1)->state, 1);
    mouse(MSG_LEFT_UP, 141, 120);
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(ui_find_control(list, 1)->state, 0);
    EXPECT_EQ(ui_pressed_control(), nullptr);
}

TEST_F(ControlKit, AStickyButtonKeepsItsPressedLookAndADisabledOneShowsTheBackground)
{
    const PushButtonRow rows[] = {{1, 10, 10, 19, 19, 1, 0, 7, 0, 0}};
    list = add_push_buttons(list, rows, background.data(), sprites, 1);
    mouse(MSG_LEFT_DOWN, 15, 15);
    mouse(MSG_LEFT_UP, 15, 15);
    EXPECT_EQ(posted(), std::vector<int>{7});
    EXPECT_EQ(list->state, 1);
    EXPECT_EQ(screen_buffer[15 * 640 + 15], 2);  // look 1 is the next cell
    ui_set_control_enabled(list, 0);
    EXPECT_EQ(screen_buffer[15 * 640 + 15], 9);
}

TEST_F(ControlKit, HoverSendsLeaveAndEnterAndAHotSpotShowsItsHelp)
{
    static std::vector<int> help;
    help.clear();
    set_message_bar_help_painter([](WindowHandle, int id) { help.push_back(id); });
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(SCREEN_BYTES), 0);
    for (int y = 200; y < 220; ++y) {
        for (int x = 300; x < 340; ++x) {
            mask[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] = 44;
        }
    }
    const HotSpotRow spots[] = {{3, 44, 603, 2081}};
    list = add_hot_spots(list, spots, mask.data(), 1, 10, 9);
    const ShapedButtonRow shapes[] = {{4, 100, 100, 19, 19, 0, 0, 604}};
    list = add_shaped_buttons(list, shapes, background.data(), sprites, 1);
    mouse(MSG_MOUSE_MOVE, 310, 210);
    EXPECT_EQ(ui_hover_control(), ui_find_control(list, 3));
    EXPECT_EQ(screen_cursor, 10);
    mouse(MSG_MOUSE_MOVE, 105, 105);  // on the shape's mask
    EXPECT_EQ(ui_hover_control(), ui_find_control(list, 4));
    EXPECT_EQ(ui_find_control(list, 4)->state, 1);
    EXPECT_EQ(screen_cursor, 9);
    EXPECT_EQ(help, (std::vector<int>{2081, -1}));
    mouse(MSG_MOUSE_MOVE, 115, 115);  // in the box, off the mask: no control
    EXPECT_EQ(ui_hover_control(), nullptr);
    EXPECT_EQ(ui_find_control(list, 4)->state, 0);
    mouse(MSG_LEFT_DOWN, 105, 105);
    mouse(MSG_LEFT_UP, 105, 105);
    mouse(MSG_LEFT_DOWN, 310, 210);
    mouse(MSG_LEFT_UP, 310, 210);
    EXPECT_EQ(posted(), (std::vector<int>{604, 603}));
}

// A screen refuses its controls to the player here (a guest following the
// host): while its answer holds, a hot spot, a shaped button and a list take
// no press and change no look; a push button of the same list is not asked.
TEST_F(ControlKit, AControlTheScreenRefusesTakesNoPressWhileTheRefusalHolds)
{
    static int refusing;
    refusing = 1;
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(SCREEN_BYTES), 0);
    for (int y = 200; y < 220; ++y) {
        for (int x = 300; x < 340; ++x) {
            mask[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] = 44;
        }
    }
    const HotSpotRow spots[] = {{3, 44, 603, 0}};
    list = add_hot_spots(list, spots, mask.data(), 1, 10, 9);
    const ShapedButtonRow shapes[] = {{4, 100, 100, 19, 19, 0, 0, 604}};
    list = add_shaped_buttons(list, shapes, background.data(), sprites, 1);
    const ListBoxRow lists[] = {{6, 400, 100, 200, 60, 706, 601, nullptr}};
    list = add_list_boxes(list, lists, background.data(), sprites, 1);
    const PushButtonRow pushes[] = {{7, 10, 10, 19, 19, 0, 0, 707, 0, 0}};
    list = add_push_buttons(list, pushes, background.data(), sprites, 1);
    ui_set_list_item_count(ui_find_control(list, 6), 2);
    const UiInputRefusal refusal = [] { return refusing; };
    for (const int kind : {UI_HOT_SPOT, UI_SHAPED_BUTTON, UI_LIST_BOX}) {
        ui_refuse_input_when(list, kind, refusal);
    }
    const auto click_each = [this] {
        for (const auto& [x, y] : {std::pair{310, 210}, std::pair{105, 105}, std::pair{450, 105}, std::pair{15, 15}}) {
            mouse(MSG_MOUSE_MOVE, x, y);
            mouse(MSG_LEFT_DOWN, x, y);
            mouse(MSG_LEFT_UP, x, y);
        }
    };
    click_each();
    EXPECT_EQ(posted(), std::vector<int>{707});
    EXPECT_EQ(ui_find_control(list, 4)->state, 0);
    EXPECT_EQ(ui_find_control(list, 6)->state, -1);

    refusing = 0;
    click_each();
    EXPECT_EQ(posted(), (std::vector<int>{603, 604, 706, 707}));
    EXPECT_EQ(ui_find_control(list, 6)->state, 0);
}

TEST_F(ControlKit, ARepeatButtonPostsAtThePressAndThenEveryTickPast31Milliseconds)
{
    const PushButtonRow rows[] = {{1, 30, 29, 27, 35, 0, 0, 1, 0, 0}};
    list = add_repeat_buttons(list, rows, background.data(), sprites, 1);
    mouse(MSG_LEFT_DOWN, 40, 40);
    EXPECT_EQ(posted().size(), 1u);
    // Ticks every 10 ms for 100 ms, the mouse dragged off the button half way.
    std::vector<int> posts;
    for (int t = 1; t <= 10; ++t) {
        advance_manual_clock(10);
        if (t == 5) {
            mouse(MSG_MOUSE_MOVE, 200, 200);
            EXPECT_EQ(list->state, 0);
        }
        ui_send_repeat_tick();
        posts.push_back(static_cast<int>(posted().size()));
    }
    // The first tick repeats (the press does not count), then one in every four.
    EXPECT_EQ(posts, (std::vector<int>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0}));
    mouse(MSG_LEFT_UP, 200, 200);
    EXPECT_EQ(list->state, 0);
    advance_manual_clock(100);
    ui_send_repeat_tick();  // reaches the list, but nothing is pressed
    EXPECT_TRUE(posted().empty());
}

TEST_F(ControlKit, FreeingTheScreenWhileAButtonIsHeldForgetsIt)
{
    const PushButtonRow rows[] = {{1, 30, 29, 27, 35, 0, 0, 1, 0, 0}};
    list = add_repeat_buttons(list, rows, background.data(), sprites, 1);
    mouse(MSG_MOUSE_MOVE, 40, 40);
    mouse(MSG_LEFT_DOWN, 40, 40);
    ASSERT_NE(ui_pressed_control(), nullptr);
    list = ui_free_controls(list);
    EXPECT_EQ(ui_pressed_control(), nullptr);
    EXPECT_EQ(ui_hover_control(), nullptr);
    (void)posted();
    advance_manual_clock(100);
    ui_send_repeat_tick();
    mouse(MSG_MOUSE_MOVE, 41, 41);
    mouse(MSG_LEFT_UP, 41, 41);
    EXPECT_TRUE(posted().empty());
}

TEST_F(ControlKit, ScrollBarPartsAndValues)
{
    // A plain vertical bar 11 wide and 133 high at (500, 100), values 0..10.
    const ScrollBarRow rows[] = {{5, 500, 100, 11, 133}};
    list = add_scroll_bars(list, rows, background.data(), sprites, 1);
    UiControl* bar = list;
    bar->count = 10;
    bar->state = 5;  // thumb at 5 x 100 / 10 + 11 = 61
    struct Case {
        int y;
        int part;
    };
    const Case parts[] = {{100, SCROLL_UP_END},    {110, SCROLL_UP_END},    {111, SCROLL_PAGE_UP},
                          {160, SCROLL_PAGE_UP},   {161, SCROLL_THUMB},     {172, SCROLL_THUMB},
                          {173, SCROLL_PAGE_DOWN}, {222, SCROLL_PAGE_DOWN}, {223, SCROLL_DOWN_END},
                          {233, SCROLL_DOWN_END},  {234, SCROLL_NONE}};
    for (const Case& c : parts) {
        EXPECT_EQ(scroll_bar_part_at(bar, 505, c.y), c.part) << "y " << c.y;
    }
    EXPECT_EQ(scroll_bar_part_at(bar, 512, 150), SCROLL_NONE);
    const Case values[] = {{116, 0}, {166, 5}, {216, 10}, {300, 18}};
    for (const Case& c : values) {
        EXPECT_EQ(scroll_bar_value_at(bar, 505, c.y), c.part) << "y " << c.y;
    }

    // No range: no thumb and no page parts; the ends still count but change nothing.
    bar->count = 0;
    bar->state = 0;
    EXPECT_EQ(scroll_bar_part_at(bar, 505, 150), SCROLL_NONE);
    EXPECT_EQ(scroll_bar_part_at(bar, 505, 105), SCROLL_UP_END);
    mouse(MSG_LEFT_DOWN, 505, 230);
    EXPECT_EQ(bar->pressed_part, SCROLL_DOWN_END);
    advance_manual_clock(40);
    ui_send_repeat_tick();
    EXPECT_EQ(bar->state, 0);
    mouse(MSG_LEFT_UP, 505, 230);
    EXPECT_EQ(bar->pressed_part, SCROLL_NONE);

    // A bar too short for a track, and a thumb-style bar shorter than its ends: no division goes wrong.
    UiControl stub;
    stub.kind = UI_SCROLL_BAR;
    stub.x = 0;
    stub.y = 0;
    stub.width = 11;
    stub.count = 4;
    for (const int height : {0, 20, 33}) {
        stub.height = height;
        stub.style = SCROLL_PLAIN;
        EXPECT_EQ(scroll_bar_value_at(&stub, 5, height / 2), 0) << height;
        (void)scroll_bar_part_at(&stub, 5, height / 2);
        stub.style = SCROLL_THUMB_STYLE;
        (void)scroll_bar_part_at(&stub, 5, height / 2);
    }
}

TEST_F(ControlKit, DraggingTheThumbPastTheEndHoldsTheMaximumAndTheStepsRepeat)
{
    const ScrollBarRow rows[] = {{5, 500, 100, 11, 133}};
    list = add_scroll_bars(list, rows, background.data(), sprites, 1);
    UiControl* bar = list;
    bar->count = 10;
    bar->state = 5;
    bar->page_size = 3;
    mouse(MSG_LEFT_DOWN, 505, 165);
    EXPECT_EQ(bar->pressed_part, SCROLL_THUMB);
    advance_manual_clock(40);
    mouse(MSG_MOUSE_MOVE, 505, 400);
    EXPECT_EQ(bar->state, 10);
    advance_manual_clock(40);
    mouse(MSG_MOUSE_MOVE, 505, 0);
    EXPECT_EQ(bar->state, 0);
    mouse(MSG_LEFT_UP, 505, 0);

    // Page down, held: one page per interval, then stops where the page part ends under the pointer.
    mouse(MSG_LEFT_DOWN, 505, 200);
    EXPECT_EQ(bar->pressed_part, SCROLL_PAGE_DOWN);
    std::vector<int> values;
    for (int t = 0; t < 6; ++t) {
        advance_manual_clock(16);
        ui_send_repeat_tick();
        values.push_back(bar->state);
    }
    mouse(MSG_LEFT_UP, 505, 200);
    EXPECT_EQ(values, (std::vector<int>{0, 3, 3, 6, 6, 9}));
}

std::vector<int> g_drawn_rows;

TEST_F(ControlKit, AListTakesTheRowUnderThePointAndAClickBelowTheLastRowTakesTheLast)
{
    g_drawn_rows.clear();
    const ListBoxRow rows[] = {{6, 100, 100, 200, 60, 706, 301,
                                [](UiControl*, const ClipBox&, const BitmapFont*, int item) {
                                    g_drawn_rows.push_back(item);
                                }}};
    list = add_list_boxes(list, rows, background.data(), sprites, 1);
    UiControl* box = ui_find_control(list, 6);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->linked, list);  // the scroll bar, newest, first
    EXPECT_EQ(box->state, -1);
    const int rh = box->row_height;
    ASSERT_GT(rh, 0);

    mouse(MSG_LEFT_DOWN, 150, 105);  // no items: ignored
    mouse(MSG_LEFT_UP, 150, 105);
    EXPECT_EQ(box->state, -1);
    EXPECT_TRUE(posted().empty());

    ui_set_list_item_count(box, 2);
    EXPECT_EQ(box->linked->count, 0);
    mouse(MSG_LEFT_DOWN, 150, 100 + 59);
    mouse(MSG_LEFT_UP, 150, 100 + 59);
    EXPECT_EQ(box->state, 1);
    EXPECT_EQ(posted(), std::vector<int>{706});

    ui_set_list_item_count(box, 40);
    EXPECT_EQ(box->linked->count, 40 - 60 / rh);
    g_drawn_rows.clear();
    ui_paint_controls(box);
    EXPECT_EQ(static_cast<int>(g_drawn_rows.size()), 60 / rh);
    // Pressed on the list and held below it, it scrolls one row per 31 ms.
    mouse(MSG_LEFT_DOWN, 150, 155);
    EXPECT_EQ(box->linked->state, 0);
    mouse(MSG_MOUSE_MOVE, 150, 170);
    const int first_after_press = box->linked->state;
    EXPECT_EQ(first_after_press, 1);
    EXPECT_EQ(box->state, 5);
    advance_manual_clock(10);
    ui_send_repeat_tick();
    EXPECT_EQ(box->linked->state, first_after_press);
    advance_manual_clock(30);
    ui_send_repeat_tick();
    EXPECT_EQ(box->linked->state, first_after_press + 1);
    EXPECT_EQ(box->state, 6);  // the row under the point before the scroll
    mouse(MSG_LEFT_UP, 150, 170);
}

}  // namespace
