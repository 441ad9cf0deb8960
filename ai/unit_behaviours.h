// What a computer unit really does with its attack, defend or move order, by
// its unit class: fire at or assault a target, close in, change formation,
// dig in, rest, pull back or move on. Each action is the order dispatched
// again with another kind and hex; the target searches, the odds tests and
// the step after an attack are here too.
#pragma once

#include "ai/ai_records.h"

// The behaviours one order runs, by kind and class: the letters of
// behaviour_name, in order; empty for none.
struct BehaviourRun {
    int count;
    int behaviour[2];
};
enum AiBehaviour : int {
    BEHAVIOUR_ATTACK_7_10,
    BEHAVIOUR_DEFEND_7_10,
    BEHAVIOUR_CLASS_11_12,
    BEHAVIOUR_ATTACK_CLASS_1,
    BEHAVIOUR_DEFEND_CLASS_1,
    BEHAVIOUR_CLASS_2,
    BEHAVIOUR_CLASS_3,
    BEHAVIOUR_ATTACK_CLASS_5,
    BEHAVIOUR_DEFEND_CLASS_5,
    BEHAVIOUR_CLASS_6,
    BEHAVIOUR_CLASS_4,
};
BehaviourRun behaviours_for(int kind, int unit_class);

// The entry from the executor: the order's kind is 1 after it (71 for a
// routed unit, which rallies).
void ExecuteUnitOrder(AiOrder& order);
// Before any behaviour: a routed unit's order becomes the rally (71), that of
// a unit gone from the table or unable to act is done (1); true for those.
bool order_settled_before_behaviours(AiOrder& order);

// Searches.
// Units of another side the unit could attack: by the last movement search's
// costs for a short weapon, by range and sight from its hex for a long one.
int targets_in_reach(int unit, int* out);
// The same as if the unit stood at the hex (the unit itself is not moved).
int targets_in_reach_from(int unit, int hex, int* out);
int nearest_enemy_unit(int unit);
int best_target(int unit, const int* targets, int count);
int weakest_target(const int* targets, int count);
int enemies_next_to(int unit, int* out);
int friends_next_to(int unit, int* out);
int common_neighbour(int unit, int from, int to);
int move_destination(const AiOrder& order, int retry);
// The hex the unit steps to after its attack on the hex; NO_NOTHING for none.
int post_attack_step_hex(int unit, int attacked_hex);

// Tests.
int should_withdraw(int unit);
int should_defend(int unit);
// Where a unit that should withdraw steps back to: the hex of its reach
// farther from the nearest enemy than its own and nearest to its group's hex
// away from the enemy; its own hex when it reaches none.
int withdrawal_hex(int unit, int group);
int target_close(int unit, int target);
// The odds tests of an attack of the unit on the target, with r(x) a fire
// power over the target hex's total.
int odds_class_5(int unit, int target);
int odds_class_1_attack(int unit, int target);
int odds_class_1_defend(int unit, int target);
// The odds tests' sum over the target's attackers, given each one's fire
// power, the target hex's total and the threshold factor; the bonus per
// qualifying attacker is step × their number.
double attackers_bonus(const int* powers, int count, int total, int own_index, double factor, double step);
