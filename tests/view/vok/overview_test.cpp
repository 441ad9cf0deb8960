// The vok overview: its pixels on a small map (the stagger, solid squares and
// outlines, the highlights, the bottom line and the view frame), the
// reinforcement picture, clicks that move the view, the preview's margins,
// the ".ovw" round trip and damaged previews refused; the demo battle with the
// overview window open is written as build/screens/battle-overview.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/demo_battle_fixture.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "platform/bitmap_font.h"
#include "platform/display.h"
#include "platform/mini_caption.h"
#include "platform/picture.h"
#include "platform/picture_codec.h"
#include "platform/surface.h"
#include "platform/types.h"
#include "platform/window.h"
#include "tests/platform/test_frame.h"
#include "tests/view/view_pictures.h"
#include "tools/overview_tile_art.h"
#include "view/generic_screen.h"
#include "view/hex_tiles.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/map_window.h"
#include "view/report_screens.h"
#include "view/screen_sprites.h"
#include "view/view_hooks.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_overview.h"

namespace {

std::ptrdiff_t row_at(int y)
{
    return static_cast<std::ptrdiff_t>(y) * SCREEN_PITCH;
}

std::uint8_t px(const std::vector<std::uint8_t>& p, int x, int y)
{
    return p[static_cast<std::size_t>(row_at(y) + x)];
}

std::string scratch(const char* name)
{
    const auto dir = std::filesystem::temp_directory_path() / "ironvale_overview_test";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A map of 6 x 4 hexes of two tiles, each mini tile a gradient so that its
// rows can be told apart, and a weapon table of a musket and a gun.
class SmallOverview : public testing::Test {
protected:
    void SetUp() override
    {
        reset_vok_tables();
        gTileDesc.assign(2, TileDesc{});
        gMapDesc.xsize = 6;
        gMapDesc.ysize = 4;
        for (int c = 0; c < gMapDesc.xsize; ++c) {
            for (int r = 0; r < gMapDesc.ysize; ++r) {
                WorldHex& h = gWorld[c][r];
                h = WorldHex{};
                h.tile_index = 0;
                for (int k = 0; k < MAX_OVERLAYS; ++k) {
                    h.overlay_ids[k] = NO_NOTHING;
                }
            }
        }
        const std::uint8_t plain[9] = {10, 10, 10, 11, 11, 11, 12, 12, 12};
        const std::uint8_t road[9] = {0, 20, 0, 0, 20, 0, 0, 20, 0};  // 0 lets the base show
        set_overview_mini_tile(0, plain);
        set_overview_mini_tile(1, road);
        gWeaponTable.assign(2, WeaponData{});
        gWeaponTable[0].range = 1;
        gWeaponTable[0].full_supply = 40;
        gWeaponTable[1].range = 3;
        gWeaponTable[1].full_supply = 40;
        FOW = 0;
        CurrentUnit = -1;
        humanside = 0;
        highlight_mode = 0;
        gZoomedOut = 0;
        map_origin_x = 0;
        map_origin_y = 0;
    }
    void TearDown() override
    {
        highlight_mode = 0;
        reset_vok_tables();
        gTileDesc.clear();
        gWeaponTable.clear();
    }
    static int add_unit(int side, int column, int row, int weapon, int arrival = 0)
    {
        const int i = gNumUnits++;
        UnitData& u = gUnitDataTable[i];
        u = UnitData{};
        u.id = 100 + i;
        u.side = side;
        u.hex = arrival == 0 ? make_hex_num(column, row) : OFF_MAP_HEX;
        u.arrx = column;
        u.arry = row;
        u.arrival_turn = arrival;
        u.weapon_addr = weapon;
        u.supply = 40;
        u.attached_id = NO_NOTHING;
        u.org_addr = -1;
        u.men = 500;
        return i;
    }
    std::vector<std::uint8_t> render(int side = -1, int turn = -1)
    {
        std::vector<std::uint8_t> p(SCREEN_BYTES);
        VOK_render_overview_picture(p.data(), side, turn);
        return p;
    }
};

TEST_F(SmallOverview, OddColumnsStandOnePixelHigherAndOverlaysKeepTheBaseWhereClear)
{
    gWorld[2][1].overlay_ids[0] = 7;
    gWorld[2][1].overlay_index[0] = 1;
    const auto p = render();
    // Column 0 (even): the tile's three rows from y 0.
    EXPECT_EQ(px(p, 0, 0), 10);
    EXPECT_EQ(px(p, 0, 1), 11);
    EXPECT_EQ(px(p, 0, 2), 12);
    // Column 1 (odd): its first row is cut off at the top, the next hex's starts at y 2.
    EXPECT_EQ(px(p, 3, 0), 11);
    EXPECT_EQ(px(p, 3, 1), 12);
    EXPECT_EQ(px(p, 3, 2), 10);
    // The overlay draws its road and leaves the base where it is clear.
    EXPECT_EQ(px(p, 7, 4), 20);
    EXPECT_EQ(px(p, 6, 4), 11);
    // The last row of the picture is the dark line; beyond the picture the background.
    for (int x = 0; x < 18; ++x) {
        EXPECT_EQ(px(p, x, 11), OVERVIEW_BOTTOM_LINE) << x;
    }
    EXPECT_EQ(px(p, 18, 0), OVERVIEW_BACKGROUND);
    EXPECT_EQ(px(p, 0, 12), OVERVIEW_BACKGROUND);
}

TEST_F(SmallOverview, InfantryIsASolidSquareArtilleryAnOutlineAndTheSelectedUnitWhite)
{
    const int foot = add_unit(0, 2, 1, 0);
    add_unit(1, 4, 1, 1);
    const int picked = add_unit(1, 3, 2, 0);
    CurrentUnit = picked;
    const auto p = render();
    // Even column 2: rows 3 to 5, every pixel the side's colour.
    for (int y = 3; y < 6; ++y) {
        for (int x = 6; x < 9; ++x) {
            EXPECT_EQ(px(p, x, y), OVERVIEW_SIDE0_UNIT) << x << "," << y;
        }
    }
    // The gun: its edge in the side's colour, its middle the terrain.
    EXPECT_EQ(px(p, 12, 3), OVERVIEW_SIDE1_UNIT);
    EXPECT_EQ(px(p, 14, 5), OVERVIEW_SIDE1_UNIT);
    EXPECT_EQ(px(p, 13, 4), 11);
    // Odd column 3, row 2: one pixel higher (rows 5 to 7).
    EXPECT_EQ(px(p, 9, 5), OVERVIEW_SELECTED_UNIT);
    EXPECT_EQ(px(p, 9, 7), OVERVIEW_SELECTED_UNIT);
    EXPECT_NE(px(p, 9, 8), OVERVIEW_SELECTED_UNIT);
    // A hidden enemy is not drawn.
    FOW = 1;
    humanside = 1;
    const auto hidden = render();
    EXPECT_NE(px(hidden, 7, 4), OVERVIEW_SIDE0_UNIT) << foot;
    EXPECT_EQ(px(hidden, 13, 3), OVERVIEW_SIDE1_UNIT);
    FOW = 0;
}

TEST_F(SmallOverview, TheReinforcementPictureShowsOnlyThatSideAndTurn)
{
    add_unit(0, 1, 1, 0);     // on the map
    add_unit(1, 4, 2, 0, 3);  // side 1, turn 3: shown
    add_unit(1, 2, 2, 0, 4);  // another turn
    add_unit(0, 0, 2, 0, 3);  // the other side
    const auto p = render(1, 3);
    EXPECT_EQ(px(p, 13, 7), OVERVIEW_SIDE1_UNIT);
    EXPECT_NE(px(p, 7, 7), OVERVIEW_SIDE1_UNIT);
    EXPECT_NE(px(p, 1, 7), OVERVIEW_SIDE0_UNIT);
    EXPECT_NE(px(p, 4, 3), OVERVIEW_SIDE0_UNIT);
    // The normal picture shows the unit on the map and none of the three.
    const auto normal = render();
    EXPECT_EQ(px(normal, 4, 3), OVERVIEW_SIDE0_UNIT);
    EXPECT_NE(px(normal, 13, 7), OVERVIEW_SIDE1_UNIT);
}

TEST_F(SmallOverview, EachHighlightModeLightsItsOwnUnitsOrHexes)
{
    const int ready = add_unit(0, 0, 0, 0);
    gUnitDataTable[ready].move_points = 5;
    const int routed = add_unit(1, 2, 0, 0);
    gUnitDataTable[routed].state = 2;
    const int hungry = add_unit(1, 4, 0, 0);
    gUnitDataTable[hungry].supply = 20;
    const int leader = add_unit(0, 0, 2, 0);
    gUnitDataTable[leader].attached_id = 5;
    add_unit(1, 4, 2, 0, 6);  // arrives later
    gWorld[2][2].victory_points[0] = 10;
    gWorld[2][3].victory_points[1] = 10;
    gWorld[2][3].supply_source[1] = 1;  // a supply source is not lit
    const struct {
        int mode;
        int x;
        int y;
    } lit[] = {{1, 6, 6}, {2, 0, 0}, {3, 6, 0}, {4, 12, 0}, {5, 0, 6}, {6, 12, 6}};
    for (const auto& l : lit) {
        highlight_mode = l.mode;
        const auto p = render();
        int count = 0;
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 18; ++x) {
                count += px(p, x, y) == OVERVIEW_HIGHLIGHT;
            }
        }
        EXPECT_EQ(px(p, l.x + 1, l.y + 1), OVERVIEW_HIGHLIGHT) << l.mode;
        EXPECT_EQ(count, 9) << "mode " << l.mode << " lights one square";
    }
}

TEST_F(SmallOverview, TheViewFrameIsWhiteAroundTheHexesInViewAndStopsAtTheMapsEdge)
{
    std::vector<std::uint8_t> p(SCREEN_BYTES, 1);
    map_origin_x = 1;
    map_origin_y = 1;
    VOK_draw_overview_view_frame(p.data());
    // From hex (1, 1) to the last column and row: x 3..14, y 3..8.
    EXPECT_EQ(px(p, 3, 3), OVERVIEW_FRAME);
    EXPECT_EQ(px(p, 14, 3), OVERVIEW_FRAME);
    EXPECT_EQ(px(p, 3, 8), OVERVIEW_FRAME);
    EXPECT_EQ(px(p, 14, 8), OVERVIEW_FRAME);
    EXPECT_EQ(px(p, 8, 5), 1);
    EXPECT_EQ(px(p, 15, 3), 1);
    EXPECT_EQ(px(p, 2, 3), 1);
}

TEST_F(SmallOverview, ClicksMoveTheViewAndStayOnTheMap)
{
    gMapDesc.xsize = 60;
    gMapDesc.ysize = 50;
    const int columns = view_columns();
    const int rows = view_rows();
    const struct {
        int x, y, column, row;
    } clicks[] = {
        {2, 1, 0, 0},                         // near the top left corner
        {11 + 3 * 20, 5 + 3 * 10, 20, 10},    // inside
        {179, 149, 60 - columns, 50 - rows},  // the far corner: the view stays on the map
    };
    for (const auto& c : clicks) {
        overview_click(c.x, c.y);
        EXPECT_EQ(map_origin_x, c.column) << c.x;
        EXPECT_EQ(map_origin_y, c.row) << c.y;
    }
    // A map smaller than the view keeps the origin at 0.
    gMapDesc.xsize = 4;
    gMapDesc.ysize = 3;
    overview_click(60, 60);
    EXPECT_EQ(map_origin_x, 0);
    EXPECT_EQ(map_origin_y, 0);
}

TEST(OverviewPreview, PicturesAreCentredInTheBoxOrShowTheirMiddle)
{
    const struct {
        int w, h;
        PreviewPlacement p;
    } cases[] = {
        {150, 150, {0, 0, 0, 0, 150, 150}},    // a 50 x 50 map fills the box
        {300, 300, {0, 0, 75, 75, 150, 150}},  // 100 x 100: the middle
        {120, 90, {15, 30, 0, 0, 120, 90}},    // 40 x 30: margins
    };
    for (const auto& c : cases) {
        const PreviewPlacement p = overview_preview_placement(c.w, c.h);
        EXPECT_EQ(p.dx, c.p.dx) << c.w;
        EXPECT_EQ(p.dy, c.p.dy) << c.h;
        EXPECT_EQ(p.sx, c.p.sx) << c.w;
        EXPECT_EQ(p.sy, c.p.sy) << c.h;
        EXPECT_EQ(p.width, c.p.width) << c.w;
        EXPECT_EQ(p.height, c.p.height) << c.h;
    }
}

TEST_F(SmallOverview, ThePreviewRoundTripsWithAnOddWidthAndLongRuns)
{
    // 51 x 9 hexes: 153 pixels a row (odd), rows of one colour far longer than a run.
    gMapDesc.xsize = 51;
    gMapDesc.ysize = 9;
    for (int c = 0; c < 51; ++c) {
        for (int r = 0; r < 9; ++r) {
            gWorld[c][r] = WorldHex{};
            gWorld[c][r].tile_index = 1;
            for (int k = 0; k < MAX_OVERLAYS; ++k) {
                gWorld[c][r].overlay_ids[k] = NO_NOTHING;
            }
        }
    }
    const std::uint8_t bright[9] = {200, 200, 200, 200, 200, 200, 200, 200, 200};
    set_overview_mini_tile(1, bright);
    add_unit(0, 50, 8, 1);
    const std::string path = scratch("round.ovw");
    std::string error;
    ASSERT_TRUE(save_overview_picture(path.c_str(), &error)) << error;
    const std::string bytes = slurp(path);
    ASSERT_GT(bytes.size(), 128u + 769u);
    EXPECT_EQ(bytes[1], 5);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[66]) | static_cast<std::uint8_t>(bytes[67]) << 8, 153);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[bytes.size() - 769]), 12);
    std::vector<std::uint8_t> back(SCREEN_BYTES, 0);
    int w = 0;
    int h = 0;
    ASSERT_EQ(read_overview_picture(path.c_str(), back.data(), &w, &h, &error), PICTURE_LOADED) << error;
    EXPECT_EQ(w, 153);
    EXPECT_EQ(h, 27);
    const auto rendered = render();
    for (int y = 0; y < h; ++y) {
        ASSERT_EQ(std::memcmp(back.data() + row_at(y), rendered.data() + row_at(y), 153), 0) << y;
    }
}

TEST(OverviewPreview, DamagedOrOversizedPreviewsAreRefusedAndNothingIsDrawn)
{
    std::vector<std::uint8_t> pixels(std::size_t{150} * 90, 77);
    const std::vector<std::uint8_t> good = encode_pcx(pixels.data(), 150, 90, 150, nullptr);
    std::string big(reinterpret_cast<const char*>(good.data()), good.size());
    big[8] = static_cast<char>(0x7F);  // 640 wide
    big[9] = 2;
    std::string truncated(reinterpret_cast<const char*>(good.data()), 128 + 40);
    for (const auto& [name, text] : {std::pair<const char*, std::string>{"big.ovw", big}, {"short.ovw", truncated}}) {
        const std::string path = scratch(name);
        std::ofstream(path, std::ios::binary) << text;
        std::vector<std::uint8_t> screen(SCREEN_BYTES, 5);
        std::string error;
        EXPECT_EQ(draw_overview_picture(path.c_str(), screen.data(), 100, 100, nullptr, &error), PICTURE_REFUSED)
            << name;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(std::count(screen.begin(), screen.end(), 5), SCREEN_BYTES) << name << " drew";
    }
    std::string error;
    std::vector<std::uint8_t> screen(SCREEN_BYTES, 5);
    EXPECT_EQ(draw_overview_picture(scratch("none.ovw").c_str(), screen.data(), 0, 0, nullptr, &error),
              PICTURE_MISSING);
    // The good one lands in the box with its margins (0 and 30 rows).
    const std::string path = scratch("good.ovw");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
    ASSERT_EQ(draw_overview_picture(path.c_str(), screen.data(), 100, 100, nullptr, &error), PICTURE_LOADED) << error;
    EXPECT_EQ(screen[static_cast<std::size_t>(129 * SCREEN_PITCH + 100)], 5);
    EXPECT_EQ(screen[static_cast<std::size_t>(130 * SCREEN_PITCH + 100)], 77);
    EXPECT_EQ(screen[static_cast<std::size_t>(219 * SCREEN_PITCH + 249)], 77);
    EXPECT_EQ(screen[static_cast<std::size_t>(220 * SCREEN_PITCH + 249)], 5);
    // A box partly off the screen is clipped to it.
    EXPECT_EQ(draw_overview_picture(path.c_str(), screen.data(), 560, 420, nullptr, &error), PICTURE_LOADED);
}

// The demo battle on the battle screen with the overview window open.
class DemoOverview : public DemoBattleFixture {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        use_demo_pictures();
        load_demo();
        back_buffer = back_.data();
        set_up_demo_map_view(screen_.data());
        CurrentPhase = PHASE_FIRST_PART;
        FOW = 0;
        reset_overview_view();
    }
    void TearDown() override
    {
        for (WindowHandle* w : {&hwndOverview, &map_window_handle}) {
            if (*w != NO_WINDOW && is_window(*w)) {
                destroy_window(*w);
            }
            *w = NO_WINDOW;
        }
        screen_buffer = nullptr;
        back_buffer = nullptr;
        DemoBattleFixture::TearDown();
    }
    std::vector<std::uint8_t> screen_ = std::vector<std::uint8_t>(SCREEN_BYTES);
    std::vector<std::uint8_t> back_ = std::vector<std::uint8_t>(SCREEN_BYTES);
};

TEST_F(DemoOverview, TheBattleScreenShowsTheOverviewWithTheFrameOfTheView)
{
    const WindowHandle frame = open_test_frame();
    open_test_screen(frame);
    load_fonts();
    register_window_class("MapWindowOverviewTest", MapWndProc, 0, 0);
    register_window_class("VOKOverviewWindowClass", VOKOverviewWndProc, CLASS_DOUBLE_CLICKS, CURSOR_NONE);
    map_window_handle = create_window("MapWindowOverviewTest", "", WINDOW_CHILD | WINDOW_VISIBLE, 0, 0, 640, 440, frame,
                                      MAP_WINDOW_ID, 0);
    ASSERT_NE(map_window_handle, NO_WINDOW);
    set_view_origin(10, 8);
    refresh_map_window(1);
    const int w = 3 * gMapDesc.xsize + 2;
    const int h = 3 * gMapDesc.ysize + 12;
    hwndOverview = create_window("VOKOverviewWindowClass", "Ashford",
                                 static_cast<unsigned>(WINDOW_POPUP) | MINI_CAPTION_TOP | MINI_CAPTION_SYSMENU, 300, 40,
                                 w, h, frame, 0, 0);
    ASSERT_NE(hwndOverview, NO_WINDOW);
    show_window(hwndOverview, 1);
    refresh_overview_window(1);
    update_window(hwndOverview);
    flush_display();
    // Placed at the map's bottom right corner, 10 pixels above its bottom.
    const PixelRect box = get_window_box(hwndOverview);
    EXPECT_EQ(box.right, 640);
    EXPECT_EQ(box.bottom, 430);
    // The shown picture: the view frame's white top left corner at hex (10, 8).
    const PixelRect client = mini_caption_client_box(hwndOverview);
    int cx = client.left;
    int cy = client.top;
    map_window_point(hwndOverview, NO_WINDOW, &cx, &cy);
    const std::uint8_t* shown = display_picture();
    EXPECT_EQ(shown[(cy + 24) * DISPLAY_WIDTH + cx + 30], OVERVIEW_FRAME);
    // The terrain is drawn, not the background.
    EXPECT_NE(shown[(cy + 45) * DISPLAY_WIDTH + cx + 60], OVERVIEW_BACKGROUND);
    std::string error;
    const Palette palette = demo_picture_palette("scrnpart.lbm");
    ASSERT_TRUE(
        write_screen_png("battle-overview", shown, DISPLAY_WIDTH, DISPLAY_HEIGHT, DISPLAY_WIDTH, palette, &error))
        << error;
    // A click in the overview moves the view there.
    send_window_message(hwndOverview, MSG_LEFT_DOWN, 0, make_point_param(11 + 3 * 5, 5 + 3 * 4));
    // A press on the caption bar is the bar's and leaves the view alone.
    send_window_message(hwndOverview, MSG_LEFT_DOWN, 0, make_point_param(60, 2));
    EXPECT_EQ(map_origin_x, 5);
    EXPECT_EQ(map_origin_y, 4);
    // The title follows the map's name.
    install_overview_hooks();
    battle_view_hooks.set_overview_window_title("Ashford Fields");
    EXPECT_STREQ(get_window_text(hwndOverview), "Ashford Fields");
    // The close box only hides it.
    send_window_message(hwndOverview, MSG_SYSTEM_COMMAND, SYSTEM_CLOSE, 0);
    EXPECT_TRUE(is_window(hwndOverview));
    EXPECT_FALSE(is_window_visible(hwndOverview));
    destroy_window(frame);
    free_wing_surface(screen_dc);
    screen_dc = {};
    free_fonts();
}

// The 3 x 3 square of a hex in the overview shown at (cx, cy): how many of its pixels have the colour.
int overview_square_count(const std::uint8_t* shown, int cx, int cy, int hex, int colour)
{
    int x = 0;
    int y = 0;
    hex_to_overview_xy_staggered(hex, &x, &y, 0, 0);
    int n = 0;
    for (int dy = 0; dy < 3; ++dy) {
        for (int dx = 0; dx < 3; ++dx) {
            n += shown[(cy + y + dy) * DISPLAY_WIDTH + cx + x + dx] == colour ? 1 : 0;
        }
    }
    return n;
}

TEST_F(DemoOverview, OverTheReinforcementReportItShowsTheTurnsArrivalsAndNoFrame)
{
    const WindowHandle frame = open_test_frame();
    set_main_window(frame);
    open_test_screen(frame);
    load_fonts();
    register_window_class("GenericWindowClass", GenericWndProc, 0, CURSOR_NONE);
    register_window_class("VOKOverviewWindowClass", VOKOverviewWndProc, CLASS_DOUBLE_CLICKS, CURSOR_NONE);
    // Two infantry units of side 0, alone on their hexes, arrive next turn; a third stays on the map.
    std::vector<int> picked;
    for (int i = 0; i < gNumUnits && picked.size() < 3; ++i) {
        const UnitData& u = gUnitDataTable[i];
        const WorldHex* h = world_hex(u.hex);
        if (u.side == 0 && u.arrival_turn == 0 && h && h->num_units == 1 && u.weapon_addr >= 0 &&
            gWeaponTable[static_cast<std::size_t>(u.weapon_addr)].range < 2) {
            picked.push_back(i);
        }
    }
    ASSERT_EQ(picked.size(), 3u);
    gUnitDataTable[picked[0]].arrival_turn = currentturn + 1;
    gUnitDataTable[picked[1]].arrival_turn = currentturn + 1;
    CurrentPlayer = 0;
    CurrentPhase = PHASE_REINFORCEMENT_REPORT;
    reinf_turn_offset = 1;
    const WindowHandle report =
        create_window("GenericWindowClass", "", WINDOW_CHILD | WINDOW_VISIBLE, 0, 0, 640, 480, frame, 123, 0);
    ASSERT_NE(report, NO_WINDOW);
    hwndOverview = create_window("VOKOverviewWindowClass", "Ashford",
                                 static_cast<unsigned>(WINDOW_POPUP) | MINI_CAPTION_TOP | MINI_CAPTION_SYSMENU, 300, 40,
                                 3 * gMapDesc.xsize + 2, 3 * gMapDesc.ysize + 12, frame, 0, 0);
    ASSERT_NE(hwndOverview, NO_WINDOW);
    show_window(hwndOverview, 1);
    invalidate_window(report, nullptr, 0);
    update_window(report);
    update_window(hwndOverview);
    flush_display();
    const PixelRect client = mini_caption_client_box(hwndOverview);
    int cx = client.left;
    int cy = client.top;
    map_window_point(hwndOverview, NO_WINDOW, &cx, &cy);
    const std::uint8_t* shown = display_picture();
    EXPECT_EQ(overview_square_count(shown, cx, cy, gUnitDataTable[picked[0]].hex, OVERVIEW_SIDE0_UNIT), 9);
    EXPECT_EQ(overview_square_count(shown, cx, cy, gUnitDataTable[picked[1]].hex, OVERVIEW_SIDE0_UNIT), 9);
    EXPECT_EQ(overview_square_count(shown, cx, cy, gUnitDataTable[picked[2]].hex, OVERVIEW_SIDE0_UNIT), 0);
    int white = 0;
    for (int y = 0; y < 3 * gMapDesc.ysize; ++y) {
        for (int x = 0; x < 3 * gMapDesc.xsize; ++x) {
            white += shown[(cy + y) * DISPLAY_WIDTH + cx + x] == OVERVIEW_FRAME ? 1 : 0;
        }
    }
    EXPECT_EQ(white, 0);
    std::string error;
    EXPECT_TRUE(write_screen_png("reinforcement-overview", shown, DISPLAY_WIDTH, DISPLAY_HEIGHT, DISPLAY_WIDTH,
                                 demo_picture_palette("reinfrpt.lbm"), &error))
        << error;
    reinf_turn_offset = 0;
    destroy_window(report);
    destroy_window(frame);
    free_wing_surface(screen_dc);
    screen_dc = {};
    free_fonts();
}

TEST_F(DemoOverview, EachTileIsCutFromItsCellOfTheBuiltTileSheet)
{
    std::vector<std::uint8_t> sheet;
    std::string error;
    ASSERT_TRUE(build_overview_tile_sheet(IRONVALE_SOURCE_DIR "/gamedata/spread/tileinfo.txt", &sheet, &error))
        << error;
    // Each base tile whose cell lies on the sheet has all nine pixels painted
    // (an overlay's clear parts stay 0); nothing outside the cells is painted.
    std::vector<char> cell(sheet.size(), 0);
    for (int t = 0; t < gNumTiles; ++t) {
        const TileDesc& d = gTileDesc[static_cast<std::size_t>(t)];
        const int x = overview_tile_cell_x(d.graphic_page, d.page_column);
        const int y = overview_tile_cell_y(d.page_row);
        if (d.graphic_page < 0 || d.graphic_page >= 18 || x + 3 > SCREEN_PITCH) {
            continue;
        }
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = static_cast<std::size_t>(y + r) * SCREEN_PITCH + static_cast<std::size_t>(x + c);
                if (d.overlay == 0) {
                    EXPECT_NE(sheet[i], 0) << "tile " << t;
                }
                cell[i] = 1;
            }
        }
    }
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        if (!cell[i]) {
            ASSERT_EQ(sheet[i], 0) << "pixel " << i % SCREEN_PITCH << ", " << i / SCREEN_PITCH;
        }
    }
    // The overview cuts the built day sheet: each tile's mini tile is its cell.
    VOK_load_overview_tiles();
    int compared = 0;
    for (int t = 0; t < gNumTiles; ++t) {
        const TileDesc& d = gTileDesc[static_cast<std::size_t>(t)];
        const int x = overview_tile_cell_x(d.graphic_page, d.page_column);
        if (d.graphic_page < 0 || d.graphic_page >= 18 || x + 3 > SCREEN_PITCH) {
            continue;
        }
        const std::uint8_t* mini = overview_mini_tile(t);
        ASSERT_NE(mini, nullptr);
        for (int r = 0; r < 3; ++r) {
            const std::size_t row = static_cast<std::size_t>(overview_tile_cell_y(d.page_row) + r) * SCREEN_PITCH;
            EXPECT_EQ(
                std::memcmp(mini + static_cast<std::ptrdiff_t>(3 * r), &sheet[row + static_cast<std::size_t>(x)], 3), 0)
                << "tile " << t;
        }
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

TEST_F(DemoOverview, SavingAScenarioWritesAFreshPreviewWithTheWindowClosed)
{
    install_overview_hooks();
    copy_demo_as("fresh");
    std::string error;
    ASSERT_TRUE(load_scenario_files("fresh.nsc", &error)) << error;
    const std::string path = make_data_file_path("fresh.ovw", FOLDER_SCENARIO);
    std::filesystem::remove(path);
    ASSERT_TRUE(save_scenario_files("fresh.nsc", nullptr, &error)) << error;
    std::vector<std::uint8_t> back(SCREEN_BYTES);
    int w = 0;
    int h = 0;
    ASSERT_EQ(read_overview_picture(path.c_str(), back.data(), &w, &h, &error), PICTURE_LOADED) << error;
    EXPECT_EQ(w, 3 * gMapDesc.xsize);
    EXPECT_EQ(h, 3 * gMapDesc.ysize);
    std::vector<std::uint8_t> now(SCREEN_BYTES);
    VOK_render_overview_picture(now.data(), -1, -1);
    for (int y = 0; y < h; ++y) {
        ASSERT_EQ(std::memcmp(back.data() + row_at(y), now.data() + row_at(y), static_cast<std::size_t>(w)), 0) << y;
    }
}

}  // namespace

namespace {

// Every demo battle of the source tree: its set loads, its committed preview
// is the picture of its map, and the historical and alternate lists each get
// at least one.
TEST_F(DemoOverview, EveryDemoBattleHasItsPreviewAndBothListsHaveOne)
{
    const std::filesystem::path folder = std::filesystem::path(kGamedata) / "scenario";
    int historical = 0;
    int alternate = 0;
    std::vector<std::uint8_t> picture(SCREEN_BYTES);
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".scf") {
            continue;
        }
        const std::string base = file.path().stem().string();
        SCOPED_TRACE(base);
        ScenarioInfo entry{};
        std::string error;
        ASSERT_TRUE(read_scenario_list_entry(&entry, file.path().c_str(), &error)) << error;
        (entry.f_historical ? historical : alternate) += 1;
        ASSERT_TRUE(load_scenario_files((base + ".nsc").c_str(), &error)) << error;
        int w = 0;
        int h = 0;
        ASSERT_EQ(read_overview_picture((folder / (base + ".ovw")).c_str(), picture.data(), &w, &h, &error),
                  PICTURE_LOADED)
            << error;
        EXPECT_EQ(w, OVERVIEW_HEX_PIXELS * gMapDesc.xsize);
        EXPECT_EQ(h, OVERVIEW_HEX_PIXELS * gMapDesc.ysize);
        // It shows the terrain, not the plain background of a map without its tiles.
        int plain = 0;
        for (int y = 0; y < h; ++y) {
            const auto row = picture.begin() + static_cast<std::ptrdiff_t>(y) * SCREEN_PITCH;
            plain += static_cast<int>(std::count(row, row + w, OVERVIEW_BACKGROUND));
        }
        EXPECT_LT(plain, w * h / 4);
        ASSERT_TRUE(write_screen_png("preview-" + base, picture.data(), w, h, SCREEN_PITCH,
                                     demo_picture_palette("mouse01.lbm"), &error))
            << error;
    }
    EXPECT_GE(historical, 1);
    EXPECT_GE(alternate, 1);
}

}  // namespace
