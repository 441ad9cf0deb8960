// The computer player on the battle of the largest size: one whole part of a
// computer side (its plan and every order carried out, up to its end-of-turn
// order), beside one reachable-hex search and one line-of-sight pass to every
// enemy for each unit of that side.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ai/ai_records.h"
#include "ai/computer_player.h"
#include "bench/ratio_report.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/vok_support.h"
#include "data/vok_tables.h"
#include "platform/machine_state.h"
#include "rules/battle_start.h"
#include "rules/message_layer.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement_area.h"

namespace {

// The maximum-size battle the build writes, started, with the computer
// playing side 0 at its first part; every unit has its full allowance. Its
// units' morale is too low to attack, so each marches on until an enemy is
// near; with eager, every unit's morale is raised to its top, and they
// advance and attack.
const MachineStateImage& battle_start(bool eager = false)
{
    static MachineStateImage start;
    static MachineStateImage eager_start;
    static bool made = false;
    if (made) {
        return eager ? eager_start : start;
    }
    (void)std::snprintf(gGamePath, BASE_PATH_LEN, "%s", IRONVALE_MAX_BATTLE);
    std::filesystem::create_directories(std::filesystem::path(IRONVALE_MAX_BATTLE) / "savegame");
    (void)std::snprintf(gSecondLocation, BASE_PATH_LEN, "%s/gamedata", IRONVALE_SOURCE_DIR);
    install_ai_hooks();
    std::string error;
    if (!load_rule_tables(&error) || !load_and_start_battle("maxsize.nsc", &error)) {
        (void)std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    for (int i = 0; i < gNumUnits; ++i) {
        gUnitDataTable[i].move_points = unit_type(i).movement;
        gUnitDataTable[i].spotted = 1;
    }
    CurrentPlayer = 0;
    GameType = 2;
    AutoPlay = 1;
    start = capture_machine_state();
    for (int i = 0; i < gNumUnits; ++i) {
        gUnitDataTable[i].morale = 100;
    }
    eager_start = capture_machine_state();
    restore_machine_state(start);
    made = true;
    return eager ? eager_start : start;
}

bool only_the_end_order_left()
{
    return current_ai_order_num == num_of_ai_orders - 1 && ai_orders[current_ai_order_num].order_type == AI_ORDER_END_TURN;
}

void computer_part(benchmark::State& state, bool eager)
{
    const MachineStateImage& start = battle_start(eager);
    int orders = 0;
    while (state.KeepRunning()) {
        state.PauseTiming();
        restore_machine_state(start);
        init_ai_for_new_game();
        state.ResumeTiming();
        int steps = 0;
        ai_idle_step();
        while (!only_the_end_order_left() && CurrentPlayer == 0 && steps < 100000) {
            ai_idle_step();
            process_game_messages();
            ++steps;
        }
        orders = num_of_ai_orders;
        benchmark::DoNotOptimize(steps);
    }
    state.counters["orders"] = orders;
}

void ComputerPart(benchmark::State& state)
{
    computer_part(state, false);
}
BENCHMARK(ComputerPart)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void ComputerPartAttacking(benchmark::State& state)
{
    computer_part(state, true);
}
BENCHMARK(ComputerPartAttacking)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// What every unit of the side asks of the rules at least once in its part:
// its movement area, and whether it sees each enemy.
void SearchAndSightPerUnit(benchmark::State& state)
{
    const MachineStateImage& start = battle_start();
    restore_machine_state(start);
    int units = 0;
    while (state.KeepRunning()) {
        int clear = 0;
        units = 0;
        for (int a = 0; a < gNumUnits; ++a) {
            const UnitData& u = gUnitDataTable[a];
            if (u.side != 0 || u.arrival_turn != 0 || u.hex < 0) {
                continue;
            }
            ++units;
            VOK_calculate_movement_area(a, 0, -1, 0, 0);
            for (int b = 0; b < gNumUnits; ++b) {
                if (gUnitDataTable[b].side != 0 && gUnitDataTable[b].hex >= 0) {
                    clear += VOK_unit_line_of_sight_to_hex(a, gUnitDataTable[b].hex);
                }
            }
        }
        benchmark::DoNotOptimize(clear);
    }
    state.counters["units"] = units;
}
BENCHMARK(SearchAndSightPerUnit)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    return bench::run_with_ratios(argc, argv, "Time against its yardstick",
                                  {
                                      {"ComputerPart/iterations:1/repeats:3", "SearchAndSightPerUnit/iterations:1/repeats:3"},
                                      {"ComputerPartAttacking/iterations:1/repeats:3",
                                       "SearchAndSightPerUnit/iterations:1/repeats:3"},
                                  });
}
