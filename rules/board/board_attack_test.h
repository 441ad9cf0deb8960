// The test a board unit's attack passes before it is sent: movement points,
// terrain, morale, cartridges, the charge and the ground to fall back to, with
// the refusal's notice. The attacker's questions (the doubtful attack, the
// morale boost, the target in a stack of two) are asked here, at the machine
// that orders the attack, and their answers kept in gBoardAttackAnswers for
// the attack to carry; nothing of the battle changes here but the scratch of
// the combat state (the approach hex, the attacker's retreat hex).
#pragma once

// The test's results.
enum BoardAttackRefusal : int {
    ATTACK_OK = 0,
    ATTACK_NO_MOVEMENT_POINTS = 1,
    ATTACK_MORALE_TOO_LOW = 2,
    ATTACK_NO_CARTRIDGES = 3,
    ATTACK_NO_RETREAT_GIVEN_UP = 4,
    ATTACK_CHARGE_REFUSED = 5,
    ATTACK_CARTRIDGES_TOO_LOW_TO_CHARGE = 6,
    ATTACK_ARTILLERY_CANNOT_ENGAGE = 9,
};

// The attacker's path is the hexes of its move ending with the attacked hex
// (none, 0 steps, for artillery, which fires from where it stands). Clears
// the answers of the previous attack first.
int can_we_attack_this_hex(int attacker, int hex, int num_steps, const int* steps);
// 1 when the unit's movement points do not pay for the attack, else 0. An
// infantry column is deployed for the test and put back.
int have_enough_movement_points(int unit, int hex, int num_steps, const int* steps);
// The morale a charge lacks, bought with the side's Army morale points after
// the question: 0 bought (the answer kept for the attack), 5 refused.
int check_for_morale_boost(int unit, int hex, int hex_from);
// The notice of a refusal; nothing for 0, 4 and 5 (which had theirs).
void show_combat_error_message(int code);
