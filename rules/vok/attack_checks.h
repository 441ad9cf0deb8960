// The checks a vok attack passes on the machine that orders it, before its
// game message is sent: fire at a distance and close attacks, the questions
// that belong to them, and the refusal messages. The answers go into
// fire_values (rules/vok/combat_record.h), which the attack message carries,
// so every machine resolves the attack with the same choices.
#pragma once

#include "data/sound_rows.h"

// What a check returns: 0 the attack may go ahead, -1 doubtful (the caller
// asks the player), else the refusal.
enum AttackCheckCode : int {
    ATTACK_DOUBTFUL = -1,
    ATTACK_ALLOWED = 0,
    REFUSED_TOO_FAR = 1,  // movement points
    REFUSED_TOO_WORN = 2,
    REFUSED_NO_CARTRIDGES = 3,
    REFUSED_NO_FALLBACK_HEX = 4,
    REFUSED_CHARGE_DECLINED = 5,
    REFUSED_LOW_FOR_CHARGE = 6,
    REFUSED_NO_HEART_TO_CHARGE = 7,
    REFUSED_DONE_FOR_THE_DAY = 8,
    REFUSED_WRONG_FORMATION = 9,
    REFUSED_SILENTLY = 10,
    REFUSED_OUT_OF_RANGE = 11,
    REFUSED_NO_LINE_OF_FIRE = 12,
    REFUSED_NIGHT = 13,
};

// The effect row of the sound that a refusal without a message plays.
inline constexpr int COMBAT_ERROR_SOUND = SFX_MOVEMENT;

// Fire at a distance (weapon range 2 or more) from the unit's hex. Writes the
// fire choices into fire_values (the caller zeroes the first four first); an
// indirect shot that misses replaces *hex_being_attacked by a neighbour.
int VOK_can_we_fire_at_this_hex(int attacking_unit, int* hex_being_attacked);

// A close attack (weapon range 0 or 1: close fire, melee, charge). move_list
// gets the approach path from the unit's hex to the target (room for
// MAX_MOVE_PATH hexes) and *num_steps its length; *boost_steps the Army
// morale steps bought for a charge. Clears gChargeOrdered at night, for a
// unit too worn to attack and when the charge itself is refused.
int VOK_can_we_attack_this_hex(int attacking_unit, int hex_being_attacked, int* num_steps, int* move_list,
                               int* boost_steps);

// The same tests as the two checks above make, at the moment an attack
// message is carried out, without a question, notice or draw: the code of the
// first refusal, ATTACK_ALLOWED when there is none.
// Fire at a distance at the target; "aimed" 0 for the hex where an indirect
// shot that missed came down, which is held to the guns' range alone.
int VOK_fire_refusal(int attacking_unit, int target, int aimed);
// A close attack of the kind on a neighbouring hex from where the unit
// stands (its approach and formation change carried out before it): the kind
// its weapon gives, the points, the cartridges, and a charge's boost steps
// within what the side's Army morale points pay.
int VOK_close_attack_refusal(int attacking_unit, int target, int kind, int boost_steps);

// The refusal code that the check of an attack order by the unit on the hex
// would give before the order (fire at a distance, or a close attack with its
// approach from where the unit stands, as its weapon says), asking no
// question and sending nothing: the answer the computer needs before it
// orders the attack. A close attack is tested as a melee (a charge's own
// tests belong to the attack). Only the movement search's grids change.
int VOK_attack_refusal(int attacking_unit, int hex_being_attacked);

// 1 when the unit's movement points do not cover the approach along the path,
// the formation change and the attack.
int VOK_cannot_afford_close_attack(int unit, int hex_being_attacked, int num_steps, const int* move_list);

// 1 when a unit of the hex has a weapon range above 1.
int VOK_hex_has_ranged_unit(int x, int y);

// A neighbour of the hex, drawn from those within the attacker's weapon range
// other than its own hex: where an indirect shot that misses lands.
int VOK_pick_fallback_hex(int attacking_unit, int hex);

// Shows the refusal's message at this machine; refusals without one play the
// error sound unless the computer plays the side to move.
void VOK_show_combat_error_message(int code);
