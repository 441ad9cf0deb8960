// The computer player's entry points and its hooks.
#include "ai/computer_player.h"

#include "ai/ai_answers.h"
#include "ai/ai_prefs.h"
#include "ai/ai_records.h"
#include "ai/order_executor.h"
#include "ai/order_source.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/screen_states.h"
#include "data/vok/vok_support.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/trace_log.h"
#include "rules/message_layer.h"
#include "rules/rule_engine.h"

int ai_side_here = -1;
int ai_list_part = -1;
LOCAL_STATE(ai_side_here);
LOCAL_STATE(ai_list_part);

namespace {

bool part_in_play()
{
    return BattlePhase == PHASE_FIRST_PART || BattlePhase == PHASE_SECOND_PART;
}

// The computer player's entry of the engine serving, with the vok engine's
// put into its record on the first call.
const EngineComputerEntry& computer_entry()
{
    static const bool registered = register_engine_computer(ENGINE_VOK, {VOK_setup_ai_turn, VOK_ai_idle_step});
    (void)registered;
    return serving_rule_engine().computer;
}

// The side a question with this mode is put to.
int side_asked(int mode)
{
    return mode == 2 ? 1 - CurrentPlayer : CurrentPlayer;
}

}  // namespace

int current_part_key()
{
    return currentturn * 2 + currentpart;
}

int computer_moves_here()
{
    if (modem_game || !part_in_play() || gLoading) {
        return 0;
    }
    if (gNumMachines >= 2 || net_game) {
        return ai_side_here == CurrentPlayer && side_played_at_this_machine(CurrentPlayer) ? 1 : 0;
    }
    return AutoPlay && is_ai_game_type() ? 1 : 0;
}

void init_ai_for_new_game()
{
    ai_pending_move_points = -1;
    num_of_ai_orders = 0;
    current_ai_order_num = 0;
    ai_list_part = -1;
    VOK_reset_ai_groups();
}

void setup_ai_turn()
{
    // An engine without a computer player (the board's, for now) plays no side.
    if (computer_moves_here() && computer_entry().setup_turn) {
        computer_entry().setup_turn();
    }
}

int ai_idle_step()
{
    const EngineComputerEntry& entry = computer_entry();
    if (!computer_moves_here() || !entry.setup_turn || !entry.idle_step) {
        return 0;
    }
    if (ai_list_part != current_part_key() && !ai_step_running()) {
        entry.setup_turn();
    }
    return entry.idle_step();
}

void log_end_of_ai_turn()
{
    if (computer_moves_here()) {
        write_ai_log(AI_TRACE, "End of AI turn for player=(%d), turn=(%d)", CurrentPlayer, currentturn);
    }
}

void install_ai_hooks()
{
    ai_hooks.update_ai_after_unit_removed = update_ai_after_unit_removed;
    ai_hooks.read_ai_prefs = read_ai_prefs;
    ai_hooks.VOK_reset_ai_groups = init_ai_for_new_game;
    ai_hooks.reset_ai_current_units = reset_ai_current_units;
    ai_hooks.setup_ai_turn = setup_ai_turn;
    ai_hooks.get_ai_message_box_choice = get_ai_message_box_choice;
    ai_hooks.answers_here = [](int mode) {
        // Between two machines the question box shows every question; those
        // put to the side the computer plays here are its to answer.
        return (gNumMachines >= 2 || net_game) && !modem_game && ai_side_here == side_asked(mode) &&
                       side_played_at_this_machine(ai_side_here)
                   ? 1
                   : 0;
    };
    seed_ai_random(static_cast<std::uint32_t>(get_wall_time_ms()));
}

void install_headless_answers()
{
    host_hooks.scripted_answer = [](int message_id, const char*, const char* text) {
        return get_ai_message_box_choice(message_id, text);
    };
}

void reset_computer_player()
{
    ai_side_here = -1;
    ai_list_part = -1;
}
RESET_ENTRY(reset_computer_player);
