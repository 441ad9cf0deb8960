// The generic window's dispatch, the report screens (battle result, game
// over, reinforcement report) and the combat report window: their texts,
// pictures, music and clicks, with a picture of each written for a look.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../platform/test_frame.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "platform/bitmap_font.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "platform/work_buffers.h"
#include "rules/battle_result.h"
#include "rules/combat_state.h"
#include "tools/report_art.h"
#include "ui/game_cursor.h"
#include "ui/mouse_areas.h"
#include "view/generic_screen.h"
#include "view/interlude_screens.h"
#include "view/report_screens.h"
#include "view/resupply_window.h"
#include "view/screen_sprites.h"
#include "view/vok/combat_report_window.h"
#include "view/weapon_purchase.h"
#include "view_pictures.h"

namespace {

// The first half asks generic_screen_procedure alone, which has three kinds of answer: a handler
// of its own, unbuilt_screen_procedure for a state that is known but has no screen yet, and null.
// The second half shows what a real window makes of the null answer.
TEST(GenericScreen, EachScreenStateHasItsHandlerAndAnyOtherIsRefused)
{
    gVokEngine = 1;
    struct Case {
        int state;
        WindowProcedure procedure;
    };
    const Case built[] = {
        {PHASE_BATTLE_RESULT, BattleResultWndProc},
        {PHASE_GAME_OVER, GameOverWndProc},
        {PHASE_REINFORCEMENT_REPORT, ReinforcementReportWndProc},
        {PHASE_RESUPPLY, VOKResupplyWndProc},
        {PHASE_WEAPON_PURCHASE, WeaponPurchaseWndProc},
        {PHASE_HOSPITAL_REPORT, CampaignInterludeWndProc},
        {PHASE_CAMPAIGN_END, CampaignSummaryWndProc},
    };
    for (const Case& c : built) {
        EXPECT_EQ(generic_screen_procedure(c.state), c.procedure) << c.state;
    }
    for (const int state : {PHASE_TITLE_MENU, PHASE_ARMY_ROSTER, PHASE_OBJECTIVES_REPORT, PHASE_BATTLE_LIST,
                            PHASE_BRIEFING, PHASE_CAMPAIGN_LIST, PHASE_PICTURE_SEQUENCE}) {
        EXPECT_EQ(generic_screen_procedure(state), unbuilt_screen_procedure) << state;
    }
    // The combat report's handler is not named here, so the check goes no further than that the
    // lookup has one.
    EXPECT_NE(generic_screen_procedure(PHASE_COMBAT_REPORT), nullptr);
    // Named states of other screens stand beside bare numbers, among them 977 (981 - 4), zero and
    // a negative one, so the lookup has to answer null for values that could not be a place in a
    // table.
    for (const int state :
         {PHASE_FIRST_PART, PHASE_COMMAND_TENT, PHASE_CREDITS, PHASE_COMMAND_MAP, 981 - 4, 997, 0, -1, 5}) {
        EXPECT_EQ(generic_screen_procedure(state), nullptr) << state;
    }

    // A generic window made in a state outside the table is refused, with no box.
    register_window_class("GenericWindowClass", GenericWndProc, 0, CURSOR_NONE);
    const WindowHandle frame = open_test_frame();
    CurrentPhase = PHASE_FIRST_PART;
    // GenericWndProc picks its handler from CurrentPhase while the window is being made, so the
    // state must be set before create_window. The same call succeeds below once CurrentPhase is
    // PHASE_HOSPITAL_REPORT.
    EXPECT_EQ(create_window("GenericWindowClass", "", WINDOW_CHILD | WINDOW_VISIBLE, 0, 0, 640, 480, frame, 123, 0),
              NO_WINDOW);
    EXPECT_EQ(generic_screen_window(), NO_WINDOW);
    // In a state of the table it is made, and known while it lives.
    CurrentPhase = PHASE_HOSPITAL_REPORT;
    const WindowHandle w =
        create_window("GenericWindowClass", "", WINDOW_CHILD | WINDOW_VISIBLE, 0, 0, 640, 480, frame, 123, 0);
    ASSERT_NE(w, NO_WINDOW);
    EXPECT_EQ(generic_screen_window(), w);
    destroy_window(w);
    EXPECT_EQ(generic_screen_window(), NO_WINDOW);
}

// Levels run from 1, a major victory of side 0, through 3, a draw, to 5, a major victory of side
// 1. The same level therefore reads as a victory or a defeat depending on humanside: level 1 gives
// rebwin.lbm for humanside 0 and unondef.lbm for humanside 1.
TEST(ResultTexts, NamesLinesPicturesAndMusicForEachSidePlayedHere)
{
    struct Case {
        int humanside;
        int level;
        const char* line;
        const char* picture;
        int cursor;
        int music;
    };
    const Case cases[] = {
        {0, 1, "A Major Victory for the Confederate player", "rebwin.lbm", 25, 8},
        {0, 2, "A Minor Victory for the Confederate player", "rebwin.lbm", 25, 8},
        {0, 3, "A Draw", "draw.lbm", 39, 11},
        {0, 4, "The Confederacy has suffered a Minor Defeat", "rebdef.lbm", 23, 10},
        {0, 5, "The Confederacy has suffered a Major Defeat", "rebdef.lbm", 23, 10},
        {1, 1, "The Union has suffered a Major Defeat", "unondef.lbm", 31, 9},
        {1, 2, "The Union has suffered a Minor Defeat", "unondef.lbm", 31, 9},
        {1, 3, "A Draw", "draw.lbm", 39, 11},
        {1, 4, "A Minor Victory for the Union player", "unonwin.lbm", 33, 7},
        {1, 5, "A Major Victory for the Union player", "unonwin.lbm", 33, 7},
        // Both sides played here: the winner's view, never a side index out of the tables.
        {2, 1, "A Major Victory for the Confederate player", "rebwin.lbm", 25, 8},
        {2, 3, "A Draw", "draw.lbm", 39, 11},
        {2, 5, "A Major Victory for the Union player", "unonwin.lbm", 33, 7},
    };
    for (const Case& c : cases) {
        // The result functions take the level alone and read the side from this global, so it has
        // to be set before they are called.
        humanside = c.humanside;
        char line[128];
        battle_result_line(c.level, line, sizeof line);
        EXPECT_STREQ(line, c.line) << c.humanside << " " << c.level;
        EXPECT_STREQ(battle_result_picture(c.level), c.picture) << c.humanside << " " << c.level;
        EXPECT_EQ(battle_result_cursor(c.level), c.cursor) << c.humanside << " " << c.level;
        EXPECT_EQ(battle_result_music(c.level), c.music) << c.humanside << " " << c.level;
    }
    humanside = 0;
    // 0 and 6 lie just outside the five levels and give an empty name instead of a read past
    // either end of the names.
    EXPECT_STREQ(battle_result_name(0), "");
    EXPECT_STREQ(battle_result_name(6), "");
    char second[24];
    // The statistics picture's name is the first picture's with a 2 before the extension. A name
    // without a dot still gets a whole file name, so "nodot" becomes "nodot2.lbm".
    statistics_picture_name("unondef.lbm", second, sizeof second);
    EXPECT_STREQ(second, "unondef2.lbm");
    statistics_picture_name("nodot", second, sizeof second);
    EXPECT_STREQ(second, "nodot2.lbm");
}

// The offset counts turns ahead of currentturn and is held between 0 and the side's latest arrival
// minus currentturn. At turn 3, side 0's latest arrival is turn 5, which allows 2, and side 1's is
// turn 9, which allows 6.
TEST(ReinforcementOffset, StopsAtTheSidesLastArrivalAndNeverGoesBelowNow)
{
    allocate_unit_table(6, false);
    gNumUnits = 4;
    currentturn = 3;
    const int sides[] = {0, 0, 1, 0};
    const int arrivals[] = {0, 5, 9, 2};  // 0: on the map from the start; 2 has passed
    for (int i = 0; i < gNumUnits; ++i) {
        gUnitDataTable[i].side = sides[i];
        gUnitDataTable[i].arrival_turn = arrivals[i];
    }
    struct Case {
        int offset;
        int side;
        int clamped;
    };
    // For side 0 an offset of 2 stays while 3 and 40 come down to 2 and -1 comes up to 0; for side
    // 1 both 7 and 8 come down to 6.
    const Case cases[] = {{0, 0, 0}, {2, 0, 2}, {3, 0, 2}, {40, 0, 2}, {-1, 0, 0}, {7, 1, 6}, {8, 1, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(clamp_reinforcement_offset(c.offset, c.side), c.clamped) << c.offset << " side " << c.side;
    }
    // A side whose arrivals are all past (or none) stays on this turn.
    gUnitDataTable[1].arrival_turn = 1;
    // Side 0's arrival turns are now 0, 1 and 2, all before turn 3, so its range shrinks to
    // nothing and even an offset of 1 goes back to 0.
    EXPECT_EQ(clamp_reinforcement_offset(1, 0), 0);
}

TEST(ControlledVictoryHexes, CountOnlyHeldPointHexesThatAreNoSupplySource)
{
    // The first index of gWorld is the column, so this size lets columns 0 to 2 and rows 0 to 1
    // count and leaves column 3 out.
    gMapDesc.xsize = 3;
    gMapDesc.ysize = 2;
    gWorld[0][0].victory_points[0] = 5;
    gWorld[0][0].owner = 0;
    gWorld[1][0].victory_points[0] = 7;  // a supply source: left out
    gWorld[1][0].owner = 0;
    // The hex is held by side 0 but is a source of side 1: a source leaves the count even when it
    // is not the holder's own.
    gWorld[1][0].supply_source[1] = 1;
    gWorld[2][1].victory_points[0] = 2;  // side 1 holds it: side 1's points count for it
    gWorld[2][1].victory_points[1] = 3;
    gWorld[2][1].owner = 1;
    gWorld[3][0].victory_points[0] = 50;  // outside the map's size
    gWorld[3][0].owner = 0;
    // Side 0 holds hexes worth 5, 7 and 50, but 7 is a source and 50 lies off the map, so 5 is
    // left. Side 1's hex counts with the entry of the side that holds it, 3 and not 2.
    EXPECT_EQ(controlled_victory_hex_value(0), 5);
    EXPECT_EQ(controlled_victory_hex_value(1), 3);
}

// A frame with the screen surface, the demo pictures and fonts, and the
// generic window class; a battle of four turn periods a day.
class ReportScreens : public testing::Test {
protected:
    // The frame has to come first, since the main window, the test screen and the windows
    // open_screen makes later all hang on it. The battle set here is only a starting point: tests
    // that need another result overwrite the victory points before they open the screen.
    void SetUp() override
    {
        frame = open_test_frame();
        set_main_window(frame);
        open_test_screen(frame);
        use_demo_pictures();
        load_fonts();
        register_window_class("GenericWindowClass", GenericWndProc, 0, CURSOR_NONE);
        register_window_class("GenericWindowWithCursor", GenericWndProc, 0, CURSOR_NONE);
        gVokEngine = 1;
        gTurnTimes.clear();
        for (const char* label : {"Dawn", "Morning", "Afternoon", "Night"}) {
            TimePeriod p{};
            (void)std::snprintf(p.label, sizeof p.label, "%s", label);
            // The index is taken before the push, so it equals the period's place in gTurnTimes,
            // from 0 for Dawn to 3 for Night.
            p.index = static_cast<int>(gTurnTimes.size());
            gTurnTimes.push_back(p);
        }
        gNumTurnTimes = 4;
        CurrentScenario.first = DateTime{6, 0, 2, {}, 0, 0};
        CurrentScenario.last = DateTime{6, 2, 2, {}, 3, 0};
        currentturn = 7;
        BattleStats& s = gBattleStats;
        // The pairs, side 0 before side 1, are matched to the fields of BattleStats by position
        // alone, so a field added or moved in the struct shifts the figures without any complaint
        // from the compiler when the types still fit. The pair 46 and 21 gives the minor victory
        // the first battle result test expects.
        s = BattleStats{{1830, 2415}, {5210, 6022}, {2, 3}, {4, 6},   {88, 140},
                        {120, 75},    {60, 35},     {0, 0}, {46, 21}, {30, 12}};
    }
    // The fonts SetUp loaded are given back here; a test that opens a generic window destroys that
    // window itself.
    void TearDown() override { free_fonts(); }

    // CurrentPhase is set before the window is made because the window takes its handler from it.
    // The forced paint means that screen_buffer already holds the finished screen when this
    // returns, so a caller can count pixels at once.
    WindowHandle open_screen(int state)
    {
        CurrentPhase = state;
        const WindowHandle w =
            create_window("GenericWindowClass", "", WINDOW_CHILD | WINDOW_VISIBLE, 0, 0, 640, 480, frame, 123, 0);
        // A fatal ASSERT is not possible here, since it returns without a value and this function
        // has one to give back. A test therefore runs on with NO_WINDOW after this failure.
        EXPECT_NE(w, NO_WINDOW);
        invalidate_window(w, nullptr, 0);
        update_window(w);
        return w;
    }
    static void click(WindowHandle w, int x, int y)
    {
        // The window fills the 640 by 480 screen from its corner, so x and y are the same numbers
        // as the screen coordinates in the pixel checks. The repaint after the message puts the
        // click's effect into screen_buffer before the test looks.
        send_window_message(w, MSG_LEFT_DOWN, 0, make_point_param(x, y));
        invalidate_window(w, nullptr, 0);
        update_window(w);
    }
    static void write_png(const char* name, const char* picture)
    {
        std::string error;
        // The pixels come from screen_buffer as it stands; the picture's name chooses nothing but
        // the palette they are written with.
        EXPECT_TRUE(write_screen_png(name, screen_buffer, 640, 480, 640, demo_picture_palette(picture), &error))
            << error;
    }
    // Pixels of the screen buffer inside a box that differ from the background picture.
    static int drawn_pixels(int x1, int y1, int x2, int y2)
    {
        // The right and bottom edges are left out, so two boxes that share an edge count no pixel
        // twice. Text in the very colour of the background under it is not counted, which is why
        // the tests ask for more than some number of pixels and not for an exact one.
        int n = 0;
        for (int y = y1; y < y2; ++y) {
            for (int x = x1; x < x2; ++x) {
                n += screen_buffer[y * 640 + x] != background_buffer[y * 640 + x] ? 1 : 0;
            }
        }
        return n;
    }

    WindowHandle frame = NO_WINDOW;
};

TEST_F(ReportScreens, TheBattleResultShowsItsPictureThenTheStatisticsAndCountsOnce)
{
    // The screen has two stages in one window: the picture alone, then, after a click anywhere on
    // it, the statistics. stats_shown tells which stage is up.
    humanside = 0;
    const WindowHandle w = open_screen(PHASE_BATTLE_RESULT);
    // 46 : 21 is above 2: a minor victory for side 0, fought to its last turn.
    EXPECT_EQ(battle_result_counted, 1);
    EXPECT_EQ(screen_cursor, 25);
    EXPECT_EQ(stats_shown, 0);
    EXPECT_EQ(drawn_pixels(0, 0, 640, 480), 0) << "the first picture carries no texts";
    write_png("report-battle-result", "rebwin.lbm");

    click(w, 300, 300);
    EXPECT_EQ(stats_shown, 1);
    EXPECT_GT(drawn_pixels(175, 70, 470, 85), 0) << "the result line";
    EXPECT_GT(drawn_pixels(385, 130, 470, 325), 0) << "the two columns of numbers";
    EXPECT_EQ(battle_result_level, 2);
    write_png("report-battle-result-stats", "rebwin2.lbm");

    // The screen made again (a save from it) books nothing twice.
    const int weapons = gBattleStats.weapons_captured[0];
    destroy_window(w);
    EXPECT_EQ(palette_reset_pending, 1);
    // The weapons figure was read after the first opening had booked the result, so an equal
    // figure now proves that the second opening added nothing to it.
    const WindowHandle again = open_screen(PHASE_BATTLE_RESULT);
    EXPECT_EQ(gBattleStats.weapons_captured[0], weapons);
    destroy_window(again);
}

// Every result line, for either side played here and every level, stands on
// the page with a margin to its right edge, whole.
TEST_F(ReportScreens, TheResultLineStaysOnThePageForEverySideAndLevel)
{
    std::vector<std::uint8_t> buffer(SCREEN_BYTES);
    for (const int side : {0, 1}) {
        for (int level = 1; level <= 5; ++level) {
            humanside = side;
            // The statistics are drawn on an empty buffer and not on a picture, so a byte other
            // than 0 is ink of the text. Clearing it in every round keeps the last line's ink from
            // being counted for this one.
            std::fill(buffer.begin(), buffer.end(), 0);
            draw_battle_statistics(buffer.data(), level, 0);
            int ink = 0;
            // The first 100 rows hold the result line but not the columns of numbers, which start
            // lower down and have other bounds.
            for (int y = 0; y < 100; ++y) {
                for (int x = 0; x < 640; ++x) {
                    if (buffer[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)]) {
                        ++ink;
                        EXPECT_TRUE(x >= RESULT_LINE_X && x < RESULT_LINE_RIGHT && y >= STATS_PAGE_TOP)
                            << side << " " << level << " at " << x << "," << y;
                    }
                }
            }
            EXPECT_GT(ink, 100) << side << " " << level;
            char line[128];
            battle_result_line(level, line, sizeof line);
            // The pixel check alone would also pass for a line that was cut short to fit. That the
            // text needs two rows at most at this width shows it can be drawn whole.
            EXPECT_LE(wrap_to_width(line, sheet2_font2, RESULT_LINE_RIGHT - RESULT_LINE_X).size(), 2u)
                << line << " is not shortened";
        }
    }
    // The longest, on its page for a look.
    humanside = 0;
    // No window is opened for this picture, so the page is loaded straight into screen_buffer,
    // where write_png takes its pixels from, and the statistics are drawn over it.
    const std::string page = std::string(IRONVALE_DEMO_PICS) + "/rebdef2.lbm";
    ASSERT_EQ(load_lbm(page.c_str(), screen_buffer, nullptr), PICTURE_LOADED);
    draw_battle_statistics(screen_buffer, 5, 0);
    write_png("report-result-confederate-defeat-stats", "rebdef2.lbm");
    humanside = 0;
}

TEST_F(ReportScreens, EachResultPictureForALook)
{
    struct Case {
        int humanside;
        int victory_points[2];
        const char* name;
    };
    // The same 46 to 21 that is a victory for side 0 is a defeat when side 1 is played here, and
    // 10 to 46 turns both around. Side 0's victory is missing because the battle result test above
    // already writes it.
    const Case cases[] = {{1, {46, 21}, "report-result-union-defeat"},
                          {1, {10, 46}, "report-result-union-victory"},
                          {0, {10, 46}, "report-result-confederate-defeat"},
                          {0, {20, 20}, "report-result-draw"}};
    for (const Case& c : cases) {
        // A result is booked once and then remembered, so it has to be forgotten before each
        // opening for the new points to give a level of their own.
        reset_battle_result();
        humanside = c.humanside;
        gBattleStats.victory_pts[0] = c.victory_points[0];
        gBattleStats.victory_pts[1] = c.victory_points[1];
        const WindowHandle w = open_screen(PHASE_BATTLE_RESULT);
        write_png(c.name, battle_result_picture(battle_result_level));
        destroy_window(w);
    }
}

// Every result line and figure of the statistics panel stands on the page's
// parchment, the longest line for either player too.
TEST_F(ReportScreens, TheStatisticsStayOnTheirPage)
{
    const ReportCell& page = REPORT_STATS_PAGE;
    const int inset = 6;  // the page's browned edge and its frame
    for (int side = 0; side < 2; ++side) {
        // The points run from ten to one for side 0, through an even score, to ten to one for side
        // 1, so long and short lines for both victories and defeats are met.
        for (const auto& points :
             {std::pair{100, 10}, std::pair{30, 20}, std::pair{20, 20}, std::pair{20, 30}, std::pair{10, 100}}) {
            reset_battle_result();
            humanside = side;
            gBattleStats.victory_pts[0] = points.first;
            gBattleStats.victory_pts[1] = points.second;
            const WindowHandle w = open_screen(PHASE_BATTLE_RESULT);
            click(w, 300, 300);
            const int all = drawn_pixels(0, 0, 640, 480);
            // Without this check a screen that drew nothing would pass the next one, as 0 equals
            // 0.
            EXPECT_GT(all, 0);
            // Counting the whole screen and then the inside of the page gives the same number only
            // if no drawn pixel lies outside the page, so one comparison covers the four sides.
            EXPECT_EQ(
                drawn_pixels(page.x + inset, page.y + inset, page.x + page.width - inset, page.y + page.height - inset),
                all)
                << "side " << side << " level " << battle_result_level;
            destroy_window(w);
        }
    }
}

TEST_F(ReportScreens, GameOverShowsTheHeldHexesTurnAndEndingTimeAndLeavesOnlyToAPlace)
{
    gMapDesc.xsize = 2;
    gMapDesc.ysize = 2;
    gWorld[1][1].victory_points[1] = 25;
    gWorld[1][1].owner = 1;
    // The vector is static so that the lambda can reach it without a capture, and it is cleared
    // because a static outlives one run of the test.
    static std::vector<int> changes;
    changes.clear();
    shell_hooks.change_phase = [](int, int to) { changes.push_back(to); };
    BattlePhase = PHASE_BATTLE_RESULT;  // no game in progress
    const WindowHandle w = open_screen(PHASE_GAME_OVER);
    EXPECT_GT(drawn_pixels(435, 290, 470, 305), 0) << "side 1's held victory hexes";
    EXPECT_GT(drawn_pixels(175, 350, 400, 395), 0) << "the turn and the ending time";
    write_png("report-game-over", "gameover.lbm");
    click(w, 10, 10);
    EXPECT_TRUE(changes.empty()) << "outside a game and not from the tent the screen stays";
    // The flag is used up by the click that follows it: that click asks for the command tent and
    // sets it back to 0, so the next one is judged by BattlePhase alone.
    return_to_tent = 1;
    click(w, 10, 10);
    EXPECT_EQ(return_to_tent, 0);
    CurrentPhase = PHASE_GAME_OVER;  // the fake shell leaves the screen up
    BattlePhase = PHASE_SECOND_PART;
    click(w, 10, 10);
    // Three clicks gave two changes: none for the first, the tent for the second, and for the
    // third the part of the turn that BattlePhase held.
    EXPECT_EQ(changes, (std::vector<int>{PHASE_COMMAND_TENT, PHASE_SECOND_PART}));
    destroy_window(w);
}

TEST_F(ReportScreens, TheReinforcementReportListsTheTurnsArrivalsAndItsButtonsKeepTheRange)
{
    load_in_game_button_sprites();
    gUnitTypeTable.assign(2, UnitTypeData{});
    // Cavalry comes first by its place in the table and by its name, but has the higher id, 5
    // against 2. Infantry at the top of the list therefore cannot come from table or name order.
    gUnitTypeTable[0].id = 5;
    (void)std::snprintf(gUnitTypeTable[0].name, sizeof gUnitTypeTable[0].name, "Cavalry");
    gUnitTypeTable[1].id = 2;
    (void)std::snprintf(gUnitTypeTable[1].name, sizeof gUnitTypeTable[1].name, "Infantry");
    gNumUnitTypes = 2;
    allocate_unit_table(30, false);
    gNumUnits = 20;
    CurrentPlayer = 0;
    // Sixteen arrive now, the even ones cavalry, listed after the infantry.
    for (int i = 0; i < gNumUnits; ++i) {
        // Units 0 to 15 arrive now for side 0, units 16 and 17 two turns later, and units 18 and
        // 19 belong to side 1. The two late ones set how far ahead the turn buttons may go.
        UnitData& u = gUnitDataTable[i];
        u.side = i < 18 ? 0 : 1;
        u.arrival_turn = i < 16 ? currentturn : currentturn + 2;
        u.unittype_addr = i % 2 == 0 ? 0 : 1;
        u.unittype_id = gUnitTypeTable[static_cast<std::size_t>(u.unittype_addr)].id;
        u.men_start = 300 + 37 * i;
        u.men = 10;
        (void)std::snprintf(u.name, sizeof u.name, "%d Tallow Light Infantry Regiment of the Line", i + 1);
    }
    const WindowHandle w = open_screen(PHASE_REINFORCEMENT_REPORT);
    // No shell runs here to lay out the buttons, so the test adds their areas itself. The clicks
    // below hit them by position: (40, 50) is 869, the page before; (40, 360) is 870, the next
    // page; (500, 160) is 889, a turn earlier; (550, 160) is 890, a turn later.
    for (const int id : {869, 870, 889, 890, 871}) {
        const int cells[5][4] = {
            {36, 48, 59, 84}, {36, 356, 59, 392}, {486, 150, 522, 173}, {538, 150, 574, 173}, {590, 439, 625, 457}};
        const int* c = cells[id == 869 ? 0 : id == 870 ? 1 : id == 889 ? 2 : id == 890 ? 3 : 4];
        add_mouse_click_area(id, c[0], c[1], c[2], c[3], 0, 0, w);
    }
    EXPECT_EQ(reinf_more_rows, 1) << "sixteen arrivals fill more than a page of nine";
    write_png("report-reinforcements", "reinfrpt.lbm");
    const int step = get_font_height(reinforcement_row_font()) + 5;
    // Rows take every second line below y 80, so row 0 starts at step + 80 and row 1 at 3 * step +
    // 80, with an empty line of one step between them.
    const auto row_y = [&](int k) { return (2 * k + 1) * step + 80; };
    // Nine rows, every second line, the infantry (odd units) first; the
    // names are clipped at x 327, before the men at 358.
    EXPECT_GT(drawn_pixels(192, row_y(0), 328, row_y(0) + step), 50);
    EXPECT_EQ(drawn_pixels(328, row_y(0), 356, row_y(0) + step), 0) << "the name is clipped";
    EXPECT_GT(drawn_pixels(358, row_y(8), 400, row_y(8) + step), 10) << "the ninth row's men";
    EXPECT_EQ(drawn_pixels(69, row_y(9), 400, row_y(9) + step), 0) << "no tenth row";
    EXPECT_EQ(drawn_pixels(69, row_y(0) + step, 400, row_y(1)), 0) << "the line between two rows stays empty";
    EXPECT_GT(drawn_pixels(36, 48, 59, 84), 50) << "the list's arrows show while it has more pages";
    std::vector<std::uint8_t> first_page(screen_buffer, screen_buffer + SCREEN_BYTES);
    click(w, 40, 360);  // the next page: seven rows, the cavalry
    EXPECT_NE(std::memcmp(first_page.data(), screen_buffer, SCREEN_BYTES), 0);
    EXPECT_GT(drawn_pixels(358, row_y(6), 400, row_y(6) + step), 10);
    EXPECT_EQ(drawn_pixels(69, row_y(7), 400, row_y(7) + step), 0);
    click(w, 40, 360);  // no page past the last
    EXPECT_GT(drawn_pixels(358, row_y(6), 400, row_y(6) + step), 10);
    click(w, 40, 50);
    EXPECT_EQ(std::memcmp(first_page.data(), screen_buffer, SCREEN_BYTES), 0) << "back to the first page";

    // One turn ahead no unit arrives, so the list is empty; two turns ahead it holds units 16 and
    // 17, which still fit on one page.
    click(w, 550, 160);  // later, up to turn + 2: side 0's last arrival
    EXPECT_EQ(reinf_turn_offset, 1);
    EXPECT_EQ(reinf_more_rows, 0);
    EXPECT_EQ(drawn_pixels(36, 48, 59, 84), 0) << "no arrows for a list of one page or none";
    click(w, 550, 160);
    EXPECT_EQ(reinf_turn_offset, 2);
    EXPECT_EQ(reinf_more_rows, 0);
    click(w, 550, 160);
    EXPECT_EQ(reinf_turn_offset, 2) << "never past the last arrival";
    // Three clicks are one more than the way back from 2 to 0, so the last one has to be stopped
    // at 0.
    click(w, 500, 160);
    click(w, 500, 160);
    click(w, 500, 160);
    EXPECT_EQ(reinf_turn_offset, 0) << "never before this turn";
    destroy_window(w);
    // The unit types are global and outlive the fixture, so they are emptied for the tests that
    // come after.
    gUnitTypeTable.clear();
    gNumUnitTypes = 0;
}

// The combat report over the battle screen, in a fake shell that makes and
// takes down the report's window as the shell's change of screen does.
WindowHandle g_frame = NO_WINDOW;
// The hooks are plain functions with no object passed to them, so the frame, the report's window
// and the list of changes are globals, set afresh by SetUp for each test.
WindowHandle g_report = NO_WINDOW;
std::vector<int> g_changes;

// The old window goes and the click areas are cleared before anything new is made, so no area is
// left for a window that is gone. CurrentPhase is not set here: the caller must have changed it
// already, or GenericWndProc would not find the combat report's handler.
void fake_change_phase(int old_state, int new_state)
{
    g_changes.push_back(new_state);
    if (old_state == PHASE_COMBAT_REPORT && is_window(g_report)) {
        destroy_window(g_report);
    }
    clear_mouse_click_areas();
    if (new_state == PHASE_COMBAT_REPORT) {
        g_report = create_window("GenericWindowWithCursor", "", WINDOW_CHILD | WINDOW_VISIBLE, 190, 130,
                                 COMBAT_REPORT_WIDTH, COMBAT_REPORT_HEIGHT, g_frame, 123, 0);
        // The area is in the report's own coordinates. With the window at (190, 130), the button
        // covers x 410 to 445 and y 270 to 288 of the frame.
        add_mouse_click_area(COMBAT_REPORT_OK, 220, 140, 255, 158, 0, 0, g_report);
    }
}

class CombatReportWindow : public ReportScreens {
protected:
    void SetUp() override
    {
        // The base goes first because it opens the frame and the screen buffer and loads the fonts
        // that the rest of this setup and the report's drawing need.
        ReportScreens::SetUp();
        g_frame = frame;
        g_report = NO_WINDOW;
        g_changes.clear();
        shell_hooks.change_phase = fake_change_phase;
        const std::string battle = std::string(IRONVALE_DEMO_PICS) + "/mainscrn.lbm";
        ASSERT_EQ(load_lbm(battle.c_str(), screen_buffer, nullptr), PICTURE_LOADED);
        // Clearing first matters for what is not filled in below: the leader counts stay at
        // nothing, so the leader rows are absent until a test sets them.
        clear_combat_report();
        CombatReportRecord& r = gCombatReport;
        r.strength_before[0] = 42;
        r.strength_after[0] = 37;
        r.strength_before[1] = 30;
        r.strength_after[1] = 21;
        r.casualties[0] = 118;
        r.casualties[1] = 264;
        r.morale_change[0] = 2;
        r.morale_change[1] = -3;
        r.supply_captured[0] = 15;
        // The units that fought.
        gNumUnits = 3;
        const char* const names[3] = {"3rd Tallow Infantry", "18th Harwick Volunteers", "2nd Lanark Sharpshooters"};
        for (int i = 0; i < 3; ++i) {
            (void)std::snprintf(gUnitDataTable[i].name, sizeof gUnitDataTable[i].name, "%s", names[i]);
        }
        // The record holds places in gUnitDataTable, not names, and -1 stands for no unit. Unit 0
        // attacks units 1 and 2.
        r.report_attacker = 0;
        r.report_defender[0] = 1;
        r.report_defender[1] = 2;
    }
    // Ink the report draws over its picture alone (the record emptied) in a band.
    static int drawn_in(int x1, int y1, int x2, int y2)
    {
        // The report is drawn twice into buffers of its own, once with an empty record and once
        // with the test's, and the pixels that differ are counted. screen_buffer is not touched,
        // and as the report is drawn at (0, 0), the boxes are in the report's own coordinates.
        std::vector<std::uint8_t> alone(SCREEN_BYTES, 0);
        std::vector<std::uint8_t> with(SCREEN_BYTES, 0);
        // draw_combat_report reads the global record, so the test's values are set aside while it
        // is emptied and put back before the second drawing. The caller finds its record
        // unchanged.
        const CombatReportRecord kept = gCombatReport;
        clear_combat_report();
        draw_combat_report(alone.data(), 0, 0);
        gCombatReport = kept;
        draw_combat_report(with.data(), 0, 0);
        int n = 0;
        for (int y = y1; y < y2; ++y) {
            for (int x = x1; x < x2; ++x) {
                n += alone[y * 640 + x] != with[y * 640 + x] ? 1 : 0;
            }
        }
        return n;
    }
    // What the report drew beside the picture alone, in its rows' band.
    static int row_pixels(int row_y) { return drawn_in(20, row_y, 120, row_y + 12); }
};

TEST_F(CombatReportWindow, OkClosesItAndTheScreenGoesBackWithItsOverlay)
{
    CurrentPhase = PHASE_FIRST_PART;
    set_map_overlay_command(-1);
    // run_combat_report_screen does not return until the report is closed, so the idle hook is
    // where the test can act in between. It also moves the manual clock, which would otherwise
    // stand still during the wait.
    host_hooks.idle_step = [](int) {
        advance_manual_clock(100);
        if (is_window(g_report)) {
            static int steps = 0;
            // The click is queued once, on the second idle step that finds the window. The paint
            // just after makes sure the written picture shows the report.
            if (++steps == 2) {
                update_window(g_report);
                std::string error;
                EXPECT_TRUE(write_screen_png("combat-report", screen_buffer, 640, 480, 640,
                                             demo_picture_palette("mainscrn.lbm"), &error))
                    << error;
                int x = 230;
                int y = 148;
                // The point (230, 148) lies inside the OK area in the report's coordinates, but
                // queued mouse input is in screen coordinates, so it is mapped first.
                map_window_point(g_report, NO_WINDOW, &x, &y);
                queue_mouse_input(MSG_LEFT_DOWN, x, y);
            }
        }
    };
    run_combat_report_screen();
    EXPECT_EQ(g_changes, (std::vector<int>{PHASE_COMBAT_REPORT, PHASE_FIRST_PART}));
    EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
    EXPECT_FALSE(is_window(g_report));
    EXPECT_EQ(get_map_overlay_command(), -1);
}

TEST_F(CombatReportWindow, ItNamesTheUnitsThatFoughtUnderItsFiguresInsideItsFrame)
{
    using Lines = std::vector<std::string>;
    const int width = COMBAT_REPORT_NAMES_RIGHT - COMBAT_REPORT_NAMES_LEFT;
    // At the report's own width the list of defenders breaks after a comma; at 600 below it stays
    // on one line. The heading follows the number of defenders, "Defenders" for two and "Defender"
    // once the second is -1.
    EXPECT_EQ(
        combat_report_name_lines(small_font, width),
        (Lines{"Attacker: 3rd Tallow Infantry", "Defenders: 18th Harwick Volunteers,", "2nd Lanark Sharpshooters"}));
    EXPECT_EQ(combat_report_name_lines(small_font, 600),
              (Lines{"Attacker: 3rd Tallow Infantry", "Defenders: 18th Harwick Volunteers, 2nd Lanark Sharpshooters"}));
    EXPECT_GT(drawn_in(20, 98, 214, 158), 200) << "the names";
    gCombatReport.report_defender[1] = -1;
    EXPECT_EQ(combat_report_name_lines(small_font, width),
              (Lines{"Attacker: 3rd Tallow Infantry", "Defender: 18th Harwick Volunteers"}));
    // Names too long for the room left under both leader rows stay left of
    // the OK button and inside the frame.
    gCombatReport.leaders_wounded[0] = gCombatReport.leaders_killed[1] = 1;
    for (int i = 0; i < 3; ++i) {
        // Names of the full length in a wide letter are the worst case for the room; the last byte
        // is kept for the terminating zero.
        std::memset(gUnitDataTable[i].name, 'W', VOK_NAME_LEN - 1);
        gUnitDataTable[i].name[VOK_NAME_LEN - 1] = 0;
    }
    gCombatReport.report_defender[1] = 2;
    // The band starts at 128 and not at 98 as above, because the two leader rows now push the
    // names down. The checks after it look left, right and below that band for ink that got out.
    EXPECT_GT(drawn_in(20, 128, 214, 158), 200);
    EXPECT_EQ(drawn_in(0, 128, 20, 158), 0);
    EXPECT_EQ(drawn_in(214, 125, COMBAT_REPORT_WIDTH, COMBAT_REPORT_HEIGHT), 0) << "nothing over the OK button";
    EXPECT_EQ(drawn_in(0, 158, COMBAT_REPORT_WIDTH, COMBAT_REPORT_HEIGHT), 0) << "nothing over the frame";
    // A record that names no unit draws no names.
    gCombatReport.report_attacker = gCombatReport.report_defender[0] = gCombatReport.report_defender[1] = -1;
    EXPECT_TRUE(combat_report_name_lines(small_font, width).empty());
}

TEST_F(CombatReportWindow, EnterClosesItAndTheLeaderRowsShowOnlyWhenALeaderWasHit)
{
    CurrentPhase = PHASE_SECOND_PART;
    host_hooks.idle_step = [](int) {
        advance_manual_clock(100);
        if (is_window(g_report)) {
            // Enter is queued on every idle step while the report stands, and no more once its
            // window is gone. The two changes expected below show that the extra keys did not open
            // or close anything again.
            queue_key_input(1, KEY_RETURN, key_scan_code(KEY_RETURN), 1);
        }
    };
    run_combat_report_screen();
    EXPECT_EQ(g_changes, (std::vector<int>{PHASE_COMBAT_REPORT, PHASE_SECOND_PART}));

    // The rows alone: the names below them move with them.
    gCombatReport.report_attacker = gCombatReport.report_defender[0] = gCombatReport.report_defender[1] = -1;
    // With no leader hit both rows are empty. The wounded row at 95 and the killed row at 110 then
    // appear one at a time, each from a different side's count, so neither row depends on the
    // other or on side 0 alone.
    EXPECT_EQ(row_pixels(95), 0);
    EXPECT_EQ(row_pixels(110), 0);
    gCombatReport.leaders_wounded[1] = 1;
    EXPECT_GT(row_pixels(95), 0) << "a wounded leader of either side shows the row";
    EXPECT_EQ(row_pixels(110), 0);
    gCombatReport.leaders_killed[0] = 1;
    EXPECT_GT(row_pixels(110), 0);
}

}  // namespace
