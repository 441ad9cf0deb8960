// The screen states: the music a change stops, holds or starts, the window
// table of every state, the mirrored bottom bar, the refusal of an unknown
// state, and the menu bar's switch with the battle screen's relayout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "platform/display.h"
#include "platform/imgui_layer.h"
#include "platform/mini_caption.h"
#include "platform/window.h"
#include "rules/message_layer.h"
#include "shell/chat_window.h"
#include "shell/frame_window.h"
#include "shell/idle_step.h"
#include "shell/main_screen.h"
#include "shell/menu_bar.h"
#include "shell/phase_change.h"
#include "shell/screen_areas.h"
#include "shell/screen_layouts.h"
#include "shell/shell_screens.h"
#include "ui/system_menu.h"
#include "view/generic_screen.h"
#include "view/message_bar.h"

namespace {

TEST(PhaseMusic, LeavingAndEnteringStatesStopsHoldsOrStartsTheirTunes)
{
    gTurnTimes = {{"Day", 0, 0}, {"Night", 1, 1}};
    const struct {
        int old_state, new_state, time, leave, start;
    } cases[] = {
        {928, 988, 0, MUSIC_LEAVE_KEEP, 6},           // the casualty report's tune
        {988, 928, 0, MUSIC_LEAVE_STOP, 19},          // back to the battle by day
        {988, 929, 1, MUSIC_LEAVE_STOP, 14},          // and at night
        {928, 992, 0, MUSIC_LEAVE_KEEP, 2},           // the objectives report holds the music
        {992, 928, 0, MUSIC_LEAVE_RELEASE_HOLD, 19},  // and releases the hold
        {-1, 980, 0, MUSIC_LEAVE_KEEP, 0},
        {993, 982, 0, MUSIC_LEAVE_KEEP, 0},
        {978, 981, 0, MUSIC_LEAVE_STOP, 6},
        {981, 978, 0, MUSIC_LEAVE_STOP, 4},  // side 0 to move
        {989, 983, 0, MUSIC_LEAVE_STOP, -1},
        {928, 991, 0, MUSIC_LEAVE_KEEP, 19},
        {979, 928, 0, MUSIC_LEAVE_STOP, 19},
        {928, 996, 0, MUSIC_LEAVE_KEEP, -1},
        {928, 5, 0, MUSIC_LEAVE_KEEP, -1},  // no screen: no tune
    };
    for (const auto& c : cases) {
        currenttime = c.time;
        const PhaseMusicPlan plan = phase_music_plan(c.old_state, c.new_state);
        EXPECT_EQ(plan.leave, c.leave) << c.old_state << " -> " << c.new_state;
        EXPECT_EQ(plan.start_id, c.start) << c.old_state << " -> " << c.new_state;
    }
    CurrentPlayer = 1;
    EXPECT_EQ(phase_music_plan(928, 978).start_id, 3);
}

class Screens : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(create_frame_window(), 1);
        show_window(TopLevelWindow, 1);
        gMapDesc.xsize = 20;
        gMapDesc.ysize = 14;
        gVokEngine = 1;
        map_view_defaults();
    }
    // The window table's rectangles and the windows' boxes.
    static std::vector<PixelRect> rectangles()
    {
        std::vector<PixelRect> out;
        for (int i = 0; i < NumOfUiWindows; ++i) {
            const UiWindowEntry& e = UiWindow[i];
            out.push_back({e.x, e.y, e.x + e.w, e.y + e.h});
            if (e.hWnd) {
                out.push_back(get_window_box(e.hWnd));
            }
        }
        return out;
    }
};

TEST_F(Screens, EveryStateBuildsItsWindowTable)
{
    const struct {
        int state, vok, entries;
    } cases[] = {
        {928, 1, 17}, {929, 1, 17}, {928, 0, 16}, {979, 1, 17}, {978, 1, 2}, {980, 1, 1}, {981, 1, 1},
        {982, 1, 2},  {983, 1, 1},  {984, 1, 2},  {985, 1, 2},  {986, 1, 2}, {987, 1, 1}, {988, 1, 1},
        {989, 1, 3},  {990, 1, 1},  {991, 1, 1},  {992, 1, 2},  {993, 1, 2}, {994, 1, 2}, {995, 1, 2},
        {996, 1, 1},  {5, 1, -1},   {930, 1, 17}, {945, 1, -1},
    };
    for (const auto& c : cases) {
        gVokEngine = c.vok;
        EXPECT_EQ(build_phase_window_list(c.state), c.entries) << c.state << " vok " << c.vok;
    }
}

// Every row of the screen table: a state a change enters has its window table
// and, hosted by the generic window, a procedure; the others are refused
// where they are entered and leave the screen in force.
TEST_F(Screens, EveryRowOfTheScreenTableIsBuiltOrRefused)
{
    install_shell_screens();
    int count = 0;
    const ScreenRow* rows = screen_rows(&count);
    for (int i = 0; i < count; ++i) {
        const ScreenRow& r = rows[i];
        SCOPED_TRACE(testing::Message() << r.state << " " << r.name);
        const bool entered = (r.flags & SCREEN_ENTERED) != 0;
        EXPECT_EQ(is_known_phase(r.state), entered);
        if (!entered) {
            EXPECT_EQ(build_phase_window_list(r.state), -1);
            continue;
        }
        EXPECT_GT(build_phase_window_list(r.state), 0);
        EXPECT_EQ(UiWindow[0].type_id, (r.flags & SCREEN_BUILDS_BATTLE) ? int{UI_MAP} : r.host.type);
        if (r.flags & SCREEN_GENERIC_HOST) {
            EXPECT_NE(generic_screen_procedure(r.state), nullptr);
        } else {
            EXPECT_EQ(generic_screen_procedure(r.state), nullptr);
        }
    }
    NumOfUiWindows = 0;
    ASSERT_EQ(change_phase(PHASE_FIRST_PART), 1);
    for (int i = 0; i < count; ++i) {
        if (!(rows[i].flags & SCREEN_ENTERED)) {
            EXPECT_EQ(change_phase(rows[i].state), 0) << rows[i].state;
            EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
        }
    }
}

TEST_F(Screens, TheBottomBarIsMirroredForSideOne)
{
    struct Bar {
        int type, x, w;
    };
    const Bar side0[] = {{838, 3, 111}, {839, 114, 80}, {840, 194, 257}, {841, 451, 194}};
    const Bar side1[] = {{841, 3, 191}, {840, 194, 256}, {838, 450, 111}, {839, 561, 80}};
    for (int side = 0; side < 2; ++side) {
        CurrentPlayer = side;
        ASSERT_EQ(build_phase_window_list(928), 17);
        for (int i = 0; i < 4; ++i) {
            const UiWindowEntry& e = UiWindow[13 + i];
            const Bar& want = side == 0 ? side0[i] : side1[i];
            EXPECT_EQ(e.type_id, want.type) << side << " " << i;
            EXPECT_EQ(e.x, want.x) << side << " " << i;
            EXPECT_EQ(e.w, want.w) << side << " " << i;
            EXPECT_EQ(e.y, 437 + menu_height_offset);
            EXPECT_EQ(e.h, 23);
        }
    }
}

TEST_F(Screens, TheBattleScreenIsBuiltAndTornDownWithItsAreas)
{
    ASSERT_EQ(change_phase(PHASE_FIRST_PART), 1);
    EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
    ASSERT_TRUE(is_window(hwndMain));
    EXPECT_TRUE(is_window_visible(hwndMain));
    // The overview is made but shows only when asked for; the chat only in chat mode.
    ASSERT_TRUE(is_window(hwndOverview));
    EXPECT_FALSE(is_window_visible(hwndOverview));
    EXPECT_FALSE(is_window_visible(hwndChat));
    EXPECT_EQ(get_window_box(hwndOverview).right - get_window_box(hwndOverview).left, 3 * 20 + 2);
    // Each panel: 2 strength, 7 gauges and 6 boxes of help, 6 click boxes; the bars 3 + 2 + 3
    // clicks, their help and the turn display's time of day.
    EXPECT_EQ(MouseClickAreas.count, 2 * 6 + 8);
    EXPECT_EQ(MouseMsgBarAreas.count, 2 * 15 + 8 + 1 + 1);
    EXPECT_EQ(find_screen_area(MouseMsgBarAreas, hwndTurnDisplay, 10, 8), HELP_TURN_AND_TIME);
    EXPECT_EQ(find_screen_area(MouseMsgBarAreas, hwndTurnDisplay, 40, 8), 1039);
    EXPECT_EQ(MouseCursorAreas.count, 7);
    EXPECT_EQ(find_screen_area(MouseClickAreas, hwndUnionPanel, 90, 10), 849);  // 13 pixels right
    EXPECT_EQ(find_screen_area(MouseClickAreas, hwndConfedPanel, 80, 10), 848);
    const WindowHandle map = hwndMain;

    ASSERT_EQ(change_phase(PHASE_GAME_OVER), 1);
    EXPECT_FALSE(is_window(map));
    EXPECT_EQ(hwndMain, NO_WINDOW);
    EXPECT_TRUE(is_window(hwndGeneric));
    EXPECT_EQ(MouseClickAreas.count, 0);
    EXPECT_EQ(MouseCursorAreas.count, 1);
    EXPECT_EQ(CurrentHex, -1);
}

// The overview hands its keys to the chat while the chat takes the keyboard,
// and keeps its paging keys for the map otherwise.
TEST_F(Screens, TheChatGetsTheKeysTheOverviewReceives)
{
    install_chat_hooks();
    gNumMachines = 2;
    net_game = 1;
    gSessionType = 3;
    ASSERT_EQ(change_phase(PHASE_FIRST_PART), 1);
    show_window(hwndOverview, 1);
    ShowChatWindow();
    ASSERT_EQ(chat_mode, 1);
    (void)set_focus(hwndOverview);
    for (const char c : std::string("Hold")) {
        send_window_message(hwndOverview, MSG_CHAR, static_cast<WParam>(c), 0);
    }
    send_window_message(hwndOverview, MSG_KEY_DOWN, KEY_HOME, 0);
    send_window_message(hwndOverview, MSG_CHAR, 'H', 0);
    EXPECT_STREQ(chat_input_line(), "Hold");
    EXPECT_EQ(chat_cursor(), 1);
    // Without the chat the characters are the overview's, and nothing is typed.
    HideChatWindow();
    send_window_message(hwndOverview, MSG_CHAR, 'x', 0);
    EXPECT_STREQ(chat_input_line(), "Hold");
    ChatKeyChar(KEY_ESCAPE);
    gNumMachines = 1;
    net_game = 0;
    gSessionType = 0;
}

// The overview's system-menu box opens its menu, with only Move and Close to
// choose; Close hides the overview, Move makes it follow the pointer to the next click.
TEST_F(Screens, TheOverviewsSystemMenuClosesAndMovesIt)
{
    static SystemMenuModel g_shown;
    static int g_item = 0;
    open_imgui_headless();
    install_system_menu();
    set_system_menu_driver([](SystemMenuModel* m) {
        g_shown = *m;
        m->chosen = system_menu_command(g_item);
        m->answered = 1;
    });
    ASSERT_EQ(change_phase(PHASE_FIRST_PART), 1);
    show_window(hwndOverview, 1);
    const PixelRect box = get_window_desktop_box(hwndOverview);
    const auto press_box = [] {
        send_window_message(hwndOverview, MSG_LEFT_DOWN, MOUSE_LEFT_HELD, make_point_param(3, 3));
    };
    g_item = 5;  // Close
    const int offset = display_picture_offset();
    set_display_picture_offset(20);  // under the menu bar
    press_box();
    set_display_picture_offset(offset);
    EXPECT_EQ(g_shown.opened, 0) << "the driver answered before a frame";
    EXPECT_EQ(g_shown.x, box.left);
    EXPECT_EQ(g_shown.y, box.top + MINI_CAPTION_SIZE - 1 + 20) << "dropped from under the bar, where it is shown";
    EXPECT_EQ(std::vector<int>(g_shown.enabled, g_shown.enabled + SYSTEM_MENU_ITEMS),
              (std::vector<int>{0, 1, 0, 0, 0, 1}));
    EXPECT_FALSE(is_window_visible(hwndOverview));

    show_window(hwndOverview, 1);
    press_box();  // the flag left by the last menu: this click only clears it
    g_item = 1;   // Move
    set_cursor_position(box.left + 20, box.top + 4);
    press_box();
    EXPECT_EQ(get_dragged_window(), hwndOverview);
    queue_mouse_input(MSG_MOUSE_MOVE, box.left + 50, box.top + 34);
    queue_mouse_input(MSG_LEFT_DOWN, box.left + 50, box.top + 34);
    queue_mouse_input(MSG_LEFT_UP, box.left + 50, box.top + 34);
    WindowMessage m;
    while (peek_window_message(&m, 1)) {
        dispatch_window_message(m);
    }
    EXPECT_EQ(get_dragged_window(), NO_WINDOW);
    EXPECT_EQ(get_window_desktop_box(hwndOverview).left, box.left + 30);
    EXPECT_EQ(get_window_desktop_box(hwndOverview).top, box.top + 30);
    set_system_menu_driver(nullptr);
    close_imgui_layer();
}

// Each figure of panel 2 has the help of the same figure of panel 1, 13
// pixels to the left: every gauge, the strength, the pages and the names.
TEST_F(Screens, BothUnitPanelsGiveEachFigureTheSameHelp)
{
    ASSERT_EQ(change_phase(PHASE_FIRST_PART), 1);
    // The string-table slot of each figure's text; -1 the strength's own text.
    const struct {
        int x, y;
        int slot;
    } points[] = {
        {120, 30, 100},  // "Unit's Organization"
        {150, 30, 99},   // "Unit's Health"
        {180, 30, 98},   // "Unit's Morale"
        {200, 30, 101},  // "Unit Type"
        {200, 55, -1},   // the strength's number
        {215, 20, -1},   // and its bars
        {90, 15, 95},    // "Movement Points Remaining"
        {90, 30, 97},    // "Unit's Supply Points"
        {90, 50, 96},    // "Unit's Firepower"
        {78, 5, 102},    // "Toggle Unit Data"
        {40, 30, 103},   // "Toggle Leader Data"
        {60, 68, 106},   // "Change Leader's Name"
        {150, 68, 107},  // "Change Unit's Name"
        {260, 20, 105},  // "Toggle Terrain Data"
    };
    for (const auto& p : points) {
        for (const WindowHandle panel : {hwndConfedPanel, hwndUnionPanel}) {
            const int shift = panel == hwndUnionPanel ? 13 : 0;
            const int id = find_screen_area(MouseMsgBarAreas, panel, p.x + shift, p.y);
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " shift " << shift << " id " << id);
            EXPECT_EQ(message_bar_help_slot(id), p.slot);
            if (p.slot < 0) {
                EXPECT_STREQ(message_bar_help_text(panel, id), PANEL_STRENGTH_HELP_TEXT);
            }
        }
    }
}

TEST_F(Screens, AnUnknownStateIsRefusedAndTheScreenInForceStays)
{
    ASSERT_EQ(change_phase(PHASE_FIRST_PART), 1);
    const WindowHandle map = hwndMain;
    const int windows = NumOfUiWindows;
    for (const int state : {5, 945, 977, 1000, -1}) {
        EXPECT_EQ(change_phase(state), 0) << state;
        EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
        EXPECT_TRUE(is_window(map));
        EXPECT_EQ(NumOfUiWindows, windows);
    }
    // The rules' change, already stored, is put back as well.
    CurrentPhase = 977;
    change_phase_from_rules(PHASE_FIRST_PART, 977);
    EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
    // The corps-commander box stands on the battle screen.
    EXPECT_EQ(change_phase(PHASE_CORPS_COMMANDER_BOX), 1);
    EXPECT_TRUE(is_window(hwndMain));
}

TEST_F(Screens, AreaGroupsAndRectanglesAreFoundByType)
{
    ASSERT_EQ(change_phase(PHASE_FIRST_PART), 1);
    PixelRect r;
    const int panel = get_ui_window_rect(UI_UNIT_PANEL_2, 0, &r);
    EXPECT_EQ(r.left, 320);
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(get_ui_parent_index(846), panel);
    EXPECT_EQ(get_ui_parent_index(UI_UNIT_PANEL_2), -1);
    EXPECT_EQ(find_ui_window(UI_TITLE), -1);
}

TEST_F(Screens, SwitchingTheMenuBarTwiceRestoresEveryRectangle)
{
    ASSERT_EQ(change_phase(PHASE_FIRST_PART), 1);
    const std::vector<PixelRect> before = rectangles();
    const int map_height = UiWindow[find_ui_window(UI_MAP)].h;
    const int panel_y = UiWindow[find_ui_window(UI_UNIT_PANEL_1)].y;

    set_menu_bar(1, MENU_BAR_TOGGLE);
    ASSERT_EQ(gMenuShown, 1);
    const int bar = -menu_height_offset;
    EXPECT_GT(bar, 0);
    EXPECT_EQ(display_picture_offset(), bar);
    EXPECT_EQ(UiWindow[find_ui_window(UI_MAP)].h, map_height - bar);
    EXPECT_EQ(UiWindow[find_ui_window(UI_UNIT_PANEL_1)].y, panel_y - bar);
    EXPECT_EQ(get_window_box(hwndTurnDisplay).top, 437 - bar);
    EXPECT_STREQ(main_screen_shown(), "");  // no pictures in this folder: a plain background

    // A second show or hide with its redraw moves nothing.
    set_menu_bar(1, MENU_BAR_SHOW);
    EXPECT_EQ(UiWindow[find_ui_window(UI_UNIT_PANEL_1)].y, panel_y - bar);
    set_menu_bar(1, MENU_BAR_TOGGLE);
    EXPECT_EQ(gMenuShown, 0);
    EXPECT_EQ(menu_height_offset, 0);
    set_menu_bar(1, MENU_BAR_HIDE);
    const std::vector<PixelRect> after = rectangles();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].left, before[i].left) << i;
        EXPECT_EQ(after[i].top, before[i].top) << i;
        EXPECT_EQ(after[i].right, before[i].right) << i;
        EXPECT_EQ(after[i].bottom, before[i].bottom) << i;
    }
    // Showing a shown bar changes nothing; -2 only recomputes.
    set_menu_bar(0, MENU_BAR_SHOW);
    set_menu_bar(0, MENU_BAR_SHOW);
    EXPECT_EQ(menu_height_offset, -bar);
    gMenuShown = 0;
    set_menu_bar(0, MENU_BAR_RECOMPUTE);
    EXPECT_EQ(menu_height_offset, 0);
}

TEST_F(Screens, TheBattleScreenShowsTheMenuBarAgainAfterAFullScreen)
{
    set_menu_bar(0, MENU_BAR_SHOW);
    menu_restore_pending = gMenuShown;
    set_menu_bar(0, MENU_BAR_HIDE);
    ASSERT_EQ(change_phase(PHASE_GAME_OVER), 1);
    EXPECT_EQ(gMenuShown, 0);
    ASSERT_EQ(change_phase(PHASE_FIRST_PART), 1);
    EXPECT_EQ(gMenuShown, 1);
    EXPECT_EQ(menu_restore_pending, 0);
    EXPECT_EQ(UiWindow[find_ui_window(UI_UNIT_PANEL_1)].y, 365 + menu_height_offset);
}

TEST(MainScreen, TheBackgroundFollowsTheMenuBarAndTheLight)
{
    EXPECT_STREQ(main_screen_picture_name(1, 0), "mainscr2.lbm");
    EXPECT_STREQ(main_screen_picture_name(1, 1), "nmainsc2.lbm");
    EXPECT_STREQ(main_screen_picture_name(0, 0), "mainscrn.lbm");
    EXPECT_STREQ(main_screen_picture_name(0, 1), "nmainscr.lbm");
}

}  // namespace
