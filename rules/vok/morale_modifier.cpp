// Battle and history events on the morale modifier, and its decay.
#include "rules/vok/morale_modifier.h"

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/support.h"
#include "rules/combat_log.h"
#include "rules/vok/formula_support.h"

namespace {

// 0 for the highest command level that fights, 1 the next, 2 the fighting unit.
int relative_level(int unit)
{
    // A unit without an organisation record gets -1. That level matches no leader row, and for a
    // broken unit it takes the lower of the two rows.
    const OrgData* org = unit_org(unit);
    if (!org) {
        return -1;
    }
    // Below brigade scale the stored level is one higher for the same rank, so it is shifted: a
    // stored 1 becomes 0, the top row.
    return brigade_scale() ? org->org_level : org->org_level - 1;
}

// The night mark of the current turn. A turn outside the table counts as day (0), so the table is
// not read out of bounds.
int night_flag()
{
    return currenttime >= 0 && currenttime < gNumTurnTimes ? gTurnTimes[static_cast<std::size_t>(currenttime)].night
                                                           : 0;
}

// A part of the leader's loyalty, rounded: loyalty 50 with a share of 0.4 gives 20. An index
// outside the leader table gives 0, so callers may pass a leader for events that have none.
int loyalty_share(int leader, double share)
{
    if (leader < 0 || leader >= gNumLeaders) {
        return 0;
    }
    return round_nearest(gLeaderTable[leader].loyalty * share);
}

// Amounts by echelon, relative to the scale: parent and grandparent are division and corps at
// brigade scale, brigade and division otherwise. VOK_morale_event_effect does that mapping. The
// amounts add up in the spread, so they are extras and not totals.
struct Amounts {
    int unit;
    int parent;
    int grandparent;
    int army;
};

// The event's amounts for the unit's echelons; all zero where the table has none.
Amounts event_amounts(int event, int level, int other_unit, int leader)
{
    // Only the two own-leader events use these shares. With no valid leader both are 0, and the
    // rows below still apply their fixed amounts to the higher echelons.
    const int l4 = loyalty_share(leader, 0.4);
    const int l2 = loyalty_share(leader, 0.2);
    const bool top = level == 0;
    switch (event) {
    case ME_OWN_LEADER_KILLED:
        // The more loyal the leader, the harder his own unit takes his death: loyalty 50 at level
        // 0 costs the unit 20, on top of the 16 and 8 it shares with its grandparent echelon and
        // army.
        if (level == 0)
            return {-l4, 0, -16, -8};
        if (level == 1)
            return {-l4, -6, -6, -6};
        if (level == 2)
            return {-l4, -4, -4, 0};
        // A level outside 0 to 2, such as the -1 of a unit without organisation, changes nothing.
        return {};
    case ME_ENEMY_LEADER_KILLED:
        if (level == 0)
            return {8, 8, 6, 6};
        if (level == 1)
            return {7, 7, 5, 5};
        if (level == 2)
            return {6, 6, 8, 0};
        return {};
    case ME_OWN_LEADER_WOUNDED:
        if (level == 0)
            return {-l2, 0, -12, -6};
        if (level == 1)
            return {-l2, -4, -4, 0};
        if (level == 2)
            return {-l2, -6, 0, 0};
        return {};
    case ME_ENEMY_LEADER_WOUNDED:
        if (level == 0)
            return {4, 4, 3, 3};
        if (level == 1)
            return {4, 3, 5, 0};
        if (level == 2)
            return {3, 7, 0, 0};
        return {};
    case ME_UNIT_BROKE:
        return top ? Amounts{0, 0, -10, -8} : Amounts{0, -4, -3, -3};
    case ME_ENEMY_BROKE: {
        // The army gains one point less when the other unit belongs to the side to move. An
        // invalid other unit counts as not moving and gives the larger amount.
        const bool moving_side = is_formula_unit(other_unit) && gUnitDataTable[other_unit].side == CurrentPlayer;
        return top ? Amounts{5, 3, 3, moving_side ? 4 : 5} : Amounts{3, 2, 2, moving_side ? 3 : 4};
    }
    case ME_UNIT_RETREATED:
        return {-2, -2, -2, 0};
    case ME_ENEMY_RETREATED:
        return {2, 1, 1, 0};
    case ME_UNIT_ROUTED:
        return {-4, -4, -4, 0};
    case ME_ENEMY_ROUTED:
        return {4, 2, 2, 0};
    case ME_ATTACK_FAILED:
        return {-2, 0, 0, 0};
    case ME_HELD_IN_MELEE:
        return {1, 1, 0, 0};
    case ME_TOOK_HEX:
        // The amounts stack for the unit itself: it gains 2+2+2+1 = 7, a unit sharing both
        // echelons 5, and the rest of the army 1.
        return {2, 2, 2, 1};
    case ME_DUG_IN:
        return {night_flag() == 0 ? 1 : 2, 0, 0, 0};
    case ME_RESTED:
        return {night_flag() == 1 ? 8 : 4, 0, 0, 0};
    case ME_MOVED:
        // By day the amounts are all zero, but the spread still runs and clamps the side's
        // modifiers.
        return {night_flag() == 1 ? -16 : 0, 0, 0, 0};
    case ME_FRIENDLY_FIRE:
        return {-20, -10, -10, 0};
    case ME_OVERSUPPLIED:
        return {8, 0, 0, 0};
    case ME_TOOK_VICTORY_HEX:
        return {2, 1, 1, 1};
    default:
        return {};
    }
}

}  // namespace

// Brings the modifier back into -100 to 100 in place: 120 becomes 100 and -130 becomes -100.
void VOK_clamp_morale_modifier(int unit)
{
    if (!is_formula_unit(unit)) {
        return;
    }
    int& m = gUnitDataTable[unit].morale_modifier;
    m = m < -MORALE_MODIFIER_LIMIT ? -MORALE_MODIFIER_LIMIT : m > MORALE_MODIFIER_LIMIT ? MORALE_MODIFIER_LIMIT : m;
}

// Only units of the same side whose arrival_turn is 0 are touched. That holds for the event unit
// too: before its arrival it gets nothing, not even its own amount.
void VOK_spread_morale_change(int unit, int unit_amount, int brigade_amount, int division_amount, int corps_amount,
                              int army_amount)
{
    if (!is_formula_unit(unit)) {
        return;
    }
    const OrgData* org = unit_org(unit);
    // The organisation's side goes first; the unit's own side serves only when it has no
    // organisation record.
    const int side = org ? org->side : gUnitDataTable[unit].side;
    if (brigade_amount == 0 && division_amount == 0 && corps_amount == 0 && army_amount == 0) {
        // The unit's own change alone (a rest, digging in): the others of the
        // side change only where a modifier lies beyond the limit, which the
        // spread clamps; no organisation needs looking up.
        for (int i = 0; i < gNumUnits; ++i) {
            UnitData& u = gUnitDataTable[i];
            if (u.side != side || u.arrival_turn != 0) {
                continue;
            }
            if (i == unit) {
                u.morale_modifier += unit_amount;
            }
            // Gives the same result as the full loop below, where every amount but the unit's
            // would be 0 and each modifier is clamped.
            if (u.morale_modifier < -MORALE_MODIFIER_LIMIT || u.morale_modifier > MORALE_MODIFIER_LIMIT) {
                VOK_clamp_morale_modifier(i);
            }
        }
        return;
    }
    for (int i = 0; i < gNumUnits; ++i) {
        UnitData& u = gUnitDataTable[i];
        if (u.side != side || u.arrival_turn != 0) {
            continue;
        }
        // Every unit starts from the army amount. The echelon tests are independent and
        // cumulative, so a unit of the same brigade, division and corps collects all of them.
        int change = army_amount;
        // Both records are needed for a comparison. When either is missing, the unit gets the army
        // amount alone, plus the unit amount if it is the event unit.
        if (const OrgData* own = unit_org(i); own && org) {
            if (own->corps_id == org->corps_id) {
                change += corps_amount;
            }
            if (own->division_id == org->division_id) {
                change += division_amount;
            }
            if (own->brigade_id == org->brigade_id) {
                change += brigade_amount;
            }
        }
        if (i == unit) {
            change += unit_amount;
        }
        // The whole sum is added before the clamp, so the order of the parts does not matter: 95
        // with a change of 7 ends at 100.
        u.morale_modifier += change;
        VOK_clamp_morale_modifier(i);
    }
}

int VOK_decay_morale_modifier(int unit)
{
    if (!is_formula_unit(unit)) {
        return 0;
    }
    int& m = gUnitDataTable[unit].morale_modifier;
    const int size = m < 0 ? -m : m;
    // The step is about 16 percent of the size, in multiples of 4: a modifier of 100 gives 4 * 4 =
    // 16 and decays to 84, one of -50 gives 2 * 4 = 8 and decays to -42.
    int step = round_away_from_zero(size * 4 * 0.01) * 4;
    // Because steps come in fours, a small modifier could be carried past 0 and change sign; a
    // size of 3 with a step of 4 ends at 0 instead.
    if (step > size) {
        step = size;
    }
    m += m < 0 ? step : -step;
    return m;
}

// Resolves the event to its amounts, then spreads them from the unit. The other unit, when given,
// sets the level of the table row, but the spread still follows the first unit's side and
// echelons.
void VOK_morale_event_effect(int unit, int other_unit, int leader, int event)
{
    if (!is_formula_unit(unit)) {
        return;
    }
    const bool has_other = other_unit != NO_NOTHING && other_unit != -1;
    const int level = relative_level(has_other ? other_unit : unit);
    if (event == ME_OWN_LEADER_HIT || event == ME_ENEMY_LEADER_HIT) {
        // A hit leader with health below 1 was killed. An index outside the table counts as
        // wounded, with a loyalty share of 0.
        const bool killed = leader >= 0 && leader < gNumLeaders && gLeaderTable[leader].curr_health < 1;
        if (event == ME_OWN_LEADER_HIT) {
            event = killed ? ME_OWN_LEADER_KILLED : ME_OWN_LEADER_WOUNDED;
        } else {
            event = killed ? ME_ENEMY_LEADER_KILLED : ME_ENEMY_LEADER_WOUNDED;
        }
    }
    const Amounts a = event_amounts(event, level, other_unit, leader);
    // At brigade scale the brigade amount is 0 and the parent amount goes to the division, the
    // grandparent amount to the corps. Otherwise both move one echelon down and the corps amount
    // is 0.
    if (brigade_scale()) {
        VOK_spread_morale_change(unit, a.unit, 0, a.parent, a.grandparent, a.army);
    } else {
        VOK_spread_morale_change(unit, a.unit, a.parent, a.grandparent, 0, a.army);
    }
}

// Works out the change and returns it; the unit's modifier is not written here, so applying the
// value is left to the caller.
int VOK_f_history_modifier(int unit, int history_event)
{
    write_combat_log(CLOG_FORMULA_START, "VOK_f_history_modifier");
    if (unit < 0) {
        formula_error(0, "unit_num >= 0", __FILE__, __LINE__);
    }
    if (unit >= gNumUnits) {
        formula_error(0, "unit_num < gNumUnits", __FILE__, __LINE__);
    }
    int change = 0;
    // The range errors above are only reported. This test is what keeps the table from being read
    // for an invalid unit, which gives a change of 0.
    if (is_formula_unit(unit)) {
        const UnitData& u = gUnitDataTable[unit];
        const char* line = nullptr;
        switch (history_event) {
        case HM_NIGHT_MOVE:
            change = -5;
            line = "Applying History Modifier (unitnum=%d) HM_NIGHT_MOVE";
            break;
        case HM_WIN_SKIRMISH:
            // A won skirmish counts only for the side to move, a lost one only for the other side.
            // A zero change leaves the line null, so nothing but the start and end is logged.
            change = u.side == CurrentPlayer ? 1 : 0;
            line = change ? "Applying History Modifier (unitnum=%d) HM_WIN_SKIRMISH" : nullptr;
            break;
        case HM_LOST_SKIRMISH:
            change = u.side != CurrentPlayer ? -2 : 0;
            line = change ? "Applying History Modifier  (unitnum=%d) HM_LOST_SKIRMISH" : nullptr;
            break;
        // The braces are needed: without them the later case labels would jump past the
        // initialisation of leader, which C++ does not allow.
        case HM_LEADER_DEATH_ENEMY: {
            const int leader = u.leader_addr;
            // Whole-number division drops the remainder: loyalty 57 costs 5, and loyalty below 10
            // costs nothing. Without a valid leader the change is 0, yet the event is still
            // logged.
            change = leader >= 0 && leader < gNumLeaders ? -(gLeaderTable[leader].loyalty / 10) : 0;
            line = "Applying History Modifier (unitnum=%d) HM_LEADER_DEATH_ENEMY";
            break;
        }
        case HM_KILLED_LEADER:
            change = 5;
            line = "Applying History Modifier (unitnum=%d)  HM_KILLED_LEADER";
            break;
        case HM_ENEMY_SURRENDER:
            change = 8;
            line = "Applying History Modifier (unitnum=%d)  HM_ENEMY_SURRENDER";
            break;
        case HM_ENEMY_FLEE:
            change = 3;
            line = "Applying History Modifier (unitnum=%d)  HM_ENEMY_FLEE";
            break;
        case HM_I_SURRENDER:
            change = -8;
            line = "Applying History Modifier (unitnum=%d)  HM_I_SURRENDER";
            break;
        case HM_I_FLEE:
            change = -3;
            line = "Applying History Modifier (unitnum=%d)  HM_I_FLEE";
            break;
        case HM_I_RETREAT:
            change = -1;
            line = "Applying History Modifier (unitnum=%d)  HM_I_RETREAT";
            break;
        case HM_ENEMY_RETREAT:
            change = 1;
            line = "Applying History Modifier (unitnum=%d)  HM_ENEMY_RETREAT";
            break;
        case HM_EVENING_DAWN_REST:
            change = 2;
            line = "Applying History Modifier (unitnum=%d)  HM_EVENING_DAWN_REST";
            break;
        case HM_TEMP_MORALE_BOOST_PLUS:
            change = 2;
            line = "Applying History Modifier (unitnum=%d) HM_TEMP_MORALE_BOOST_PLUS";
            break;
        case HM_TEMP_MORALE_BOOST_MINUS:
            change = -1;
            line = "Applying History Modifier (unitnum=%d) HM_TEMP_MORALE_BOOST_MINUS";
            break;
        case HM_I_STAND_FAST:
            change = 5;
            line = "Applying History Modifier (unitnum=%d) HM_I_STAND_FAST";
            break;
        default:
            break;
        }
        if (line) {
            // The line itself is the format string, so each text above must hold exactly one %d,
            // for the unit.
            write_combat_log(CLOG_INFO, line, unit);
        }
    }
    write_combat_log(CLOG_FORMULA_END, "VOK_f_history_modifier  (1) rv=%d", change);
    return change;
}
