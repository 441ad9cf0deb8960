// The Unit Organization dialog's logic: one side's army in four lists (corps,
// division, brigade, regiment), the selection in each, the buttons enabled by
// level, selection and unit size, Delete and Move, Place and Remove of a unit
// on the map, and the Find Leader and Find Unit searches. Every list row keeps
// the index of its record, so two names alike never stand for each other.
#pragma once

#include <string>
#include <vector>

// The side shown (0 Confederate, 1 Union) and the level the commands work
// on (the list that last had the focus).
extern int gOrgSide;
extern int gOrgLevel;
// The organisation selected in each list (table index), NO_NOTHING for none.
extern int gSelCorps;
extern int gSelDivision;
extern int gSelBrigade;
extern int gSelRegiment;
// The last find's result: the organisation and its parents.
extern int gFoundCorps;
extern int gFoundDivision;
extern int gFoundBrigade;
extern int gFoundRegiment;
// The organisation the last command works on, NO_NOTHING for none.
extern int gCurrentOrg;
// 1: the Add/Edit Brigade dialog creates; 0: it edits gCurrentOrg.
extern int gBrigadeCreateMode;
// The finds sort by id (1) or by name (0).
extern int gFindSortById;

struct OrgListRow {
    std::string text;
    int org;  // table index
};

// The four lists, each sorted by text, and the row selected in each (-1 none).
struct OrgLists {
    std::vector<OrgListRow> rows[4];
    int selected[4] = {-1, -1, -1, -1};
};

// The selection of a level (0..3) as a reference to its global.
int& org_selection(int level);
// Fills the lists of gOrgSide from the selections: where a selection is none
// the list's first row is taken, where it is not listed no row; the
// selections then follow what the lists show.
void fill_org_lists(OrgLists* lists);
// A row of a list chosen: the lists below take their first rows, the level
// becomes the list's; row -1 chooses nothing but takes the level.
void choose_org_row(OrgLists* lists, int level, int row);
// The selections and the level become the organisation's with its parents.
void select_org_chain(int org);
// The side shown changes: all selections none, level 0.
void show_org_side(int side);
// Every selection and the current level back to the start.
void clear_org_selections();
// The organisation selected at the current level, NO_NOTHING for none.
int selected_org();

struct OrgButtons {
    bool create, edit, move, del, leader, pool, place, find_leader, find_unit;
    bool place_removes;  // the Place button reads "Remove"
};
// Which buttons may be pressed, for the selection and the scenario's unit size.
OrgButtons org_dialog_buttons();
// An organisation whose leader attaches to a unit may be placed only while a
// unit of its division (brigade scale) or brigade (regiment scale) arriving
// on its turn stands on the map; any other one always.
bool org_can_be_placed(int org);

// Delete of the selected organisation: the refusal text, or empty when the
// organisation was removed (or none was selected).
std::string delete_selected_org();

// The targets offered to Move gCurrentOrg: organisations of the side one
// level up ("display name/name"); for a regiment only brigades of its unit
// type. The row of the current parent, -1 for none.
std::vector<OrgListRow> move_targets(int* current_row);

// Place / Remove of gCurrentOrg. A placed one comes off the map (a leader's
// attachment undone); an unplaced one becomes the placing record and the next
// map click places it. True when placing began.
bool place_or_remove_current_org();
// The map click while placing (column, row): places or attaches the placing
// record and ends the placing; true when the click was taken (placing was on),
// whether it placed or the hex refused.
bool editor_take_map_click_for_placement(int x, int y);

// Finds. The rows of Find Leader (the leaders of gOrgSide) and Find Unit (the
// organisations of gOrgSide at gOrgLevel), sorted as text, each row keeping
// its record's index; the formation line of a row.
std::vector<OrgListRow> find_leader_rows();
std::vector<OrgListRow> find_unit_rows();
std::string leader_formation(int leader);
std::string org_formation(int org);
// Confirm of a find: the found organisation and its parents into the found
// values, gCurrentOrg and gOrgLevel; a leader who commands nothing leaves
// them as they were. Then the selections take the found values.
void confirm_found_leader(int leader);
void confirm_found_org(int org);

// Back to the start (tests).
void reset_unit_organization();
