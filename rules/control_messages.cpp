// Handlers of the game-control, chat and end-of-turn messages. The screens
// and the chat window that the first two drive belong to later layers; until
// those stand their handlers take the message and change nothing.
#include "rules/control_messages.h"

#include "data/game_state.h"
#include "data/vok_records.h"
#include "platform/machine_state.h"
#include "platform/trace_log.h"
#include "rules/vok/turn_changeover.h"

GameMessage make_end_turn_message(int side, int amount)
{
    GameMessage m = blank_game_message('T', NO_NOTHING);
    encode_payload(EndTurnPayload{side, amount}, m);
    m.set_recipients(TO_ALL_MACHINES);
    return m;
}

void handle_game_control_message(const GameControlPayload&) {}

namespace {

// 1 while a part is being ended: a second end of turn for the same part,
// carried out by a wait inside the changeover, ends nothing more.
int g_ending_part = 0;
SCRATCH_STATE(g_ending_part);

}  // namespace

void handle_end_turn_message(const EndTurnPayload& p)
{
    // Every machine refuses alike: only the side to move ends its part, and
    // only while a part is being played.
    if (g_ending_part || p.side != CurrentPlayer ||
        (BattlePhase != PHASE_FIRST_PART && BattlePhase != PHASE_SECOND_PART)) {
        tarni_log(TRACE_WARNING, "End of turn from side %d refused: side %d to move, battle state %d", p.side,
                  CurrentPlayer, BattlePhase);
        return;
    }
    gEndTurnResupplyAmount = p.amount;
    g_ending_part = 1;
    VOK_end_side_turn(-1);
    g_ending_part = 0;
}

void handle_chat_message(const ChatPayload&) {}
