// The computer player's order list and group tables, their reset, their
// renumbering after a removal and their traces.
#include "ai/ai_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/map.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/trace_log.h"
#include "platform/types.h"
#include "rules/vok/line_of_sight.h"

// Keeps what the computer player remembers between steps: a flat list of orders, and for each side
// a table of groups whose unit lists are runs in one shared integer store. select_ai_side_table
// picks the table that find_unit_group and the group trace work on, so it has to run before them.
// Lists grow through add_to_unit_list, which may move other lists when the store is packed. All
// records name units by their index in the unit table, so update_ai_after_unit_removed has to run
// once for each unit taken out, or they would point at the wrong units.
AiOrder ai_orders[MAX_AI_ORDERS];
int num_of_ai_orders = 0;
int current_ai_order_num = 0;
AiSideTable ai_side_tables[2];
int ai_list_store[AI_LIST_STORE_ROOM];
// The store's first place that no list has taken.
int ai_list_store_top = 0;
int ai_active_table = -1;
int gGlobalStrategy[2] = {NAI_GLOBAL_NONE, NAI_GLOBAL_NONE};
int gPresetStrategy[2] = {NAI_GLOBAL_NONE, NAI_GLOBAL_NONE};
int ai_unit_marks[VOK_MAX_UNITS];
unsigned char ai_seen_units[VOK_MAX_UNITS];
int ai_pass_count = 0;
int ai_pass_moves = 0;
int ai_current_units[AI_CURRENT_UNIT_SLOTS] = {NO_NOTHING, NO_NOTHING, NO_NOTHING, NO_NOTHING};
LOCAL_STATE(ai_orders);
LOCAL_STATE(num_of_ai_orders);
LOCAL_STATE(current_ai_order_num);
LOCAL_STATE(ai_side_tables);
LOCAL_STATE(ai_list_store);
LOCAL_STATE(ai_list_store_top);
LOCAL_STATE(ai_active_table);
LOCAL_STATE(gGlobalStrategy);
LOCAL_STATE(gPresetStrategy);
LOCAL_STATE(ai_unit_marks);
LOCAL_STATE(ai_seen_units);
LOCAL_STATE(ai_pass_count);
LOCAL_STATE(ai_pass_moves);
LOCAL_STATE(ai_current_units);

int add_ai_order(int unit, int arg1, int arg2, int arg3, int kind, int dest, int group)
{
    if (unit >= gNumUnits) {
        return 0;
    }
    VOK_ASSERT(unit >= 0);
    if (unit < 0) {
        return 0;
    }
    if (num_of_ai_orders >= MAX_AI_ORDERS) {
        write_ai_log(AI_TRACE, "Order list full: kind %d for unit %d dropped", kind, unit);
        return 0;
    }
    // The values follow the field order of AiOrder, not that of the parameters: kind comes second,
    // and the two zeros are cancelled and reserved.
    ai_orders[num_of_ai_orders++] = AiOrder{unit, kind, arg1, arg2, arg3, dest, 0, 0, group};
    return 1;
}

namespace {

bool list_holds(const AiUnitList& list, int unit)
{
    for (int i = 0; i < list.count; ++i) {
        if (list.units()[i] == unit) {
            return true;
        }
    }
    return false;
}

// The run is not handed back here. With room at 0 the next packing passes the list over and so
// reclaims its places.
void clear_list(AiUnitList& list)
{
    list.count = 0;
    list.start = 0;
    list.room = 0;
}

// Packs the lists of both tables at the store's start, in the order they
// stand in it; each keeps room for its units only.
void pack_list_store()
{
    std::vector<AiUnitList*> lists;
    // Groups not in use are looked at too, since the test is on room: any list that owns a run
    // must be moved along, or its start would go stale.
    for (AiSideTable& t : ai_side_tables) {
        for (AiGroup& g : t.groups) {
            for (AiUnitList* l : {&g.luig, &g.lung, &g.lucg}) {
                if (l->room > 0) {
                    lists.push_back(l);
                }
            }
        }
    }
    // Going in order of start means runs move only downwards, so none is written over before it
    // has been moved. With 3 units in a run of 8 at 0 and 5 units in a run at 8, the second run
    // moves to 3 and the top becomes 8.
    std::sort(lists.begin(), lists.end(), [](const AiUnitList* a, const AiUnitList* b) { return a->start < b->start; });
    int top = 0;
    for (AiUnitList* l : lists) {
        std::memmove(&ai_list_store[top], &ai_list_store[l->start], static_cast<std::size_t>(l->count) * sizeof(int));
        l->start = top;
        // Spare room is given up, so a packed list has to find new room at its next append.
        l->room = l->count;
        top += l->count;
    }
    ai_list_store_top = top;
}

// Room for a list of the given size at the store's end, packing it first
// when needed; the new start, or -1 when even the packed store has none.
int take_store_room(int room)
{
    // Packing changes the start of lists in both tables, so a pointer got from units() must not be
    // kept across this call.
    if (ai_list_store_top + room > AI_LIST_STORE_ROOM) {
        pack_list_store();
    }
    if (ai_list_store_top + room > AI_LIST_STORE_ROOM) {
        return -1;
    }
    const int start = ai_list_store_top;
    ai_list_store_top += room;
    return start;
}

void reset_group(AiGroup& g)
{
    g.in_use = 0;
    g.th = g.sh = g.eh = 0;
    g.oatt = 0;
    g.go = 1;
    g.ngo = NAI_GLOBAL_NONE;
    g.kind = 0;
    clear_list(g.luig);
    clear_list(g.lung);
    clear_list(g.lucg);
}

// A list after unit u left the table: u taken out, later units a place lower.
void renumber_list(AiUnitList& list, int unit)
{
    // units() indexes the store without a check, so a damaged count or start has to be caught
    // before the list is walked.
    if (list.count < 0 || list.count > list.room || list.start < 0 || list.start + list.room > AI_LIST_STORE_ROOM) {
        list.count = 0;  // never so; the units it held are forgotten rather than read past its room
    }
    // The unit must go before the others are lowered; otherwise unit 6 would become 5 and could be
    // mistaken for a removed unit 5. A list of 3, 5, 8 losing unit 5 becomes 3, 8 and then 3, 7.
    list.count = remove_from_unit_list(unit, list);
    for (int i = 0; i < list.count; ++i) {
        if (list.units()[i] > unit) {
            --list.units()[i];
        }
    }
}

void append_list(std::string& line, const char* head, const AiUnitList& list)
{
    line += head;
    char item[48];
    for (int i = 0; i < list.count; ++i) {
        const int u = list.units()[i];
        // An index outside the unit table is still printed, with side -1, instead of being looked
        // up.
        const int side = u >= 0 && u < gNumUnits ? gUnitDataTable[u].side : -1;
        (void)std::snprintf(item, sizeof item, "%d (p=%d), ", u, side);
        line += item;
    }
}

}  // namespace

int find_unit_group(int unit)
{
    if (ai_active_table < 0) {
        return 0;
    }
    const AiSideTable& t = ai_side_tables[ai_active_table];
    // Group 0 is left out of the search, which lets a result of 0 mean that no group holds the
    // unit. Free slots are skipped and do not end the search, so gaps between groups do no harm.
    for (int g = 1; g < MAX_AI_GROUPS; ++g) {
        const AiGroup& group = t.groups[g];
        if (group.in_use &&
            (list_holds(group.luig, unit) || list_holds(group.lung, unit) || list_holds(group.lucg, unit))) {
            return g;
        }
    }
    return 0;
}

int remove_from_unit_list(int unit, AiUnitList& list)
{
    for (int i = 0; i < list.count; ++i) {
        if (list.units()[i] == unit) {
            // The units behind keep their order, and for the last unit the length is 0. The list's
            // room stays as it was, so the freed place can be used by a later append.
            std::memmove(&list.units()[i], &list.units()[i + 1],
                         static_cast<std::size_t>(list.count - i - 1) * sizeof list.units()[0]);
            return --list.count;
        }
    }
    return list.count;
}

bool add_to_unit_list(int unit, AiUnitList& list)
{
    if (list.count >= list.room) {
        // The list whose run ends at the store's top can take the next place without being copied.
        if (list.room > 0 && list.start + list.room == ai_list_store_top && ai_list_store_top < AI_LIST_STORE_ROOM) {
            ++list.room;  // the last run grows in place
            ++ai_list_store_top;
        } else {
            // A list with fewer than 4 units gets 8 places, a longer one double its count, such as
            // 16 for 8, so that repeated appends seldom need a move. The run left behind is
            // reclaimed by the next packing.
            const int room = list.count < 4 ? 8 : 2 * list.count;
            const int start = take_store_room(room);
            if (start < 0) {
                return false;
            }
            // The packing may have moved the list's own run.
            std::memmove(&ai_list_store[start], list.units(), static_cast<std::size_t>(list.count) * sizeof(int));
            // units() works from start, so start may change only after the units have been copied
            // out of the old run.
            list.start = start;
            list.room = room;
        }
    }
    list.units()[list.count++] = unit;
    return true;
}

// Units still to arrive, killed or off the map are passed over, and the hex is checked before its
// distance is measured. The radius is inclusive. When nothing is counted, *last is not written, so
// the caller has to set it beforehand or look at the count.
int count_side_units_near_hex(int side, int hex, int radius, int* last)
{
    VOK_ASSERT(hex >= 0);
    int count = 0;
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& u = gUnitDataTable[i];
        if (u.side == side && u.arrival_turn == 0 && u.state != UNIT_KILLED && world_hex(u.hex) &&
            get_hex_distance(u.hex, hex) <= radius) {
            ++count;
            if (last) {
                *last = i;
            }
        }
    }
    return count;
}

void select_ai_side_table()
{
    ai_active_table = CurrentPlayer == 0 ? 0 : 1;
    AiSideTable& t = ai_side_tables[ai_active_table];
    t.groups[0].in_use = 1;
    t.groups[0].go = 1;
    for (int g = 1; g < MAX_AI_GROUPS; ++g) {
        // Only oatt is cleared from turn to turn; the groups and their lists carry over. Group 0
        // is outside the loop and keeps its oatt.
        t.groups[g].oatt = 0;
    }
}

void VOK_reset_ai_groups()
{
    // The top may go back to 0 only because every list is cleared below; a list that kept its run
    // would be overwritten by new ones.
    ai_list_store_top = 0;
    for (AiSideTable& t : ai_side_tables) {
        for (AiGroup& g : t.groups) {
            reset_group(g);
        }
        t.groups[0].in_use = 1;
        t.groups[0].oatt = 1;
    }
    ai_active_table = -1;
    gGlobalStrategy[0] = gGlobalStrategy[1] = NAI_GLOBAL_NONE;
    gPresetStrategy[0] = gPresetStrategy[1] = NAI_GLOBAL_NONE;
}

void reset_ai_current_units()
{
    for (int& u : ai_current_units) {
        u = NO_NOTHING;
    }
}

void note_ai_current_units(int side, int unit, int target_hex)
{
    if (side != 0 && side != 1) {
        return;
    }
    // The unit is noted before the target is looked at, so an order without a target leaves the
    // enemy noted earlier in place.
    ai_current_units[static_cast<std::size_t>(side) * 2] = unit;
    if (target_hex < 0) {
        return;
    }
    int column = 0;
    int row = 0;
    split_hex_num(target_hex, &column, &row);
    // The coordinates are checked before they index gWorld. Of several units in the hex, the first
    // in its stack is noted.
    if (is_world_xy(column, row) && gWorld[column][row].num_units > 0) {
        ai_current_units[side * 2 + 1] = gWorld[column][row].unit_num[0];
    }
}

void update_ai_after_unit_removed(int unit)
{
    for (int& u : ai_current_units) {
        if (u == unit) {
            u = NO_NOTHING;
        } else if (u != NO_NOTHING && u > unit) {
            --u;
        }
    }
    // The selection and the attack in progress are renumbered by the rules
    // themselves; these are the computer's own indexes.
    // The list's count is this machine's own; it never exceeds the list's room.
    const int orders = num_of_ai_orders < MAX_AI_ORDERS ? num_of_ai_orders : MAX_AI_ORDERS;
    for (int i = 0; i < orders; ++i) {
        AiOrder& o = ai_orders[i];
        // The order is marked and not taken out, so the other orders keep their positions in the
        // list. With unit 5 removed, an order for unit 7 becomes one for 6, and one for unit 3
        // stays.
        if (o.unit_num == unit) {
            o.cancelled = 1;
        } else if (o.unit_num > unit) {
            --o.unit_num;
        }
    }
    // Both arrays are kept by unit index, so the entries behind the unit move down with the unit
    // table. The last entry is zeroed because the shift would otherwise leave its old value there
    // twice.
    if (unit >= 0 && unit < VOK_MAX_UNITS - 1) {
        std::memmove(&ai_unit_marks[unit], &ai_unit_marks[unit + 1],
                     static_cast<std::size_t>(VOK_MAX_UNITS - unit - 1) * sizeof ai_unit_marks[0]);
        ai_unit_marks[VOK_MAX_UNITS - 1] = 0;
        std::memmove(&ai_seen_units[unit], &ai_seen_units[unit + 1],
                     static_cast<std::size_t>(VOK_MAX_UNITS - unit - 1) * sizeof ai_seen_units[0]);
        ai_seen_units[VOK_MAX_UNITS - 1] = 0;
    }
    // Both tables: when the computer plays both sides, the side not in play
    // holds units too.
    for (AiSideTable& t : ai_side_tables) {
        for (AiGroup& g : t.groups) {
            if (!g.in_use) {
                continue;
            }
            renumber_list(g.luig, unit);
            renumber_list(g.lung, unit);
            renumber_list(g.lucg, unit);
        }
    }
}

void log_ai_order(int trace_type, const AiOrder& order)
{
    const int k = order.order_type;
    if ((k >= 1 && k <= 10) || (k >= 70 && k <= 76)) {
        write_ai_log(trace_type, ", ah=%d", order.dest);
    } else {
        write_ai_log(trace_type, "%s", "");
    }
}

void VOK_log_ai_groups()
{
    // Leaving early also saves putting the text together when no trace log is asked for.
    if (ai_active_table < 0 || command_line_trace_log == 0) {
        return;
    }
    const AiSideTable& t = ai_side_tables[ai_active_table];
    for (int i = 0; i < MAX_AI_GROUPS; ++i) {
        const AiGroup& g = t.groups[i];
        if (!g.in_use) {
            continue;
        }
        char head[TXT_LEN];
        (void)std::snprintf(head, sizeof head,
                            "gn=%d, go=%d, ngo=%d, th=%d, sh=%d, eh=%d, nouig=%d, nouno=%d, noucg=%d, oatt=%d", i, g.go,
                            g.ngo, g.th, g.sh, g.eh, g.luig.count, g.lung.count, g.lucg.count, g.oatt);
        std::string line = head;
        append_list(line, " luig=", g.luig);
        append_list(line, " lung=", g.lung);
        append_list(line, " lucg=", g.lucg);
        // The log's line holds less than its buffer; a long group is cut there.
        write_ai_log(AI_TRACE_GROUP, "%.*s", TXT_LEN - 64, line.c_str());
    }
}

void VOK_log_ai_order_list()
{
    for (int i = 0; i < num_of_ai_orders && i < MAX_AI_ORDERS; ++i) {
        log_ai_order(AI_TRACE_FUTURE, ai_orders[i]);
    }
}

void reset_ai_records()
{
    // The old orders stay in the array, but with the count at 0 the loops here no longer reach
    // them.
    num_of_ai_orders = current_ai_order_num = 0;
    ai_pass_count = ai_pass_moves = 0;
    std::memset(ai_unit_marks, 0, sizeof ai_unit_marks);
    std::memset(ai_seen_units, 0, sizeof ai_seen_units);
    reset_ai_current_units();
    // This also sets ai_active_table to -1, so find_unit_group answers 0 until a side's table is
    // selected again.
    VOK_reset_ai_groups();
}
RESET_ENTRY(reset_ai_records);
