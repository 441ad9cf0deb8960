// Button bar 1 on the demo battle: the pictures its repaint chooses by the
// enable tests, the presses read back from the message queue with their
// fields, the menu's presses through the same path, the messages it leaves to
// the default handling, and pictures of the bar and of the map with works
// built on it (build/screens/button-bar1*.png, battle-engineer-works.png), and
// Fenwick Church's own engineers at work (fenwick-engineers-work*.png).
#include "view/button_bar1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "data/hex_math.h"
#include "data/hex_occupancy.h"
#include "data/joined_features.h"
#include "data/rule_tables.h"
#include "demo_view_battle.h"
#include "platform/sprite.h"
#include "platform/system_box.h"
#include "platform/window.h"
#include "rules/message_layer.h"
#include "rules/vok/rest_and_supply.h"
#include "tests/rules/engineer_units.h"
#include "ui/mouse_areas.h"
#include "view/hex_tiles.h"
#include "view/map_painting.h"
#include "view/screen_sprites.h"
#include "view/unit_selection.h"
#include "view/units_to_move.h"
#include "view/vok/vok_map_view.h"
#include "view/vok/vok_unit_sprites.h"

namespace {

constexpr int kInfantry = 0;  // side 0, hex 810
// Side 0's place for the bar. The tests open it at 450 for side 1, and the row below is the same
// for both.
constexpr int kBarX = 3;
constexpr int kBarY = 437;

// A message of the queue as the test reads it back: type, then the ints from byte 12.
struct Sent {
    char type;
    // The ints at bytes 12, 16 and 20. For dig in and rest they are the unit, the supply choice
    // and a flag that is 1 for engineers' work.
    int a, b, c;
    int recipients;
    // Compares all five fields, which lets a test set a whole message against the expected one.
    bool operator==(const Sent&) const = default;
};
// Lets a failed comparison print the message in readable form instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Sent& s)
{
    return out << s.type << "(" << s.a << ", " << s.b << ", " << s.c << " to " << s.recipients << ")";
}

// A test sets the unit and the state, presses a button and reads the queue with sent(). The
// messages take effect only when the test calls process_game_messages, so the press and its result
// can be checked apart.
class ButtonBar1 : public DemoViewBattle {
protected:
    void SetUp() override
    {
        DemoViewBattle::SetUp();
        load_screen_part_sprites();
        load_in_game_button_sprites();
        register_window_class("ButtonBar1Class", ButtonBar1WndProc, 0, CURSOR_NONE);
        CurrentUnit = kInfantry;
        // Messages left in the queue would be counted as the first press's own.
        reset_game_message_queue();
    }
    void TearDown() override
    {
        reset_window_layer();
        DemoViewBattle::TearDown();
    }
    // Opens the bar at the given left edge with its three click areas, and returns the handle. The
    // areas are in the bar's own coordinates, so they move with it.
    WindowHandle open_bar(int x)
    {
        const WindowHandle bar = create_window("ButtonBar1Class", "", 0, x, kBarY, 111, 23, NO_WINDOW, 0, 0);
        // Areas of a bar opened earlier are dropped first, so that each button id is found once
        // and belongs to this bar.
        clear_mouse_click_areas();
        // Neighbouring areas share a narrow strip at x 40 to 41 and at 77 to 78. The presses at
        // 10, 50 and 90 keep clear of both.
        add_mouse_click_area(AREA_DIG_IN_BUTTON, 3, 2, 41, 18, 0, 0, bar);
        add_mouse_click_area(AREA_REST_BUTTON, 40, 2, 78, 18, 0, 0, bar);
        add_mouse_click_area(AREA_FORMATION_BUTTON, 77, 2, 115, 18, 0, 0, bar);
        return bar;
    }
    // Walks the ring from the read to the write position, wrapping at its size, and removes
    // nothing. It can be called several times, and process_game_messages still finds the messages
    // afterwards.
    static std::vector<Sent> sent()
    {
        std::vector<Sent> out;
        for (int i = gIncomingReadPos; i != gIncomingWritePos; i = (i + 1) % INCOMING_QUEUE_SIZE) {
            const GameMessage& m = gIncomingMessages[i];
            out.push_back({m.type(), m.get_int(12), m.get_int(16), m.get_int(20), m.recipients()});
        }
        return out;
    }
    static void click(WindowHandle bar, int x)
    {
        send_window_message(bar, MSG_LEFT_DOWN, 0, make_point_param(x, 10));
    }
    // Returns a reference into the game's own table, so a change made through it is what the bar
    // sees at the next press or repaint.
    static UnitData& unit(int u) { return gUnitDataTable[u]; }
    // Cuts a box out of a screen-wide buffer and repeats each pixel kScale times both ways. The
    // box must lie inside the buffer, as nothing is clipped here.
    void write_enlarged(const std::string& name, const std::vector<std::uint8_t>& from, int x, int y, int width,
                        int height, int kScale = 4)
    {
        const std::size_t big_width = static_cast<std::size_t>(width) * static_cast<std::size_t>(kScale);
        std::vector<std::uint8_t> big(big_width * static_cast<std::size_t>(height) * static_cast<std::size_t>(kScale));
        for (int row = 0; row < height * kScale; ++row) {
            for (int col = 0; col < width * kScale; ++col) {
                // Integer division picks the source pixel. At scale 4, rows 0 to 3 of the picture
                // all come from row 0 of the box and rows 4 to 7 from row 1.
                const std::size_t from_row = static_cast<std::size_t>(y) + static_cast<std::size_t>(row / kScale);
                big[static_cast<std::size_t>(row) * big_width + static_cast<std::size_t>(col)] =
                    from[from_row * SCREEN_PITCH + static_cast<std::size_t>(x) + static_cast<std::size_t>(col / kScale)];
            }
        }
        std::string error;
        // The enlarged copy has no padding, so its pitch is its width and not the screen's.
        ASSERT_TRUE(write_screen_png(name, big.data(), width * kScale, height * kScale, width * kScale,
                                     demo_picture_palette("scrnpart.lbm"), &error))
            << error;
    }
    // The drawn map as NAME.png, and the area from 40 pixels above and left
    // of the hex enlarged as NAME-zoom.png.
    void write_map_pictures(const std::string& name, int hex, int width, int height, int scale)
    {
        // The hex must be on the map, since the pointer is used without a check.
        const WorldHex& h = *world_hex(hex);
        // Kept so that the cut stays inside the 640 columns and above row 365. A box of 200 by 150
        // can start no further than column 440 and row 215.
        const int left = std::clamp(h.screen_x - map_scroll_x + map_view_x - 40, 0, 640 - width);
        const int top = std::clamp(h.screen_y - map_scroll_y + map_view_y - 40, 0, 365 - height);
        write_enlarged(name + "-zoom", back_, left, top, width, height, scale);
        // The map was drawn into the back buffer, so it is copied to the screen before the whole
        // screen is written out.
        std::copy(back_.begin(), back_.end(), screen_.begin());
        std::string error;
        ASSERT_TRUE(write_screen_png(name, screen_buffer, SCREEN_PITCH, SCREEN_ROWS, SCREEN_PITCH,
                                     demo_picture_palette("scrnpart.lbm"), &error))
            << error;
    }
};

// button_bar1_looks works out the backdrop and the three picture numbers from the state, the unit
// and the side, with no window needed. -1 stands for a button that is not shown.
TEST_F(ButtonBar1, LooksFollowTheEnableTestsTheStateAndTheShownLayout)
{
    // The unit's points at the start are taken as its full allowance, and each row begins from
    // them again.
    const int allowance = unit(kInfantry).move_points;
    struct Case {
        const char* what;
        void (*prepare)(UnitData&);
        ButtonBar1Looks looks;
    } cases[] = {
        {"points equal to the allowance", [](UnitData&) {}, {49, {6, 7, 8}}},
        {"one point spent", [](UnitData& u) { --u.move_points; }, {49, {42, 43, 8}}},
        {"no points", [](UnitData& u) { u.move_points = 0; }, {49, {42, 43, 44}}},
        {"dug in", [](UnitData& u) { u.dug_in = 1; }, {49, {42, 7, 8}}},
        {"placing a unit", [](UnitData&) { gPlacingMode = 1; }, {49, {42, 43, 44}}},
        {"the editor", [](UnitData&) { gEditMode = 1; }, {49, {6, 43, 8}}},
        {"the editor, no points", [](UnitData& u) {
             gEditMode = 1;
             u.move_points = 0;
         },
         {49, {6, 43, 8}}},
        {"engineers", [](UnitData&) { make_engineers(kInfantry); }, {49, {39, 7, 8}}},
        {"engineers that moved", [](UnitData& u) {
             make_engineers(kInfantry);
             --u.move_points;
         },
         {49, {41, 43, 8}}},
    };
    // Points and the dug-in flag are put back for each row, but make_engineers is not undone, so
    // the engineers' rows have to stay last. One spent point changes the first two buttons, and
    // the third changes only at zero points. In the editor the first and third keep their looks
    // even then.
    for (const Case& c : cases) {
        unit(kInfantry).move_points = allowance;
        unit(kInfantry).dug_in = 0;
        c.prepare(unit(kInfantry));
        const ButtonBar1Looks got = button_bar1_looks(PHASE_FIRST_PART, kInfantry, 0);
        EXPECT_EQ(got.backdrop, c.looks.backdrop) << c.what;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(got.buttons[i], c.looks.buttons[i]) << c.what << " button " << i;
        }
        // The modes are globals that a row may have set, so they are cleared before the next row's
        // looks are asked for.
        gPlacingMode = 0;
        gEditMode = 0;
    }
    // The backdrop alone: no unit, an empty table, the commander box; side
    // 1's layout has its own backdrop in either part.
    for (const auto& [state, u, side, backdrop] : std::vector<std::tuple<int, int, int, int>>{
             {PHASE_FIRST_PART, -1, 0, 49},
             {PHASE_FIRST_PART, gNumUnits, 0, 49},
             {PHASE_CORPS_COMMANDER_BOX, kInfantry, 0, 49},
             {PHASE_CORPS_COMMANDER_BOX, kInfantry, 1, 55},
         }) {
        // The first two rows give no usable unit: -1, and gNumUnits, which is one past the last
        // index. The other two have a good unit but a state that shows no buttons.
        const ButtonBar1Looks got = button_bar1_looks(state, u, side);
        EXPECT_EQ(got.backdrop, backdrop) << state << " " << u;
        EXPECT_EQ(got.buttons[0], -1);
        EXPECT_EQ(got.buttons[2], -1);
    }
    // The side decides the backdrop and the part does not: side 1 in the first part gives 55, and
    // side 0 in the second part gives 49.
    EXPECT_EQ(button_bar1_looks(PHASE_FIRST_PART, kInfantry, 1).backdrop, 55);
    EXPECT_EQ(button_bar1_looks(PHASE_SECOND_PART, kInfantry, 0).backdrop, 49);
}

// With no chooser set, the supply at the time of the press decides which supply choice goes into
// the message. With one set, its answer is sent instead.
TEST_F(ButtonBar1, PressesSendTheirMessagesWithTheirFields)
{
    const WindowHandle bar = open_bar(kBarX);
    const int full = unit_weapon(kInfantry).full_supply;
    const UnitData saved = unit(kInfantry);
    struct Case {
        const char* what;
        int x;
        // Written into the unit before the press. Full supply + 1 still sends SUPPLY_FULL, while
        // full supply + 2 sends SUPPLY_NONE.
        int supply;
        // Turns the unit into engineers for this row and all after it. The one row that follows
        // sends nothing, so the change does not show there.
        bool engineers;
        std::vector<Sent> expected;
    } cases[] = {
        {"dig in below full supply", 10, full, false, {{'D', kInfantry, SUPPLY_FULL, 0, TO_ALL_MACHINES}}},
        {"dig in at full supply + 2", 10, full + 2, false, {{'D', kInfantry, SUPPLY_NONE, 0, TO_ALL_MACHINES}}},
        {"rest", 50, full + 1, false, {{'R', kInfantry, SUPPLY_FULL, 0, TO_ALL_MACHINES}}},
        {"rest at full supply + 2", 50, full + 2, false, {{'R', kInfantry, SUPPLY_NONE, 0, TO_ALL_MACHINES}}},
        {"formation", 90, full, false, {{'F', kInfantry, 0, 0, TO_THIS_MACHINE}}},  // held for its undo
        {"engineers' work", 10, full, true, {{'D', kInfantry, 0, 1, TO_ALL_MACHINES}}},
        {"between the buttons' areas", 116, full, false, {}},
    };
    for (const Case& c : cases) {
        reset_game_message_queue();
        unit(kInfantry).supply = c.supply;
        if (c.engineers) {
            make_engineers(kInfantry);
        }
        click(bar, c.x);
        const std::vector<Sent> got = sent();
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].type, c.expected[i].type) << c.what;
            EXPECT_EQ(got[i].a, c.expected[i].a) << c.what;
            // For a formation change only type, unit and recipients are compared. The zeros in its
            // row are fillers.
            if (got[i].type != 'F') {
                EXPECT_EQ(got[i].b, c.expected[i].b) << c.what;
                EXPECT_EQ(got[i].c, c.expected[i].c) << c.what;
            }
            EXPECT_EQ(got[i].recipients, c.expected[i].recipients) << c.what;
        }
    }
    // A chooser set for the resupply window answers below full supply.
    unit(kInfantry) = saved;
    // The two answers differ so the test can tell who asked. Dig in calls with code 64 and gets a
    // quarter, and rest calls with another code and gets a half.
    set_resupply_chooser([](int, int code) -> int { return code == 64 ? SUPPLY_QUARTER : SUPPLY_HALF; });
    reset_game_message_queue();
    unit(kInfantry).supply = 0;
    click(bar, 10);
    // The first message is still waiting in the queue, so the unit has spent nothing and the
    // second press is accepted too.
    click(bar, 50);
    const std::vector<Sent> got = sent();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (Sent{'D', kInfantry, SUPPLY_QUARTER, 0, TO_ALL_MACHINES}));
    EXPECT_EQ(got[1], (Sent{'R', kInfantry, SUPPLY_HALF, 0, TO_ALL_MACHINES}));
    // The chooser is global and would answer for later tests if it stayed set.
    set_resupply_chooser(nullptr);
}

// Three ways to act are set side by side: presses that must send nothing, the editor's presses,
// and the menu's commands, which end in the same messages as a click.
TEST_F(ButtonBar1, RefusedPressesAndTheMenuTakeTheSamePath)
{
    const WindowHandle bar = open_bar(kBarX);
    struct Case {
        const char* what;
        void (*prepare)();
        int x;
    } refused[] = {
        {"no unit selected", [] { CurrentUnit = -1; }, 10},
        {"moved", [] { --gUnitDataTable[kInfantry].move_points; }, 10},
        {"placing", [] { gPlacingMode = 1; }, 50},
        {"the computer's side", [] {
             AutoPlay = 1;
             CurrentPlayer = 1;
         },
         10},
        {"outside the battle parts", [] { CurrentPhase = PHASE_CORPS_COMMANDER_BOX; }, 10},
    };
    const UnitData saved = unit(kInfantry);
    // The unit and the selection are restored before each row and the global modes after it, so a
    // refusal can come only from that row's own change.
    for (const Case& c : refused) {
        reset_game_message_queue();
        unit(kInfantry) = saved;
        CurrentUnit = kInfantry;
        c.prepare();
        click(bar, c.x);
        EXPECT_TRUE(sent().empty()) << c.what;
        gPlacingMode = 0;
        AutoPlay = 0;
        CurrentPlayer = 0;
        CurrentPhase = PHASE_FIRST_PART;
    }

    // The editor sets the dug-in flag itself, spending nothing and sending nothing.
    unit(kInfantry) = saved;
    gEditMode = 1;
    reset_game_message_queue();
    // Here the press itself changes the unit. The flag is set before any message is run, and the
    // queue stays empty.
    click(bar, 10);
    EXPECT_EQ(unit(kInfantry).dug_in, 1);
    EXPECT_EQ(unit(kInfantry).move_points, saved.move_points);
    // Rest does nothing in the editor, which fits its picture there, 43 in place of 7.
    click(bar, 50);
    EXPECT_TRUE(sent().empty());
    // Its formation change goes through the message, at no cost.
    unit(kInfantry).move_points = 0;
    click(bar, 90);
    // The press only queues the change. The formation turns when process_game_messages runs, from
    // 0 to 1 or from any other value to 0.
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].type, 'F');
    process_game_messages();
    EXPECT_EQ(unit(kInfantry).formation, saved.formation == 0 ? 1 : 0);
    // The points were set to 0 before the press, so this shows both that the editor needs none and
    // that none are taken.
    EXPECT_EQ(unit(kInfantry).move_points, 0);
    gEditMode = 0;
    unit(kInfantry) = saved;

    // The menu presses the button of its command wherever the pointer is.
    for (const auto& [command, type] : std::vector<std::pair<int, char>>{{40087, 'D'}, {40088, 'R'}, {40089, 'F'}}) {
        reset_game_message_queue();
        // The queue is emptied between commands and never run, so the unit keeps its full points
        // and all three presses are allowed.
        press_button_bar1_button(command);
        ASSERT_EQ(sent().size(), 1u) << command;
        EXPECT_EQ(sent()[0].type, type) << command;
        EXPECT_EQ(pending_button_id, 0);
    }
    reset_game_message_queue();
    CurrentUnit = -1;
    press_button_bar1_button(40087);
    EXPECT_TRUE(sent().empty());
    // No pending id may be left behind by a refused menu press, just as by one that was sent.
    EXPECT_EQ(pending_button_id, 0);
}

// In the title menu's state the bar must neither draw, nor send, nor raise a message box.
TEST_F(ButtonBar1, OutsideTheBattleScreensMessagesGoToTheDefaultHandling)
{
    const WindowHandle bar = open_bar(kBarX);
    // Boxes may have been shown before, so the number is compared with this one and not with zero.
    const std::size_t boxes = shown_system_boxes().size();
    CurrentPhase = PHASE_TITLE_MENU;
    // With the whole screen at 0, a single drawn pixel of any other colour is enough to fail the
    // check below.
    std::fill(screen_.begin(), screen_.end(), 0);
    // The return value has to match as well, since the caller of a window procedure acts on it.
    EXPECT_EQ(send_window_message(bar, MSG_ERASE_BACKGROUND, 0, 0),
              default_window_procedure(bar, MSG_ERASE_BACKGROUND, 0, 0));
    send_window_message(bar, MSG_REPAINT, 0, 0);
    click(bar, 10);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(std::all_of(screen_.begin(), screen_.end(), [](std::uint8_t p) { return p == 0; }));
    EXPECT_EQ(shown_system_boxes().size(), boxes);
}

TEST_F(ButtonBar1, TheBarIsDrawnAtEitherEndAndTheMapShowsTheWorks)
{
    set_up_demo_map_view(screen_buffer);
    // The map goes to the back buffer and the bar to the screen, so the two are drawn and checked
    // apart.
    VOK_center_view_on_hex(unit(kInfantry).hex, kInfantry);
    redraw_visible_map(back_buffer);
    const WindowHandle bar = open_bar(kBarX);
    send_window_message(bar, MSG_REPAINT, 0, 0);
    // The three buttons stand where their click areas are, drawn whole into
    // the screen surface that the bar's area is shown from.
    for (int i = 0; i < 3; ++i) {
        // Sprites 6 to 8 are the looks of a unit with all its points, which is the state the unit
        // is in here.
        const Sprite& s = in_game_button_sprites[6 + i];
        ASSERT_NE(find_mouse_click_area(AREA_DIG_IN_BUTTON + i), -1);
        for (int row = 0; row < s.height; ++row) {
            for (int col = 1; col < s.width - 1; ++col) {
                const std::uint8_t p = s.pixels[row * 640 + col];
                if (p != 0) {
                    // Buttons start 3 pixels in and stand 37 apart, so button 1 begins at screen
                    // column 3 + 3 + 37 = 43. The top row is 437 + 2 = 439.
                    ASSERT_EQ(screen_[static_cast<std::size_t>((kBarY + 2 + row) * SCREEN_PITCH + kBarX + 3 + 37 * i + col)],
                              p)
                        << i << " " << row << " " << col;
                }
            }
        }
    }
    write_enlarged("button-bar1", screen_, kBarX, kBarY, 114, 24);
    --unit(kInfantry).move_points;
    send_window_message(bar, MSG_REPAINT, 0, 0);
    write_enlarged("button-bar1-moved", screen_, kBarX, kBarY, 114, 24);
    // The allowance is read before make_engineers, while the unit still has its own type.
    unit(kInfantry).move_points = unit_type(kInfantry).movement;
    make_engineers(kInfantry);
    send_window_message(bar, MSG_REPAINT, 0, 0);
    write_enlarged("button-bar1-engineers", screen_, kBarX, kBarY, 114, 24);
    // The bar at side 0's end is closed before one is opened at the other end.
    destroy_window(bar);

    // Side 1's layout: the bar at its own end with its own backdrop.
    CurrentPlayer = 1;
    const WindowHandle bar_right = open_bar(450);
    send_window_message(bar_right, MSG_REPAINT, 0, 0);
    write_enlarged("button-bar1-side1", screen_, 450, kBarY, 114, 24);
    CurrentPlayer = 0;

    // Works built around the infantry's hex: an abatis, fences fired into works.
    const int hex = unit(kInfantry).hex;
    int x = 0;
    int y = 0;
    split_hex_num(hex, &x, &y);
    // Each add call must report 1, so a hex that refuses its feature stops the test before the
    // picture is written.
    ASSERT_EQ(add_feature_524288(x, y, 1), 1);
    int nx = 0;
    int ny = 0;
    // Gives -1 when there is no neighbour that way. The second work stands next to the unit's hex,
    // and the third next to the second, so the picture shows three hexes in a chain.
    ASSERT_NE(get_neighbour_xy(x, y, &nx, &ny, 1), -1);
    ASSERT_EQ(add_feature_16(nx, ny, 1), 1);
    int mx = 0;
    int my = 0;
    ASSERT_NE(get_neighbour_xy(nx, ny, &mx, &my, 2), -1);
    ASSERT_EQ(add_feature_16(mx, my, 1), 1);
    EXPECT_EQ(repattern_hex_after_combat(make_hex_num(mx, my)), 0);
    // The call above is what turns the fence on this hex into a work. The fence on the hex before
    // it is left as it was, so both kinds are in the picture.
    EXPECT_TRUE(gWorld[mx][my].features & 131072);
    // Starts the view four columns and three rows before the hex, or at 0 where the hex is nearer
    // to the edge.
    set_view_origin(std::max(x - 4, 0), std::max(y - 3, 0));
    redraw_visible_map(back_buffer);
    // The three hexes enlarged, and the whole map.
    write_map_pictures("battle-engineer-works", hex, 200, 150, 3);
}

// Laying the bridge uses up the engineers, which takes a unit out of the table while the move list
// and the selection still hold indices into it. The test runs the press with the real list
// functions hooked in and then checks every index.
TEST_F(ButtonBar1, EngineersThatLayABridgeLeaveTheListValidAndTheNextUnitSelected)
{
    // The message handling reaches the move list and the selection through these hooks, so all
    // four are set before the press.
    battle_view_hooks.build_units_to_move_list = build_units_to_move_list;
    battle_view_hooks.get_next_unit_to_move = get_next_unit_to_move;
    battle_view_hooks.mark_unit_done = mark_unit_done_in_move_list;
    battle_view_hooks.select_unit_and_refresh = select_unit_and_refresh;
    make_engineers(kInfantry);
    int site = NO_NOTHING;
    // Leaves out the outermost hexes and stops at the first one that has feature 64, no units on
    // it, and is accepted for engineer work. Both loops test the site, so finding one ends the
    // outer loop too.
    for (int x = 1; x < gMapDesc.xsize - 1 && site == NO_NOTHING; ++x) {
        for (int y = 1; y < gMapDesc.ysize - 1 && site == NO_NOTHING; ++y) {
            const WorldHex& h = gWorld[x][y];
            if ((h.features & 64) && h.num_units == 0 && try_engineer_work(x, y)) {
                site = h.hex_num;
            }
        }
    }
    ASSERT_NE(site, NO_NOTHING);
    // The unit is moved to the site before the list is built, so the list is made from its final
    // place.
    place(kInfantry, site);
    build_units_to_move_list(0);
    CurrentUnit = kInfantry;
    const int next = get_next_unit_to_move();
    // The next unit stands later in the table than the engineers at index 0, so removing them
    // affects its index. That is the case the test needs.
    ASSERT_GT(next, kInfantry);
    // Ids are noted because an index may mean another unit once one has been removed.
    const int next_id = unit(next).id;
    const int engineers_id = unit(kInfantry).id;
    const int units = gNumUnits;
    const WindowHandle bar = open_bar(kBarX);
    click(bar, 10);
    ASSERT_EQ(sent().size(), 1u);
    process_game_messages();

    EXPECT_EQ(gNumUnits, units - 1);
    EXPECT_TRUE(world_hex(site)->features & 8192);
    // The range is checked before the index is used to read the unit's id below.
    ASSERT_GE(CurrentUnit, 0);
    ASSERT_LT(CurrentUnit, gNumUnits);
    EXPECT_EQ(unit(CurrentUnit).id, next_id);
    ASSERT_GT(move_order_count, 0);
    for (int i = 0; i < move_order_count; ++i) {
        ASSERT_GE(move_order_list[i].unit, 0);
        ASSERT_LT(move_order_list[i].unit, gNumUnits);
        // No entry may still name the removed engineers, and no entry may be marked done, since no
        // other unit has acted.
        EXPECT_NE(unit(move_order_list[i].unit).id, engineers_id);
        EXPECT_EQ(move_order_list[i].done, 0) << "a removed unit's index marked another unit";
    }
}

// Fenwick Church, whose engineers are the demo data's own: no test-made unit type.
class FenwickEngineers : public ButtonBar1 {
protected:
    // Makes the base fixture load this battle in place of its own, so the tests also cover
    // engineers whose type comes from the data.
    const char* battle_index() const override { return "fenwick.nsc"; }
    void TearDown() override
    {
        // Called for every test of the class, though only the map test builds the unit sprites.
        VOK_free_unit_sprites();
        ButtonBar1::TearDown();
    }
    // Finds the side's engineers by unit class, or gives NO_NOTHING when there are none. A second
    // one fails the test, as it would be unclear which of them to press for.
    static int engineers_of(int side)
    {
        int found = NO_NOTHING;
        for (int i = 0; i < gNumUnits; ++i) {
            if (unit(i).side == side && unit_class(i) == ENGINEER_UNIT_CLASS) {
                EXPECT_EQ(found, NO_NOTHING) << "two engineer units on side " << side;
                found = i;
            }
        }
        return found;
    }
    // The engineers of the side selected and the bar's works button pressed,
    // the message run as the battle's loop runs it.
    void press_works(int side, int engineers)
    {
        // The side to move, the local side and the human side are all set alike, so that the press
        // counts as the player's own and is not refused.
        CurrentPlayer = side;
        LocalSide = side;
        humanside = side;
        CurrentUnit = engineers;
        reset_game_message_queue();
        const WindowHandle bar = open_bar(side == 0 ? kBarX : 450);
        click(bar, 10);
        ASSERT_EQ(sent().size(), 1u) << "side " << side;
        // The third int is 1 for engineers' work. An ordinary dig in sends the same type with 0
        // there, so the type alone would not tell them apart.
        EXPECT_EQ(sent()[0].c, 1) << "the press is not the engineers' work";
        process_game_messages();
        destroy_window(bar);
    }
};

// One button both builds and removes: the press puts an abatis on a hex without one and takes it
// away from a hex that has it. Either way the unit needs points for the turn.
TEST_F(FenwickEngineers, EachSideBuildsAnAbatisOnItsFirstTurnAndRemovesItOnTheNext)
{
    for (int side = 0; side < 2; ++side) {
        const int engineers = engineers_of(side);
        ASSERT_NE(engineers, NO_NOTHING) << "side " << side;
        const int hex = unit(engineers).hex;
        ASSERT_NE(world_hex(hex), nullptr) << "side " << side << "'s engineers are not on the map";
        // The hex must start without an abatis, or the first press would remove one instead of
        // building it.
        ASSERT_FALSE(world_hex(hex)->features & FEATURE_ABATIS);
        EXPECT_EQ(VOK_can_unit_dig_in(engineers), 1) << "side " << side;

        press_works(side, engineers);
        EXPECT_TRUE(world_hex(hex)->features & FEATURE_ABATIS) << "side " << side;
        // The work takes all the points that are left, which is why a second one in the same turn
        // is refused.
        EXPECT_EQ(unit(engineers).move_points, 0);
        EXPECT_EQ(VOK_can_unit_dig_in(engineers), 0) << "a second work in the same turn";

        // The next turn's allowance: the same button takes the abatis away.
        unit(engineers).move_points = unit_type(engineers).movement;
        // The new points stand in for the next turn, so no turn has to be played between the two
        // presses.
        press_works(side, engineers);
        EXPECT_FALSE(world_hex(hex)->features & FEATURE_ABATIS) << "side " << side;
    }
}

TEST_F(FenwickEngineers, TheMapShowsTheEngineersAndTheirWork)
{
    const int engineers = engineers_of(0);
    ASSERT_NE(engineers, NO_NOTHING);
    const int hex = unit(engineers).hex;
    set_up_demo_map_view(screen_buffer);
    // The unit sprites have to exist before the map is drawn, or the engineers could not appear in
    // the picture.
    VOK_build_unit_sprites();
    compute_unit_strength_classes();
    FOW = 0;
    center_view_on_hex_number(hex);
    redraw_visible_map(back_buffer);
    // A full copy, since the next redraw overwrites the back buffer.
    const std::vector<std::uint8_t> before = back_;
    press_works(0, engineers);
    ASSERT_TRUE(world_hex(hex)->features & FEATURE_ABATIS);
    // The press changes the map's data only. The drawing shows the abatis after this redraw, and
    // the view has not moved, so a difference comes from the work.
    redraw_visible_map(back_buffer);
    EXPECT_NE(back_, before) << "the abatis is not drawn";
    write_map_pictures("fenwick-engineers-work", hex, 120, 90, 4);
}

}  // namespace
