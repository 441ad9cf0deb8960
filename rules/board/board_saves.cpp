// The board engine's game files in play: the save, the staged load and the game-state defaults.
#include "rules/board/board_saves.h"

#include <cstring>
#include <memory>

#include "data/battle_state.h"
#include "data/board/board_game_file.h"
#include "data/board/board_geometry.h"
#include "data/campaign_index.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/rule_tables.h"
#include "data/wait_message.h"
#include "platform/digest.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/trace_log.h"
#include "rules/board/board_casualties.h"
#include "rules/board/board_morale.h"
#include "rules/board/board_reinforcements.h"
#include "rules/message_layer.h"
#include "rules/rule_engine.h"

BoardSavedState gBoardState;

namespace {

// The option bytes that come from the file: the rules level, the lines of
// fire and of sight, and the fog of war. The others (sound, music, video,
// display) stay this machine's.
enum : int { OPT_PLAY_LEVEL = 8, OPT_LOF = 9, OPT_LOS = 10, OPT_FOW = 11 };

void digest_board_state(Digest& d, const void* address, std::size_t)
{
    const auto& s = *static_cast<const BoardSavedState*>(address);
    for (const auto& side : s.totals) {
        for (const std::int32_t v : side) {
            d.add_int(v);
        }
    }
    for (const std::int32_t v : {s.confed_reassign, s.union_reassign, s.weapon_captures[0], s.weapon_captures[1],
                                 s.weapon_captures[2], s.weapon_captures[3], s.reserved_10, s.reserved_41,
                                 s.reserved_42, s.current_campaign, s.current_battle_of_campaign}) {
        d.add_int(v);
    }
}

GAME_STATE_DIGESTED(gBoardState, digest_board_state);

// The mark of a saved game that keeps the sequence of the game's orders.
constexpr std::int32_t kSequenceKept = 1;

const char* const kSavingGame[] = {"Please wait", "Saving Game"};
const char* const kSavingScenario[] = {"Please wait", "Saving Scenario"};
const char* const kLoadingGame[] = {"Please wait", "Loading Saved Game"};

bool refuse(std::string* error, const std::string& text)
{
    if (error) {
        *error = text;
    }
    return false;
}

// The block's values from the game in play.
BoardSavedState state_in_play()
{
    BoardSavedState s = gBoardState;
    s.game_type = GameType;
    if (gNumMachines > 1) {
        // Who plays which side, from the leading machine's view.
        const int leader_side = net_guest ? 1 - LocalSide : LocalSide;
        s.game_type = leader_side == 0 ? BOARD_GAME_TYPE_LEADER_SIDE_0 : BOARD_GAME_TYPE_LEADER_SIDE_1;
    }
    // The dice of the orders to come: the game's seed and its place in the
    // sequence, kept in reserved words (marked by the third).
    s.reserved_17 = static_cast<std::int32_t>(gGameSeed);
    s.reserved_18 = gMessageSequence;
    s.reserved_21 = kSequenceKept;
    s.ai_turn = currentturn;
    s.auto_play = AutoPlay != 0 ? 1 : 0;
    s.options[OPT_PLAY_LEVEL] = static_cast<std::uint8_t>(play_level);
    s.options[OPT_LOF] = static_cast<std::uint8_t>(LOF);
    s.options[OPT_LOS] = static_cast<std::uint8_t>(LOS);
    s.options[OPT_FOW] = static_cast<std::uint8_t>(FOW);
    // The selection is this machine's and may be stale: the file holds it
    // only where its load takes it back, else none.
    s.current_unit = CurrentUnit >= 0 && CurrentUnit < gBoardBattle.NumOfUnitsOnBoard ? CurrentUnit : -1;
    s.num_terrain_mods = gBoardBattle.num_terrain_mods;
    s.current_player = CurrentPlayer;
    s.settings = gBoardBattle.settings;
    s.current_phase = CurrentPlayer == 0 ? BOARD_STATE_FIRST_PART : BOARD_STATE_SECOND_PART;
    s.current_hex = board_cell_hex(gBoardBattle, CurrentHex / 100, CurrentHex % 100) == CurrentHex ? CurrentHex : -1;
    s.enemy_hex = board_cell_hex(gBoardBattle, EnemyHex / 100, EnemyHex % 100) == EnemyHex ? EnemyHex : -1;
    (void)std::snprintf(s.battle_folder, sizeof s.battle_folder, "%s", gDataBattleFolder);
    s.currentturn = currentturn;
    s.currenttime = currenttime;
    (void)std::snprintf(s.date_text, sizeof s.date_text, "%s", gBattleDateText);
    s.current_data_battle = current_data_battle;
    return s;
}

// Puts the read state's values in play; the sides this machine plays come
// from the file's kind (and, between two machines, the machine's role).
void install_state(const BoardSavedState& s, int local_side, int auto_play)
{
    gBoardState = s;
    if (gNumMachines < 2) {
        GameType = s.game_type;
    }
    play_level = s.options[OPT_PLAY_LEVEL];
    LOF = s.options[OPT_LOF];
    LOS = s.options[OPT_LOS];
    FOW = s.options[OPT_FOW];
    CurrentUnit = s.current_unit;
    EnemyUnit = -1;
    CurrentPlayer = s.current_player;
    CurrentHex = s.current_hex;
    EnemyHex = s.enemy_hex;
    (void)std::snprintf(gDataBattleFolder, sizeof gDataBattleFolder, "%s", s.battle_folder);
    currentturn = s.currentturn;
    currenttime = s.currenttime;
    (void)std::snprintf(gBattleDateText, sizeof gBattleDateText, "%s", s.date_text);
    current_data_battle = s.current_data_battle;
    LocalSide = local_side;
    AutoPlay = auto_play;
    BattlePhase = s.current_phase == BOARD_STATE_FIRST_PART ? PHASE_FIRST_PART : PHASE_SECOND_PART;
    if (s.reserved_21 == kSequenceKept) {
        gGameSeed = static_cast<std::uint32_t>(s.reserved_17);
        gMessageSequence = s.reserved_18;
    } else {
        // A file without the sequence (of an installed copy): every machine
        // that loads it starts the sequence alike from the board it holds.
        start_game_sequence(digest_board_battle(gBoardBattle));
    }
}

}  // namespace

void board_one_machine_sides(int game_type, int current_player, int* local_side, int* auto_play)
{
    const int plain = plain_game_type(game_type);
    if (plain == GAME_TYPE_COMPUTER_SIDE_1) {
        *local_side = 0;
    } else if (plain == GAME_TYPE_COMPUTER_SIDE_0) {
        *local_side = 1;
    }
    const bool computer_moves = plain == GAME_TYPE_COMPUTER_BOTH ||
                                (plain == GAME_TYPE_COMPUTER_SIDE_1 && current_player == 1) ||
                                (plain == GAME_TYPE_COMPUTER_SIDE_0 && current_player == 0);
    *auto_play = computer_moves ? 1 : 0;
}

bool board_two_machine_sides(int game_type, bool leading_machine, int saved_phase, int* local_side, int* auto_play)
{
    if (game_type != BOARD_GAME_TYPE_LEADER_SIDE_0 && game_type != BOARD_GAME_TYPE_LEADER_SIDE_1) {
        return false;
    }
    const int leader_side = game_type == BOARD_GAME_TYPE_LEADER_SIDE_0 ? 0 : 1;
    const int side = leading_machine ? leader_side : 1 - leader_side;
    const int side_to_move = saved_phase == BOARD_STATE_FIRST_PART ? 0 : 1;
    *local_side = side;
    *auto_play = side == side_to_move ? 0 : 1;
    return true;
}

bool write_board_game_file(const char* path, bool as_saved_game, std::string* error)
{
    if (as_saved_game && currentturn != 1 && board_game_has_computer_side(GameType)) {
        return refuse(error, "The computer player's plans cannot be saved yet: the game was not saved");
    }
    nowait_message(0, 2, as_saved_game ? kSavingGame : kSavingScenario);
    tarni_log(TRACE_GENERAL, as_saved_game ? "Saving saved game (%s)" : "Saving scenario (%s)", path ? path : "");
    BoardSavedState state{};
    if (as_saved_game) {
        state = state_in_play();
    }
    const bool written = write_board_game_bytes(path, gBoardBattle, as_saved_game ? &state : nullptr, error);
    close_nowait_message();
    return written;
}

bool save_board_game(const char* path, std::string* error)
{
    return write_board_game_file(path, true, error);
}

bool load_board_game_file(const char* path, bool is_saved_game, bool campaign, std::string* error)
{
    // The army a campaign carries from battle to battle joins the load with the board campaign.
    if (is_saved_game) {
        nowait_message(0, 2, kLoadingGame);
    }
    tarni_log(TRACE_GENERAL, is_saved_game ? "Loading saved game (%s)" : "Loading scenario (%s)", path ? path : "");
    // The staging records are kept for the run, as the battle in play is: a
    // load fills them afresh and copies the rows in use into play.
    static const auto staging = std::make_unique<BoardBattle>();
    static const auto state = std::make_unique<BoardSavedState>();
    std::string fault;
    bool read = path && *path &&
                read_board_game_bytes(path, is_saved_game ? BOARD_FILE_SAVED_GAME : BOARD_FILE_SCENARIO, gBoardBattle,
                                      staging.get(), state.get(), &fault, campaign);
    if (!path || !*path) {
        fault = "No file name was given for the game file";
    }
    int local_side = LocalSide;
    int auto_play = 0;
    if (read && is_saved_game) {
        if (gNumMachines > 1) {
            if (!board_two_machine_sides(state->game_type, net_guest == 0, state->current_phase, &local_side,
                                         &auto_play)) {
                fault = std::string(path) + ", state block, GameType: " + std::to_string(state->game_type) +
                        " is not a two-machine game (This is not a modem save game)";
                read = false;
            }
        } else {
            board_one_machine_sides(state->game_type, state->current_player, &local_side, &auto_play);
        }
    }
    if (is_saved_game) {
        close_nowait_message();
    }
    if (!read) {
        return refuse(error, fault);
    }

    // The file read whole: it goes into play.
    finish_board_battle(staging.get(), is_saved_game);
    reset_game_state();
    copy_read_board_battle(*staging, &gBoardBattle);
    for (const int unit : find_units_that_cannot_enter(gBoardBattle)) {
        tarni_log(TRACE_GENERAL, "Reinforcement %d (%.31s) can enter at none of its area's hexes", unit,
                  gBoardBattle.s_unit_data[unit].name);
    }
    fill_turn_time_table(gTurnTimes);
    choose_rule_engine(ENGINE_BOARD);
    if (is_saved_game) {
        install_state(*state, local_side, auto_play);
    } else {
        // NOLINTNEXTLINE(bugprone-signed-char-misuse): a small signed number, not a character
        currenttime = gBoardBattle.settings.start_time;
        BattlePhase = PHASE_FIRST_PART;
        setup_units_morale(-1);
        // The dice of the battle's orders come from its board as it stands now.
        start_game_sequence(digest_board_battle(gBoardBattle));
    }
    shell_hooks.update_main_window_title();
    if (is_saved_game) {
        const int old_state = CurrentPhase;
        const int selected_hex = CurrentHex;
        const int enemy_hex = EnemyHex;
        CurrentPhase = state->current_phase;
        shell_hooks.change_phase(old_state, state->current_phase);
        CurrentHex = selected_hex;
        EnemyHex = enemy_hex;
    }
    return true;
}

bool load_board_saved_game(const char* path, std::string* error)
{
    return load_board_game_file(path, true, false, error);
}

void reset_game_state()
{
    CurrentHex = EnemyHex = CurrentUnit = EnemyUnit = -1;
    set_board_saved_state_defaults(&gBoardState);
    gBoardBattleLosses = BoardBattleLosses{};
    gBoardBattle.NumOfReinfAreas = 0;
    std::memset(gBoardBattle.reinf_arrived, 0, sizeof gBoardBattle.reinf_arrived);
    gBoardBattle.NumMoveableUnits = 0;
    gBoardBattle.NumOfUnitsOnBoard = 0;
    gBoardBattle.num_terrain_rows = 11;
    currenttime = 7;
    currentturn = 1;
    AutoPlay = 0;
    CurrentPlayer = 0;
}

namespace {

void reset_board_saves()
{
    set_board_saved_state_defaults(&gBoardState);
    gBoardBattleLosses = BoardBattleLosses{};
}

}  // namespace

RESET_ENTRY(reset_board_saves);
