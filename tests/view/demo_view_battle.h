// A demo battle (Ashford unless the fixture names another) started for the
// view's tests of play: its pictures, the screen's buffers and the map's
// full-size geometry, every unit on the map with its allowance, side 0 to
// move and played at this machine in the first part; units put where a test
// wants them; the frame's Skip Unit and Next Unit commands as the menu table
// runs them.
#pragma once

#include <cstdint>
#include <vector>

#include "data/battle_state.h"
#include "data/demo_battle_fixture.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/surface.h"
#include "rules/battle_start.h"
#include "rules/vok/formula_support.h"
#include "view/map_view.h"
#include "view/units_to_move.h"
#include "view_pictures.h"

class DemoViewBattle : public DemoBattleFixture {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        use_demo_pictures();
        load_demo(battle_index());
        for (int i = 0; i < gNumUnits; ++i) {
            gUnitDataTable[i].move_points = unit_type(i).movement;
        }
        gVokEngine = 1;
        CurrentPlayer = 0;
        LocalSide = 0;
        humanside = 0;
        AutoPlay = 0;
        CurrentPhase = PHASE_FIRST_PART;
        screen_buffer = screen_.data();
        back_buffer = back_.data();
        set_default_tile_info(1);
        set_map_scroll_limits();
    }
    void TearDown() override
    {
        screen_buffer = nullptr;
        back_buffer = nullptr;
        DemoBattleFixture::TearDown();
    }
    void start_battle(LoadKind kind) override { start_loaded_battle(kind); }
    // The battle the fixture plays.
    virtual const char* battle_index() const { return "ashford.nsc"; }

    // The unit on the map in the hex, the hexes' unit lists made again.
    static void place(int unit, int hex)
    {
        gUnitDataTable[unit].hex = hex;
        gUnitDataTable[unit].arrival_turn = 0;
        set_unit_xy_from_hex(unit);
        update_all_hex_links();
    }
    // The frame's commands that the units-to-move list sends.
    static void run_units_commands(int command)
    {
        if (command == 40094) {
            mark_current_unit_done();
        } else if (command == 40055) {
            select_next_unit_command(0);
        }
    }

    std::vector<std::uint8_t> screen_ = std::vector<std::uint8_t>(SCREEN_BYTES);
    std::vector<std::uint8_t> back_ = std::vector<std::uint8_t>(SCREEN_BYTES);
};
