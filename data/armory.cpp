// The armory values: weapon availability, costs, pick lists and ratings.
#include "data/armory.h"

#include <algorithm>

#include "data/battle_state.h"
#include "data/calendar.h"
#include "data/rule_tables.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"

// Works out from the organisation, weapon and unit type tables which weapons the human side can
// draw on, what a change of weapon costs and how strong an organisation is.
// build_weapon_availability fills the vector that get_weapon_availability reads, so it has to run
// again when the turn, the side or the brigades in battle change. The list functions refill shared
// arrays from the start at each call, and the count beside each array tells how many entries hold.
// The cost and rating functions store nothing and read the tables afresh.
std::vector<int> gWeaponAvailability;
int gCorpsList[MAX_CORPS_LIST];
int gNumCorpsList = 0;
int gDivisionList[MAX_DIVISION_LIST];
int gNumDivisionList = 0;
int gBrigadeList[MAX_BRIGADE_LIST];
int gNumBrigadeList = 0;
SCRATCH_STATE(gCorpsList);
SCRATCH_STATE(gNumCorpsList);
SCRATCH_STATE(gDivisionList);
SCRATCH_STATE(gNumDivisionList);
SCRATCH_STATE(gBrigadeList);
SCRATCH_STATE(gNumBrigadeList);

namespace {

constexpr int kCorpsLevel = 0;
constexpr int kDivisionLevel = 1;
constexpr int kBrigadeLevel = 2;
// The unit class each brigade kind 1..4 picks.
constexpr int kKindClasses[] = {1, 5, 3, ARTILLERY_CLASS};

// Null for an index outside the table; the callers turn that into a result of 0.
const OrgData* org_at(int org)
{
    return org >= 0 && org < gNumOrgs && org < VOK_MAX_ORGS ? &gOrgTable[org] : nullptr;
}

const WeaponData* weapon_at(int weapon)
{
    // The count and the vector's size are checked separately, so a count larger than the loaded
    // table cannot lead past its end.
    return weapon >= 0 && weapon < gNumWeapons && weapon < static_cast<int>(gWeaponTable.size())
               ? &gWeaponTable[static_cast<std::size_t>(weapon)]
               : nullptr;
}

const UnitTypeData* unit_type_at(int type)
{
    return type >= 0 && type < gNumUnitTypes && type < static_cast<int>(gUnitTypeTable.size())
               ? &gUnitTypeTable[static_cast<std::size_t>(type)]
               : nullptr;
}

// The commander's influence; 0 for an organisation without one.
int commander_influence(const OrgData& o)
{
    const int leader = o.leader_addr;
    return leader >= 0 && leader < gNumLeaders ? gLeaderTable[leader].influence : 0;
}

bool is_playing_brigade(const OrgData& o)
{
    return o.org_level == kBrigadeLevel && o.in_battle != 0 && o.side == humanside;
}

// True when a brigade in the battle belongs to the organisation through the link.
bool has_brigade_in_battle(int org, int OrgData::*link)
{
    // The side is not compared here: list_player_corps checks it on the corps, and
    // list_corps_divisions relies on the corps it is given.
    for (int b = 0; b < gNumOrgs && b < VOK_MAX_ORGS; ++b) {
        const OrgData& o = gOrgTable[b];
        if (o.org_level == kBrigadeLevel && o.in_battle != 0 && o.*link == org) {
            return true;
        }
    }
    return false;
}

// Appends to a list; false once it is full.
bool append(int* list, int* count, int capacity, int org)
{
    if (*count >= capacity) {
        return false;
    }
    list[(*count)++] = org;
    return true;
}

}  // namespace

bool build_weapon_availability(std::string* error)
{
    DateTime date{};
    date_of_turn(&date, currentturn);
    // The year indexes weapon->availability below, so it must lie from 0 to NUM_WAR_YEARS - 1.
    // Failing here leaves the earlier availability as it was.
    if (date.year < 0 || date.year >= NUM_WAR_YEARS) {
        *error = "The war year " + std::to_string(date.year) + " of turn " + std::to_string(currentturn) +
                 " lies outside the war's " + std::to_string(NUM_WAR_YEARS) + " years";
        return false;
    }
    std::vector<int> brigades(static_cast<std::size_t>(std::max(gNumUnitTypes, 0)), 0);
    for (int i = 0; i < gNumOrgs && i < VOK_MAX_ORGS; ++i) {
        const OrgData& o = gOrgTable[i];
        if (is_playing_brigade(o) && unit_type_at(o.unittype_addr)) {
            ++brigades[static_cast<std::size_t>(o.unittype_addr)];
        }
    }
    std::vector<int> availability(static_cast<std::size_t>(std::max(gNumWeapons, 0)), 0);
    for (int w = 0; w < gNumWeapons; ++w) {
        const WeaponData* weapon = weapon_at(w);
        if (!weapon || weapon->side != humanside) {
            continue;
        }
        for (int t = 0; t < gNumUnitTypes; ++t) {
            // Brigades are counted by table index, but a weapon names its unit type by id, so the
            // index is searched for. The first match decides, and a weapon without one keeps 0.
            if (unit_type_at(t) && gUnitTypeTable[static_cast<std::size_t>(t)].id == weapon->unittype_id) {
                // Brigades x percent / 100, rounded away from zero: 7 at 30% (2.1) give 3.
                const int percent_of_brigades = brigades[static_cast<std::size_t>(t)] * weapon->availability[date.year];
                availability[static_cast<std::size_t>(w)] = round_away_from_zero(percent_of_brigades / 100.0);
                break;
            }
        }
    }
    gWeaponAvailability = std::move(availability);
    return true;
}

int get_weapon_availability(int weapon)
{
    return weapon >= 0 && weapon < static_cast<int>(gWeaponAvailability.size())
               ? gWeaponAvailability[static_cast<std::size_t>(weapon)]
               : 0;
}

int get_weapon_cost_for_org(int weapon, int org)
{
    const WeaponData* w = weapon_at(weapon);
    const OrgData* o = org_at(org);
    return w && o ? w->cost_per_man * o->men_start : 0;
}

int get_weapon_trade_value(int weapon, int org)
{
    const WeaponData* w = weapon_at(weapon);
    const OrgData* o = org_at(org);
    if (!w || !o) {
        return 0;
    }
    const WeaponData* present = weapon_at(o->weapon_addr);
    // Negative when the new weapon is worth more than the present one: values 30 and 45 with 400
    // men give (30 - 45) x 400 = -6000. An organisation without a weapon counts as holding one
    // worth 0.
    return ((present ? present->value : 0) - w->value) * o->men_start;
}

bool list_player_corps()
{
    gNumCorpsList = 0;
    bool fits = true;
    for (int c = 0; c < gNumOrgs && c < VOK_MAX_ORGS; ++c) {
        if (gOrgTable[c].org_level == kCorpsLevel && gOrgTable[c].side == humanside &&
            has_brigade_in_battle(c, &OrgData::corps_addr)) {
            // One refused entry makes the result false for good, while the entries that did fit
            // stay in the list and can still be used.
            fits = append(gCorpsList, &gNumCorpsList, MAX_CORPS_LIST, c) && fits;
        }
    }
    return fits;
}

bool list_corps_divisions(int corps)
{
    gNumDivisionList = 0;
    bool fits = true;
    for (int d = 0; d < gNumOrgs && d < VOK_MAX_ORGS; ++d) {
        if (gOrgTable[d].org_level == kDivisionLevel && gOrgTable[d].corps_addr == corps &&
            has_brigade_in_battle(d, &OrgData::division_addr)) {
            fits = append(gDivisionList, &gNumDivisionList, MAX_DIVISION_LIST, d) && fits;
        }
    }
    return fits;
}

bool list_player_brigades(int division, int kind)
{
    gNumBrigadeList = 0;
    bool fits = true;
    for (int b = 0; b < gNumOrgs && b < VOK_MAX_ORGS; ++b) {
        const OrgData& o = gOrgTable[b];
        if (!is_playing_brigade(o)) {
            continue;
        }
        bool wanted = true;
        // The division matters only for kind 0. Kinds 1 to 4 go by unit class across all
        // divisions, so kind 2 reads entry 1 and picks class 5. Other kinds leave wanted true and
        // list the playing brigades of every class.
        if (kind == 0) {
            wanted = o.division_addr == division;
        } else if (kind >= 1 && kind <= 4) {
            const UnitTypeData* type = unit_type_at(o.unittype_addr);
            wanted = type && type->unit_class == kKindClasses[kind - 1];
        }
        if (wanted) {
            fits = append(gBrigadeList, &gNumBrigadeList, MAX_BRIGADE_LIST, b) && fits;
        }
    }
    return fits;
}

int get_org_effective_men(int org)
{
    const OrgData* o = org_at(org);
    if (!o) {
        return 0;
    }
    // Each percentage is lifted a quarter of the way to 100, so even 0 leaves a factor of 0.25.
    // Organisation 60 gives 0.70 and health 80 gives 0.85, which makes 238 of 400 men.
    const double organisation = ((100 - o->organization) * 0.25 + o->organization) * 0.01;
    const double health = ((100 - o->health) * 0.25 + o->health) * 0.01;
    const int men = round_nearest(organisation * o->men_start * health);
    // Seven men at 0 and 0 come to 0.44 and round to 0; an organisation that started with men
    // still counts as 1.
    return o->men_start > 0 && men < 1 ? 1 : men;
}

double get_org_rating_factor(int org)
{
    const OrgData* o = org_at(org);
    if (!o) {
        return 0.0;
    }
    // The sum is not capped at 1: 50 + 60 + 70 + 40 gives 2.2.
    return (commander_influence(*o) + o->morale + o->quality + o->experience) * 0.01;
}

int get_org_fire_value(int org)
{
    const OrgData* o = org_at(org);
    if (!o) {
        return 0;
    }
    const WeaponData* weapon = weapon_at(o->weapon_addr);
    double men = get_org_effective_men(org);
    double power = weapon ? weapon->power : 0;
    // From range 2 on, a ninth of the men count but the power keeps its full size; below that all
    // men count at a hundredth of the power. With 238 men, factor 2.2 and power 50, the first
    // gives 26 x 2.2 x 50 x 0.01 = 29 and the second 3.
    if (weapon && weapon->range >= 2) {
        men = round_nearest(men / 9.0);
    } else {
        power *= 0.01;
    }
    return round_nearest(men * get_org_rating_factor(org) * power * 0.01);
}

int get_org_rating(int org)
{
    const OrgData* o = org_at(org);
    if (!o) {
        return 0;
    }
    const WeaponData* weapon = weapon_at(o->weapon_addr);
    // The weights add up to 10, so the 0.1 makes this a weighted mean. Organisation 60, health 80,
    // influence 50, quality 70 and experience 40 give 61, and the weapon's base_morale is added
    // after the rounding. The organisation's own morale plays no part.
    const int rating = round_nearest(0.1 * (2.5 * o->organization + 2.5 * o->health + 1.5 * commander_influence(*o) +
                                            1.5 * o->quality + 2.0 * o->experience)) +
                       (weapon ? weapon->base_morale : 0);
    // Keeps a real organisation at 1 or more, apart from the 0 that stands for an unknown one.
    return std::clamp(rating, 1, 99);
}

void reset_armory()
{
    gWeaponAvailability.clear();
    // Emptying the counts is enough, as the array entries beyond a count are not part of its list.
    gNumCorpsList = gNumDivisionList = gNumBrigadeList = 0;
}

RESET_ENTRY(reset_armory);
