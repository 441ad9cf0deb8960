// The view tests' demo battle with its map and unit pictures cut, as the game
// has them after start-up, and the helpers that find its units and hexes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/battle_state.h"
#include "data/demo_battle_fixture.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/vok/vok_tables.h"
#include "platform/surface.h"
#include "platform/types.h"
#include "view/hex_tiles.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/screen_sprites.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_unit_sprites.h"
#include "view_pictures.h"

// The demo battle with its pictures cut, as the game has it after start-up.
class DemoUnits : public DemoBattleFixture {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        use_demo_pictures();
        load_demo();
        set_up_demo_map_view(screen_.data());
        VOK_build_unit_sprites();
        compute_unit_strength_classes();
        humanside = 0;
        FOW = 0;
    }
    void TearDown() override
    {
        screen_buffer = nullptr;
        VOK_free_unit_sprites();
        DemoBattleFixture::TearDown();
    }
    void redraw()
    {
        std::memset(screen_buffer, 0, SCREEN_BYTES);
        redraw_visible_map(screen_buffer);
    }
    // The first turn time of a light (night or day).
    static int time_of_light(int night)
    {
        for (int t = 0; t < gNumTurnTimes; ++t) {
            if (gTurnTimes[static_cast<std::size_t>(t)].night == night) {
                return t;
            }
        }
        return -1;
    }
    void light(int night)
    {
        currenttime = time_of_light(night);
        ASSERT_GE(currenttime, 0);
        load_demo_map_pictures();
    }
    // The middle of a side's units on the map.
    static int side_centre(int side)
    {
        long cx = 0;
        long cy = 0;
        long n = 0;
        for (int u = 0; u < gNumUnits; ++u) {
            if (gUnitDataTable[u].side == side && gUnitDataTable[u].hex >= 0 && gUnitDataTable[u].arrival_turn <= 0) {
                cx += gUnitDataTable[u].hex / 100;
                cy += gUnitDataTable[u].hex % 100;
                ++n;
            }
        }
        return n ? make_hex_num(static_cast<int>(cx / n), static_cast<int>(cy / n)) : 0;
    }
    // A unit of the side standing alone on the map in good order, without
    // markers, and an empty neighbouring hex; the view centred on it.
    struct UnitAndNeighbour {
        int unit = -1;
        int to_hex = -1;
    };
    UnitAndNeighbour lone_unit(int side)
    {
        for (int u = 0; u < gNumUnits; ++u) {
            UnitData& d = gUnitDataTable[u];
            if (d.side != side || d.hex < 0 || d.arrival_turn > 0 || gWorld[d.hex / 100][d.hex % 100].num_units != 1) {
                continue;
            }
            for (const int step : {100, -100, 1, -1}) {
                const int to = d.hex + step;
                const int column = to / 100;
                const int row = to % 100;
                if (column <= 0 || row <= 0 || column >= gMapDesc.xsize - 1 || row >= gMapDesc.ysize - 1 ||
                    gWorld[column][row].num_units != 0) {
                    continue;
                }
                d.state = UNIT_GOOD_ORDER;
                d.attached_id = NO_NOTHING;
                d.dug_in = 0;
                d.combats_this_turn = 0;
                center_view_on_hex_number(d.hex);
                return {u, to};
            }
        }
        return {};
    }
    // Whether the slot's picture stands at (x, y) of the screen: every one of
    // its non-transparent pixels.
    bool drawn_at(const SpriteSlot* slot, int x, int y) const
    {
        if (!slot || !slot->pixels) {
            return false;
        }
        for (int r = 0; r < slot->height; ++r) {
            for (int c = 0; c < slot->draw_width; ++c) {
                const std::uint8_t p = slot->pixels[r * slot->width + c];
                if (p && screen_[static_cast<std::size_t>(y + r) * SCREEN_PITCH + x + c] != p) {
                    return false;
                }
            }
        }
        return true;
    }
    // The map view's pixels.
    std::vector<std::uint8_t> map_view_pixels() const
    {
        std::vector<std::uint8_t> out;
        for (int y = map_view_y; y < map_view_y + map_view_bottom; ++y) {
            const auto* line = screen_.data() + static_cast<std::ptrdiff_t>(y) * SCREEN_PITCH + map_view_x;
            out.insert(out.end(), line, line + map_view_right);
        }
        return out;
    }
    std::vector<std::uint8_t> screen_ = std::vector<std::uint8_t>(SCREEN_BYTES);
};

