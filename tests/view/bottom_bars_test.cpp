// The battle screen's bottom bars: the message bar's help rules (help id x
// screen state x conditions), its repaint leaving it empty and its text kept
// inside the bar; button bar 2's and the turn display's clicks to their menu
// commands, refused where the player may not act; the time-of-day pictures;
// the bars' art by the side whose layout is shown. The bars of both layouts
// are written as pictures (build/screens/battle-bottom-bars-side*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/calendar.h"
#include "data/demo_battle_fixture.h"
#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/hooks.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "platform/bitmap_font.h"
#include "platform/message_strings.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "rules/message_layer.h"
#include "tests/platform/test_frame.h"
#include "ui/game_cursor.h"
#include "ui/mouse_areas.h"
#include "view/bar_buttons.h"
#include "view/button_bar2.h"
#include "view/message_bar.h"
#include "view/report_screens.h"
#include "view/screen_sprites.h"
#include "view/turn_display.h"
#include "view/unit_panels.h"
#include "view_pictures.h"

namespace {

// The menu command hook appends here in place of carrying a command out. The vector outlives a
// test, so SetUp clears it, and the click test clears it again before each row.
std::vector<int> g_commands;
// What the two briefing scroll hooks answer. The hooks capture nothing, so the values sit at
// namespace scope, where a test can change them between two calls.
int g_scroll_up = 0;
int g_scroll_down = 0;

// The battle screen's bottom row of one layout: the unit panels, button bar
// 2, the message bar and the turn display at their places, with their
// click and help areas.
class BottomBars : public DemoBattleFixture {
protected:
    // The battle is loaded before the side, part and auto-play values are set, so the tests start
    // from side 0's first part whatever the loaded battle held. The window classes are registered
    // here, but the child windows wait for open_bottom_row, because their places depend on the
    // side to move.
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        use_demo_pictures();
        load_demo();
        gVokEngine = 1;
        CurrentPhase = PHASE_FIRST_PART;
        CurrentPlayer = 0;
        LocalSide = 0;
        AutoPlay = 0;
        frame_ = open_test_frame();
        // The bars are made later as children of this frame, so it has to exist before
        // open_bottom_row runs.
        set_main_window(frame_);
        open_test_screen(frame_);
        load_fonts();
        load_screen_part_sprites();
        g_commands.clear();
        // From here on a press on a bar ends in g_commands, which lets a test compare the whole
        // list of commands sent and not just whether one came.
        shell_hooks.send_menu_command = [](int command) { g_commands.push_back(command); };
        shell_hooks.can_scroll_briefing_up = [] { return g_scroll_up; };
        shell_hooks.can_scroll_briefing_down = [] { return g_scroll_down; };
        register_window_class("Unit1WindowClass", Unit1WndProc, 0, CURSOR_NONE);
        register_window_class("Unit2WindowClass", Unit2WndProc, 0, CURSOR_NONE);
        register_window_class("ButtonBar2Class", ButtonBar2WndProc, 0, CURSOR_NONE);
        register_window_class("MessageBarClass", MessageBarWndProc, 0, CURSOR_NONE);
        register_window_class("TurnDisplayClass", TurnDisplayWndProc, 0, CURSOR_NONE);
    }
    // The bars go first, then their parent frame, then the fonts, and the base fixture last, which
    // is the reverse of SetUp.
    void TearDown() override
    {
        // A test may have destroyed some bars itself, or never opened them, so both the handle and
        // the window are checked before destroying.
        for (WindowHandle* w : {&bar2_, &message_, &turn_, &panel1_, &panel2_}) {
            if (*w != NO_WINDOW && is_window(*w)) {
                destroy_window(*w);
            }
            *w = NO_WINDOW;
        }
        destroy_window(frame_);
        free_fonts();
        DemoBattleFixture::TearDown();
    }

    // The layout of the side to move, as the screen layouts place it.
    void open_bottom_row()
    {
        const int y = 437;
        // CurrentPlayer must be set before the call, since it alone picks the layout. Side 0 has
        // bar 2 at x 114 to 193, the message bar at 194 to 450 and the turn display from 451. Side
        // 1 has the turn display at 3 to 193, the message bar at 194 to 449 and bar 2 from 561.
        const bool side0 = CurrentPlayer == 0;
        // The panels run from row 365 to 438, so their last two rows share the screen with the
        // first two rows of the bars at 437.
        panel1_ = create_window("Unit1WindowClass", "", WINDOW_CHILD | WINDOW_VISIBLE, 0, 365, 320, 74, frame_, 0, 0);
        panel2_ = create_window("Unit2WindowClass", "", WINDOW_CHILD | WINDOW_VISIBLE, 320, 365, 320, 74, frame_, 0, 0);
        bar2_ = create_window("ButtonBar2Class", "", WINDOW_CHILD | WINDOW_VISIBLE, side0 ? 114 : 561, y, 80, 23,
                              frame_, 0, 0);
        message_ = create_window("MessageBarClass", "", WINDOW_CHILD | WINDOW_VISIBLE, 194, y, side0 ? 257 : 256, 23,
                                 frame_, 0, 0);
        turn_ = create_window("TurnDisplayClass", "", WINDOW_CHILD | WINDOW_VISIBLE, side0 ? 451 : 3, y,
                              side0 ? 194 : 191, 23, frame_, 0, 0);
        ASSERT_NE(turn_, NO_WINDOW);
        // The message bar is found without being passed a handle, so a test that opens the row
        // twice has to destroy the first bar before it opens the second.
        ASSERT_EQ(message_bar_window(), message_);
        // Areas are in the coordinates of their own window, so the same numbers serve both
        // layouts. The two buttons of bar 2 leave a gap between x 37 and 40, which the click test
        // hits at 39.
        add_mouse_click_area(858, 3, 2, 37, 17, 0, 0, bar2_);
        add_mouse_click_area(857, 40, 2, 74, 17, 0, 0, bar2_);
        // The click test presses these three at x 150, 80 and 40, and expects the commands 40086,
        // 40132 and 40131 in that order.
        add_mouse_click_area(871, 143, 2, 177, 15, 0, 0, turn_);
        add_mouse_click_area(895, 73, 2, 107, 17, 0, 0, turn_);
        add_mouse_click_area(896, 36, 2, 70, 17, 0, 0, turn_);
        // Help ids by place. 1026 and 1030 sit on one panel each, so the rules for own and enemy
        // panel can be tried on either side.
        add_mouse_msg_bar_area(panel1_, 1026, 110, 7, 136, 58);
        add_mouse_msg_bar_area(panel2_, 1030, 123, 7, 149, 58);
        // The same box as the click area 871. Help id 1009 has text slot 113, which is why the
        // tests put their End Turn text into MessageStrings[113].
        add_mouse_msg_bar_area(turn_, 1009, 143, 2, 177, 15);
    }
    // Only the button press is sent, with no release, so a command has to go out on the press
    // itself. The coordinates are those of the window, not of the screen.
    static void click(WindowHandle window, int x, int y)
    {
        send_window_message(window, MSG_LEFT_DOWN, 0, make_point_param(x, y));
    }
    // The pixels of a window's box in the screen buffer.
    static std::vector<std::uint8_t> pixels_of(WindowHandle window)
    {
        int x = 0;
        int y = 0;
        // The window's own origin, 0,0, is turned into its place on the screen, so a comparison
        // works for either layout.
        map_window_point(window, NO_WINDOW, &x, &y);
        const PixelRect box = get_client_box(window);
        std::vector<std::uint8_t> out;
        // The client box starts at 0,0, so its bottom and right are the height and width. The
        // result holds the rows one after another without the gap of the screen's pitch.
        for (int r = 0; r < box.bottom; ++r) {
            const std::uint8_t* row = screen_buffer + static_cast<std::ptrdiff_t>(y + r) * SCREEN_PITCH + x;
            out.insert(out.end(), row, row + box.right);
        }
        return out;
    }

    WindowHandle frame_ = NO_WINDOW;
    WindowHandle panel1_ = NO_WINDOW;
    WindowHandle panel2_ = NO_WINDOW;
    WindowHandle bar2_ = NO_WINDOW;
    WindowHandle message_ = NO_WINDOW;
    WindowHandle turn_ = NO_WINDOW;
};

// The lookup needs no window or battle, so this is a plain test without the fixture. The rows take
// ids from the starts, ends and insides of the runs, and ids just outside them, such as 1042 after
// 1041 or 3291 after 3290.
TEST(MessageBarHelp, EveryIdOfTheTableHasItsTextSlotAndOthersHaveNone)
{
    const struct {
        int help_id;
        int slot;  // the text's string id less one below 163; by the slot runs above
    } cases[] = {
        {1000, 102},
        {1018, 102},
        {1002, 104},
        {1004, 108},
        {1009, 113},
        {1010, 122},
        {1011, 106},
        {1023, 107},
        {1013, 118},
        {1016, 121},
        {1017, 123},
        {1024, 98},
        {1027, 101},
        {1031, 101},
        {1032, 95},
        {1037, 97},
        {1038, 429},
        {1039, 430},
        {1040, 432},
        {1041, 431},
        {2011, 114},
        {2052, 126},
        {2064, 131},
        {2070, 132},
        {2075, 137},
        {3266, 137},
        {3277, 137},
        {2078, 140},
        {3281, 140},
        {2084, 146},
        {2085, 93},
        {2102, 149},
        {2204, 154},
        {3001, 440},
        {3003, 442},
        {3004, 443},
        {3009, 448},
        {3010, 449},
        {3011, 535},
        {3099, 489},
        {3104, 476},
        {3105, 478},
        {3106, 477},
        {3251, 486},
        {3265, 506},
        {3278, 500},
        {3282, 540},
        {3284, 539},
        {3287, 542},
        {3290, 545},
        // Not in the table.
        {999, -1},
        {1042, -1},  // the panels' strength: a text of the bar's own, no slot
        {1044, -1},
        {2065, -1},
        {2069, -1},
        {2010, -1},
        {2087, -1},
        {3012, -1},
        {3291, -1},
    };
    // The id is added to the message because a failing row would otherwise show only two slot
    // numbers.
    for (const auto& c : cases) {
        EXPECT_EQ(message_bar_help_slot(c.help_id), c.slot) << c.help_id;
    }
    // No slot does not have to mean no text. 1044 falls back to the text for missing help, while
    // the two strength ids, which have no slot either, get a fixed text of their own.
    EXPECT_STREQ(message_bar_help_text(NO_WINDOW, 1044), MISSING_HELP_TEXT);
    EXPECT_STREQ(message_bar_help_text(NO_WINDOW, HELP_PANEL_STRENGTH_1), PANEL_STRENGTH_HELP_TEXT);
    EXPECT_STREQ(message_bar_help_text(NO_WINDOW, HELP_PANEL_STRENGTH_2), PANEL_STRENGTH_HELP_TEXT);
}

// The resolver takes the area's window and its help id and gives back the id to show, or -1 for
// none. Each row writes the whole state it depends on, so rows can be added or moved freely.
TEST_F(BottomBars, HelpAppliesByStateAndConditions)
{
    open_bottom_row();
    // The first unit of side 1 stands for the examined enemy. The demo battle's order of units is
    // not assumed.
    const int enemy = [] {
        for (int u = 0; u < gNumUnits; ++u) {
            if (gUnitDataTable[u].side == 1) {
                return u;
            }
        }
        return -1;
    }();
    // Without an enemy unit, EnemyUnit would stay -1 in the row that needs one examined, and the
    // row would test the wrong case.
    ASSERT_GE(enemy, 0);
    const struct {
        const char* what;
        int state;
        int player;
        // Used as a yes or no. Any value from 0 up makes the loop put the unit found above into
        // EnemyUnit, so the 1 in the table is not a unit index.
        int enemy_unit;  // -1 none examined
        int page2;       // the panel's weapon part shows its second page
        int edit;
        int more_rows;
        int scroll_up, scroll_down;
        int area;  // 0 the bar itself, 1 panel 1, 2 panel 2
        int help_id;
        // Can differ from the id asked for. On the briefing, state 994, the start button's 3106
        // becomes 3105, and on the objectives report, state 992, 3105 becomes 3106.
        int expected;
    } cases[] = {
        {"own panel gauge", 928, 0, -1, 0, 0, 0, 0, 0, 1, 1026, 1026},
        {"own panel on its figures page", 928, 0, -1, 1, 0, 0, 0, 0, 1, 1026, -1},
        {"enemy panel with no enemy examined", 928, 0, -1, 0, 0, 0, 0, 0, 2, 1030, -1},
        {"enemy panel with an enemy examined", 928, 0, 1, 0, 0, 0, 0, 0, 2, 1030, 1030},
        {"side 1 plays: side 0's panel is the enemy's", 929, 1, -1, 0, 0, 0, 0, 0, 1, 1026, -1},
        {"side 1 plays: its own panel", 929, 1, -1, 0, 0, 0, 0, 0, 2, 1030, 1030},
        {"the panel's name box is not a figure", 928, 0, -1, 1, 0, 0, 0, 0, 1, 1011, 1011},
        {"the special order with nothing selected", 928, 0, -1, 0, 0, 0, 0, 0, 1, 1002, -1},
        {"the special order in the editor", 928, 0, -1, 0, 1, 0, 0, 0, 1, 1020, -1},
        {"a report of one page", 989, 0, -1, 0, 0, 0, 0, 0, 0, 2050, -1},
        {"a report of more pages", 989, 0, -1, 0, 0, 1, 0, 0, 0, 2051, 2051},
        {"page ids elsewhere", 984, 0, -1, 0, 0, 0, 0, 0, 0, 2050, 2050},
        {"briefing that cannot scroll up", 994, 0, -1, 0, 0, 0, 0, 1, 0, 3100, -1},
        {"briefing that can scroll up", 994, 0, -1, 0, 0, 0, 1, 0, 0, 3100, 3100},
        {"briefing that can scroll down", 994, 0, -1, 0, 0, 0, 0, 1, 0, 3101, 3101},
        {"start button on the briefing", 994, 0, -1, 0, 0, 0, 0, 0, 0, 3106, 3105},
        {"start button on the objectives report", 992, 0, -1, 0, 0, 0, 0, 0, 0, 3105, 3106},
        {"an id missing from the table is still help", 928, 0, -1, 0, 0, 0, 0, 0, 0, 1999, 1999},
        {"no help", 928, 0, -1, 0, 0, 0, 0, 0, 0, -1, -1},
        {"the repaint", 928, 0, -1, 0, 0, 0, 0, 0, 0, HELP_EMPTY_BAR, HELP_EMPTY_BAR},
    };
    for (const auto& c : cases) {
        CurrentPhase = c.state;
        CurrentPlayer = c.player;
        // No own unit is selected in any row. The special order's help 1002 is refused for that
        // reason, while the gauge help 1026 still shows on the player's own panel.
        CurrentUnit = -1;
        EnemyUnit = c.enemy_unit < 0 ? -1 : enemy;
        // Both entries are set alike, so the row holds for whichever panel it asks about.
        panel_page_table[1].page_state = c.page2 ? 2 : 1;
        panel_page_table[5].page_state = c.page2 ? 2 : 1;
        gEditMode = c.edit;
        reinf_more_rows = c.more_rows;
        g_scroll_up = c.scroll_up;
        g_scroll_down = c.scroll_down;
        // Rows about reports and briefings pass the message bar itself, since their answer hangs
        // on the state and the id and not on a panel.
        const WindowHandle area = c.area == 1 ? panel1_ : c.area == 2 ? panel2_ : message_;
        EXPECT_EQ(resolve_message_bar_help(area, c.help_id), c.expected) << c.what;
    }
    // Only one row sets the edit mode, and the rows after it clear it again. This keeps it off
    // even if a row that sets it is added at the end.
    gEditMode = 0;
}

// The message bar is driven from another window here: a mouse move over the turn display sets the
// text, and a repaint of the message bar itself takes it away.
TEST_F(BottomBars, HelpFollowsTheMouseAndARepaintLeavesTheBarEmpty)
{
    open_bottom_row();
    MessageStrings[113] = "End This Turn";
    // The first repaint gives the bar's picture with no text, and its pixels are the measure for
    // every later check of an empty bar.
    send_window_message(message_, MSG_REPAINT, 0, 0);
    const std::vector<std::uint8_t> empty = pixels_of(message_);
    EXPECT_STREQ(message_bar_shown_text(), "");
    // The mouse over End Turn: the bar says what it does.
    send_window_message(turn_, MSG_MOUSE_MOVE, 0, make_point_param(150, 8));
    EXPECT_STREQ(message_bar_shown_text(), "End This Turn");
    // The stored text alone would not show that anything was drawn, so the pixels are compared
    // too.
    EXPECT_NE(pixels_of(message_), empty);
    for (const unsigned repaint : {static_cast<unsigned>(MSG_REPAINT), static_cast<unsigned>(MSG_PAINT)}) {
        // The text is put back before each kind of repaint. Without this the second pass would
        // start from a bar already empty and pass whatever the paint message did.
        send_window_message(turn_, MSG_MOUSE_MOVE, 0, make_point_param(150, 8));
        invalidate_window(message_, nullptr, 0);
        send_window_message(message_, repaint, 0, 0);
        EXPECT_STREQ(message_bar_shown_text(), "") << repaint;
        EXPECT_EQ(pixels_of(message_), empty) << repaint;
    }
    // Leaving every area clears the bar once.
    send_window_message(turn_, MSG_MOUSE_MOVE, 0, make_point_param(150, 8));
    // x 10 lies outside the help area at 143 to 177, and this test adds no other area to the turn
    // display, so the move leaves all help.
    send_window_message(turn_, MSG_MOUSE_MOVE, 0, make_point_param(10, 8));
    EXPECT_STREQ(message_bar_shown_text(), "");
    // The message table is global, so the text is taken out again for the tests that follow.
    MessageStrings[113] = "";
}

// Over the time-of-day picture the bar tells the turn, the date and the time
// of the battle's calendar, which a full screen's hidden title showed alone.
TEST_F(BottomBars, TheTimeOfDayPictureTellsTheTurnDateAndTimeOfTheCalendar)
{
    // The calendar is replaced by three periods to a day, each with its position as its index: 0
    // Dawn, 1 Noon, 2 Dusk.
    gTurnTimes.clear();
    for (const char* label : {"Dawn", "Noon", "Dusk"}) {
        TimePeriod p{};
        (void)std::snprintf(p.label, sizeof p.label, "%s", label);
        p.index = static_cast<int>(gTurnTimes.size());
        gTurnTimes.push_back(p);
    }
    gNumTurnTimes = 3;
    // Month and day count from zero, so 5 and 29 are June 30. The 1 after the inner braces is the
    // period, Noon. The 11 turns are two on June 30, three on each of July 1 and 2, and three on
    // July 3.
    CurrentScenario.first = DateTime{5, 29, 2, {0, 0, 0}, 1, 0};  // June 30, 1863, noon
    CurrentScenario.last = DateTime{6, 2, 2, {0, 0, 0}, 2, 0};    // July 3, dusk: 11 turns
    open_bottom_row();
    // The fixture gives the picture no help area, so the test adds one at x 3 to 34, which holds
    // the point 10,8 used below.
    add_mouse_msg_bar_area(turn_, HELP_TURN_AND_TIME, 3, 2, 34, 18);
    const struct {
        int turn;
        const char* text;
    } cases[] = {
        {1, "Turn 1 of 11, June 30, 1863, Noon"},
        {3, "Turn 3 of 11, July 1, 1863, Dawn"},
        {11, "Turn 11 of 11, July 3, 1863, Dusk"},
    };
    for (const auto& c : cases) {
        // Only the turn number changes between rows, so date and time have to be worked out from
        // it. Turn 1 is Noon and turn 2 Dusk of June 30, so turn 3 is Dawn of July 1.
        currentturn = c.turn;
        // The pointer goes to End Turn first, so that the second move enters the picture anew in
        // each row and the text is made again for the new turn.
        send_window_message(turn_, MSG_MOUSE_MOVE, 0, make_point_param(150, 8));
        send_window_message(turn_, MSG_MOUSE_MOVE, 0, make_point_param(10, 8));
        EXPECT_STREQ(message_bar_shown_text(), c.text);
    }
}

// show_message_bar_text takes an index into MessageStrings and not a help id, so none of the help
// rules stand between the call and the bar.
TEST_F(BottomBars, TheComputersProgressShowsUntilTheNextRepaint)
{
    open_bottom_row();
    MessageStrings[492] = "Opponent Planning Strategy";
    show_message_bar_text(492);
    EXPECT_STREQ(message_bar_shown_text(), "Opponent Planning Strategy");
    send_window_message(message_, MSG_REPAINT, 0, 0);
    EXPECT_STREQ(message_bar_shown_text(), "");
    // Without its bar (a full screen without one) the text goes nowhere.
    destroy_window(message_);
    // The handle is cleared because the window is gone, and TearDown then passes over it.
    message_ = NO_WINDOW;
    show_message_bar_text(492);
    // Showing a text with no bar must return without drawing and must not bring a bar into being.
    EXPECT_EQ(message_bar_window(), NO_WINDOW);
    MessageStrings[492] = "";
}

// The bar here is 252 by 19, smaller than the 23 rows the battle screen gives it, so both the
// picture and an overlong text have to be clipped to the window.
TEST_F(BottomBars, TheLongestTextStaysInsideAFullScreenBar)
{
    CurrentPhase = PHASE_HOSPITAL_REPORT;
    // The full screens' bar is narrower and lower than its picture.
    message_ = create_window("MessageBarClass", "", WINDOW_CHILD | WINDOW_VISIBLE, 197, 439, 252, 19, frame_, 0, 0);
    ASSERT_EQ(message_bar_window(), message_);
    // The whole buffer gets the marker 7 after the window is made, so a pixel that differs later
    // was written by the draw call below.
    std::memset(screen_buffer, 7, SCREEN_BYTES);
    draw_message_bar_text(message_, std::string(300, 'W').c_str());
    // The 300 letters are cut to the bar's text limit when stored, so a longer text cannot run
    // past it.
    EXPECT_EQ(std::strlen(message_bar_shown_text()), static_cast<std::size_t>(MESSAGE_BAR_TEXT_LEN));
    int inside = 0;
    for (int y = 0; y < SCREEN_ROWS; ++y) {
        // The scan takes the full pitch of each row, so a write to the right of the visible
        // picture is caught as well.
        for (int x = 0; x < SCREEN_PITCH; ++x) {
            const bool in_bar = x >= 197 && x < 197 + 252 && y >= 439 && y < 439 + 19;
            const std::uint8_t p = screen_buffer[y * SCREEN_PITCH + x];
            if (!in_bar) {
                ASSERT_EQ(p, 7) << x << "," << y;
            } else {
                // Counts the pixels that changed. A pixel drawn in colour 7 itself is missed, so
                // the check below asks for more than half, 2394 of 4788, and not for all.
                inside += p != 7;
            }
        }
    }
    EXPECT_GT(inside, 252 * 19 / 2) << "the picture and the text are drawn in the bar";
}

// Legibility is measured on the pixels. The bar is drawn without and then with the text, and each
// pixel that changed is weighed against the one it replaced.
TEST_F(BottomBars, TheHelpTextReadsOnTheBarOfBothLayouts)
{
    const Palette palette = demo_picture_palette("scrnpart.lbm");
    for (const int player : {0, 1}) {
        // The part moves with the player, so each layout is drawn in its own side's part.
        CurrentPhase = player == 0 ? PHASE_FIRST_PART : PHASE_SECOND_PART;
        CurrentPlayer = player;
        open_bottom_row();
        draw_message_bar_text(message_, "");
        const std::vector<std::uint8_t> empty = pixels_of(message_);
        draw_message_bar_text(message_, "End This Turn");
        const std::vector<std::uint8_t> lettered = pixels_of(message_);
        // Each pixel of the letters against the bar's pixel under it.
        int ink = 0;
        // 21 is the highest contrast ratio there is, black on white, so the first letter pixel can
        // only lower it.
        double weakest = 21.0;
        for (std::size_t i = 0; i < empty.size(); ++i) {
            // Equal pixels are background and are left out. Their contrast of 1 would otherwise
            // always be the minimum.
            if (lettered[i] != empty[i]) {
                ++ink;
                weakest = std::min(weakest, contrast_ratio(palette, lettered[i], empty[i]));
            }
        }
        // If no letters were drawn, the weakest contrast would stay at 21 and pass, so a least
        // amount of ink is asked for first.
        EXPECT_GT(ink, 60) << "player " << player;
        EXPECT_GE(weakest, 4.5) << "player " << player;
        // The row has to be closed before the next pass, which opens the other layout in the same
        // frame and into the same five handles.
        for (WindowHandle* w : {&bar2_, &message_, &turn_, &panel1_, &panel2_}) {
            destroy_window(*w);
            *w = NO_WINDOW;
        }
        // open_bottom_row adds its areas again on each call, so the lists are emptied to drop
        // those of the destroyed windows.
        clear_mouse_click_areas();
        clear_mouse_msg_bar_areas();
    }
}

// The pictures run in light class order 2, 0, 3, 1, and side 1's follow four later. Class 3 is
// picture 2 for side 0 and 2 + 4 = 6 for side 1.
TEST(TurnDisplayPictures, TheSideAndTheLightClassGiveThePicture)
{
    const struct {
        int side, light, picture;
    } cases[] = {
        {0, 2, 0},
        {0, 0, 1},
        {0, 3, 2},
        {0, 1, 3},
        {1, 2, 4},
        {1, 0, 5},
        {1, 3, 6},
        {1, 1, 7},
        // A class the table's file should not hold shows no picture.
        {0, 4, -1},
        {1, -1, -1},
        {1, 99, -1},
    };
    // A class outside 0 to 3 must give -1, above and below the range alike, so that it never
    // becomes an index to a picture.
    for (const auto& c : cases) {
        EXPECT_EQ(time_of_day_icon(c.side, c.light), c.picture) << c.side << " " << c.light;
    }
}

// Each row presses one point in one state and compares the whole list of commands. The two buttons
// of bar 2 differ: in the editor the menu bar button still sends 40093, while the tent button
// sends nothing.
TEST_F(BottomBars, ControlsSendTheirMenuCommandsOnlyWhereThePlayerMayAct)
{
    const struct {
        const char* what;
        int bar;  // 2 button bar 2, 3 the turn display
        int x, y;
        int state;
        int auto_play;
        int player;
        int edit;
        int placing;
        // Set as the held message flag. Undo sends 40131 only when it is 1, so the same press is
        // tried with and without it.
        int held;
        // An empty list means the press is refused. Comparing lists also catches a command sent
        // twice.
        std::vector<int> sent;
    } cases[] = {
        {"menu bar button", 2, 50, 8, 928, 0, 0, 0, 0, 0, {40093}},
        {"tent button", 2, 10, 8, 928, 0, 0, 0, 0, 0, {40052}},
        {"tent button in the corps-commander box", 2, 10, 8, 979, 0, 0, 0, 0, 0, {40052}},
        {"tent button in the editor", 2, 10, 8, 928, 0, 0, 1, 0, 0, {}},
        {"menu bar button in the editor", 2, 50, 8, 928, 0, 0, 1, 0, 0, {40093}},
        {"tent while the computer plays", 2, 10, 8, 928, 1, 1, 0, 0, 0, {}},
        {"menu bar while the computer plays", 2, 50, 8, 929, 1, 1, 0, 0, 0, {}},
        {"bar 2 outside the battle", 2, 10, 8, 982, 0, 0, 0, 0, 0, {}},
        {"between the buttons", 2, 39, 8, 928, 0, 0, 0, 0, 0, {}},
        {"end turn", 3, 150, 8, 928, 0, 0, 0, 0, 0, {40086}},
        {"end turn in side 1's part", 3, 150, 8, 929, 0, 1, 0, 0, 0, {40086}},
        {"end turn in the editor", 3, 150, 8, 928, 0, 0, 1, 0, 0, {}},
        {"end turn while placing", 3, 150, 8, 928, 0, 0, 0, 1, 0, {}},
        {"end turn while the computer plays", 3, 150, 8, 929, 1, 1, 0, 0, 0, {}},
        {"end turn in the corps-commander box", 3, 150, 8, 979, 0, 0, 0, 0, 0, {}},
        {"end turn outside the battle", 3, 150, 8, 993, 0, 0, 0, 0, 0, {}},
        {"zoom", 3, 80, 8, 928, 0, 0, 0, 0, 0, {40132}},
        {"undo with nothing held", 3, 40, 8, 928, 0, 0, 0, 0, 0, {}},
        {"undo of a held move", 3, 40, 8, 928, 0, 0, 0, 0, 1, {40131}},
    };
    CurrentPhase = PHASE_FIRST_PART;
    // The row is opened once, for side 0. Rows for side 1 change only the state, and since presses
    // are in window coordinates they still hit the same buttons.
    open_bottom_row();
    for (const auto& c : cases) {
        CurrentPhase = c.state;
        AutoPlay = c.auto_play;
        CurrentPlayer = c.player;
        gEditMode = c.edit;
        gPlacingMode = c.placing;
        held_message_pending = c.held;
        g_commands.clear();
        click(c.bar == 2 ? bar2_ : turn_, c.x, c.y);
        EXPECT_EQ(g_commands, c.sent) << c.what;
    }
    // These globals outlive the test, and an edit or placing mode left on would make later presses
    // be refused.
    gEditMode = 0;
    gPlacingMode = 0;
    held_message_pending = 0;
    AutoPlay = 0;
}

// Side 1 moves first: the first part (928) shows side 1's layout, so its
// bars take side 1's backdrops.
TEST_F(BottomBars, BackdropsFollowTheSideWhoseLayoutIsShown)
{
    for (const int player : {0, 1}) {
        // The part is the same for both players, so a backdrop picked by the part instead of by
        // the side would fail for player 1.
        CurrentPhase = PHASE_FIRST_PART;
        CurrentPlayer = player;
        open_bottom_row();
        send_window_message(turn_, MSG_REPAINT, 0, 0);
        send_window_message(bar2_, MSG_REPAINT, 0, 0);
        const struct {
            WindowHandle window;
            int sprite;
            // Column 185 is right of the last area of the turn display, which ends at 177, and 39
            // is the gap between the two buttons of bar 2. Column 5 of the message bar is bare
            // because a repaint leaves no text.
            int x;  // a column of the bar no face covers
        } bars[] = {
            {turn_, player == 0 ? 52 : 53, 185},
            {bar2_, player == 0 ? 50 : 56, 39},
            {message_, player == 0 ? 51 : 54, 5},
        };
        send_window_message(message_, MSG_REPAINT, 0, 0);
        for (const auto& b : bars) {
            int x = 0;
            int y = 0;
            map_window_point(b.window, NO_WINDOW, &x, &y);
            const Sprite& s = screen_part_sprites[b.sprite];
            for (int r = 0; r < 23; ++r) {
                // The sprite's rows lie as far apart as the screen's, so both sides of the
                // comparison step by the same pitch. All 23 rows of the bar are checked.
                EXPECT_EQ(screen_buffer[(y + r) * SCREEN_PITCH + x + b.x], s.pixels[r * SCREEN_PITCH + b.x])
                    << "player " << player << " sprite " << b.sprite << " row " << r;
            }
        }
        for (WindowHandle* w : {&bar2_, &message_, &turn_, &panel1_, &panel2_}) {
            destroy_window(*w);
            *w = NO_WINDOW;
        }
        clear_mouse_click_areas();
        clear_mouse_msg_bar_areas();
    }
    // Over the resupply window the battle screen stays that of the side to
    // move, and so does the message bar's picture.
    for (const int player : {0, 1}) {
        CurrentPhase = PHASE_FIRST_PART;
        CurrentPlayer = player;
        open_bottom_row();
        // The state changes only after the row is open, as when a window comes up over the battle,
        // so the repaint has to choose the picture from the side to move.
        CurrentPhase = PHASE_RESUPPLY;
        send_window_message(message_, MSG_REPAINT, 0, 0);
        int x = 0;
        int y = 0;
        map_window_point(message_, NO_WINDOW, &x, &y);
        const Sprite& s = screen_part_sprites[player == 0 ? 51 : 54];
        for (int r = 0; r < 23; ++r) {
            EXPECT_EQ(screen_buffer[(y + r) * SCREEN_PITCH + x + 5], s.pixels[r * SCREEN_PITCH + 5])
                << "resupply, player " << player << " row " << r;
        }
        for (WindowHandle* w : {&bar2_, &message_, &turn_, &panel1_, &panel2_}) {
            destroy_window(*w);
            *w = NO_WINDOW;
        }
        clear_mouse_click_areas();
        clear_mouse_msg_bar_areas();
    }
}

TEST_F(BottomBars, PicturesOfBothLayouts)
{
    gTurnTimes.clear();
    // The position in this list is the time of day. Time 1 is class 0 and time 3 is class 1, which
    // time_of_day_icon pairs with picture 1 for side 0 and picture 7 for side 1.
    for (const int light : {2, 0, 3, 1}) {
        TimePeriod p{};
        p.index = static_cast<int>(gTurnTimes.size());
        p.night = light;
        gTurnTimes.push_back(p);
    }
    MessageStrings[113] = "End This Turn";
    const Palette palette = demo_picture_palette("scrnpart.lbm");
    const struct {
        int player;
        int time;
        int held;
        const char* name;
    } shots[] = {
        {0, 1, 0, "battle-bottom-bars-side0"},
        {1, 3, 1, "battle-bottom-bars-side1-night"},
    };
    for (const auto& s : shots) {
        CurrentPhase = s.player == 0 ? PHASE_FIRST_PART : PHASE_SECOND_PART;
        CurrentPlayer = s.player;
        currenttime = s.time;
        held_message_pending = s.held;
        // Cleared before the windows open, so nothing of the first layout is left in the second
        // picture where no bar covers it.
        std::memset(screen_buffer, 0, SCREEN_BYTES);
        open_bottom_row();
        ASSERT_EQ(bar_button_count, NUM_BAR_BUTTON_SPRITES) << "the bars' sheet is cut";
        // The pointer starts away from End Turn, so the second move enters its area and writes the
        // help that the picture should show.
        send_window_message(turn_, MSG_MOUSE_MOVE, 0, make_point_param(10, 8));
        send_window_message(turn_, MSG_MOUSE_MOVE, 0, make_point_param(150, 8));
        ASSERT_STREQ(message_bar_shown_text(), "End This Turn");
        std::string error;
        // The picture takes the 40 rows from 430 to 469, which hold the bars at 437 to 459 and the
        // lower edge of the panels.
        EXPECT_TRUE(write_screen_png(s.name, screen_buffer + static_cast<std::ptrdiff_t>(430) * SCREEN_PITCH, 640, 40,
                                     SCREEN_PITCH, palette, &error))
            << error;
        for (WindowHandle* w : {&bar2_, &message_, &turn_, &panel1_, &panel2_}) {
            destroy_window(*w);
            *w = NO_WINDOW;
        }
        clear_mouse_click_areas();
        clear_mouse_msg_bar_areas();
    }
    held_message_pending = 0;
    MessageStrings[113] = "";
}

}  // namespace
