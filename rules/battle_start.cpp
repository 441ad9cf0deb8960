// The start of a battle, or of the editor, on the tables a load put into play.
#include "rules/battle_start.h"

#include "data/battle_state.h"
#include "data/campaign_deltas.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/scenario_info.h"
#include "data/vok/vok_tables.h"
#include "rules/battle_result.h"
#include "rules/campaign_steps.h"
#include "rules/combat_state.h"
#include "rules/message_layer.h"
#include "rules/vok/command_range.h"
#include "rules/vok/turn_changeover.h"

void start_loaded_battle(LoadKind kind)
{
    const bool editor = gEditMode != 0;
    gEditTurn = 0;

    gBattleStats = BattleStats{};
    // A battle put into play has no result booked yet.
    reset_battle_result();
    reset_campaign_steps();
    gBattleStats.victory_pts[0] = CurrentScenario.VP[0];
    gBattleStats.victory_pts[1] = CurrentScenario.VP[1];
    ai_hooks.reset_ai_current_units();
    if (kind == LOAD_ALL) {
        campaign_battle_over = 0;
    }
    CurrentPlayer = CurrentScenario.first_player;
    ai_hooks.read_ai_prefs();

    ai_hooks.VOK_reset_ai_groups();
    // A campaign battle marks the organisations it is fought by and starts
    // its delta tables afresh.
    if (campaigngame && !editor) {
        mark_battle_orgs();
    }
    battle_view_hooks.compute_unit_strength_classes();
    if (!editor || kind == LOAD_MAP_ONLY) {
        update_command_range_flags();
    }
    battle_view_hooks.reset_overview_frame();
    // A game against the computer takes its kind from the side chosen; a game
    // between two players stays one, so that no question of it goes to the
    // computer.
    if (GameType == GAME_TYPE_UNDECIDED && gNumMachines < 2) {
        GameType = humanside == CurrentScenario.first_player ? GAME_TYPE_COMPUTER_SIDE_1 : GAME_TYPE_COMPUTER_SIDE_0;
    }
    // A battle of this machine alone is scored with this machine's weights;
    // between machines the host's came with its options.
    if (gNumMachines < 2) {
        take_victory_weights_from_settings();
    }
    take_local_side_from_chosen_side();

    if (editor) {
        CurrentUnit = 0;
        rebuild_map_screen();
        centre_on_current_unit();
    } else {
        // The changeover turns "turn 0, the other side's part" into turn 1,
        // part 0, of the first player.
        currentturn = 0;
        currenttime = CurrentScenario.first.time - 1;
        currentpart = 1;
        CurrentPlayer = 1 - CurrentScenario.first_player;
        gLoading = 1;
        battle_view_hooks.VOK_load_hex_sprite_pages(1);
        battle_view_hooks.load_battle_pictures();
        VOK_end_side_turn(0);
    }

    gOrigVictoryPoints[0] = gBattleStats.victory_pts[0];
    gOrigVictoryPoints[1] = gBattleStats.victory_pts[1];
    gLoading = 0;
    if (!editor) {
        // The dice of the battle's orders come from its armies as they stand now.
        start_game_sequence();
    }
    if (!editor || kind == LOAD_MAP_ONLY) {
        battle_view_hooks.select_current_unit();
    }
    shell_hooks.update_main_window_title();
}

bool load_and_start_battle(const char* index_name, std::string* error)
{
    if (!load_scenario_files(index_name, error)) {
        return false;
    }
    start_loaded_battle(LOAD_ALL);
    return true;
}
