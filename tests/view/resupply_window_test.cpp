// The resupply window: its lines, default and best level worked from the
// rules' costs (full supply required, enemies next to the unit, too few
// points, nothing to resupply); its keys and clicks; the cases where it
// never opens; its run over the battle screen with a quit and with the unit
// changed while it waits. The window is written as a picture
// (build/screens/resupply-window.png).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/hooks.h"
#include "data/scenario_info.h"
#include "data/terrain_effect.h"
#include "demo_view_battle.h"
#include "platform/bitmap_font.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/picture.h"
#include "platform/system_box.h"
#include "platform/window.h"
#include "rules/vok/rest_and_supply.h"
#include "tests/platform/test_frame.h"
#include "ui/mouse_areas.h"
#include "view/generic_screen.h"
#include "view/resupply_window.h"

namespace {

// Side 0's infantry with an Enfield rifle (full supply 40, cost 14 a man,
// effective strength 431): one supply point more costs 431 x 14 / 40.
constexpr int kInfantry = 1;
// surround() takes its units from here upward: 20, 21 and 22 for the largest case, three enemies.
constexpr int kFirstEnemy = 20;

// The hooks are plain functions and lambdas without captures, so what they share with the tests
// has to live at file scope. SetUp() sets these variables afresh for each test.
WindowHandle g_frame = NO_WINDOW;
WindowHandle g_window = NO_WINDOW;
std::vector<int> g_changes;
int g_steps = 0;
// Called by the idle hook with the step's number, counting from 1, and only while g_window is a
// live window. Null means the test does nothing during the wait.
void (*g_on_step)(int step) = nullptr;

// The shell's change of screen as far as the window needs it: the generic
// window of state 990 with its click areas, taken down on the way back.
void fake_change_phase(int old_state, int new_state)
{
    // Recorded before any window is touched, so a test can compare the whole path, such as
    // PHASE_RESUPPLY followed by PHASE_FIRST_PART.
    g_changes.push_back(new_state);
    if (old_state == PHASE_RESUPPLY && is_window(g_window)) {
        destroy_window(g_window);
    }
    // Dropped on every change, so that a second opening does not add its areas to those of the
    // first.
    clear_mouse_click_areas();
    if (new_state == PHASE_RESUPPLY) {
        g_window = create_window("GenericWindowWithCursor", "", WINDOW_CHILD | WINDOW_VISIBLE, 190, 130, RESUPPLY_WIDTH,
                                 RESUPPLY_HEIGHT, g_frame, 123, 0);
        // Five rows of 18 pixels: row 0 spans y 51 to 69, row 4 spans 123 to 141. The area's code
        // is the level itself, which needs the five levels to be consecutive numbers in the order
        // of the lines.
        for (int i = 0; i < 5; ++i) {
            add_mouse_click_area(SUPPLY_OVER + i, 6, 51 + 18 * i, 166, 69 + 18 * i, 0, 0, g_window);
        }
        // The test that clicks OK aims at (230, 148), inside this box; moving the box means moving
        // that click.
        add_mouse_click_area(RESUPPLY_OK, 220, 140, 255, 158, 0, 0, g_window);
    }
}

// Gives each test the demo battle, a frame to open the window in and hooks that replace the shell.
// A test sets up the unit and the points, then either calls the window's parts directly or runs it
// whole and steers it through g_on_step.
class ResupplyWindow : public DemoViewBattle {
protected:
    void SetUp() override
    {
        DemoViewBattle::SetUp();
        g_frame = open_test_frame();
        set_main_window(g_frame);
        open_test_screen(g_frame);
        load_fonts();
        // fake_change_phase() creates its window by this class name, so the class must be
        // registered before a run starts.
        register_window_class("GenericWindowWithCursor", GenericWndProc, 0, CURSOR_NONE);
        g_window = NO_WINDOW;
        g_changes.clear();
        g_steps = 0;
        g_on_step = nullptr;
        shell_hooks.change_phase = fake_change_phase;
        // Drives a waiting window. Manual time stands still unless moved, so each step adds 100 to
        // it; the test's own callback then gets its turn, but steps taken while no window is open
        // are not counted.
        host_hooks.idle_step = [](int) {
            advance_manual_clock(100);
            if (g_on_step && is_window(g_window)) {
                g_on_step(++g_steps);
            }
        };
        // Enough for the 301 points that two supply points cost, too few for the 1508 that ten
        // cost. Tests that need another balance set it themselves.
        CurrentScenario.supply[0] = 600;
        clear_system_box_script();
    }
    void TearDown() override
    {
        free_fonts();
        destroy_window(g_frame);
        DemoViewBattle::TearDown();
    }
    // Enemy units into empty neighbours of the unit.
    static void surround(int u, int enemies)
    {
        int enemy = kFirstEnemy;
        // Occupied neighbours are skipped, so each enemy gets a hex of its own and the number of
        // units equals the number of enemy hexes. With enemies at 0 the loop places nothing.
        for (int d = 0; d < 6 && enemy < kFirstEnemy + enemies; ++d) {
            const int hex = get_neighbour_hex(gUnitDataTable[u].hex, d);
            if (world_hex(hex)->num_units == 0) {
                place(enemy++, hex);
            }
        }
        // Fails when the unit has too few empty neighbours, and for 0 enemies proves that the demo
        // starts the unit with none beside it.
        ASSERT_EQ(count_adjacent_enemy_hexes(u), enemies);
    }
    static void key(int k) { queue_key_input(1, k, key_scan_code(k), 1); }
};

TEST_F(ResupplyWindow, LinesDefaultAndBestLevelFromTheCosts)
{
    // The costs follow from the missing supply points, cut toward zero. From 38 to 40 it is 431 x
    // 14 x 2 / 40 = 301.7, so 301. From 10 to half supply, 20, it is 431 x 14 x 10 / 40 = 1508.5,
    // so 1508. A quarter is 10, which that unit already has, so its cost is 0.
    const struct {
        const char* what;
        int supply;
        // Two adjacent enemies rule out over and full supply; three leave only the line for no
        // supply.
        int enemies;
        int points;
        int waits;  // 1: the window waits for the player
        int choice;
        // Compared only for the cases that wait; the -1 of the others is not checked.
        int best;
        const char* lines[5];  // over, full, half, quarter, no
    } cases[] = {
        {"below full: over costs as full and full supply is required",
         38,
         0,
         600,
         1,
         SUPPLY_FULL,
         SUPPLY_FULL,
         {"Over Supply - Full Supply required", "Full Supply - 301", "Half Supply - 0", "Qrtr Supply - 0",
          "No Supply   - 0"}},
        {"at full: over supply is the one that costs",
         40,
         0,
         600,
         1,
         SUPPLY_OVER,
         SUPPLY_OVER,
         {"Over Supply - 301", "Full Supply - 0", "Half Supply - 0", "Qrtr Supply - 0", "No Supply   - 0"}},
        {"two enemies: half at half's cost, cut toward zero",
         10,
         2,
         2000,
         1,
         SUPPLY_HALF,
         SUPPLY_HALF,
         {"Over Supply - Limited by Enemy", "Full Supply - Limited by Enemy", "Half Supply - 1508", "Qrtr Supply - 0",
          "No Supply   - 0"}},
        {"two enemies and too few points",
         10,
         2,
         600,
         0,
         SUPPLY_NONE,
         -1,
         {"Over Supply - Limited by Enemy", "Full Supply - Limited by Enemy", "Half Supply - 1508 lack of supply",
          "Qrtr Supply - 0", "No Supply   - 0"}},
        {"three enemies let nothing through",
         10,
         3,
         2000,
         0,
         SUPPLY_NONE,
         -1,
         {"Over Supply - Limited by Enemy", "Full Supply - Limited by Enemy", "Half Supply - Limited by Enemy",
          "Qrtr Supply - Limited by Enemy", "No Supply   - 0"}},
        {"too few points for the full supply",
         38,
         0,
         100,
         0,
         SUPPLY_NONE,
         -1,
         {"Over Supply - Full Supply required", "Full Supply - 301 lack of supply", "Half Supply - 0",
          "Qrtr Supply - 0", "No Supply   - 0"}},
    };
    for (const auto& c : cases) {
        // Starts each case from the same battle, so enemies placed by the case before do not count
        // in this one.
        load_demo();
        // Full move points are what marks a unit as not having moved; a unit that has spent some
        // gets no supply.
        for (int i = 0; i < gNumUnits; ++i) {
            gUnitDataTable[i].move_points = unit_type(i).movement;
        }
        gUnitDataTable[kInfantry].supply = c.supply;
        surround(kInfantry, c.enemies);
        CurrentScenario.supply[0] = c.points;
        EXPECT_EQ(prepare_resupply_choice(kInfantry), c.waits) << c.what;
        EXPECT_EQ(gResupplyWindow.choice, c.choice) << c.what;
        if (c.waits) {
            EXPECT_EQ(gResupplyWindow.best, c.best) << c.what;
        }
        // The lines are filled in even when the window would not wait, so they are checked for
        // every case.
        for (int i = 0; i < 5; ++i) {
            EXPECT_STREQ(gResupplyWindow.lines[i], c.lines[i]) << c.what;
        }
        EXPECT_STREQ(gResupplyWindow.header[2], "Enter amount to resupply:");
    }
}

TEST_F(ResupplyWindow, EveryUnmovedUnitAtTheEndOfTheTurn)
{
    // Nothing to resupply: every cost 0, no wait and no supply.
    for (int i = 0; i < gNumUnits; ++i) {
        // Far above what any level would fill a unit up to, so no level has anything to add.
        gUnitDataTable[i].supply = 10000;
    }
    // The argument -1 stands for all units that did not move, in place of one unit's index.
    EXPECT_EQ(prepare_resupply_choice(-1), 0);
    EXPECT_EQ(gResupplyWindow.choice, SUPPLY_NONE);
    // Short of supply: over and full cost the same, so full supply is required.
    load_demo();
    for (int i = 0; i < gNumUnits; ++i) {
        gUnitDataTable[i].move_points = unit_type(i).movement;
    }
    for (int i = 0; i < gNumUnits; ++i) {
        gUnitDataTable[i].supply = 0;
    }
    // Large enough that the default is decided by the costs alone and not by a lack of points.
    CurrentScenario.supply[0] = 1000000;
    EXPECT_EQ(prepare_resupply_choice(-1), 1);
    EXPECT_STREQ(gResupplyWindow.lines[0], "Over Supply - Full Supply required");
    EXPECT_EQ(gResupplyWindow.choice, SUPPLY_FULL);
    EXPECT_STREQ(gResupplyWindow.header[0], "Supply Points Available = 1000000");
    // The prompt takes two lines here, while for a single unit header[2] holds it whole.
    EXPECT_STREQ(gResupplyWindow.header[2], "Enter amount to resupply all units that");
    EXPECT_STREQ(gResupplyWindow.header[3], "did not move this turn");
}

TEST_F(ResupplyWindow, KeysAndClicksKeepToTheLevelsAllowed)
{
    // Two points short of full: the default and best level are both full supply, which leaves over
    // supply as a level to be refused.
    gUnitDataTable[kInfantry].supply = 38;
    ASSERT_EQ(prepare_resupply_choice(kInfantry), 1);
    ASSERT_EQ(gResupplyWindow.best, SUPPLY_FULL);
    // The steps build on each other, so their order matters. Shift with Tab acts as Up and Tab
    // alone as Down; the choice stops at both ends instead of wrapping round, and a key with no
    // meaning leaves it alone.
    const struct {
        int key;
        int shift;
        int choice;
    } steps[] = {
        {KEY_UP, 0, SUPPLY_FULL},  // over supply is better than the best allowed
        {KEY_TAB, 1, SUPPLY_FULL},  {KEY_DOWN, 0, SUPPLY_HALF}, {KEY_TAB, 0, SUPPLY_QUARTER},
        {KEY_DOWN, 0, SUPPLY_NONE}, {KEY_DOWN, 0, SUPPLY_NONE}, {KEY_UP, 0, SUPPLY_QUARTER},
        {KEY_TAB, 1, SUPPLY_HALF},  {KEY_UP, 0, SUPPLY_FULL},   {KEY_UP, 0, SUPPLY_FULL},
        {'A', 0, SUPPLY_FULL},
    };
    for (const auto& s : steps) {
        press_resupply_key(s.key, s.shift);
        EXPECT_EQ(gResupplyWindow.choice, s.choice) << s.key << " " << s.shift;
    }
    // Moving the choice must not end the wait; only Return does so below.
    EXPECT_EQ(gResupplyWindow.done, 0);
    // A click obeys the same limit as the keys: over supply is better than the best level, so the
    // area reports 0 and nothing is chosen.
    EXPECT_EQ(press_resupply_area(SUPPLY_OVER), 0);
    EXPECT_EQ(press_resupply_area(SUPPLY_NONE), 1);
    EXPECT_EQ(gResupplyWindow.choice, SUPPLY_NONE);
    // 0 is not the code of a level, so it counts as no hit.
    EXPECT_EQ(press_resupply_area(0), 0);
    press_resupply_key(KEY_RETURN, 0);
    EXPECT_EQ(gResupplyWindow.done, 1);
}

// Each case spoils one condition for a unit that would otherwise be resupplied. Both results are
// checked, the level returned and the absence of any change of screen, since a window that opened
// and closed again could return the same level.
TEST_F(ResupplyWindow, NeverOpensForAUnitThatTakesNoSupply)
{
    struct Case {
        const char* what;
        void (*set)();
    };
    const Case cases[] = {
        {"at full supply + 2", [] { gUnitDataTable[kInfantry].supply = 42; }},
        {"moved this part", [] { gUnitDataTable[kInfantry].move_points -= 1; }},
        {"routed", [] { gUnitDataTable[kInfantry].state = UNIT_ROUTED; }},
        {"not yet on the map", [] { gUnitDataTable[kInfantry].arrival_turn = 3; }},
        {"three enemies next to it", [] {}},
    };
    for (const Case& c : cases) {
        load_demo();
        for (int i = 0; i < gNumUnits; ++i) {
            gUnitDataTable[i].move_points = unit_type(i).movement;
        }
        // Comes before set(), so that the first case can replace the 10 with 42.
        gUnitDataTable[kInfantry].supply = 10;
        c.set();
        // The last case has an empty set() because its enemies are placed here; it is recognised
        // by its function pointer, so it must stay at index 4.
        if (c.set == cases[4].set) {
            surround(kInfantry, 3);
        }
        g_changes.clear();
        EXPECT_EQ(VOK_run_resupply_window(kInfantry, 128, -1), SUPPLY_NONE) << c.what;
        EXPECT_TRUE(g_changes.empty()) << c.what;
    }
    // Negative like -1, but it must not be taken for all units.
    EXPECT_EQ(VOK_run_resupply_window(-7, 128, -1), SUPPLY_NONE) << "no such unit";
    // Any other argument gives the last choice without opening it.
    EXPECT_EQ(VOK_run_resupply_window(kInfantry, 64, 0), SUPPLY_NONE);
    EXPECT_TRUE(g_changes.empty());
}

TEST_F(ResupplyWindow, ThePlayerChoosesOverTheBattleScreenAndItGoesBack)
{
    const std::string battle = std::string(IRONVALE_DEMO_PICS) + "/mainscrn.lbm";
    // Loaded before the run, so the saved picture shows the window over the battle screen.
    ASSERT_EQ(load_lbm(battle.c_str(), screen_buffer, nullptr), PICTURE_LOADED);
    // Full supply costs 431 x 14 x 30 / 40 = 4525 and can be paid, so the window starts on full
    // supply and one Down reaches half.
    gUnitDataTable[kInfantry].supply = 10;
    CurrentScenario.supply[0] = 100000;
    g_on_step = [](int step) {
        // Acts on a single step, so the key and the click are queued once.
        if (step == 2) {
            // Paints the window now, as the picture is taken from screen_buffer on the next lines.
            update_window(g_window);
            std::string error;
            EXPECT_TRUE(write_screen_png("resupply-window", screen_buffer, 640, 480, 640,
                                         demo_picture_palette("mainscrn.lbm"), &error))
                << error;
            // Down to half supply, then a click on OK.
            key(KEY_DOWN);
            int x = 230;
            int y = 148;
            // The point is relative to the window, while the mouse queue takes it relative to the
            // screen.
            map_window_point(g_window, NO_WINDOW, &x, &y);
            queue_mouse_input(MSG_LEFT_DOWN, x, y);
        }
    };
    EXPECT_EQ(VOK_run_resupply_window(kInfantry, 128, -1), SUPPLY_HALF);
    EXPECT_EQ(g_changes, (std::vector<int>{PHASE_RESUPPLY, PHASE_FIRST_PART}));
    EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
    EXPECT_FALSE(is_window(g_window));
    // With 0 as its last argument the call gives back the stored level; g_changes is not needed to
    // see it, as no step could choose again.
    EXPECT_EQ(VOK_run_resupply_window(kInfantry, 128, 0), SUPPLY_HALF) << "the choice is kept";
    // The run only reports a level. Half supply would cost 1508 points, yet neither the unit nor
    // the side's balance has moved.
    EXPECT_EQ(gUnitDataTable[kInfantry].supply, 10) << "the window changes nothing";
    EXPECT_EQ(CurrentScenario.supply[0], 100000);
}

TEST_F(ResupplyWindow, AChangeThatMadeNoWindowStillGoesBackToTheBattle)
{
    gUnitDataTable[kInfantry].supply = 10;
    CurrentScenario.supply[0] = 100000;
    // Records the change but creates nothing, so g_window stays NO_WINDOW. The run has to notice
    // this and end by itself, as no key or click is coming.
    shell_hooks.change_phase = [](int, int new_state) { g_changes.push_back(new_state); };
    EXPECT_EQ(VOK_run_resupply_window(kInfantry, 128, -1), SUPPLY_NONE);
    EXPECT_EQ(g_changes, (std::vector<int>{PHASE_RESUPPLY, PHASE_FIRST_PART}));
    EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
}

TEST_F(ResupplyWindow, AQuitWhileItWaitsGivesNoSupplyAndIsPostedAgain)
{
    // Full supply is affordable here and is the default, so SUPPLY_NONE can only come from the
    // quit.
    gUnitDataTable[kInfantry].supply = 38;
    g_on_step = [](int step) {
        if (step == 1) {
            post_quit_message(0);
        }
    };
    EXPECT_EQ(VOK_run_resupply_window(kInfantry, 128, -1), SUPPLY_NONE);
    EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
    WindowMessage m{};
    EXPECT_TRUE(peek_window_message_range(&m, MSG_QUIT, MSG_QUIT, 1)) << "the quit goes on to the main loop";
}

TEST_F(ResupplyWindow, TheUnitIsCheckedAgainBeforeItsChoiceIsGiven)
{
    struct Case {
        const char* what;
        void (*change)();
        int level;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, SUPPLY_FULL},
        {"it moved while the window waited", [] { gUnitDataTable[kInfantry].move_points = 0; }, SUPPLY_NONE},
        {"it was routed", [] { gUnitDataTable[kInfantry].state = UNIT_ROUTED; }, SUPPLY_NONE},
        {"the side's points went elsewhere", [] { CurrentScenario.supply[0] = 0; }, SUPPLY_NONE},
        {"the part ended", [] { CurrentPlayer = 1; }, SUPPLY_NONE},
    };
    // Static, because the callback below must be a lambda without captures to fit g_on_step, and
    // such a lambda can still use a static local.
    static void (*change)() = nullptr;
    for (const Case& c : cases) {
        load_demo();
        for (int i = 0; i < gNumUnits; ++i) {
            gUnitDataTable[i].move_points = unit_type(i).movement;
        }
        // Put back by hand for each case, as the cases before may have changed the player or the
        // points.
        CurrentPlayer = 0;
        CurrentPhase = PHASE_FIRST_PART;
        CurrentScenario.supply[0] = 600;
        gUnitDataTable[kInfantry].supply = 38;
        change = c.change;
        // The callback acts on step 1 only, so the count has to restart or later cases would never
        // get their Return.
        g_steps = 0;
        g_on_step = [](int step) {
            if (step == 1) {
                // The change goes in before Return is queued, so it is in force when the choice of
                // full supply is confirmed.
                change();
                key(KEY_RETURN);
            }
        };
        EXPECT_EQ(VOK_run_resupply_window(kInfantry, 128, -1), c.level) << c.what;
        // Proves that the window did open and closed on the first step; otherwise a SUPPLY_NONE
        // from a refusal at the start would pass as well.
        EXPECT_EQ(g_steps, 1) << c.what << ": the window waited";
    }
    // The last case leaves player 1 in turn.
    CurrentPlayer = 0;
}

}  // namespace
