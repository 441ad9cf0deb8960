// The computer player's strength table: headless games of every demo battle,
// the computer on each side in turn, over ten seeds, against a side that
// never moves, against the simple opponent and against itself; wins, draws
// and losses, the mean victory-point margin and the men each side lost.
//
//   ai_strength [--seeds N] [--battle INDEX] [--out FILE] [--digests 1]
//
// The table is written to standard output (and to FILE when given) in the
// form kept in bench/ai_strength.md. With --digests every game's line gives
// the digest of the game's state at its end, so that a change meant to leave
// the computer's decisions alone can be checked game by game.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/ai_answers.h"
#include "ai/ai_records.h"
#include "ai/computer_player.h"
#include "ai/global_strategy.h"
#include "ai/order_source.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/clock.h"
#include "platform/machine_state.h"
#include "rules/battle_result.h"
#include "rules/battle_start.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/rest_and_supply.h"

namespace {

// The index is the file name that load_battle opens and --battle must match exactly; the name only
// appears in the table. So "--battle fenwick.nsc" gives the lines headed Fenwick Church.
struct Battle {
    const char* index;
    const char* name;
};

constexpr Battle kBattles[] = {
    {"ashford.nsc", "Ashford"},       {"fenwick.nsc", "Fenwick Church"}, {"wrenford.nsc", "Wrenford"},
    {"eldenmill.nsc", "Elden Mills"}, {"harrowgap.nsc", "Harrow Gap"},
};

// The values index kOpponentNames and are also the numbers --trace takes and the digest lines
// print, so a new opponent needs its name at the same place in that array.
enum Opponent { PASSIVE, SIMPLE, ITSELF };
const char* const kOpponentNames[] = {"passive side", "simple opponent", "itself"};

// One game's result, seen from the computer's side.
struct Game {
    // RESULT_DRAW when the game stopped before reaching its result phase.
    int level;    // the battle result level, seen from side 0
    int margin;   // the computer's victory points less the other side's
    int lost[2];  // men lost: [0] the computer's side, [1] the other side
    int attacks[4];  // the computer's attacks by kind: fire, close fire, melee, charge
    bool over;
};

// The attacks carried out, by the attacker's side and the attack's kind.
int g_attacks[2][4];
// The combat handler that was in place before counting_combat; play stores it before any message
// of the game is processed, since counting_combat calls it without a test for null.
void (*g_combat_handler)(const CombatPayload&) = nullptr;
bool g_trace = false;
bool g_map_every = false;
bool g_digests = false;

// Takes the combat handler's place in the message table, adds the attack to the tally and hands
// the payload on unchanged, so the counting does not alter the course of the game.
void counting_combat(const CombatPayload& p)
{
    // Unit and kind are used as array indexes below, so an attack with either out of range goes
    // uncounted, but is still handed on.
    if (p.unit >= 0 && p.unit < gNumUnits && p.kind >= 0 && p.kind < 4) {
        ++g_attacks[gUnitDataTable[p.unit].side == 1 ? 1 : 0][p.kind];
    }
    g_combat_handler(p);
}

// Sums over the seeds of one table line; count adds each game and format_row divides by the number
// of games.
struct Row {
    int wins = 0;
    int draws = 0;
    int losses = 0;
    long margin = 0;
    long lost_own = 0;
    long lost_other = 0;
    int unfinished = 0;
    int games = 0;
    long attacks[4] = {0, 0, 0, 0};
};

// Wounded, deserters and prisoners count as lost along with the killed: 10, 30, 5 and 5 make 50.
int men_lost(int side)
{
    const BattleStats& s = gBattleStats;
    return s.men_killed[side] + s.men_wounded[side] + s.men_deserted[side] + s.men_surrendered[side];
}

// One line a part: the time, both sides' points, the objectives' owners and
// who stands near them, and the attacks so far.
void trace_part()
{
    std::string line = "turn " + std::to_string(currentturn) + "." + std::to_string(currentpart) + " time " +
                       std::to_string(currenttime) + " VP " + std::to_string(gBattleStats.victory_pts[0]) + "/" +
                       std::to_string(gBattleStats.victory_pts[1]) + " |";
    for (int x = 0; x < gMapDesc.xsize && x < VOK_MAX_MAP_X; ++x) {
        for (int y = 0; y < gMapDesc.ysize && y < VOK_MAX_MAP_Y; ++y) {
            const WorldHex& h = gWorld[x][y];
            // Only hexes worth points to at least one side get an entry.
            if (h.victory_points[0] + h.victory_points[1] <= 0) {
                continue;
            }
            int near[2] = {0, 0};
            // 99 is the starting value, so "d99" for a side means that no unit of it was found
            // closer than that.
            int nearest[2] = {99, 99};
            for (int i = 0; i < gNumUnits; ++i) {
                const UnitData& u = gUnitDataTable[i];
                // Units with an arrival turn still set, or in state 3 or above, count neither as
                // near nor as nearest.
                if (u.arrival_turn != 0 || u.state >= 3) {
                    continue;
                }
                const int d = get_hex_distance(u.hex, make_hex_num(x, y));
                const int s = u.side == 1 ? 1 : 0;
                near[s] += d <= 3 ? 1 : 0;
                nearest[s] = d < nearest[s] ? d : nearest[s];
            }
            // An entry "1234:0/50 n2,1 d1,3" reads: hex 1234, owner 0, worth 50 to side 0; two
            // units of side 0 and one of side 1 within three hexes, the nearest of each at
            // distances 1 and 3.
            line += " " + std::to_string(make_hex_num(x, y)) + ":" + std::to_string(h.owner) + "/" +
                    std::to_string(h.victory_points[0]) + " n" + std::to_string(near[0]) + "," +
                    std::to_string(near[1]) + " d" + std::to_string(nearest[0]) + "," + std::to_string(nearest[1]);
        }
    }
    line += " | A0 ";
    for (int k = 0; k < 4; ++k) {
        line += std::to_string(g_attacks[0][k]) + (k < 3 ? "/" : "");
    }
    line += " A1 ";
    for (int k = 0; k < 4; ++k) {
        line += std::to_string(g_attacks[1][k]) + (k < 3 ? "/" : "");
    }
    (void)std::printf("%s lost %d/%d strategy %d/%d\n", line.c_str(), men_lost(0), men_lost(1), gGlobalStrategy[0],
                      gGlobalStrategy[1]);
}

// The map: objectives '*' (owner digit when held), units a/b by side (capitals two), river '~'.
void print_map()
{
    for (int y = 0; y < gMapDesc.ysize && y < VOK_MAX_MAP_Y; ++y) {
        // Row numbers below 10 get a leading space so that the columns line up.
        std::string row = y < 10 ? " " + std::to_string(y) : std::to_string(y);
        for (int x = 0; x < gMapDesc.xsize && x < VOK_MAX_MAP_X; ++x) {
            const WorldHex& h = gWorld[x][y];
            char c = '.';
            // The tests run from the weakest mark to the strongest, each overwriting the one
            // before: a hex with both bits 32 and 2 shows '~', an objective hides its terrain and
            // a unit hides both. Reordering them changes the map.
            if (h.features & 32768) {
                c = 'w';
            }
            if (h.features & (32 | 64)) {
                c = '=';
            }
            if (h.features & 2) {
                c = '~';
            }
            if (h.features & 65536) {
                c = '#';
            }
            if (h.victory_points[0] + h.victory_points[1] > 0) {
                c = h.owner == 0 ? '0' : h.owner == 1 ? '1' : '*';
            }
            // Only the first unit of a stack is drawn; its number is checked because it indexes
            // the unit table.
            if (h.num_units > 0 && h.unit_num[0] >= 0 && h.unit_num[0] < gNumUnits) {
                const UnitData& u = gUnitDataTable[h.unit_num[0]];
                const int cls = unit_class(h.unit_num[0]);
                // Class 1 gives i, 5 gives c, 7 and above g, 2 gives e, and whatever is left, such
                // as 3, 4 or 6, gives s.
                const char base = cls == 1 ? 'i' : cls == 5 ? 'c' : cls >= 7 ? 'g' : cls == 2 ? 'e' : 's';
                // Capitals lie 32 below the small letters in ASCII: 'i' is 105 and 'I' is 73.
                c = static_cast<char>(u.side == 0 ? base : base - 32);
            }
            row += ' ';
            row += c;
        }
        (void)std::printf("%s\n", row.c_str());
    }
}

// The side that comes on: the one holding fewer victory-hex points at the start.
int attacking_side()
{
    int held[2] = {0, 0};
    for (int x = 0; x < gMapDesc.xsize && x < VOK_MAX_MAP_X; ++x) {
        for (int y = 0; y < gMapDesc.ysize && y < VOK_MAX_MAP_Y; ++y) {
            const WorldHex& h = gWorld[x][y];
            if (h.owner == 0 || h.owner == 1) {
                // A hex counts with what it is worth to the side that owns it; hexes owned by
                // neither side add nothing.
                held[h.owner] += h.victory_points[h.owner];
            }
        }
    }
    // On a tie, including a battle where neither side holds points, side 0 is taken as the one
    // coming on.
    return held[0] <= held[1] ? 0 : 1;
}

// Leaves the battle started in the global state with the settings the games need; main captures
// that state straight afterwards. On failure it reports the error and returns false, and main then
// ends the run.
bool load_battle(const char* index)
{
    std::string error;
    if (!load_and_start_battle(index, &error)) {
        (void)std::fprintf(stderr, "ai_strength: %s: %s\n", index, error.c_str());
        return false;
    }
    // Units begin with the full movement allowance of their type.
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

// Plays one whole game from the captured start. The state is restored first, because the restore
// would overwrite what is set up after it; then the random numbers, clock and opponent are set,
// and the loop alternates one step of a side with the processing of its messages until the battle
// has a result or the step limit is reached.
Game play(const MachineStateImage& start, int computer, Opponent opponent, int seed)
{
    restore_machine_state(start);
    // Without this test a second game would store counting_combat as its own target, and the first
    // attack would then call itself without end.
    if (gMessageHandlers.combat != counting_combat) {
        g_combat_handler = gMessageHandlers.combat;
        gMessageHandlers.combat = counting_combat;
    }
    init_ai_for_new_game();
    install_headless_answers();
    // The random seed and the clock's start both come from the game's seed alone, so games differ
    // by seed but can be repeated: seed 3 gives 1864 here and 23757 for the clock.
    seed_ai_random(static_cast<std::uint32_t>(1861 + seed));
    set_manual_clock(static_cast<std::uint32_t>(seed) * 7919U, 0);
    const int other = 1 - computer;
    // Only the simple opponent is named here; with -1 no side is, and ai_idle_step then serves
    // both sides when the computer meets itself.
    ai_standin_side = opponent == SIMPLE ? other : -1;
    // Bounds a game that never reaches its result; it is then reported as not over.
    constexpr int kMostSteps = 200000;
    std::memset(g_attacks, 0, sizeof g_attacks);
    int part = -1;
    for (int step = 0; step < kMostSteps && BattlePhase != PHASE_BATTLE_RESULT; ++step) {
        // Turn and part make one number that changes with each part: turn 3 part 1 is 7, turn 4
        // part 0 is 8. The -1 above makes the first step print a line too.
        if (g_trace && currentturn * 2 + currentpart != part) {
            part = currentturn * 2 + currentpart;
            trace_part();
            if (g_map_every && currentpart == 0) {
                print_map();
            }
        }
        advance_manual_clock(10);
        // The passive side answers its turn with nothing but the end-turn message; the computer's
        // step is not run for it.
        if (opponent == PASSIVE && CurrentPlayer == other) {
            send_game_message(make_end_turn_message(other, SUPPLY_FULL));
        } else {
            ai_idle_step();
        }
        // Messages sent in this step are handled before the loop looks at the phase and the
        // current player again.
        process_game_messages();
    }
    ai_standin_side = -1;
    Game g{};
    g.over = BattlePhase == PHASE_BATTLE_RESULT;
    g.level = g.over ? battle_result_level : RESULT_DRAW;
    // Seen from the computer's side: with points 40/65 and the computer on side 1 the margin is
    // 25.
    g.margin = gBattleStats.victory_pts[computer] - gBattleStats.victory_pts[other];
    g.lost[0] = men_lost(computer);
    g.lost[1] = men_lost(other);
    for (int k = 0; k < 4; ++k) {
        g.attacks[k] = g_attacks[computer][k];
    }
    if (g_digests) {
        (void)std::printf("game side %d against %d seed %d: digest %016llx\n", computer, static_cast<int>(opponent), seed,
                          static_cast<unsigned long long>(game_state_digest()));
    }
    if (g_trace) {
        trace_part();
        print_map();
    }
    return g;
}

// Adds one game to the line, turning a level seen from side 0 into the computer's win or loss. A
// win for side 1 with the computer on side 1 makes both sides of the comparison false, hence
// equal, hence a win. A game that was not over counts as a draw and as unfinished.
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
    for (int k = 0; k < 4; ++k) {
        r.attacks[k] += g.attacks[k];
    }
}

// Writes each line to standard output and, when file is set, there too. It does not own the file:
// main opens and closes it.
struct Output {
    std::FILE* file = nullptr;
    // Flushed line by line, so finished lines can be read while the long run goes on.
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

// Turns the sums into means per game: a margin of 45 over 10 games prints as +4.5. Wins, draws and
// losses stay as counts, and a note follows the last column when games were not over.
std::string format_row(const char* battle, int computer, bool attacker, Opponent opponent, const Row& r)
{
    char text[512];
    // At least 1, so that a line without games prints zeros rather than dividing by zero.
    const double n = r.games > 0 ? r.games : 1;
    (void)std::snprintf(
        text, sizeof text, "| %s | %d (%s) | %s | %d | %d | %d | %+.1f | %.0f | %.0f | %.1f / %.1f / %.1f / %.1f |%s\n",
        battle, computer, attacker ? "comes on" : "holds", kOpponentNames[opponent], r.wins, r.draws, r.losses,
        static_cast<double>(r.margin) / n, static_cast<double>(r.lost_own) / n, static_cast<double>(r.lost_other) / n,
        static_cast<double>(r.attacks[0]) / n, static_cast<double>(r.attacks[1]) / n,
        static_cast<double>(r.attacks[2]) / n, static_cast<double>(r.attacks[3]) / n,
        r.unfinished > 0 ? (" " + std::to_string(r.unfinished) + " not over").c_str() : "");
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    int seeds = 10;
    const char* only = nullptr;
    const char* out_name = nullptr;
    const char* trace = nullptr;
    // Options are read in pairs of name and value, which is why --digests takes a 1. A last name
    // without a value is not looked at, and unknown pairs are passed over.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seeds") == 0) {
            seeds = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--battle") == 0) {
            only = argv[i + 1];
        } else if (std::strcmp(argv[i], "--out") == 0) {
            out_name = argv[i + 1];
        } else if (std::strcmp(argv[i], "--trace") == 0) {
            trace = argv[i + 1];
        } else if (std::strcmp(argv[i], "--digests") == 0) {
            g_digests = std::atoi(argv[i + 1]) != 0;
        }
    }
    // The game path points to a folder in the system's temporary directory, so files written there
    // stay out of the source tree, while the game data is read from the source directory.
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
    // Opened before the first game, which empties an existing file; if it cannot be opened, the
    // table goes to standard output alone.
    if (out_name) {
        out.file = std::fopen(out_name, "w");
    }
    out.line(
        "| battle | computer's side | against | wins | draws | losses | mean VP margin | men lost | men "
        "it killed | its attacks: fire / close fire / melee / charge |\n|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Battle& b : kBattles) {
        if (only && std::strcmp(only, b.index) != 0) {
            continue;
        }
        if (!load_battle(b.index)) {
            return 1;
        }
        // Must be asked of the freshly started battle, before a game changes who owns the hexes.
        const int attacker = attacking_side();
        // Captured once per battle, so its games share one start and the battle is not loaded
        // again for each.
        const MachineStateImage start = capture_machine_state();
        if (trace) {
            // One game, traced part by part: "SIDE,OPPONENT,SEED", the opponent 0 passive, 1 simple, 2 itself.
            int side = 0;
            // The defaults stand for whatever the text leaves out: "1,2" plays side 1 against
            // itself with seed 1.
            int opponent = 0;
            int seed = 1;
            (void)std::sscanf(trace, "%d,%d,%d", &side, &opponent, &seed);
            g_trace = true;
            g_map_every = std::getenv("AI_STRENGTH_MAPS") != nullptr;
            const Game g = play(start, side, static_cast<Opponent>(opponent), seed);
            (void)std::printf("result level %d margin %d lost %d killed %d attacks %d/%d/%d/%d\n", g.level, g.margin,
                              g.lost[0], g.lost[1], g.attacks[0], g.attacks[1], g.attacks[2], g.attacks[3]);
            // A trace ends the run after one game, on the first battle that passed the --battle
            // test; without that option this is Ashford.
            return 0;
        }
        // The side coming on is listed first. Two sides against three opponents give six lines a
        // battle, 60 games at ten seeds.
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
