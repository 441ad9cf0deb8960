// The command tent (hot spots by the colour map's exact colour, cursors, what
// each opens and the round trip through a report) and the command map (the
// layout scaled to fit, the markers on a fixture), with pictures of both
// sides' tents and of the demo battle's command map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../platform/test_frame.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "demo_view_battle.h"
#include "full_screen_frame.h"
#include "platform/bitmap_font.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "platform/work_buffers.h"
#include "rules/message_layer.h"
#include "ui/game_cursor.h"
#include "view/campaign_screen_cells.h"
#include "view/command_tent.h"
#include "view/generic_screen.h"
#include "view/message_bar.h"
#include "view/report_screens.h"
#include "view/vok/vok_overview.h"
#include "view_pictures.h"

namespace {

std::vector<int> g_changes;
int g_returns = 0;

TEST(TentHotSpots, OnlyThePixelsOfExactlyAHotSpotsColourHit)
{
    std::vector<unsigned char> map(SCREEN_BYTES, 0);
    const struct {
        int x, y, colour, command;
    } cases[] = {
        {10, 10, 1, 103}, {20, 10, 2, 102}, {30, 10, 3, 101}, {40, 10, 4, 104}, {50, 10, 5, 105},
        {60, 10, 6, 0},  // the next colour is no hot spot
        {70, 10, 0, 0},   {80, 10, 255, 0},
    };
    for (const auto& c : cases) {
        map[c.y * SCREEN_PITCH + c.x] = static_cast<unsigned char>(c.colour);
    }
    for (const auto& c : cases) {
        EXPECT_EQ(tent_command_at(map.data(), c.x, c.y), c.command) << c.colour;
    }
    // Beside a hot spot's pixel, and off the picture, nothing is hit.
    EXPECT_EQ(tent_command_at(map.data(), 11, 10), 0);
    EXPECT_EQ(tent_command_at(map.data(), 10, 11), 0);
    EXPECT_EQ(tent_command_at(map.data(), -1, 10), 0);
    EXPECT_EQ(tent_command_at(map.data(), 640, 10), 0);
    EXPECT_EQ(tent_command_at(nullptr, 10, 10), 0);
}

// The tent's window over a frame, with the demo pictures; the shell's change
// of screen and its return to the game recorded.
class CommandTent : public testing::Test {
protected:
    void SetUp() override
    {
        screen.set_up();
        g_changes.clear();
        g_returns = 0;
        shell_hooks.change_phase = [](int, int to) { g_changes.push_back(to); };
        shell_hooks.return_to_game = [] { ++g_returns; };
        BattlePhase = PHASE_FIRST_PART;
    }
    void TearDown() override
    {
        reset_game_hooks();
        screen.tear_down();
    }

    WindowHandle open(const char* window_class, int state) { return screen.open(window_class, state); }
    static void click(WindowHandle w, int x, int y) { FullScreenFrame::press(w, x, y); }
    // A point of the tent's colour map with the colour, or (-1, -1).
    static void find_colour(int colour, int* x, int* y)
    {
        for (int i = 0; i < SCREEN_BYTES; ++i) {
            if (picture_buffer[i] == colour) {
                *x = i % SCREEN_PITCH;
                *y = i / SCREEN_PITCH;
                return;
            }
        }
        *x = *y = -1;
    }

    FullScreenFrame screen;
};

TEST_F(CommandTent, EachSidesTentHasItsPicturesCursorsAndFiveHotSpots)
{
    for (int side = 0; side < 2; ++side) {
        CurrentPlayer = side;
        const int saved_mode = input_mode;
        const WindowHandle w = open("CommandTentClass", PHASE_COMMAND_TENT);
        EXPECT_EQ(input_mode, INPUT_FULL_SCREEN);
        EXPECT_EQ(screen_cursor, side == 1 ? 29 : 21);
        ASSERT_NE(command_tent_help_strip(), nullptr);
        EXPECT_EQ(command_tent_help_strip()[0].x, 197);
        EXPECT_EQ(command_tent_help_strip()[0].y, 439);
        FullScreenFrame::write_png(side == 1 ? "command-tent-union" : "command-tent-confederate",
                                   command_tent_picture(side));
        // Every hot spot is painted on the tent, and over one the pointer changes.
        for (const TentHotSpot& spot : kTentHotSpots) {
            int x = 0;
            int y = 0;
            find_colour(spot.colour, &x, &y);
            ASSERT_GE(x, 0) << "colour " << spot.colour << " side " << side;
            send_window_message(w, MSG_MOUSE_MOVE, 0, make_point_param(x, y));
            EXPECT_EQ(screen_cursor, side == 1 ? 30 : 22) << spot.colour;
            send_window_message(w, MSG_MOUSE_MOVE, 0, make_point_param(2, 2));
            EXPECT_EQ(screen_cursor, side == 1 ? 29 : 21) << spot.colour;
        }
        destroy_window(w);
        EXPECT_EQ(command_tent_help_strip(), nullptr);
        EXPECT_EQ(input_mode, saved_mode);
        EXPECT_EQ(palette_reset_pending, 1);
        palette_reset_pending = 0;
    }
}

TEST_F(CommandTent, EachHotSpotOpensItsScreenAndAClickElsewhereDoesNothing)
{
    CurrentPlayer = 0;
    struct Case {
        std::vector<int> changes;
        int colour;
        int returns;
        int to_tent;
        int visit;
    };
    const Case cases[] = {
        {{PHASE_OBJECTIVES_REPORT}, 1, 0, 1, 0},
        {{}, 2, 1, 0, 0},
        {{PHASE_REINFORCEMENT_REPORT}, 3, 0, 1, 0},
        {{PHASE_GAME_OVER}, 4, 0, 1, 0},
        {{PHASE_WEAPON_PURCHASE}, 5, 0, 1, 1},
    };
    for (const Case& c : cases) {
        const WindowHandle w = open("CommandTentClass", PHASE_COMMAND_TENT);
        g_changes.clear();
        g_returns = 0;
        battle_visit = 0;
        click(w, 2, 2);  // the canvas
        EXPECT_TRUE(g_changes.empty());
        EXPECT_EQ(g_returns, 0);
        int x = 0;
        int y = 0;
        find_colour(c.colour, &x, &y);
        click(w, x, y);
        EXPECT_EQ(g_changes, c.changes) << c.colour;
        EXPECT_EQ(g_returns, c.returns) << c.colour;
        EXPECT_EQ(return_to_tent, c.to_tent) << c.colour;
        EXPECT_EQ(battle_visit, c.visit) << c.colour;
        destroy_window(w);
        return_to_tent = 0;
    }
}

// A painted object answers wherever it stands: on each row of its hot spot
// the colour map holds its colour from the first pixel to the last, so a
// click between two muskets of the rack opens the weapons as one on a musket.
TEST_F(CommandTent, EachObjectAnswersAcrossItsWholeWidth)
{
    for (int side = 0; side < 2; ++side) {
        CurrentPlayer = side;
        const WindowHandle w = open("CommandTentClass", PHASE_COMMAND_TENT);
        for (const TentHotSpot& spot : kTentHotSpots) {
            int rows = 0;
            for (int y = 0; y < SCREEN_ROWS; ++y) {
                int first = -1;
                int last = -1;
                for (int x = 0; x < SCREEN_PITCH; ++x) {
                    if (picture_buffer[y * SCREEN_PITCH + x] == spot.colour) {
                        first = first < 0 ? x : first;
                        last = x;
                    }
                }
                if (first < 0) {
                    continue;
                }
                ++rows;
                int holes = 0;
                for (int x = first; x <= last; ++x) {
                    holes += picture_buffer[y * SCREEN_PITCH + x] != spot.colour ? 1 : 0;
                }
                EXPECT_EQ(holes, 0) << "colour " << spot.colour << " side " << side << " row " << y;
            }
            ASSERT_GT(rows, 0) << spot.colour;
        }
        // A row of the rack where only the muskets stand, clicked half-way across.
        int top = -1;
        for (int i = 0; i < SCREEN_BYTES && top < 0; ++i) {
            top = picture_buffer[i] == 5 ? i / SCREEN_PITCH : -1;
        }
        const int y = top + 10;
        int first = -1;
        int last = -1;
        for (int x = 0; x < SCREEN_PITCH; ++x) {
            if (picture_buffer[y * SCREEN_PITCH + x] == 5) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        g_changes.clear();
        click(w, (first + last) / 2, y);
        EXPECT_EQ(g_changes, std::vector<int>{PHASE_WEAPON_PURCHASE}) << "side " << side;
        destroy_window(w);
        return_to_tent = 0;
    }
}

TEST_F(CommandTent, TheJoinerOfAnEmailGamePlaysTheTentsObjectsAndTheGuestOfALiveLinkDoesNot)
{
    CurrentPlayer = 0;
    net_guest = 1;
    gSessionType = SESSION_EMAIL;
    const WindowHandle w = open("CommandTentClass", PHASE_COMMAND_TENT);
    int x = 0;
    int y = 0;
    find_colour(2, &x, &y);  // back to the battle
    click(w, x, y);
    EXPECT_EQ(g_returns, 1) << "the e-mail game's joiner plays its own screens";
    g_returns = 0;
    gSessionType = 3;  // a live link
    click(w, x, y);
    EXPECT_EQ(g_returns, 0);
    destroy_window(w);
    net_guest = 0;
    gSessionType = 0;
}

TEST_F(CommandTent, TheMessageBarsHelpStandsOnTheTentsOwnStrip)
{
    CurrentPlayer = 1;
    register_window_class("MessageBarClass", MessageBarWndProc, 0, CURSOR_NONE);
    const WindowHandle w = open("CommandTentClass", PHASE_COMMAND_TENT);
    const WindowHandle bar =
        create_window("MessageBarClass", "", WINDOW_CHILD | WINDOW_VISIBLE, 197, 439, 252, 19, w, 0, 0);
    ASSERT_NE(bar, NO_WINDOW);
    std::memset(screen_buffer + static_cast<std::ptrdiff_t>(439) * SCREEN_PITCH, 7,
                static_cast<std::size_t>(19) * SCREEN_PITCH);
    draw_message_bar_text(bar, "");
    int differing = 0;
    for (int y = 439; y < 439 + 19; ++y) {
        for (int x = 197; x < 197 + 252; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * SCREEN_PITCH + static_cast<std::size_t>(x);
            differing += screen_buffer[at] != background_buffer[at] ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << "the bar shows the tent's picture under it";
    destroy_window(bar);
    destroy_window(w);
}

TEST_F(CommandTent, TheHelpTextReadsOnTheTentsStripOnBothSides)
{
    register_window_class("MessageBarClass", MessageBarWndProc, 0, CURSOR_NONE);
    for (int side = 0; side < 2; ++side) {
        CurrentPlayer = side;
        const WindowHandle w = open("CommandTentClass", PHASE_COMMAND_TENT);
        const WindowHandle bar =
            create_window("MessageBarClass", "", WINDOW_CHILD | WINDOW_VISIBLE, 197, 439, 252, 19, w, 0, 0);
        ASSERT_NE(bar, NO_WINDOW);
        draw_message_bar_text(bar, "Go to the Command Tent");
        FullScreenFrame::write_png(side == 1 ? "command-tent-help-union" : "command-tent-help-confederate",
                                   command_tent_picture(side));
        // Each pixel of the text against the strip's pixel under it.
        const Palette palette = demo_picture_palette(command_tent_picture(side));
        int ink = 0;
        double weakest = 21.0;
        for (int y = 439; y < 439 + 19; ++y) {
            for (int x = 197; x < 197 + 252; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * SCREEN_PITCH + static_cast<std::size_t>(x);
                if (screen_buffer[at] != background_buffer[at]) {
                    ++ink;
                    weakest = std::min(weakest, contrast_ratio(palette, screen_buffer[at], background_buffer[at]));
                }
            }
        }
        EXPECT_GT(ink, 60) << "side " << side;
        EXPECT_GE(weakest, 4.5) << "side " << side;
        destroy_window(bar);
        destroy_window(w);
    }
}

TEST_F(CommandTent, TheTentsReportComesBackToTheTentAndTheMenusToTheBattle)
{
    CurrentPlayer = 1;
    BattlePhase = PHASE_SECOND_PART;
    const WindowHandle tent = open("CommandTentClass", PHASE_COMMAND_TENT);
    int x = 0;
    int y = 0;
    find_colour(4, &x, &y);
    click(tent, x, y);
    destroy_window(tent);
    ASSERT_EQ(g_changes, std::vector<int>{PHASE_GAME_OVER});
    // The casualty report left by a click: back to the tent.
    const WindowHandle report = open("GenericWindowClass", PHASE_GAME_OVER);
    send_window_message(report, MSG_LEFT_DOWN, 0, make_point_param(300, 300));
    destroy_window(report);
    EXPECT_EQ(g_changes, (std::vector<int>{PHASE_GAME_OVER, PHASE_COMMAND_TENT}));
    EXPECT_EQ(return_to_tent, 0);

    // The same report opened from the menu goes back to the battle.
    g_changes.clear();
    const WindowHandle from_menu = open("GenericWindowClass", PHASE_GAME_OVER);
    send_window_message(from_menu, MSG_LEFT_DOWN, 0, make_point_param(300, 300));
    destroy_window(from_menu);
    EXPECT_EQ(g_changes, std::vector<int>{PHASE_SECOND_PART});
}

TEST(CommandMapLayout, SmallMapsAreDrawnLargerAndLargeOnesFitTheBox)
{
    struct Case {
        int columns, rows;
        int cell_width, cell_height, stagger;
    };
    const Case cases[] = {
        {3, 2, 40, 32, 16},  // four times the markers' size, the largest
        {60, 50, 10, 8, 4},  // the markers' own size
        {100, 100, 5, 4, 2},
    };
    for (const Case& c : cases) {
        const CommandMapLayout l = command_map_layout(c.columns, c.rows);
        EXPECT_EQ(l.cell_width, c.cell_width) << c.columns;
        EXPECT_EQ(l.cell_height, c.cell_height) << c.columns;
        EXPECT_EQ(l.stagger, c.stagger) << c.columns;
        // The whole map inside the picture's box (20, 15)-(620, 425), odd columns raised.
        int x = 0;
        int y = 0;
        command_map_hex_xy(l, 1, 0, &x, &y);
        EXPECT_GE(y, 15) << c.columns;
        command_map_hex_xy(l, c.columns - 1, c.rows - 1, &x, &y);
        EXPECT_LE(x + l.cell_width, 620) << c.columns;
        EXPECT_LE(y + l.cell_height, 425) << c.columns;
        command_map_hex_xy(l, 0, 0, &x, &y);
        EXPECT_GE(x, 20) << c.columns;
    }
}

// Eight markers of one colour each on a sheet, and a 3 x 2 map with four units.
class CommandMapMarkers : public testing::Test {
protected:
    void SetUp() override
    {
        sheet.assign(SCREEN_BYTES, 0);
        for (int m = 0; m < COMMAND_MAP_MARKERS; ++m) {
            for (int y = 0; y < COMMAND_MAP_MARKER_HEIGHT; ++y) {
                for (int x = 0; x < COMMAND_MAP_MARKER_WIDTH; ++x) {
                    sheet[(COMMAND_MAP_MARKER_ROW + y) * SCREEN_PITCH + m * COMMAND_MAP_MARKER_WIDTH + x] =
                        static_cast<std::uint8_t>(200 + m);
                }
            }
        }
        markers = make_sprite_table(COMMAND_MAP_MARKERS, sheet.data(), 0, COMMAND_MAP_MARKER_ROW,
                                    COMMAND_MAP_MARKER_WIDTH, COMMAND_MAP_MARKER_HEIGHT, 1);
        gUnitTypeTable.clear();
        for (int branch = 1; branch <= 4; ++branch) {
            UnitTypeData t{};
            t.id = branch;
            t.branch_id = branch;
            gUnitTypeTable.push_back(t);
        }
        gNumUnitTypes = 4;
        allocate_unit_table(8, false);
        gNumUnits = 5;
        gMapDesc.xsize = 3;
        gMapDesc.ysize = 2;
        // Unit: side, type row (branch - 1), column, row.
        const int units[5][4] = {{0, 0, 0, 0}, {1, 1, 1, 0}, {0, 2, 2, 1}, {1, 3, 0, 1}, {1, 0, 2, 0}};
        for (int i = 0; i < gNumUnits; ++i) {
            UnitData& u = gUnitDataTable[i];
            u.side = units[i][0];
            u.unittype_addr = units[i][1];
            WorldHex& h = gWorld[units[i][2]][units[i][3]];
            h.unit_num[h.num_units++] = i;
        }
        // The fog of war is on and side 0 plays here: the enemies are seen
        // but for the last unit, which this machine's player has not spotted.
        FOW = 1;
        humanside = 0;
        for (int i = 0; i < gNumUnits; ++i) {
            gUnitDataTable[i].spotted = i == 4 ? 0 : 1;
        }
    }
    void TearDown() override
    {
        free_sprite_table(markers);
        reset_game_hooks();
    }

    std::vector<std::uint8_t> sheet;
    Sprite* markers = nullptr;
};

TEST_F(CommandMapMarkers, EachSeenUnitsMarkerStandsOnItsHexOddColumnsRaised)
{
    std::vector<std::uint8_t> buffer(SCREEN_BYTES, 0);
    draw_command_map(buffer.data(), markers);
    // 3 x 2 hexes at four times the markers' size: cells of 40 x 32, odd
    // columns 16 higher, the map of 120 x 80 centred in the box.
    struct Case {
        int x, y, colour;
    };
    const Case cases[] = {
        {260, 196, 200},  // side 0 infantry at (0, 0)
        {300, 180, 205},  // side 1 cavalry at (1, 0), raised
        {340, 228, 202},  // side 0 artillery at (2, 1)
        {260, 228, 207},  // side 1 of another arm at (0, 1)
    };
    for (const Case& c : cases) {
        EXPECT_EQ(buffer[c.y * SCREEN_PITCH + c.x], c.colour) << c.x << "," << c.y;
        EXPECT_EQ(buffer[(c.y + 31) * SCREEN_PITCH + c.x + 39], c.colour) << c.x << "," << c.y;
        EXPECT_NE(buffer[(c.y + 32) * SCREEN_PITCH + c.x + 39], c.colour) << c.x << "," << c.y;
    }
    // The unseen enemy's hex (2, 0) shows its ground only.
    const int ground = buffer[196 * SCREEN_PITCH + 340];
    EXPECT_LT(ground, 200);
    EXPECT_NE(ground, 0);

    // An empty map shows the picture alone.
    gMapDesc.xsize = 0;
    std::vector<std::uint8_t> empty(SCREEN_BYTES, 0);
    draw_command_map(empty.data(), markers);
    EXPECT_EQ(std::count(empty.begin(), empty.end(), 0), SCREEN_BYTES);
}

class CommandMapOfTheDemo : public DemoViewBattle {};

TEST_F(CommandMapOfTheDemo, TheBattlesMapAndUnitsAreDrawnAndAClickLeaves)
{
    const WindowHandle frame = open_test_frame();
    set_main_window(frame);
    std::uint8_t* fixture_screen = screen_buffer;
    open_test_screen(frame);
    register_window_class("CommandTentClass", CommandTentWndProc, 0, CURSOR_NONE);
    load_demo_map_pictures();
    // Side 0 plays here in the fog of war and has spotted no enemy: its own units alone show.
    FOW = 1;
    humanside = 0;
    for (int u = 0; u < gNumUnits; ++u) {
        gUnitDataTable[u].spotted = 0;
    }
    static int returns = 0;
    static std::vector<int> changes;
    returns = 0;
    changes.clear();
    shell_hooks.return_to_game = [] { ++returns; };
    shell_hooks.change_phase = [](int, int to) { changes.push_back(to); };
    CurrentPhase = PHASE_COMMAND_MAP;
    const WindowHandle w =
        create_window("CommandTentClass", "", WINDOW_CHILD | WINDOW_VISIBLE, 0, 0, 640, 480, frame, 115, 0);
    ASSERT_NE(w, NO_WINDOW);
    invalidate_window(w, nullptr, 0);
    update_window(w);
    // The map's middle is drawn over the picture's box.
    int drawn = 0;
    for (int y = 100; y < 300; ++y) {
        for (int x = 100; x < 500; ++x) {
            drawn += screen_buffer[y * SCREEN_PITCH + x] != background_buffer[y * SCREEN_PITCH + x] ? 1 : 0;
        }
    }
    EXPECT_GT(drawn, 10000);
    std::string error;
    EXPECT_TRUE(write_screen_png("command-map", screen_buffer, 640, 480, 640, demo_picture_palette("cmdmap.lbm"), &error))
        << error;
    send_window_message(w, MSG_LEFT_DOWN, 0, make_point_param(300, 200));
    EXPECT_EQ(returns, 1);
    return_to_tent = 1;
    send_window_message(w, MSG_LEFT_DOWN, 0, make_point_param(300, 200));
    EXPECT_EQ(changes, std::vector<int>{PHASE_COMMAND_TENT});
    EXPECT_EQ(return_to_tent, 0);
    destroy_window(w);
    reset_game_hooks();
    screen_buffer = fixture_screen;
}

}  // namespace
