// The computer player's idle step. Its order list arrives with its strategy;
// until then a computer side has no orders to carry out.
#include "ai/computer_player.h"

#include "platform/game_state.h"
#include "platform/sound_pump.h"
#include "rules/message_layer.h"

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
