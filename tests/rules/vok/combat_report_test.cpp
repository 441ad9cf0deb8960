// The vok combat report: the after-combat values, the option that decides
// whether this machine shows it, the screen's surroundings and its wait.
#include "rules/vok/combat_report.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/hooks.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "rules/combat_state.h"
#include "rules/vok/combat_record.h"
#include "tests/rules/vok/vok_formula_fixture.h"

namespace {

int g_screens = 0;
int g_refreshes = 0;

class CombatReport : public VokFormulaTest {
protected:
    // An infantry regiment of 500 (rating 500 x 0.8 x 2.6 = 1040) attacks one
    // of 300 (rating 624), as rule 1 leaves the record.
    void SetUp() override
    {
        VokFormulaTest::SetUp();
        attacker_ = add({.x = 5, .y = 5, .men = 500});
        defender_ = add({.x = 5, .y = 6, .men = 300, .side = 1});
        gAttack.attacker_num[0] = attacker_;
        gAttack.defender_num[0] = defender_;
        gAttack.num_attackers = 1;
        gAttack.num_defenders = 1;
        clear_combat_report();
        g_screens = 0;
        g_refreshes = 0;
        battle_view_hooks.run_combat_report_screen = [] { ++g_screens; };
        battle_view_hooks.refresh_map_window = [](int) { ++g_refreshes; };
    }
    int attacker_ = 0, defender_ = 0;
};

TEST_F(CombatReport, OptionAndWhoMovesDecideTheShowingNeverTheValues)
{
    const struct {
        int option, autoplay;
        bool shown;
    } cases[] = {
        {REPORT_NEVER, 0, false},         {REPORT_NEVER, 1, false},        {REPORT_ALWAYS, 0, true},
        {REPORT_ALWAYS, 1, true},         {REPORT_WHEN_I_ATTACK, 0, true}, {REPORT_WHEN_I_ATTACK, 1, false},
        {REPORT_WHEN_I_DEFEND, 0, false}, {REPORT_WHEN_I_DEFEND, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << ", AutoPlay " << c.autoplay);
        ShowCombatReport = static_cast<unsigned char>(c.option);
        AutoPlay = c.autoplay;
        clear_combat_report();
        g_screens = g_refreshes = 0;
        VOK_run_combat_report();
        EXPECT_EQ(VOK_combat_report_wanted(), c.shown);
        EXPECT_EQ(g_screens, c.shown ? 1 : 0);
        EXPECT_EQ(g_refreshes, c.shown ? 1 : 0);
        // Both machines of a game hold the same record, whoever sees it.
        EXPECT_EQ(gCombatReport.strength_after[0], 52);
        EXPECT_EQ(gCombatReport.strength_after[1], 31);
    }
}

TEST_F(CombatReport, StrengthAfterWeighsRegimentsFiveTimesBrigades)
{
    const int second_gun = add({.x = 5, .y = 5, .men = 300});  // a second unit of the attacker's hex
    gAttack.attacker_num[1] = second_gun;
    const struct {
        int level;
        int attacking, defending;
    } cases[] = {
        {3, 52 + 31, 31},  // 1040 x 0.05, 624 x 0.05 = 31.2
        {2, 10 + 6, 6},    // 1040 x 0.01 = 10.4, 624 x 0.01 = 6.24
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        CurrentScenario.level = c.level;
        clear_combat_report();
        gCombatReport.strength_after[0] = 1;  // the values add to what the record holds
        VOK_fill_combat_report_after_values();
        EXPECT_EQ(gCombatReport.strength_after[0], 1 + c.attacking);
        EXPECT_EQ(gCombatReport.strength_after[1], c.defending);
        EXPECT_EQ(gCombatReport.casualties[0], 0);
        EXPECT_EQ(gCombatReport.casualties[1], 0);
    }
}

TEST_F(CombatReport, UnitsLostToTheBattleCountTheirEffectiveStrengthAsCasualties)
{
    const int second = add({.x = 5, .y = 6, .men = 500, .side = 1});
    gAttack.defender_num[1] = second;
    unit(second).state = 5;
    unit(second).organization = 50;
    unit(second).health = 60;          // effective strength 0.625 x 350 = 218.75: 219
    unit(defender_).state = 2;         // routed, still in the battle
    unit(attacker_).state = 5;         // an attacker that surrendered counts on its own side
    gCombatReport.casualties[1] = 40;  // the men the volleys killed
    VOK_fill_combat_report_after_values();
    EXPECT_EQ(gCombatReport.casualties[1], 40 + 219);
    EXPECT_EQ(gCombatReport.casualties[0], 500);
    EXPECT_EQ(gCombatReport.strength_after[1], 31 + 23);  // 219 x 0.8 x 2.6 = 455.5: 456 x 0.05 = 22.8
}

TEST_F(CombatReport, EmptyAndStaleSlotsAreSkipped)
{
    gAttack.defender_num[0] = -1;
    gAttack.defender_num[1] = gNumUnits;  // a number the table no longer holds
    gAttack.attacker_num[1] = -1;
    gCombatReport.report_attacker = gNumUnits + 3;
    VOK_fill_combat_report_after_values();
    EXPECT_EQ(gCombatReport.strength_after[0], 52);
    EXPECT_EQ(gCombatReport.strength_after[1], 0);
    EXPECT_EQ(gCombatReport.casualties[1], 0);
    EXPECT_EQ(gCombatReport.report_defender[0], -1);
    EXPECT_EQ(gCombatReport.report_defender[1], -1);
    EXPECT_EQ(gCombatReport.report_attacker, -1);
}

TEST_F(CombatReport, TheRecordNamesTheUnitsThatFought)
{
    const int second = add({.x = 5, .y = 6, .men = 500, .side = 1});
    gAttack.defender_num[1] = second;
    clear_combat_report();
    gCombatReport.report_attacker = attacker_;  // named by the set-up
    VOK_fill_combat_report_after_values();
    EXPECT_EQ(gCombatReport.report_attacker, attacker_);
    EXPECT_EQ(gCombatReport.report_defender[0], defender_);
    EXPECT_EQ(gCombatReport.report_defender[1], second);
}

int g_frame_state = -1;
std::vector<int> g_frame_states_seen;

TEST_F(CombatReport, ScreenRunsWithTheFrameEnabledAndTheSelectedHexesKept)
{
    ShowCombatReport = REPORT_ALWAYS;
    shell_hooks.top_level_window_state = [] { return g_frame_state; };
    shell_hooks.enable_top_level_window = [](bool on) { g_frame_state = on ? 1 : 0; };
    battle_view_hooks.run_combat_report_screen = [] {
        g_frame_states_seen.push_back(g_frame_state);
        CurrentHex = EnemyHex = -1;  // the change of screen clears them
    };
    const struct {
        int frame_before, frame_after;
    } cases[] = {{0, 0}, {1, 1}, {-1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame_before);
        g_frame_state = c.frame_before;
        g_frame_states_seen.clear();
        CurrentHex = 505;
        EnemyHex = 506;
        VOK_run_combat_report();
        EXPECT_EQ(g_frame_states_seen, std::vector<int>{c.frame_before == 0 ? 1 : c.frame_before});
        EXPECT_EQ(g_frame_state, c.frame_after);
        EXPECT_EQ(CurrentHex, 505);
        EXPECT_EQ(EnemyHex, 506);
    }
}

TEST_F(CombatReport, WithoutAScreenTheReportClosesAtOnce)
{
    battle_view_hooks = {};
    ShowCombatReport = REPORT_ALWAYS;
    VOK_run_combat_report();
    EXPECT_EQ(gCombatReport.strength_after[0], 52);
}

// The wait of the report's window.
struct WaitLog {
    int idle_steps = 0;
    std::vector<int> modes;
    int clicks = 0;
    int map_keys = 0;
    int close_after_steps = -1;  // the player presses OK after this many idle steps
    WindowHandle report = NO_WINDOW;
};
WaitLog g_wait;
// Far more idle steps than a report that waits between them takes.
constexpr int kSpinningSteps = 100000;

LParam report_procedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    if (message == MSG_LEFT_DOWN) {
        ++g_wait.clicks;
        VOK_end_combat_report();
        return 0;
    }
    return default_window_procedure(window, message, wparam, lparam);
}

LParam map_procedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    if (message == MSG_KEY_DOWN) {
        ++g_wait.map_keys;
    }
    return default_window_procedure(window, message, wparam, lparam);
}

class CombatReportWait : public testing::Test {
protected:
    void SetUp() override
    {
        g_wait = {};
        ASSERT_EQ(register_window_class("ReportClass", report_procedure, 0, CURSOR_NONE), 1);
        ASSERT_EQ(register_window_class("MapClass", map_procedure, 0, CURSOR_NONE), 1);
        map_ = create_window("MapClass", "", WINDOW_POPUP | WINDOW_VISIBLE, 0, 0, 640, 480, NO_WINDOW, 0, 0);
        g_wait.report =
            create_window("ReportClass", "", WINDOW_POPUP | WINDOW_VISIBLE, 190, 150, 260, 163, NO_WINDOW, 0, 0);
        set_focus(map_);
        // The steps take no time of the clock: only the report's own wait moves it.
        host_hooks.idle_step = [](int mode) {
            g_wait.modes.push_back(mode);
            if (++g_wait.idle_steps == kSpinningSteps) {
                VOK_end_combat_report();  // a report that never waits would never end
            }
            if (g_wait.idle_steps == g_wait.close_after_steps) {
                queue_mouse_input(MSG_LEFT_DOWN, 200, 160);
            }
        };
    }
    WindowHandle map_ = NO_WINDOW;
};

TEST_F(CombatReportWait, NobodyClosingItEndsAfterTenSecondsOfTheClockKeepingGameMessagesWaiting)
{
    post_window_message(map_, MSG_KEY_DOWN, KEY_SPACE, 0);
    const std::uint32_t start = get_tick_count();
    EXPECT_EQ(VOK_wait_for_combat_report(g_wait.report), MODAL_FINISHED);
    EXPECT_EQ(get_tick_count() - start, COMBAT_REPORT_TIMEOUT_MS) << "the loop waited on the clock";
    EXPECT_EQ(get_focus(), g_wait.report);
    EXPECT_EQ(g_wait.map_keys, 0) << "input for other windows is dropped";
    // One step before the first wait and one after each, and one in place of the dropped key.
    const int steps = static_cast<int>(COMBAT_REPORT_TIMEOUT_MS / COMBAT_REPORT_IDLE_WAIT_MS) + 2;
    EXPECT_EQ(g_wait.idle_steps, steps);
    EXPECT_EQ(g_wait.modes, std::vector<int>(static_cast<std::size_t>(steps), IDLE_STEP_COMBAT_REPORT));
    EXPECT_TRUE(is_window(g_wait.report)) << "the screen takes its window down";
}

TEST_F(CombatReportWait, OkEndsTheWaitAndTheNextWaitStartsAfresh)
{
    g_wait.close_after_steps = 3;
    EXPECT_EQ(VOK_wait_for_combat_report(g_wait.report), MODAL_FINISHED);
    EXPECT_EQ(g_wait.clicks, 1);
    EXPECT_EQ(g_wait.idle_steps, 3);
    g_wait.idle_steps = 0;
    g_wait.close_after_steps = 5;
    EXPECT_EQ(VOK_wait_for_combat_report(g_wait.report), MODAL_FINISHED);
    EXPECT_EQ(g_wait.idle_steps, 5) << "the done flag of the last report does not end this one";
}

TEST_F(CombatReportWait, NoWindowNoWait)
{
    destroy_window(g_wait.report);
    EXPECT_EQ(VOK_wait_for_combat_report(g_wait.report), MODAL_FINISHED);
    EXPECT_EQ(g_wait.idle_steps, 0);
}

}  // namespace
