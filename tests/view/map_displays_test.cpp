// The map's displays switched from the menu: the terrain numbers for a unit
// (fire power, the two covers, the morale boost), the terrain modifiers'
// pictures, the times-defended markers, the sight range and the three
// line-of-sight tools; and the night art that a change of light loads, at
// the battle's start and through a whole battle's walk.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/vok/vok_tables.h"
#include "platform/bitmap_font.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/rest_and_supply.h"
#include "rules/vok/turn_changeover.h"
#include "tests/rules/started_battle_fixture.h"
#include "view/hex_tiles.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/screen_sprites.h"
#include "view/terrain_modifier_sprites.h"
#include "view/unit_selection.h"
#include "view/view_hooks.h"
#include "view/vok/vok_map_clicks.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_unit_sprites.h"
#include "view_pictures.h"

namespace {

class MapDisplays : public StartedDemoBattle {
protected:
    void SetUp() override
    {
        StartedDemoBattle::SetUp();
        use_demo_pictures();
        install_view_hooks();
        back_buffer = back_.data();
        set_up_demo_map_view(screen_.data());
        load_demo();
        VOK_build_unit_sprites();
        load_fonts();
        GameType = 3;
        AutoPlay = 0;
        CurrentPlayer = 0;
        humanside = LocalSide = 0;
        // The first unit of side 0 on the map, the view centred on it.
        for (int u = 0; u < gNumUnits && unit_ < 0; ++u) {
            if (gUnitDataTable[u].side == 0 && gUnitDataTable[u].arrival_turn == 0 && gUnitDataTable[u].hex >= 0) {
                unit_ = u;
            }
        }
        ASSERT_GE(unit_, 0);
        CurrentUnit = unit_;
        split_hex_num(gUnitDataTable[unit_].hex, &column_, &row_);
        gZoomedOut = 0;
        center_view_on_hex_number(gUnitDataTable[unit_].hex);
    }
    void TearDown() override
    {
        only_overlay(-1);
        screen_buffer = nullptr;
        back_buffer = nullptr;
        StartedDemoBattle::TearDown();
    }
    // The one hex-information overlay on (-1: none).
    static void only_overlay(int command)
    {
        for (int& flag : vok_overlay_flags) {
            flag = 0;
        }
        if (command >= 0) {
            toggle_vok_hex_info_overlay(command);
        }
    }
    std::vector<std::uint8_t> draw()
    {
        std::memset(screen_buffer, 0, SCREEN_BYTES);
        redraw_visible_map(screen_buffer);
        return {screen_buffer, screen_buffer + SCREEN_BYTES};
    }
    void picture(const std::string& name)
    {
        std::string error;
        ASSERT_TRUE(write_screen_png(name, screen_buffer, SCREEN_PITCH, SCREEN_ROWS, SCREEN_PITCH,
                                     demo_picture_palette("hex1.lbm"), &error))
            << error;
    }
    // The pixels that differ between two pictures inside a box of the hex at
    // (column, row): left, top, width, height relative to its screen place.
    int changed_in(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int column, int row,
                   int left, int top, int width, int height) const
    {
        int x = 0;
        int y = 0;
        if (gZoomedOut) {
            VOK_get_half_hex_screen_pos(column, row, &x, &y);
        } else {
            hex_to_screen_pos(column, row, &x, &y);
        }
        int n = 0;
        for (int py = y + top; py < y + top + height; ++py) {
            for (int px = x + left; px < x + left + width; ++px) {
                if (px >= 0 && py >= 0 && px < SCREEN_PITCH && py < SCREEN_ROWS) {
                    const std::size_t i = static_cast<std::size_t>(py) * SCREEN_PITCH + static_cast<std::size_t>(px);
                    n += a[i] != b[i];
                }
            }
        }
        return n;
    }
    int unit_ = -1;
    int column_ = 0;
    int row_ = 0;
    std::vector<std::uint8_t> screen_ = std::vector<std::uint8_t>(SCREEN_BYTES);
    std::vector<std::uint8_t> back_ = std::vector<std::uint8_t>(SCREEN_BYTES);
};

// Each number of the ground or the unit shows in its own place of the hex,
// for the hex's unit at full zoom; the other places stay as they were.
TEST_F(MapDisplays, EachNumberOverlayWritesInItsPlaceOfTheHex)
{
    const struct {
        const char* name;
        int command;
        int top;  // the text's top, full zoom
    } cases[] = {
        {"firepower", 40156, 5}, {"natural-cover", 40157, 5}, {"prepared-cover", 40160, 27},
        {"morale-boost", 40170, 49},
    };
    const std::vector<std::uint8_t> plain = draw();
    for (const auto& c : cases) {
        only_overlay(c.command);
        ASSERT_EQ(vok_overlay_on(c.command), 1) << c.name;
        const std::vector<std::uint8_t> shown = draw();
        picture(std::string("battle-map-overlay-") + c.name);
        EXPECT_GT(changed_in(plain, shown, column_, row_, 25, c.top, 40, 9), 0) << c.name;
        // Nothing is written in the other rows of numbers.
        for (const int other : {5, 27, 49}) {
            if (other != c.top) {
                EXPECT_EQ(changed_in(plain, shown, column_, row_, 25, other + 1, 40, 7), 0) << c.name << " at " << other;
            }
        }
        only_overlay(-1);
    }
    // The ground's numbers stand on every hex, those of a unit only on its own.
    only_overlay(40157);
    const std::vector<std::uint8_t> covers = draw();
    const int empty_column = column_ + 1 < gMapDesc.xsize ? column_ + 1 : column_ - 1;
    if (gWorld[empty_column][row_].num_units == 0) {
        EXPECT_GT(changed_in(plain, covers, empty_column, row_, 25, 5, 40, 9), 0);
        only_overlay(40156);
        EXPECT_EQ(changed_in(plain, draw(), empty_column, row_, 25, 5, 40, 9), 0);
    }
    // Without a selected unit there is no ground number either.
    only_overlay(40157);
    CurrentUnit = -1;
    EXPECT_EQ(changed_in(plain, draw(), empty_column, row_, 25, 5, 40, 9), 0);
}

// A hex that names a terrain modifier shows its picture at both zooms, by day
// and, after a change of light, from the night sheet; a hex without one does not.
TEST_F(MapDisplays, TheTerrainModifiersArePicturedOverTheirHexes)
{
    ASSERT_EQ(terr_mod_sprites_light, 0) << "loaded with the battle";
    const int column = column_ + 1 < gMapDesc.xsize ? column_ + 1 : column_ - 1;
    CurrentUnit = -1;
    for (int zoom = 0; zoom < 2; ++zoom) {
        gZoomedOut = zoom;
        center_view_on_hex_number(make_hex_num(column, row_));
        const std::vector<std::uint8_t> plain = draw();
        gWorld[column][row_].terrain_modifier = 9;  // a rail fence
        const std::vector<std::uint8_t> fenced = draw();
        const int w = zoom ? HALF_TILE_W : FULL_TILE_W;
        const int h = zoom ? HALF_TILE_H : FULL_TILE_H;
        EXPECT_GT(changed_in(plain, fenced, column, row_, 0, 0, w, h), 0) << zoom;
        EXPECT_EQ(changed_in(plain, fenced, column, row_ + 2, 0, 0, w, h), 0) << zoom;
        picture(std::string("battle-map-terrain-modifier-") + (zoom ? "half" : "full"));
        gWorld[column][row_].terrain_modifier = NO_NOTHING;
    }
    gZoomedOut = 0;
    const std::vector<std::uint8_t> day(terr_mod_slots[9].pixels, terr_mod_slots[9].pixels + FULL_TILE_BYTES);
    for (int t = 0; t < gNumTurnTimes; ++t) {
        if (gTurnTimes[static_cast<std::size_t>(t)].night == 1) {
            currenttime = t;
        }
    }
    reload_light_art();
    EXPECT_EQ(terr_mod_sprites_light, 1);
    EXPECT_NE(std::memcmp(day.data(), terr_mod_slots[9].pixels, FULL_TILE_BYTES), 0) << "the night sheet";
}

// A unit attacked this turn shows its count only while the markers are on.
TEST_F(MapDisplays, TheTimesDefendedMarkersShowWhileSwitchedOn)
{
    gUnitDataTable[unit_].combats_this_turn = 2;
    const std::vector<std::uint8_t> off = draw();
    toggle_times_defended_markers();
    ASSERT_EQ(times_defended_shown, 1);
    const std::vector<std::uint8_t> on = draw();
    picture("battle-map-times-defended");
    // The marker's discs stand in the hex's upper left quarter.
    EXPECT_GT(changed_in(off, on, column_, row_, 14, 6, 26, 20), 0);
    gUnitDataTable[unit_].combats_this_turn = 0;
    EXPECT_EQ(changed_in(off, draw(), column_, row_, 0, 0, FULL_TILE_W, FULL_TILE_H), 0);
    toggle_times_defended_markers();
    EXPECT_EQ(times_defended_shown, 0);
}

// Show Los shades what the selected unit does not see; Show Los Path and
// Check Los take the next left click; each switches the others' tool off.
TEST_F(MapDisplays, TheSightToolsShadeWhatTheSelectedUnitDoesNotSee)
{
    FOW = 1;
    LOS = 1;
    const std::vector<std::uint8_t> plain = draw();
    ASSERT_EQ(toggle_los_display(40128), 1);
    EXPECT_EQ(show_los_path, 0);
    EXPECT_EQ(check_los, 0);
    // Next to the unit all is seen; far beyond its sight nothing is.
    const int near_column = column_ + 1 < gMapDesc.xsize ? column_ + 1 : column_ - 1;
    ASSERT_EQ(gWorld[near_column][row_].visibility_mark, 1);
    EXPECT_EQ(changed_in(plain, draw(), near_column, row_, 20, 15, 30, 30), 0) << "seen";
    int far_column = -1;
    int far_row = -1;
    for (int x = 0; x < gMapDesc.xsize && far_column < 0; ++x) {
        for (int y = 2; y < gMapDesc.ysize - 2; ++y) {
            if (gWorld[x][y].num_units == 0 && gWorld[x][y].visibility_mark == 0) {
                far_column = x;
                far_row = y;
                break;
            }
        }
    }
    ASSERT_GE(far_column, 0);
    center_view_on_hex_number(make_hex_num(far_column, far_row));
    (void)toggle_los_display(40128);
    const std::vector<std::uint8_t> far_plain = draw();
    ASSERT_EQ(toggle_los_display(40128), 1);
    const std::vector<std::uint8_t> far_shaded = draw();
    picture("battle-map-show-los");
    EXPECT_GT(changed_in(far_plain, far_shaded, far_column, far_row, 20, 15, 30, 30), 100) << "shaded";
    EXPECT_EQ(toggle_los_display(40128), 0);
    EXPECT_EQ(changed_in(far_plain, draw(), far_column, far_row, 0, 0, FULL_TILE_W, FULL_TILE_H), 0);
    center_view_on_hex_number(gUnitDataTable[unit_].hex);

    for (const int tool : {40129, 40130}) {
        ASSERT_EQ(toggle_los_display(tool), 1);
        EXPECT_EQ(show_los_path, tool == 40129 ? 1 : 0);
        EXPECT_EQ(check_los, tool == 40130 ? 1 : 0);
        draw();
        picture(tool == 40129 ? "battle-map-los-path" : "battle-map-check-los");
        EXPECT_EQ(toggle_los_display(tool), 0);
        EXPECT_EQ(show_los_path + check_los, 0);
    }
}

// A gun in line shows its sight range in place of its movement area.
TEST_F(MapDisplays, AGunInLineShowsItsSightRange)
{
    shell_hooks.map_display_option = [](int option) { return option == MAP_SHOW_MOVE_AREA ? 1 : 0; };
    int gun = -1;
    for (int u = 0; u < gNumUnits && gun < 0; ++u) {
        const int c = unit_type(u).unit_class;
        if (gUnitDataTable[u].side == 0 && c >= 7 && c <= 10 && gUnitDataTable[u].arrival_turn == 0) {
            gun = u;
        }
    }
    if (gun < 0) {
        GTEST_SKIP() << "the demo battle has no gun of side 0";
    }
    gUnitDataTable[gun].formation = 1;
    CurrentUnit = gun;
    VOK_mark_hexes_seen_by_unit(gun);
    for (int x = 0; x < gMapDesc.xsize; ++x) {
        for (int y = 0; y < gMapDesc.ysize; ++y) {
            gWorld[x][y].map_mark = 1;  // every hex reachable: only the sight shades
        }
    }
    center_view_on_hex_number(gUnitDataTable[gun].hex);
    draw();
    picture("battle-map-sight-range");
    EXPECT_TRUE(VOK_shows_sight_range(gun));
    gUnitDataTable[gun].formation = 0;
    EXPECT_FALSE(VOK_shows_sight_range(gun));
}

// The battle walked part by part at one machine: every new turn whose light
// differs from the last one's loads the map's art once, for the new light.
TEST_F(MapDisplays, AWholeBattleReloadsTheArtOncePerChangeOfLight)
{
    int night_turns = 0;
    int changes = 0;
    const int reloads = light_art_reloads;
    ASSERT_EQ(hex_pictures_at_night, vok_map_is_night());
    for (int part = 0; part < 200 && BattlePhase != PHASE_BATTLE_RESULT; ++part) {
        const int turn = currentturn;
        const bool was_night = vok_map_is_night() != 0;
        send_game_message(make_end_turn_message(CurrentPlayer, SUPPLY_NONE));
        process_game_messages();
        if (BattlePhase == PHASE_BATTLE_RESULT) {
            break;
        }
        if (currentturn != turn && was_night != (vok_map_is_night() != 0)) {
            ++changes;
        }
        EXPECT_EQ(light_art_reloads - reloads, changes) << "turn " << currentturn;
        ASSERT_EQ(hex_pictures_at_night, vok_map_is_night()) << "turn " << currentturn;
        EXPECT_EQ(terr_mod_sprites_light, vok_map_is_night());
        if (vok_map_is_night() && night_turns++ == 0) {
            // The first night turn is drawn from the night pages.
            const int tile = gWorld[column_][row_].tile_index;
            const TileDesc& t = gTileDesc[static_cast<std::size_t>(tile)];
            std::vector<std::uint8_t> page(SCREEN_BYTES);
            const std::string path = std::string(IRONVALE_DEMO_PICS) + "/nhex" + std::to_string(t.graphic_page + 1) + ".lbm";
            ASSERT_EQ(load_lbm(path.c_str(), page.data(), nullptr), PICTURE_LOADED);
            const std::uint8_t* sprite = tile_sprite(tile, 0);
            ASSERT_NE(sprite, nullptr);
            const std::ptrdiff_t in_sprite = std::ptrdiff_t{30} * FULL_TILE_W + 20;
            const std::ptrdiff_t in_page = static_cast<std::ptrdiff_t>(t.page_row * FULL_TILE_H + 30) * SCREEN_PITCH +
                                           static_cast<std::ptrdiff_t>(t.page_column) * FULL_TILE_W + 20;
            EXPECT_EQ(std::memcmp(sprite + in_sprite, page.data() + in_page, 30), 0);
            CurrentUnit = -1;
            gZoomedOut = 0;
            center_view_on_hex_number(make_hex_num(column_, row_));
            draw();
            picture("battle-map-night-turn");
        }
    }
    EXPECT_GE(changes, 1) << "a battle into its night";
    EXPECT_GT(night_turns, 0);
}

}  // namespace
