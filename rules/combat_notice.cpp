// The notices of a combat, shown where their side is played.
#include "rules/combat_notice.h"

#include "data/game_state.h"
#include "data/question_box.h"
#include "rules/message_layer.h"

void combat_notice(int mode, const char* caption, const char* text)
{
    if ((mode == ASK_SIDE_TO_MOVE || mode == ASK_SIDE_NOT_TO_MOVE) &&
        !side_played_at_this_machine(mode == ASK_SIDE_TO_MOVE ? CurrentPlayer : 1 - CurrentPlayer)) {
        return;
    }
    request_message_choice(QUESTION_GENERAL, mode, BOX_TYPE_OK, caption, "%s", text);
}
