// The mouse areas: edge-inclusive hits, the first row winning, a full table
// refusing its next row, and the message bar's help shown on change.
#include "ui/mouse_areas.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/system_box.h"

namespace {

// Two distinct handle values; no window is opened for them here, they only set one window's rows
// apart from another's.
constexpr WindowHandle kScreen = 7;
constexpr WindowHandle kOther = 8;

TEST(MouseAreas, ClickHitsIncludeBothCornersAndTheFirstRowWins)
{
    // The expected indexes count from an empty table. Rows 0 and 1 overlap from (25, 35) to (30,
    // 40), so (27, 37) and (30, 40) lie in both and go to 871, while (31, 40) is one past its
    // right edge and falls to 872. Row 873 has index 2 though it is the first of its window: the
    // index counts the whole table.
    add_mouse_click_area(871, 10, 20, 30, 40, 0, 0, kScreen);
    add_mouse_click_area(872, 25, 35, 60, 60, 0, 0, kScreen);
    add_mouse_click_area(873, 0, 0, 639, 479, 0, 0, kOther);
    struct Case {
        int x, y;
        WindowHandle window;
        int id, index;
    };
    const Case cases[] = {
        {10, 20, kScreen, 871, 0},  {30, 40, kScreen, 871, 0}, {30, 20, kScreen, 871, 0}, {27, 37, kScreen, 871, 0},
        {31, 40, kScreen, 872, 1},  {9, 20, kScreen, 0, -1},   {10, 19, kScreen, 0, -1},  {60, 60, kScreen, 872, 1},
        {61, 60, kScreen, 0, -1},   {10, 20, kOther, 873, 2},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a miss passes only if the lookup writes -1 itself.
        int index = 99;
        EXPECT_EQ(get_mouse_click_area(c.x, c.y, c.window, &index), c.id) << c.x << "," << c.y;
        EXPECT_EQ(index, c.index) << c.x << "," << c.y;
    }
    // Click rows do not answer a message bar lookup, whose miss is -1 where a click lookup's is 0.
    int index = 99;
    EXPECT_EQ(get_mouse_msg_bar_area(10, 20, kScreen, &index), -1);
    EXPECT_EQ(index, -1);
}

TEST(MouseAreas, TheFirstRowIsFoundByItsIdWithoutAReport)
{
    add_mouse_click_area(885, 121, 342, 249, 371, 0, 0, kScreen);
    add_mouse_click_area(886, 258, 342, 386, 371, 0, 0, kScreen);
    // Index 0 is a real result here, so it must not be read as "not found".
    EXPECT_EQ(find_mouse_click_area(885), 0);
    EXPECT_EQ(find_mouse_click_area(886), 1);
    EXPECT_TRUE(shown_system_boxes().empty());
}

TEST(MouseAreas, FullTablesRefuseTheNextRowAndClearAgain)
{
    for (int i = 0; i < MAX_NUM_OF_MOUSE_CLICK_AREAS; ++i) {
        // Row i covers the single point (i, 0), so a later lookup at (149, 0) can only mean row
        // 149, id 1149.
        ASSERT_EQ(add_mouse_click_area(1000 + i, i, 0, i, 0, 0, 0, kScreen), 1);
    }
    for (int i = 0; i < MAX_NUM_OF_MOUSE_CURSOR_AREAS; ++i) {
        ASSERT_EQ(add_mouse_cursor_area(kScreen, 5, i, 0, i, 0), 1);
    }
    for (int i = 0; i < MAX_NUM_OF_MOUSE_MSG_BAR_AREAS; ++i) {
        ASSERT_EQ(add_mouse_msg_bar_area(kScreen, 2000 + i, i, 0, i, 0), 1);
    }
    // A copy, compared later to show that the refused row with id 9 did not overwrite the last
    // one.
    const MouseClickArea last = s_mouse_click_areas[MAX_NUM_OF_MOUSE_CLICK_AREAS - 1];
    for (int i = 0; i < 3; ++i) {
        // One answer for each of the three refused rows below, queued before the boxes come up.
        script_system_box_answer(BOX_IGNORE);
    }
    EXPECT_EQ(add_mouse_click_area(9, 0, 0, 5, 5, 0, 0, kScreen), 0);
    EXPECT_EQ(add_mouse_cursor_area(kScreen, 9, 0, 0, 5, 5), 0);
    EXPECT_EQ(add_mouse_msg_bar_area(kScreen, 9, 0, 0, 5, 5), 0);
    ASSERT_EQ(shown_system_boxes().size(), 3u);
    EXPECT_NE(shown_system_boxes()[0].text.find("NumOfMouseClickAreas < MAX_NUM_OF_MOUSE_CLICK_AREAS"),
              std::string::npos);
    EXPECT_EQ(NumOfMouseClickAreas, MAX_NUM_OF_MOUSE_CLICK_AREAS);
    EXPECT_EQ(NumOfMouseCursorAreas, MAX_NUM_OF_MOUSE_CURSOR_AREAS);
    EXPECT_EQ(NumOfMouseMsgBarAreas, MAX_NUM_OF_MOUSE_MSG_BAR_AREAS);
    EXPECT_EQ(s_mouse_click_areas[MAX_NUM_OF_MOUSE_CLICK_AREAS - 1].id, last.id);
    EXPECT_EQ(get_mouse_click_area(149, 0, kScreen, nullptr), 1149);

    clear_mouse_click_areas();
    clear_mouse_cursor_areas();
    clear_mouse_msg_bar_areas();
    EXPECT_EQ(NumOfMouseClickAreas, 0);
    EXPECT_EQ(NumOfMouseCursorAreas, 0);
    EXPECT_EQ(NumOfMouseMsgBarAreas, 0);
    EXPECT_EQ(get_mouse_click_area(0, 0, kScreen, nullptr), 0);
    // Still three: neither clearing nor looking in an empty table shows a box.
    EXPECT_EQ(shown_system_boxes().size(), 3u);
}

std::vector<int> g_painted;

TEST(MouseAreas, HelpIsDrawnWhenItChangesAnd1010OnEveryMove)
{
    g_painted.clear();
    set_message_bar_help_painter([](WindowHandle, int help) { g_painted.push_back(help); });
    add_mouse_msg_bar_area(kScreen, 2052, 590, 441, 632, 458);
    add_mouse_msg_bar_area(kScreen, HELP_SHOWN_EVERY_MOVE, 0, 0, 99, 99);
    // The second move stays on 2052 and paints nothing, both moves on 1010 paint, leaving for
    // (300, 300) paints -1 once, and the last point lies in 2052's box but in another window, so
    // the help stays at -1.
    show_msg_bar_area_help(600, 450, kScreen);
    show_msg_bar_area_help(601, 450, kScreen);
    show_msg_bar_area_help(10, 10, kScreen);
    show_msg_bar_area_help(11, 10, kScreen);
    show_msg_bar_area_help(300, 300, kScreen);
    show_msg_bar_area_help(301, 300, kScreen);
    show_msg_bar_area_help(600, 450, kOther);
    EXPECT_EQ(g_painted, (std::vector<int>{2052, 1010, 1010, -1}));
    EXPECT_EQ(last_msg_bar_help_shown(), -1);
}

}  // namespace
