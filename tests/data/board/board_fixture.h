// A small board battle for the tests: three terrain rows, one modifier, two
// weapons, two leaders, a reinforcement area on the west edge, and four units
// (an infantry brigade and a battery stacked, a cavalry brigade, a
// reinforcement waiting off the map), with a few bytes no rule reads set so
// that a write that drops them shows.
#pragma once

#include <cstring>
#include <memory>

#include "data/board/board_cells.h"
#include "data/board/board_records.h"
#include "data/board/board_state_block.h"

// Builds a unit without placing it; the caller passes it to place_unit_on_board. The side doubles
// as the leader row, so it must be 0 or 1, the two rows the fixture fills. A negative column means
// off the map.
inline BoardUnit board_fixture_unit(int side, int type, int column, int row, int men)
{
    BoardUnit u{};
    u.player = static_cast<std::int8_t>(side);
    u.unit_type = static_cast<std::uint8_t>(type);
    // The type is not part of the name, so the two units stacked at column 2, row 3 are both "Unit
    // 0-203".
    std::snprintf(u.name, sizeof u.name, "Unit %d-%d", side, column * 100 + row);
    // Type 2, the battery, takes weapon row 1 with its range of 8; the other types take row 0 with
    // a range of 2.
    u.wep_ptr = static_cast<std::int16_t>(type == 2 ? 1 : 0);
    u.ldr_ptr = static_cast<std::int16_t>(side);
    u.arrx = column;
    u.arry = row;
    u.hexnum = column < 0 ? -1 : column * 100 + row;
    u.men = u.men_start = static_cast<std::int16_t>(men);
    u.health = 90;
    u.organization = 80;
    u.morale = 70;
    u.move_allowance = u.move_points = 6;
    // The units already on the map keep -1 here; the waiting one has both fields overwritten
    // before it is placed.
    u.arrival_turn = u.arrival_area = -1;
    u.flight_area = -1;
    return u;
}

inline std::unique_ptr<BoardBattle> make_board_fixture()
{
    auto b = std::make_unique<BoardBattle>();
    // Clearing comes before anything is filled in, since it would undo earlier writes.
    clear_board_battle(b.get());
    b->settings.x_hex = 20;
    b->settings.y_hex = 12;
    b->settings.last_turn = 10;
    b->settings.start_time = 2;
    b->settings.supply_points[0] = 300;
    b->settings.army_morale[1] = 42;
    b->settings.unused_32[5] = 0xa5;  // a byte no rule reads
    b->num_terrain_rows = 3;
    // The settings carry their own copy of the row count, so change both together.
    b->settings.num_terrain_rows = 3;
    const char* names[3] = {"Clear", "Woods", "River"};
    for (int t = 0; t < 3; ++t) {
        std::snprintf(b->terrain_type_table[t].name, 32, "%s", names[t]);
        for (int c = 0; c < NUM_MOVEMENT_CLASSES; ++c) {
            // Clear costs 1 and Woods 2, while River is set to 0 and not 3. Cover is simply the
            // row number: 0, 1 and 2.
            b->terrain_type_table[t].values[TV_MOVE_COST][c] = static_cast<std::int8_t>(t == 2 ? 0 : t + 1);
            b->terrain_type_table[t].values[TV_COVER][c] = static_cast<std::int8_t>(t);
        }
    }
    b->num_terrain_mods = 1;
    b->terrain_mods[0] = {1, 2, 3, {}};
    // The empty braces above zero these bytes, so this one has to be set afterwards.
    b->terrain_mods[0].unused_3[9] = 0x5a;
    b->num_of_weapons_in_db = 2;
    b->weapon_db_info[0].power = 4;
    b->weapon_db_info[0].range = 2;
    b->weapon_db_info[0].full_supply = 40;
    b->weapon_db_info[1].power = 8;
    b->weapon_db_info[1].range = 8;
    b->weapon_db_info[1].full_supply = 60;
    b->num_of_leaders_in_db = 2;
    for (int l = 0; l < 2; ++l) {
        LeaderDbInfo& d = b->leader_db_info[l];
        d.id = 100 + l;
        d.side = static_cast<std::int8_t>(l);
        std::snprintf(d.rank_title, sizeof d.rank_title, "Colonel");
        d.branch[0] = 'I';
        d.branch[1] = '*';
        d.successor_id = -1;
        d.current_health = 90;
        d.waits_for_id = -1;
    }
    b->NumOfReinfAreas = 1;
    b->ReinfAreas[0].id = 7;
    b->ReinfAreas[0].shown = 1;
    b->ReinfAreas[0].num_entry_hexes = 2;
    b->ReinfAreas[0].entry_hexes[0] = 5;
    b->ReinfAreas[0].entry_hexes[1] = 6;
    // Fills the whole array, not just the 20 by 12 hexes in play.
    for (int x = 0; x < MAX_X_SIZE; ++x) {
        for (int y = 0; y < MAX_Y_SIZE; ++y) {
            WorldMapCell& c = b->world_map[x][y];
            // Column 9 is River whatever the sum; elsewhere a sum divisible by 5 gives Woods. The
            // stack at 2,3 has sum 5 and stands in Woods, the cavalry at 12,4 has 16 and stands in
            // Clear. The pictures follow as 1, 4 and 7.
            c.terrain_type = static_cast<std::int8_t>(x == 9 ? 2 : (x + y) % 5 == 0 ? 1 : 0);
            c.terrain_picture = static_cast<std::int16_t>(c.terrain_type * 3 + 1);
            c.height = static_cast<std::int8_t>(x < 4 ? 2 : 0);
            c.terrain_mod = x == 3 && y == 3 ? 1 : 0;
        }
    }
    init_world_map(*b);
    place_unit_on_board(*b, board_fixture_unit(0, 0, 2, 3, 2000));
    place_unit_on_board(*b, board_fixture_unit(0, 2, 2, 3, 160));
    BoardUnit cavalry = board_fixture_unit(1, 1, 12, 4, 900);
    cavalry.unused_164[35] = 0x77;
    place_unit_on_board(*b, cavalry);
    BoardUnit waiting = board_fixture_unit(0, 0, -1, -1, 1500);
    waiting.arrival_turn = 3;
    // This is the id given to the reinforcement area above, not its index, which is 0.
    waiting.arrival_area = 7;
    place_unit_on_board(*b, waiting);
    std::snprintf(b->name_texts[0], 20, "Small Field");
    std::snprintf(b->name_texts[1], 20, "Test Ford");
    const char text[] = "kept";
    // The first byte holds the length, and the four letters follow without the terminating zero of
    // text.
    b->three_texts[1][0] = 4;
    std::memcpy(b->three_texts[1] + 1, text, 4);
    b->four_values[2] = 77;
    return b;
}

// The state of the fixture saved on turn 1 of a hot-seat game, side 0 to move.
inline BoardSavedState make_board_fixture_state(const BoardBattle& b)
{
    BoardSavedState s;
    // The defaults go in first, so that the values below replace them and not the other way round.
    set_board_saved_state_defaults(&s);
    s.game_type = 3;
    s.settings = b.settings;
    s.current_unit = 0;
    // Column 2, row 3 as 2 x 100 + 3, the hex of the stacked infantry and battery.
    s.current_hex = 203;
    s.num_terrain_mods = b.num_terrain_mods;
    std::snprintf(s.battle_folder, sizeof s.battle_folder, "scenario\\small\\");
    s.totals[1][3] = 12;
    s.weapon_captures[2] = 3;
    return s;
}
