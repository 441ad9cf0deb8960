// The kept picture of the map's hexes and the kept frame of the units over
// them: after each change of what the hexes or the units are drawn from, at
// both zooms, a redraw that may copy the kept pictures gives the same screen
// as one that draws everything afresh; and pixels no hex covers keep what
// the buffer held, as a full draw leaves them.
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
#include "ui/menu_bar_panel.h"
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
    // The menu bar shown as the game shows it: the map window, and so its
    // clip box, shorter by the bar's height.
    static void show_menu_bar()
    {
        gMenuShown = 1;
        clip_area.bottom -= menu_bar_height();
    }
    static constexpr int kBothZooms = 3;
    // [0] the movement area option, [1] the grid.
    static inline int options_[2] = {};
};

// Each change after a redraw that kept the hexes, one that copied them back
// and kept the frame, and one that copied the frame back: the next redraw
// equals a redraw that draws every hex and unit.
TEST_F(KeptTerrain, EveryChangeOfWhatTheMapShowsIsDrawn)
{
    const int own = lone_unit(0).unit;
    ASSERT_GE(own, 0);
    const int empty = empty_hex_in_view();
    ASSERT_GE(empty, 0);
    // Another unit of each side, to share the own unit's hex or stand in the empty one.
    int second = -1;
    int enemy = -1;
    for (int u = 0; u < gNumUnits; ++u) {
        const UnitData& d = gUnitDataTable[u];
        if (u == own || d.hex < 0 || d.arrival_turn > 0) {
            continue;
        }
        int& pick = d.side == 0 ? second : enemy;
        pick = pick < 0 ? u : pick;
    }
    ASSERT_GE(second, 0);
    ASSERT_GE(enemy, 0);
    // A unit with a leader attached, whose leader the own unit takes.
    int led = -1;
    for (int u = 0; u < gNumUnits && led < 0; ++u) {
        const UnitData& d = gUnitDataTable[u];
        led = d.side == 0 && d.attached_id != NO_NOTHING && d.attached_addr >= 0 && d.attached_addr < gNumOrgs ? u : -1;
    }
    ASSERT_GE(led, 0);
    const auto move_unit = [](int unit, int hex) {
        gUnitDataTable[unit].hex = hex;
        set_unit_xy_from_hex(unit);
        update_all_hex_links();
    };
    const struct {
        const char* change;
        std::function<void()> make;
        int shows = kBothZooms;                  // the zooms at which the change shows
        std::function<void()> before = nullptr;  // what stands when the hexes are kept
    } changes[] = {
        {"nothing", [] {}, 0},
        {"a step of the view", [] { set_view_origin(map_origin_x + 1, map_origin_y); }},
        {"a strip scroll", [] { scroll_view_one_step(nullptr, SCROLL_DOWN); }},
        {"a strip scroll with the menu bar shown", [] { scroll_view_one_step(nullptr, SCROLL_DOWN); }, kBothZooms,
         [] { show_menu_bar(); }},
        {"the other zoom",
         [] {
             gZoomedOut = gZoomedOut ? 0 : 1;
             center_view_on_hex_number(side_centre(0));
         }},
        // It changes the rows drawn at half size, which lie below the map window.
        {"the menu bar shown", [] { show_menu_bar(); }, 0},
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
         kBothZooms,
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
         0},
        {"the terrain works' pictures by night",
         [] {
             currenttime = time_of_light(1);
             load_terrain_modifier_sprites();
         }},
        {"the unit selected", [own] { CurrentUnit = own; }},
        {"the enemy's hex outlined", [empty] { EnemyHex = empty; }, kBothZooms, [own] { CurrentUnit = own; }},
        {"the unit's points spent, its outline gone", [own] { gUnitDataTable[own].move_points = 0; }},
        {"the outlines of the moves left off", [] { map_mark_mode = 0; }},
        {"the other side in play", [] { CurrentPlayer = 1; }},
        {"the unit dug in", [own] { gUnitDataTable[own].dug_in = 1; }},
        {"the unit routed", [own] { gUnitDataTable[own].state = UNIT_ROUTED; }},
        {"the unit in another formation",
         [own] { gUnitDataTable[own].formation = gUnitDataTable[own].formation ? 0 : 1; }},
        {"the unit's men lost", [own] { gUnitDataTable[own].men = 1; }},
        {"a leader attached",
         [own, led] {
             gUnitDataTable[own].attached_id = gUnitDataTable[led].attached_id;
             gUnitDataTable[own].attached_addr = gUnitDataTable[led].attached_addr;
         }},
        {"the times defended shown",
         [own] {
             gUnitDataTable[own].combats_this_turn = 2;
             times_defended_shown = 1;
         }},
        {"a second unit in the hex", [own, second, move_unit] { move_unit(second, gUnitDataTable[own].hex); }},
        {"an enemy unseen in the fog",
         [enemy] {
             FOW = 1;
             gUnitDataTable[enemy].spotted = 0;
         },
         kBothZooms, [enemy, empty, move_unit] { move_unit(enemy, empty); }},
        {"an unseen enemy spotted", [enemy] { gUnitDataTable[enemy].spotted = 1; }, kBothZooms,
         [enemy, empty, move_unit] {
             move_unit(enemy, empty);
             FOW = 1;
             gUnitDataTable[enemy].spotted = 0;
         }},
        {"a unit gone from the map", [own] { gUnitDataTable[own].hex = -1; }},
    };
    load_terrain_modifier_sprites();
    const MachineStateImage start = capture_machine_state();
    const ClipBox window = clip_area;
    unsigned pictures = map_pictures_version();
    for (int zoom = 0; zoom < 2; ++zoom) {
        for (const auto& c : changes) {
            SCOPED_TRACE(c.change);
            SCOPED_TRACE(zoom);
            restore_machine_state(start);
            gZoomedOut = zoom;
            center_view_on_hex_number(gUnitDataTable[own].hex);
            if (map_pictures_version() != pictures) {
                load_demo_map_pictures();
                load_terrain_modifier_sprites();
                pictures = map_pictures_version();
            }
            options_[0] = options_[1] = 0;
            gMenuShown = 0;
            clip_area = window;
            std::fill(std::begin(vok_overlay_flags), std::end(vok_overlay_flags), 0);
            if (c.before) {
                c.before();
            }
            forget_view_terrain();
            const std::vector<std::uint8_t> before = drawn_over(0);
            ASSERT_EQ(drawn_over(0), before) << "the kept hexes copied back";
            ASSERT_EQ(drawn_over(0), before) << "the kept frame copied back";
            c.make();
            const std::vector<std::uint8_t> kept = drawn_over(0);
            forget_view_terrain();
            const std::vector<std::uint8_t> fresh = drawn_over(0);
            EXPECT_TRUE(kept == fresh);
            if (c.shows & (1 << zoom)) {
                EXPECT_FALSE(fresh == before) << "the change shows";
            }
        }
    }
}

// A strip scroll that finds the last redraw's or scroll's picture on the
// screen draws the units again only where the hexes were drawn anew: in
// each of these states, at both zooms, with the menu bar shown and hidden
// and in each direction, two scrolls one after another leave the screen as
// scrolls that draw every unit again, whatever changed after the redraw;
// where nothing changed behind the picture's back, a redraw of the whole
// view at each place leaves the same screen too.
TEST_F(KeptTerrain, StripScrollsDrawWhatDrawingEveryUnitDraws)
{
    const int own = lone_unit(0).unit;
    ASSERT_GE(own, 0);
    int enemy = -1;
    int second = -1;
    for (int u = 0; u < gNumUnits; ++u) {
        const UnitData& d = gUnitDataTable[u];
        if (u != own && d.hex >= 0 && d.arrival_turn <= 0) {
            int& pick = d.side == 0 ? second : enemy;
            pick = pick < 0 ? u : pick;
        }
    }
    ASSERT_GE(second, 0);
    ASSERT_GE(enemy, 0);
    // The hex the view's edge shows after a step right or down, and one in the middle.
    const auto place = [](int unit, int column, int row) {
        gUnitDataTable[unit].hex = make_hex_num(map_origin_x + column, map_origin_y + row);
        set_unit_xy_from_hex(unit);
        update_all_hex_links();
    };
    const struct {
        const char* state;
        std::function<void()> make;
        std::function<void()> after = nullptr;    // between the redraw and the scrolls
        std::function<void()> between = nullptr;  // after the first scroll
    } states[] = {
        {"as the part begins", [] {}},
        {"the unit selected with its movement area and the grid",
         [own] {
             options_[0] = options_[1] = 1;
             CurrentUnit = own;
             VOK_calculate_movement_area(own, 0, -1, 0, 0);
         }},
        {"night", [this] { light(1); }},
        // The view's last row leaves it in a step up, and the selected hex's outline with it.
        {"the unit selected in the view's last row, the view by the map's left edge",
         [own, place] {
             center_view_on_hex_number(make_hex_num(2 + view_columns() / 2, gMapDesc.ysize / 2));
             place(own, 0, view_rows() - 1);
             CurrentUnit = own;
         }},
        {"an enemy unseen in the fog at the view's edge",
         [enemy, place] {
             place(enemy, view_columns() - 2, view_rows() - 2);
             FOW = 1;
             gUnitDataTable[enemy].spotted = 0;
         }},
        {"two units in the hex at the view's edge",
         [own, second, place] {
             place(own, view_columns() - 1, 1);
             place(second, view_columns() - 1, 1);
         }},
        {"victory points, works and a marker at the edge",
         [] {
             WorldHex& h = gWorld[map_origin_x + 1][map_origin_y + 1];
             h.victory_points[0] = 5;
             h.terrain_modifier = 3;
             gWorld[map_origin_x + view_columns() - 2][map_origin_y + 2].unit_marker = 100000 + 1;
         }},
        {"a unit dug in after the redraw", [] {}, [own] { gUnitDataTable[own].dug_in = 1; }},
        {"a unit moved after the redraw", [] {}, [own, place] { place(own, 3, 2); }},
        {"a hex redrawn after the redraw", [] {},
         [own] {
             gUnitDataTable[own].move_points = 0;
             int x = 0;
             int y = 0;
             (void)VOK_redraw_hex(gUnitDataTable[own].hex, &x, &y, screen_buffer);
         }},
        {"the screen drawn over after the redraw", [] {},
         [this] { std::memset(screen_.data() + (static_cast<std::ptrdiff_t>(100) * SCREEN_PITCH), 7, SCREEN_PITCH); }},
        // The top left corner leaves the view or is drawn anew in each direction: only the part a scroll
        // only moves must show the picture.
        {"the screen drawn over where the first scroll draws anew or leaves", [] {},
         [this] {
             for (int y = 3; y < 40; ++y) {
                 std::memset(screen_.data() + static_cast<std::ptrdiff_t>(y) * SCREEN_PITCH + 3, 7, 20);
             }
         }},
        // A scroll lists from the last list only the units coming into view.
        {"units just outside each edge, coming into view",
         [own, second, enemy, place] {
             place(own, view_columns(), 2);
             place(second, -1, 3);
             place(enemy, 4, view_rows());
         }},
        {"units on each edge, leaving the view",
         [own, second, enemy, place] {
             place(own, 0, 2);
             place(second, view_columns() - 1, 3);
             place(enemy, 4, 0);
         }},
        {"a stack and its neighbours across the band's edge",
         [own, second, enemy, place] {
             place(own, view_columns() - 3, 2);
             place(second, view_columns() - 3, 2);
             place(enemy, view_columns() - 2, 2);
         }},
        // The second scroll finds the picture it keeps turned by the first one's move.
        {"the screen drawn over between the scrolls", [] {}, nullptr,
         [this] { std::memset(screen_.data() + (static_cast<std::ptrdiff_t>(180) * SCREEN_PITCH), 7, SCREEN_PITCH); }},
        {"a unit dug in between the scrolls", [] {}, nullptr, [own] { gUnitDataTable[own].dug_in = 1; }},
        {"a unit moved between the scrolls", [] {}, nullptr, [own, place] { place(own, 2, 2); }},
        {"the unit's points spent between the scrolls", [] {}, nullptr, [own] { gUnitDataTable[own].move_points = 0; }},
        {"the enemy spotted between the scrolls",
         [enemy, place] {
             place(enemy, 3, 3);
             FOW = 1;
             gUnitDataTable[enemy].spotted = 0;
         },
         nullptr, [enemy] { gUnitDataTable[enemy].spotted = 1; }},
    };
    load_terrain_modifier_sprites();
    const MachineStateImage start = capture_machine_state();
    const ClipBox window = clip_area;
    for (int zoom = 0; zoom < 2; ++zoom) {
        for (const auto& s : states) {
            for (const int bar : {0, 1}) {
                for (const int direction : {SCROLL_UP, SCROLL_DOWN, SCROLL_RIGHT, SCROLL_LEFT}) {
                    SCOPED_TRACE(direction);
                    SCOPED_TRACE(bar ? "the menu bar shown" : "the menu bar hidden");
                    SCOPED_TRACE(s.state);
                    SCOPED_TRACE(zoom);
                    // Twice in the direction, then back: each scroll after the first finds the last one's picture.
                    const int steps[] = {direction, direction,
                                         direction == SCROLL_UP     ? SCROLL_DOWN
                                         : direction == SCROLL_DOWN ? SCROLL_UP
                                         : direction == SCROLL_LEFT ? SCROLL_RIGHT
                                                                    : SCROLL_LEFT};
                    // [0] kept, [1] every unit drawn again, [2] a redraw over a cleared screen after each scroll.
                    std::vector<std::uint8_t> shown[3][3];
                    for (int fresh = 0; fresh < 3; ++fresh) {
                        restore_machine_state(start);
                        options_[0] = options_[1] = 0;
                        gMenuShown = 0;
                        clip_area = window;
                        gZoomedOut = zoom;
                        // The middle of the map, from where the view steps every way.
                        center_view_on_hex_number(make_hex_num(gMapDesc.xsize / 2, gMapDesc.ysize / 2));
                        if (bar) {
                            show_menu_bar();
                        }
                        s.make();
                        forget_view_terrain();
                        (void)drawn_over(0);
                        (void)drawn_over(0);
                        if (s.after) {
                            s.after();
                        }
                        for (int i = 0; i < 3; ++i) {
                            if (fresh) {
                                forget_view_terrain();
                            }
                            ASSERT_EQ(scroll_view_one_step(nullptr, steps[i]), 0);
                            if (fresh == 2) {
                                forget_view_terrain();
                                (void)drawn_over(0);
                            }
                            shown[fresh][i] = screen_;
                            if (i == 0 && s.between) {
                                s.between();
                            }
                        }
                    }
                    // A scroll moves what the screen shows: a change behind the picture's back moves with it.
                    const bool as_redrawn = !s.after && !s.between;
                    for (int i = 0; i < 3; ++i) {
                        EXPECT_TRUE(shown[0][i] == shown[1][i]) << "scroll " << i;
                        if (as_redrawn) {
                            EXPECT_TRUE(shown[0][i] == shown[2][i]) << "scroll " << i << " against a redraw";
                        }
                    }
                }
            }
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
