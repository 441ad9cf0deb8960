// The vok engine's army records: units on the map, the organisations of both
// armies from corps down to regiment, and the leaders, in three global tables.
//
// References between records are kept twice: as the other record's id (read
// from and written to the files) and as its index in its table (the *_addr
// fields, filled only by the linking pass). NO_NOTHING means none in both.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "platform/types.h"

// Holds the fixed-size records for units, organisations and leaders, plus one field walker per
// record type. The walker, visit_fields, hands the fields to a visitor one by one with the text
// column that fills them, so a single visitor can serve reading, writing or comparing. Fields
// visited with column -1 are not in the text files and have to be computed after loading. A field
// therefore lives in two places, the struct and its walker, and both must change together.
inline constexpr int VOK_MAX_UNITS = 3000;
inline constexpr int VOK_MAX_ORGS = 3000;
inline constexpr int VOK_MAX_LEADERS = 7000;
// Room kept in the leader table for substitute leaders created in play.
inline constexpr int VOK_SPARE_LEADERS = 50;
// Sizes both pool_ids and pool_addrs, so one more slot adds eight bytes to OrgData and trips its
// size assertion.
inline constexpr int MAX_LEADERS_IN_POOL = 4;
// Counts the terminator, so a name has at most 39 characters.
inline constexpr int VOK_NAME_LEN = 40;

// Unit states.
enum UnitState : int {
    // The state field is filled from a text column as a plain int, so these values are part of the
    // file format and renumbering them would change the meaning of existing files.
    UNIT_GOOD_ORDER = 0,
    UNIT_ROUTED = 2,
    UNIT_KILLED = 3,
    UNIT_LEAVING = 5,
};

// Organisation levels.
enum OrgLevel : int { CORPS = 0, DIVISION = 1, BRIGADE = 2, REGIMENT = 3 };

// Bits of status_flags that the turn reset clears.
inline constexpr int UNIT_TURN_RESET_FLAGS = 0x28a1;

struct UnitData {
    int id;
    int org_id;
    int org_addr;
    char name[VOK_NAME_LEN];
    char name2[VOK_NAME_LEN];
    int unittype_id;
    int unittype_addr;
    int weapon_id;
    int weapon_addr;
    int leader_id;
    int leader_addr;
    int organization;
    int health;
    int morale;
    int turn_mark;
    int quality;
    int experience;
    // Column times 100 plus row: 2507 is column 25, row 7. A row must therefore stay below 100.
    int hex;
    // Derived from hex by set_unit_xy_from_hex, as is arry. Code that changes hex must call it
    // again or the two disagree.
    int arrx;
    int arry;
    int arrival_turn;
    int supply;
    int move_points;
    // Six single bytes, followed by two bytes of padding that align state; the padding counts
    // towards the 248 bytes asserted below.
    std::int8_t attacked_from[6];
    int state;
    int formation;
    int side;
    int men_start;
    int men;
    int attached_id;
    int attached_addr;
    int extra_value;
    int combats_this_turn;
    int dug_in;
    int battle_points;
    int morale_modifier;
    int senior_in_range;
    int commander_in_range;
    int retreat_mode;
    int retreat_hex;
    int ai_flags;
    int status_flags;
    int spotted;
};

// One type serves all four levels, told apart by org_level. The corps, division and brigade
// references lead upwards in the hierarchy.
struct OrgData {
    int id;
    char name[VOK_NAME_LEN];
    char display_name[VOK_NAME_LEN];
    int unittype_id;
    int unittype_addr;
    int weapon_id;
    int weapon_addr;
    int leader_id;
    int leader_addr;
    int organization;
    int health;
    int morale;
    int quality;
    int experience;
    int supply;
    int side;
    int men_start;
    int men;
    int corps_id;
    int corps_addr;
    int division_id;
    int division_addr;
    int brigade_id;
    int brigade_addr;
    int perm_leader_id;
    int perm_leader_addr;
    int pool_ids[MAX_LEADERS_IN_POOL];
    int pool_addrs[MAX_LEADERS_IN_POOL];
    // An index with no matching id in this record, so it cannot be rebuilt from the organisation's
    // own columns.
    int unit_addr;
    int org_level;
    int arrival_turn;
    int extra_value;
    int battle_points;
    int in_battle;
};

struct LeaderData {
    int id;
    char name[VOK_NAME_LEN];
    char unit_name[VOK_NAME_LEN];
    int side;
    int branch_id;
    int branch_addr;
    int rank_id;
    int rank_addr;
    int influence;
    int organization;
    int loyalty;
    int health;
    int curr_health;
    int portrait;
    int in_use;
    int org_id;
    int org_addr;
    int known_to_enemy;
    int out_of_action;
    int hit;
    int pool_drop;
    int commands_attached;
};

// Adding or removing a field normally stops the build at these sizes. Nothing checks visit_fields
// in the same way: a field left out there would go unnoticed by its visitors. Being trivially
// copyable, the records may be copied as raw bytes.
static_assert(sizeof(UnitData) == 248 && std::is_trivially_copyable_v<UnitData>);
static_assert(sizeof(OrgData) == 232 && std::is_trivially_copyable_v<OrgData>);
static_assert(sizeof(LeaderData) == 160 && std::is_trivially_copyable_v<LeaderData>);

// Every field of a record, in record order, with the 0-based column of the
// record's text file that fills it (-1 for fields computed in memory). The
// visitor is called as visitor(column, name, field) with an int, a char array
// or an int array.
template <class R, class V>
requires std::same_as<std::remove_const_t<R>, UnitData>
void visit_fields(R& u, V&& v)
{
    // R may be deduced as const, so the same walker passes read-only references for writing and
    // changeable ones for loading.
    v(0, "id", u.id);
    v(1, "org_id", u.org_id);
    // Fields without a column are visited too. A visitor that parses text must skip -1 rather than
    // use it as an index.
    v(-1, "org_addr", u.org_addr);
    v(2, "name", u.name);
    v(3, "name2", u.name2);
    v(4, "unittype_id", u.unittype_id);
    v(-1, "unittype_addr", u.unittype_addr);
    v(5, "weapon_id", u.weapon_id);
    v(-1, "weapon_addr", u.weapon_addr);
    v(6, "leader_id", u.leader_id);
    v(-1, "leader_addr", u.leader_addr);
    v(7, "organization", u.organization);
    v(8, "health", u.health);
    v(9, "morale", u.morale);
    v(-1, "turn_mark", u.turn_mark);
    v(10, "quality", u.quality);
    v(11, "experience", u.experience);
    v(12, "hex", u.hex);
    v(-1, "arrx", u.arrx);
    v(-1, "arry", u.arry);
    v(13, "arrival_turn", u.arrival_turn);
    v(14, "supply", u.supply);
    v(15, "move_points", u.move_points);
    // The elements are std::int8_t, a type distinct from char, so a visitor needs to accept this
    // array besides the int, char array and int array cases. All six values share column 16, as
    // state follows in 17.
    v(16, "attacked_from", u.attacked_from);
    v(17, "state", u.state);
    v(18, "formation", u.formation);
    v(19, "side", u.side);
    v(20, "men_start", u.men_start);
    v(21, "men", u.men);
    v(22, "attached_id", u.attached_id);
    v(-1, "attached_addr", u.attached_addr);
    v(23, "extra_value", u.extra_value);
    v(24, "combats_this_turn", u.combats_this_turn);
    v(25, "dug_in", u.dug_in);
    v(26, "battle_points", u.battle_points);
    v(27, "morale_modifier", u.morale_modifier);
    v(28, "senior_in_range", u.senior_in_range);
    v(29, "commander_in_range", u.commander_in_range);
    v(30, "retreat_mode", u.retreat_mode);
    // Column order and record order part here: retreat_hex sits in the last column, 34, between
    // fields from columns 30 and 31. A visitor must go by the column number and not count its
    // calls.
    v(34, "retreat_hex", u.retreat_hex);
    v(31, "ai_flags", u.ai_flags);
    v(32, "status_flags", u.status_flags);
    v(33, "spotted", u.spotted);
}

template <class R, class V>
requires std::same_as<std::remove_const_t<R>, OrgData>
void visit_fields(R& o, V&& v)
{
    v(0, "id", o.id);
    v(1, "name", o.name);
    v(2, "display_name", o.display_name);
    v(3, "unittype_id", o.unittype_id);
    v(-1, "unittype_addr", o.unittype_addr);
    v(4, "weapon_id", o.weapon_id);
    v(-1, "weapon_addr", o.weapon_addr);
    v(5, "leader_id", o.leader_id);
    v(-1, "leader_addr", o.leader_addr);
    v(6, "organization", o.organization);
    v(7, "health", o.health);
    v(8, "morale", o.morale);
    v(9, "quality", o.quality);
    v(10, "experience", o.experience);
    v(11, "supply", o.supply);
    v(12, "side", o.side);
    v(13, "men_start", o.men_start);
    v(14, "men", o.men);
    v(15, "corps_id", o.corps_id);
    v(-1, "corps_addr", o.corps_addr);
    v(16, "division_id", o.division_id);
    v(-1, "division_addr", o.division_addr);
    v(17, "brigade_id", o.brigade_id);
    v(-1, "brigade_addr", o.brigade_addr);
    v(18, "perm_leader_id", o.perm_leader_id);
    v(-1, "perm_leader_addr", o.perm_leader_addr);
    // The whole pool shares column 19, since org_level follows in 20; a reader has to split that
    // one text field into the separate ids.
    v(19, "pool_ids", o.pool_ids);
    v(-1, "pool_addrs", o.pool_addrs);
    v(-1, "unit_addr", o.unit_addr);
    v(20, "org_level", o.org_level);
    v(21, "arrival_turn", o.arrival_turn);
    v(22, "extra_value", o.extra_value);
    v(23, "battle_points", o.battle_points);
    v(24, "in_battle", o.in_battle);
}

template <class R, class V>
requires std::same_as<std::remove_const_t<R>, LeaderData>
void visit_fields(R& l, V&& v)
{
    v(0, "id", l.id);
    v(1, "name", l.name);
    v(2, "unit_name", l.unit_name);
    v(3, "side", l.side);
    v(4, "branch_id", l.branch_id);
    v(-1, "branch_addr", l.branch_addr);
    v(5, "rank_id", l.rank_id);
    v(-1, "rank_addr", l.rank_addr);
    v(6, "influence", l.influence);
    v(7, "organization", l.organization);
    v(8, "loyalty", l.loyalty);
    v(9, "health", l.health);
    v(10, "curr_health", l.curr_health);
    v(11, "portrait", l.portrait);
    // No column carries this flag, so a freshly read leader has no value for it from the file.
    v(-1, "in_use", l.in_use);
    v(12, "org_id", l.org_id);
    v(-1, "org_addr", l.org_addr);
    v(13, "known_to_enemy", l.known_to_enemy);
    v(14, "out_of_action", l.out_of_action);
    v(15, "hit", l.hit);
    v(16, "pool_drop", l.pool_drop);
    v(17, "commands_attached", l.commands_attached);
}
