// The kept picture of the map's hexes: after each change of what the hexes
// are drawn from, a redraw that may copy the kept picture gives the same
// screen as one that draws every hex afresh; and pixels no hex covers keep
// what the buffer held, as a full draw leaves them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "data/hooks.h"
#include "data/vok/vok_support.h"
#include "demo_units_fixture.h"
#include "platform/bitmap_font.h"
#include "platform/machine_state.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/movement_area.h"
#include "view/terrain_modifier_sprites.h"
#include "view/vok/vok_map_view.h"

namespace {

class KeptTerrain : public DemoUnits {
protected:
    void SetUp() override
    {
        DemoUnits::SetUp();
        load_fonts();
        // The tripwire digests the whole game at every hook call, which the
        // many redraws here make slow; the other view tests keep it armed.
        presentation_hook_watch = {};
        shell_hooks.map_display_option = [](int option) {
            return option == MAP_SHOW_MOVE_AREA ? options_[0] : options_[1];
        };
        options_[0] = options_[1] = 0;
        CurrentPhase = PHASE_FIRST_PART;
        CurrentPlayer = 0;
        for (int i = 0; i < gNumUnits; ++i) {
            gUnitDataTable[i].move_points = unit_type(i).movement;
        }
        gZoomedOut = 0;
        center_view_on_hex_number(side_centre(0));
        forget_view_terrain();
    }
    void TearDown() override
    {
        forget_view_terrain();
        DemoUnits::TearDown();
    }
    // The screen after a redraw over the background given.
    std::vector<std::uint8_t> drawn_over(std::uint8_t background)
    {
        std::memset(screen_buffer, background, SCREEN_BYTES);
        redraw_visible_map(screen_buffer);
        return screen_;
    }
    // The map's hex in view nearest the middle of the view without a unit.
    static int empty_hex_in_view()
    {
        for (int r = 2; r < 5; ++r) {
            for (int c = 3; c < 9; ++c) {
                const int column = map_origin_x + c;
                const int row = map_origin_y + r;
                if (gWorld[column][row].num_units == 0) {
                    return make_hex_num(column, row);
                }
            }
        }
        return -1;
    }
    static WorldHex& hex_of(int hex) { return gWorld[hex / 100][hex % 100]; }
    // [0] the movement area option, [1] the grid.
    static inline int options_[2] = {};
};

// Each change after a redraw that kept the hexes (and one that copied them
// back): the next redraw equals a redraw that draws every hex.
TEST_F(KeptTerrain, EveryChangeOfWhatTheHexesShowIsDrawn)
{
    const int own = lone_unit(0).unit;
    ASSERT_GE(own, 0);
    const int empty = empty_hex_in_view();
    ASSERT_GE(empty, 0);
    const struct {
        const char* change;
        std::function<void()> make;
        bool shows = true;
        std::function<void()> before = nullptr;  // what stands when the hexes are kept
    } changes[] = {
        {"nothing", [] {}, false},
        {"a step of the view", [] { set_view_origin(map_origin_x + 1, map_origin_y); }},
        {"a strip scroll", [] { scroll_view_one_step(nullptr, SCROLL_DOWN); }},
        {"the half zoom",
         [] {
             gZoomedOut = 1;
             center_view_on_hex_number(side_centre(0));
         }},
        {"the menu bar shown", [] { gMenuShown = 1; }},
        {"night", [this] { light(1); }},
        {"the grid", [] { options_[1] = 1; }},
        {"a unit selected with its movement area",
         [own] {
             options_[0] = 1;
             CurrentUnit = own;
             VOK_calculate_movement_area(own, 0, -1, 0, 0);
         }},
        {"a smaller movement area",
         [own] {
             gUnitDataTable[own].move_points /= 2;
             VOK_calculate_movement_area(own, 0, -1, 0, 0);
         },
         true,
         [own] {
             options_[0] = 1;
             CurrentUnit = own;
             VOK_calculate_movement_area(own, 0, -1, 0, 0);
         }},
        {"the lines of sight shown", [] { show_los = 1; }},
        {"works built", [empty] { hex_of(empty).terrain_modifier = 3; }},
        {"a bridge or other overlay",
         [empty] {
             WorldHex& h = hex_of(empty);
             h.overlay_ids[0] = gTileDesc[1].id;
             h.overlay_index[0] = 1;
         }},
        {"the ground edited", [empty] { hex_of(empty).tile_index = (hex_of(empty).tile_index + 1) % gNumTiles; }},
        {"a victory hex taken",
         [empty] {
             hex_of(empty).victory_points[0] = 5;
             hex_of(empty).owner = 1;
         }},
        {"a unit marker", [empty] { hex_of(empty).unit_marker = 100000 + 1; }},
        {"the hex numbers shown",
         [] {
             for (int i = 0; i < NUM_VOK_OVERLAYS; ++i) {
                 vok_overlay_flags[i] = vok_overlay_commands[i].command == 40164 ? 1 : 0;
             }
         }},
        {"a unit moved",
         [own, empty] {
             gUnitDataTable[own].hex = empty;
             set_unit_xy_from_hex(own);
             update_all_hex_links();
         }},
        {"the tile pictures freed, cut again as drawn",
         [] {
             VOK_free_tile_sprites();
             VOK_free_hex_graphics();
             init_hex_cursor_sprites();
             VOK_load_misc_map_sprites();
         },
         false},
        {"the terrain works' pictures by night",
         [] {
             currenttime = time_of_light(1);
             load_terrain_modifier_sprites();
         }},
    };
    load_terrain_modifier_sprites();
    const MachineStateImage start = capture_machine_state();
    unsigned pictures = map_pictures_version();
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        restore_machine_state(start);
        if (map_pictures_version() != pictures) {
            load_demo_map_pictures();
            load_terrain_modifier_sprites();
            pictures = map_pictures_version();
        }
        options_[0] = options_[1] = 0;
        std::fill(std::begin(vok_overlay_flags), std::end(vok_overlay_flags), 0);
        if (c.before) {
            c.before();
        }
        forget_view_terrain();
        const std::vector<std::uint8_t> before = drawn_over(0);
        ASSERT_EQ(drawn_over(0), before) << "the kept hexes copied back";
        c.make();
        const std::vector<std::uint8_t> kept = drawn_over(0);
        forget_view_terrain();
        const std::vector<std::uint8_t> fresh = drawn_over(0);
        EXPECT_TRUE(kept == fresh);
        if (c.shows) {
            EXPECT_FALSE(fresh == before) << "the change shows";
        }
    }
}

// Where no hex draws (a hex whose tile is off the table leaves a hole), a
// redraw from the kept hexes leaves the pixels as the buffer holds them, as
// drawing every hex does.
TEST_F(KeptTerrain, PixelsOnNoHexKeepTheBuffersOwn)
{
    for (int zoom = 0; zoom < 2; ++zoom) {
        SCOPED_TRACE(zoom);
        gZoomedOut = zoom;
        center_view_on_hex_number(side_centre(0));
        const int hole = empty_hex_in_view();
        ASSERT_GE(hole, 0);
        hex_of(hole).tile_index = -1;
        std::fill(std::begin(hex_of(hole).overlay_ids), std::end(hex_of(hole).overlay_ids), 99999);
        forget_view_terrain();
        const std::vector<std::uint8_t> on_black = drawn_over(0);
        ASSERT_EQ(drawn_over(0), on_black);
        const std::vector<std::uint8_t> kept_on_grey = drawn_over(7);
        forget_view_terrain();
        const std::vector<std::uint8_t> fresh_on_grey = drawn_over(7);
        EXPECT_TRUE(kept_on_grey == fresh_on_grey);
        int uncovered = 0;
        for (int y = clip_area.top; y <= clip_area.bottom; ++y) {
            for (int x = clip_area.left; x <= clip_area.right; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * SCREEN_PITCH + static_cast<std::size_t>(x);
                uncovered += on_black[at] != fresh_on_grey[at] ? 1 : 0;
            }
        }
        EXPECT_GT(uncovered, 0) << "the hole shows the buffer";
    }
}

}  // namespace
