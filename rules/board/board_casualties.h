// The board engine's fire and casualties: the fire powers the two sides put
// into an exchange, the men a shot kills and what follows from it, the
// supply and weapons a beaten unit leaves behind, the fire marks of the map
// and the mark that shows a fighting unit's commander to the enemy.
#pragma once

// The loss that kill_unit marks a hex with: above every arm's threshold.
inline constexpr int KILLED_UNIT_LOSS = 999999;
// A fire mark of a cell's state word: one bit per arm (type 0..3) and side.
inline constexpr int FIRE_MARK_BITS = 0xff0000;
inline constexpr int fire_mark_bit(int unit_type, int side)
{
    return (0x10000 << unit_type) << (side == 1 ? 4 : 0);
}

// The side tallies the saved-game block has no room for: the supply a side
// has to replace and the weapons its campaign lost in this battle. Game
// state, cleared with the game-state defaults.
struct BoardBattleLosses {
    int supply_to_replace[2];
    int campaign_battle_losses[2];
};
extern BoardBattleLosses gBoardBattleLosses;

// The share of a unit's strength a shot kills: fire power against cover and
// the men the fire is spread over, within 0..1. Cover of 13 or more turns the
// cover factor below zero, and the shot kills nobody.
double casualty_fraction(int fire_power, int cover, int num_them);

// Rules 7 (defence fire power, the attacker, 0) and 12 (attack fire power,
// the defender, 1): the men the shot kills, split between the dead and the
// wounded of the unit's side, the losses and leader checks that follow, the
// withdrawal of a battery and the end of a unit with no men left. Returns 0.
int combat_rule_take_effect_of_being_shot(int fire_power, int unit, int defender);
// Rules 6, 11, 31 and 32: the defenders' fire power and hand-to-hand value
// (added up), the attacker's (replaced). Each returns 0.
int combat_rule_calculate_defense_firepower();
int combat_rule_attack_fire_power_calc();
int combat_rule_calculate_defense_hthcf();
int combat_rule_attack_hthcf_calc();

// The supply (count times the unit's share) and, with weapons_flag, the
// weapons a unit leaves to the enemy, taken from its side's stocks; the
// supply also goes to the report's defender column (report_flag 1) or the
// attacker's (0).
void add_losses_to_side_totals(int unit, int supply_count, int supply_flag, int weapons_flag, int report_flag);
// Marks the unit's cell with its arm's and side's fire mark when the loss is
// heavy for the arm and the cell has no mark yet. Returns the unit's type.
int mark_hex_fire(int unit, int men_lost);
// Shows (1) or hides (0) the unit's commander to the enemy: a corps commander
// leading the unit himself.
void set_commander_engaged_flag(int unit, int value);
