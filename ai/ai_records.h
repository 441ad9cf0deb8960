// The computer player's records: the order list it builds at the start of
// its part and carries out one order at a time, the group records of the two
// sides' tables, the appending of an order, the reset when a battle is
// loaded, the renumbering after a unit leaves the unit table, and the trace
// dumps of both.
//
// They are this machine's state: the computer runs only on the machine where
// its side is played and acts through game messages, so the other machine
// never needs its records, and nothing the game keeps reads them.
#pragma once

#include "data/vok/vok_records.h"

inline constexpr int MAX_AI_ORDERS = 5200;
// A side's table has a slot for every group its units could form: a group
// holds at least one unit and a unit is in at most one group, so the table
// grows with the battle up to one group per unit of the unit table, and
// every unit that can act is in a group.
inline constexpr int MAX_AI_GROUPS = VOK_MAX_UNITS + 1;
inline constexpr int NAI_GLOBAL_NONE = 99999;
// The group lists of both tables are runs of one store. A unit is in at most
// one group, so the runs in use never hold more than the unit table; the
// store has room for that twice over, so that a list that grows moves to its
// end and the store is packed only now and then.
inline constexpr int AI_LIST_STORE_ROOM = 2 * VOK_MAX_UNITS;

// Order kinds.
enum AiOrderKind : int {
    AI_ORDER_DONE = 1,
    AI_ORDER_MOVE = 3,
    AI_ORDER_DIG_IN = 4,
    AI_ORDER_REST = 5,
    AI_ORDER_ATTACK = 6,
    AI_ORDER_STEP_BACK = 8,
    AI_ORDER_DEFEND = 9,
    AI_ORDER_HOLD = 10,
    AI_ORDER_RALLY = 71,
    AI_ORDER_FORMATION = 72,
    AI_ORDER_END_TURN = 73,
    AI_ORDER_SELECT = 74,
};

// The marks the executor sets in a unit's AI marks word.
inline constexpr int AI_MARK_REACHED = 2;
inline constexpr int AI_MARK_NO_STEP = 4;

struct AiOrder {
    int unit_num;
    int order_type;
    int arg1;  // always 0 in the vok engine
    int arg2;  // always 0 in the vok engine
    int arg3;  // the unit's hex when the order was made
    int dest;  // -1 none
    int cancelled;
    int reserved;
    int ptr_to_group;
};
static_assert(sizeof(AiOrder) == 36);  // 9 integers

extern int ai_list_store[AI_LIST_STORE_ROOM];

// A group's list of unit indexes: count units from its place in the store,
// which has room for room of them. Every list lives in a group of the two
// side tables (the store's packing moves them).
struct AiUnitList {
    int count;
    int start;
    int room;

    int* units() { return &ai_list_store[start]; }
    const int* units() const { return &ai_list_store[start]; }
};

struct AiGroup {
    int in_use;
    int th;
    int sh;
    int eh;
    int kind;
    int oatt;
    int go;
    int ngo;
    AiUnitList luig;
    AiUnitList lung;
    AiUnitList lucg;
};

struct AiSideTable {
    AiGroup groups[MAX_AI_GROUPS];
};

extern AiOrder ai_orders[MAX_AI_ORDERS];
extern int num_of_ai_orders;
extern int current_ai_order_num;
extern AiSideTable ai_side_tables[2];
// The table of the side in play, -1 until the first set-up after a reset.
extern int ai_active_table;
extern int gGlobalStrategy[2];
extern int gPresetStrategy[2];
// The marks of each unit (AI_MARK_REACHED, AI_MARK_NO_STEP). They stay with
// the computer's records, not in the unit table, which only game messages
// change; nothing reads them but the trace.
extern int ai_unit_marks[VOK_MAX_UNITS];
// The enemy units the side in play has seen: with fog of war on, the
// computer plans with these alone. Filled at the start of its part and by
// each of its units that moves or attacks; kept by unit index.
extern unsigned char ai_seen_units[VOK_MAX_UNITS];
extern int ai_pass_count;
extern int ai_pass_moves;

// Appends an order; a unit index at or above gNumUnits adds nothing. A full
// list takes no more (logged, 0); 1 when appended.
int add_ai_order(int unit, int arg1, int arg2, int arg3, int kind, int dest, int group);

// The index of the first in-use group (1..49 of the active table) whose
// lists hold the unit, 0 when none.
int find_unit_group(int unit);
// Removes the first occurrence of the unit and closes the gap; the new count.
int remove_from_unit_list(int unit, AiUnitList& list);
// Appends a unit to a list, which moves to the store's end when its room is
// full; false only when the store, packed, has no room left.
bool add_to_unit_list(int unit, AiUnitList& list);

// The number of the side's units on the map within the radius of the hex;
// *last gets the index of the last one counted when given.
int count_side_units_near_hex(int side, int hex, int radius, int* last);

// Makes the table of the side to move the active one.
void select_ai_side_table();

// Both tables back to free groups with group 0 the placeholder, no table
// active, and the strategies forgotten.
void VOK_reset_ai_groups();

// After unit u left the unit table and every later unit moved down a place:
// the orders (u's cancelled, keeping its index) and the groups of both
// tables follow the units they held.
void update_ai_after_unit_removed(int unit);

// The unit the computer last gave an order to and the enemy it last attacked,
// for each side: [side * 2] the unit, [side * 2 + 1] the enemy; NO_NOTHING
// for none. Every scenario and saved-game load puts all four back to none.
inline constexpr int AI_CURRENT_UNIT_SLOTS = 4;
extern int ai_current_units[AI_CURRENT_UNIT_SLOTS];
void reset_ai_current_units();
// Notes the unit (and, for an attack, the enemy at its target hex) of an
// order carried out for the side.
void note_ai_current_units(int side, int unit, int target_hex);

// The one-line trace of an order, and the dumps of the active table's groups
// and of the whole list.
void log_ai_order(int trace_type, const AiOrder& order);
void VOK_log_ai_groups();
void VOK_log_ai_order_list();

// AI trace types.
enum AiTraceType : int {
    AI_TRACE = 69,
    AI_TRACE_FUTURE = 70,
    AI_TRACE_PROCESSING = 71,
    AI_TRACE_MODIFIED = 72,
    AI_TRACE_GOT = 73,
    AI_TRACE_DONE = 74,
    AI_TRACE_GROUP = 75,
};

void reset_ai_records();
