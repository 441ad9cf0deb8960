// The vok map on screen: tiles cut from pages whose pixels say where they
// came from, only the tiles in use cached, a tile without a sprite loaded on
// demand, masked overlays, the map drawn at both zooms (golden digests of a
// small map), the strip scroll against a full redraw, the view tests, the
// visibility of units and the centring; the demo battle is written as
// pictures at both zooms, by day and by night.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/demo_battle_fixture.h"
#include "data/game_state.h"
#include "data/hex_math.h"
#include "data/hex_patterns.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/vok/vok_tables.h"
#include "platform/digest.h"
#include "platform/hooks.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "platform/system_box.h"
#include "rules/message_layer.h"
#include "view/hex_tiles.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/map_window.h"
#include "view/screen_sprites.h"
#include "view/unit_selection.h"
#include "view/vok/vok_map_view.h"
#include "view_pictures.h"

namespace {

// The demo battle loaded with its pictures, the map window's geometry set up
// and the screen buffer in place.
class DemoMap : public DemoBattleFixture {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        use_demo_pictures();
        load_demo();
        back_buffer = back_.data();
        set_up_demo_map_view(screen_.data());
        set_view_origin(0, 0);
    }
    void TearDown() override
    {
        screen_buffer = nullptr;
        back_buffer = nullptr;
        DemoBattleFixture::TearDown();
    }
    void redraw()
    {
        std::memset(screen_buffer, 0, SCREEN_BYTES);
        redraw_visible_map(screen_buffer);
    }
    // The pixels of the map view left unpainted, its edges aside.
    static int unpainted_pixels()
    {
        int unpainted = 0;
        for (int y = map_view_y + 30; y < map_view_y + map_view_bottom - 30; ++y) {
            for (int x = map_view_x + 20; x < map_view_x + map_view_right - 20; ++x) {
                unpainted += screen_buffer[y * SCREEN_PITCH + x] == 0;
            }
        }
        return unpainted;
    }
    std::uint64_t view_digest() const
    {
        Digest d;
        for (int y = map_view_y; y < map_view_y + map_view_bottom; ++y) {
            d.add_bytes(screen_.data() + static_cast<std::ptrdiff_t>(y) * SCREEN_PITCH + map_view_x,
                        static_cast<std::size_t>(map_view_right));
        }
        return d.value();
    }
    std::vector<std::uint8_t> screen_ = std::vector<std::uint8_t>(SCREEN_BYTES);
    std::vector<std::uint8_t> back_ = std::vector<std::uint8_t>(SCREEN_BYTES);
};

TEST_F(DemoMap, OnlyTheTilesInUseAreCachedAndThePagesAreFreed)
{
    int cached = 0;
    for (int tile = 0; tile < gNumTiles; ++tile) {
        const bool in_use = gTileDesc[static_cast<std::size_t>(tile)].in_use != 0;
        EXPECT_EQ(tile_sprite(tile, 0) != nullptr, in_use) << tile;
        EXPECT_EQ(tile_sprite(tile, 1) != nullptr, in_use) << tile;
        cached += in_use;
    }
    EXPECT_GT(cached, 10);
    for (int page = 0; page < NUM_HEX_PAGES; ++page) {
        EXPECT_EQ(vok_hex_sprite_buffer[page], nullptr);
        EXPECT_EQ(vok_half_sprite_buffer[page], nullptr);
    }
}

// The editor's start loads the pages of the tiles in use only and frees
// them; a tile its tools then lay is read from its page all the same.
TEST_F(DemoMap, InTheEditorATileOnAPageNotLoadedIsReadForIt)
{
    int unused = -1;
    for (int tile = 0; tile < gNumTiles && unused < 0; ++tile) {
        const TileDesc& t = gTileDesc[static_cast<std::size_t>(tile)];
        if (!t.in_use && t.overlay != 0 && vok_hex_sprite_buffer[t.graphic_page] == nullptr) {
            unused = tile;
        }
    }
    ASSERT_GE(unused, 0);
    gEditMode = 1;
    ASSERT_TRUE(set_hex_overlay(gWorld[2][2], gTileDesc[static_cast<std::size_t>(unused)].id, unused));
    int x = 0;
    int y = 0;
    VOK_draw_hex_terrain(2, 2, &x, &y, screen_buffer);
    gEditMode = 0;
    EXPECT_NE(tile_sprite(unused, 0), nullptr);
    EXPECT_NE(tile_sprite(unused, 1), nullptr);
}

TEST_F(DemoMap, ABaseTileWithoutASpriteIsLoadedOnDemand)
{
    // A hex given a tile no hex used before: its pages are read for it alone.
    int unused = -1;
    for (int tile = 0; tile < gNumTiles && unused < 0; ++tile) {
        if (!gTileDesc[static_cast<std::size_t>(tile)].in_use &&
            gTileDesc[static_cast<std::size_t>(tile)].overlay == 0) {
            unused = tile;
        }
    }
    ASSERT_GE(unused, 0);
    gWorld[2][2].tile_index = unused;
    int x = 0;
    int y = 0;
    VOK_draw_hex_terrain(2, 2, &x, &y, screen_buffer);
    EXPECT_NE(tile_sprite(unused, 0), nullptr);
    EXPECT_NE(tile_sprite(unused, 1), nullptr);
    EXPECT_TRUE(shown_system_boxes().empty());
    for (int page = 0; page < NUM_HEX_PAGES; ++page) {
        EXPECT_EQ(vok_hex_sprite_buffer[page], nullptr);
    }
}

TEST_F(DemoMap, ATileIndexOffTheTableDrawsNothingAndStopsNothing)
{
    gWorld[1][1].tile_index = gNumTiles + 5;
    gWorld[1][2].tile_index = -3;
    std::memset(screen_buffer, 0, SCREEN_BYTES);
    int x = 0;
    int y = 0;
    VOK_draw_hex_terrain(1, 1, &x, &y, screen_buffer);
    VOK_draw_hex_terrain(1, 2, &x, &y, screen_buffer);
    EXPECT_TRUE(shown_system_boxes().empty());
}

// Every straight step at both zooms: the picture after a strip scroll equals
// a full redraw at the new origin.
TEST_F(DemoMap, OneStripScrollGivesTheSamePictureAsAFullRedraw)
{
    const struct {
        int zoom;
        int direction;
        int column;
        int row;
    } cases[] = {
        {0, SCROLL_UP, 5, 5},    {0, SCROLL_DOWN, 5, 5}, {0, SCROLL_RIGHT, 5, 5}, {0, SCROLL_LEFT, 5, 5},
        {0, SCROLL_RIGHT, 6, 4}, {0, SCROLL_LEFT, 6, 4}, {1, SCROLL_UP, 4, 6},    {1, SCROLL_DOWN, 4, 6},
        {1, SCROLL_RIGHT, 4, 6}, {1, SCROLL_LEFT, 5, 6}, {1, SCROLL_RIGHT, 5, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " direction " << c.direction << " from " << c.column
                                        << "," << c.row);
        gZoomedOut = c.zoom;
        if (c.zoom) {
            VOK_set_view_origin_half(c.column, c.row);
        } else {
            set_view_origin(c.column, c.row);
        }
        redraw();
        ASSERT_EQ(scroll_view_one_step(nullptr, c.direction), 0);
        const std::vector<std::uint8_t> scrolled = screen_;
        const int column = map_origin_x;
        const int row = map_origin_y;
        if (c.zoom) {
            VOK_set_view_origin_half(column, row);
        } else {
            set_view_origin(column, row);
        }
        redraw();
        int differing = 0;
        for (int y = map_view_y; y < map_view_y + map_view_bottom; ++y) {
            for (int x = map_view_x; x < map_view_x + map_view_right; ++x) {
                differing += scrolled[static_cast<std::size_t>(y) * SCREEN_PITCH + static_cast<std::size_t>(x)] !=
                             screen_[static_cast<std::size_t>(y) * SCREEN_PITCH + static_cast<std::size_t>(x)];
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(DemoMap, InViewAndMarginTestsCheckBothEnds)
{
    set_view_origin(3, 2);
    const int nc = view_columns();
    const int nr = view_rows();
    EXPECT_EQ(is_hex_in_view(make_hex_num(3, 2)), 1);
    EXPECT_EQ(is_hex_in_view(make_hex_num(2, 2)), 0);
    EXPECT_EQ(is_hex_in_view(make_hex_num(3, 1)), 0);
    EXPECT_EQ(is_hex_in_view(make_hex_num(3 + nc - 1, 2 + nr - 1)), 1);
    EXPECT_EQ(is_hex_in_view(make_hex_num(3 + nc, 2)), 0);
    EXPECT_EQ(is_hex_in_view(make_hex_num(3, 2 + nr)), 0);
    EXPECT_EQ(is_hex_in_view(-1), 0);
    // The margin: columns origin + 2 .. origin + NC - 2, rows origin + 1 .. origin + NR - 2.
    EXPECT_EQ(is_hex_inside_view_margin(make_hex_num(3 + 2, 2 + 1)), 1);
    EXPECT_EQ(is_hex_inside_view_margin(make_hex_num(3 + 1, 2 + 1)), 0);
    EXPECT_EQ(is_hex_inside_view_margin(make_hex_num(3 + nc - 2, 2 + nr - 2)), 1);
    EXPECT_EQ(is_hex_inside_view_margin(make_hex_num(3 + nc - 1, 2 + 1)), 0);
    EXPECT_EQ(is_hex_inside_view_margin(make_hex_num(3 + 2, 2)), 0);
    EXPECT_EQ(is_hex_inside_view_margin(make_hex_num(3 + 2, 2 + nr - 1)), 0);
}

TEST_F(DemoMap, AMapSmallerThanTheHalfSizeViewKeepsItsOriginAtZero)
{
    gZoomedOut = 1;
    gMapDesc.xsize = 20;
    gMapDesc.ysize = 10;
    center_view_on_hex_number(make_hex_num(15, 8));
    EXPECT_EQ(map_origin_x, 0);
    EXPECT_EQ(map_origin_y, 0);
    gMapDesc.xsize = 40;
    gMapDesc.ysize = 30;
    map_origin_x = 30;
    map_origin_y = 29;
    clamp_view_origin();
    EXPECT_EQ(map_origin_x, 16);
    EXPECT_EQ(map_origin_y, 16);  // two rows less than the view alone allows
}

TEST_F(DemoMap, UnitsAreSeenWithTheEyesOfTheSidePlayedHere)
{
    FOW = 1;
    int own = -1;
    int enemy = -1;
    for (int u = 0; u < gNumUnits; ++u) {
        (gUnitDataTable[u].side == 0 ? own : enemy) = u;
    }
    ASSERT_GE(own, 0);
    ASSERT_GE(enemy, 0);
    gUnitDataTable[enemy].spotted = 0;
    humanside = 0;
    LocalSide = 0;
    const struct {
        int session, current_player, own_seen, enemy_seen;
    } cases[] = {
        {0, 0, 1, 0},                // against the computer: side 0 is played here, whoever moves
        {0, 1, 1, 0}, {1, 1, 0, 1},  // hot seat: the side to move
        {1, 0, 1, 0}, {3, 1, 1, 0},  // two machines: the side of this machine
    };
    for (const auto& c : cases) {
        gSessionType = c.session;
        CurrentPlayer = c.current_player;
        EXPECT_EQ(VOK_is_unit_visible(own), c.own_seen) << c.session << " " << c.current_player;
        EXPECT_EQ(VOK_is_unit_visible(enemy), c.enemy_seen) << c.session << " " << c.current_player;
    }
    gSessionType = 0;
    gUnitDataTable[enemy].spotted = 1;
    EXPECT_EQ(VOK_is_unit_visible(enemy), 1);
    FOW = 0;
    gUnitDataTable[enemy].spotted = 0;
    EXPECT_EQ(VOK_is_unit_visible(enemy), 1);
}

TEST_F(DemoMap, TheHiddenEnemyIsNotOutlined)
{
    FOW = 1;
    humanside = 0;
    gSessionType = 0;
    int enemy = -1;
    for (int u = 0; u < gNumUnits; ++u) {
        if (gUnitDataTable[u].side == 1 && gUnitDataTable[u].hex >= 0) {
            enemy = u;
        }
    }
    ASSERT_GE(enemy, 0);
    gUnitDataTable[enemy].spotted = 0;
    int column = 0;
    int row = 0;
    split_hex_num(gUnitDataTable[enemy].hex, &column, &row);
    gWorld[column][row].num_units = 1;
    gWorld[column][row].unit_num[0] = enemy;
    center_view_on_hex_number(gUnitDataTable[enemy].hex);
    CurrentUnit = 0;
    EnemyHex = gUnitDataTable[enemy].hex;
    std::memset(screen_buffer, 0, SCREEN_BYTES);
    VOK_draw_selection_marks();
    int x = 0;
    int y = 0;
    hex_to_screen_pos(column, row, &x, &y);
    int enemy_marks = 0;
    for (int py = std::max(0, y - 1); py < y + 60 && py < SCREEN_ROWS; ++py) {
        for (int px = std::max(0, x); px < x + 71 && px < SCREEN_PITCH; ++px) {
            enemy_marks += screen_buffer[py * SCREEN_PITCH + px] == MARK_ENEMY;
        }
    }
    EXPECT_EQ(enemy_marks, 0);
    gUnitDataTable[enemy].spotted = 1;
    VOK_draw_selection_marks();
    for (int py = std::max(0, y - 1); py < y + 60 && py < SCREEN_ROWS; ++py) {
        for (int px = std::max(0, x); px < x + 71 && px < SCREEN_PITCH; ++px) {
            enemy_marks += screen_buffer[py * SCREEN_PITCH + px] == MARK_ENEMY;
        }
    }
    EXPECT_GT(enemy_marks, 0);
}

TEST_F(DemoMap, TheDemoBattleIsPicturedAtBothZoomsByDayAndNight)
{
    std::string error;
    for (int night = 0; night < 2; ++night) {
        int night_time = -1;
        for (int t = 0; t < gNumTurnTimes; ++t) {
            if (gTurnTimes[static_cast<std::size_t>(t)].night == (night ? 1 : 0) && night_time < 0) {
                night_time = t;
            }
        }
        ASSERT_GE(night_time, 0);
        currenttime = night_time;
        VOK_free_hex_graphics();
        init_hex_cursor_sprites();
        VOK_load_misc_map_sprites();
        VOK_load_hex_sprite_pages(1);
        EXPECT_EQ(hex_pictures_at_night, night);
        const Palette palette = demo_picture_palette("hex1.lbm");
        for (int zoom = 0; zoom < 2; ++zoom) {
            gZoomedOut = zoom;
            center_view_on_hex_number(make_hex_num(20, 15));
            redraw();
            const std::string name =
                std::string("battle-map-") + (zoom ? "half" : "full") + "-" + (night ? "night" : "day");
            ASSERT_TRUE(write_screen_png(name, screen_buffer, SCREEN_PITCH, SCREEN_ROWS, SCREEN_PITCH, palette, &error))
                << error;
            // Every pixel of the map view is painted: the tiles join without gaps.
            EXPECT_EQ(unpainted_pixels(), 0) << name;
        }
    }
}

// The demo campaign's battles, each pictured whole at half zoom by day.
TEST_F(DemoMap, TheCampaignBattlesArePicturedAtHalfZoom)
{
    std::string error;
    const Palette palette = demo_picture_palette("hex1.lbm");
    for (const char* battle : {"wrenford", "eldenmill", "harrowgap"}) {
        ASSERT_TRUE(load_scenario_files((std::string(battle) + ".nsc").c_str(), &error)) << error;
        currenttime = 1;
        set_map_scroll_limits();
        gZoomedOut = 1;
        center_view_on_hex_number(make_hex_num(gMapDesc.xsize / 2, gMapDesc.ysize / 2));
        redraw();
        ASSERT_TRUE(write_screen_png(std::string("campaign-") + battle, screen_buffer, SCREEN_PITCH, SCREEN_ROWS,
                                     SCREEN_PITCH, palette, &error))
            << error;
        EXPECT_EQ(unpainted_pixels(), 0) << battle;
    }
}

// Selecting an own unit works out its movement area, so the map greys out
// only what it cannot reach; an enemy is only shown, and without the option
// or while the computer moves no area is worked out.
TEST_F(DemoMap, SelectingAnOwnUnitGreysOutOnlyWhatItCannotReach)
{
    shell_hooks.map_display_option = [](int option) { return option == MAP_SHOW_MOVE_AREA ? 1 : 0; };
    CurrentPlayer = 0;
    AutoPlay = 0;
    int own = -1;
    int enemy = -1;
    for (int u = 0; u < gNumUnits; ++u) {
        const UnitData& unit = gUnitDataTable[u];
        if (unit.hex < 0) {
            continue;
        }
        if (unit.side == 0 && unit.move_points > 0 && own < 0) {
            own = u;
        } else if (unit.side == 1 && enemy < 0) {
            enemy = u;
        }
    }
    ASSERT_GE(own, 0);
    ASSERT_GE(enemy, 0);
    int column = 0;
    int row = 0;
    split_hex_num(gUnitDataTable[own].hex, &column, &row);
    center_view_on_hex_number(gUnitDataTable[own].hex);
    auto marked_hexes = [] {
        int n = 0;
        for (int x = 0; x < gMapDesc.xsize; ++x) {
            for (int y = 0; y < gMapDesc.ysize; ++y) {
                n += gWorld[x][y].map_mark;
            }
        }
        return n;
    };
    ASSERT_EQ(marked_hexes(), 0);

    // The unit's own hex as the map shows it with no unit selected.
    CurrentUnit = -1;
    redraw();
    int x = 0;
    int y = 0;
    hex_to_screen_pos(column, row, &x, &y);
    auto hex_inside = [&](const std::vector<std::uint8_t>& picture) {
        std::vector<std::uint8_t> inside;
        for (int py = y + 15; py < y + 45; ++py) {
            const std::ptrdiff_t line = static_cast<std::ptrdiff_t>(py) * SCREEN_PITCH + x;
            inside.insert(inside.end(), picture.begin() + line + 20, picture.begin() + line + 50);
        }
        return inside;
    };
    const std::vector<std::uint8_t> unselected = hex_inside(screen_);

    AutoPlay = 1;
    select_unit(-1, own, 0);
    EXPECT_EQ(CurrentUnit, own);
    EXPECT_EQ(marked_hexes(), 0) << "an area worked out while the computer moves";
    AutoPlay = 0;
    select_unit(-1, enemy, 0);
    EXPECT_EQ(EnemyUnit, enemy);
    EXPECT_EQ(CurrentUnit, own);
    EXPECT_EQ(marked_hexes(), 0) << "an area worked out for an enemy";
    select_unit(-1, gNumUnits, 0);
    select_unit(-1, -5, 0);
    EXPECT_EQ(CurrentUnit, own);

    select_unit(-1, own, 0);
    EXPECT_EQ(gWorld[column][row].map_mark, 1);
    const int reached = marked_hexes();
    EXPECT_GT(reached, 1);
    EXPECT_LT(reached, gMapDesc.xsize * gMapDesc.ysize);
    redraw();
    EXPECT_EQ(hex_inside(screen_), unselected) << "the unit's own hex is greyed out";

    // A hex out of reach in view is greyed: its picture differs from the plain one.
    int far_column = -1;
    int far_row = -1;
    for (int c = map_origin_x; c < map_origin_x + view_columns() && far_column < 0; ++c) {
        for (int r = map_origin_y; r < map_origin_y + view_rows() - 1; ++r) {
            if (c >= 0 && r >= 0 && c < gMapDesc.xsize && r < gMapDesc.ysize && gWorld[c][r].map_mark == 0) {
                far_column = c;
                far_row = r;
                break;
            }
        }
    }
    ASSERT_GE(far_column, 0);
    hex_to_screen_pos(far_column, far_row, &x, &y);
    const std::vector<std::uint8_t> greyed = hex_inside(screen_);
    CurrentUnit = -1;
    redraw();
    EXPECT_NE(hex_inside(screen_), greyed);

    // Without the option the selection works out no area.
    shell_hooks.map_display_option = [](int) { return 0; };
    for (int c = 0; c < gMapDesc.xsize; ++c) {
        for (int r = 0; r < gMapDesc.ysize; ++r) {
            gWorld[c][r].map_mark = 0;
        }
    }
    select_unit_and_refresh(-1, own);
    EXPECT_EQ(CurrentUnit, own);
    EXPECT_EQ(marked_hexes(), 0);
}

// The grey-out lets the ground show through every other pixel at both sizes
// (halving the full cell would make it solid).
TEST_F(DemoMap, TheGreyOutIsACheckerAtBothZooms)
{
    const int shade = map_marker_slot(MARKER_SHADE);
    for (const SpriteSlot* slot : {&map_marker_slots[shade], &half_map_marker_slots[shade]}) {
        ASSERT_NE(slot->pixels, nullptr);
        int drawn = 0;
        int side_by_side = 0;
        for (int y = 0; y < slot->height; ++y) {
            const std::uint8_t* row = slot->pixels + static_cast<std::ptrdiff_t>(y) * slot->width;
            for (int x = 0; x < slot->width; ++x) {
                drawn += row[x] != 0;
                side_by_side += x > 0 && row[x] != 0 && row[x - 1] != 0;
            }
        }
        EXPECT_GT(drawn, slot->width * slot->height / 4) << slot->width;
        EXPECT_EQ(side_by_side, 0) << slot->width;
    }
}

// The index of the tile with the id, or -1.
int tile_with_id(int id)
{
    for (int i = 0; i < gNumTiles; ++i) {
        if (gTileDesc[static_cast<std::size_t>(i)].id == id) {
            return i;
        }
    }
    return -1;
}

// A ridge (page 8, mask flag 256) over a slope is blended into the slope's
// ground where its hex's overlay value asks: the ridge's own sprite, with the
// light piece where the slope's mask says 137 and the shadow piece where it
// says 128; with the value 0, and for a page-8 overlay without the flag, the
// overlay's own sprite. Pictured at both zooms, a row of blended ridges above
// a row of plain ones.
TEST_F(DemoMap, AMaskedOverlayIsBlendedIntoTheGroundWhereItsHexAsks)
{
    const int slope = tile_with_id(37);
    const int ridge = tile_with_id(577);
    const int wall = tile_with_id(607);
    ASSERT_GE(slope, 0);
    ASSERT_GE(ridge, 0);
    ASSERT_GE(wall, 0);
    ASSERT_EQ(gTileDesc[static_cast<std::size_t>(ridge)].mask_flags & MASK_FLAG_BLEND, MASK_FLAG_BLEND);
    ASSERT_EQ(gTileDesc[static_cast<std::size_t>(wall)].mask_flags & MASK_FLAG_BLEND, 0);
    const auto lay = [&](int column, int row, int overlay, int value) {
        WorldHex& h = gWorld[column][row];
        h.tile_index = slope;
        h.tile_id = gTileDesc[static_cast<std::size_t>(slope)].id;
        for (int i = 0; i < MAX_OVERLAYS; ++i) {
            h.overlay_ids[i] = 99999;
        }
        h.overlay_ids[0] = gTileDesc[static_cast<std::size_t>(overlay)].id;
        h.overlay_index[0] = overlay;
        h.overlay_value = static_cast<std::int8_t>(value);
        h.num_units = 0;
        h.terrain_modifier = 99999;
        h.unit_marker = 0;
        h.victory_points[0] = h.victory_points[1] = 0;
        h.label_id = 99999;
    };
    // The hex drawn alone at full size, on a cleared screen.
    const auto drawn = [&](int column, int row, int* x, int* y) {
        std::memset(screen_buffer, 0, SCREEN_BYTES);
        VOK_draw_hex_terrain(column, row, x, y, screen_buffer);
        std::vector<std::uint8_t> cell(FULL_TILE_BYTES);
        for (int r = 0; r < FULL_TILE_H; ++r) {
            for (int c = 0; c < FULL_TILE_W; ++c) {
                cell[static_cast<std::size_t>(r) * FULL_TILE_W + static_cast<std::size_t>(c)] =
                    screen_buffer[static_cast<std::ptrdiff_t>(*y + r) * SCREEN_PITCH + *x + c];
            }
        }
        return cell;
    };
    gZoomedOut = 0;
    set_view_origin(0, 0);
    int x = 0;
    int y = 0;
    lay(4, 3, ridge, 0);
    (void)drawn(4, 3, &x, &y);  // the pages of the overlay loaded on demand
    const std::vector<std::uint8_t> plain = drawn(4, 3, &x, &y);
    const std::uint8_t* base = tile_sprite(slope, 0);
    const std::uint8_t* own = tile_sprite(ridge, 0);
    ASSERT_NE(base, nullptr);
    ASSERT_NE(own, nullptr);
    for (int i = 0; i < FULL_TILE_BYTES; ++i) {
        ASSERT_EQ(plain[static_cast<std::size_t>(i)], own[i] ? own[i] : base[i]) << "the ridge as it is, at " << i;
    }

    lay(4, 3, ridge, 1);
    const std::vector<std::uint8_t> blended = drawn(4, 3, &x, &y);
    const TileDesc& b = gTileDesc[static_cast<std::size_t>(slope)];
    const TileDesc& t = gTileDesc[static_cast<std::size_t>(ridge)];
    const std::uint8_t* mask = mask_slots[b.graphic_page * CELLS_PER_PAGE + b.page_column * PAGE_ROWS + b.page_row].pixels;
    const std::uint8_t* light = mask_slots[3 * CELLS_PER_PAGE + t.page_column * PAGE_ROWS + t.page_row].pixels;
    const std::uint8_t* shadow = mask_slots[4 * CELLS_PER_PAGE + t.page_column * PAGE_ROWS + t.page_row].pixels;
    ASSERT_NE(mask, nullptr);
    int lit = 0;
    int shaded = 0;
    for (int i = 0; i < FULL_TILE_BYTES; ++i) {
        const int over = mask[i] == MASK_VALUE_PIECE_3 ? light[i] : mask[i] == MASK_VALUE_PIECE_4 ? shadow[i] : own[i];
        ASSERT_EQ(blended[static_cast<std::size_t>(i)], over ? over : base[i]) << "the blended ridge, at " << i;
        lit += mask[i] == MASK_VALUE_PIECE_3 && light[i] != 0 && light[i] != own[i];
        shaded += mask[i] == MASK_VALUE_PIECE_4 && shadow[i] != 0 && shadow[i] != own[i];
    }
    EXPECT_GT(lit, 20) << "the ridge's sunlit side shows";
    EXPECT_GT(shaded, 20) << "the ridge's side in shadow shows";

    lay(4, 3, wall, 1);
    const std::vector<std::uint8_t> walled = drawn(4, 3, &x, &y);
    const std::uint8_t* wall_own = tile_sprite(wall, 0);
    for (int i = 0; i < FULL_TILE_BYTES; ++i) {
        ASSERT_EQ(walled[static_cast<std::size_t>(i)], wall_own[i] ? wall_own[i] : base[i]) << "the wall, at " << i;
    }

    // The picture: ridges running across, blended in the upper row of hexes only.
    for (int c = 1; c < 12; ++c) {
        lay(c, 2, ridge, 1);
        lay(c, 4, ridge, 0);
    }
    std::string error;
    for (int zoom = 0; zoom < 2; ++zoom) {
        gZoomedOut = zoom;
        set_view_origin(0, 0);
        redraw();
        ASSERT_TRUE(write_screen_png(zoom ? "battle-map-masked-ridges-half" : "battle-map-masked-ridges-full",
                                     screen_buffer, SCREEN_PITCH, SCREEN_ROWS, SCREEN_PITCH,
                                     demo_picture_palette("hex1.lbm"), &error))
            << error;
    }
}

// In the editor the view reaches one hex past the map on every side, where
// the edge cell is drawn: a cell of its own on the first page, which no tile
// of the table takes, so the map does not seem to go on past its edges.
TEST_F(DemoMap, TheEditorsEdgeCellIsNoTileOfTheMap)
{
    VOK_load_fallback_hex_pages();
    ASSERT_NE(edge_slot.pixels, nullptr);
    ASSERT_NE(half_edge_slot.pixels, nullptr);
    for (int i = 0; i < gNumTiles; ++i) {
        const TileDesc& t = gTileDesc[static_cast<std::size_t>(i)];
        EXPECT_FALSE(t.graphic_page == EDGE_CELL_PAGE && t.page_column == EDGE_CELL_COLUMN &&
                     t.page_row == EDGE_CELL_ROW)
            << "tile " << t.id << " takes the edge cell";
    }
    // Nothing of the map's ground is in it: no pixel of the plain tiles' colours.
    std::vector<int> ground(256, 0);
    for (int i = 0; i < gNumTiles; ++i) {
        const std::uint8_t* sprite = tile_sprite(i, 0);
        if (sprite && gTileDesc[static_cast<std::size_t>(i)].overlay == 0) {
            for (int p = 0; p < FULL_TILE_BYTES; ++p) {
                ground[sprite[p]] = 1;
            }
        }
    }
    ground[0] = 0;
    int edge_drawn = 0;
    int edge_ground = 0;
    for (int p = 0; p < FULL_TILE_BYTES; ++p) {
        edge_drawn += edge_slot.pixels[p] != 0;
        edge_ground += ground[edge_slot.pixels[p]];
    }
    EXPECT_GT(edge_drawn, FULL_TILE_BYTES / 2);
    EXPECT_EQ(edge_ground, 0) << "pixels of the map's ground in the edge cell";

    // The editor's view at the map's first and last corner, at both zooms.
    gEditMode = 1;
    std::string error;
    for (int zoom = 0; zoom < 2; ++zoom) {
        gZoomedOut = zoom;
        const int columns = zoom ? 24 : map_view_geometry[FULL_ZOOM].columns_visible;
        const int rows = zoom ? 12 : map_view_geometry[FULL_ZOOM].rows_visible;
        for (const bool last : {false, true}) {
            const int column = last ? gMapDesc.xsize - columns + 1 : -1;
            const int row = last ? gMapDesc.ysize - rows + 1 : -1;
            if (zoom) {
                VOK_set_view_origin_half(column, row);
            } else {
                set_view_origin(column, row);
            }
            redraw();
            // The edge cell's own colours show in the view's corner.
            const int corner_x = last ? map_view_x + map_view_right - 4 : map_view_x + 4;
            const int corner_y = last ? map_view_y + map_view_bottom - 4 : map_view_y + 4;
            int edge_colours = 0;
            for (int dy = -3; dy <= 3; ++dy) {
                for (int dx = -3; dx <= 3; ++dx) {
                    const std::uint8_t v = screen_buffer[(corner_y + dy) * SCREEN_PITCH + corner_x + dx];
                    edge_colours += v != 0 && !ground[v];
                }
            }
            EXPECT_GT(edge_colours, 0) << "zoom " << zoom << (last ? ", last corner" : ", first corner");
            const std::string name =
                std::string("editor-map-edges-") + (zoom ? "half" : "full") + (last ? "-last" : "-first");
            ASSERT_TRUE(write_screen_png(name, screen_buffer, SCREEN_PITCH, SCREEN_ROWS, SCREEN_PITCH,
                                         demo_picture_palette("hex1.lbm"), &error))
                << error;
        }
    }
    // A view short of the map's end by a hex or two draws the edge cells past
    // the map's last column and row, off the view, never over them.
    for (int zoom = 0; zoom < 2; ++zoom) {
        gZoomedOut = zoom;
        const int columns = zoom ? 24 : map_view_geometry[FULL_ZOOM].columns_visible;
        for (int short_by = 0; short_by <= 2; ++short_by) {
            const int column = gMapDesc.xsize - columns + 1 - short_by;
            if (zoom) {
                VOK_set_view_origin_half(column, 4);
            } else {
                set_view_origin(column, 4);
            }
            redraw();
            int covered = 0;
            for (int row = 5; row < 9; ++row) {
                const WorldHex& h = gWorld[gMapDesc.xsize - 1][row];
                if (h.overlay_ids[0] != 99999 || h.num_units > 0) {
                    continue;
                }
                int x = 0;
                int y = 0;
                if (zoom) {
                    VOK_get_half_hex_screen_pos(gMapDesc.xsize - 1, row, &x, &y);
                    x += HALF_TILE_W / 2;
                    y += HALF_TILE_H / 2;
                } else {
                    hex_to_screen_pos(gMapDesc.xsize - 1, row, &x, &y);
                    x += FULL_TILE_W / 2;
                    y += FULL_TILE_H / 2;
                }
                if (x < map_view_x + map_view_right) {
                    covered += !ground[screen_buffer[y * SCREEN_PITCH + x]];
                }
            }
            EXPECT_EQ(covered, 0) << "zoom " << zoom << ", the view short of the end by " << short_by;
        }
    }
    gEditMode = 0;
}

// At half zoom the grey-out of every hex in view leaves no seam: each hex's
// shade covers the whole half-size hex that its tile covers, so no two ground
// pixels side by side stay unshaded anywhere in the view.
TEST_F(DemoMap, AtHalfZoomTheGreyOutLeavesNoSeamsBetweenHexes)
{
    gZoomedOut = 1;
    center_view_on_hex_number(make_hex_num(20, 15));
    redraw();
    const int shade = map_marker_slot(MARKER_SHADE);
    std::uint8_t colour = 0;
    for (int p = 0; p < HALF_TILE_BYTES && colour == 0; ++p) {
        colour = half_map_marker_slots[shade].pixels[p];
    }
    ASSERT_NE(colour, 0);
    for (int row = map_origin_y - 1; row <= map_origin_y + 13; ++row) {
        for (int column = map_origin_x - 1; column <= map_origin_x + 24; ++column) {
            if (column >= 0 && row >= 0 && column < gMapDesc.xsize && row < gMapDesc.ysize) {
                int x = 0;
                int y = 0;
                VOK_get_half_hex_screen_pos(column, row, &x, &y);
                draw_map_marker(screen_buffer, shade, x, y);
            }
        }
    }
    int seams = 0;
    for (int y = map_view_y + 2; y < map_view_y + map_view_bottom - 2; ++y) {
        for (int x = map_view_x + 2; x < map_view_x + map_view_right - 2; ++x) {
            const std::uint8_t* p = screen_buffer + static_cast<std::ptrdiff_t>(y) * SCREEN_PITCH + x;
            seams += p[0] != colour && p[1] != colour;
        }
    }
    std::string error;
    ASSERT_TRUE(write_screen_png("battle-map-half-greyed", screen_buffer, SCREEN_PITCH, SCREEN_ROWS, SCREEN_PITCH,
                                 demo_picture_palette("hex1.lbm"), &error))
        << error;
    EXPECT_EQ(seams, 0) << "pairs of unshaded pixels side by side";
}

TEST_F(DemoMap, TheMapWindowRedrawsOnItsMessageAndScrollsWithTheKeys)
{
    ASSERT_TRUE(register_window_class("MapWindowTest", MapWndProc, 0, 0));
    const WindowHandle window = create_window("MapWindowTest", "", 0, 0, 0, 640, 440, NO_WINDOW, MAP_WINDOW_ID, 0);
    ASSERT_NE(window, NO_WINDOW);
    std::memset(screen_buffer, 0, SCREEN_BYTES);
    EXPECT_EQ(refresh_map_window(1), 0);
    EXPECT_NE(screen_buffer[100 * SCREEN_PITCH + 100], 0);
    set_view_origin(5, 5);
    send_window_message(window, MSG_KEY_DOWN, KEY_RIGHT, 0);
    EXPECT_EQ(map_origin_x, 6);
    send_window_message(window, MSG_KEY_DOWN, KEY_DOWN, 0);
    EXPECT_EQ(map_origin_y, 6);
    toggle_map_zoom();
    EXPECT_EQ(gZoomedOut, 1);
    destroy_window(window);
    // Without the window a redraw request does nothing.
    std::memset(screen_buffer, 0, SCREEN_BYTES);
    EXPECT_EQ(refresh_map_window(1), 0);
    EXPECT_EQ(screen_buffer[100 * SCREEN_PITCH + 100], 0);
}

}  // namespace

// Tiles cut from generated pages whose pixels say their page, column and row,
// and masked overlays over synthetic masks.
namespace {

class SyntheticPages : public testing::Test {
protected:
    void SetUp() override
    {
        gTileDesc.clear();
        // Tile 0 on page 1 cell (2, 3); tile 1 on page 8 cell (4, 5); tile 2 on page 4 cell (0, 0); tile 3 on page 9.
        const int cells[4][3] = {{1, 2, 3}, {8, 4, 5}, {4, 0, 0}, {9, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            TileDesc t{};
            t.id = i + 1;
            t.graphic_page = cells[i][0];
            t.page_column = cells[i][1];
            t.page_row = cells[i][2];
            gTileDesc.push_back(t);
        }
        gNumTiles = 4;
        for (int page = 0; page < NUM_HEX_PAGES; ++page) {
            vok_hex_sprite_buffer[page] = new std::uint8_t[SCREEN_BYTES];
            vok_half_sprite_buffer[page] = new std::uint8_t[HALF_PAGE_BYTES];
            for (int y = 0; y < SCREEN_ROWS; ++y) {
                for (int x = 0; x < SCREEN_PITCH; ++x) {
                    vok_hex_sprite_buffer[page][y * SCREEN_PITCH + x] = encode(page, x / 70, y / 60, x % 70, y % 60);
                }
            }
            for (int y = 0; y < HALF_PAGE_ROWS; ++y) {
                for (int x = 0; x < HALF_PAGE_PITCH; ++x) {
                    vok_half_sprite_buffer[page][y * HALF_PAGE_PITCH + x] =
                        encode(page, x / 35, y / 30, x % 35, y % 30);
                }
            }
        }
    }
    void TearDown() override { VOK_free_hex_graphics(); }
    static std::uint8_t encode(int page, int column, int row, int x, int y)
    {
        return static_cast<std::uint8_t>(1 + (page * 13 + column * 7 + row * 3 + x + y * 5) % 250);
    }
};

TEST_F(SyntheticPages, ATileIsCutFromItsPageColumnAndRowAtBothSizes)
{
    for (int tile = 0; tile < 4; ++tile) {
        const TileDesc& t = gTileDesc[static_cast<std::size_t>(tile)];
        ASSERT_EQ(VOK_cut_tile_sprite(tile, 0), 1);
        ASSERT_EQ(VOK_cut_tile_sprite(tile, 1), 1);
        const std::uint8_t* full = tile_sprite(tile, 0);
        const std::uint8_t* half = tile_sprite(tile, 1);
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 70; ++x) {
                ASSERT_EQ(full[y * 70 + x], encode(t.graphic_page, t.page_column, t.page_row, x, y)) << tile;
            }
        }
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 35; ++x) {
                ASSERT_EQ(half[y * 35 + x], encode(t.graphic_page, t.page_column, t.page_row, x, y)) << tile;
            }
        }
        EXPECT_EQ(tile_page_slots[tile_slot_number(tile)].pixels, full);
        EXPECT_EQ(tile_slot_number(tile), t.graphic_page * 72 + t.page_column * 8 + t.page_row);
    }
}

TEST_F(SyntheticPages, AMaskedOverlayTakesTheMaskSetOfItsBasePage)
{
    // Mask set 1 at the base's cell marks the left half 137 and the right half 128;
    // the pieces (sets 3 and 4) hold 200 and 210 at the overlay's cell.
    for (int set = 0; set < NUM_MASK_SETS; ++set) {
        for (int cell = 0; cell < 72; ++cell) {
            SpriteSlot& s = mask_slots[set * 72 + cell];
            s.width = 70;
            s.height = 60;
            s.pixels = new std::uint8_t[4200];
            for (int i = 0; i < 4200; ++i) {
                s.pixels[i] = set == 3 ? 200 : set == 4 ? 210 : set == 1 && (i % 70) < 35 ? 137 : set == 1 ? 128 : 0;
            }
        }
    }
    ASSERT_EQ(VOK_cut_tile_sprite(1, 0), 1);
    std::uint8_t scratch[4200];
    // Base on page 4 counts as page 1: mask set 1.
    ASSERT_EQ(VOK_compose_masked_overlay(scratch, 1, 2), 1);
    EXPECT_EQ(scratch[10 * 70 + 5], 200);
    EXPECT_EQ(scratch[10 * 70 + 60], 210);
    // A base on page 1 uses the same set.
    ASSERT_EQ(VOK_cut_tile_sprite(0, 0), 1);
    ASSERT_EQ(VOK_compose_masked_overlay(scratch, 1, 0), 1);
    EXPECT_EQ(scratch[10 * 70 + 5], 200);
    // A base on a page with no mask set composes nothing and stops nothing.
    EXPECT_EQ(VOK_compose_masked_overlay(scratch, 1, 3), 0);
    EXPECT_TRUE(shown_system_boxes().empty());
}

}  // namespace

// A small map of three synthetic tiles, each a solid hex of its own colour,
// drawn at both zooms: exact pixels where the geometry and the mark colours
// say, and golden digests of the whole view.
namespace {

bool inside_hex(double dx, double dy, double step_x, double step_y)
{
    const double n[6][2] = {{0, -2 * step_y}, {step_x, -step_y}, {step_x, step_y},
                            {0, 2 * step_y},  {-step_x, step_y}, {-step_x, -step_y}};
    for (int i = 0; i < 6; ++i) {
        const double along = dx * n[i][0] + dy * n[i][1];
        const double half = (n[i][0] * n[i][0] + n[i][1] * n[i][1]) / 2;
        if (along > half || (along == half && i < 3)) {
            return false;
        }
    }
    return true;
}

class SmallMap : public testing::Test {
protected:
    void SetUp() override
    {
        use_demo_pictures();
        screen_buffer = screen_.data();
        gVokEngine = 1;
        gMapDesc.xsize = 6;
        gMapDesc.ysize = 5;
        set_hex_geometry();
        gTileDesc.clear();
        for (int i = 0; i < 3; ++i) {
            TileDesc t{};
            t.id = i + 1;
            t.graphic_page = 0;
            t.page_column = 0;
            t.page_row = i;
            t.in_use = 1;
            gTileDesc.push_back(t);
        }
        gNumTiles = 3;
        for (int c = 0; c < 6; ++c) {
            for (int r = 0; r < 5; ++r) {
                WorldHex& h = gWorld[c][r];
                h.tile_index = (c + 2 * r) % 3;
                for (int i = 0; i < MAX_OVERLAYS; ++i) {
                    h.overlay_ids[i] = 99999;
                }
                h.num_units = 0;
                h.victory_points[0] = h.victory_points[1] = 0;
                h.label_id = 99999;
            }
        }
        vok_hex_sprite_buffer[0] = new std::uint8_t[SCREEN_BYTES]();
        vok_half_sprite_buffer[0] = new std::uint8_t[HALF_PAGE_BYTES]();
        for (int i = 0; i < 3; ++i) {
            for (int y = 0; y < 60; ++y) {
                for (int x = 0; x < 70; ++x) {
                    if (inside_hex(x + 0.5 - 35, y + 0.5 - 30, 53, 30)) {
                        vok_hex_sprite_buffer[0][(i * 60 + y) * SCREEN_PITCH + x] = colour(i);
                    }
                }
            }
            for (int y = 0; y < 30; ++y) {
                for (int x = 0; x < 35; ++x) {
                    if (inside_hex(x + 0.5 - 17.5, y + 0.5 - 15, 27, 15)) {
                        vok_half_sprite_buffer[0][(i * 30 + y) * HALF_PAGE_PITCH + x] = colour(i);
                    }
                }
            }
            ASSERT_EQ(VOK_cut_tile_sprite(i, 0), 1);
            ASSERT_EQ(VOK_cut_tile_sprite(i, 1), 1);
        }
        set_default_tile_info(1);
        set_map_scroll_limits();
        clip_area = {3, 3, 636, 364};
        init_hex_cursor_sprites();
        set_view_origin(0, 0);
    }
    void TearDown() override
    {
        screen_buffer = nullptr;
        VOK_free_hex_graphics();
    }
    static std::uint8_t colour(int tile) { return static_cast<std::uint8_t>(60 + 20 * tile); }
    int at(int x, int y) const
    {
        return screen_[static_cast<std::size_t>(y) * SCREEN_PITCH + static_cast<std::size_t>(x)];
    }
    std::uint64_t digest() const
    {
        Digest d;
        d.add_bytes(screen_.data(), screen_.size());
        return d.value();
    }
    std::vector<std::uint8_t> screen_ = std::vector<std::uint8_t>(SCREEN_BYTES);
};

TEST_F(SmallMap, HexesSitWhereTheGeometryPutsThemAtBothZooms)
{
    for (int zoom = 0; zoom < 2; ++zoom) {
        SCOPED_TRACE(zoom ? "half size" : "full size");
        gZoomedOut = zoom;
        std::memset(screen_.data(), 0, screen_.size());
        if (zoom) {
            VOK_set_view_origin_half(0, 0);
        } else {
            set_view_origin(0, 0);
        }
        redraw_visible_map(screen_buffer);
        for (int c = 0; c < 6; ++c) {
            for (int r = 0; r < 5; ++r) {
                // Column c at 53 c - 14 (half: 27 c - 6); even columns half a row lower.
                const int x = zoom ? 27 * c - 6 : 53 * c - 14;
                const int y = zoom ? 30 * r - (c % 2 ? 15 : 0) : 60 * r + 3 - (c % 2 ? 30 : 0);
                const int cx = x + (zoom ? 17 : 35);
                const int cy = y + (zoom ? 15 : 30);
                if (cx >= 3 && cx <= 636 && cy >= 3 && cy <= 364) {
                    EXPECT_EQ(at(cx, cy), colour((c + 2 * r) % 3)) << c << "," << r;
                }
            }
        }
        // Nothing off the map's last column and row, nothing outside the clip area.
        EXPECT_EQ(at(zoom ? 27 * 6 + 20 : 53 * 6 + 40, 40), 0);
        EXPECT_EQ(at(100, 2), 0);
        EXPECT_EQ(at(1, 100), 0);
    }
}

TEST_F(SmallMap, GridAndSelectionMarksTakeTheirColoursAtTheOutlinesPlace)
{
    shell_hooks.map_display_option = [](int option) { return option == MAP_SHOW_GRID ? 1 : 0; };
    std::memset(screen_.data(), 0, screen_.size());
    redraw_visible_map(screen_buffer);
    // The outline sits one row above the hex's cell: hex (2, 1) at (92, 63).
    EXPECT_EQ(at(92 + 35, 62), MARK_GRID);
    EXPECT_EQ(at(92 + 35, 63), colour((2 + 2) % 3));
    shell_hooks.map_display_option = [](int) { return 0; };
    EnemyHex = make_hex_num(2, 1);
    gNumUnits = 1;
    CurrentUnit = -1;
    VOK_draw_selection_marks();
    EXPECT_EQ(at(92 + 35, 62), MARK_GRID);  // no selected unit: no marks at all
    gNumUnits = 0;
}

TEST_F(SmallMap, GoldenDigestsAtBothZooms)
{
    std::uint64_t digests[2] = {};
    for (int zoom = 0; zoom < 2; ++zoom) {
        gZoomedOut = zoom;
        std::memset(screen_.data(), 0, screen_.size());
        redraw_visible_map(screen_buffer);
        digests[zoom] = digest();
        std::string error;
        ASSERT_TRUE(write_screen_png(zoom ? "fixture-map-half" : "fixture-map-full", screen_buffer, SCREEN_PITCH,
                                     SCREEN_ROWS, SCREEN_PITCH, demo_picture_palette("hex1.lbm"), &error))
            << error;
    }
    EXPECT_EQ(digests[0], 7721539841675674997u);
    EXPECT_EQ(digests[1], 5806327860186719073u);
}

}  // namespace

namespace {

// Every tile page as the build drew it, by day, for people to look at.
TEST(DemoTilePages, ArePicturedForPeople)
{
    std::vector<std::uint8_t> page(SCREEN_BYTES);
    const Palette palette = demo_picture_palette("hex1.lbm");
    std::string error;
    for (int p = 1; p <= NUM_HEX_PAGES; ++p) {
        const std::string path = std::string(IRONVALE_DEMO_PICS) + "/hex" + std::to_string(p) + ".lbm";
        ASSERT_EQ(load_lbm(path.c_str(), page.data(), nullptr), PICTURE_LOADED) << path;
        ASSERT_TRUE(write_screen_png("tiles-page-" + std::to_string(p), page.data(), SCREEN_PITCH, SCREEN_ROWS,
                                     SCREEN_PITCH, palette, &error))
            << error;
    }
}

}  // namespace
