// The vok attack checks, their questions and the refusal messages.
#include "rules/vok/attack_checks.h"

#include <algorithm>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/question_box.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "data/wait_message.h"
#include "platform/random.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "platform/system_box.h"
#include "rules/game_message.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/combat_dispatch.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/hex_choice.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement_area.h"

namespace {

// The questions and notices of the checks.
struct Question {
    int id;
    // Which side has to answer: the side to move for the attacker's questions, the other side for
    // the defender's.
    int mode;
    // Decides which answers can come back, so it must fit the constant the caller compares with,
    // such as BOX_YES or CHOICE_BOTH_UNITS.
    int box_type;
    const char* caption;
    const char* text;
};

constexpr Question kFireAtNothing = {
    119, ASK_SIDE_TO_MOVE, BOX_TYPE_YES_NO, "",
    "Our fusillade might spook a few birds,\nSir, but we might better save our shells\nfor an enemy as can shoot "
    "back!\n Are you sure you want to attack there?"};
constexpr Question kRearNotice = {QUESTION_GENERAL, ASK_SIDE_TO_MOVE, BOX_TYPE_OK, "NOTICE",
                                  "The attack is coming from behind.\nDefender: brace yourself for heavy casualties."};
constexpr Question kSurpriseBritches = {QUESTION_GENERAL, ASK_SIDE_TO_MOVE, BOX_TYPE_OK, "SURPRISE ATTACK !!!",
                                        "We have caught 'em with their britches down boys, have at 'em!"};
constexpr Question kSurpriseLimbered = {QUESTION_GENERAL, ASK_SIDE_TO_MOVE, BOX_TYPE_OK, "SURPRISE ATTACK !!!",
                                        "We have caught them limbered up!\nButcher them, men!"};
constexpr Question kSpreadFire = {
    105, ASK_SIDE_TO_MOVE, BOX_TYPE_ARTILLERY_OR_BOTH, "Multi unit attack Question",
    "General, should we target the enemy battery?\nOr blast 'em all, like fish in a barrel?"};
constexpr Question kWithdrawArtillery = {
    106, ASK_SIDE_NOT_TO_MOVE, BOX_TYPE_YES_NO_ALT, "Artillery Retreat Question",
    "Defender: Will you withdraw your artillery,\nwhile the bombardment is just startin'?"};
constexpr Question kCounterBattery = {107, ASK_SIDE_NOT_TO_MOVE, BOX_TYPE_YES_NO, "Artillery Duel Question",
                                      "Defender: Should we counterfire the enemy's battery?"};
constexpr Question kSharpshooterTarget = {104, ASK_SIDE_TO_MOVE, BOX_TYPE_ARTILLERY_OR_COMBAT,
                                          "Multi unit attack Question",
                                          "Which unit shall our sharpshooters harass, Sir?"};
constexpr Question kNoAmmunition = {QUESTION_GENERAL, ASK_SIDE_TO_MOVE, BOX_TYPE_OK, "NOTICE",
                                    "The defenders have no ammunition,\nand are looking for a hole to hide in."};
constexpr Question kNoShells = {QUESTION_GENERAL, ASK_SIDE_TO_MOVE, BOX_TYPE_OK, "NOTICE",
                                "The cannons being attacked cannot return fire.\nThe unit has no shells."};

// Returns the answer chosen in the box; the callers that show a plain notice drop it. The text
// goes in as an argument of "%s", so a percent sign in it is not read as a format.
int ask(const Question& q)
{
    return request_message_choice(q.id, q.mode, q.box_type, q.caption, "%s", q.text);
}

// The refusal messages by code.
struct RefusalText {
    int code;
    const char* text;
};
// Codes that get a message. A code without a row, such as REFUSED_OUT_OF_RANGE or
// REFUSED_NO_LINE_OF_FIRE, falls through to the error sound in VOK_show_combat_error_message.
constexpr RefusalText kRefusalTexts[] = {
    {REFUSED_TOO_FAR,
     "Sir, there is no chance of attacking that enemy.\nTime is too short, they are too far away,\nand the "
     "countryside is unforgiving."},
    {REFUSED_TOO_WORN, "This unit is so beat up, they\n wouldn't attack a chicken coop."},
    {REFUSED_NO_CARTRIDGES, "What shall we do, stone them?\nWe have no cartridges!"},
    {REFUSED_NO_FALLBACK_HEX, "We have no place to fall back to.\nRally 'round the flag, boys!"},
    {REFUSED_LOW_FOR_CHARGE,
     "Sir, cartridges are too low to last through a charge.\nIf we go in in line,\nwe can get off one more good "
     "volley."},
    {REFUSED_NO_HEART_TO_CHARGE,
     "Sir, these lads might have \ncharged for you earlier today,\nbut they are losing heart.\nTry again when the "
     "Army's morale is higher."},
    {REFUSED_DONE_FOR_THE_DAY,
     "Sir, these boys have seen enough for today.\nThey's a-headin' home.\nGive 'em some room to run,\nand maybe "
     "they come 'round on they own."},
    {REFUSED_WRONG_FORMATION,
     "Sir, we cannot engage the enemy in this formation.\nForm the men up proper, and watch what they can do."},
    {REFUSED_NIGHT,
     "Sir, I can scarce see my hand, let alone the enemy.\nNo army can fight by night.\nIf you must move us, then "
     "so be it.\nI say let them as can, sleep."},
};

// The program's wait message: a notice for this machine, with no caption.
void show_wait_notice(const char* text)
{
    wait_message(1, "%s", text);
}

// Looks up the current turn's entry in gTurnTimes. The index is tested against both the turn count
// and the table's real size before it is used, and a time outside either counts as day.
bool night_now()
{
    return currenttime >= 0 && currenttime < gNumTurnTimes && currenttime < static_cast<int>(gTurnTimes.size()) &&
           gTurnTimes[static_cast<std::size_t>(currenttime)].night == 1;
}

// The units listed in a hex, in order; none for a hex off the map's table.
struct HexUnits {
    int unit[MAX_UNITS_PER_HEX] = {};
    // Only the first count entries of unit are filled; the rest stay 0, which is also a valid unit
    // number, so loops must stop at count.
    int count = 0;
};

HexUnits units_in_hex(int hex)
{
    HexUnits list;
    list.count = VOK_units_in_hex(hex, list.unit);
    return list;
}

// The hex's first unit belongs to a side other than the unit's.
bool held_by_other_side(int unit, const HexUnits& units)
{
    // The first unit speaks for the whole hex, and an empty hex is not held by anyone. The count
    // has to be tested first, because unit[0] means nothing in an empty list.
    return units.count > 0 && gUnitDataTable[units.unit[0]].side != gUnitDataTable[unit].side;
}

// The first unit of the hex for which the rear test (no marking) answers
// shows its notice; a defender out of formation is caught with its britches
// down, or limbered up when the weapon of a ranged check's defender says so.
void announce_rear_attack(int attacker, int attacker_hex, int hex_being_attacked, bool limbered_text_by_range)
{
    const HexUnits units = units_in_hex(hex_being_attacked);
    for (int i = 0; i < units.count; ++i) {
        const int d = units.unit[i];
        const int rear = VOK_are_we_attacking_from_the_rear(d, attacker_hex, hex_being_attacked, 0, attacker);
        if (rear == ATTACK_FROM_REAR) {
            ask(kRearNotice);
            return;
        }
        if (rear == ATTACK_OUT_OF_FORMATION) {
            // The weapon range matters only when the caller passes limbered_text_by_range. The
            // close check does, so guns with range 2 or more get the limbered text; the ranged
            // check passes false and gets the other text.
            ask(limbered_text_by_range && unit_weapon_range(d) >= 2 ? kSurpriseLimbered : kSurpriseBritches);
            return;
        }
    }
}

// Reports a bad unit number through assert_failed and also returns false, so the caller can leave
// before it indexes gUnitDataTable with it.
bool valid_attacker(int attacking_unit)
{
    if (!(attacking_unit >= 0)) {
        assert_failed(0, "attacking_unit >= 0", __FILE__, __LINE__);
        return false;
    }
    if (!(attacking_unit < gNumUnits)) {
        assert_failed(0, "attacking_unit < gNumUnits", __FILE__, __LINE__);
        return false;
    }
    return true;
}

// The refusals of fire at a distance, in their order, before an indirect
// shot has its say.
int ranged_order_check(int attacking_unit, int target, int distance)
{
    const UnitData& u = gUnitDataTable[attacking_unit];
    // The order of these tests decides which reason the player sees when several apply. The line
    // of fire has to stay last: its code then means that all the other tests passed, and indirect
    // fire relies on that to lift this one refusal.
    if (night_now()) {
        return REFUSED_NIGHT;
    }
    // Formation 0 blocks fire only for types that can change formation; a type that cannot is let
    // through as it stands.
    if (u.formation == 0 && unit_type(attacking_unit).may_change_formation) {
        return REFUSED_SILENTLY;
    }
    if (u.move_points < unit_effect_at(attacking_unit, target).value[TFX_ATTACK_COST]) {
        return REFUSED_TOO_FAR;
    }
    if (unit_weapon_range(attacking_unit) < distance) {
        return REFUSED_OUT_OF_RANGE;
    }
    if (u.supply <= 0) {
        return REFUSED_NO_CARTRIDGES;
    }
    if (!VOK_f_ok_to_attack_morale(attacking_unit, target, u.hex)) {
        return REFUSED_TOO_WORN;
    }
    // With LOF at zero the sight test is skipped and no shot is refused for a blocked line.
    if (LOF && !VOK_unit_line_of_sight_to_hex(attacking_unit, target)) {
        return REFUSED_NO_LINE_OF_FIRE;
    }
    return ATTACK_ALLOWED;
}

// An indirect shot: confirms fire at a hex without a seen enemy (a seen enemy
// needs no line of sight), rolls the hit and moves a miss onto a neighbour.
int aim_indirect_fire(int attacking_unit, int* target, int code)
{
    const HexUnits units = units_in_hex(*target);
    const bool enemy = held_by_other_side(attacking_unit, units);
    // The question comes up for an empty hex and for an enemy not yet spotted, so the same text
    // serves both. A yes replaces the incoming code, including a missing line of fire.
    if (units.count == 0 || (enemy && !gUnitDataTable[units.unit[0]].spotted)) {
        code = ask(kFireAtNothing) == BOX_YES ? ATTACK_ALLOWED : REFUSED_SILENTLY;
    } else if (enemy) {
        code = ATTACK_ALLOWED;
    }
    const WeaponData& w = unit_weapon(attacking_unit);
    // The chance depends on whether this unit itself sees the hex, whatever the LOF setting says.
    const int chance = VOK_unit_line_of_sight_to_hex(attacking_unit, *target) ? w.hit_chance_seen : w.hit_chance_unseen;
    // The remainder lies between 0 and 99 for a draw that is not negative, so a chance of 30 hits
    // on 0 to 29, thirty values in a hundred. The result is kept in fire_hit_roll as 1 or 0.
    fire_hit_roll = rules_random() % 100 < chance ? 1 : 0;
    if (!fire_hit_roll) {
        *target = VOK_pick_fallback_hex(attacking_unit, *target);
    }
    return code;
}

// The defender's choices against fire on its hex: which units the attacker
// hits, whether its artillery withdraws, whether its battery answers.
void ask_fire_choices(int attacking_unit, int target)
{
    const UnitData& u = gUnitDataTable[attacking_unit];
    const HexUnits units = units_in_hex(target);
    // The choice of target only exists with two units in the hex. With any other count
    // fire_spread_choice keeps the value the caller set.
    if (units.count == 2) {
        fire_spread_choice = ask(kSpreadFire) == CHOICE_BOTH_UNITS ? 1 : 0;
    }
    // One unit of class 9 or 10 is enough to keep the withdrawal question from being asked for the
    // whole hex.
    bool guns_that_stay = false;
    for (int i = 0; i < units.count; ++i) {
        const int cls = unit_class(units.unit[i]);
        guns_that_stay = guns_that_stay || cls == 9 || cls == 10;
    }
    // A hex number holds x in the hundreds and y in the last two digits, so 1207 is split into x
    // 12 and y 7.
    if (VOK_hex_has_ranged_unit(target / 100, target % 100) && !guns_that_stay) {
        fire_withdraw_choice = ask(kWithdrawArtillery) == BOX_YES ? 1 : 0;
    }
    // Artillery that withdraws does not answer the fire, so the counterfire question is skipped.
    // This also reads a value left from before when the question above was not asked, which is why
    // the caller must zero the fire choices first.
    if (fire_withdraw_choice) {
        return;
    }
    int battery = -1;
    // Finds the unit with the longest weapon range. The comparison is strict, so of two equal
    // ranges the one listed first is kept; the test for a negative battery takes the first unit
    // without looking up a range for -1.
    for (int i = 0; i < units.count; ++i) {
        if (battery < 0 || unit_weapon_range(units.unit[i]) > unit_weapon_range(battery)) {
            battery = units.unit[i];
        }
    }
    if (battery < 0) {
        return;
    }
    const UnitData& b = gUnitDataTable[battery];
    const int cls = unit_class(battery);
    // Formation 1 counts as ready to fire, and classes 11 and 12 are ready in either case.
    const bool in_action = b.formation == 1 || cls == 11 || cls == 12;
    // The defender is asked only if its answer could be carried out: the battery is ready, reaches
    // the attacker's hex, has supply left, and the attacker has been spotted.
    if (in_action && unit_weapon_range(battery) >= get_hex_distance(target, u.hex) && u.spotted && b.supply > 0) {
        fire_counter_choice = ask(kCounterBattery) == BOX_YES ? 1 : 0;
    }
}

}  // namespace

int VOK_fire_refusal(int attacking_unit, int target, int aimed)
{
    // These tests come first because the lines below index the tables with the unit and measure a
    // distance to the target.
    if (!is_formula_unit(attacking_unit) || map_hex_in_play(target) == nullptr ||
        unit_weapon_range(attacking_unit) < 2) {
        return REFUSED_SILENTLY;
    }
    const UnitData& u = gUnitDataTable[attacking_unit];
    const int distance = get_hex_distance(u.hex, target);
    const bool indirect = unit_weapon(attacking_unit).indirect_fire != 0;
    if (!aimed) {
        // Where an indirect shot that missed came down: a neighbour of the
        // hex aimed at, drawn within the guns' range.
        if (!indirect || (u.formation == 0 && unit_type(attacking_unit).may_change_formation)) {
            // A stray shot can only come from an indirect weapon, so any other unit with aimed at
            // 0 is turned away here. Points, morale and line of sight are not tested again for the
            // hex it fell on.
            return REFUSED_SILENTLY;
        }
        if (night_now()) {
            return REFUSED_NIGHT;
        }
        if (u.supply <= 0) {
            return REFUSED_NO_CARTRIDGES;
        }
        return unit_weapon_range(attacking_unit) < distance ? REFUSED_OUT_OF_RANGE : ATTACK_ALLOWED;
    }
    // Direct fire needs an enemy in the hex; indirect fire any hex but one of its own side.
    const HexUnits units = units_in_hex(target);
    // An empty hex passes for indirect fire but not for direct fire. A hex held by the unit's own
    // side fails for both.
    if (indirect ? units.count > 0 && !held_by_other_side(attacking_unit, units)
                 : !held_by_other_side(attacking_unit, units)) {
        return REFUSED_SILENTLY;
    }
    const int code = ranged_order_check(attacking_unit, target, distance);
    // Only the missing line of fire is lifted for indirect weapons; each other refusal stands.
    return code == REFUSED_NO_LINE_OF_FIRE && indirect ? ATTACK_ALLOWED : code;
}

int VOK_close_attack_refusal(int attacking_unit, int target, int kind, int boost_steps)
{
    if (!is_formula_unit(attacking_unit) || map_hex_in_play(target) == nullptr) {
        return REFUSED_SILENTLY;
    }
    const int range = unit_weapon_range(attacking_unit);
    // Range 1 permits close fire only, range 0 melee or charge, and a range of 2 or more no kind
    // at all.
    const bool kind_of_weapon = range == 1 ? kind == ATTACK_CLOSE_FIRE
                                           : range == 0 && (kind == ATTACK_MELEE || kind == ATTACK_CHARGE);
    // Boost steps belong to a charge, so a melee or close fire that carries any is refused.
    if (!kind_of_weapon || (kind != ATTACK_CHARGE && boost_steps != 0)) {
        return REFUSED_SILENTLY;
    }
    if (night_now()) {
        return REFUSED_NIGHT;
    }
    const UnitData& u = gUnitDataTable[attacking_unit];
    if (!are_hexes_adjacent(u.hex, target)) {
        return REFUSED_TOO_FAR;
    }
    if (!held_by_other_side(attacking_unit, units_in_hex(target))) {
        return REFUSED_SILENTLY;
    }
    // The approach has already been made, so the path is just the two end hexes. With a length of
    // 2 the cost check charges no movement, only the attack and, where needed, a formation change
    // in the unit's own hex.
    const int path[2] = {u.hex, target};
    if (VOK_cannot_afford_close_attack(attacking_unit, target, 2, path)) {
        return REFUSED_TOO_FAR;
    }
    if (u.supply < 1) {
        return REFUSED_NO_CARTRIDGES;
    }
    if (kind == ATTACK_CHARGE) {
        // A melee can be made on a supply of 1, while a charge needs at least 2.
        if (u.supply <= 1) {
            return REFUSED_LOW_FOR_CHARGE;
        }
        // The steps must be in range before they are used in the product. The price is men times
        // steps over 5, rounded down: 12 men with 2 steps give 24 / 5 = 4, so a side with 3 morale
        // points is refused and one with 4 is not.
        if (boost_steps < 0 || boost_steps > MAX_BOOST_STEPS ||
            CurrentScenario.morale[u.side == 1 ? 1 : 0] < u.men * boost_steps / 5) {
            return REFUSED_CHARGE_DECLINED;
        }
    }
    return ATTACK_ALLOWED;
}

int VOK_can_we_fire_at_this_hex(int attacking_unit, int* hex_being_attacked)
{
    if (!valid_attacker(attacking_unit)) {
        return REFUSED_SILENTLY;
    }
    const int range = unit_weapon_range(attacking_unit);
    // The assertion only reports; the check carries on afterwards with the range it has.
    if (!(range >= 2)) {
        assert_failed(0, "range>=2", __FILE__, __LINE__);
    }
    const UnitData& u = gUnitDataTable[attacking_unit];
    const WeaponData& w = unit_weapon(attacking_unit);
    fire_indirect = w.indirect_fire;
    int target = *hex_being_attacked;
    int code = ranged_order_check(attacking_unit, target, get_hex_distance(u.hex, target));
    // Indirect fire is aimed only after a pass or a missing line of fire. Any other refusal skips
    // the question and the roll and is returned below.
    if ((code == ATTACK_ALLOWED || code == REFUSED_NO_LINE_OF_FIRE) && w.indirect_fire) {
        code = aim_indirect_fire(attacking_unit, &target, code);
        *hex_being_attacked = target;
    }
    if (code != ATTACK_ALLOWED) {
        return code;
    }
    // The occupants are read again here because a miss may have moved the target. The notices and
    // the defender's questions then concern the hex where the shot lands.
    const bool enemy_hex = held_by_other_side(attacking_unit, units_in_hex(target));
    if (enemy_hex) {
        announce_rear_attack(attacking_unit, u.hex, target, false);
    }
    // The attacker's fire is shown before the defender is asked anything; the answering fire
    // follows below, with the two hexes swapped, once the choice is known.
    battle_view_hooks.show_ranged_fire(u.hex, target, 0);
    if (enemy_hex) {
        ask_fire_choices(attacking_unit, target);
    }
    if (fire_counter_choice) {
        battle_view_hooks.show_ranged_fire(target, u.hex, 1);
    }
    return ATTACK_ALLOWED;
}

namespace {

// The close check's refusals in their order, asking nothing: the approach
// path, the points, the morale, the charge (its boost offered only with
// "offer") and the cartridges, then the place to fall back to (-1 when there
// is none).
int close_attack_code(int attacking_unit, int hex_being_attacked, int* num_steps, int* move_list, int* boost_steps,
                      int offer)
{
    const UnitData& u = gUnitDataTable[attacking_unit];
    int code = ATTACK_ALLOWED;
    // Set when no path was found around the unit's own side, so that the last part of this
    // function looks for a free hex to attack from.
    bool needs_approach_hex = false;
    if (night_now()) {
        // No path is planned at night, so *num_steps keeps the caller's value. Both callers start
        // it at 0, which makes from_hex the unit's own hex.
        code = REFUSED_NIGHT;
        gChargeOrdered = 0;
    } else {
        // First around the own units, then through them.
        const int avoid = gAvoidOwnHexes;
        // A global switch read by the path search. The old value is put back straight after the
        // first search, so the second one runs with the caller's setting.
        gAvoidOwnHexes = 1;
        VOK_plan_move_path(attacking_unit, u.hex, hex_being_attacked, num_steps, move_list, 0, 0);
        gAvoidOwnHexes = avoid;
        // A usable path holds at least the start and the target, so a length below 2 means that
        // none was found.
        if (*num_steps < 2) {
            needs_approach_hex = true;
            VOK_plan_move_path(attacking_unit, u.hex, hex_being_attacked, num_steps, move_list, 0, 0);
        }
        if (*num_steps < 2) {
            *num_steps = 0;
            code = REFUSED_TOO_FAR;
        } else if (!(move_list[*num_steps - 1] == hex_being_attacked)) {
            assert_failed(0, "move_list[*num_steps - 1] == hex_being_attacked", __FILE__, __LINE__);
            code = REFUSED_TOO_FAR;
        }
    }
    // The hex the attack is made from is the last one before the target: for a path of 1005, 1006,
    // 1007 the length is 3 and entry 1 gives 1006. Without a path it is where the unit stands.
    const int from_hex = *num_steps >= 2 ? move_list[*num_steps - 2] : u.hex;
    if (code == ATTACK_ALLOWED) {
        // Runs only once a path is known, and morale is judged from from_hex, not from the unit's
        // present hex. The charge comes last because it may offer the player a boost, which would
        // be pointless for an attack already refused.
        if (VOK_cannot_afford_close_attack(attacking_unit, hex_being_attacked, *num_steps, move_list)) {
            code = REFUSED_TOO_FAR;
        } else if (!VOK_f_ok_to_move_morale(attacking_unit) ||
                   !VOK_f_ok_to_attack_morale(attacking_unit, hex_being_attacked, from_hex)) {
            code = REFUSED_TOO_WORN;
            gChargeOrdered = 0;
        } else if (gChargeOrdered) {
            const int charge =
                VOK_ok_to_charge_with_morale_boost(attacking_unit, hex_being_attacked, from_hex, offer, boost_steps);
            // The charge test's own code becomes the refusal. Clearing the order here means a
            // later try starts without a charge unless it is ordered again.
            if (charge != CHARGE_OK) {
                code = charge;
                gChargeOrdered = 0;
            }
        }
    }
    if (code == ATTACK_ALLOWED) {
        if (u.supply < 1) {
            code = REFUSED_NO_CARTRIDGES;
        } else if (gChargeOrdered && u.supply <= 1) {
            code = REFUSED_LOW_FOR_CHARGE;
        }
    }
    // The path leads through the unit's own side, so its last hex may be occupied. If no approach
    // hex next to the target turns up, the answer is doubtful and the caller puts it to the
    // player.
    if (code == ATTACK_ALLOWED && needs_approach_hex) {
        const int approach = VOK_get_approach_hex(attacking_unit, from_hex, hex_being_attacked, 1);
        if (approach == -1 || !are_hexes_adjacent(approach, hex_being_attacked)) {
            code = ATTACK_DOUBTFUL;
        }
    }
    return code;
}

}  // namespace

int VOK_can_we_attack_this_hex(int attacking_unit, int hex_being_attacked, int* num_steps, int* move_list,
                               int* boost_steps)
{
    *num_steps = 0;
    *boost_steps = 0;
    if (!valid_attacker(attacking_unit)) {
        return REFUSED_SILENTLY;
    }
    if (!(unit_weapon_range(attacking_unit) <= 1)) {
        assert_failed(0, "range<=1", __FILE__, __LINE__);
    }
    const int code = close_attack_code(attacking_unit, hex_being_attacked, num_steps, move_list, boost_steps, 1);
    const int from_hex = *num_steps >= 2 ? move_list[*num_steps - 2] : gUnitDataTable[attacking_unit].hex;
    const HexUnits defenders = units_in_hex(hex_being_attacked);
    // Applies to class 3 attackers facing two defenders. The stored value is 0 for the artillery
    // alone and 1 for any other answer.
    if (unit_class(attacking_unit) == 3 && defenders.count == 2) {
        fire_spread_choice = ask(kSharpshooterTarget) == CHOICE_JUST_ARTILLERY ? 0 : 1;
    }
    // ATTACK_DOUBTFUL is not zero either, so it leaves here as well and none of the notices below
    // have been shown.
    if (code != ATTACK_ALLOWED) {
        return code;
    }
    announce_rear_attack(attacking_unit, from_hex, hex_being_attacked, true);
    // Stops at the first defender without supply, so two empty units bring up one notice. The
    // wording follows that unit's weapon range.
    for (int i = 0; i < defenders.count; ++i) {
        const int d = defenders.unit[i];
        if (gUnitDataTable[d].supply <= 0) {
            ask(unit_weapon_range(d) <= 1 ? kNoAmmunition : kNoShells);
            break;
        }
    }
    return ATTACK_ALLOWED;
}

int VOK_attack_refusal(int attacking_unit, int hex_being_attacked)
{
    // The unit number has to be tested before the weapon range is looked up with it on the next
    // step.
    if (attacking_unit < 0 || attacking_unit >= gNumUnits || world_hex(hex_being_attacked) == nullptr) {
        return REFUSED_SILENTLY;
    }
    if (unit_weapon_range(attacking_unit) >= 2) {
        return VOK_fire_refusal(attacking_unit, hex_being_attacked, 1);
    }
    // Static, so each call overwrites the path of the one before and calls must not overlap.
    // Nothing of it is handed to the caller.
    static int path[MAX_MOVE_PATH];
    int steps = 0;
    int boost = 0;
    // Tested as a melee: a charge's own tests belong to the attack.
    const int charge = gChargeOrdered;
    // With the order at 0 the charge branch and its supply test are skipped. It is restored
    // afterwards because the shared check also clears it at night and for a worn unit, and a mere
    // query must not cancel the player's charge.
    gChargeOrdered = 0;
    const int code = close_attack_code(attacking_unit, hex_being_attacked, &steps, path, &boost, 0);
    gChargeOrdered = charge;
    return code;
}

// Takes the costs off a copy of the unit's points. With 10 points, two approach steps of 3, a
// formation change of 2 and an attack cost of 3, the points go 10, 4, 2, -1 and the answer is 1.
// Exactly 0 left is still enough.
int VOK_cannot_afford_close_attack(int unit, int hex_being_attacked, int num_steps, const int* move_list)
{
    const UnitData& u = gUnitDataTable[unit];
    int points = u.move_points;
    const int attack_cost = unit_effect_at(unit, hex_being_attacked).value[TFX_ATTACK_COST];
    // Close fire compares the points with the attack cost alone and does not read the path.
    if (unit_weapon_range(unit) == 1) {
        return points < attack_cost ? 1 : 0;
    }
    // Leaves out the step into the target, which the attack cost stands for. A path of 4 hexes is
    // charged for 2 moves, and one of 2 hexes for none.
    for (int j = 0; j + 2 < num_steps; ++j) {
        points -= get_move_terrain_effect(u, move_list[j + 1], move_list[j], 0).value[TFX_MOVE_COST];
    }
    if (unit_class(unit) != 5 && u.formation == 0 && unit_type(unit).may_change_formation) {
        // The change is paid for in the hex the attack starts from: the unit's own when there is
        // no approach, otherwise the last hex before the target.
        const int change_hex = num_steps < 3 ? u.hex : move_list[num_steps - 2];
        const int change_cost = unit_effect_at(unit, change_hex).value[TFX_FORMATION_COST];
        // A cost of 0 is read as a hex where the formation cannot be changed, not as a free
        // change.
        if (change_cost == 0) {
            return 1;
        }
        points -= change_cost;
    }
    // Once the points are below zero the answer is settled, and the attack cost is left out.
    if (points >= 0) {
        points -= attack_cost;
    }
    return points < 0 ? 1 : 0;
}

int VOK_hex_has_ranged_unit(int x, int y)
{
    // Coordinates off the map are answered with 0 before a hex number is made from them.
    if (!is_world_xy(x, y)) {
        return 0;
    }
    const HexUnits units = units_in_hex(make_hex_num(x, y));
    for (int i = 0; i < units.count; ++i) {
        if (unit_weapon_range(units.unit[i]) > 1) {
            return 1;
        }
    }
    return 0;
}

int VOK_pick_fallback_hex(int attacking_unit, int hex)
{
    const UnitData& u = gUnitDataTable[attacking_unit];
    const int range = unit_weapon_range(attacking_unit);
    int hexes[6];
    int num_hexes = 0;
    for (int d = 0; d < 6; ++d) {
        int nx = 0;
        int ny = 0;
        const int n = get_neighbour_xy(hex / 100, hex % 100, &nx, &ny, d);
        // Drops neighbours off the map, which come back negative, the firing unit's own hex and
        // those beyond its range. At most six remain, which is the size of the array.
        if (n >= 0 && n != u.hex && get_hex_distance(u.hex, n) <= range) {
            hexes[num_hexes++] = n;
        }
    }
    // With nothing to draw from, the hex aimed at is returned unchanged. Leaving here also keeps
    // the remainder below from dividing by zero.
    if (!(num_hexes > 0)) {
        assert_failed(0, "num_hexes>0", __FILE__, __LINE__);
        return hex;
    }
    return hexes[rules_random() % num_hexes];
}

void VOK_show_combat_error_message(int code)
{
    // Must come before the table and the sound, since this code has no row and would otherwise
    // play the error sound.
    if (code == REFUSED_SILENTLY) {
        return;
    }
    for (const RefusalText& r : kRefusalTexts) {
        if (r.code == code) {
            show_wait_notice(r.text);
            return;
        }
    }
    // Reached only by codes without a text in the table.
    if (!is_ai_turn()) {
        battle_view_hooks.play_sound_effect(COMBAT_ERROR_SOUND, 1);
    }
}
