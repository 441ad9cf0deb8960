// The computer player on the battle of the largest size, its armies drawn up
// facing each other across the river: one whole part of the computer's side
// (its plan and every order carried out, up to its end-of-turn order) in which
// its units advance and attack, and one in which its side holds the battle's
// victory points and so defends them, each beside one reachable-hex search
// and one line-of-sight pass to every enemy for each unit that acted in the
// attack.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/ai_records.h"
#include "ai/computer_player.h"
#include "bench/ratio_report.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "rules/battle_start.h"
#include "rules/message_layer.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement_area.h"

namespace {

// Each side's units one to a hex in a block 18 columns wide, side 0 from
// column 30 to 47 and side 1 from 52 to 69: the fronts five columns apart,
// the river between them.
void draw_up_armies()
{
    constexpr int kFirstColumn = 30;
    constexpr int kWidth = 18;
    constexpr int kFirstRow = 8;
    int placed[2] = {0, 0};
    for (int i = 0; i < gNumUnits; ++i) {
        UnitData& u = gUnitDataTable[i];
        if (u.hex < 0 || u.side < 0 || u.side > 1) {
            continue;
        }
        const int n = placed[u.side]++;
        const int column =
            u.side == 0 ? kFirstColumn + kWidth - 1 - n % kWidth : 100 - kFirstColumn - kWidth + n % kWidth;
        u.hex = make_hex_num(column, (kFirstRow + n / kWidth) % VOK_MAX_MAP_Y);
        split_hex_num(u.hex, &u.arrx, &u.arry);
    }
    update_all_hex_links();
}

struct Start {
    MachineStateImage attacking;  // the computer's units' morale at its top
    MachineStateImage holding;    // as attacking, its side the holder of the victory points
};

// The maximum-size battle the build writes, started, its armies drawn up,
// with the computer playing side 0 at its first part; every unit has its full
// allowance and is spotted.
const Start& battle_start()
{
    static Start start;
    static bool made = false;
    if (made) {
        return start;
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
    draw_up_armies();
    for (int i = 0; i < gNumUnits; ++i) {
        gUnitDataTable[i].move_points = unit_type(i).movement;
        gUnitDataTable[i].spotted = 1;
    }
    CurrentPlayer = 0;
    GameType = 2;
    AutoPlay = 1;
    for (int i = 0; i < gNumUnits; ++i) {
        if (gUnitDataTable[i].side == 0) {
            gUnitDataTable[i].morale = 100;
        }
    }
    start.attacking = capture_machine_state();
    // Side 0 held the battle's victory points at its start: the computer's
    // global strategy is to defend them.
    gOrigVictoryPoints[0] = 100;
    gOrigVictoryPoints[1] = 0;
    start.holding = capture_machine_state();
    made = true;
    return start;
}

bool only_the_end_order_left()
{
    return current_ai_order_num == num_of_ai_orders - 1 &&
           ai_orders[current_ai_order_num].order_type == AI_ORDER_END_TURN;
}

// The units of side 0 that moved, or fought, in the part played from the
// table as it was before.
std::vector<int> units_that_acted(const std::vector<UnitData>& before, int* moved)
{
    std::vector<int> acted;
    *moved = 0;
    for (int i = 0; i < gNumUnits && i < static_cast<int>(before.size()); ++i) {
        const UnitData& b = before[static_cast<std::size_t>(i)];
        const UnitData& u = gUnitDataTable[i];
        if (b.side != 0 || b.arrival_turn != 0 || b.hex < 0) {
            continue;
        }
        *moved += u.hex != b.hex ? 1 : 0;
        if (u.hex != b.hex || u.combats_this_turn != b.combats_this_turn || u.men != b.men) {
            acted.push_back(i);
        }
    }
    return acted;
}

// One part of the computer's side from the start given: the units that acted in it.
std::vector<int> play_computer_part(const MachineStateImage& start, benchmark::State* state, int* moved, int* orders)
{
    if (state) {
        state->PauseTiming();
    }
    restore_machine_state(start);
    init_ai_for_new_game();
    const std::vector<UnitData> before(gUnitDataTable, gUnitDataTable + gNumUnits);
    if (state) {
        state->ResumeTiming();
    }
    int steps = 0;
    ai_idle_step();
    while (!only_the_end_order_left() && CurrentPlayer == 0 && steps < 100000) {
        ai_idle_step();
        process_game_messages();
        ++steps;
    }
    benchmark::DoNotOptimize(steps);
    if (state) {
        state->PauseTiming();
    }
    *orders = num_of_ai_orders;
    std::vector<int> acted = units_that_acted(before, moved);
    if (state) {
        state->ResumeTiming();
    }
    return acted;
}

// The units that act in the attacking part, found once by playing it.
const std::vector<int>& acting_units()
{
    static std::vector<int> units;
    static bool found = false;
    if (!found) {
        int moved = 0;
        int orders = 0;
        units = play_computer_part(battle_start().attacking, nullptr, &moved, &orders);
        found = true;
    }
    return units;
}

void computer_part(benchmark::State& state, const MachineStateImage& start)
{
    int orders = 0;
    int moved = 0;
    std::size_t acted = 0;
    for (auto _ : state) {
        (void)_;
        acted = play_computer_part(start, &state, &moved, &orders).size();
    }
    state.counters["orders"] = orders;
    state.counters["moved"] = moved;
    state.counters["acted"] = static_cast<double>(acted);
    // The digest of the state the part ends in: a change meant to make the
    // computer faster, not to change what it decides, keeps it.
    char label[32];
    (void)std::snprintf(label, sizeof label, "end %016llx", static_cast<unsigned long long>(game_state_digest()));
    state.SetLabel(label);
}

void ComputerPartAttacking(benchmark::State& state)
{
    computer_part(state, battle_start().attacking);
}
BENCHMARK(ComputerPartAttacking)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void ComputerPartHolding(benchmark::State& state)
{
    computer_part(state, battle_start().holding);
}
BENCHMARK(ComputerPartHolding)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// What every unit that acts asks of the rules at least once in its part: its
// movement area, and whether it sees each enemy.
void SearchAndSightPerActingUnit(benchmark::State& state)
{
    const std::vector<int>& units = acting_units();
    restore_machine_state(battle_start().attacking);
    for (auto _ : state) {
        (void)_;
        int clear = 0;
        for (const int a : units) {
            VOK_calculate_movement_area(a, 0, -1, 0, 0);
            for (int b = 0; b < gNumUnits; ++b) {
                if (gUnitDataTable[b].side != 0 && gUnitDataTable[b].hex >= 0) {
                    clear += VOK_unit_line_of_sight_to_hex(a, gUnitDataTable[b].hex);
                }
            }
        }
        benchmark::DoNotOptimize(clear);
    }
    state.counters["units"] = static_cast<double>(units.size());
}
BENCHMARK(SearchAndSightPerActingUnit)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    return bench::run_with_ratios(
        argc, argv, "Time against its yardstick",
        {
            {"ComputerPartAttacking/iterations:1/repeats:3", "SearchAndSightPerActingUnit/iterations:1/repeats:3"},
            {"ComputerPartHolding/iterations:1/repeats:3", "SearchAndSightPerActingUnit/iterations:1/repeats:3"},
        });
}
