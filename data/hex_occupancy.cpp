// Hex occupancy, stacking, the editor's placement and the removal of units and
// organisations.
#include "data/hex_occupancy.h"

#include <cstring>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/support.h"

// Counts the units in a hex, decides whether another may join them, places the editor's unit and
// removes units and organisations. Units and organisations sit in tables without gaps and refer to
// each other by row index. A removal therefore closes the gap, corrects the indexes it shifted and
// lets link_table_ids run over the tables afterwards. Removing an organisation first removes its
// unit by way of delete_unit.
UnitData gPlacingUnit{};
int gPlacingMode = 0;
UnitData gLastRemovedUnit{};

LOCAL_STATE(gPlacingUnit);
LOCAL_STATE(gPlacingMode);
SCRATCH_STATE(gLastRemovedUnit);

namespace {

// Units of this class are placed by the side codes of the hex alone, whatever
// its movement cost.
constexpr int kPlacedBySideCodesClass = 9;
// Game scales: the scenario's unit level.
constexpr int kBrigadeScale = 2;
constexpr int kRegimentScale = 3;

const UnitTypeData* type_of(const UnitData& unit)
{
    return unit_type_row(unit.unittype_addr);
}

// 0 for a type that never shares a hex, and for a unit without a type.
int stacking_class_of(const UnitData& unit)
{
    const UnitTypeData* type = type_of(unit);
    return type ? type->stacking_class : 0;
}

// Two units may share a hex: one side, both stacking classes non-zero and different.
bool may_share_hex(const UnitData& a, const UnitData& b)
{
    const int ca = stacking_class_of(a);
    const int cb = stacking_class_of(b);
    return a.side == b.side && ca != 0 && cb != 0 && ca != cb;
}

// An index of a table of "count" rows after row "removed" left it: that row's
// index becomes none, later rows move down by one, none stays none.
void renumber_after_removal(int& index, int removed, int count)
{
    // The count is that of the table before the removal. With row 3 of 10 removed, 3 becomes none,
    // 5 becomes 4 and 2 stays; values from 10 up are left alone.
    if (index == removed) {
        index = NO_NOTHING;
    } else if (index > removed && index < count) {
        --index;
    }
}

// The selected units are indexes of the unit table, -1 for none.
void renumber_selection(int& unit, int removed)
{
    if (unit == removed) {
        unit = -1;
    } else if (unit > removed) {
        --unit;
    }
}

}  // namespace

bool side_has_units_in_play(int side)
{
    for (int i = 0; i < gNumUnits; ++i) {
        // Killed units can keep their row in the table, so the state has to be tested as well as
        // the side.
        if (gUnitDataTable[i].side == side && gUnitDataTable[i].state != UNIT_KILLED) {
            return true;
        }
    }
    return false;
}

int count_units_in_hex(int x, int y)
{
    if (!is_world_xy(x, y)) {
        return 0;
    }
    const WorldHex& h = gWorld[x][y];
    // Kept within 0 and MAX_UNITS_PER_HEX because get_units_in_hex uses the count to index
    // unit_num.
    return h.num_units < 0 ? 0 : h.num_units > MAX_UNITS_PER_HEX ? MAX_UNITS_PER_HEX : h.num_units;
}

// Each unit found overwrites *out, so with several in the hex it holds the last one.
// CanStackUnitHere looks at it only when the count is 1.
int get_units_in_hex(int x, int y, UnitData* out)
{
    const int n = count_units_in_hex(x, y);
    if (n == 0) {
        return 0;
    }
    const WorldHex& h = gWorld[x][y];
    for (int i = 0; i < n; ++i) {
        const int u = h.unit_num[i];
        if (u >= 0 && u < gNumUnits) {
            *out = gUnitDataTable[u];
        }
    }
    return n;
}

int get_units_at_xy_arriving(int x, int y, UnitData* out, int turn)
{
    int n = 0;
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& u = gUnitDataTable[i];
        // Goes by the planned arrival hex and the exact turn, not by the units listed in the map's
        // hex.
        if (u.arrx == x && u.arry == y && u.arrival_turn == turn) {
            *out = u;
            ++n;
        }
    }
    return n;
}

int CanStackUnitHere(int x, int y, const UnitData& unit, int mode)
{
    if (!is_hex_on_map(x, y)) {
        return 0;
    }
    UnitData occupant{};
    // While editing a later arrival, the unit competes for room with those due in the same hex on
    // the same turn, not with the units standing there now.
    const bool later_turn = gEditMode && unit.arrival_turn > 0 && gEditTurn > 0;
    const int n =
        later_turn ? get_units_at_xy_arriving(x, y, &occupant, unit.arrival_turn) : get_units_in_hex(x, y, &occupant);
    if (n >= MAX_UNITS_PER_HEX) {
        return 0;
    }
    if (n == 1) {
        // Compared by id, as both are copies. A unit already in the hex is accepted without a
        // terrain test.
        if (occupant.id == unit.id) {
            return 1;  // the unit is already there
        }
        if (!may_share_hex(occupant, unit)) {
            return 0;
        }
    }
    return can_unit_enter_terrain(x, y, unit, mode, nullptr) ? 1 : 0;
}

int place_new_unit_on_map(int x, int y)
{
    // The row after the last is about to be written, so both the table's capacity and the fixed
    // maximum must leave room.
    if (!is_hex_on_map(x, y) || gNumUnits >= gUnitTableCapacity || gNumUnits >= VOK_MAX_UNITS) {
        return 0;
    }
    UnitData occupant{};
    const int n = get_units_at_xy_arriving(x, y, &occupant, gPlacingUnit.arrival_turn);
    if (n >= MAX_UNITS_PER_HEX || (n == 1 && !may_share_hex(occupant, gPlacingUnit))) {
        return 0;
    }
    UnitData trial = gPlacingUnit;
    // Formation 0 serves the terrain test alone; the unit placed below keeps the formation of
    // gPlacingUnit.
    trial.formation = 0;
    const UnitTypeData* type = type_of(trial);
    TerrFXEntry passable{};
    passable.value[TFX_MOVE_COST] = 1;
    const bool by_side_codes = type && type->unit_class == kPlacedBySideCodesClass;
    if (!can_unit_enter_terrain(x, y, trial, 0, by_side_codes ? &passable : nullptr)) {
        return 0;
    }
    UnitData& placed = gUnitDataTable[gNumUnits];
    placed = gPlacingUnit;
    placed.arrx = x;
    placed.arry = y;
    placed.hex = make_hex_num(x, y);
    // Taken before the count goes up, so it is the index of the new row.
    CurrentUnit = gNumUnits;
    ++gNumUnits;
    battle_view_hooks.compute_unit_strength_classes();
    gEditTurn = placed.arrival_turn;
    shell_hooks.update_main_window_title();
    return 1;
}

int AttachingLeader(const UnitData& unit)
{
    const int o = unit.org_addr;
    if (o < 0 || o >= gNumOrgs) {
        return 0;
    }
    const int level = gOrgTable[o].org_level;
    // The level wanted depends on the scenario's scale: a division at scale 2, a brigade at scale
    // 3. At other scales the answer is 0.
    if (CurrentScenario.level == kBrigadeScale) {
        return level == DIVISION ? 1 : 0;
    }
    if (CurrentScenario.level == kRegimentScale) {
        return level == BRIGADE ? 1 : 0;
    }
    return 0;
}

void delete_unit(int unitnum)
{
    VOK_ASSERT(unitnum < gNumUnits);
    if (unitnum < 0 || unitnum >= gNumUnits) {
        return;
    }
    // A copy, because the rows moved down below overwrite this one.
    const UnitData removed = gUnitDataTable[unitnum];
    if (removed.attached_id != NO_NOTHING && removed.attached_addr >= 0 && removed.attached_addr < gNumOrgs) {
        gOrgTable[removed.attached_addr].unit_addr = NO_NOTHING;
    }
    // In play the organisation takes over the unit's last battle points and men, which would
    // otherwise go with the row. The editor skips this.
    if (!gEditMode) {
        if (removed.org_addr >= 0 && removed.org_addr < gNumOrgs) {
            OrgData& org = gOrgTable[removed.org_addr];
            org.battle_points = removed.battle_points;
            org.men = removed.men;
        }
        gLastRemovedUnit = removed;
    }

    // With 10 units and unit 3 removed, 6 rows move down by one.
    const int later = gNumUnits - unitnum - 1;
    std::memmove(&gUnitDataTable[unitnum], &gUnitDataTable[unitnum + 1], sizeof(UnitData) * later);
    --gNumUnits;
    gUnitDataTable[gNumUnits] = UnitData{};

    // The selections are plain indexes, so they are corrected to follow the same units to their
    // new rows.
    renumber_selection(CurrentUnit, unitnum);
    renumber_selection(EnemyUnit, unitnum);
    if (!gEditMode) {
        ai_hooks.update_ai_after_unit_removed(unitnum);
    }
    // Runs once the rows are in their final places, and before the hex links and the list of units
    // to move are built from the table.
    link_table_ids();
    update_all_hex_links();
    battle_view_hooks.build_units_to_move_list(CurrentPlayer);
}

void delete_org_record(int org_num)
{
    VOK_ASSERT(org_num < gNumOrgs);
    if (org_num < 0 || org_num >= gNumOrgs) {
        return;
    }
    const int unit = gOrgTable[org_num].unit_addr;
    if (unit >= 0 && unit < gNumUnits) {
        // Done while org_num still names the right row: delete_unit moves rows of the unit table,
        // not of this one.
        delete_unit(unit);
    }

    // The old count is kept for renumber_after_removal, since gNumOrgs drops below.
    const int count = gNumOrgs;
    std::memmove(&gOrgTable[org_num], &gOrgTable[org_num + 1], sizeof(OrgData) * (count - org_num - 1));
    --gNumOrgs;
    gOrgTable[gNumOrgs] = OrgData{};

    // Indexes whose ids the linking pass no longer finds would otherwise keep
    // pointing at the row that moved into the gap.
    for (int i = 0; i < gNumUnits; ++i) {
        renumber_after_removal(gUnitDataTable[i].org_addr, org_num, count);
        renumber_after_removal(gUnitDataTable[i].attached_addr, org_num, count);
    }
    for (int i = 0; i < gNumOrgs; ++i) {
        OrgData& o = gOrgTable[i];
        renumber_after_removal(o.corps_addr, org_num, count);
        renumber_after_removal(o.division_addr, org_num, count);
        renumber_after_removal(o.brigade_addr, org_num, count);
    }
    for (int i = 0; i < gNumLeaders; ++i) {
        renumber_after_removal(gLeaderTable[i].org_addr, org_num, count);
    }
    link_table_ids();
}
