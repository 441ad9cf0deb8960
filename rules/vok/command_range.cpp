// Command ranges and effective leader ratings.
#include "rules/vok/command_range.h"

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"

namespace {

bool valid_org(int org)
{
    return org >= 0 && org < gNumOrgs;
}

bool valid_leader(int leader)
{
    return leader >= 0 && leader < gNumLeaders;
}

// The unit of the commanding organisation at that index, or NO_NOTHING.
int commander_unit_of(int unit, int org_index)
{
    const int own = gUnitDataTable[unit].org_addr;
    if (org_index < 0 || org_index >= NO_NOTHING || org_index == own || !valid_org(org_index)) {
        return NO_NOTHING;
    }
    const int commander = gOrgTable[org_index].unit_addr;
    return is_formula_unit(commander) ? commander : NO_NOTHING;
}

// Units off the map are never within anyone's range.
int distance_between_units(int a, int b)
{
    const int ha = gUnitDataTable[a].hex;
    const int hb = gUnitDataTable[b].hex;
    if (ha < 0 || hb < 0) {
        return NO_NOTHING;
    }
    return get_hex_distance(ha, hb);
}

int scaled(int rating, int health)
{
    return rating * ((health - 99) / 2 + 100) / 100;
}

int clamped(int rating)
{
    return rating < 1 ? 1 : rating > 99 ? 99 : rating;
}

void clamp_ratings(LeaderData& leader)
{
    leader.influence = clamped(leader.influence);
    leader.organization = clamped(leader.organization);
    leader.loyalty = clamped(leader.loyalty);
}

// A commander's leader record, health-scaled, to pull toward.
bool commander_leader(int leader_index, LeaderData* out)
{
    if (!valid_leader(leader_index)) {
        return false;
    }
    *out = gLeaderTable[leader_index];
    scale_leader_by_health(*out);
    return true;
}

void pull(int& rating, int toward, int divisor)
{
    rating += (toward - rating) / divisor;
}

// The pull toward the senior commander, by half within 3 hexes and by a quarter
// within 8; loyalty and influence only when his unit stands in formation 1.
void pull_toward_senior(int unit, LeaderData& leader)
{
    const UnitData& u = gUnitDataTable[unit];
    const int senior = get_senior_commander_unit(unit);
    LeaderData l{};
    if (u.senior_in_range <= 0 || senior == NO_NOTHING || !commander_leader(gUnitDataTable[senior].leader_addr, &l)) {
        return;
    }
    const int divisor = u.senior_in_range == 1 ? 2 : 4;
    if (gUnitDataTable[senior].formation == 1) {
        pull(leader.loyalty, l.loyalty, divisor);
        pull(leader.influence, l.influence, divisor);
    }
    pull(leader.organization, l.organization, divisor);
}

void pull_toward_direct(int unit, LeaderData& leader)
{
    const int direct = get_direct_commander_unit(unit);
    if (direct == NO_NOTHING) {
        return;
    }
    const int org = gUnitDataTable[direct].attached_addr;
    LeaderData l{};
    if (!valid_org(org) || !commander_leader(gOrgTable[org].leader_addr, &l)) {
        return;
    }
    pull(leader.loyalty, l.loyalty, 2);
    pull(leader.organization, l.organization, 2);
    pull(leader.influence, l.influence, 2);
}

// The leader a unit fights with: its own, or the commander of the
// organisation it is attached to; for the unit boxes an enemy unit's attached
// commander counts only when his ratings are known to the other side.
int fighting_leader(int unit, bool attached_visible_only, bool* attached)
{
    const UnitData& u = gUnitDataTable[unit];
    *attached = false;
    if (u.attached_id != NO_NOTHING && valid_org(u.attached_addr)) {
        const int commander = gOrgTable[u.attached_addr].leader_addr;
        const bool may_show = !attached_visible_only || u.side == CurrentPlayer ||
                              (valid_leader(commander) && gLeaderTable[commander].known_to_enemy);
        if (may_show) {
            *attached = true;
            return commander;
        }
    }
    return u.leader_addr;
}

LeaderData start_record(int unit, bool attached_visible_only, bool* attached)
{
    const int leader = fighting_leader(unit, attached_visible_only, attached);
    VOK_ASSERT(valid_leader(leader));
    return valid_leader(leader) ? gLeaderTable[leader] : LeaderData{};
}

}  // namespace

int get_senior_commander_org_id(int unit)
{
    const OrgData* org = unit_org(unit);
    if (!org) {
        return NO_NOTHING;
    }
    return brigade_scale() ? org->corps_id : org->division_id;
}

int get_direct_commander_org_id(int unit)
{
    const OrgData* org = unit_org(unit);
    if (!org) {
        return NO_NOTHING;
    }
    return brigade_scale() ? org->division_id : org->brigade_id;
}

int get_senior_commander_unit(int unit)
{
    const OrgData* org = unit_org(unit);
    if (!org) {
        return NO_NOTHING;
    }
    return commander_unit_of(unit, brigade_scale() ? org->corps_addr : org->division_addr);
}

int get_direct_commander_unit(int unit)
{
    const OrgData* org = unit_org(unit);
    if (!org) {
        return NO_NOTHING;
    }
    return commander_unit_of(unit, brigade_scale() ? org->division_addr : org->brigade_addr);
}

void update_command_range_flags()
{
    for (int i = 0; i < gNumUnits; ++i) {
        service_sound();
        UnitData& u = gUnitDataTable[i];
        u.senior_in_range = 0;
        const int senior = get_senior_commander_unit(i);
        if (senior != NO_NOTHING) {
            const int d = distance_between_units(i, senior);
            u.senior_in_range = d <= 3 ? 1 : d <= 8 ? 2 : 0;
        }
        u.commander_in_range = 0;
        const int direct = get_direct_commander_unit(i);
        if (direct != NO_NOTHING && distance_between_units(i, direct) <= 3) {
            u.commander_in_range = 1;
        }
    }
}

void scale_leader_by_health(LeaderData& leader)
{
    leader.influence = scaled(leader.influence, leader.curr_health);
    leader.organization = scaled(leader.organization, leader.curr_health);
    leader.loyalty = scaled(leader.loyalty, leader.curr_health);
}

namespace {

// The effective record of a unit's leader. The unit boxes' variant shows an
// enemy's attached commander only when he is known to the other side, pulls
// toward the senior commander only below the corps, and toward the direct one
// only for brigades and regiments.
void build_effective_leader(int unit, bool for_unit_box, LeaderData& result)
{
    VOK_ASSERT(is_formula_unit(unit));
    if (!is_formula_unit(unit)) {
        result = LeaderData{};
        clamp_ratings(result);
        return;
    }
    if (for_unit_box) {
        VOK_log_int("unitsel", __LINE__);
    }
    bool attached = false;
    result = start_record(unit, for_unit_box, &attached);
    scale_leader_by_health(result);
    const UnitData& u = gUnitDataTable[unit];
    const OrgData* org = unit_org(unit);
    const int level = org ? org->org_level : CORPS;
    const bool senior_pull = !for_unit_box || level != CORPS;
    const bool direct_pull = !for_unit_box || (level != CORPS && level != DIVISION);
    if (play_level != 0 && senior_pull) {
        pull_toward_senior(unit, result);
    }
    if (play_level != 0 && direct_pull && u.commander_in_range > 0 && !attached) {
        pull_toward_direct(unit, result);
    }
    clamp_ratings(result);
}

}  // namespace

const LeaderData& get_effective_leader(int unit)
{
    static LeaderData result;
    build_effective_leader(unit, false, result);
    return result;
}

const LeaderData& get_effective_leader_for_unit_box(int unit)
{
    static LeaderData result;
    build_effective_leader(unit, true, result);
    return result;
}

const LeaderData& get_leader_for_unit_box(int unit)
{
    static LeaderData result;
    VOK_ASSERT(is_formula_unit(unit));
    bool attached = false;
    result = is_formula_unit(unit) ? start_record(unit, true, &attached) : LeaderData{};
    clamp_ratings(result);
    return result;
}
