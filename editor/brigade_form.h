// The Add/Edit Brigade dialog's fields and their checks: it creates an
// organisation of any level under the selection of the Unit Organization
// dialog, or edits gCurrentOrg, and keeps its unit on the map in step.
#pragma once

#include <string>
#include <vector>

#include "editor/org_records.h"
#include "editor/unit_organization.h"

// The number fields, in the dialog's order.
enum BrigadeNumber : int {
    BRIGADE_ORIG_MEN,
    BRIGADE_MEN,
    BRIGADE_ORG,
    BRIGADE_HEALTH,
    BRIGADE_QUALITY,
    BRIGADE_EXPERIENCE,
    BRIGADE_SUPPLY,
    BRIGADE_TURN,
    BRIGADE_NUMBER_COUNT,
};
// The characters each number field takes.
inline constexpr int BRIGADE_NUMBER_CHARS[BRIGADE_NUMBER_COUNT] = {4, 4, 2, 2, 2, 2, 2, 2};
inline constexpr int BRIGADE_NUMBER_FIELD = 5;

struct BrigadeForm {
    int create = 1;
    int level = 0;  // the level of the record made or edited
    int side = 0;
    int id = 0;  // the edited record's id, 0 when creating
    // The combos' rows: unit types and weapons by table index, leaders by
    // leader index, each with its text.
    std::vector<OrgListRow> unit_types, weapons, leaders;
    int unit_type_row = -1, weapon_row = -1, leader_row = -1;
    char name[ORG_NAME_CHARS + 1] = {};
    char command[ORG_NAME_CHARS + 1] = {};
    char numbers[BRIGADE_NUMBER_COUNT][BRIGADE_NUMBER_FIELD] = {};
    // Which fields the level lets the user change.
    bool command_enabled = false;
    bool values_enabled = true;
};

// Fills the form for gBrigadeCreateMode and gCurrentOrg (editing sets gOrgSide
// to the record's side); false when there is nothing to edit.
bool init_brigade_form(BrigadeForm* form);
// A new unit type: weapons and leaders refilled, first rows taken, the name
// rebuilt from the first leader.
void brigade_unit_type_chosen(BrigadeForm* form, int row);
// A new weapon: supply becomes its full supply level.
void brigade_weapon_chosen(BrigadeForm* form, int row);
// A new leader: the name rebuilt from him, except for a regiment.
void brigade_leader_chosen(BrigadeForm* form, int row);
// The leaders' combo refilled for the form's unit type, the given leader
// (index) selected when listed, else the first.
void refill_brigade_leaders(BrigadeForm* form, int leader);
// A number field losing the focus: a text that is empty or not all digits
// keeps its digits ("0" when none) and true is returned (the field takes the
// focus back). Orig men left while men reads 0 copies into men.
bool brigade_number_left(BrigadeForm* form, int field);

// Checks the form and stores it (creating appends the record and makes it
// gCurrentOrg); 1 stored, 0 refused, nothing stored. A name clash, a full
// table or a used-up id range shows its box first.
int commit_brigade(const BrigadeForm& form);

// The text of the box shown when the form was refused.
extern const char* const BRIGADE_REFUSED_TEXT;
