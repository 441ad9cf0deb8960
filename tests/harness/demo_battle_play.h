// The loaded demo battle made ready to be played through its messages, as the
// whole-battle tests and the incoming-message fuzzer play it, and the orders
// of a scripted player.
#pragma once

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "rules/message_layer.h"
#include "rules/vok/attack_checks.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/unit_actions.h"
#include "rules/vok/unit_orders.h"

// The view wired as start-up wires it; each machine sees its own side and
// what it spotted, which must not change the game.
inline void wire_view_for_play()
{
    battle_view_hooks.VOK_is_unit_visible = [](int u) {
        return gUnitDataTable[u].side == LocalSide || gUnitDataTable[u].spotted ? 1 : 0;
    };
}

// The demo's units carry no movement points of their own: the first part
// gives them their allowance. A game of two machines, fog of war and line of sight on.
inline void ready_loaded_battle_for_play()
{
    for (int i = 0; i < gNumUnits; ++i) {
        gUnitDataTable[i].move_points = unit_type(i).movement;
    }
    GameType = 6;
    play_level = 2;
    FOW = 1;
    LOS = 1;
}

// What a scripted player reads of the demo battle: the units in the battle,
// the enemy nearest to a unit, and the hex of its reach nearest to a target.
inline bool in_battle(int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    return u.arrival_turn == 0 && u.state != UNIT_KILLED && u.state != UNIT_LEAVING && world_hex(u.hex) != nullptr;
}

// The enemy unit on the map nearest to the unit, -1 when none.
inline int nearest_enemy(int unit)
{
    int best = -1;
    int best_distance = 0;
    for (int i = 0; i < gNumUnits; ++i) {
        if (gUnitDataTable[i].side == gUnitDataTable[unit].side || !in_battle(i)) {
            continue;
        }
        const int d = get_hex_distance(gUnitDataTable[unit].hex, gUnitDataTable[i].hex);
        if (best < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

// The free hex within the unit's reach nearest to the target hex.
inline int hex_toward(int unit, int target_hex)
{
    VOK_calculate_movement_area(unit, 0, -1, 0, 0);
    const int own = gUnitDataTable[unit].hex;
    int best = own;
    int best_distance = get_hex_distance(own, target_hex);
    for (int x = 0; x < gMapDesc.xsize; ++x) {
        for (int y = 0; y < gMapDesc.ysize; ++y) {
            const int hex = make_hex_num(x, y);
            if (gMoveCostGrid[x][y].cost == NO_NOTHING || gWorld[x][y].num_units != 0) {
                continue;
            }
            const int d = get_hex_distance(hex, target_hex);
            if (d >= 1 && d < best_distance) {
                best = hex;
                best_distance = d;
            }
        }
    }
    return best;
}

// What the player of the unit's side orders it to do next, from the state in
// force: fire when the guns reach an enemy, form line and close with an enemy
// next to it, else march toward the nearest enemy. The checks of the order
// run as the map's click runs them; the caller forgets what they changed.
inline bool next_order(int unit, GameMessage* order)
{
    const UnitData& u = gUnitDataTable[unit];
    if (u.side != CurrentPlayer || u.state != UNIT_GOOD_ORDER || !in_battle(unit) || u.move_points <= 0) {
        return false;
    }
    const int enemy = nearest_enemy(unit);
    if (enemy < 0) {
        return false;
    }
    const int enemy_hex = gUnitDataTable[enemy].hex;
    const int distance = get_hex_distance(u.hex, enemy_hex);
    const int range = unit_weapon_range(unit);
    bool given = false;
    if (range >= 2 && distance <= range) {
        for (int i = 0; i < 4; ++i) {
            fire_values[i] = 0;
        }
        int hex = enemy_hex;
        if (VOK_can_we_fire_at_this_hex(unit, &hex) == ATTACK_ALLOWED) {
            *order = make_combat_message(unit, hex, ATTACK_FIRE, fire_values, 0);
            given = true;
        }
    } else if (range < 2 && distance == 1) {
        if (u.formation != 1 && unit_type(unit).may_change_formation && unit_class(unit) != 5) {
            // As the button bar's check lets the player.
            if (VOK_formation_change_allowed(unit)) {
                *order = make_formation_message(unit, 1);
                given = true;
            }
        } else {
            int steps = 0;
            int boost = 0;
            static int path[MAX_MOVE_PATH];
            if (VOK_can_we_attack_this_hex(unit, enemy_hex, &steps, path, &boost) == ATTACK_ALLOWED) {
                const int kind = range == 1 ? ATTACK_CLOSE_FIRE : ATTACK_MELEE;
                *order = make_combat_message(unit, enemy_hex, kind, fire_values, 0);
                given = true;
            }
        }
    } else if (distance > 1 && VOK_f_ok_to_move_morale(unit)) {
        // A unit too worn to march is offered only the retreat, which the
        // scripted player declines.
        const int hex = hex_toward(unit, enemy_hex);
        if (hex != u.hex) {
            *order = make_move_message(unit, hex, 0, 0);  // held, as a move on the map is
            given = true;
        }
    }
    return given;
}

// next_order as a player works it out before he gives it: what its checks
// changed is forgotten, but for what they sent. A check that sent a message
// (a question's answer) sent the held move on before it, as it would in
// play; forgetting that would send the move to the other machine twice.
inline bool peek_next_order(int unit, GameMessage* order)
{
    const MachineStateImage before = capture_machine_state();
    const bool given = next_order(unit, order);
    const int held_still_pending = held_message_pending;
    restore_machine_state(before);
    held_message_pending = held_still_pending;
    return given;
}
