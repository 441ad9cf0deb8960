// The Add/Edit Brigade dialog's fields, their checks and the store.
#include "editor/brigade_form.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/hex_occupancy.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/system_box.h"
#include "platform/types.h"
#include "view/vok/vok_unit_sprites.h"

// Keeps the state of the brigade dialog in a BrigadeForm, from filling it to storing it in the
// organization table. init_brigade_form takes its mode, record and parents from globals such as
// gBrigadeCreateMode, gCurrentOrg and gSelBrigade, so these must be set first. The lists depend on
// each other in order: the level decides the unit types, the chosen type decides the weapons and
// leaders, and the handlers for a new choice refill what hangs on it. commit_brigade checks the
// form again, builds a whole record aside, and only then writes it to the table and refreshes the
// links and derived data.
const char* const BRIGADE_REFUSED_TEXT =
    "The information for this Unit is not correct.\nThe following valid information must be present:\n\nHas a unit "
    "type\nhas a weapon\nHas a leader\nhas a unique name\nhas a command name\nOrg, Health, Exp, Qual are all in the "
    "range 1-99\nMen now is <=Original men\nSupply is <= weapon's full supply level + 2\nTurn avail is between 0 and "
    "99.";

namespace {

// Headquarters units: the class of the corps and division unit types.
constexpr int kHeadquartersClass = 4;
// Given to new records only; an edited record keeps the morale it has.
constexpr int kStartMorale = 90;

// Text longer than the field is cut to N - 1 characters, and the "%s" keeps a percent sign in a
// name from being read as a format.
template <std::size_t N>
void set_text(char (&field)[N], const char* text)
{
    (void)std::snprintf(field, N, "%s", text);
}

template <std::size_t N>
void set_number(char (&field)[N], int value)
{
    (void)std::snprintf(field, N, "%d", value);
}

// Turns a table index into a list row. An index that is not listed falls back to row 0, and an
// empty list gives -1: with rows for indexes 4 and 7, asking for 7 gives 1 and asking for 9 gives
// 0.
int row_of(const std::vector<OrgListRow>& rows, int index)
{
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].org == index) {
            return static_cast<int>(r);
        }
    }
    return rows.empty() ? -1 : 0;
}

int chosen(const std::vector<OrgListRow>& rows, int row)
{
    // The reverse of row_of: the table index behind a row, or NO_NOTHING for row -1 or one past
    // the end.
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)].org : NO_NOTHING;
}

const UnitTypeData* form_unit_type(const BrigadeForm& f)
{
    return unit_type_row(chosen(f.unit_types, f.unit_type_row));
}

const WeaponData* form_weapon(const BrigadeForm& f)
{
    return weapon_row(chosen(f.weapons, f.weapon_row));
}

// The unit types a level may take: headquarters for corps and divisions,
// fighting units below. Tables without a headquarters type offer every type
// to the upper levels.
void fill_unit_types(BrigadeForm* f)
{
    f->unit_types.clear();
    bool any_headquarters = false;
    for (const UnitTypeData& t : gUnitTypeTable) {
        // A first pass over the whole table is needed, because whether an ordinary type fits an
        // upper level depends on there being no headquarters type anywhere.
        any_headquarters = any_headquarters || t.unit_class == kHeadquartersClass;
    }
    for (std::size_t i = 0; i < gUnitTypeTable.size(); ++i) {
        const UnitTypeData& t = gUnitTypeTable[i];
        const bool headquarters = t.unit_class == kHeadquartersClass;
        const bool fits = f->level <= DIVISION ? (headquarters || !any_headquarters) : !headquarters;
        if (fits) {
            f->unit_types.push_back({t.name, static_cast<int>(i)});
        }
    }
}

// Needs unit_type_row to be set already. Without a type the list stays empty, so the caller has to
// set weapon_row to -1.
void fill_weapons(BrigadeForm* f)
{
    f->weapons.clear();
    const UnitTypeData* type = form_unit_type(*f);
    if (!type) {
        return;
    }
    for (std::size_t i = 0; i < gWeaponTable.size(); ++i) {
        const WeaponData& w = gWeaponTable[i];
        // A weapon of side 2 is offered to both sides.
        if (w.unittype_id == type->id && (w.side == 2 || w.side == f->side)) {
            f->weapons.push_back({w.name, static_cast<int>(i)});
        }
    }
    // Sorting is harmless to the choice, since each row carries its table index with it; equal
    // names stay in table order.
    std::stable_sort(f->weapons.begin(), f->weapons.end(),
                     [](const OrgListRow& a, const OrgListRow& b) { return a.text < b.text; });
}

void rebuild_name_from_leader(BrigadeForm* f)
{
    const int leader = chosen(f->leaders, f->leader_row);
    const UnitTypeData* type = form_unit_type(*f);
    // Without a listed leader, a type or a branch inside gBranchTable, the name in the form is
    // left as it was.
    if (leader < 0 || leader >= gNumLeaders || !type || type->branch_addr < 0 ||
        type->branch_addr >= static_cast<int>(gBranchTable.size())) {
        return;
    }
    set_text(f->name, make_leader_title_name(gLeaderTable[leader].name, type->branch_addr, f->level));
}

void set_full_supply(BrigadeForm* f)
{
    if (const WeaponData* w = form_weapon(*f)) {
        set_number(f->numbers[BRIGADE_SUPPLY], w->full_supply);
    }
}

int number(const BrigadeForm& f, int field)
{
    // An empty field reads as 0, which the 1-99 checks refuse but the arrival turn accepts.
    return std::atoi(f.numbers[field]);
}

bool in_range(int value, int low, int high)
{
    return value >= low && value <= high;
}

void copy_name(char (&to)[VOK_NAME_LEN], const char* from)
{
    // Clears the whole buffer first, so no tail of a longer earlier name stays behind the new one
    // in an edited record.
    std::memset(to, 0, sizeof to);
    (void)std::snprintf(to, ORG_NAME_CHARS + 1, "%s", from);
}

}  // namespace

void refill_brigade_leaders(BrigadeForm* f, int keep)
{
    f->leaders.clear();
    const UnitTypeData* type = form_unit_type(*f);
    // The edited record's own leader is marked as in use, so he has to be let through by index or
    // he would vanish from his own unit's list.
    const int own = !f->create && valid_org_index(gCurrentOrg) ? gOrgTable[gCurrentOrg].leader_addr : NO_NOTHING;
    for (int i = 0; i < gNumLeaders; ++i) {
        const LeaderData& l = gLeaderTable[i];
        if (l.side != f->side || !type || l.branch_id != type->branch_id) {
            continue;
        }
        if (!l.in_use || i == own) {
            f->leaders.push_back({l.name, i});
        }
    }
    std::stable_sort(f->leaders.begin(), f->leaders.end(),
                     [](const OrgListRow& a, const OrgListRow& b) { return a.text < b.text; });
    // Looked up after the sort, as rows move; NO_NOTHING picks the first leader, or -1 if there is
    // none.
    f->leader_row = row_of(f->leaders, keep);
}

bool init_brigade_form(BrigadeForm* f)
{
    *f = BrigadeForm{};
    f->create = gBrigadeCreateMode;
    if (!f->create && !valid_org_index(gCurrentOrg)) {
        return false;
    }
    const OrgData* rec = f->create ? nullptr : &gOrgTable[gCurrentOrg];
    if (rec) {
        gOrgSide = rec->side == 1 ? 1 : 0;
        f->id = rec->id;
    }
    f->side = gOrgSide;
    // An edited record's level is clamped, so 7 becomes 3, while a new one with a level outside 0
    // to 3 becomes a regiment.
    f->level = rec ? std::clamp(rec->org_level, 0, 3) : (gOrgLevel >= 0 && gOrgLevel <= 3 ? gOrgLevel : REGIMENT);
    // Below corps the command text is the chain of parent names built further down. A new corps
    // starts with it empty, and commit_brigade refuses it until something is entered.
    f->command_enabled = f->level == CORPS;
    f->values_enabled = f->level != REGIMENT;
    fill_unit_types(f);
    // A new regiment is of its brigade's unit type and weapon.
    const OrgData* brigade =
        f->create && f->level == REGIMENT && valid_org_index(gSelBrigade) ? &gOrgTable[gSelBrigade] : nullptr;
    const OrgData* model = rec ? rec : brigade;
    // The type row must be set before fill_weapons and refill_brigade_leaders, which both read it.
    f->unit_type_row = model ? row_of(f->unit_types, model->unittype_addr) : (f->unit_types.empty() ? -1 : 0);
    fill_weapons(f);
    f->weapon_row = model ? row_of(f->weapons, model->weapon_addr) : (f->weapons.empty() ? -1 : 0);
    char chain[ORG_CHAIN_NAME_LEN] = {};
    if (rec) {
        make_org_chain_name(chain, rec->corps_addr, rec->division_addr, rec->brigade_addr, rec->org_level);
    } else if (f->level > CORPS) {
        make_org_chain_name(chain, gSelCorps, gSelDivision, gSelBrigade, f->level);
    }
    set_text(f->command, chain);
    refill_brigade_leaders(f, rec ? rec->leader_addr : NO_NOTHING);
    if (!rec) {
        if (f->leader_row >= 0 && f->level != REGIMENT) {
            rebuild_name_from_leader(f);
        }
        set_full_supply(f);
        return true;
    }
    set_text(f->name, rec->name);
    // The order must match the BRIGADE_ field constants, because the loop below uses the position
    // as the field number.
    const int values[BRIGADE_NUMBER_COUNT] = {rec->men_start, rec->men,        rec->organization, rec->health,
                                              rec->quality,   rec->experience, rec->supply,       rec->arrival_turn};
    for (int i = 0; i < BRIGADE_NUMBER_COUNT; ++i) {
        set_number(f->numbers[i], values[i]);
    }
    return true;
}

void brigade_unit_type_chosen(BrigadeForm* f, int row)
{
    f->unit_type_row = row;
    fill_weapons(f);
    f->weapon_row = f->weapons.empty() ? -1 : 0;
    refill_brigade_leaders(f, NO_NOTHING);
    rebuild_name_from_leader(f);
}

void brigade_weapon_chosen(BrigadeForm* f, int row)
{
    f->weapon_row = row;
    set_full_supply(f);
}

void brigade_leader_chosen(BrigadeForm* f, int row)
{
    f->leader_row = row;
    if (f->level != REGIMENT) {
        rebuild_name_from_leader(f);
    }
}

// Returns true when the text was empty or held anything but digits, and so went through
// keep_digits_only.
bool brigade_number_left(BrigadeForm* f, int field)
{
    if (field < 0 || field >= BRIGADE_NUMBER_COUNT) {
        return false;
    }
    char* text = f->numbers[field];
    bool digits = text[0] != '\0';
    for (const char* p = text; *p; ++p) {
        digits = digits && *p >= '0' && *p <= '9';
    }
    if (!digits) {
        keep_digits_only(text);
    }
    // Saves typing the strength twice: entering 500 as original men while men now is empty or 0
    // sets men now to 500 too.
    if (field == BRIGADE_ORIG_MEN && number(*f, BRIGADE_MEN) == 0) {
        set_text(f->numbers[BRIGADE_MEN], text);
    }
    return !digits;
}

// Returns 1 once stored and 0 when refused. The work is done on the copy r, so a refusal leaves
// the organization table untouched.
int commit_brigade(const BrigadeForm& f)
{
    OrgData r = f.create ? OrgData{} : gOrgTable[gCurrentOrg];
    if (!f.create && !valid_org_index(gCurrentOrg)) {
        return 0;
    }
    r.side = f.side;
    const int type_index = chosen(f.unit_types, f.unit_type_row);
    const int weapon_index = chosen(f.weapons, f.weapon_row);
    const UnitTypeData* type = unit_type_row(type_index);
    const WeaponData* weapon = weapon_row(weapon_index);
    if (!type || !weapon) {
        return 0;
    }
    r.unittype_id = type->id;
    r.unittype_addr = type_index;
    r.weapon_id = weapon->id;
    r.weapon_addr = weapon_index;
    const int leader = chosen(f.leaders, f.leader_row);
    if (leader < 0 || leader >= gNumLeaders || gLeaderTable[leader].side != f.side ||
        blank_text(gLeaderTable[leader].name)) {
        return 0;
    }
    r.leader_id = r.perm_leader_id = gLeaderTable[leader].id;
    r.leader_addr = r.perm_leader_addr = leader;
    if (f.name[0] == '\0' || f.command[0] == '\0') {
        return 0;
    }
    copy_name(r.name, f.name);
    copy_name(r.display_name, f.command);
    // A regiment's numbers, apart from the arrival turn, are not read from the form: an edited one
    // keeps its stored values and a new one its defaults.
    if (f.level != REGIMENT) {
        r.men = number(f, BRIGADE_MEN);
        r.men_start = number(f, BRIGADE_ORIG_MEN);
        r.organization = number(f, BRIGADE_ORG);
        r.health = number(f, BRIGADE_HEALTH);
        r.quality = number(f, BRIGADE_QUALITY);
        r.experience = number(f, BRIGADE_EXPERIENCE);
        r.supply = number(f, BRIGADE_SUPPLY);
        // Supply may exceed the weapon's full level by two: with a full supply of 10, 12 passes
        // and 13 is refused.
        if (!in_range(r.men, 1, 9999) || !in_range(r.men_start, 1, 9999) || !in_range(r.organization, 1, 99) ||
            !in_range(r.health, 1, 99) || !in_range(r.quality, 1, 99) || !in_range(r.experience, 1, 99) ||
            !in_range(r.supply, 1, weapon->full_supply + 2)) {
            return 0;
        }
    }
    r.arrival_turn = number(f, BRIGADE_TURN);
    if (!in_range(r.arrival_turn, 0, 99) || r.men_start < r.men) {
        return 0;
    }
    if (f.create) {
        if (gNumOrgs >= std::min(gOrgTableCapacity, VOK_MAX_ORGS)) {
            (void)show_system_box("error", "The organisation table is full.", SystemBoxButtons::Ok);
            return 0;
        }
        r.org_level = f.level;
        // A zero index would name the table's first record.
        r.unit_addr = r.corps_addr = r.division_addr = r.brigade_addr = NO_NOTHING;
        r.morale = kStartMorale;
        const OrgData* corps = valid_org_index(gSelCorps) ? &gOrgTable[gSelCorps] : nullptr;
        const OrgData* division = valid_org_index(gSelDivision) ? &gOrgTable[gSelDivision] : nullptr;
        const OrgData* brigade = valid_org_index(gSelBrigade) ? &gOrgTable[gSelBrigade] : nullptr;
        // Each level needs all the parents above it. The corps->, division-> and brigade-> reads
        // below rely on this check.
        if ((f.level >= DIVISION && !corps) || (f.level >= BRIGADE && !division) || (f.level == REGIMENT && !brigade)) {
            return 0;
        }
        r.division_id = r.brigade_id = NO_NOTHING;
        if (f.level >= DIVISION) {
            r.corps_id = corps->id;
        }
        if (f.level >= BRIGADE) {
            r.division_id = division->id;
        }
        if (f.level == REGIMENT) {
            r.brigade_id = brigade->id;
        }
        // The id comes before the name check, which tells records apart by it.
        OrgData trial = r;
        trial.id = NO_NOTHING;
        if (!assign_new_org_id(trial)) {
            (void)show_system_box("error", "No organisation id of this side is left.", SystemBoxButtons::Ok);
            return 0;
        }
        r.id = trial.id;
        // A record carries its own id in the field of its own level. A brigade thus holds the ids
        // of its corps and division plus its own as brigade_id, while a regiment holds only its
        // parents' ids.
        if (f.level == CORPS) {
            r.corps_id = r.id;
        } else if (f.level == DIVISION) {
            r.division_id = r.id;
        } else if (f.level == BRIGADE) {
            r.brigade_id = r.id;
        }
        if (org_name_in_use(r)) {
            // Takes back the id number just handed out, since no record will use it.
            --gNextOrgId[r.side];
            (void)show_system_box("error", "There is a unit with the same name in the current organization.",
                                  SystemBoxButtons::Ok);
            return 0;
        }
        for (int p = 0; p < MAX_LEADERS_IN_POOL; ++p) {
            r.pool_ids[p] = r.pool_addrs[p] = NO_NOTHING;
        }
    } else {
        if (org_name_in_use(r)) {
            (void)show_system_box("error", "There is a unit with the same name in the current organization.",
                                  SystemBoxButtons::Ok);
            return 0;
        }
        update_unit_of_org(r);
        const OrgData& stored = gOrgTable[gCurrentOrg];
        // Must run before the table entry is overwritten, as it compares the new arrival turn with
        // the stored one. The unit index in r is cleared because r was copied while that unit
        // still existed.
        if (r.arrival_turn != stored.arrival_turn && stored.unit_addr >= 0 && stored.unit_addr < gNumUnits) {
            delete_unit(stored.unit_addr);
            r.unit_addr = NO_NOTHING;
        }
    }
    r.extra_value = 0;
    r.battle_points = 0;
    if (f.create) {
        // The new record goes to the end and becomes the current one: with 12 records it gets
        // index 12, so the store below serves both modes.
        gCurrentOrg = gNumOrgs;
        ++gNumOrgs;
    }
    gOrgTable[gCurrentOrg] = r;
    gLeaderTable[leader].org_id = r.id;
    // These refreshes work on the tables, so they have to follow the store.
    update_all_hex_links();
    link_table_ids();
    rebuild_org_display_names();
    compute_unit_strength_classes();
    // Read back from the table after linking, because in r a new regiment's brigade_addr is still
    // NO_NOTHING.
    const OrgData& stored = gOrgTable[gCurrentOrg];
    if (stored.org_level == BRIGADE) {
        update_brigade_regiments(gCurrentOrg);
    } else if (stored.org_level == REGIMENT) {
        update_brigade_regiments(stored.brigade_addr);
    }
    return 1;
}
