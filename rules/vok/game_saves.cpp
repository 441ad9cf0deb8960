// The save and load of a vok game in play.
#include "rules/vok/game_saves.h"

#include <cstring>
#include <memory>
#include <vector>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/rule_tables.h"
#include "data/saved_game.h"
#include "data/wait_message.h"
#include "platform/support.h"
#include "rules/battle_result.h"
#include "rules/combat_state.h"
#include "rules/message_layer.h"
#include "rules/vok/command_range.h"
#include "rules/vok/leader_replacement.h"
#include "rules/vok/turn_changeover.h"

namespace {

const char* const kSavingLines[] = {"Please Wait", "Game is being saved."};
const char* const kLoadingLines[] = {"Please Wait", "Loading and Initializing Data"};

void tell_player(const std::string& fault)
{
    request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "", "%s", fault.c_str());
}

}  // namespace

bool save_game_files(const char* index_name, std::string* error, const std::string& turn_file)
{
    std::string refusal;
    if (!check_saved_game_name(index_name, saved_game_folder(gNumMachines), &refusal)) {
        tell_player(refusal);
        if (error) {
            *error = refusal;
        }
        return false;
    }
    SavedGameSettings settings = saved_game_settings_in_play();
    settings.game_seed = static_cast<int>(gGameSeed);
    settings.message_sequence = gMessageSequence;
    for (int side = 0; side < 2; ++side) {
        settings.morale_VP[side] = morale_victory_points[side];
        settings.next_leader_id[side] = gNextLeaderId[side];
    }
    settings.victory_weights[0] = victoryweightp1;
    settings.victory_weights[1] = victoryweightp2;
    settings.battle_result = battle_result_level;
    settings.result_booked = battle_result_counted;
    std::vector<std::string> dropped;
    std::string fault;
    // The save the game makes by itself between parts goes without a notice.
    const bool noticed = std::strcmp(index_name, RECENT_SAVE_NAME) != 0;
    if (noticed) {
        nowait_message(0, 2, kSavingLines);
    }
    const bool saved =
        write_saved_game(index_name, saved_game_folder(gNumMachines), settings, &dropped, &fault, turn_file);
    if (noticed) {
        close_nowait_message();
    }
    for (const std::string& warning : dropped) {
        warning_message("%s", warning.c_str());
    }
    if (!saved) {
        tell_player(fault);
        if (error) {
            *error = fault;
        }
    }
    return saved;
}

void autosave_recent_game()
{
    // No request goes to the other machine (broadcast_save_game): it carries
    // out the same end of part and saves here itself.
    save_game_files(RECENT_SAVE_NAME, nullptr);
}

int load_game_files(const char* index_name, std::string* error)
{
    auto image = std::make_unique<SavedGameImage>();
    std::string fault;
    nowait_message(0, 2, kLoadingLines);
    const SavedGameRead read = read_saved_game(index_name, saved_game_folder(gNumMachines), image.get(), &fault);
    if (read != SavedGameRead::Read) {
        close_nowait_message();
    }
    if (read == SavedGameRead::NoIndex && gSessionType == SESSION_EMAIL) {
        if (error) {
            *error = fault;
        }
        return LOAD_GAME_NO_SESSION_INDEX;
    }
    if (read != SavedGameRead::Read || !reload_tile_info(&fault)) {
        close_nowait_message();
        tell_player(fault);
        if (error) {
            *error = fault;
        }
        return LOAD_GAME_REFUSED;
    }

    install_saved_game(*image);
    take_local_side_from_chosen_side();
    // A battle saved after its end was booked at its end: the load keeps that,
    // so that the result is never booked twice.
    battle_result_level = image->settings.battle_result;
    battle_result_counted = image->settings.result_booked;
    for (int side = 0; side < 2; ++side) {
        morale_victory_points[side] = image->settings.morale_VP[side];
        // Ids given before the save are not given again, even those no leader
        // of the table holds any more.
        if (image->settings.next_leader_id[side] > 0) {
            gNextLeaderId[side] = image->settings.next_leader_id[side];
        }
    }
    raise_next_leader_ids_to_table();
    if (image->settings.has_sequence) {
        gGameSeed = static_cast<std::uint32_t>(image->settings.game_seed);
        gMessageSequence = image->settings.message_sequence;
    } else {
        // A save from before the sequence was kept: every machine that loads
        // it starts the sequence alike from the armies it holds.
        start_game_sequence();
    }
    // The weights the game was scored with; an older file gives none, and a
    // game of this machine alone then takes this machine's.
    if (image->settings.victory_weights[0] >= 0 && image->settings.victory_weights[1] >= 0) {
        set_victory_weights(image->settings.victory_weights[0], image->settings.victory_weights[1]);
    } else if (gNumMachines < 2) {
        take_victory_weights_from_settings();
    }
    ai_hooks.VOK_reset_ai_groups();
    battle_view_hooks.build_units_to_move_list(CurrentPlayer);
    battle_view_hooks.reset_overview_frame();
    battle_view_hooks.compute_unit_strength_classes();
    update_command_range_flags();
    // A game against the computer takes its kind from the sides; a game of
    // two machines stays one.
    if (GameType == GAME_TYPE_UNDECIDED && gNumMachines < 2) {
        GameType = humanside == CurrentScenario.first_player ? GAME_TYPE_COMPUTER_SIDE_1 : GAME_TYPE_COMPUTER_SIDE_0;
    }

    // A campaign battle saved at its end, as the end offers: it is over, and
    // its result screen comes next, with the result it booked.
    if (campaign_battle_over) {
        BattlePhase = PHASE_BATTLE_RESULT;
        CurrentPlayer = 0;
        AutoPlay = 0;
        close_nowait_message();
        shell_hooks.update_main_window_title();
        const int old_state = CurrentPhase;
        CurrentPhase = PHASE_BATTLE_RESULT;
        shell_hooks.change_phase(old_state, PHASE_BATTLE_RESULT);
        return LOAD_GAME_DONE;
    }

    // One part back, so that the changeover's end of that part lands on the saved one.
    if (currentpart != 0) {
        currentpart = 0;
        BattlePhase = PHASE_FIRST_PART;
    } else {
        --currentturn;
        --currenttime;
        currentpart = 1;
        BattlePhase = PHASE_SECOND_PART;
    }
    battle_view_hooks.VOK_load_hex_sprite_pages(1);
    battle_view_hooks.load_battle_pictures();
    gLoading = 1;
    ai_hooks.reset_ai_current_units();
    close_nowait_message();
    const int unit = CurrentUnit;
    VOK_end_side_turn(0);
    CurrentUnit = unit;
    gLoading = 0;
    battle_view_hooks.select_current_unit();
    // The view goes to the selection the game was saved with, when it is of the army seen here.
    battle_view_hooks.center_view_on_army();
    battle_view_hooks.refresh_map_window(1);
    shell_hooks.update_main_window_title();
    return LOAD_GAME_DONE;
}
