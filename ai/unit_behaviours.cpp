// The computer player's behaviours per unit class, its target searches and odds tests.
#include "ai/unit_behaviours.h"

#include <algorithm>
#include <cmath>

#include "ai/global_strategy.h"
#include "ai/group_orders.h"
#include "ai/group_places.h"
#include "ai/hex_scoring.h"
#include "ai/order_executor.h"
#include "ai/order_source.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/hex_occupancy.h"
#include "data/map.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/types.h"
#include "rules/message_layer.h"
#include "rules/vok/attack_checks.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/fire_power.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/hex_choice.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/rest_and_supply.h"

namespace {

int g_path[MAX_MOVE_PATH];

// Beyond this many hexes a gun's fire falls off: it comes up to fire.
constexpr int kGunBestRange = 3;

// The order copy a behaviour works on, the unit it stands for, and the kind
// the order came with (before the morale checks rewrote the copy's).
struct Act {
    AiOrder& c;
    int unit;
    int id;
    int ordered;

    const UnitData& u() const { return gUnitDataTable[unit]; }
    // The unit is still the one the order was for and may still act.
    bool live() const
    {
        return is_formula_unit(unit) && gUnitDataTable[unit].id == id && unit_can_act(CurrentPlayer, unit);
    }
    void as(int kind, int dest) const
    {
        if (live()) {
            dispatch_ai_order_as(c, kind, dest);
        }
    }
    void dig_in() const { as(AI_ORDER_DIG_IN, u().hex); }
    void rest() const { as(AI_ORDER_REST, u().hex); }
    void formation() const { as(AI_ORDER_FORMATION, u().hex); }
    // A move to where it stands is none: sent, it found no path and became
    // a dig-in, which turned mounted cavalry to foot each time.
    void move(int hex) const
    {
        if (hex >= 0 && hex != NO_NOTHING && hex != u().hex) {
            as(AI_ORDER_MOVE, hex);
        }
    }
    void attack(int target) const { as(c.order_type, gUnitDataTable[target].hex); }
    void later(int kind, int dest) const { add_ai_order(unit, 0, 0, u().hex, kind, dest, c.ptr_to_group); }
    int formation_now() const { return u().formation; }
    bool near(int hex) const { return count_enemy_held_hexes(unit, hex, 2) > 0; }
};

void own_area(int unit)
{
    VOK_calculate_movement_area(unit, 0, -1, 0, 0);
}

// The hex the unit's own points take it toward the hex, by the cut given.
template <class Cut>
int cut_path_to(int unit, int hex, int budget, Cut cut)
{
    const UnitData& u = gUnitDataTable[unit];
    if (world_hex(hex) == nullptr) {
        return u.hex;
    }
    // Only the path to the hex is read: the search ends once it has it.
    VOK_search_toward_hex(unit, budget, hex);
    int count = 0;
    if (!VOK_get_move_path(unit, u.hex, hex, &count, g_path) || count <= 0) {
        return u.hex;
    }
    return cut(unit, g_path, count);
}

int ai_cut(int unit, int hex)
{
    return cut_path_to(unit, hex, -1, trim_ai_path_to_move_points);
}

int short_of_enemies_cut(int unit, int hex, int budget, int radius = 2)
{
    return cut_path_to(unit, hex, budget,
                       [radius](int u, const int* p, int n) { return trim_ai_path_short_of_enemies(u, p, n, radius); });
}

int plain_cut(int unit, int hex, int budget)
{
    return cut_path_to(unit, hex, budget, [](int u, const int* p, int n) { return trim_path_to_move_points(u, p, n, 0); });
}

// The targets of T that the attack checks let the unit attack now (a gun
// still limbered is tested as it will stand once deployed): an attack they
// refuse would change nothing. Their count; T is rewritten in place.
int attackable(int unit, int* targets, int count)
{
    UnitData& u = gUnitDataTable[unit];
    const int formation = u.formation;
    if (unit_weapon_range(unit) >= 2 && unit_type(unit).may_change_formation) {
        u.formation = 1;
    }
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (VOK_attack_refusal(unit, gUnitDataTable[targets[i]].hex) == ATTACK_ALLOWED) {
            targets[n++] = targets[i];
        }
    }
    u.formation = formation;
    return n;
}

// The targets in reach that the unit may attack.
int targets_to_attack(int unit, int* out)
{
    return attackable(unit, out, targets_in_reach(unit, out));
}

// The same where the unit's own area was not searched just before: it is,
// when the reach is on foot (the grid of the last search may be another
// unit's, or one that stopped at its goal).
int targets_to_attack_from_here(int unit, int* out)
{
    if (unit_weapon_range(unit) < 2) {
        own_area(unit);
    }
    return targets_to_attack(unit, out);
}

// Dig in where it can, else rest where it can, else nothing.
void dig_in_rest_or_nothing(const Act& a)
{
    if (VOK_can_unit_dig_in(a.unit)) {
        a.dig_in();
    } else if (VOK_can_unit_rest(a.unit)) {
        a.rest();
    }
}

// The move with a formation change after it, the close approach of most classes.
void close_in(const Act& a, int hex)
{
    a.move(ai_cut(a.unit, hex));
    a.formation();
}

// Supply below 4: the unit digs in and does nothing else.
bool dug_in_for_supply(const Act& a)
{
    if (a.u().supply < 4) {
        a.dig_in();
        return true;
    }
    return false;
}

// A unit with a weapon of range 2 or more fires only deployed: in column it
// changes formation first (the attack checks passed it as it will stand).
void deploy_to_fire(const Act& a)
{
    if (unit_weapon_range(a.unit) >= 2 && unit_type(a.unit).may_change_formation && a.formation_now() == 0) {
        a.formation();
    }
}

// The unit's own area, the targets in reach and the weakest of them, which it
// attacks when the odds test passes; the weakest (NO_NOTHING when none) in
// *weakest, true when it attacked.
template <class Odds>
bool attacked_weakest(const Act& a, Odds odds, int* weakest)
{
    own_area(a.unit);
    int targets[MAX_AI_TARGETS];
    const int n = targets_to_attack(a.unit, targets);
    *weakest = n > 0 ? weakest_target(targets, n) : NO_NOTHING;
    if (*weakest != NO_NOTHING && odds(a.unit, *weakest)) {
        deploy_to_fire(a);
        a.attack(*weakest);
        return true;
    }
    return false;
}

// The empty victory hex of the enemy's within 3 that the unit's points take
// it onto, taken; false when there is none.
bool took_victory_hex(const Act& a)
{
    const int v = nearest_enemy_victory_hex(a.unit, 3);
    if (v == NO_NOTHING || !a.live() || plain_cut(a.unit, v, -1) != v) {
        return false;
    }
    a.move(v);
    return true;
}

// The attack order comes back once later in the part (its first argument
// marks the second try); false when this was the second try or nothing is
// left to try with.
bool come_back(const Act& a)
{
    if (a.c.arg1 != 0 || !a.live()) {
        return false;
    }
    add_ai_order(a.unit, 1, 0, a.u().hex, AI_ORDER_ATTACK, a.c.dest, a.c.ptr_to_group);
    return true;
}

// On toward h: in formation 0 near an enemy it closes in (short of enemies,
// or with a formation change after), in formation 1 away from enemies it
// changes formation and comes back later with later_kind (none for -1), else
// it moves; with form_after a unit that moved in formation 0 changes after.
void approach(const Act& a, int h, int later_kind, bool short_of_enemies, bool form_after = false)
{
    if (h == NO_NOTHING) {
        return;
    }
    const bool near = a.near(h);
    const int formation = a.formation_now();
    if (formation == 0 && near) {
        if (short_of_enemies) {
            // Already within two hexes of an enemy, the cut short of them
            // ends where it stands: it goes on while it keeps off the
            // enemy's neighbouring hexes.
            int to = short_of_enemies_cut(a.unit, h, -1);
            if (to == a.u().hex) {
                to = short_of_enemies_cut(a.unit, h, -1, 1);
            }
            a.move(to);
        } else {
            close_in(a, h);
        }
    } else if (later_kind >= 0 && formation == 1 && !near && VOK_formation_change_allowed(a.unit)) {
        a.formation();
        a.later(later_kind, a.c.dest);
    } else {
        a.move(h);
        if (form_after && formation == 0) {
            a.formation();
        }
    }
}

// A deployed gun whose target stands beyond its best range, with no enemy
// near, limbers once a part to come up to the best ground within three hexes
// nearer the enemy, and comes back to the attack (which moves it there and
// deploys it); false when it fires from where it stands.
bool came_up(const Act& a, int target, int enemy)
{
    const int here = a.u().hex;
    if (a.c.arg1 != 0 || !unit_type(a.unit).may_change_formation ||
        get_hex_distance(here, gUnitDataTable[target].hex) <= kGunBestRange) {
        return false;
    }
    const int h = best_hex_within(a.unit, 3);
    const int enemy_hex = gUnitDataTable[enemy].hex;
    if (h == here || get_hex_distance(h, enemy_hex) >= get_hex_distance(here, enemy_hex)) {
        return false;
    }
    a.formation();
    come_back(a);
    return true;
}

void attack_7_10(Act& a)
{
    if (dug_in_for_supply(a)) {
        return;
    }
    int targets[MAX_AI_TARGETS];
    const int n = targets_to_attack_from_here(a.unit, targets);
    if (n > 0) {
        const int enemy = nearest_enemy_unit(a.unit);
        const int far = enemy == NO_NOTHING || get_hex_distance(a.u().hex, gUnitDataTable[enemy].hex) >= 4;
        if (far && a.formation_now() == 0) {
            const int h = best_hex_within(a.unit, 3);
            if (h != a.u().hex) {
                a.move(h);
                drain_game_messages();
                if (a.live() && a.u().hex == h && VOK_formation_change_allowed(a.unit)) {
                    a.formation();
                }
                return;
            }
        }
        if (a.formation_now() == 1) {
            const int t = best_target(a.unit, targets, n);
            if (!(far && enemy != NO_NOTHING && came_up(a, t, enemy))) {
                a.attack(t);
            }
        } else {
            a.formation();
        }
        return;
    }
    const int h = move_destination(a.c, 0);
    const bool near = a.near(h);
    if (a.formation_now() == 1 && (near || !unit_type(a.unit).may_change_formation)) {
        a.dig_in();
    } else if (near) {
        close_in(a, h);
    } else if (a.formation_now() == 1) {
        a.formation();
        a.later(AI_ORDER_ATTACK, h);
    } else if (h != NO_NOTHING) {
        a.move(h);
    }
}

void defend_7_10(Act& a)
{
    if (a.u().supply < 4 && a.formation_now() == 1) {
        a.dig_in();
        return;
    }
    int targets[MAX_AI_TARGETS];
    const int n = targets_to_attack_from_here(a.unit, targets);
    if (n > 0) {
        if (a.formation_now() == 0) {
            a.formation();
        } else {
            a.attack(best_target(a.unit, targets, n));
        }
        return;
    }
    if (ai_group(a.c.ptr_to_group).go == AI_MISSION_DEFEND_IN_PLACE) {
        if (a.formation_now() == 0) {
            a.formation();
        } else {
            a.dig_in();
        }
        return;
    }
    if (a.formation_now() == 1) {
        a.formation();
        a.later(AI_ORDER_DEFEND, a.c.dest);
        return;
    }
    const int h = move_destination(a.c, 0);
    if (a.near(h)) {
        close_in(a, h);
    } else if (h != NO_NOTHING) {
        a.move(h);
    }
}

void class_11_12(Act& a)
{
    if (a.u().supply <= 3) {
        a.rest();
        return;
    }
    // The unit's own area first: the grid of the last search may be another's.
    own_area(a.unit);
    int targets[MAX_AI_TARGETS];
    const int n = targets_to_attack(a.unit, targets);
    if (n > 0) {
        a.attack(best_target(a.unit, targets, n));
        return;
    }
    const int b = best_reach_hex(a.unit);
    if (b != NO_NOTHING) {
        a.c.dest = b;
    }
    const int h = move_destination(a.c, 0);
    a.move(plain_cut(a.unit, h, -1));
}

void attack_class_1(Act& a)
{
    if (dug_in_for_supply(a)) {
        return;
    }
    int t = NO_NOTHING;
    if (attacked_weakest(a, odds_class_1_attack, &t)) {
        return;
    }
    if (t != NO_NOTHING) {
        // Odds too thin: an undefended objective beside it is taken instead.
        if (took_victory_hex(a)) {
            return;
        }
        if (a.formation_now() == 0) {
            a.formation();
        }
        const int th = gUnitDataTable[t].hex;
        if (a.live() && !are_hexes_adjacent(a.u().hex, th)) {
            const int step = common_neighbour(a.unit, a.u().hex, th);
            if (step != NO_NOTHING) {
                a.move(step);
                come_back(a);
                return;
            }
        }
        // Next to the target it waits, once, for the rest of the list to
        // close in: their fire adds to its odds.
        if (come_back(a)) {
            return;
        }
        dig_in_rest_or_nothing(a);
        return;
    }
    approach(a, move_destination(a.c, 0), AI_ORDER_ATTACK, false);
}

int any_odds(int /*unit*/, int /*target*/)
{
    return 1;
}

void defend_class_1(Act& a)
{
    if (dug_in_for_supply(a)) {
        return;
    }
    if (a.u().hex == a.c.dest) {
        int t = NO_NOTHING;
        // On an attack order that only its morale turned into a defence, it
        // takes the attack the rules allow it: the defence odds held it next
        // to the enemy, neither attacking nor stepping back.
        if (attacked_weakest(a, a.ordered == AI_ORDER_ATTACK ? any_odds : odds_class_1_defend, &t)) {
            return;
        }
        if (t == NO_NOTHING) {
            if (a.formation_now() == 0) {
                a.formation();
            }
            dig_in_rest_or_nothing(a);
            return;
        }
    }
    if (count_enemy_held_hexes(a.unit, a.u().hex, 5) > 1) {
        a.c.dest = best_adjacent_hex(a.unit);
    }
    approach(a, move_destination(a.c, 0), AI_ORDER_DEFEND, false, a.c.order_type == AI_ORDER_HOLD);
}

// The engineers work (dig in) in formation 1, else take it.
void work_or_form(const Act& a)
{
    if (a.formation_now() == 1) {
        a.dig_in();
    } else {
        a.formation();
    }
}

void class_2(Act& a)
{
    const int target = engineer_target_hex(a.c.ptr_to_group);
    if (target != NO_NOTHING) {
        a.c.dest = target;
    }
    const WorldHex* here = world_hex(a.u().hex);
    const bool defending = gGlobalStrategy[CurrentPlayer == 1 ? 1 : 0] == AI_STRATEGY_DEFEND;
    const bool works = here && (here->features & 524288);
    // A defender works only behind its own line, and never bridges.
    const bool may_work =
        defending ? defence_work_possible(a.unit, a.u().hex) != 0 : engineer_work_possible(a.unit, a.u().hex) != 0;
    if (defending && !works && may_work) {
        work_or_form(a);
        return;
    }
    if (a.u().hex == a.c.dest) {
        if (may_work && ((defending && !works) || (!defending && here && (here->features & (524288 | 64))))) {
            work_or_form(a);
        }
        return;
    }
    if (a.formation_now() == 1) {
        a.formation();
        a.later(AI_ORDER_DEFEND, a.c.dest);
        return;
    }
    a.move(move_destination(a.c, 0));
}

void class_3(Act& a)
{
    if (dug_in_for_supply(a)) {
        return;
    }
    int t = NO_NOTHING;
    if (!attacked_weakest(a, target_close, &t)) {
        a.move(move_destination(a.c, 0));
    }
}

void attack_class_5(Act& a)
{
    if (dug_in_for_supply(a)) {
        return;
    }
    int t = NO_NOTHING;
    if (!attacked_weakest(a, odds_class_5, &t)) {
        approach(a, move_destination(a.c, 0), AI_ORDER_ATTACK, true);
    }
}

void defend_class_5(Act& a)
{
    if (dug_in_for_supply(a)) {
        return;
    }
    int t = NO_NOTHING;
    if (attacked_weakest(a, odds_class_5, &t)) {
        return;
    }
    approach(a, t != NO_NOTHING ? hex_away_from_enemy(a.c.ptr_to_group, 3) : move_destination(a.c, 0), -1, false);
}

void class_6(Act& a)
{
    if (!dug_in_for_supply(a)) {
        own_area(a.unit);
        a.move(move_destination(a.c, 0));
    }
}

void class_4(Act& a)
{
    const int own = a.u().hex;
    auto or_own = [own](int h) { return h == NO_NOTHING || h < 0 ? own : h; };
    int h = 0;
    bool moving = true;
    if (count_enemy_held_hexes(a.unit, own, 2) > 0) {
        h = or_own(hex_away_from_enemy(a.c.ptr_to_group, 3));
    } else {
        h = or_own(unit_move_goal(a.unit, a.c.ptr_to_group));
        if (count_enemy_held_hexes(a.unit, h, 3) > 0) {
            h = short_of_enemies_cut(a.unit, h, 250);
        }
        const int here = subordinates_near(a.unit, own, 5);
        const int there = subordinates_near(a.unit, h, 5);
        moving = (here == 0 && there == 0) || (there > 0 && static_cast<double>(here) / there <= 0.75);
    }
    if (moving) {
        if (a.formation_now() == 1) {
            a.formation();
            a.later(AI_ORDER_MOVE, h);
        } else {
            a.move(h);
        }
    } else if (a.formation_now() == 0) {
        a.formation();
    } else {
        a.dig_in();
    }
}

void run_behaviour(int behaviour, Act& a)
{
    if (!a.live()) {
        return;
    }
    switch (behaviour) {
    case BEHAVIOUR_ATTACK_7_10: attack_7_10(a); break;
    case BEHAVIOUR_DEFEND_7_10: defend_7_10(a); break;
    case BEHAVIOUR_CLASS_11_12: class_11_12(a); break;
    case BEHAVIOUR_ATTACK_CLASS_1: attack_class_1(a); break;
    case BEHAVIOUR_DEFEND_CLASS_1: defend_class_1(a); break;
    case BEHAVIOUR_CLASS_2: class_2(a); break;
    case BEHAVIOUR_CLASS_3: class_3(a); break;
    case BEHAVIOUR_ATTACK_CLASS_5: attack_class_5(a); break;
    case BEHAVIOUR_DEFEND_CLASS_5: defend_class_5(a); break;
    case BEHAVIOUR_CLASS_6: class_6(a); break;
    case BEHAVIOUR_CLASS_4: class_4(a); break;
    default: break;
    }
}

// The behaviour of a kind's row for a class, -1 for none.
int row_behaviour(int kind, int cls)
{
    const bool attack = kind == AI_ORDER_ATTACK;
    const bool defend = kind == AI_ORDER_DEFEND || kind == AI_ORDER_HOLD;
    switch (cls) {
    case 1: return attack ? BEHAVIOUR_ATTACK_CLASS_1 : defend ? BEHAVIOUR_DEFEND_CLASS_1 : -1;
    case 2: return BEHAVIOUR_CLASS_2;
    case 3: return BEHAVIOUR_CLASS_3;
    case 4: return attack || defend ? -1 : BEHAVIOUR_CLASS_4;
    case 5: return defend ? BEHAVIOUR_DEFEND_CLASS_5 : BEHAVIOUR_ATTACK_CLASS_5;
    case 6: return BEHAVIOUR_CLASS_6;
    case 7: case 8: case 9: case 10:
        return attack ? BEHAVIOUR_ATTACK_7_10 : defend ? BEHAVIOUR_DEFEND_7_10 : -1;
    case 11: case 12: return BEHAVIOUR_CLASS_11_12;
    default: return -1;
    }
}

// r(x): the unit's fire power over the target hex's total, or its own when
// the total is 0.
double share(int power, int total)
{
    return total == 0 ? power : static_cast<double>(power) / total;
}

int from_the_rear(int unit, int target)
{
    return VOK_are_we_attacking_from_the_rear(target, gUnitDataTable[unit].hex, gUnitDataTable[target].hex, 0, unit);
}

// The shared part of the odds tests: r(u) and the bonus of the target's other attackers.
double odds_of(int unit, int target, double factor, double step)
{
    int attackers[6];
    const int n = enemies_next_to(target, attackers);
    int powers[6];
    int own = -1;
    for (int i = 0; i < n; ++i) {
        powers[i] = VOK_unit_fire_power_rating(attackers[i]);
        own = attackers[i] == unit ? i : own;
    }
    const int total = VOK_total_fire_power_in_hex(target);
    return share(VOK_unit_fire_power_rating(unit), total) + attackers_bonus(powers, n, total, own, factor, step);
}

bool mounted_target(int target)
{
    return unit_class(target) == 5 && gUnitDataTable[target].formation == 0;
}

}  // namespace

BehaviourRun behaviours_for(int kind, int cls)
{
    BehaviourRun run{0, {-1, -1}};
    auto add = [&run](int b) {
        if (b >= 0) {
            run.behaviour[run.count++] = b;
        }
    };
    if (kind == AI_ORDER_DEFEND || kind == AI_ORDER_HOLD) {
        add(row_behaviour(kind, cls));
        add(row_behaviour(AI_ORDER_MOVE, cls));
    } else if (kind == AI_ORDER_ATTACK || kind == AI_ORDER_MOVE) {
        add(row_behaviour(kind, cls));
    }
    return run;
}

bool order_settled_before_behaviours(AiOrder& o)
{
    const int unit = o.unit_num;
    if (is_formula_unit(unit) && gUnitDataTable[unit].state == UNIT_ROUTED) {
        o.order_type = AI_ORDER_RALLY;
        return true;
    }
    if (!is_formula_unit(unit) || !unit_can_act(CurrentPlayer, unit)) {
        o.order_type = AI_ORDER_DONE;
        return true;
    }
    return false;
}

void ExecuteUnitOrder(AiOrder& o)
{
    if (standin_orders_for(CurrentPlayer)) {
        standin_execute_unit_order(o);
        return;
    }
    if (order_settled_before_behaviours(o)) {
        return;
    }
    const int unit = o.unit_num;
    AiOrder c = o;
    // A shaken unit steps back to a hex it can reach; with none, it holds
    // and fights where it stands.
    if (should_withdraw(unit)) {
        const int back = withdrawal_hex(unit, o.ptr_to_group);
        if (back != gUnitDataTable[unit].hex) {
            o.dest = back;
            dispatch_ai_order_as(o, AI_ORDER_MOVE, o.dest);
            o.order_type = AI_ORDER_DONE;
            return;
        }
        c.order_type = AI_ORDER_DEFEND;
        c.dest = gUnitDataTable[unit].hex;
    } else if (should_defend(unit)) {
        c.order_type = AI_ORDER_DEFEND;
        c.dest = gUnitDataTable[unit].hex;
    }
    Act a{c, unit, gUnitDataTable[unit].id, o.order_type};
    const BehaviourRun run = behaviours_for(c.order_type, unit_class(unit));
    for (int i = 0; i < run.count; ++i) {
        run_behaviour(run.behaviour[i], a);
    }
    o.order_type = AI_ORDER_DONE;
}

int targets_in_reach_from(int unit, int hex, int* out)
{
    const UnitData& u = gUnitDataTable[unit];
    const int range = unit_weapon_range(unit);
    int n = 0;
    for (int i = 0; i < gNumUnits && n < MAX_AI_TARGETS; ++i) {
        const UnitData& e = gUnitDataTable[i];
        if (!ai_enemy_known(i, u.side)) {
            continue;
        }
        bool reach = false;
        if (range < 2) {
            reach = gMoveCostGrid[e.hex / 100][e.hex % 100].cost <= u.move_points;
        } else {
            reach = get_hex_distance(hex, e.hex) <= range &&
                    VOK_line_of_sight_xy(hex / 100, hex % 100, e.hex / 100, e.hex % 100);
        }
        if (reach) {
            out[n++] = i;
        }
    }
    return n;
}

int targets_in_reach(int unit, int* out)
{
    return targets_in_reach_from(unit, gUnitDataTable[unit].hex, out);
}

int nearest_enemy_unit(int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    int best = NO_NOTHING;
    int best_distance = 0;
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& e = gUnitDataTable[i];
        if (!ai_enemy_known(i, u.side)) {
            continue;
        }
        const int d = get_hex_distance(u.hex, e.hex);
        if (best == NO_NOTHING || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

int best_target(int unit, const int* targets, int count)
{
    int best = targets[0];
    int best_score = 0;
    for (int i = 0; i < count; ++i) {
        const int t = targets[i];
        const int d = get_hex_distance(gUnitDataTable[unit].hex, gUnitDataTable[t].hex);
        const int score = get_unit_effective_strength(t) / 50 + 50 * count_adjacent_enemy_hexes(t) -
                          (unit_weapon_range(t) > 1 ? 50 : 0) + (d > 0 ? 500 / d : 500);
        if (i == 0 || score > best_score) {
            best = t;
            best_score = score;
        }
    }
    return best;
}

int weakest_target(const int* targets, int count)
{
    int best = targets[0];
    int best_power = 0;
    for (int i = 0; i < count; ++i) {
        const int power = VOK_total_fire_power_in_hex(targets[i]);
        if (i == 0 || power < best_power) {
            best = targets[i];
            best_power = power;
        }
    }
    return best;
}

namespace {

int first_next_to(int unit, int* out, bool enemies)
{
    const UnitData& u = gUnitDataTable[unit];
    int n = 0;
    for (int d = 0; d < 6; ++d) {
        const WorldHex* h = world_hex(get_neighbour_hex(u.hex, d));
        if (h == nullptr || h->num_units <= 0 || !is_formula_unit(h->unit_num[0])) {
            continue;
        }
        for (int k = 0; k < h->num_units && k < MAX_UNITS_PER_HEX; ++k) {
            const int v = h->unit_num[k];
            if (is_formula_unit(v) && (gUnitDataTable[v].side != u.side) == enemies) {
                out[n++] = v;
                break;
            }
        }
    }
    return n;
}

}  // namespace

int enemies_next_to(int unit, int* out)
{
    return first_next_to(unit, out, true);
}

int friends_next_to(int unit, int* out)
{
    return first_next_to(unit, out, false);
}

int common_neighbour(int unit, int from, int to)
{
    const UnitData& u = gUnitDataTable[unit];
    for (int d = 0; d < 6; ++d) {
        const int n = get_neighbour_hex(from, d);
        if (n >= 0 && are_hexes_adjacent(n, to) && CanStackUnitHere(n / 100, n % 100, u, 0)) {
            return n;
        }
    }
    return NO_NOTHING;
}

namespace {

// A move order's destination no path reaches (the enemy's line closes every
// way to it): the unit makes for the hex of this part's reach nearest to it;
// its own hex when no hex it reaches is nearer the destination than it
// stands. Attack and defence orders keep their own retries and places.
int toward_nearest_reached(int unit, int dest)
{
    const UnitData& u = gUnitDataTable[unit];
    if (world_hex(dest) == nullptr || dest == u.hex) {
        return u.hex;
    }
    own_area(unit);
    int best = u.hex;
    int best_distance = get_hex_distance(u.hex, dest);
    int best_cost = 0;
    // Every step costs a point at least: the reach lies within that many hexes.
    const int r = std::max(u.move_points, 0);
    const int x0 = std::max(u.hex / 100 - r, 0);
    const int y0 = std::max(u.hex % 100 - r, 0);
    const int x1 = std::min({u.hex / 100 + r, gMapDesc.xsize - 1, VOK_MAX_MAP_X - 1});
    const int y1 = std::min({u.hex % 100 + r, gMapDesc.ysize - 1, VOK_MAX_MAP_Y - 1});
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            const int cost = gMoveCostGrid[x][y].cost;
            if (cost == NO_NOTHING || cost <= 0) {
                continue;
            }
            const int hex = make_hex_num(x, y);
            const int d = get_hex_distance(hex, dest);
            if (d < best_distance || (d == best_distance && best != u.hex && cost < best_cost)) {
                best = hex;
                best_distance = d;
                best_cost = cost;
            }
        }
    }
    if (best == u.hex) {
        return u.hex;
    }
    int count = 0;
    if (!VOK_get_move_path(unit, u.hex, best, &count, g_path) || count <= 0) {
        return u.hex;
    }
    return trim_path_to_move_points(unit, g_path, count, 0);
}

}  // namespace

int move_destination(const AiOrder& c, int retry)
{
    const int unit = c.unit_num;
    const UnitData& u = gUnitDataTable[unit];
    // A victory hex close by, unless no path of its reach leads toward it
    // (across a stream it cannot ford): making for it would never move it.
    const int victory = nearest_enemy_victory_hex(unit, 3);
    if (victory != NO_NOTHING && plain_cut(unit, victory, 10 * get_hex_distance(u.hex, victory)) != u.hex) {
        return victory;
    }
    int a = u.hex;
    int b = u.hex;
    if (world_hex(c.dest) != nullptr) {
        const int d = get_hex_distance(u.hex, c.dest);
        a = plain_cut(unit, c.dest, 10 * d);
        if (d < 9) {
            gAvoidOwnHexes = 1;
            b = plain_cut(unit, c.dest, 10 * d);
            gAvoidOwnHexes = 0;
        }
    }
    if (a == u.hex && b == u.hex) {
        if (retry == 0 && c.order_type == AI_ORDER_ATTACK) {
            // Without an enemy on the map there is nothing to aim the retry at.
            const int enemy = nearest_enemy_unit(unit);
            if (enemy != NO_NOTHING) {
                AiOrder toward = c;
                toward.dest = gUnitDataTable[enemy].hex;
                const int h = move_destination(toward, 1);
                if (h != a) {
                    return h;
                }
            }
            if (world_hex(c.dest) != nullptr && u.hex != c.dest) {
                const int direction = direction_toward(u.hex, c.dest);
                if (direction >= 0 && direction < 6) {
                    AiOrder part = c;
                    part.dest = steps_from_hex(u.hex, direction, 6);
                    const int h = move_destination(part, 1);
                    if (h != u.hex) {
                        return h;
                    }
                }
            }
        }
        return retry == 0 && c.order_type == AI_ORDER_MOVE ? toward_nearest_reached(unit, c.dest) : u.hex;
    }
    if (a == u.hex) {
        return b;
    }
    if (b == u.hex) {
        return a;
    }
    return get_hex_distance(a, c.dest) <= get_hex_distance(b, c.dest) ? a : b;
}

int post_attack_step_hex(int unit, int attacked_hex)
{
    if (standin_orders_for(CurrentPlayer) || !is_formula_unit(unit)) {
        return NO_NOTHING;
    }
    const UnitData& u = gUnitDataTable[unit];
    const WorldHex* here = world_hex(u.hex);
    if (here == nullptr) {
        return NO_NOTHING;
    }
    const int side = u.side == 1 ? 1 : 0;
    switch (unit_class(unit)) {
    case 1: {
        const TerrFXEntry e = get_terrain_effect(u, *here);
        const int own = e.value[TFX_NATURAL_COVER] + (u.dug_in ? e.value[TFX_PREPARED_COVER] : 0) +
                        4 * e.value[TFX_MORALE] + here->victory_points[side];
        int best = NO_NOTHING;
        int best_value = own;
        for (int d = 0; d < 6; ++d) {
            const int n = get_neighbour_hex(u.hex, d);
            if (n < 0) {
                continue;
            }
            const int reached = plain_cut(unit, n, -1);
            if (reached == NO_NOTHING || reached == u.hex || world_hex(reached) == nullptr) {
                continue;
            }
            const TerrFXEntry step = get_move_terrain_effect(u, reached, u.hex, 0);
            const int value =
                world_hex(reached)->victory_points[side] + 4 * step.value[TFX_MORALE] + step.value[TFX_NATURAL_COVER];
            if (value > best_value) {
                best_value = value;
                best = reached;
            }
        }
        return best;
    }
    case 5: {
        const int direction = direction_toward(attacked_hex, gAttack.attacker_hex);
        if (direction < 0 || direction >= 6) {
            return NO_NOTHING;
        }
        const int reached = plain_cut(unit, steps_from_hex(u.hex, direction, 3), -1);
        return reached == u.hex ? NO_NOTHING : reached;
    }
    case 11:
    case 12: {
        int goal = own_victory_hex(unit);
        if (goal == NO_NOTHING) {
            goal = best_reach_hex(unit);
        }
        const int reached = plain_cut(unit, goal, -1);
        return reached == u.hex ? NO_NOTHING : reached;
    }
    default:
        return NO_NOTHING;
    }
}

int should_withdraw(int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    const int n = count_enemy_held_hexes(unit, u.hex, 1);
    if ((u.supply <= 3 && n >= 3) || (u.morale < 50 && n >= 1)) {
        return 1;
    }
    const int single[1] = {unit};
    const double enemy = adjacent_enemy_fire_power(single, 1);
    const int own = VOK_unit_fire_power_rating(unit);
    if (own == 0) {
        return enemy > 0 ? 1 : 0;
    }
    return std::lround(enemy / own) > 3.5 ? 1 : 0;
}

int should_defend(int unit)
{
    // Morale too low to attack holds a unit only where an attack could come
    // of its order: a unit far from any enemy marches on (a march in column
    // lowers the figure, and holding it there would turn it back to line and
    // rest it for ever).
    return gUnitDataTable[unit].supply <= 3 || (!VOK_morale_ok_to_attack(unit, 0.1) && enemy_within_two_hexes(unit))
               ? 1
               : 0;
}

int withdrawal_hex(int unit, int group)
{
    const UnitData& u = gUnitDataTable[unit];
    int goal = hex_away_from_enemy(group, 3);
    if (goal == NO_NOTHING || goal < 0 || world_hex(goal) == nullptr) {
        goal = u.hex;
    }
    const int enemy = nearest_enemy_unit(unit);
    if (enemy == NO_NOTHING) {
        return goal;
    }
    const int enemy_hex = gUnitDataTable[enemy].hex;
    // The hex of its reach nearest the group's hex away from the enemy, among
    // those farther from the enemy than where it stands; its own when none.
    own_area(unit);
    int best = u.hex;
    int best_goal = 0;
    int best_enemy = get_hex_distance(u.hex, enemy_hex);
    const int here = best_enemy;
    for (int x = 0; x < gMapDesc.xsize && x < VOK_MAX_MAP_X; ++x) {
        for (int y = 0; y < gMapDesc.ysize && y < VOK_MAX_MAP_Y; ++y) {
            const int cost = gMoveCostGrid[x][y].cost;
            const int hex = make_hex_num(x, y);
            if (cost <= 0 || cost == NO_NOTHING || cost > u.move_points || hex == u.hex ||
                !CanStackUnitHere(x, y, u, 0) || get_hex_occupant_side(u.side, hex, -1, -1) == 2) {
                continue;
            }
            const int away = get_hex_distance(hex, enemy_hex);
            const int to_goal = get_hex_distance(hex, goal);
            if (away > here && (best == u.hex || to_goal < best_goal || (to_goal == best_goal && away > best_enemy))) {
                best = hex;
                best_goal = to_goal;
                best_enemy = away;
            }
        }
    }
    return best;
}

int target_close(int unit, int target)
{
    return get_hex_distance(gUnitDataTable[unit].hex, gUnitDataTable[target].hex) <= 2 ? 1 : 0;
}

double attackers_bonus(const int* powers, int count, int total, int own_index, double factor, double step)
{
    double bonus = 0;
    for (int i = 0; i < count; ++i) {
        if (i != own_index && share(powers[i], total) >= factor / count) {
            bonus += count * step;
        }
    }
    return bonus;
}

int odds_class_5(int unit, int target)
{
    if (from_the_rear(unit, target)) {
        return 1;
    }
    return odds_of(unit, target, 1.6, 0.1) > 3.0 ? 1 : 0;
}

int odds_class_1_attack(int unit, int target)
{
    if (from_the_rear(unit, target) || mounted_target(target)) {
        return 1;
    }
    int friends[6];
    const int f = friends_next_to(unit, friends);
    return odds_of(unit, target, 1.6, 0.2) + 0.1 * f > 1.0 ? 1 : 0;
}

int odds_class_1_defend(int unit, int target)
{
    if (from_the_rear(unit, target) || mounted_target(target)) {
        return 1;
    }
    return odds_of(unit, target, 3.2, 0.1) > 2.0 ? 1 : 0;
}
