// Units off and onto the map during a vok combat, and the move up.
#include "rules/vok/retreat.h"

#include "data/map.h"
#include "data/terrain_effect.h"
#include "data/vok_support.h"
#include "data/vok_tables.h"
#include "platform/support.h"
#include "rules/combat_log.h"
#include "rules/vok/formula_support.h"

void VOK_take_unit_off_map(int unit)
{
    VOK_ASSERT(is_formula_unit(unit));
    UnitData& u = gUnitDataTable[unit];
    const int x = u.arrx;
    const int y = u.arry;
    u.hex = OFF_MAP_HEX;
    u.arrx = -1;
    u.arry = -1;
    if (is_world_xy(x, y)) {
        update_hex_links(x, y);
    }
}

void VOK_place_unit_in_hex(int unit, int hex)
{
    VOK_ASSERT(is_formula_unit(unit));
    UnitData& u = gUnitDataTable[unit];
    int x = -1;
    int y = -1;
    split_hex_num(hex, &x, &y);
    VOK_ASSERT(is_world_xy(x, y));
    u.hex = hex;
    u.arrx = x;
    u.arry = y;
    update_hex_links(u.arrx, u.arry);
}

void VOK_move_unit_up_into_battle_hex(int attacker, int attacked_hex, int own_hex)
{
    write_combat_log(CLOG_ENTER, "move_unit_up_into_battle_hex  (1)");
    VOK_ASSERT(is_formula_unit(attacker));
    UnitData& u = gUnitDataTable[attacker];
    const TerrFXEntry effect = get_step_terrain_effect(u, attacked_hex, own_hex);
    u.move_points -= effect.value[4];
    if (u.move_points == 1) {
        u.move_points = 0;
    } else if (u.move_points < 0) {
        write_combat_log(CLOG_INFO, "User should have been not been able to get to this point 1");
        u.move_points = 0;
    }
    write_combat_log(CLOG_LEAVE, "move_unit_up_into_battle_hex  (1)");
}
