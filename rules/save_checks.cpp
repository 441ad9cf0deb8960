// The checks before a save, a load or the early end of a game.
#include "rules/save_checks.h"

#include "data/game_state.h"
#include "data/question_box.h"
#include "rules/message_layer.h"

namespace {

// Each check returns 1 to permit the action, or returns the 0 that refuse gives after showing its
// text at this machine. With one machine the computer's turn is what blocks saving and loading;
// with several, the guest role is.
int refuse(const char* text)
{
    (void)request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "", "%s", text);
    return 0;
}

}  // namespace

int can_save_game_now()
{
    if (gNumMachines > 1) {
        // Both conditions must hold for a refusal, so a guest may still save while its own side is
        // to move.
        if (LocalSide != CurrentPlayer && net_guest) {
            return refuse("Master machine only is allowed to save games");
        }
    } else if (is_ai_turn()) {
        return refuse("Unable to save the game during computer's turn");
    }
    // Reached on one machine or several, so the host is held to these phases too.
    if (BattlePhase != PHASE_FIRST_PART && BattlePhase != PHASE_SECOND_PART) {
        return refuse("Only able to save game during movement and combat phases");
    }
    return 1;
}

int can_load_game_now()
{
    if (gNumMachines > 1) {
        if (net_guest) {
            return refuse("Master machine only is allowed to load games");
        }
    } else if (is_ai_turn()) {
        return refuse("Unable to load a saved game during computer's turn");
    }
    return 1;
}

int can_end_game_now()
{
    if (gNumMachines > 1 && net_guest) {
        return refuse("Master machine only may end games early");
    }
    return 1;
}
