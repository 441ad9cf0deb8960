// The map view: hex numbers, adjacency, the view origin, one-step scrolling
// in play and in the editor, hex positions in the map window, and the
// scroll limits and clip box of the map window.
#include "view/map_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/test_frame.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/sprite.h"
#include "platform/system_box.h"
#include "redraw_recorder.h"
#include "ui/game_cursor.h"

namespace {

std::string last_box()
{
    return shown_system_boxes().empty() ? "" : shown_system_boxes().back().text;
}

TEST(MapViewMessages, PrivateMessageNumbersAreTheProgramsOwn)
{
    EXPECT_EQ(MSG_OVERVIEW_REINFORCEMENTS, 1289u);
    EXPECT_EQ(MSG_MAP_REDRAW, 0x501u);
}

TEST(HexNumbers, SplitIntoColumnAndRow)
{
    int column = 0;
    int row = 0;
    EXPECT_EQ(hexnum_to_xy(1234, &column, &row), -1);
    EXPECT_EQ(column, 12);
    EXPECT_EQ(row, 34);
    hexnum_to_xy(7, &column, &row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 7);
}

TEST(HexAdjacency, SixNeighboursByColumnParityAndTheOtherwiseValues)
{
    const struct {
        int x1, y1, x2, y2, axis, result;
    } cases[] = {
        {3, 4, 4, 4, 0, 0},   // even x2, dx 1, dy 0
        {3, 5, 4, 4, 0, 0},   // even x2, dy -1
        {3, 3, 4, 4, 0, -1},  // even x2, dy 1: not a neighbour, minus dx
        {3, 3, 4, 4, 1, -1},  // minus dy
        {5, 4, 4, 4, 0, 0},   // even x2, dx -1
        {5, 5, 4, 4, 0, 0},   // even x2, dx -1, dy -1
        {4, 3, 5, 4, 0, 0},   // odd x2, dy 1
        {4, 5, 5, 4, 0, -1},  // odd x2, dy -1: not a neighbour
        {4, 5, 5, 4, 1, 1},   // minus dy
        {4, 4, 4, 5, 0, 0},   // same column, next row
        {4, 6, 4, 5, 0, 0},   // same column, row before
        {4, 4, 4, 4, 0, -1},  // a hex is not its own neighbour
        {4, 4, 4, 4, 1, -1}, {1, 1, 4, 9, 0, -3},
        {1, 1, 4, 9, 1, -8}, {4, 9, 4, 2, 0, -1},  // same column far away: dx 0 gives -1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check_hex_adjacency(c.x1, c.y1, c.x2, c.y2, c.axis), c.result)
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2 << " axis " << c.axis;
    }
}

// A 30 x 20 vok map with 13 x 7 hexes visible at full size.
class MapView : public testing::Test {
protected:
    void SetUp() override
    {
        gVokEngine = 1;
        map_view_geometry[FULL_ZOOM].columns_visible = 13;
        map_view_geometry[FULL_ZOOM].rows_visible = 7;
        gMapDesc.xsize = 30;
        gMapDesc.ysize = 20;
        board_map_source.map_size = [](int* columns, int* rows) {
            *columns = 50;
            *rows = 50;
        };
    }
};

TEST_F(MapView, OriginSetsThePixelScrollOfTheZoom)
{
    set_view_origin(4, 2);
    EXPECT_EQ(map_scroll_x, 4 * 53 - 3);
    EXPECT_EQ(map_scroll_y, 2 * 60 - 3);
    gZoomedOut = 1;
    set_view_origin(4, 2);
    EXPECT_EQ(map_scroll_x, 4 * 27 - 3);
    EXPECT_EQ(map_scroll_y, 2 * 30 - 3);
    gVokEngine = 0;  // the board map has no half size
    set_view_origin(4, 2);
    EXPECT_EQ(map_scroll_x, 4 * 53 - 3);
}

TEST_F(MapView, OneStepInPlayAndInTheEditor)
{
    const struct {
        int edit, zoomed, menu, column, row, direction, result, end_column, end_row;
        const char* what;
    } cases[] = {
        {0, 0, 1, 0, 0, SCROLL_LEFT, -1, 0, 0, "play stops at the left edge"},
        {0, 0, 1, 0, 0, SCROLL_UP, -1, 0, 0, "play stops at the top edge"},
        {1, 0, 1, 0, 0, SCROLL_LEFT, 0, -1, 0, "the editor goes one hex beyond"},
        {1, 0, 1, -1, 0, SCROLL_LEFT, -1, -1, 0, "but no further"},
        {0, 0, 1, 17, 5, SCROLL_RIGHT, -1, 17, 5, "play stops at the largest column (30 - 13)"},
        {1, 0, 1, 17, 5, SCROLL_RIGHT, 0, 18, 5, "the editor one past it"},
        {0, 0, 1, 5, 13, SCROLL_DOWN, -1, 5, 13, "play stops at the largest row (20 - 7)"},
        {0, 0, 1, 0, 0, SCROLL_UP_LEFT, -1, 0, 0, "a diagonal with both parts refused"},
        {0, 0, 1, 0, 3, SCROLL_UP_LEFT, 0, 0, 2, "a diagonal keeps the part that fits"},
        {0, 0, 1, 5, 5, SCROLL_DOWN_RIGHT, 0, 6, 6, ""},
        {0, 0, 1, 5, 5, SCROLL_DOWN_LEFT, 0, 4, 6, ""},
        {0, 0, 1, 5, 5, SCROLL_UP_RIGHT, 0, 6, 4, ""},
        {0, 0, 1, 5, 5, 0, -1, 5, 5, "direction 0 moves nothing"},
        {0, 0, 1, 5, 5, 9, -1, 5, 5, "direction 9 moves nothing"},
        {0, 1, 1, 5, 7, SCROLL_DOWN, -1, 5, 7, "half size in play: one row short of the largest (20 - 12)"},
        {0, 1, 1, 5, 6, SCROLL_DOWN, 0, 5, 7, ""},
        {1, 1, 1, 5, 8, SCROLL_DOWN, 0, 5, 9, "half size in the editor with the menu bar: one beyond"},
        {1, 1, 0, 5, 8, SCROLL_DOWN, -1, 5, 8, "without the menu bar: the largest row"},
    };
    for (const auto& c : cases) {
        gEditMode = c.edit;
        gZoomedOut = c.zoomed;
        gMenuShown = c.menu;
        set_view_origin(c.column, c.row);
        EXPECT_EQ(scroll_view_one_step(nullptr, c.direction), c.result) << c.what;
        EXPECT_EQ(map_origin_x, c.end_column) << c.what;
        EXPECT_EQ(map_origin_y, c.end_row) << c.what;
    }
}

// Over a picture whose pixels tell their column, with stand-in map and
// overview windows and the drawn cursor resting on the map: a straight step
// moves the picture (the overview only invalidated), a diagonal one has the
// map window redraw it; after either the cursor is drawn again on top.
TEST_F(MapView, StraightStepsMoveThePictureDiagonalsRedrawTheMap)
{
    open_test_screen(open_test_frame());
    RedrawRecorder windows;
    // Every cursor cell is a square of ink 1.
    const std::vector<std::uint8_t> sheet(SCREEN_BYTES, 1);
    Sprite* cursors =
        make_sprite_table_at_row(CURSOR_CELL_COUNT, sheet.data(), CURSOR_SHEET_FIRST_ROW, CURSOR_SIZE, CURSOR_SIZE, 0);
    fill_cursor_table();
    SetupMouseShape(0, cursors);
    show_game_cursor();
    const int pointer_x = map_view_x + 300;
    const int pointer_y = map_view_y + 200;
    handle_cursor_mouse_message(map_window_handle, MSG_MOUSE_MOVE, 0, make_point_param(pointer_x, pointer_y));
    auto pixel = [](int x, int y) { return screen_buffer[y * SCREEN_PITCH + x]; };
    // The cursor leaves the buffer as it was and shows only in the window.
    auto shown = [](int x, int y) { return display_picture()[y * SCREEN_PITCH + x]; };
    for (int y = map_view_y; y < map_view_y + map_view_bottom; ++y) {
        for (int x = map_view_x; x < map_view_x + map_view_right; ++x) {
            screen_buffer[y * SCREEN_PITCH + x] = static_cast<std::uint8_t>(100 + x % 101);
        }
    }
    set_view_origin(5, 5);
    ScrollSpeed = 40;
    const int x = map_view_x + 10;  // left of the band a step right uncovers
    const int y = map_view_y + 10;  // above the cursor
    const std::uint8_t beside = pixel(x + 53, y);
    const std::uint32_t start = get_tick_count();
    EXPECT_EQ(scroll_view_one_step(nullptr, SCROLL_RIGHT), 0);
    EXPECT_EQ(get_tick_count() - start, 40u) << "waits the scroll speed";
    EXPECT_EQ(pixel(x, y), beside) << "the picture moved one hex to the left";
    EXPECT_EQ(windows.take(), (std::vector<std::string>{"overview painted"})) << "no redraw asked of either window";
    EXPECT_EQ(shown(pointer_x + 10, pointer_y + 10), 1) << "the cursor is drawn again over the moved picture";

    EXPECT_EQ(scroll_view_one_step(nullptr, SCROLL_UP_LEFT), 0);
    EXPECT_EQ(windows.take(), (std::vector<std::string>{"map 1"}));
    EXPECT_EQ(shown(x, y), RedrawRecorder::kMapRedrawInk);
    EXPECT_EQ(shown(pointer_x + 10, pointer_y + 10), 1) << "the cursor is drawn again over the redrawn map";

    set_view_origin(0, 0);
    const std::vector<std::uint8_t> still(screen_buffer, screen_buffer + SCREEN_BYTES);
    EXPECT_EQ(scroll_view_one_step(nullptr, SCROLL_LEFT), -1);
    EXPECT_TRUE(windows.take().empty()) << "a refused step draws nothing";
    EXPECT_EQ(std::vector<std::uint8_t>(screen_buffer, screen_buffer + SCREEN_BYTES), still);
    EXPECT_EQ(max_origin_x, 17);
    EXPECT_EQ(max_origin_y, 13);
    free_sprite_table(cursors);
}

TEST_F(MapView, RefusedDuringModemChatAndOnScreensWithoutAMap)
{
    set_view_origin(5, 5);
    modem_game = 1;
    modem_chat_mode = 1;
    EXPECT_EQ(scroll_view_one_step(nullptr, SCROLL_RIGHT), -1);
    modem_chat_mode = 0;
    for (const int phase : {5, 6, 8, 945, 948}) {
        CurrentPhase = phase;
        EXPECT_EQ(scroll_view_one_step(nullptr, SCROLL_RIGHT), -1) << phase;
    }
    CurrentPhase = 928;
    EXPECT_EQ(scroll_view_one_step(nullptr, SCROLL_RIGHT), 0);
    EXPECT_EQ(map_origin_x, 6);
}

TEST_F(MapView, BoardMapUsesItsOwnSizeAndFullSizeCounts)
{
    gVokEngine = 0;
    gZoomedOut = 1;
    set_view_origin(36, 0);
    EXPECT_EQ(scroll_view_one_step(nullptr, SCROLL_RIGHT), 0);
    EXPECT_EQ(scroll_view_one_step(nullptr, SCROLL_RIGHT), -1) << "50 - 13 = 37 columns";
    EXPECT_EQ(map_origin_x, 37);
}

TEST_F(MapView, KeypadKeysScrollOneStep)
{
    const struct {
        int code, column, row;
    } cases[] = {
        {0x4700, 4, 4}, {0x4800, 5, 4}, {0x4900, 6, 4}, {0x4B00, 4, 5}, {0x4D00, 6, 5},
        {0x4F00, 4, 6}, {0x5000, 5, 6}, {0x5100, 6, 6}, {0x4E00, 5, 5}, {0x0048, 5, 5},
    };
    for (const auto& c : cases) {
        set_view_origin(5, 5);
        scroll_view_by_key(c.code);
        EXPECT_EQ(map_origin_x, c.column) << std::hex << c.code;
        EXPECT_EQ(map_origin_y, c.row) << std::hex << c.code;
    }
}

TEST_F(MapView, HexPositionsFollowTheEngineAndTheScroll)
{
    gWorld[3][2].screen_x = 3 * 53;
    gWorld[3][2].screen_y = 2 * 60 + 30;
    board_map_source.cell_position = [](int column, int row, int* x, int* y) {
        *x = column * 53 - 17;
        *y = row * 60 - (column % 2 ? 30 : 0);
    };
    set_view_origin(2, 1);
    int x = -1;
    int y = -1;
    hex_to_screen_pos(3, 2, &x, &y);
    EXPECT_EQ(x, 3 * 53 - (2 * 53 - 3) - 5);
    EXPECT_EQ(y, 150 - (60 - 3) - 5);
    gVokEngine = 0;
    set_view_origin(2, 1);
    get_hex_screen_position(2, 3, &x, &y);
    EXPECT_EQ(x, 89 - (2 * 53 - 3));
    EXPECT_EQ(y, 180 - (60 - 3));
}

TEST_F(MapView, ClampRectToTheMapView)
{
    int x1 = -20;
    int y1 = 100;
    int x2 = 900;
    int y2 = 500;
    clamp_rect_to_view(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 3);
    EXPECT_EQ(y1, 100);
    EXPECT_EQ(x2, 637);
    EXPECT_EQ(y2, 365);
    EXPECT_TRUE(shown_system_boxes().empty());

    script_system_box_answer(BOX_IGNORE);
    x1 = 300;
    x2 = 200;
    clamp_rect_to_view(&x1, &y1, &x2, &y2);
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_NE(shown_system_boxes()[0].text.find("(*xmin) <= (*xmax)"), std::string::npos);
}

TEST(MapGeometry, ScrollLimitsFromTheTileGeometry)
{
    tile_info = {};
    EXPECT_EQ(set_default_tile_info(2), 0);
    EXPECT_EQ(tile_info.x_stagger, 0);
    EXPECT_EQ(set_default_tile_info(1), 0);
    EXPECT_EQ(tile_info.width, 70);
    EXPECT_EQ(tile_info.height, 60);
    EXPECT_EQ(tile_info.y_stagger, 30);
    EXPECT_EQ(tile_info.columns_visible, 4);

    // A 50 x 50 board map in a view whose edges are 634 and 362: (17 + 634) / 53
    // = 12 columns and 1 for the remainder; (30 + 362) / 60 = 6 rows and 1 for
    // the remainder of 392 / 30.
    gVokEngine = 0;
    board_map_source.map_size = [](int* columns, int* rows) { *columns = *rows = 50; };
    map_view_right = 634;
    map_view_bottom = 362;
    set_view_origin(40, 10);
    set_map_scroll_limits();
    EXPECT_EQ(tile_info.columns_visible, 13);
    EXPECT_EQ(tile_info.rows_visible, 7);
    EXPECT_EQ(map_view_geometry[FULL_ZOOM].columns_visible, 13);
    EXPECT_EQ(max_origin_x, 37);
    EXPECT_EQ(max_origin_y, 43);
    EXPECT_EQ(map_origin_x, 37);
    EXPECT_EQ(map_origin_y, 10);

    // The vok map's size, and one smaller than the view: the origin stays at 0.
    gVokEngine = 1;
    gMapDesc.xsize = 10;
    gMapDesc.ysize = 60;
    set_view_origin(2, 50);
    set_map_scroll_limits();
    EXPECT_EQ(max_origin_x, -3);
    EXPECT_EQ(map_origin_x, 0);
    EXPECT_EQ(map_origin_y, 50);

    tile_info.x_stagger = 0;
    script_system_box_answer(BOX_IGNORE);
    set_map_scroll_limits();
    EXPECT_NE(last_box().find("Assertion Failed: tile_info.x_stagger > 0"), std::string::npos);
}

TEST(MapGeometry, ClipAreaFromTheMapWindow)
{
    clip_area = {1, 2, 3, 4};
    load_clip_areas();
    EXPECT_EQ(clip_area.right, 3);  // no map window: kept
    shell_hooks.find_ui_window_box = [](int id, int* x, int* y, int* width, int* height) {
        if (id != MAP_WINDOW_ID) {
            return 0;
        }
        *x = 3, *y = 3, *width = 631, *height = 360;
        return 1;
    };
    load_clip_areas();
    EXPECT_EQ(clip_area.left, 3);
    EXPECT_EQ(clip_area.top, 3);
    EXPECT_EQ(clip_area.right, 633);
    EXPECT_EQ(clip_area.bottom, 362);
}

}  // namespace
