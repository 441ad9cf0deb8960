// The computer player's answer table and its own generator.
#include "ai/ai_answers.h"

#include "data/game_state.h"
#include "data/question_box.h"
#include "data/scenario_info.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/trace_log.h"
#include "rules/combat_state.h"

// Maps a message id to the button the computer player presses, through one switch in
// get_ai_message_box_choice. Most ids have a constant answer; a few go through percent_draw, and
// two compare the side's morale with the pending cost. A drawn answer advances ai_random_seed, so
// the order in which such questions arrive affects later answers. Besides the button returned, a
// call leaves its trace in ai_last_notice_id.
int ai_last_notice_id = -1;
std::uint32_t ai_random_seed = 1;
LOCAL_STATE(ai_last_notice_id);
LOCAL_STATE(ai_random_seed);

namespace {

constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kOk = 1;

// A percentage, 0 to 99, from one draw.
int percent_draw()
{
    // Multiplying before dividing keeps the precision: a draw of 32767 gives 3276700 / 32768 = 99,
    // so 100 cannot come out.
    return ai_random() * 100 / 32768;
}

// Spending Army morale points: yes while a quarter of the side's points
// exceeds the cost.
int spend_morale_points()
{
    // Side 0's points are used when no valid unit is selected.
    int side = 0;
    if (CurrentUnit >= 0 && CurrentUnit < gNumUnits) {
        side = gUnitDataTable[CurrentUnit].side == 1 ? 1 : 0;
    }
    // The division drops the remainder: against a cost of 10, 43 points give 10 and a no, 44 give
    // 11 and a yes.
    return CurrentScenario.morale[side] / 4 > pending_global_cost ? kYes : kNo;
}

}  // namespace

void seed_ai_random(std::uint32_t seed)
{
    ai_random_seed = seed;
}

int ai_random()
{
    // The unsigned product wraps at 32 bits, which the formula relies on. Seed 1 becomes 2745024,
    // whose upper bits give 41.
    ai_random_seed = ai_random_seed * 214013U + 2531011U;
    return static_cast<int>((ai_random_seed >> 16) & 0x7fffU);
}

int get_ai_message_box_choice(int message_id, const char* text)
{
    ai_last_notice_id = -1;
    if (text == nullptr) {
        text = "";
    }
    switch (message_id) {
    case 99:
        // Debugging notices go to the logs; nobody is there to read a box.
        write_ai_log(0, "Got an unexpected message\nTime to do some debugging.\nHere is the message \n(%s)", text);
        tarni_log(TRACE_WARNING, "Computer player got an unexpected message (%s)", text);
        return kOk;
    case 100:
        write_ai_log(0, "Got a RM_NO_ACTION.  Shouldn't have.\nHere is the message \n(%s)", text);
        tarni_log(TRACE_WARNING, "Computer player got a RM_NO_ACTION (%s)", text);
        return kOk;
    case 101:
    case 108:
    case 118:
        return kNo;
    case 103:
    case 110:
    case 119:
        return kYes;
    case 104:
    case 109:
        return CHOICE_JUST_COMBAT;
    case 105:
        return CHOICE_BOTH_UNITS;
    case 106:
        // Yes on 96 to 99 alone, about four times in a hundred.
        return percent_draw() > 95 ? kYes : kNo;
    case 107:
    case 116:
        return percent_draw() <= 90 ? kYes : kNo;
    case 111:
    case 112:
        return spend_morale_points();
    case 113:
    case 114:
    case 117:
        ai_last_notice_id = message_id;
        return kOk;
    default:
        return kOk;
    }
}

void reset_ai_answers()
{
    ai_last_notice_id = -1;
    ai_random_seed = 1;
}
RESET_ENTRY(reset_ai_answers);
