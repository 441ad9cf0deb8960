// The loaded demo battle made ready to be played through its messages, as the
// whole-battle test and the incoming-message fuzzer play it.
#pragma once

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/vok_tables.h"
#include "rules/vok/formula_support.h"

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
