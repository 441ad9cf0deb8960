// The board loss and recovery formulas: how much organisation and health a
// unit loses or regains under fire, when firing, when its men fall, when it
// retreats, flees or rallies, rests, moves or changes formation. Every result
// is a loss for set_new_org_and_health, a negative one a recovery. All go
// through the two core formulas, which read fixed tables at the Beginner
// level; the tables are shared with the vok engine's traced formulas.
#pragma once

inline constexpr int LOSS_TABLE_SIZE = 12;
extern const int kHealthTable[LOSS_TABLE_SIZE];
extern const int kOrganizationTable[LOSS_TABLE_SIZE];

// The tables by movement class 0..6 (unit type + 4 x formation), one copy
// read by the organisation and the health routines alike.
inline constexpr int LOSS_CLASSES = 7;
extern const int kRestTable[LOSS_CLASSES];
extern const int kRestDugInTable[LOSS_CLASSES];
extern const int kFiringAttackerTable[LOSS_CLASSES];
extern const int kFiringDefenderTable[LOSS_CLASSES];
extern const int kFormationChangeTable[LOSS_CLASSES];
// The movement draw tables: a unit's move costs the sum of draws from one.
extern const int kMoveDrawTable[LOSS_TABLE_SIZE];
extern const int kAiMoveDrawTable[LOSS_TABLE_SIZE];

// 1: the computer side's moves draw from the lighter table; game state.
extern int g_ai_light_move_losses;

// The core formulas; n is a table offset 1..12 (up to 15 above Beginner). An
// offset outside the table, or a zero sum of ratings, gives 0 and a log line.
int health_formula(int unit, const int* table, int n);
int organization_formula(int unit, const int* table, int n);

int f_unit_flee_rally_health(int unit);
int f_unit_flee_rally_org(int unit);
int f_unit_retreat_health(int unit);
int f_unit_retreat_org(int unit);
int f_unit_rested_this_turn_org(int unit);
int f_unit_rested_this_turn_health(int unit);
// defender 0 for the attacker, any other value for a defender.
int f_update_org_for_firing(int unit, int defender);
int f_update_health_for_firing(int unit, int defender);
// Called after the formation has been switched.
int f_unit_org_changed_formation(int unit);
int f_unit_health_changed_formation(int unit);
// The second argument is not read; fraction is the casualty fraction of the shot.
int f_update_org_from_hot_lead(int unit, int ignored, double fraction);
int f_update_health_from_hot_lead(int unit, int ignored, double fraction);
// The cost of one move; a unit in the flight step regains instead. Whether the
// computer moves is read from the game type, alike on both machines.
int f_move_affect_on_org(int unit);
int f_move_affect_on_health(int unit);
