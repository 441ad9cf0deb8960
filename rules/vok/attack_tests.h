// The attack number of a vok unit and the tests built on it: the rear test,
// hold, retreat or rout before contact, after fire and after melee, the break
// test, the morale tests for moving, attacking and charging, the rally cost
// and order, the skirmish test, the light extra and the leader's ceiling on
// organisation and health.
#pragma once

// Results of the hold, retreat and rout tests.
enum CombatResult : int {
    RESULT_HOLD = 0,
    RESULT_RETREAT = 1,
    RESULT_ROUT = 2,
};
// Kinds of the attack number.
inline constexpr int ATTACK_KIND_FIRE = 3;
inline constexpr int ATTACK_KIND_MELEE = 4;
inline constexpr int ATTACK_KIND_RALLY = 7;
// The most Army morale steps a rally, a morale boost or a charge buys.
inline constexpr int MAX_BOOST_STEPS = 5;
// Results of the charge test.
enum ChargeAnswer : int {
    CHARGE_OK = 0,
    CHARGE_DECLINED = 5,
    CHARGE_REFUSED = 7,
};
// Results of the rear test.
inline constexpr int ATTACK_FROM_REAR = 1;
inline constexpr int ATTACK_OUT_OF_FORMATION = 2;

double VOK_attack_number(int unit, int hex, int from_hex, int kind, int boost_steps);
double VOK_morale_number(int unit);
double VOK_organisation_number(int unit);
double VOK_organisation_number_at_hex(int unit, int hex, int from_hex);

// mark_flag: record the direction of a melee or close-fire attack on every
// unit of the attacked hex.
int VOK_are_we_attacking_from_the_rear(int defender, int attacker_hex, int attacked_hex, int mark_flag, int attacker);

int VOK_pre_combat_result_check(int defender, int attacker, int charge_flag);
int VOK_combat_result_check(int unit, int opponent);
int VOK_melee_result_check(int attacker, int defender);
// 0 or RESULT_ROUT.
int VOK_break_point_check(int unit, int opponent);

int VOK_f_ok_to_move_morale(int unit);
int VOK_f_ok_to_attack_morale(int unit, int target_hex, int from_hex);
int VOK_morale_ok_to_attack(int unit, double threshold);
int VOK_morale_ok_to_charge(int unit);
// May ask the side to move to spend Army morale points; boost_steps gets the
// steps bought.
int VOK_ok_to_charge_with_morale_boost(int unit, int target_hex, int from_hex, int offer_flag, int* boost_steps);

double VOK_rally_class_factor(int unit);
int VOK_get_rally_pts(int unit);
// automatic 1: the end of turn's rally, no question. Nonzero when a rally
// order was given: sent by this machine, or for the automatic rally by the
// machine where the unit's side is played.
int VOK_rally_unit_with_morale_points(int unit, int automatic);

int VOK_is_skirmish(int defender, int attacker);

// 0 by day, 4 at night, 2 at twilight.
int VOK_light_level_extra();
// Lowers organisation and health to the leader's ceiling.
void VOK_cap_org_health_by_leader(int unit);
