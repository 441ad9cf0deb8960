// The answers to a board attack's questions. They are asked before the attack
// is sent (the attacker's by the attack test, the defender's artillery
// questions at the defending side) and travel in the attack message, so the
// combat rules on every machine read the same answers and ask nothing while
// the message is carried out.
#pragma once

inline constexpr int ANSWER_NOT_ASKED = -1;

struct BoardAttackAnswers {
    int doubtful_attack = ANSWER_NOT_ASKED;       // no safe hex to fall back to: 1 attack anyway
    int morale_boost = ANSWER_NOT_ASKED;          // 1 spend the Army morale points to charge
    int specialist_target = ANSWER_NOT_ASKED;     // sharpshooters: 1 just the battery, 0 just combat
    int artillery_target = ANSWER_NOT_ASKED;      // guns: 1 just the battery, 0 both units
    int artillery_withdrawal = ANSWER_NOT_ASKED;  // the defender: 1 withdraw the battery
    int artillery_duel = ANSWER_NOT_ASKED;        // the defender: 1 counterfire the enemy's battery
};

// The answers of the attack being carried out; the attack message's handler
// fills them before the combat starts.
inline BoardAttackAnswers gBoardAttackAnswers;

inline void clear_board_attack_answers() { gBoardAttackAnswers = BoardAttackAnswers{}; }
