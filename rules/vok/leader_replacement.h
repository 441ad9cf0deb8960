// A new commander for a vok organisation whose leader fell or was carried off,
// found along the chain of command; the wounded-leader prompt before an order;
// and the ids and names that newly made leaders take.
#pragma once

#include "data/vok/vok_records.h"

// The last leader id given, per side (side 0 from 40000, side 1 from 80000).
extern int gNextLeaderId[2];
// Raises each side's last id to the highest id of the side's leaders in the
// table, so that a loaded game counts on as the game that was saved did.
void raise_next_leader_ids_to_table();

// Gives the organisation (or, when the unit is valid, the unit's own
// organisation) a new commander: the best of its own pool, a promoted
// subordinate commander (whose post is filled the same way), a fitting pool
// leader of a sibling or of any organisation of its level, an unassigned
// leader, or a new substitute. The unit, when valid, is led by him too. 1 when
// a commander was installed, 0 when not even a substitute could be made.
int VOK_replace_leader_of_org(int org, int unit);

// Each search returns a leader index or NO_NOTHING.
// The pool leader of the lowest rank id, whatever his rank.
int VOK_best_staff_leader_of_org(int org);
// Of the commanders (in health above 98) of the organisations directly below,
// of the same branch, the one of the lowest rank id.
int VOK_find_subordinate_commander(int org);
// The first organisation of the level under the same parent (none for a
// corps), or of the whole side, with a unit and of the branch, that has a pool
// leader fitting the organisation.
int VOK_find_leader_from_sibling_org(int org);
int VOK_find_leader_from_same_level_org(int org);
// The fitting pool leader of the lowest rank id of that organisation, for a
// post of its side and level in the branch (a branch table index).
int VOK_best_fitting_pool_leader(int org, int branch);
// The first leader of the table not in use, of the organisation's side and
// branch, alive, not out of action, whose rank fits it.
int VOK_find_unassigned_leader(int org);
// Appends a substitute leader of the highest rank the organisation's post
// allows; NO_NOTHING when the leader table is full or the post has no branch.
int VOK_create_substitute_leader(int org);

// The leader an index and id name together, or NO_NOTHING.
int VOK_linked_leader(int addr, int id);
// The organisation the leader (an index) commands, else the one he belongs
// to; NO_NOTHING for an index outside the table.
int VOK_org_commanded_by(int leader);

// Puts the leader in command of the organisation (and the unit, when valid)
// and links the tables again.
void VOK_install_leader(int org, int unit, int leader);
// Empties every pool slot of the leader's organisation that holds him.
void VOK_remove_leader_from_staff(int leader);

// Before a unit acts: when its effective leader's health is 60 or less, asks
// the side to move whether to replace him; 1 when the unit may act (a fit
// leader, or a replacement accepted and made), 0 when not. The post filled is
// his: the commander of the organisation the unit is attached to, when it
// is, else the unit's own organisation's.
int VOK_check_leader_levels(int unit);
// The question alone, asked at the machine that orders the unit: 0 when the
// leader is fit, 1 when the player agreed to replace him (the order's message
// carries that), -1 when he did not and the unit may not act.
int VOK_ask_leader_replacement(int unit);
// What every machine carries out for an agreed replacement: the post of the
// unit's effective leader (as above) gets a new commander while he is still unfit.
void VOK_replace_wounded_leader(int unit);

// 1 when the leader's name is blank, or another leader (a different id) of
// his side has exactly that name.
int leader_name_in_use(const LeaderData& leader);
// Gives the record the next leader id of its side, above every id of that
// side in the table.
void assign_new_leader_id(LeaderData& leader);
