// The board engine's fire powers of an exchange, the effect of a shot, the
// supply and weapons left to the enemy, the fire marks and the engaged mark.
#include "rules/board/board_casualties.h"

#include <cstdint>

#include "data/board/board_cells.h"
#include "data/board/board_state_block.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "platform/machine_state.h"
#include "platform/random.h"
#include "platform/support.h"
#include "rules/board/board_combat_rules.h"
#include "rules/board/board_fire_power.h"
#include "rules/board/board_formula_support.h"
#include "rules/board/board_losses.h"
#include "rules/board/board_retreat.h"
#include "rules/board/board_saves.h"
#include "rules/board/board_unit_list.h"
#include "rules/combat_log.h"
#include "rules/combat_notice.h"
#include "rules/combat_rules.h"
#include "rules/combat_state.h"
#include "rules/history_events.h"

// Works out an exchange of fire on the board and applies it. The fire power rules replace
// g_attack_fire_power or add to g_defense_fire_power, and the dispatcher hands those totals to
// combat_rule_take_effect_of_being_shot, so they have to run first. That rule turns a total into
// men lost, books dead and wounded, and goes back through do_combat_rule for organization, leaders
// and history before a battery withdraws or an emptied unit is killed. The case number, the charge
// flag and the casualty figures travel in the combat globals.
BoardBattleLosses gBoardBattleLosses = {};
GAME_STATE(gBoardBattleLosses);

namespace {

constexpr int kUnitTypeCavalry = 1;

bool is_artillery(int unit)
{
    return board_unit(unit).unit_type == UNIT_TYPE_ARTILLERY;
}

// Index into the two-entry side arrays: player 1 is side 1, and a player of another value counts
// as side 0.
int side_of(int unit)
{
    return board_unit(unit).player == 1 ? 1 : 0;
}

// The units standing in the attacked hex when the rule starts, stack order.
int attacked_units(int* units)
{
    // The caller's array needs room for MAX_STACKED entries. A hex with no cell gives 0 units, and
    // the caller's loop then does nothing.
    const WorldMapCell* cell = board_hex_cell_at(g_hex_being_attacked);
    int n = 0;
    for (int i = 0; cell != nullptr && i < cell->num_units_stacked && i < MAX_STACKED; ++i) {
        if (is_board_formula_unit(cell->unit_num[i])) {
            units[n++] = cell->unit_num[i];
        }
    }
    return n;
}

// The cover the unit has against the shot: prepared cover for a dug-in
// defender (not in case 10), natural cover otherwise, with the cell's
// modifier bonus.
int shot_cover(int unit, int defender)
{
    const BoardUnit& u = board_unit(unit);
    const WorldMapCell* cell = board_unit_cell(unit);
    const bool prepared = defender && (u.unit_flags & UF_DUG_IN) && g_case_num != 10;
    int cover = board_terrain_value(cell, prepared ? TV_COVER : TV_FIRE_COVER, board_movement_class(u));
    // A point of cover takes 0.08 off the factor in casualty_fraction, so a bonus of 2 on a cover
    // of 3 lowers it from 0.76 to 0.60.
    if (const BoardTerrainMod* mod = board_cell_terrain_mod(cell)) {
        cover += mod->cover_bonus;
    }
    return cover;
}

// The part of the attack's fire power that falls on one defender: first the factor for its arm,
// then its portion of the men attacked. In case 14 a fire power of 300 against a battery of 100
// among 400 men becomes 450, then 450 * 100 / 400 = 112. The halving for a withdrawing battery
// applies only outside case 14.
int defender_fire_power_share(int fp, int unit)
{
    const BoardUnit& u = board_unit(unit);
    if (g_case_num == 14) {
        FORMULA_ASSERT(u.player != CurrentPlayer);
        fp = static_cast<int>(fp * (is_artillery(unit) ? 1.5 : 0.5));
    } else if (g_artillery_withdraws && is_artillery(unit)) {
        FORMULA_ASSERT(u.player != CurrentPlayer);
        fp = static_cast<int>(fp * 0.5);
    }
    write_combat_log(CLOG_VARIABLE, "fire_power. after #1  = %d", fp);
    FORMULA_ASSERT(g_total_men_being_attacked > 0);
    if (g_total_men_being_attacked > 0) {
        // Widened to 64 bits because fire power times strength can pass the int range before the
        // division brings it down again.
        fp = static_cast<int>(static_cast<std::int64_t>(fp) * get_board_unit_strength(gBoardBattle, unit) /
                              g_total_men_being_attacked);
    }
    write_combat_log(CLOG_VARIABLE, "fire_power. after #2  = %d", fp);
    return fp;
}

// A battery that withdraws under fire limbers and falls back, or is lost
// when it has nowhere to go. Either way the rest of the combat is a
// bombardment of one unit.
void withdraw_battery(int unit)
{
    BoardUnit& u = board_unit(unit);
    u.formation = 0;
    compute_unit_icon(gBoardBattle, unit);
    do_combat_rule(CR_DEFENDER_UPDATE_HISTORY_STAT, unit, -1, HM_LOST_SKIRMISH, 0.0);
    do_combat_rule(CR_DEFENDER_UPDATE_UNIT_MORALE, unit, -1, -1, 0.0);
    remove_defender_from_attack(unit);
    const int r = get_retreat_hex(unit, g_hex_coming_from, g_hex_being_attacked, 1);
    // With nowhere to go, the men are counted as casualties before kill_unit takes the unit away.
    // Another negative result, or the unit's own hex, leaves it where it stands, though already
    // out of the attack.
    if (r == NO_DEFENDER_RETREAT) {
        count_defender_men_as_casualties(unit);
        kill_unit(unit, 1);
    } else if (r >= 0 && r != u.hexnum) {
        retreat_unit_to_hex(unit, 1, r);
    }
    g_case_num = 8;
}

// Each defender of the attacked hex that fires (the batteries in a duel,
// else those taking part) becomes EnemyUnit and adds its fire power, figured
// with the charge flag as given, or tells that it has no cartridges; then
// the rule's own steps for it.
template <typename Steps>
void defenders_fire(bool guns_only, int charging, const char* no_supply_text, Steps steps)
{
    int units[MAX_STACKED];
    const int n = attacked_units(units);
    for (int i = 0; i < n; ++i) {
        const int unit = units[i];
        // In a duel the batteries fire whether or not board_defender_takes_part would admit them.
        if (guns_only ? !is_artillery(unit) : !board_defender_takes_part(unit)) {
            continue;
        }
        EnemyUnit = unit;
        // Read before the steps run: they may spend the unit's last cartridge and still have to
        // know that it fired.
        const bool supplied = board_unit(unit).supply > 0;
        if (supplied) {
            // The flag is changed for this one calculation and put back, so the attack's own
            // charge state survives for later rules. The sum is added to what g_defense_fire_power
            // already holds; it is not cleared here.
            const int kept = g_unit_charging;
            g_unit_charging = charging;
            g_defense_fire_power += fire_power_defend_calc(unit);
            g_unit_charging = kept;
        } else {
            combat_notice(ASK_SIDE_NOT_TO_MOVE, "NOTICE", no_supply_text);
        }
        steps(unit, supplied);
    }
}

// Replaces g_attack_fire_power and returns the attacker's number for the caller's further steps.
// The cartridge is charged after the calculation, so the shot counts with the supply the unit had
// before it.
int attack_value(int charging)
{
    const int attacker = g_attacking_unit_num;
    FORMULA_ASSERT(is_board_formula_unit(attacker));
    if (!is_board_formula_unit(attacker)) {
        return 0;
    }
    const int kept = g_unit_charging;
    g_unit_charging = charging;
    g_attack_fire_power = fire_power_attack_calc(attacker, 0, g_hex_coming_from, g_hex_being_attacked);
    g_unit_charging = kept;
    gCombatReport.report_attacker = attacker;
    do_combat_rule(CR_UPDATE_SUPPLY_REDUCTION, attacker, 0, -1, 0.0);
    return attacker;
}

}  // namespace

double casualty_fraction(int fire_power, int cover, int num_them)
{
    if (num_them <= 0) {
        return 0.0;
    }
    // Fire power 420 against cover 5 and 200 men: 420 * 0.6 = 252, divided by 0.4 * 200 = 80 gives
    // 3.15, times 0.01 is 0.0315.
    const double pct = fire_power * (1.0 - 0.08 * cover) / (0.4 * num_them) * 0.01;
    write_combat_log(CLOG_VARIABLE, "b4 pct_casualties.   = %f", pct);
    if (pct < 0.0) {
        // Cover beyond the formula's reach: the men cannot be hit.
        write_combat_log(CLOG_VARIABLE, "cover %d leaves no casualties", cover);
        return 0.0;
    }
    return pct > 1.0 ? 1.0 : pct;
}

// The order matters: the men come off first, then the organization, health and leader rules run,
// then the casualty figures are stored, and only after that may the unit withdraw or be killed.
int combat_rule_take_effect_of_being_shot(int fire_power, int unit, int defender)
{
    write_combat_log(CLOG_ENTER, "combat_rule_take_effect_of_being_shot  (1)");
    FORMULA_ASSERT(is_board_formula_unit(unit));
    if (!is_board_formula_unit(unit)) {
        write_combat_log(CLOG_LEAVE, "combat_rule_take_effect_of_being_shot  (1)");
        return 0;
    }
    BoardUnit& u = board_unit(unit);
    const int strength = get_board_unit_strength(gBoardBattle, unit);
    write_combat_log(CLOG_VARIABLE, "orig_men.  = %d", strength);
    write_combat_log(CLOG_VARIABLE, "my_unit_type.  = %d", board_movement_class(u));
    const int cover = shot_cover(unit, defender);
    write_combat_log(CLOG_VARIABLE, "cover.  = %d", cover);
    // The attacker is marked as having fought this turn even when the shot hits nobody.
    if (!defender) {
        u.unit_flags |= UF_DONE_OFF_SCREEN;
    }
    int fp = fire_power;
    write_combat_log(CLOG_VARIABLE, "fire_power. b4 alt = %d", fp);
    if (defender) {
        fp = defender_fire_power_share(fp, unit);
    }
    // Fire on the attacker is spread over its own strength, fire on a defender over all the men
    // attacked.
    const int num_them = defender ? g_total_men_being_attacked : strength;
    write_combat_log(CLOG_VARIABLE, "num_them.   = %d", num_them);
    const double pct = casualty_fraction(fp, cover, num_them);
    write_combat_log(CLOG_VARIABLE, "af pct_casualties.   = %f", pct);

    // The factor 2.5 means that a fraction of about 0.4 already takes the whole strength, hence
    // the cap below. An attacker of 200 men with 0.0315 loses 15.75, cut to 15.
    int killed = static_cast<int>(strength * pct * 2.5);
    write_combat_log(CLOG_VARIABLE, "b4 men_killed.   = %d", killed);
    killed = killed > strength ? strength : killed;
    write_combat_log(CLOG_VARIABLE, "af men_killed.   = %d", killed);

    // The men hit are partly dead, the rest wounded; the report counts them all.
    const int v = get_random_number() * 6 / 32768;
    // With a random number in 0..32767, v is 0..5 and 28 to 33 per cent of the men hit die. Of 15
    // hit with v = 2, 15 * 30 / 100 gives 4 dead and leaves 11 wounded; taking the wounded as the
    // remainder keeps the sum equal to killed.
    const int dead = killed * (28 + v) / 100;
    const int side = side_of(unit);
    gBoardState.totals[side][BOARD_TOTAL_MEN_KILLED] += dead;
    gBoardState.totals[side][BOARD_TOTAL_MEN_WOUNDED] += killed - dead;
    gCombatReport.casualties[defender ? 1 : 0] += killed;

    // Done while the unit still stands in the hex where it was shot; a withdrawal further down may
    // move it.
    mark_hex_fire(unit, killed);
    const int men_now = u.men - killed;
    // killed is limited by the strength, not by men, so the result is held at 0 before it is
    // stored.
    u.men = static_cast<std::int16_t>(men_now < 0 ? 0 : men_now);
    if (defender) {
        g_defender_men_now = u.men;
    }
    write_combat_log(CLOG_VARIABLE, "men_now.   = %d", u.men);

    if (defender) {
        // The loop charges the fraction to each defender taking part, not just to the unit that
        // was shot.
        loop_through_defenders_with_rule(CR_DEFENDER_ORG_HEALTH_UPDATE_FROM_HOT_LEAD, -1, pct);
        loop_through_defenders_with_rule(CR_DEFENDER_LEADER_DEATH_CHECK, -1, pct);
        // The defender's history rule reads this fraction, and both the withdrawal and the unit's
        // end below run that rule, so it has to be stored before them.
        g_pct_casualties_defender = pct;
        g_casualties_defender = killed;
        write_combat_log(CLOG_VARIABLE, "g_casualties_defender = %d, g_pct_casualties_defender=%f", killed, pct);
    } else {
        do_combat_rule(CR_ATTACKER_ORG_HEALTH_UPDATE_FROM_HOT_LEAD, unit, 0, -1, pct);
        do_combat_rule(CR_ATTACKER_LEADER_DEATH_CHECK, unit, 0, -1, pct);
        g_pct_casualties_attacker = pct;
        g_casualties_attacker = killed;
        write_combat_log(CLOG_VARIABLE, "g_casualties_attacker = %d, g_pct_casualties_attacker=%f", killed, pct);
    }

    if (defender && g_artillery_withdraws && is_artillery(unit) && u.move_allowance != -1) {
        withdraw_battery(unit);
    }
    // A battery lost in its withdrawal has already left the battle.
    if (u.men <= 0 && u.move_allowance != -1) {
        if (defender) {
            do_combat_rule(CR_DEFENDER_UPDATE_HISTORY_STAT, unit, -1, HM_LOST_SKIRMISH, 0.0);
            count_defender_men_as_casualties(unit);
            remove_defender_from_attack(unit);
            combat_notice(ASK_SIDE_TO_MOVE, "NOTICE", "The defending unit was slaughtered.\nThere were no survivors.");
        } else {
            combat_notice(ASK_SIDE_TO_MOVE, "NOTICE", "The attackers fell for a trap,\nand were annihilated.");
        }
        kill_unit(unit, defender);
        write_combat_log(CLOG_LEAVE, "combat_rule_take_effect_of_being_shot  (2)");
        return 0;
    }
    write_combat_log(CLOG_LEAVE, "combat_rule_take_effect_of_being_shot  (1)");
    return 0;
}

int combat_rule_calculate_defense_firepower()
{
    defenders_fire(g_artillery_duel != 0, 0,
                   "The defenders have no ammunition,\nand are looking for a hole to hide in.",
                   [](int unit, bool supplied) {
                       // Runs with or without cartridges; only a unit that fired pays supply.
                       do_combat_rule(CR_DEFENDER_ORG_HEALTH_UPDATE_FOR_DEFENDING, unit, 1, -1, 0.0);
                       if (supplied) {
                           do_combat_rule(CR_UPDATE_SUPPLY_REDUCTION, unit, -1, -1, 0.0);
                       }
                       const int c = g_case_num;
                       if (c != 4 && c != 9 && c != 11 && c != 13 && c != 14) {
                           do_combat_rule(CR_UPDATE_NUM_OF_DEFENSES_THIS_TURN, unit, -1, -1, 0.0);
                       }
                       // The 1 keeps the dispatcher from setting the mark of having fought this
                       // turn, which it does only for 0.
                       do_combat_rule(CR_UPDATE_NUM_OF_OFFENSES_IN_GAME, unit, 1, -1, 0.0);
                       if (c != 9 && c != 13 && c != 14) {
                           set_commander_engaged_flag(unit, 1);
                       }
                   });
    return 0;
}

// Walks the defenders as the fire rule does, but with the charge flag at 1 and no duel filter. No
// firing loss and no defence of this turn is booked, and the commander is shown whatever the case
// number.
int combat_rule_calculate_defense_hthcf()
{
    defenders_fire(false, 1, "We are too low on cartridges to resist their attack.\nTake cover, boys!",
                   [](int unit, bool supplied) {
                       if (supplied) {
                           do_combat_rule(CR_UPDATE_SUPPLY_REDUCTION, unit, -1, -1, 0.0);
                       }
                       do_combat_rule(CR_UPDATE_NUM_OF_OFFENSES_IN_GAME, unit, 1, -1, 0.0);
                       set_commander_engaged_flag(unit, 1);
                   });
    return 0;
}

int combat_rule_attack_fire_power_calc()
{
    const int attacker = attack_value(0);
    if (!is_board_formula_unit(attacker)) {
        return 0;
    }
    do_combat_rule(CR_ATTACKER_ORG_HEALTH_UPDATE_FOR_FIRING, attacker, 0, -1, 0.0);
    const int c = g_case_num;
    // From case 8 on, 11 excepted, this rule leaves the commander's mark as it is.
    if (c < 8 || c == 11) {
        set_commander_engaged_flag(attacker, 1);
    }
    return 0;
}

int combat_rule_attack_hthcf_calc()
{
    const int attacker = attack_value(1);
    if (is_board_formula_unit(attacker)) {
        set_commander_engaged_flag(attacker, 1);
    }
    return 0;
}

void add_losses_to_side_totals(int unit, int supply_count, int supply_flag, int weapons_flag, int report_flag)
{
    FORMULA_ASSERT(is_board_formula_unit(unit));
    if (!is_board_formula_unit(unit)) {
        return;
    }
    const BoardUnit& u = board_unit(unit);
    const WeaponDbInfo& w = board_unit_weapon(unit);
    const int side = side_of(unit);
    if (supply_flag && w.full_supply > 0) {
        // Reads the men the unit has now, so it must run before they are cleared: 0 men leave
        // nothing. With capture_supply 40, 300 men, a count of 2 and full_supply 100, x is 24000 /
        // 100 = 240.
        const int x =
            static_cast<int>(static_cast<std::int64_t>(w.capture_supply) * u.men * supply_count / w.full_supply);
        gBoardState.totals[side][BOARD_TOTAL_SUPPLY_LOST] += x;
        gBoardBattleLosses.supply_to_replace[side] += x;
        gBoardBattle.settings.supply_points[side] -= x;
        gCombatReport.supply_captured[report_flag ? 1 : 0] += x;
    }
    if (weapons_flag) {
        const int y = static_cast<int>(w.capture_value * u.men * 0.25);
        // Side 0 uses entry 1 and side 1 entry 3.
        gBoardState.weapon_captures[2 * side + 1] += y;
        gBoardBattleLosses.campaign_battle_losses[side] += y;
        gBoardBattle.settings.weapons_captured[side] -= y;
    }
}

int mark_hex_fire(int unit, int men_lost)
{
    if (!is_board_formula_unit(unit)) {
        FORMULA_ASSERT(is_board_formula_unit(unit));
        return -1;
    }
    const BoardUnit& u = board_unit(unit);
    const int type = u.unit_type;
    // Types above 3 have no bit of their own: type 4 of side 0 would shift to 0x100000, which is
    // type 0 of side 1.
    if (board_unit_cell(unit) == nullptr || type > 3) {
        return type;
    }
    WorldMapCell& cell = gBoardBattle.world_map[u.arrx][u.arry];
    const int threshold = type == 0 ? 150 : (type == kUnitTypeCavalry ? 100 : 50);
    // The loss must exceed the threshold, so exactly 150 men of type 0 leave no mark. A bit of
    // either side blocks later ones, so the first mark stays.
    if ((cell.state & FIRE_MARK_BITS) == 0 && men_lost > threshold) {
        cell.state |= fire_mark_bit(type, side_of(unit));
    }
    return type;
}

void set_commander_engaged_flag(int unit, int value)
{
    if (!is_board_formula_unit(unit)) {
        return;
    }
    const int leader = board_unit(unit).ldr_ptr;
    // An index outside the leader table, negative ones included, means there is no commander to
    // mark.
    if (leader < 0 || leader >= gBoardBattle.num_of_leaders_in_db) {
        return;
    }
    LeaderDbInfo& l = gBoardBattle.leader_db_info[leader];
    if (l.corps_commander == 1) {
        l.engaged = static_cast<std::uint8_t>(value);
    }
}
