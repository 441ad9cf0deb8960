// The board engine's records: their byte coding, the unit classes and icons,
// the cells and their stacks, and the turn-time table.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "data/board/board_cells.h"
#include "data/board/board_records.h"
#include "data/game_state.h"
#include "tests/data/board/board_fixture.h"

namespace {

// The coverage test below walks only the layouts named here, so a new record layout has to be
// added to be checked.
const RecordLayout* const kLayouts[] = {&BOARD_UNIT_LAYOUT,        &SCENARIO_DATA_LAYOUT, &BOARD_TERRAIN_LAYOUT,
                                        &BOARD_TERRAIN_MOD_LAYOUT, &LEADER_LAYOUT,        &WEAPON_LAYOUT,
                                        &REINF_AREA_LAYOUT,        &MOVEABLE_UNIT_LAYOUT};

// Each field table names every byte of its record once, in order: a field
// left out would be lost on a write, an overlap would write a byte twice.
TEST(BoardRecords, FieldTablesCoverEveryByteOnce)
{
    for (const RecordLayout* layout : kLayouts) {
        SCOPED_TRACE(layout->name);
        // next is the first byte not yet named. A field that starts later leaves a gap, one that
        // starts earlier overlaps, and both fail at that field; the check after the loop catches
        // bytes missing at the end of the record. Taking next from the field's own offset keeps
        // one wrong offset from failing all the fields after it.
        int next = 0;
        for (const RecordField& f : layout->fields) {
            EXPECT_EQ(f.offset, next) << f.name;
            if (f.kind != FieldKind::Bytes) {
                EXPECT_TRUE(f.width == 1 || f.width == 2 || f.width == 4) << f.name;
            }
            next = f.offset + f.width * f.count;
        }
        EXPECT_EQ(next, layout->size);
    }
}

// fill writes through a typed pointer into a zeroed buffer of layout->size bytes, so members it
// leaves alone are zero. bytes need not list every offset, since the way back compares the whole
// record.
struct RecordCase {
    const char* name;
    const RecordLayout* layout;
    std::function<void(void*)> fill;
    // Bytes expected at offsets of the coded record.
    std::vector<std::pair<int, std::uint8_t>> bytes;
};

TEST(BoardRecords, KnownRecordsToKnownBytesAndBack)
{
    const std::vector<RecordCase> cases = {
        {"unit",
         &BOARD_UNIT_LAYOUT,
         [](void* p) {
             // These values show a wrong byte order or width: 0x0102 must come out as 02 01,
             // hexnum 4949, which is 0x1355, as 55 13, and men of -2 as fe ff. The eliminated
             // icon's bytes c1 bd f0 ff are -999999 with the low byte first. unused_164[35] is
             // byte 199, the last of the 200.
             auto& u = *static_cast<BoardUnit*>(p);
             u.player = 1;
             u.unit_type = 2;
             u.wep_ptr = 0x0102;
             u.ldr_ptr = -1;
             u.hexnum = 4949;
             u.unit_flags = UF_DUG_IN | UF_FLEEING;
             u.men = -2;
             u.morale = -5;
             u.move_allowance = -1;
             u.icon = ICON_ELIMINATED;
             u.attacked_from[5] = 6;
             u.unused_164[35] = 0xee;
         },
         {{0, 1},      {8, 2},      {64, 0x02},  {65, 0x01},  {66, 0xff},  {67, 0xff},  {80, 0x55},
          {81, 0x13},  {84, 0x40},  {85, 0x01},  {94, 0xfe},  {95, 0xff},  {100, 0xfb}, {117, 6},
          {120, 0xff}, {123, 0xff}, {136, 0xc1}, {137, 0xbd}, {138, 0xf0}, {139, 0xff}, {199, 0xee}}},
        {"settings",
         &SCENARIO_DATA_LAYOUT,
         [](void* p) {
             auto& s = *static_cast<ScenarioData*>(p);
             s.x_hex = 50;
             s.last_turn = 300;
             s.start_time = 7;
             s.army_morale[1] = 0x01020304;
             s.unused_112[15] = 9;
         },
         {{0, 50}, {74, 0x2c}, {75, 0x01}, {93, 7}, {100, 4}, {103, 1}, {127, 9}}},
        {"terrain row",
         &BOARD_TERRAIN_LAYOUT,
         [](void* p) {
             auto& t = *static_cast<BoardTerrain*>(p);
             t.name[0] = 'W';
             t.values[TV_MOVE_COST][6] = 3;
             t.values[TV_MOVE_VALUE][0] = -1;
         },
         {{0, 'W'}, {38, 3}, {95, 0xff}}},
        {"terrain modifier",
         &BOARD_TERRAIN_MOD_LAYOUT,
         [](void* p) {
             auto& m = *static_cast<BoardTerrainMod*>(p);
             m.move_cost = -1;
             m.termod_mor_bst = 2;
             m.unused_3[9] = 0x11;
         },
         {{0, 0xff}, {2, 2}, {12, 0x11}}},
        {"leader",
         &LEADER_LAYOUT,
         [](void* p) {
             auto& l = *static_cast<LeaderDbInfo*>(p);
             l.id = 1001;
             l.side = 1;
             l.corps_commander = 1;
             l.branch[0] = 'A';
             l.successor_id = -1;
             l.current_health = 100;
             l.waits_for_id = 0x0a0b0c0d;
         },
         {{0, 0xe9},
          {1, 0x03},
          {45, 1},
          {47, 1},
          {48, 'A'},
          {56, 0xff},
          {59, 0xff},
          {60, 100},
          {68, 0x0d},
          {71, 0x0a}}},
        {"weapon",
         &WEAPON_LAYOUT,
         [](void* p) {
             auto& w = *static_cast<WeaponDbInfo*>(p);
             w.power = 200;
             w.range = 12;
             w.full_supply = 60;
             w.morale_effect = -3;
             w.picture = 8;
         },
         {{46, 200}, {47, 12}, {56, 60}, {57, 0xfd}, {61, 8}}},
        {"reinforcement area",
         &REINF_AREA_LAYOUT,
         [](void* p) {
             auto& a = *static_cast<ReinforcementArea*>(p);
             a.id = 6;
             a.shown = 1;
             a.num_entry_hexes = 10;
             a.entry_hexes[9] = 4924;
         },
         {{0, 6}, {4, 1}, {25, 10}, {64, 0x3c}, {65, 0x13}}},
        {"movable unit",
         &MOVEABLE_UNIT_LAYOUT,
         [](void* p) {
             auto& m = *static_cast<MoveableUnit*>(p);
             m.hexnum = 1212;
             m.unit = 1278;
             m.flags = UF_DONE;
         },
         {{0, 0xbc}, {1, 0x04}, {4, 0xfe}, {5, 0x04}, {8, 0x20}}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> record(static_cast<std::size_t>(c.layout->size), 0);
        c.fill(record.data());
        // The field tables and the whole-record copy of this machine give the same bytes.
        using Encode = void (*)(const RecordLayout&, const void*, std::uint8_t*);
        using Decode = void (*)(const RecordLayout&, const std::uint8_t*, void*);
        const std::pair<Encode, Decode> codings[] = {{encode_record_by_fields, decode_record_by_fields},
                                                     {encode_record, decode_record}};
        for (const auto& [encode, decode] : codings) {
            // The two fills differ and are not zero, so a byte the encoder skips stays 0xcc and
            // one the decoder skips stays 0x33; either way back differs from the record.
            std::vector<std::uint8_t> coded(record.size(), 0xcc);
            encode(*c.layout, record.data(), coded.data());
            for (const auto& [offset, value] : c.bytes) {
                EXPECT_EQ(coded[static_cast<std::size_t>(offset)], value) << "offset " << offset;
            }
            std::vector<std::uint8_t> back(record.size(), 0x33);
            decode(*c.layout, coded.data(), back.data());
            EXPECT_EQ(back, record);
        }
    }
}

struct StrengthCase {
    int type;
    int men;
    int health;
    int strength;
    int size_class;
};

TEST(BoardUnitClasses, StrengthAndSizeClass)
{
    // Strength is men times health over 100: 2000 at 81 gives 1620. One man at 50 still counts as
    // 1, while no men give 0. The size class steps up past limits that depend on the type: for
    // type 0, 1600 is class 0 and 1620 class 1; for type 2, 150 is class 0 and 152 class 1. The
    // type 3 unit stays in class 0 even at 4950.
    const StrengthCase cases[] = {
        {0, 2000, 80, 1600, 0}, {0, 2000, 81, 1620, 1}, {0, 2200, 99, 2178, 1}, {0, 2300, 96, 2208, 2},
        {1, 1000, 80, 800, 0},  {1, 1000, 81, 810, 1},  {1, 1300, 93, 1209, 2}, {2, 200, 75, 150, 0},
        {2, 200, 76, 152, 1},   {2, 300, 84, 252, 2},   {3, 5000, 99, 4950, 0}, {0, 1, 50, 1, 0},
        {0, 0, 99, 0, 0},
    };
    auto board = std::make_unique<BoardBattle>();
    clear_board_battle(board.get());
    for (const StrengthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.men << " men at " << c.health);
        board->NumOfUnitsOnBoard = 1;
        board->s_unit_data[0] = board_fixture_unit(0, c.type, 1, 1, c.men);
        board->s_unit_data[0].health = static_cast<std::uint8_t>(c.health);
        EXPECT_EQ(get_board_unit_strength(*board, 0), c.strength);
        EXPECT_EQ(get_unit_size_class(*board, 0), c.size_class);
    }
    EXPECT_EQ(get_board_unit_strength(*board, 1), 0) << "a unit beyond the list";
    EXPECT_EQ(get_board_unit_strength(*board, -1), 0);
}

TEST(BoardUnitClasses, IconsByGroupTypeSizeAndFormation)
{
    auto board = std::make_unique<BoardBattle>();
    clear_board_battle(board.get());
    init_world_map(*board);
    BoardUnit infantry = board_fixture_unit(0, 0, 4, 4, 2000);
    infantry.health = 99;  // strength 1980, class 1
    infantry.formation = 1;
    BoardUnit battery = board_fixture_unit(0, 2, 4, 4, 100);
    BoardUnit alone = board_fixture_unit(1, 3, 6, 6, 100);
    ASSERT_EQ(place_unit_on_board(*board, infantry), PlaceResult::Placed);
    ASSERT_EQ(place_unit_on_board(*board, battery), PlaceResult::Placed);
    ASSERT_EQ(place_unit_on_board(*board, alone), PlaceResult::Placed);
    // CurrentUnit is a global that the icon group depends on. The last line of the test sets it to
    // -1, so that later tests do not find a current unit.
    CurrentUnit = 0;
    // The current unit stacked: group 1; the other in its cell group 2; alone group 0.
    EXPECT_EQ(compute_unit_icon(*board, 0), 27 * 1 + 6 * 0 + 1 + 3 * 1);
    EXPECT_EQ(board->s_unit_data[0].size_class, 1);
    // An icon is 27 for each group, 6 for each type, then the size class, and 3 more for a
    // formation of 1. The battery gives 54 + 12 + 0 = 66, the stacked infantry above 27 + 0 + 1 +
    // 3 = 31.
    EXPECT_EQ(compute_unit_icon(*board, 1), 27 * 2 + 6 * 2 + 0);
    EXPECT_EQ(compute_unit_icon(*board, 2), 6 * 3);
    board->s_unit_data[2].unit_flags = UF_TURN_MARK;
    EXPECT_EQ(compute_unit_icon(*board, 2), 3 + 19);
    update_all_unit_icons(*board);
    EXPECT_EQ(get_unit_icon_group(*board, 0), 1);
    EXPECT_EQ(get_unit_icon_group(*board, 1), 2);
    EXPECT_EQ(get_unit_icon_group(*board, 2), 0);
    EXPECT_EQ(get_movement_class(*board, 0), 4);
    EXPECT_EQ(board_cost_class, 4);
    CurrentUnit = -1;
}

TEST(BoardCells, SetUpPlacesAndNumbersTheCells)
{
    auto board = std::make_unique<BoardBattle>();
    clear_board_battle(board.get());
    init_world_map(*board);
    // The positions fit columns 53 apart and rows 60 apart, with odd columns half a row higher:
    // row 0 of column 1 is at -30, row 3 of column 2 at 180. A cell's number is column * 100 +
    // row, and -1 marks a free place in the stack.
    EXPECT_EQ(board->world_map[1][0].screen_x, 36);
    EXPECT_EQ(board->world_map[1][0].screen_y, -30);
    EXPECT_EQ(board->world_map[2][3].screen_x, 89);
    EXPECT_EQ(board->world_map[2][3].screen_y, 180);
    EXPECT_EQ(board->world_map[49][49].hexnum, 4949);
    EXPECT_EQ(board->world_map[7][8].unit_num[0], -1);
    EXPECT_EQ(board->world_map[7][8].unit_num[1], -1);
}

TEST(BoardCells, NeighboursByColumn)
{
    int x = 0;
    int y = 0;
    // Because odd columns stand half a row higher, the row of a neighbour depends on the column
    // the step starts from. Direction 6 from 4,5 leads to 5,6, which is at 6 * 60 - 30 = 330 on
    // the screen, 30 below the starting cell at 300. A step off the board and a direction of 7
    // both give false.
    ASSERT_TRUE(board_neighbour(3, 5, 3, &x, &y));
    EXPECT_EQ(y, 4) << "direction 3 of an odd column is the cell above";
    ASSERT_TRUE(board_neighbour(4, 5, 3, &x, &y));
    EXPECT_EQ(y, 6) << "of an even column the cell below";
    ASSERT_TRUE(board_neighbour(4, 5, 6, &x, &y));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    EXPECT_FALSE(board_neighbour(0, 0, 1, &x, &y));
    EXPECT_FALSE(board_neighbour(4, 5, 7, &x, &y));
}

TEST(BoardCells, StacksPutArtilleryFirstAndCloseTheirGaps)
{
    auto board = make_board_fixture();
    const WorldMapCell& cell = board->world_map[2][3];
    ASSERT_EQ(cell.num_units_stacked, 2);
    EXPECT_EQ(cell.unit_num[0], 1) << "the battery joined the brigade and stands first";
    EXPECT_EQ(cell.unit_num[1], 0);
    EXPECT_EQ(find_unit_in_map_cell(*board, 0, 2, 3), 1);
    EXPECT_EQ(find_unit_in_map_cell(*board, 2, 2, 3), -1);
    EXPECT_EQ(place_unit_on_board(*board, board_fixture_unit(1, 0, 2, 3, 100)), PlaceResult::CellFull);
    // The 0 names the place in the stack, not the unit: unit 1 stands there and is taken out, and
    // unit 0 moves up into it. With true as the last argument the number that remains is also
    // lowered by one, from 0 to -1, while the count still says 1.
    remove_unit_from_map_cell(*board, 0, 2, 3, true);
    EXPECT_EQ(cell.num_units_stacked, 1);
    EXPECT_EQ(cell.unit_num[0], -1) << "unit 0 lowered below the first row";
    EXPECT_EQ(cell.unit_num[1], -1);
}

TEST(BoardCells, SideInHexIsMinusOneForEmptyOrOffBoardCells)
{
    auto board = make_board_fixture();
    // A cell is named either by its number, with -1 for column and row, or by column and row, with
    // -1 for the number. 203 and 2,3 are the same cell, yet giving both yields no side.
    EXPECT_EQ(get_side_in_hex(*board, 203, -1, -1), 0);
    EXPECT_EQ(get_side_in_hex(*board, -1, 12, 4), 1);
    EXPECT_EQ(get_side_in_hex(*board, 505, -1, -1), -1) << "an empty cell";
    EXPECT_EQ(get_side_in_hex(*board, 2503, -1, -1), -1) << "beyond the board of 20 columns";
    EXPECT_EQ(get_side_in_hex(*board, 9999, -1, -1), -1) << "no cell of any board";
    EXPECT_EQ(get_side_in_hex(*board, -1, -1, 4), -1);
    EXPECT_EQ(get_side_in_hex(*board, 203, 2, 3), -1) << "a mixed form";
    board->world_map[5][5].num_units_stacked = 1;
    board->world_map[5][5].unit_num[0] = 900;  // a stack naming no unit
    EXPECT_EQ(get_side_in_hex(*board, 505, -1, -1), -1);
}

TEST(BoardCells, ThePlacementStopsAtTheLastRowButOne)
{
    auto board = std::make_unique<BoardBattle>();
    clear_board_battle(board.get());
    init_world_map(*board);
    int placed = 0;
    for (int i = 0; i < MAX_UNITS_ON_BOARD; ++i) {
        // i / 2 picks the cell, so each cell is offered two units, one of each side, and none is
        // overfilled: i = 101 goes to column 0 of row 1. The limit met is thus that of the unit
        // list, whose last unit is number 1278.
        if (place_unit_on_board(*board, board_fixture_unit(i % 2, 0, (i / 2) % 50, (i / 2) / 50, 100)) ==
            PlaceResult::Placed) {
            ++placed;
        }
    }
    EXPECT_EQ(placed, MAX_PLACED_UNITS);
    EXPECT_EQ(board->NumOfUnitsOnBoard, 1279);
}

TEST(BoardCells, EntryHexesAndEdgeAreas)
{
    auto board = make_board_fixture();
    EXPECT_EQ(find_reinf_area_of_hex(*board, 6), 0);
    EXPECT_EQ(find_reinf_area_of_hex(*board, 7), -1);
    EXPECT_TRUE(reinf_area_serves(*board, 0)) << "its first entry hex is in column 0";
    // Changing the first entry hex alone changes the answer: column 10 is too far from both sides
    // of a board of 20 columns.
    board->ReinfAreas[0].entry_hexes[0] = 1005;
    EXPECT_FALSE(reinf_area_serves(*board, 0));
    board->ReinfAreas[0].entry_hexes[0] = 1605;  // column 16 of a board of 20: within 4 of the edge
    EXPECT_TRUE(reinf_area_serves(*board, 0));
    board->ReinfAreas[0].shown = 0;
    EXPECT_EQ(find_reinf_area_of_hex(*board, 6), -1) << "an area not shown";
    set_world_map_marks(*board, 2);
    EXPECT_EQ(board->world_map[19][11].mark, 2);
    EXPECT_EQ(board->world_map[20][11].mark, 0) << "beyond the board";
}

TEST(BoardTurnTimes, SlotsFromTheCalendarRowsByKind)
{
    std::vector<TimePeriod> rows(4);
    const int classes[4] = {2, 0, 3, 1};  // dawn, day, dusk, night
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(std::snprintf(rows[static_cast<std::size_t>(i)].label, sizeof rows[0].label, "T%d", i), 2);
        rows[static_cast<std::size_t>(i)].night = classes[i];
    }
    fill_turn_time_table(rows);
    const int kinds[4] = {TIME_DAWN, TIME_DAY, TIME_DUSK, TIME_NIGHT};
    for (int slot = 0; slot < NUM_TURN_TIME_SLOTS; ++slot) {
        // The four rows repeat over the slots, so slot 28 takes row 28 % 4 = 0 and its label T0.
        // The night value is mapped to a kind, not copied: 2 becomes dawn and 1 becomes night.
        EXPECT_EQ(turn_time_table[slot].kind, kinds[slot % 4]) << "slot " << slot;
    }
    EXPECT_STREQ(turn_time_table[28].label, "T0");
    EXPECT_EQ(turn_time_table[3].kind, 3);
    // Slot 10 was dusk a moment ago, 10 % 4 being 2, so a call without rows must overwrite the old
    // kind with day and not just return.
    fill_turn_time_table({});
    EXPECT_EQ(turn_time_table[10].kind, TIME_DAY);
}

}  // namespace
