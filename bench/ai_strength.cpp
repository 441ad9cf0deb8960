// The computer player's strength table: headless games of every demo battle,
// the computer on each side in turn, over ten seeds, against a side that
// never moves, against the simple opponent and against itself; wins, draws
// and losses, the mean victory-point margin and the men each side lost.
//
//   ai_strength [--seeds N] [--battle INDEX] [--out FILE]
//
// The table is written to standard output (and to FILE when given) in the
// form kept in bench/ai_strength.md.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/ai_answers.h"
#include "ai/ai_records.h"
#include "ai/computer_player.h"
#include "ai/order_source.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/vok_support.h"
#include "data/vok_tables.h"
#include "platform/clock.h"
#include "platform/machine_state.h"
#include "rules/battle_result.h"
#include "rules/battle_start.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/rest_and_supply.h"

namespace {

struct Battle {
    const char* index;
    const char* name;
};

constexpr Battle kBattles[] = {
    {"ashford.nsc", "Ashford"},       {"fenwick.nsc", "Fenwick Church"}, {"wrenford.nsc", "Wrenford"},
    {"eldenmill.nsc", "Elden Mills"}, {"harrowgap.nsc", "Harrow Gap"},
};

enum Opponent { PASSIVE, SIMPLE, ITSELF };
const char* const kOpponentNames[] = {"passive side", "simple opponent", "itself"};

// One game's result, seen from the computer's side.
struct Game {
    int level;    // the battle result level, seen from side 0
    int margin;   // the computer's victory points less the other side's
    int lost[2];  // men lost: [0] the computer's side, [1] the other side
    bool over;
};

struct Row {
    int wins = 0;
    int draws = 0;
    int losses = 0;
    long margin = 0;
    long lost_own = 0;
    long lost_other = 0;
    int unfinished = 0;
    int games = 0;
};

int men_lost(int side)
{
    const BattleStats& s = gBattleStats;
    return s.men_killed[side] + s.men_wounded[side] + s.men_deserted[side] + s.men_surrendered[side];
}

// The side that comes on: the one holding fewer victory-hex points at the start.
int attacking_side()
{
    int held[2] = {0, 0};
    for (int x = 0; x < gMapDesc.xsize && x < VOK_MAX_MAP_X; ++x) {
        for (int y = 0; y < gMapDesc.ysize && y < VOK_MAX_MAP_Y; ++y) {
            const WorldHex& h = gWorld[x][y];
            if (h.owner == 0 || h.owner == 1) {
                held[h.owner] += h.victory_points[h.owner];
            }
        }
    }
    return held[0] <= held[1] ? 0 : 1;
}

bool load_battle(const char* index)
{
    std::string error;
    if (!load_and_start_battle(index, &error)) {
        (void)std::fprintf(stderr, "ai_strength: %s: %s\n", index, error.c_str());
        return false;
    }
    for (int i = 0; i < gNumUnits; ++i) {
        gUnitDataTable[i].move_points = unit_type(i).movement;
    }
    // The computer plays both sides on this machine, with fog of war and line of sight.
    GameType = 2;
    AutoPlay = 1;
    play_level = 2;
    FOW = 1;
    LOS = 1;
    return true;
}

Game play(const MachineStateImage& start, int computer, Opponent opponent, int seed)
{
    restore_machine_state(start);
    init_ai_for_new_game();
    install_headless_answers();
    seed_ai_random(static_cast<std::uint32_t>(1861 + seed));
    set_manual_clock(static_cast<std::uint32_t>(seed) * 7919U, 0);
    const int other = 1 - computer;
    ai_standin_side = opponent == SIMPLE ? other : -1;
    constexpr int kMostSteps = 200000;
    for (int step = 0; step < kMostSteps && BattlePhase != PHASE_BATTLE_RESULT; ++step) {
        advance_manual_clock(10);
        if (opponent == PASSIVE && CurrentPlayer == other) {
            send_game_message(make_end_turn_message(other, SUPPLY_FULL));
        } else {
            ai_idle_step();
        }
        process_game_messages();
    }
    ai_standin_side = -1;
    Game g{};
    g.over = BattlePhase == PHASE_BATTLE_RESULT;
    g.level = g.over ? battle_result_level : RESULT_DRAW;
    g.margin = gBattleStats.victory_pts[computer] - gBattleStats.victory_pts[other];
    g.lost[0] = men_lost(computer);
    g.lost[1] = men_lost(other);
    return g;
}

void count(Row& r, const Game& g, int computer)
{
    ++r.games;
    const bool side0_won = g.level == RESULT_MAJOR_VICTORY_0 || g.level == RESULT_MINOR_VICTORY_0;
    const bool side1_won = g.level == RESULT_MAJOR_VICTORY_1 || g.level == RESULT_MINOR_VICTORY_1;
    if (!side0_won && !side1_won) {
        ++r.draws;
    } else if (side0_won == (computer == 0)) {
        ++r.wins;
    } else {
        ++r.losses;
    }
    r.margin += g.margin;
    r.lost_own += g.lost[0];
    r.lost_other += g.lost[1];
    r.unfinished += g.over ? 0 : 1;
}

struct Output {
    std::FILE* file = nullptr;
    void line(const std::string& text) const
    {
        (void)std::fputs(text.c_str(), stdout);
        (void)std::fflush(stdout);
        if (file) {
            (void)std::fputs(text.c_str(), file);
            (void)std::fflush(file);
        }
    }
};

std::string format_row(const char* battle, int computer, bool attacker, Opponent opponent, const Row& r)
{
    char text[512];
    const double n = r.games > 0 ? r.games : 1;
    (void)std::snprintf(text, sizeof text, "| %s | %d (%s) | %s | %d | %d | %d | %+.1f | %.0f | %.0f |%s\n", battle,
                        computer, attacker ? "comes on" : "holds", kOpponentNames[opponent], r.wins, r.draws, r.losses,
                        static_cast<double>(r.margin) / n, static_cast<double>(r.lost_own) / n,
                        static_cast<double>(r.lost_other) / n,
                        r.unfinished > 0 ? (" " + std::to_string(r.unfinished) + " not over").c_str() : "");
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    int seeds = 10;
    const char* only = nullptr;
    const char* out_name = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seeds") == 0) {
            seeds = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--battle") == 0) {
            only = argv[i + 1];
        } else if (std::strcmp(argv[i], "--out") == 0) {
            out_name = argv[i + 1];
        }
    }
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "ironvale_ai_strength";
    std::filesystem::create_directories(scratch / "savegame");
    std::filesystem::create_directories(scratch / "netsaves");
    (void)std::snprintf(gGamePath, BASE_PATH_LEN, "%s", scratch.c_str());
    (void)std::snprintf(gSecondLocation, BASE_PATH_LEN, "%s/gamedata", IRONVALE_SOURCE_DIR);
    install_ai_hooks();
    std::string error;
    if (!load_rule_tables(&error)) {
        (void)std::fprintf(stderr, "ai_strength: %s\n", error.c_str());
        return 1;
    }
    Output out;
    if (out_name) {
        out.file = std::fopen(out_name, "w");
    }
    out.line("| battle | computer's side | against | wins | draws | losses | mean VP margin | men lost | men "
             "it killed |\n|---|---|---|---|---|---|---|---|---|\n");
    for (const Battle& b : kBattles) {
        if (only && std::strcmp(only, b.index) != 0) {
            continue;
        }
        if (!load_battle(b.index)) {
            return 1;
        }
        const int attacker = attacking_side();
        const MachineStateImage start = capture_machine_state();
        for (const int computer : {attacker, 1 - attacker}) {
            for (const Opponent opponent : {PASSIVE, SIMPLE, ITSELF}) {
                Row r;
                for (int seed = 1; seed <= seeds; ++seed) {
                    count(r, play(start, computer, opponent, seed), computer);
                }
                out.line(format_row(b.name, computer, computer == attacker, opponent, r));
            }
        }
    }
    if (out.file) {
        (void)std::fclose(out.file);
    }
    return 0;
}
