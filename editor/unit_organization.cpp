// The Unit Organization dialog's lists, buttons and commands, and the finds.
#include "editor/unit_organization.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/map.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "editor/org_records.h"
#include "platform/machine_state.h"
#include "platform/types.h"
#include "view/map_painting.h"
#include "view/unit_selection.h"
#include "view/units_to_move.h"
#include "view/vok/vok_unit_sprites.h"

// Keeps the state of a dialog that lists organisations on four levels, corps down to regiment,
// each list holding the children of the row selected above it. fill_org_lists rebuilds the lists
// from gOrgTable and writes the settled selection back to the gSel values; button states, deletion
// and placement read it through selected_org. Selections are row indexes into gOrgTable, so a
// deletion must shift them. Placement takes two steps: place_or_remove_current_org prepares
// gPlacingUnit and turns gPlacingMode on, then a map click finishes in
// editor_take_map_click_for_placement.
int gOrgSide = 0;
int gOrgLevel = 0;
int gSelCorps = NO_NOTHING;
int gSelDivision = NO_NOTHING;
int gSelBrigade = NO_NOTHING;
int gSelRegiment = NO_NOTHING;
int gFoundCorps = NO_NOTHING;
int gFoundDivision = NO_NOTHING;
int gFoundBrigade = NO_NOTHING;
int gFoundRegiment = NO_NOTHING;
int gCurrentOrg = NO_NOTHING;
int gBrigadeCreateMode = 0;
int gFindSortById = 0;
LOCAL_STATE(gOrgSide);
LOCAL_STATE(gOrgLevel);
LOCAL_STATE(gSelCorps);
LOCAL_STATE(gSelDivision);
LOCAL_STATE(gSelBrigade);
LOCAL_STATE(gSelRegiment);
LOCAL_STATE(gFoundCorps);
LOCAL_STATE(gFoundDivision);
LOCAL_STATE(gFoundBrigade);
LOCAL_STATE(gFoundRegiment);
LOCAL_STATE(gCurrentOrg);
LOCAL_STATE(gBrigadeCreateMode);
LOCAL_STATE(gFindSortById);

namespace {

constexpr int kBrigadeScale = 2;
constexpr int kRegimentScale = 3;

void sort_rows(std::vector<OrgListRow>& rows)
{
    // Stable, so rows with equal text keep their table order from one refill to the next.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const OrgListRow& a, const OrgListRow& b) { return a.text < b.text; });
}

// The parent index a level's records are listed under.
int OrgData::*parent_of_level(int level)
{
    switch (level) {
    case DIVISION:
        return &OrgData::corps_addr;
    case BRIGADE:
        return &OrgData::division_addr;
    // Regiments hang under a brigade. Corps have no parent, and both callers keep them away from
    // here.
    default:
        return &OrgData::brigade_addr;
    }
}

std::vector<OrgListRow> rows_of_level(int level, int parent)
{
    std::vector<OrgListRow> rows;
    for (int i = 0; i < gNumOrgs; ++i) {
        const OrgData& o = gOrgTable[i];
        if (o.side != gOrgSide || o.org_level != level) {
            continue;
        }
        // Corps are listed whatever the parent and show display_name; lower levels show name and
        // must match the parent index.
        if (level == CORPS) {
            rows.push_back({o.display_name, i});
        } else if (o.*parent_of_level(level) == parent) {
            rows.push_back({o.name, i});
        }
    }
    sort_rows(rows);
    return rows;
}

int row_of_org(const std::vector<OrgListRow>& rows, int org)
{
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].org == org) {
            return static_cast<int>(r);
        }
    }
    return -1;
}

// The organisation's parents and itself into the four values.
void set_chain(int org, int* corps, int* division, int* brigade, int* regiment)
{
    *corps = *division = *brigade = *regiment = NO_NOTHING;
    if (!valid_org_index(org)) {
        return;
    }
    const OrgData& o = gOrgTable[org];
    *corps = o.corps_addr;
    if (o.org_level >= DIVISION) {
        *division = o.division_addr;
    }
    if (o.org_level >= BRIGADE) {
        *brigade = o.brigade_addr;
    }
    if (o.org_level == REGIMENT) {
        *regiment = org;
    }
    // The organisation's own slot is written last and overrides its parent field. A brigade at
    // index 12 under corps 3 and division 5 gives 3, 5, 12 and no regiment.
    int* own[4] = {corps, division, brigade, regiment};
    *own[std::clamp(o.org_level, 0, 3)] = org;
}

bool side_has_leader(int side)
{
    for (int i = 0; i < gNumLeaders; ++i) {
        if (gLeaderTable[i].side == side) {
            return true;
        }
    }
    return false;
}

// A unit of the map that a leader-level organisation may attach to: of a
// lower level, the same division (brigade scale) or brigade, arriving with it.
bool may_attach(const OrgData& leader_org, const UnitData& u)
{
    if (!valid_org_index(u.org_addr)) {
        return false;
    }
    const OrgData& own = gOrgTable[u.org_addr];
    // Levels count downwards, so a larger org_level means a smaller formation; an equal level is
    // refused too.
    if (own.org_level <= leader_org.org_level || u.arrival_turn != leader_org.arrival_turn) {
        return false;
    }
    return CurrentScenario.level == kBrigadeScale ? own.division_id == leader_org.division_id
                                                  : own.brigade_id == leader_org.brigade_id;
}

void after_map_change(int side)
{
    // A deletion can leave CurrentUnit pointing at no valid unit, so it is dropped before the list
    // and the map are rebuilt.
    if (!valid_unit_index(CurrentUnit)) {
        CurrentUnit = -1;
    }
    build_units_to_move_list(side);
    refresh_map_window(1);
}

std::string id_text(int id)
{
    return std::to_string(id);
}

}  // namespace

// Returns a reference, so callers assign through it. A level outside 0 to 3 is clamped to the
// corps or regiment selection.
int& org_selection(int level)
{
    int* sels[4] = {&gSelCorps, &gSelDivision, &gSelBrigade, &gSelRegiment};
    return *sels[std::clamp(level, 0, 3)];
}

void fill_org_lists(OrgLists* lists)
{
    // Works from the top down, since each list depends on the selection settled one level above.
    // With only a corps chosen, its first division, that division's first brigade and that
    // brigade's first regiment become selected.
    int parent = NO_NOTHING;
    for (int level = 0; level < 4; ++level) {
        lists->rows[level] =
            level == 0 || parent != NO_NOTHING ? rows_of_level(level, parent) : std::vector<OrgListRow>{};
        std::vector<OrgListRow>& rows = lists->rows[level];
        int& sel = org_selection(level);
        int row = -1;
        if (sel == NO_NOTHING) {
            row = rows.empty() ? -1 : 0;
        } else {
            // A selection that is no longer in its list becomes none, which also empties the lists
            // below it and clears their selections.
            row = row_of_org(rows, sel);
        }
        lists->selected[level] = row;
        sel = row >= 0 ? rows[static_cast<std::size_t>(row)].org : NO_NOTHING;
        parent = sel;
    }
}

void choose_org_row(OrgLists* lists, int level, int row)
{
    level = std::clamp(level, 0, 3);
    // Set before the row is checked, so a click in an empty list still makes that level the one
    // the buttons act on.
    gOrgLevel = level;
    const auto& rows = lists->rows[level];
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        fill_org_lists(lists);
        return;
    }
    org_selection(level) = rows[static_cast<std::size_t>(row)].org;
    // The old choices belong to another parent; clearing them lets fill_org_lists pick the first
    // child on each level.
    for (int below = level + 1; below < 4; ++below) {
        org_selection(below) = NO_NOTHING;
    }
    fill_org_lists(lists);
}

// Does not touch gOrgSide: if the organisation belongs to the other side, selected_org yields none
// until the side is changed.
void select_org_chain(int org)
{
    if (!valid_org_index(org)) {
        return;
    }
    gOrgLevel = std::clamp(gOrgTable[org].org_level, 0, 3);
    set_chain(org, &gSelCorps, &gSelDivision, &gSelBrigade, &gSelRegiment);
}

void show_org_side(int side)
{
    // Every value except 1 shows side 0. The selections go too, as they index records of the side
    // shown before.
    gOrgSide = side == 1 ? 1 : 0;
    clear_org_selections();
}

void clear_org_selections()
{
    for (int level = 0; level < 4; ++level) {
        org_selection(level) = NO_NOTHING;
    }
    gOrgLevel = 0;
}

int selected_org()
{
    const int org = org_selection(gOrgLevel);
    return valid_org_index(org) && gOrgTable[org].side == gOrgSide ? org : NO_NOTHING;
}

bool org_can_be_placed(int org)
{
    if (!valid_org_index(org)) {
        return false;
    }
    const OrgData& o = gOrgTable[org];
    // Formations that are not leader level need no unit to join. A leader-level one that already
    // has a unit passes as well, because the button then removes it.
    if (!org_is_leader_level(o) || valid_unit_index(o.unit_addr)) {
        return true;
    }
    for (int i = 0; i < gNumUnits; ++i) {
        if (may_attach(o, gUnitDataTable[i])) {
            return true;
        }
    }
    return false;
}

OrgButtons org_dialog_buttons()
{
    OrgButtons b{};
    const int org = selected_org();
    const bool selected = gNumOrgs > 0 && org != NO_NOTHING;
    b.edit = b.del = b.pool = b.find_unit = selected;
    b.leader = true;
    b.find_leader = side_has_leader(gOrgSide);
    // Below corps level a new record needs a selected parent one level up.
    b.create = gOrgLevel == CORPS || valid_org_index(org_selection(gOrgLevel - 1));
    b.move = gOrgLevel != CORPS && selected;
    // Regiments cannot be placed at brigade scale, nor corps at regiment scale. The scan over the
    // units comes last, so it runs only when the cheaper tests pass.
    b.place = selected && !(CurrentScenario.level == kBrigadeScale && gOrgLevel == REGIMENT) &&
              !(CurrentScenario.level == kRegimentScale && gOrgLevel == CORPS) && org_can_be_placed(org);
    b.place_removes = selected && valid_unit_index(gOrgTable[org].unit_addr);
    return b;
}

// An empty string means either a completed deletion or that nothing was selected; any other text
// is the reason for refusing.
std::string delete_selected_org()
{
    const int org = selected_org();
    if (org == NO_NOTHING) {
        return {};
    }
    std::string refusal = delete_refusal(org);
    if (!refusal.empty()) {
        return refusal;
    }
    // Read before the deletion, after which this index no longer stands for the same record.
    const int side = gOrgTable[org].side;
    delete_org_record(org);
    link_table_ids();
    org_selection(gOrgLevel) = NO_NOTHING;
    for (int below = gOrgLevel + 1; below < 4; ++below) {
        org_selection(below) = NO_NOTHING;
    }
    // The indexes above the removed row moved down by one.
    for (int level = 0; level < gOrgLevel; ++level) {
        // Deleting index 7 turns a parent selection of 9 into 8 and leaves 4 alone.
        int& sel = org_selection(level);
        if (sel != NO_NOTHING && sel > org) {
            --sel;
        }
    }
    // gCurrentOrg needs the same shift, but it can also be the deleted record itself and is then
    // cleared.
    if (gCurrentOrg == org) {
        gCurrentOrg = NO_NOTHING;
    } else if (gCurrentOrg != NO_NOTHING && gCurrentOrg > org) {
        --gCurrentOrg;
    }
    after_map_change(side);
    return {};
}

std::vector<OrgListRow> move_targets(int* current_row)
{
    std::vector<OrgListRow> rows;
    *current_row = -1;
    if (!valid_org_index(gCurrentOrg) || gOrgTable[gCurrentOrg].org_level < DIVISION) {
        return rows;
    }
    const OrgData& a = gOrgTable[gCurrentOrg];
    for (int i = 0; i < gNumOrgs; ++i) {
        const OrgData& b = gOrgTable[i];
        // Only organisations exactly one level up can take the record: a brigade is offered
        // divisions, never corps.
        if (b.side != gOrgSide || b.org_level != a.org_level - 1) {
            continue;
        }
        // A regiment may move only to a brigade of the same unit type.
        if (a.org_level == REGIMENT && b.unittype_id != a.unittype_id) {
            continue;
        }
        rows.push_back({std::string(b.display_name) + "/" + b.name, i});
    }
    sort_rows(rows);
    // Looked up after sorting, because the row positions change there; *current_row stays -1 when
    // the present parent is not among the targets.
    const int parent = a.*parent_of_level(a.org_level);
    *current_row = row_of_org(rows, parent);
    return rows;
}

// Returns true only when placing mode has begun. A removal, a missing selection and a unit that
// could not be built all return false.
bool place_or_remove_current_org()
{
    gCurrentOrg = selected_org();
    if (!valid_org_index(gCurrentOrg)) {
        return false;
    }
    OrgData& o = gOrgTable[gCurrentOrg];
    const int side = o.side;
    if (valid_unit_index(o.unit_addr)) {
        // A leader-level organisation is only attached to a unit, so the attachment is cut and the
        // unit stays; otherwise the unit itself is deleted.
        if (org_is_leader_level(o)) {
            UnitData& u = gUnitDataTable[o.unit_addr];
            u.attached_id = NO_NOTHING;
            u.attached_addr = NO_NOTHING;
            o.unit_addr = NO_NOTHING;
            if (o.leader_addr >= 0 && o.leader_addr < gNumLeaders) {
                gLeaderTable[o.leader_addr].commands_attached = 0;
            }
            link_table_ids();
        } else {
            delete_unit(o.unit_addr);
            gOrgTable[gCurrentOrg].unit_addr = NO_NOTHING;
        }
        after_map_change(side);
        return false;
    }
    if (!build_unit_from_org_record(o, gCurrentOrg)) {
        return false;
    }
    gPlacingMode = 1;
    // Shows the turn on which the unit arrives, since the map click compares units against
    // gEditTurn.
    gEditTurn = gPlacingUnit.arrival_turn;
    refresh_map_window(1);
    return true;
}

// True means the click was taken, even if nothing was placed. Clicks off the map or on an
// unsuitable hex leave gPlacingMode on, so the user can try another hex.
bool editor_take_map_click_for_placement(int x, int y)
{
    if (!gPlacingMode || !gEditMode) {
        return false;
    }
    if (!is_hex_on_map(x, y)) {
        return true;
    }
    int unit = -1;
    if (AttachingLeader(gPlacingUnit)) {
        const int org = gPlacingUnit.org_addr;
        if (!valid_org_index(org)) {
            return true;
        }
        // The first unit that fits wins; the loop condition stops the search as soon as one is
        // found.
        for (int i = 0; i < gNumUnits && unit < 0; ++i) {
            const UnitData& u = gUnitDataTable[i];
            // On turns above 0 a unit counts by its arrival hex and turn, on turn 0 by the hex it
            // stands on.
            const bool here = gEditTurn > 0 ? (u.arrx == x && u.arry == y && u.arrival_turn == gEditTurn)
                                            : (u.hex == make_hex_num(x, y));
            if (here && may_attach(gOrgTable[org], u)) {
                unit = i;
            }
        }
        if (unit < 0) {
            return true;
        }
        // Only the id is written here; link_table_ids runs below once the attachment is recorded.
        gUnitDataTable[unit].attached_id = gPlacingUnit.org_id;
    } else {
        if (!place_new_unit_on_map(x, y)) {
            return true;
        }
        unit = CurrentUnit;
    }
    link_table_ids();
    update_hex_links(x, y);
    build_units_to_move_list(CurrentPlayer);
    compute_unit_strength_classes();
    // Reached only after a successful attachment or placement, so this is where the mode ends.
    gPlacingMode = 0;
    select_unit_and_refresh(-1, unit);
    refresh_map_window(1);
    return true;
}

std::vector<OrgListRow> find_leader_rows()
{
    std::vector<OrgListRow> rows;
    char reversed[ORG_CHAIN_NAME_LEN];
    for (int i = 0; i < gNumLeaders; ++i) {
        const LeaderData& l = gLeaderTable[i];
        if (l.side != gOrgSide) {
            continue;
        }
        make_last_name_first(reversed, l.name);
        // The chosen key leads the text, which is what makes sort_rows order by it. The row's org
        // value is an index into gLeaderTable here, not an organisation.
        rows.push_back(
            {gFindSortById ? id_text(l.id) + " : " + reversed : std::string(reversed) + " : " + id_text(l.id), i});
    }
    sort_rows(rows);
    return rows;
}

std::vector<OrgListRow> find_unit_rows()
{
    std::vector<OrgListRow> rows;
    for (int i = 0; i < gNumOrgs; ++i) {
        const OrgData& o = gOrgTable[i];
        // Lists every organisation of the active level on this side, whatever parent is selected.
        if (o.side != gOrgSide || o.org_level != gOrgLevel) {
            continue;
        }
        rows.push_back(
            {gFindSortById ? id_text(o.id) + " : " + o.name : std::string(o.name) + " : " + id_text(o.id), i});
    }
    sort_rows(rows);
    return rows;
}

std::string org_formation(int org)
{
    if (!valid_org_index(org)) {
        return {};
    }
    return std::string(gOrgTable[org].display_name) + "/" + gOrgTable[org].name;
}

std::string leader_formation(int leader)
{
    // An index out of range or a leader not in use gives an empty text, as does a leader without a
    // valid organisation.
    if (leader < 0 || leader >= gNumLeaders || !gLeaderTable[leader].in_use) {
        return {};
    }
    return org_formation(gLeaderTable[leader].org_addr);
}

void confirm_found_org(int org)
{
    if (!valid_org_index(org)) {
        return;
    }
    // Records the find in gCurrentOrg and the gFound chain, then moves the dialog's own selection
    // to the same chain.
    gCurrentOrg = org;
    set_chain(org, &gFoundCorps, &gFoundDivision, &gFoundBrigade, &gFoundRegiment);
    select_org_chain(org);
}

void confirm_found_leader(int leader)
{
    if (leader < 0 || leader >= gNumLeaders || !gLeaderTable[leader].in_use) {
        return;
    }
    // A leader without a valid organisation changes nothing, because confirm_found_org checks the
    // index first.
    confirm_found_org(gLeaderTable[leader].org_addr);
}

void reset_unit_organization()
{
    gOrgSide = 0;
    // Also returns gOrgLevel to 0 along with the four gSel values.
    clear_org_selections();
    gFoundCorps = gFoundDivision = gFoundBrigade = gFoundRegiment = NO_NOTHING;
    gCurrentOrg = NO_NOTHING;
    gBrigadeCreateMode = 0;
    gFindSortById = 0;
}
