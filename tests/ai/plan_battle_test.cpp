// The computer's plan in the demo battle: the same start plays the same
// moves, and (run on request, not in the suite) the measure of its strength
// against a side that only ends its turns and against the first order source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ai/ai_records.h"
#include "ai/computer_player.h"
#include "ai/order_source.h"
#include "data/battle_state.h"
#include "data/calendar.h"
#include "data/game_state.h"
#include "data/screen_states.h"
#include "data/vok_support.h"
#include "data/vok_tables.h"
#include "platform/clock.h"
#include "data/scenario_info.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/rest_and_supply.h"
#include "rules/unit_actions.h"
#include "rules/vok/unit_orders.h"
#include "tests/ai/computer_battle_fixture.h"

namespace {

std::vector<std::string> g_log;

void record_actions()
{
    g_log.clear();
    gMessageHandlers.move = [](const MovePayload& p) {
        g_log.push_back("M" + std::to_string(p.unit) + ">" + std::to_string(p.hex));
        default_message_handlers().move(p);
    };
    gMessageHandlers.combat = [](const CombatPayload& p) {
        g_log.push_back("C" + std::to_string(p.unit) + ">" + std::to_string(p.hex));
        default_message_handlers().combat(p);
    };
    gMessageHandlers.end_turn = [](const EndTurnPayload& p) {
        g_log.push_back("T" + std::to_string(p.side));
        default_message_handlers().end_turn(p);
    };
}

struct Outcome {
    int vp[2];
    int turn;
    bool over;
};

class PlanBattle : public ComputerBattle {
protected:
    // Plays from the loaded demo battle: the computer plays both sides, except
    // that a passive side (0 or 1, -1 none) only ends its parts; the battle
    // draws its dice from the seed given, and each step moves the clock on.
    static Outcome play(int seed, int passive_side, int most_steps)
    {
        computer_plays(2);
        gGameSeed = static_cast<std::uint32_t>(seed) * 7919U;
        for (int step = 0; step < most_steps && BattlePhase != PHASE_BATTLE_RESULT; ++step) {
            advance_manual_clock(10);
            if (CurrentPlayer == passive_side) {
                send_game_message(make_end_turn_message(passive_side, SUPPLY_FULL));
            } else {
                ai_idle_step();
            }
            process_game_messages();
        }
        return Outcome{{gBattleStats.victory_pts[0], gBattleStats.victory_pts[1]}, currentturn,
                       BattlePhase == PHASE_BATTLE_RESULT};
    }
};

TEST_F(PlanBattle, TheSameStartPlaysTheSameMoves)
{
    record_actions();
    const std::uint32_t start = get_tick_count();
    play(1, -1, 1500);
    const std::vector<std::string> first = g_log;
    ASSERT_GT(first.size(), 10U);
    EXPECT_GT(std::count_if(first.begin(), first.end(), [](const std::string& s) { return s[0] == 'C'; }), 0)
        << "the armies met";

    load_demo();
    ready_loaded_battle_for_play();
    init_ai_for_new_game();
    record_actions();
    set_manual_clock(start, 0);
    play(1, -1, 1500);
    EXPECT_EQ(g_log, first);
}

// The battle result level seen from side 0, from the victory points and an
// early end; the measure's own reading of the result screen's grading.
int result_level(const Outcome& o)
{
    const double a = o.vp[0] < 1 ? 1 : o.vp[0];
    const double b = o.vp[1] < 1 ? 1 : o.vp[1];
    const double r = a / b;
    int level = r > 4 ? 1 : r > 2 ? 2 : r >= 0.5 ? 3 : r >= 0.25 ? 4 : 5;
    if (currentturn < turns_between_dates(CurrentScenario.first, CurrentScenario.last) - 1) {
        if (side_has_units(0)) {
            level = level > 1 ? level - 1 : 1;
        } else if (side_has_units(1)) {
            level = level < 5 ? level + 1 : 5;
        }
    }
    return level;
}

// The strength table: run with --gtest_also_run_disabled_tests.
TEST_F(PlanBattle, DISABLED_StrengthAgainstAPassiveSideAndTheFirstOrderSource)
{
    for (const int computer : {1, 0}) {
        for (const bool standin : {false, true}) {
            std::printf("computer on side %d against %s\nseed | VP side 0 | VP side 1 | turn | level\n", computer,
                        standin ? "the first order source" : "a passive side");
            for (int seed = 1; seed <= 10; ++seed) {
                load_demo();
                ready_loaded_battle_for_play();
                init_ai_for_new_game();
                ai_standin_side = standin ? 1 - computer : -1;
                const Outcome o = play(seed, standin ? -1 : 1 - computer, 40000);
                std::printf("%d | %d | %d | %d%s | %d\n", seed, o.vp[0], o.vp[1], o.turn, o.over ? "" : " (not over)",
                            result_level(o));
                (void)std::fflush(stdout);
                ai_standin_side = -1;
            }
        }
    }
}

}  // namespace
