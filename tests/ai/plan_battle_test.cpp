// The computer's plan in the demo battle: the same start plays the same
// moves; and on the largest battle every unit gets its order. Its strength
// is measured by bench/ai_strength.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/ai_answers.h"
#include "ai/ai_records.h"
#include "ai/computer_player.h"
#include "ai/order_executor.h"
#include "ai/order_source.h"
#include "data/battle_state.h"
#include "data/calendar.h"
#include "data/game_state.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/clock.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/rest_and_supply.h"
#include "rules/vok/unit_actions.h"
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
        // The computer's own generator, which answers some questions at random.
        seed_ai_random(static_cast<std::uint32_t>(1861 + seed));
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

// The largest battle the build writes: every unit of the side that can act
// is in a group, and gets its order from the plan.
class LargestBattlePlan : public ComputerBattle {
protected:
    const char* battle_index() const override { return "maxsize.nsc"; }
    void prepare_files() override
    {
        const std::filesystem::path from = std::filesystem::path(IRONVALE_MAX_BATTLE) / "scenario";
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            std::filesystem::copy_file(entry.path(), folder(FOLDER_SCENARIO) / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
};

TEST_F(LargestBattlePlan, EveryUnitOfTheSideHasAnOrderAfterThePlan)
{
    computer_plays(2);
    for (const int side : {CurrentPlayer, 1 - CurrentPlayer}) {
        CurrentPlayer = side;
        std::vector<int> acting;
        for (int i = 0; i < gNumUnits; ++i) {
            if (unit_can_act(side, i)) {
                acting.push_back(i);
            }
        }
        ASSERT_GT(acting.size(), 400U) << "side " << side << " of the largest battle";
        VOK_setup_ai_turn();
        std::vector<char> ordered(static_cast<std::size_t>(gNumUnits), 0);
        for (int k = 0; k < num_of_ai_orders; ++k) {
            if (ai_orders[k].order_type != AI_ORDER_END_TURN) {
                ordered[static_cast<std::size_t>(ai_orders[k].unit_num)] = 1;
            }
        }
        int without = 0;
        for (const int i : acting) {
            without += ordered[static_cast<std::size_t>(i)] ? 0 : 1;
            EXPECT_NE(find_unit_group(i), 0) << "unit " << i << " of side " << side << " is in no group";
        }
        EXPECT_EQ(without, 0) << "of " << acting.size() << " units of side " << side;
    }
    expect_no_fatal_box();
}

}  // namespace
