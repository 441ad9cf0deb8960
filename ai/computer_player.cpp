// The computer player's idle step. Its order list arrives with its strategy;
// until then a computer side has no orders to carry out.
#include "ai/computer_player.h"

#include "data/game_state.h"
#include "data/hooks.h"
#include "platform/machine_state.h"
#include "platform/sound_pump.h"
#include "rules/message_layer.h"

int ai_pending_move_points = -1;
int ai_ending_turn = 0;
LOCAL_STATE(ai_pending_move_points);
LOCAL_STATE(ai_ending_turn);

int VOK_ai_idle_step()
{
    if (!AutoPlay) {
        return 0;
    }
    if (gActionRunning) {
        service_sound();
        return 1;
    }
    return 1;
}

void install_ai_hooks()
{
    ai_hooks.take_pending_move_points = [] {
        const int points = ai_pending_move_points;
        ai_pending_move_points = -1;
        return points;
    };
    ai_hooks.ending_turn = [] { return ai_ending_turn; };
}
