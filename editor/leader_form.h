// The Create/Edit Leader dialog's fields and store, the portrait choice with
// its wrap, and the Replacement Pool of an organisation: four slots filled
// first-free, changed at once.
#pragma once

#include <vector>

#include "data/vok/vok_records.h"
#include "editor/unit_organization.h"

// 1: the dialog creates a leader; 0: it edits gEditLeader.
extern int gLeaderCreateMode;
// The leader edited; after a creation the new leader's index.
extern int gEditLeader;
// The branch row a new leader starts with.
extern int gLeaderDialogBranch;

inline constexpr int LEADER_NAME_CHARS = VOK_NAME_LEN - 1;
inline constexpr int LEADER_RATING_FIELD = 3;  // two characters
enum LeaderRating : int { LEADER_INFLUENCE, LEADER_ORGANIZATION, LEADER_LOYALTY, LEADER_HEALTH, LEADER_RATING_COUNT };
// The rank row a new leader starts with (the ninth rank).
inline constexpr int NEW_LEADER_RANK_ROW = 8;

struct LeaderForm {
    int create = 1;
    int side = 0;
    int id = 0;
    int branch_row = -1;  // rows of gBranchTable and gRankTable, in table order
    int rank_row = -1;
    char name[LEADER_NAME_CHARS + 1] = {};
    char unit_name[VOK_NAME_LEN] = {};
    char ratings[LEADER_RATING_COUNT][LEADER_RATING_FIELD] = {};
    int portrait = 0;
    // Opened from a unit's dialog, the side chosen here is the new leader's
    // alone: the side of the unit being edited stays.
    int writes_org_side = 1;
};

// The last portrait a side's leaders may take.
int last_leader_portrait(int side);
// One step of the portrait choice (-1 back, +1 on), wrapping at both ends.
int step_leader_portrait(int portrait, int side, int step);

// Fills the form for gLeaderCreateMode, gEditLeader and gOrgSide; false when
// there is no leader to edit.
bool init_leader_form(LeaderForm* form);
// The side radios: the leader's side, and the side shown by the Unit
// Organization dialog unless the form keeps it; a portrait past the side's
// last goes back to 0.
void leader_side_chosen(LeaderForm* form, int side);
// The default unit name from the typed name and the branch row, at the level
// of the organisation he commands (editing a leader in use) or gOrgLevel.
void rebuild_leader_unit_name(LeaderForm* form);
// Checks the form and stores it (a new leader is appended and becomes
// gEditLeader); 1 stored, 0 refused. A name clash, a full table or a used-up
// id range shows its box first.
int store_leader_from_dialog(const LeaderForm& form);
extern const char* const LEADER_REFUSED_TEXT;

// The pool of organisation org. The free leaders that may join it (branch of
// its unit type, side gOrgSide, not in use), by name; the leaders of its
// used slots, in slot order. Each row keeps its leader's index.
std::vector<OrgListRow> pool_free_rows(int org);
std::vector<OrgListRow> pool_rows(int org);
// The leader into the first empty slot; false with the box "Maximum numbers
// of leaders already in pool." when none is empty.
bool add_leader_to_pool(int leader, int org);
// The slot holding him emptied; false with the box "Selected Leader not found
// in pool." when none does.
bool remove_leader_from_pool(int leader, int org);

// Back to the start (tests).
void reset_leader_form();
