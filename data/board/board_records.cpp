// The board engine's records: their field tables, the byte coding and the battle in play.
#include "data/board/board_records.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "platform/digest.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"

namespace {

// Signed and Unsigned fields take the same path in the by-field coding, which moves bits and never
// extends a sign; only Bytes is handled apart, copied as it stands.
constexpr FieldKind S = FieldKind::Signed;
constexpr FieldKind U = FieldKind::Unsigned;
constexpr FieldKind B = FieldKind::Bytes;

// Each row gives name, offset, width of one value, number of values and kind. The rows join
// without a gap, from 0 to 164 + 36 = 200, and the unused spans are listed too, because the
// by-field coding writes only what a row covers.
constexpr RecordField kUnitFields[] = {
    {"player", 0, 1, 1, S},
    {"unused 1", 1, 7, 1, B},
    {"unit_type", 8, 1, 1, U},
    {"name", 9, 31, 1, B},
    {"name2", 40, 20, 1, B},
    {"command_link", 60, 4, 1, S},
    {"wep_ptr", 64, 2, 1, S},
    {"ldr_ptr", 66, 2, 1, S},
    {"unused 68", 68, 4, 1, B},
    {"arrx", 72, 4, 1, S},
    {"arry", 76, 4, 1, S},
    {"hexnum", 80, 4, 1, S},
    {"unit_flags", 84, 4, 1, S},
    {"seen", 88, 4, 1, S},
    {"men_start", 92, 2, 1, S},
    {"men", 94, 2, 1, S},
    {"experience", 96, 1, 1, U},
    {"quality", 97, 1, 1, U},
    {"health", 98, 1, 1, U},
    {"organization", 99, 1, 1, U},
    {"morale", 100, 1, 1, S},
    {"temp_morale_boost", 101, 1, 1, S},
    {"unused 102", 102, 2, 1, B},
    {"supply", 104, 4, 1, S},
    {"attacks_made", 108, 2, 1, S},
    {"defences_made", 110, 2, 1, S},
    {"attacked_from", 112, 1, 6, U},
    {"unused 118", 118, 2, 1, B},
    {"move_allowance", 120, 4, 1, S},
    {"move_points", 124, 4, 1, S},
    {"history", 128, 4, 1, S},
    {"unused 132", 132, 4, 1, B},
    {"icon", 136, 4, 1, S},
    {"unused 140", 140, 4, 1, B},
    {"size_class", 144, 1, 1, S},
    {"formation", 145, 1, 1, S},
    {"unused 146", 146, 2, 1, B},
    {"arrival_turn", 148, 4, 1, S},
    {"arrival_area", 152, 4, 1, S},
    {"combat_counter", 156, 4, 1, S},
    {"flight_area", 160, 4, 1, S},
    {"unused 164", 164, 36, 1, B},
};

constexpr RecordField kScenarioFields[] = {
    {"x_hex", 0, 4, 1, S},         {"y_hex", 4, 4, 1, S},        {"num_terrain_rows", 8, 4, 1, S},
    {"second_count", 12, 4, 1, S}, {"unused 16", 16, 8, 1, B},   {"supply_points", 24, 4, 2, S},
    {"unused 32", 32, 42, 1, B},   {"last_turn", 74, 2, 1, S},   {"unused 76", 76, 4, 1, B},
    {"reset_bytes", 80, 1, 2, U},  {"unused 82", 82, 11, 1, B},  {"start_time", 93, 1, 1, S},
    {"unused 94", 94, 2, 1, B},    {"army_morale", 96, 4, 2, S}, {"weapons_captured", 104, 4, 2, S},
    {"unused 112", 112, 16, 1, B},
};

constexpr RecordField kTerrainFields[] = {
    {"name", 0, 32, 1, B},
    {"values", 32, 1, NUM_TERRAIN_VALUES* NUM_MOVEMENT_CLASSES, S},
};

constexpr RecordField kTerrainModFields[] = {
    {"move_cost", 0, 1, 1, S},
    {"cover_bonus", 1, 1, 1, S},
    {"termod_mor_bst", 2, 1, 1, S},
    {"unused 3", 3, 10, 1, B},
};

// "unused 66" is coded as a two-byte number, unlike the other unused spans, so its byte order is
// converted where theirs is kept.
constexpr RecordField kLeaderFields[] = {
    {"id", 0, 4, 1, S},
    {"unused 4", 4, 21, 1, B},
    {"rank_title", 25, 20, 1, B},
    {"side", 45, 1, 1, S},
    {"influence", 46, 1, 1, S},
    {"corps_commander", 47, 1, 1, U},
    {"branch", 48, 2, 1, B},
    {"unused 50", 50, 1, 1, B},
    {"loyalty", 51, 1, 1, S},
    {"recovered_health", 52, 1, 1, S},
    {"organisation", 53, 1, 1, S},
    {"unused 54", 54, 2, 1, B},
    {"successor_id", 56, 4, 1, S},
    {"current_health", 60, 1, 1, S},
    {"assigned", 61, 1, 1, U},
    {"unused 62", 62, 1, 1, B},
    {"gone", 63, 1, 1, U},
    {"engaged", 64, 1, 1, U},
    {"waiting", 65, 1, 1, U},
    {"unused 66", 66, 2, 1, S},
    {"waits_for_id", 68, 4, 1, S},
    {"unused 72", 72, 32, 1, B},
};

// Every field here is one byte wide, so both codings give the same bytes on any machine.
constexpr RecordField kWeaponFields[] = {
    {"unused 0", 0, 46, 1, B},    {"power", 46, 1, 1, U},         {"range", 47, 1, 1, S},
    {"unused 48", 48, 6, 1, B},   {"hand_to_hand", 54, 1, 1, U},  {"capture_supply", 55, 1, 1, U},
    {"full_supply", 56, 1, 1, U}, {"morale_effect", 57, 1, 1, S}, {"capture_value", 58, 1, 1, U},
    {"unused 59", 59, 2, 1, B},   {"picture", 61, 1, 1, U},       {"unused 62", 62, 42, 1, B},
};

constexpr RecordField kAreaFields[] = {
    {"id", 0, 4, 1, S},         {"shown", 4, 1, 1, U},
    {"unused 5", 5, 20, 1, B},  {"num_entry_hexes", 25, 1, 1, S},
    {"unused 26", 26, 2, 1, B}, {"entry_hexes", 28, 4, MAX_REINF_ENTRY_HEXES, S},
};

constexpr RecordField kMoveableFields[] = {
    {"hexnum", 0, 4, 1, S},
    {"unit", 4, 4, 1, S},
    {"flags", 8, 4, 1, S},
};

}  // namespace

// Each layout pairs the record's size, used by the whole-record copy, with its field table, used
// by the by-field coding. The two give the same bytes only while the table's rows reach exactly to
// that size, so a changed record needs both to agree.
const RecordLayout BOARD_UNIT_LAYOUT = {"unit", sizeof(BoardUnit), kUnitFields};
const RecordLayout SCENARIO_DATA_LAYOUT = {"settings", sizeof(ScenarioData), kScenarioFields};
const RecordLayout BOARD_TERRAIN_LAYOUT = {"terrain row", sizeof(BoardTerrain), kTerrainFields};
const RecordLayout BOARD_TERRAIN_MOD_LAYOUT = {"terrain modifier", sizeof(BoardTerrainMod), kTerrainModFields};
const RecordLayout LEADER_LAYOUT = {"leader", sizeof(LeaderDbInfo), kLeaderFields};
const RecordLayout WEAPON_LAYOUT = {"weapon", sizeof(WeaponDbInfo), kWeaponFields};
const RecordLayout REINF_AREA_LAYOUT = {"reinforcement area", sizeof(ReinforcementArea), kAreaFields};
const RecordLayout MOVEABLE_UNIT_LAYOUT = {"movable unit", sizeof(MoveableUnit), kMoveableFields};

// Writes the numbers low byte first whatever the machine's own order, so the output matches the
// plain copy made on a little-endian one. The caller's buffer must hold the layout's whole size.
void encode_record_by_fields(const RecordLayout& layout, const void* record, std::uint8_t* out)
{
    const auto* base = static_cast<const std::uint8_t*>(record);
    for (const RecordField& f : layout.fields) {
        if (f.kind == FieldKind::Bytes) {
            std::memcpy(out + f.offset, base + f.offset, static_cast<std::size_t>(f.width) * f.count);
            continue;
        }
        for (int i = 0; i < f.count; ++i) {
            const int at = f.offset + i * f.width;
            std::uint32_t value = 0;
            if (f.width == 1) {
                value = base[at];
            } else if (f.width == 2) {
                // The two bytes go through a 16-bit variable because copying them straight into
                // the 32-bit value would put them in its high half on a big-endian machine. The
                // copy also asks no alignment of the address.
                std::uint16_t v;
                std::memcpy(&v, base + at, 2);
                value = v;
            } else {
                // A width other than 1 or 2 is taken as 4, the only other width the tables use for
                // numbers.
                std::memcpy(&value, base + at, 4);
            }
            // With width 2, a value of 300 (0x012C) is written as 0x2C, then 0x01.
            for (int b = 0; b < f.width; ++b) {
                out[at + b] = static_cast<std::uint8_t>(value >> (8 * b));
            }
        }
    }
}

// The inverse of encode_record_by_fields. Record bytes that no row of the table covers keep what
// they held before.
void decode_record_by_fields(const RecordLayout& layout, const std::uint8_t* in, void* record)
{
    auto* base = static_cast<std::uint8_t*>(record);
    for (const RecordField& f : layout.fields) {
        if (f.kind == FieldKind::Bytes) {
            std::memcpy(base + f.offset, in + f.offset, static_cast<std::size_t>(f.width) * f.count);
            continue;
        }
        for (int i = 0; i < f.count; ++i) {
            const int at = f.offset + i * f.width;
            std::uint32_t value = 0;
            for (int b = 0; b < f.width; ++b) {
                // The byte is widened to unsigned before the shift, so the fourth byte, moved up
                // by 24, never passes through a signed int.
                value |= static_cast<std::uint32_t>(in[at + b]) << (8 * b);
            }
            if (f.width == 1) {
                base[at] = static_cast<std::uint8_t>(value);
            } else if (f.width == 2) {
                // Narrowing by value first keeps the low 16 bits on either byte order; copying two
                // bytes out of the 32-bit value would not.
                const auto v = static_cast<std::uint16_t>(value);
                std::memcpy(base + at, &v, 2);
            } else {
                std::memcpy(base + at, &value, 4);
            }
        }
    }
}

// On a little-endian machine the record in memory already has the file's byte order and is copied
// in one piece; elsewhere the field table does the conversion.
void encode_record(const RecordLayout& layout, const void* record, std::uint8_t* out)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, record, static_cast<std::size_t>(layout.size));
    } else {
        encode_record_by_fields(layout, record, out);
    }
}

// Overwrites the record's full layout size and judges no value: a count or index decoded here
// still has to be checked before it is used.
void decode_record(const RecordLayout& layout, const std::uint8_t* in, void* record)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(record, in, static_cast<std::size_t>(layout.size));
    } else {
        decode_record_by_fields(layout, in, record);
    }
}

BoardBattle gBoardBattle;
BoardTurnTime turn_time_table[NUM_TURN_TIME_SLOTS];

namespace {

// Adds the digest of the battle's contents instead of its raw bytes, so stale rows past a table's
// count cannot make two equal battles differ. The block's size is therefore not needed.
void digest_board_block(Digest& digest, const void* address, std::size_t)
{
    const auto& board = *static_cast<const BoardBattle*>(address);
    digest.add_int(static_cast<std::int64_t>(digest_board_battle(board)));
}

// The battle returns to its defaults, but the time table is left all zero: its labels come back
// only with another call of fill_turn_time_table.
void reset_board_records()
{
    clear_board_battle(&gBoardBattle);
    std::memset(turn_time_table, 0, sizeof turn_time_table);
}

}  // namespace

GAME_STATE_DIGESTED(gBoardBattle, digest_board_block);
LOCAL_STATE(turn_time_table);
RESET_ENTRY(reset_board_records);

// Sets these four fields and leaves the rest of the settings alone, so a caller wanting a fresh
// record zeroes it first.
void set_scenario_data_defaults(ScenarioData* settings)
{
    settings->x_hex = MAX_X_SIZE;
    settings->y_hex = MAX_Y_SIZE;
    settings->num_terrain_rows = 11;
    settings->second_count = 4;
}

namespace {

// The terrain row count and the second count exist both in the settings and in the battle itself;
// both copies start alike, at 11 and 4.
void set_board_battle_defaults(BoardBattle* board)
{
    set_scenario_data_defaults(&board->settings);
    board->num_terrain_rows = 11;
    board->second_count = 4;
    board->num_four_values = 4;
}

// The record starts a program with the defaults its reset gives, so that a
// program's first state and the state a reset leaves are alike.
const bool board_battle_starts_with_defaults = (set_board_battle_defaults(&gBoardBattle), true);

// Zeroes the bytes of the record from one member's offset up to another's.
void zero_span(BoardBattle* board, std::size_t from, std::size_t to)
{
    // The end offset is exclusive: the member that starts there is untouched.
    std::memset(reinterpret_cast<std::uint8_t*>(board) + from, 0, to - from);
}

}  // namespace

void clear_board_battle(BoardBattle* board)
{
    std::memset(board, 0, sizeof *board);
    set_board_battle_defaults(board);
}

// Leaves the unit and leader tables, whose old rows remain but are out of use since both counts
// become 0. clear_unused_table_rows zeroes those rows once the new counts are known.
void clear_board_battle_but_tables(BoardBattle* board)
{
    // The three spans rely on the member order: each table must be followed directly by its own
    // count. A member put between them would be neither cleared here nor copied by
    // copy_read_board_battle.
    zero_span(board, 0, offsetof(BoardBattle, s_unit_data));
    zero_span(board, offsetof(BoardBattle, NumOfUnitsOnBoard), offsetof(BoardBattle, leader_db_info));
    zero_span(board, offsetof(BoardBattle, num_of_leaders_in_db), sizeof *board);
    // Must follow the zeroing, which also wipes the settings and counts set here.
    set_board_battle_defaults(board);
}

// Copies everything but the two tables whole, then only their rows in use, and zeroes the target's
// remaining rows. Leftover rows in the source thus never reach the target. The two battles must be
// different objects, as memcpy allows no overlap.
void copy_read_board_battle(const BoardBattle& from, BoardBattle* to)
{
    const auto* source = reinterpret_cast<const std::uint8_t*>(&from);
    auto* target = reinterpret_cast<std::uint8_t*>(to);
    auto copy_span = [&](std::size_t begin, std::size_t end) {
        std::memcpy(target + begin, source + begin, end - begin);
    };
    copy_span(0, offsetof(BoardBattle, s_unit_data));
    copy_span(offsetof(BoardBattle, NumOfUnitsOnBoard), offsetof(BoardBattle, leader_db_info));
    copy_span(offsetof(BoardBattle, num_of_leaders_in_db), sizeof from);
    // The clamp bounds only the rows copied: a negative count copies none and one too large copies
    // the full table. The count itself has already gone over unchanged.
    const auto units = static_cast<std::size_t>(std::clamp(from.NumOfUnitsOnBoard, 0, MAX_UNITS_ON_BOARD));
    const auto leaders = static_cast<std::size_t>(std::clamp(from.num_of_leaders_in_db, 0, MAX_BOARD_LEADERS));
    std::memcpy(static_cast<void*>(to->s_unit_data), from.s_unit_data, sizeof(BoardUnit) * units);
    std::memcpy(static_cast<void*>(to->leader_db_info), from.leader_db_info, sizeof(LeaderDbInfo) * leaders);
    // Reads the counts from the target, so it has to come after the spans that copied them.
    clear_unused_table_rows(to);
}

void clear_unused_table_rows(BoardBattle* board)
{
    // Without the clamp a negative count would turn into a huge unsigned one, and a count above
    // the maximum would make the subtraction below wrap. A full table gives a length of 0.
    const auto units = static_cast<std::size_t>(std::clamp(board->NumOfUnitsOnBoard, 0, MAX_UNITS_ON_BOARD));
    const auto leaders = static_cast<std::size_t>(std::clamp(board->num_of_leaders_in_db, 0, MAX_BOARD_LEADERS));
    std::memset(static_cast<void*>(board->s_unit_data + units), 0, sizeof(BoardUnit) * (MAX_UNITS_ON_BOARD - units));
    std::memset(static_cast<void*>(board->leader_db_info + leaders), 0,
                sizeof(LeaderDbInfo) * (MAX_BOARD_LEADERS - leaders));
}

// Each table goes in as its count followed by just the rows in use. The counts are used unclamped
// here, so they must already lie between 0 and their table's room.
std::uint64_t digest_board_battle(const BoardBattle& b)
{
    Digest d;
    d.add_bytes(&b.settings, sizeof b.settings);
    d.add_int(b.NumOfUnitsOnBoard);
    d.add_bytes(b.s_unit_data, sizeof(BoardUnit) * static_cast<std::size_t>(b.NumOfUnitsOnBoard));
    for (int x = 0; x < MAX_X_SIZE; ++x) {
        for (int y = 0; y < MAX_Y_SIZE; ++y) {
            const WorldMapCell& c = b.world_map[x][y];
            // The cell's members are picked one by one, which leaves out its screen position:
            // moving the drawn map does not change the digest.
            for (const int value : {int{c.terrain_picture}, int{c.terrain_type}, int{c.height}, c.terrain_mod, c.state,
                                    int{c.num_units_stacked}, int{c.unit_num[0]}, int{c.unit_num[1]}}) {
                d.add_int(value);
            }
        }
    }
    d.add_int(b.num_terrain_rows);
    d.add_bytes(b.terrain_type_table, sizeof(BoardTerrain) * static_cast<std::size_t>(b.num_terrain_rows));
    d.add_int(b.num_terrain_mods);
    d.add_bytes(b.terrain_mods, sizeof(BoardTerrainMod) * static_cast<std::size_t>(b.num_terrain_mods));
    d.add_int(b.num_of_leaders_in_db);
    d.add_bytes(b.leader_db_info, sizeof(LeaderDbInfo) * static_cast<std::size_t>(b.num_of_leaders_in_db));
    d.add_int(b.num_of_weapons_in_db);
    d.add_bytes(b.weapon_db_info, sizeof(WeaponDbInfo) * static_cast<std::size_t>(b.num_of_weapons_in_db));
    d.add_int(b.NumOfReinfAreas);
    d.add_bytes(b.ReinfAreas, sizeof(ReinforcementArea) * static_cast<std::size_t>(b.NumOfReinfAreas));
    d.add_bytes(b.reinf_arrived, sizeof b.reinf_arrived);
    d.add_int(b.NumMoveableUnits);
    d.add_bytes(b.MoveableUnits, sizeof(MoveableUnit) * static_cast<std::size_t>(b.NumMoveableUnits));
    return d.value();
}

// Here -1 has opposite senses: in the two arrival fields it is required, in the move allowance it
// rules the unit out. A unit with arrival turn 5 is not in play.
bool board_unit_in_play(const BoardUnit& unit)
{
    return unit.move_allowance != -1 && unit.arrival_turn == -1 && unit.arrival_area == -1;
}

// Unit type 2 in formation 1 gives class 2 + 4 * 1 = 6. Classes stay distinct only for unit types
// 0 to 3, and nothing is checked here.
int board_movement_class(const BoardUnit& unit)
{
    return unit.unit_type + 4 * unit.formation;
}

// Undoes column * 100 + row: 1207 is column 12, row 7. The limits are the largest board's, not
// those of the battle in play. A number too large still fills both outputs before false is
// returned.
bool board_hex_cell(int hexnum, int* column, int* row)
{
    // Without this test -1 would divide into column 0 and row -1, which pass the upper limits
    // below.
    if (hexnum < 0) {
        return false;
    }
    *column = hexnum / 100;
    *row = hexnum % 100;
    return *column < MAX_X_SIZE && *row < MAX_Y_SIZE;
}

// Directions run from 1 to 6 and pair up as opposites: 1 with 2, 3 with 4, 5 with 6, so a step and
// its partner lead back to the start.
bool board_neighbour(int column, int row, int direction, int* to_column, int* to_row)
{
    // Odd columns sit half a hex higher than even ones.
    const bool odd = (column & 1) != 0;
    static constexpr int kDx[6] = {-1, 1, 0, 0, -1, 1};
    // Directions 3 to 6 turn over between odd and even columns. Direction 5 leads from column 3,
    // row 4 to column 2, row 3, but from column 2, row 4 to column 1, row 5.
    static constexpr int kOddDy[6] = {0, 0, -1, 1, -1, -1};
    static constexpr int kEvenDy[6] = {0, 0, 1, -1, 1, 1};
    // A direction out of range leaves the outputs untouched, whereas a cell off the board is
    // written out and then answered with false.
    if (direction < 1 || direction > 6) {
        return false;
    }
    *to_column = column + kDx[direction - 1];
    *to_row = row + (odd ? kOddDy : kEvenDy)[direction - 1];
    // Tests against the largest board only; a battle with a smaller x_hex or y_hex needs its own
    // check of the cell.
    return *to_column >= 0 && *to_column < MAX_X_SIZE && *to_row >= 0 && *to_row < MAX_Y_SIZE;
}

// Repeats the rows in turn until every slot is filled: with 3 rows, slot 7 takes row 7 % 3 = 1.
// Rows beyond the number of slots are not used.
void fill_turn_time_table(const std::vector<TimePeriod>& rows)
{
    for (int slot = 0; slot < NUM_TURN_TIME_SLOTS; ++slot) {
        BoardTurnTime& t = turn_time_table[slot];
        std::memset(&t, 0, sizeof t);
        t.kind = TIME_DAY;
        // With no rows each slot stays a day with an empty label, and the remainder by zero below
        // is never reached.
        if (rows.empty()) {
            continue;
        }
        const TimePeriod& row = rows[static_cast<std::size_t>(slot) % rows.size()];
        (void)std::snprintf(t.label, sizeof t.label, "%.11s", row.label);
        // The calendar's classes: 0 day, 1 night, 2 dawn, 3 dusk.
        switch (row.night) {
        case 1:
            t.kind = TIME_NIGHT;
            break;
        case 2:
            t.kind = TIME_DAWN;
            break;
        case 3:
            t.kind = TIME_DUSK;
            break;
        // A class outside 1 to 3, not just 0, counts as day.
        default:
            t.kind = TIME_DAY;
            break;
        }
    }
}
