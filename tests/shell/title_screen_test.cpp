// The title screen in the headless program: its picture, each button's
// action, the e-mail join with and without its saved game, the editor's
// start, the load's cancel and refusal, New Game back to the title with the
// saved game loaded again from it, the return to the battle in play, and the
// walks with the mouse through a battle and through the demo campaign.
#include "shell/title_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/campaign_results.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/question_box.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/vok/vok_campaign.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "editor/scenario_setup.h"
#include "game_folder.h"
#include "net/email_codec.h"
#include "net/email_link.h"
#include "net/service_session.h"
#include "net/session.h"
#include "platform/bitmap_font.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/support.h"
#include "platform/system_box.h"
#include "platform/window.h"
#include "png_file.h"
#include "rules/combat_state.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/casualties.h"
#include "rules/vok/game_saves.h"
#include "rules/vok/turn_changeover.h"
#include "shell/battle_list_screen.h"
#include "shell/briefing_layout.h"
#include "shell/command_line.h"
#include "shell/frame_window.h"
#include "shell/idle_step.h"
#include "shell/list_screen_cells.h"
#include "shell/load_save_layout.h"
#include "shell/load_save_screen.h"
#include "shell/lobby_window.h"
#include "shell/menu_bar.h"
#include "shell/option_bytes.h"
#include "shell/phase_change.h"
#include "shell/scenario_list.h"
#include "shell/single_instance.h"
#include "shell/startup.h"
#include "ui/message_box.h"
#include "ui/mouse_areas.h"
#include "view/button_bar1.h"
#include "view/command_tent.h"
#include "view/map_painting.h"
#include "view/map_view.h"
#include "view/screen_sprites.h"
#include "view/terrain_modifier_sprites.h"
#include "view/vok/vok_map_view.h"
#include "view/weapon_purchase.h"

namespace {

// The steps of a run, one a timer tick; the program quits after the last.
std::vector<std::function<void()>> g_steps;
std::size_t g_next = 0;
std::vector<std::string> g_boxes;  // the texts of the boxes the program put up

void run_step(WindowHandle, int id, std::uint32_t)
{
    if (g_next >= g_steps.size()) {
        kill_window_timer(NO_WINDOW, id);
        exit_program();
        return;
    }
    // A step may run a loop of its own, inside which this timer fires again.
    const std::size_t step = g_next++;
    g_steps[step]();
}

// The texts of the boxes put up by the program's own box and the system's.
std::vector<std::string> all_boxes()
{
    std::vector<std::string> texts = g_boxes;
    for (const ShownSystemBox& b : shown_system_boxes()) {
        texts.push_back(b.text);
    }
    return texts;
}

// Writes the last presented frame as screens/<name>.png.
void write_frame_png(const char* name)
{
    const PresentedFrame* frame = headless_frame(0);
    ASSERT_NE(frame, nullptr);
    std::vector<std::uint32_t> pixels(DISPLAY_PIXELS);
    for (int i = 0; i < DISPLAY_PIXELS; ++i) {
        pixels[static_cast<std::size_t>(i)] = display_color_argb(frame->colors[frame->pixels[i]]);
    }
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    std::string error;
    EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/" + name + ".png", pixels, 640, 480, &error))
        << error;
}

// The pixels of button bar 1's buttons, as its repaint chose them for the
// selected unit, that the last presented frame does not show.
int button_bar1_pixels_missing()
{
    const PresentedFrame* frame = headless_frame(0);
    if (!frame || hwndButtonBar1 == NO_WINDOW) {
        return -1;
    }
    int x = 0;
    int y = 0;
    map_window_point(hwndButtonBar1, TopLevelWindow, &x, &y);
    const ButtonBar1Looks looks = button_bar1_looks(CurrentPhase, CurrentUnit, x < 320 ? 0 : 1);
    constexpr int kButtonX[3] = {3, 40, 77};
    int missing = 0;
    for (int i = 0; i < 3; ++i) {
        if (looks.buttons[i] < 0 || looks.buttons[i] >= in_game_button_count) {
            return -1;
        }
        const Sprite& s = in_game_button_sprites[looks.buttons[i]];
        // The last button reaches past the bar, under the next bar.
        const int width = std::min(s.width, get_client_box(hwndButtonBar1).right - kButtonX[i]);
        for (int row = 0; row < s.height; ++row) {
            for (int col = 0; col < width; ++col) {
                const std::uint8_t p = s.pixels[row * SCREEN_PITCH + col];
                missing += p != 0 && frame->pixels[(y + 2 + row) * DISPLAY_WIDTH + x + kButtonX[i] + col] != p;
            }
        }
    }
    return missing;
}

// A click on a click area of the screen in force, at its centre moved right
// by dx (a second click at the same place would be a double click).
void click_area(int id, int dx = 0)
{
    const int i = find_mouse_click_area(id);
    ASSERT_GE(i, 0) << id;
    const MouseClickArea& a = s_mouse_click_areas[i];
    const int x = (a.x1 + a.x2) / 2 + dx;
    const int y = (a.y1 + a.y2) / 2;
    queue_mouse_input(MSG_MOUSE_MOVE, x, y);
    queue_mouse_input(MSG_LEFT_DOWN, x, y);
    queue_mouse_input(MSG_LEFT_UP, x, y);
}

class Title : public testing::Test {
protected:
    void SetUp() override
    {
        g_steps.clear();
        g_next = 0;
        g_boxes.clear();
        std::filesystem::create_directories(game.path() / "savegame");
        std::filesystem::create_directories(game.path() / "netsaves");
        // Every question is answered Yes (an OK box takes any answer).
        host_hooks.scripted_answer = [](int, const char*, const char* text) {
            g_boxes.emplace_back(text);
            return static_cast<int>(BOX_YES);
        };
    }
    void TearDown() override
    {
        host_hooks.scripted_answer = nullptr;
        release_single_instance_lock();
    }
    // Runs the program headless on the title (or on a battle), the steps one
    // a tick; the exit status.
    int run(const char* start_battle = nullptr)
    {
        ShellRunOptions options;
        options.sdl_display = false;
        options.start_battle = start_battle;
        options.title_screen = true;
        set_window_timer(NO_WINDOW, 0, 50, run_step);
        static char program[] = "ironvale";
        char* argv[] = {program};
        return run_ironvale(1, argv, options);
    }
    static void then(std::function<void()> step) { g_steps.push_back(std::move(step)); }
    // A tick for the main loop to carry out what the last step queued.
    static void wait() { g_steps.emplace_back([] {}); }

    TestGameFolder game;
};

TEST_F(Title, TheProgramOpensOnTheTitleWithItsSixButtonsInTheirAreas)
{
    then([] {
        EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU);
        EXPECT_NE(hwndTitle, NO_WINDOW);
        write_frame_png("title-screen");
        // Each button's picture fills its click area's top-left 128 x 29 pixels.
        const PresentedFrame* frame = headless_frame(0);
        ASSERT_NE(frame, nullptr);
        for (const int id : {885, 886, 887, 888, 894, 850}) {
            const MouseClickArea& a = s_mouse_click_areas[find_mouse_click_area(id)];
            const int inside = frame->pixels[(a.y1 + 14) * 640 + a.x1 + 2];
            const int outside = frame->pixels[(a.y1 + 14) * 640 + a.x1 - 4];
            EXPECT_NE(inside, outside) << "button " << id << " is not drawn at its area";
        }
    });
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
}

// A scripted session choice of each kind, as "Select a Session" would leave it.
int email_hosted()
{
    return host_network_game(2) == 0 ? 2 : 0;
}
int hot_seat_chosen()
{
    return host_network_game(1) == 0 ? 1 : 0;
}
// The online service chosen, with a module whose validation answers as given
// (no validation module at all for 1).
int g_validation_answer = 1;
int service_chosen()
{
    static ServiceValidation validation;
    validation.KRXValidate = [](const char*, char*, int*, int*, const char*, const char*, std::uint32_t) {
        return g_validation_answer;
    };
    ServiceModuleSource source;
    source.load_validation = []() -> const ServiceValidation* {
        return g_validation_answer == 1 ? nullptr : &validation;
    };
    set_service_module_source(&source);
    return host_network_game(5) == 0 ? 5 : 0;
}
int service_without_module()
{
    g_validation_answer = 1;
    return service_chosen();
}
int nothing_chosen()
{
    return 0;
}
int load_cancelled(WindowHandle, char*, int, int, int, int, const char*)
{
    return 0;
}
int missing_game_chosen(WindowHandle, char* name, int size, int, int, int, const char*)
{
    (void)std::snprintf(name, static_cast<std::size_t>(size), "%s", "nothere.sav");
    return 1;
}

// One click on the title and what it leads to.
struct ButtonCase {
    int area;
    TitleSessionChooser chooser;
    TitleLoadSaveRunner runner;
    int phase;         // the screen after the click
    int game_type;     // -2: not looked at
    const char* box;   // a text the player was told, or null for none
};

class TitleButton : public Title, public testing::WithParamInterface<ButtonCase> {};

TEST_P(TitleButton, StartsItsGameOrLeavesTheTitleAsItWas)
{
    const ButtonCase c = GetParam();
    set_title_session_chooser(c.chooser);
    set_title_load_save_runner(c.runner);
    static WindowHandle title_window;
    then([] {
        title_window = hwndTitle;
        ASSERT_EQ(CurrentPhase, PHASE_TITLE_MENU);
    });
    then([c] { click_area(c.area); });
    wait();
    then([c] {
        EXPECT_EQ(CurrentPhase, c.phase);
        if (c.game_type != -2) {
            EXPECT_EQ(GameType, c.game_type);
        }
        if (c.phase == PHASE_TITLE_MENU) {
            EXPECT_EQ(hwndTitle, title_window) << "the title window stays";
            EXPECT_EQ(gNumMachines, 1) << "no session is left open";
            EXPECT_EQ(lobby_window_up(), 0) << "the lobby's window stays among the panels";
        }
    });
    EXPECT_EQ(run(), 0);
    const std::vector<std::string> boxes = all_boxes();
    if (c.box) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
    } else {
        EXPECT_TRUE(boxes.empty()) << boxes.front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachButton, TitleButton,
    testing::Values(ButtonCase{886, nullptr, nullptr, PHASE_CAMPAIGN_LIST, 6, nullptr},
                    ButtonCase{887, nullptr, nullptr, PHASE_BATTLE_LIST, 6, nullptr},
                    ButtonCase{885, nullptr, load_cancelled, PHASE_TITLE_MENU, -2, nullptr},
                    ButtonCase{885, nullptr, missing_game_chosen, PHASE_TITLE_MENU, -2, "nothere.sav"},
                    ButtonCase{888, nothing_chosen, nullptr, PHASE_TITLE_MENU, -2, nullptr},
                    ButtonCase{888, hot_seat_chosen, nullptr, PHASE_BATTLE_LIST, 3, nullptr},
                    ButtonCase{888, service_without_module, nullptr, PHASE_TITLE_MENU, -2,
                               "KRXValid.dll not found in Windows system folder."}));

// The service that could not bring the program up to date: the player is
// told, and the run ends with a status that says it failed.
TEST_F(Title, AServiceUpdateThatFailedEndsTheRunWithItsBoxAndAFailingStatus)
{
    set_title_session_chooser([] {
        g_validation_answer = SERVICE_UPDATE_FAILED;
        return service_chosen();
    });
    then([] { click_area(888); });
    wait();
    wait();
    EXPECT_EQ(run(), EXIT_SERVICE_UPDATE_FAILED);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], SERVICE_UPDATE_FAILED_TEXT);
}

// The switches that change the rules at this machine alone (-d, -a) are
// dropped when a game with another machine starts; a hot-seat game at this
// machine keeps them.
class TitleRuleSwitches : public Title, public testing::WithParamInterface<bool> {};

TEST_P(TitleRuleSwitches, AGameWithAnotherMachineDropsThem)
{
    const bool between_machines = GetParam();
    set_title_session_chooser(between_machines ? email_hosted : hot_seat_chosen);
    then([] {
        gForceLeaderHits = 1;
        command_line_ai_move_costs = 0;
        click_area(888);
    });
    wait();
    then([between_machines] {
        EXPECT_EQ(gForceLeaderHits, between_machines ? 0 : 1);
        EXPECT_EQ(command_line_ai_move_costs, between_machines ? 1 : 0);
    });
    EXPECT_EQ(run(), 0);
}

INSTANTIATE_TEST_SUITE_P(HotSeatOrEmail, TitleRuleSwitches, testing::Bool());

TEST_F(Title, QuitEndsTheProgramAndAClickBesideTheButtonsDoesNothing)
{
    then([] { queue_mouse_input(MSG_LEFT_DOWN, 20, 20); });
    wait();
    then([] {
        EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU);
        click_area(850);
        // The quit ends the loop before the next step runs.
        g_steps.emplace_back([] { ADD_FAILURE() << "the program went on after Quit"; });
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(g_next, 3u);
}

TEST_F(Title, TheEditorStartsOnAnEmptyMapOfFiftyHexesWithTheEditorsMenu)
{
    then([] {
        // No battle or set has cut the terrain modifiers' pictures yet.
        free_terrain_modifier_sprites();
        click_area(894);
    });
    wait();
    then([] {
        EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
        EXPECT_EQ(gEditMode, 1);
        EXPECT_EQ(editor_cursor_set, 1);
        EXPECT_EQ(GameType, 3);
        EXPECT_EQ(gMapDesc.xsize, 50);
        EXPECT_EQ(gMapDesc.ysize, 50);
        EXPECT_EQ(gNumUnits, 0);
        EXPECT_STREQ(CurrentScenario.filename, "new");
        EXPECT_STREQ(CurrentScenario.full_filename, "New Scenario");
        // The terrain modifiers' pictures are in hand for the map and the
        // modifiers' dialog before any set is loaded.
        EXPECT_NE(terr_mod_slots[1].pixels, nullptr);
        // The title's Editor opens Scenario Setup over the map, as the
        // program's modeless dialog.
        EXPECT_TRUE(scenario_setup_is_open());
        EXPECT_EQ(hModeless, open_scenario_setup());
        write_frame_png("editor-start");
    });
    EXPECT_EQ(run(), 0);
    // It asks nothing.
    EXPECT_TRUE(g_boxes.empty());
}

// The joining machine of an e-mail game and the received file it picks.
int email_joined()
{
    return join_network_game(2) == 0 ? 2 : 0;
}
int received_file_chosen(WindowHandle, char* name, int size, int command, int, int, const char*)
{
    EXPECT_EQ(command, 0) << "the received files are listed";
    (void)std::snprintf(name, static_cast<std::size_t>(size), "%s", "game2.pbm");
    return 1;
}

TEST_F(Title, AnEmailFileWithoutItsSavedGameStartsANewGameAtTheBattleList)
{
    game.write("netsaves/game2.pbm", "");
    set_title_session_chooser(email_joined);
    set_title_load_save_runner(received_file_chosen);
    then([] { click_area(888); });
    then([] {
        EXPECT_EQ(gEmailNewGame, 1);
        EXPECT_STREQ(gEmailSaveName, "game2.sav");
    });
    wait();
    then([] {
        EXPECT_EQ(CurrentPhase, PHASE_BATTLE_LIST);
        EXPECT_EQ(gEmailReadPaused, 0) << "the list reached, the file reads on";
    });
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
}

TEST_F(Title, AnEmailFileWhoseSavedGameIsHereLoadsItAndACancelJoinsNothing)
{
    game.write("netsaves/game2.pbm", "");
    set_title_session_chooser(email_joined);
    set_title_load_save_runner(load_cancelled);
    // The saved game of that name, as this machine saved it at its last turn.
    then([] {
        gNumMachines = 2;
        humanside = 1;  // this machine plays side 1 of the e-mail game
        std::string error;
        ASSERT_TRUE(save_game_files("game2.sav", &error)) << error;
        gNumMachines = 1;
        go_to_new_game(0);
    });
    wait();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_TITLE_MENU);
        click_area(888);
    });
    wait();
    then([] {
        EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU) << "cancelled";
        EXPECT_EQ(net_guest, 0);
        EXPECT_EQ(gNumMachines, 1);
        set_title_load_save_runner(received_file_chosen);
        click_area(888, 20);
    });
    wait();
    then([] {
        EXPECT_EQ(gEmailNewGame, 0);
        EXPECT_EQ(gEmailReadPaused, 0);
        EXPECT_TRUE(CurrentPhase == PHASE_FIRST_PART || CurrentPhase == PHASE_SECOND_PART)
            << CurrentPhase << ": " << testing::PrintToString(g_boxes);
        EXPECT_EQ(gNumMachines, 2);
        EXPECT_EQ(LocalSide, 1) << "the side its own save keeps";
    });
    EXPECT_EQ(run("ashford.nsc"), 0);
    EXPECT_TRUE(shown_system_boxes().empty()) << shown_system_boxes().front().text;
}

TEST_F(Title, ASingleBattleAfterAGameBetweenPlayersIsAGameOfThisMachine)
{
    then([] {
        ASSERT_EQ(host_network_game(1), 0);  // hot seat, left open by an earlier game
        click_area(887);
    });
    wait();
    then([] {
        EXPECT_EQ(CurrentPhase, PHASE_BATTLE_LIST);
        EXPECT_EQ(gNumMachines, 1);
        EXPECT_EQ(gSessionType, 0);
    });
    EXPECT_EQ(run(), 0);
}

int saved_game_chosen(WindowHandle, char* name, int size, int command, int, int, const char*)
{
    EXPECT_EQ(command, 40006);
    (void)std::snprintf(name, static_cast<std::size_t>(size), "%s", "title1.sav");
    return 1;
}

TEST_F(Title, NewGameEndsTheBattleAtTheTitleWhichLoadsTheSavedGameBack)
{
    static int saved_turn;
    static int saved_unit_hex;
    set_title_load_save_runner(saved_game_chosen);
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_FIRST_PART);
        saved_turn = currentturn;
        std::string error;
        ASSERT_TRUE(save_game_files("title1.sav", &error)) << error;
        saved_unit_hex = gUnitDataTable[0].hex;
        send_window_message(TopLevelWindow, MSG_COMMAND, 40007, 0);
    });
    wait();
    then([] {
        EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU);
        EXPECT_EQ(BattlePhase, 0) << "the game ended";
        // Without a game in progress the return does nothing.
        shell_hooks.return_to_game();
        EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU);
        click_area(885);
    });
    wait();
    then([] {
        EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
        EXPECT_EQ(currentturn, saved_turn);
        EXPECT_EQ(gUnitDataTable[0].hex, saved_unit_hex);
    });
    EXPECT_EQ(run("ashford.nsc"), 0);
    EXPECT_TRUE(shown_system_boxes().empty()) << shown_system_boxes().front().text;
}

TEST_F(Title, TheReturnFromAReportInTheSecondPartGivesTheSecondPartsScreen)
{
    then([] {
        currentpart = 1;
        BattlePhase = PHASE_SECOND_PART;
        change_phase(PHASE_REINFORCEMENT_REPORT);
    });
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_REINFORCEMENT_REPORT);
        shell_hooks.return_to_game();
        EXPECT_EQ(CurrentPhase, PHASE_SECOND_PART);
        EXPECT_NE(hwndMain, NO_WINDOW) << "the battle screen's map is back";
    });
    EXPECT_EQ(run("ashford.nsc"), 0);
}

// Whether the army of the side seen at this machine is in the map's view:
// its selected unit when it has one, else its first unit on the map.
bool army_in_view()
{
    return VOK_own_units_in_view() > 0;
}

// The far corner of the map from the army: the view the player left elsewhere.
void view_away_from_the_army()
{
    battle_view_hooks.set_view_origin(max_origin_x, max_origin_y);
    if (army_in_view()) {
        battle_view_hooks.set_view_origin(0, 0);
    }
    ASSERT_FALSE(army_in_view()) << "the demo battle's army fills the map";
}

TEST_F(Title, EveryStartAndLoadShowsTheArmyUnderItsTurnNotice)
{
    // Each turn notice notes whether the army is in view while it is up.
    static std::vector<bool> under_notices;
    under_notices.clear();
    host_hooks.scripted_answer = [](int, const char*, const char* text) {
        g_boxes.emplace_back(text);
        if (std::string(text).find("Prepare to issue orders") != std::string::npos) {
            under_notices.push_back(army_in_view());
        }
        return static_cast<int>(BOX_YES);
    };
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_FIRST_PART);
        EXPECT_EQ(under_notices, std::vector<bool>{true}) << "the battle's start";
        EXPECT_TRUE(army_in_view());
        std::string error;
        ASSERT_TRUE(save_game_files("view1.sav", &error)) << error;
        view_away_from_the_army();
        under_notices.clear();
        std::string load_error;
        ASSERT_EQ(load_game_files("view1.sav", &load_error), LOAD_GAME_DONE) << load_error;
        EXPECT_EQ(under_notices, std::vector<bool>{true}) << "the load";
        EXPECT_TRUE(army_in_view()) << "after the load";
    });
    EXPECT_EQ(run("ashford.nsc"), 0);
}

// Screens that the tent opens take the menu bar away and the battle screen
// gets it back: the view stays where the player had scrolled it.
TEST_F(Title, TheTentItsReportsAndItsWeaponsKeepTheViewThePlayerHad)
{
    static int column;
    static int row;
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_FIRST_PART);
        ASSERT_EQ(is_menu_bar_on(), 1);
        ASSERT_GE(max_origin_x, 2);
        ASSERT_GE(max_origin_y, 2);
        column = max_origin_x - 1;
        row = max_origin_y - 1;
        battle_view_hooks.set_view_origin(column, row);
        post_window_message(TopLevelWindow, MSG_COMMAND, 40052, 0);  // the command tent
    });
    wait();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_COMMAND_TENT);
        tent_command(101);  // the reinforcement report
    });
    wait();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_REINFORCEMENT_REPORT);
        click_area(871);  // OK, back to the tent
    });
    wait();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_COMMAND_TENT);
        tent_command(105);  // the weapons
    });
    wait();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_WEAPON_PURCHASE);
        wp_run_command(NO_WINDOW, WP_DONE);
    });
    wait();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_COMMAND_TENT);
        tent_command(102);  // back to the battle
    });
    wait();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_FIRST_PART);
        EXPECT_EQ(is_menu_bar_on(), 1);
        EXPECT_EQ(map_origin_x, column);
        EXPECT_EQ(map_origin_y, row);
        EXPECT_EQ(map_scroll_x, column * 53 - map_view_x) << "the picture's scroll follows the origin";
        EXPECT_EQ(map_scroll_y, row * 60 - map_view_y);
        write_frame_png("battle-back-from-the-tent");
    });
    EXPECT_EQ(run("ashford.nsc"), 0);
    EXPECT_EQ(g_next, g_steps.size()) << "the walk stopped at step " << g_next;
}

}  // namespace

namespace {

// The player's way through the program with the mouse: from the title to the
// battle list, a side and the demo battle, its briefing and Start, the battle
// screen, a save on the load and save screen, New Game back to the title and
// the saved game loaded from it; each screen written as a picture.
class Walk : public Title {
protected:
    static void click(int x, int y)
    {
        queue_mouse_input(MSG_MOUSE_MOVE, x, y);
        queue_mouse_input(MSG_LEFT_DOWN, x, y);
        queue_mouse_input(MSG_LEFT_UP, x, y);
    }
    static int row_height() { return get_font_height(button_font) + 2; }
    // Some ticks for the main loop (or a screen's own loop) to carry out what was queued.
    static void settle(int ticks = 3)
    {
        for (int i = 0; i < ticks; ++i) {
            wait();
        }
    }
};

TEST_F(Walk, FromTheTitleIntoTheBattleASaveBackToTheTitleAndTheLoad)
{
    static int saved_turn;
    static int saved_hex;
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_TITLE_MENU);
        write_frame_png("walk-1-title");
        click_area(887);  // Single Battle
    });
    settle();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_BATTLE_LIST);
        click(111, 54);  // the first side's flag
    });
    settle();
    then([] {
        // The demo battle heads the alternate list.
        click(LIST_SECOND_X + 20, LIST_Y + row_height() / 2);
    });
    settle();
    then([] {
        ASSERT_GE(selected_scenario(), 0);
        EXPECT_STREQ(ScenarioList[static_cast<std::size_t>(selected_scenario())].filename, "ashford.scf");
        write_frame_png("walk-2-battle-list");
        click(587, 416);  // Start
    });
    settle();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_BRIEFING);
        write_frame_png("walk-3-briefing");
        click(BRIEFING_PUSH_BUTTON.x + 10, BRIEFING_PUSH_BUTTON.y + 8);  // Start
    });
    settle();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_FIRST_PART);
        EXPECT_EQ(humanside, 0);
        write_frame_png("walk-4-battle");
        EXPECT_EQ(button_bar1_pixels_missing(), 0) << "the first bar's buttons are on the screen";
        saved_turn = currentturn;
        saved_hex = gUnitDataTable[0].hex;
        // Save: the name is asked on the load and save screen.
        post_window_message(TopLevelWindow, MSG_COMMAND, 40005, 0);
    });
    settle();
    then([] {
        ASSERT_NE(hwndLoadSave, NO_WINDOW);
        for (const char* c = "walk1"; *c; ++c) {
            queue_char_input(*c);
        }
    });
    settle();
    then([] {
        write_frame_png("walk-5-save");
        click(LOAD_SAVE_BUTTON_X[2] + 20, LOAD_SAVE_BUTTON_Y + 10);  // OK
    });
    settle();
    then([] {
        ASSERT_EQ(hwndLoadSave, NO_WINDOW);
        EXPECT_TRUE(std::filesystem::exists("savegame/walk1.saf"));
        // The battle moves on before New Game, so that the load is seen to bring the save back.
        gUnitDataTable[0].hex = saved_hex + 1;
        set_unit_xy_from_hex(0);
        post_window_message(TopLevelWindow, MSG_COMMAND, 40007, 0);  // New Game
    });
    settle();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_TITLE_MENU);
        write_frame_png("walk-6-title-again");
        click_area(885);  // Saved Game
    });
    settle();
    then([] {
        ASSERT_NE(hwndLoadSave, NO_WINDOW);
        click(LOAD_SAVE_LIST_X + 20, LOAD_SAVE_LIST_Y + 3 + row_height() / 2);
    });
    settle();
    then([] {
        write_frame_png("walk-7-load");
        click(LOAD_SAVE_BUTTON_X[2] + 20, LOAD_SAVE_BUTTON_Y + 10);  // OK
    });
    settle();
    then([] {
        EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
        EXPECT_EQ(currentturn, saved_turn);
        EXPECT_EQ(gUnitDataTable[0].hex, saved_hex);
        EXPECT_EQ(is_menu_bar_on(), 1) << "the battle screen has its menu bar again";
        write_frame_png("walk-8-battle-loaded");
        EXPECT_EQ(button_bar1_pixels_missing(), 0) << "the first bar's buttons are on the screen";
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(g_next, g_steps.size()) << "the walk stopped at step " << g_next;
    EXPECT_TRUE(shown_system_boxes().empty()) << shown_system_boxes().front().text;
}

TEST_F(Walk, TheBattleListsLoadBetweenTwoPlayersLoadsTheSavedGameOrLeavesTheListWhenCancelled)
{
    static int saved_turn;
    static int saved_hex;
    set_title_session_chooser(hot_seat_chosen);
    set_title_load_save_runner(load_cancelled);
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_FIRST_PART);
        saved_turn = currentturn;
        saved_hex = gUnitDataTable[0].hex;
        // Saved between two players, so into the folder of such games.
        gNumMachines = 2;
        std::string error;
        ASSERT_TRUE(save_game_files("title1.sav", &error)) << error;
        gNumMachines = 1;
        go_to_new_game(0);
    });
    settle();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_TITLE_MENU);
        click_area(888);  // Multiplayer, hot seat
    });
    settle();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_BATTLE_LIST);
        ASSERT_EQ(gNumMachines, 2);
        click(587, 384);  // Load, cancelled
    });
    wait();
    then([] {
        EXPECT_EQ(CurrentPhase, PHASE_BATTLE_LIST);
        set_title_load_save_runner(saved_game_chosen);
        click(587, 384);  // at once: a quick second press is a press too
    });
    settle();
    then([] {
        EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
        EXPECT_EQ(currentturn, saved_turn);
        EXPECT_EQ(gUnitDataTable[0].hex, saved_hex);
    });
    EXPECT_EQ(run("ashford.nsc"), 0);
    EXPECT_EQ(g_next, g_steps.size()) << "the walk stopped at step " << g_next;
    EXPECT_TRUE(shown_system_boxes().empty()) << shown_system_boxes().front().text;
}

// An e-mail game from the title with the mouse and the keyboard. The first
// player: the list, a side and Ashford, the briefing, the first part, End
// Turn with the save's name typed on the load and save screen, and the file
// to send written beside the save, back at the title. The other player, on a
// machine with the received file and no save: the file opened from the
// title, the list as the first player left it, Start and the briefing, the
// first part replayed, his own part, and the file handed back.

TEST_F(Walk, AnEmailGamePlayedFromTheTitleHandsEachPartToTheOtherPlayer)
{
    set_title_session_chooser(email_hosted);
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_TITLE_MENU);
        click_area(888);  // Multiplayer, the e-mail game
    });
    settle();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_BATTLE_LIST);
        click(111, 54);  // the first side's flag
    });
    settle();
    then([] { click(LIST_SECOND_X + 20, LIST_Y + row_height() / 2); });  // Ashford
    settle();
    then([] { click(587, 416); });  // Start
    settle();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_BRIEFING);
        click(BRIEFING_PUSH_BUTTON.x + 10, BRIEFING_PUSH_BUTTON.y + 8);
    });
    settle();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_FIRST_PART);
        EXPECT_EQ(LocalSide, 0);
        eot_resupply[0] = 0;  // no resupply window at the end of the part
        post_window_message(TopLevelWindow, MSG_COMMAND, 40086, 0);  // End Turn
    });
    settle();
    then([] {
        ASSERT_NE(hwndLoadSave, NO_WINDOW) << "the e-mail game's save name is asked";
        for (const char* c = "game2"; *c; ++c) {
            queue_char_input(*c);
        }
    });
    settle();
    then([] { click(LOAD_SAVE_BUTTON_X[2] + 20, LOAD_SAVE_BUTTON_Y + 10); });  // OK
    settle(6);
    then([] {
        EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU);
        EXPECT_TRUE(std::filesystem::exists("netsaves/game2.pbm"));
        EXPECT_TRUE(std::filesystem::exists("netsaves/game2.sav"));
        EXPECT_FALSE(std::filesystem::exists("netsaves/temp.pbm"));
        EXPECT_EQ(gSessionType, 0);
        // The file carries the options, with this machine's victory weights,
        // ahead of the start, for the other player's machine.
        {
            std::ifstream in("netsaves/game2.pbm", std::ios::binary);
            EmailRecordReader reader(std::string(std::istreambuf_iterator<char>(in), {}));
            std::string controls;
            GameMessage m{};
            std::string error;
            while (reader.next(m, &error) == EmailRecordReader::Record) {
                if (m.type() == 'G') {
                    controls += std::to_string(m.get_int(12)) + " ";
                    if (m.get_int(12) == GC_OPTIONS) {
                        EXPECT_EQ(m.get_int(24), gSettingsVictoryWeights[0]);
                        EXPECT_EQ(m.get_int(28), gSettingsVictoryWeights[1]);
                    }
                }
            }
            EXPECT_EQ(controls.rfind("4 ", 0), 0u) << controls;
            EXPECT_NE(controls.find(" 6 "), std::string::npos) << controls;
        }
        // The other player's machine holds the received file and no save of the game.
        for (const auto& entry : std::filesystem::directory_iterator("netsaves")) {
            if (entry.path().stem() == "game2" && entry.path().extension() != ".pbm") {
                std::filesystem::remove(entry.path());
            }
        }
        set_title_session_chooser(email_joined);
        set_title_load_save_runner(received_file_chosen);
        click_area(888);  // Multiplayer, the received e-mail file
    });
    settle();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_BATTLE_LIST) << "a new game from the file";
        EXPECT_EQ(chosen_side, 1) << "the side the first player left";
        click(587, 416);  // Start, where the first player's start paused the file
    });
    settle();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_BRIEFING);
        click(BRIEFING_PUSH_BUTTON.x + 10, BRIEFING_PUSH_BUTTON.y + 8);
    });
    settle(6);
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_SECOND_PART) << "the first player's part replayed";
        EXPECT_EQ(LocalSide, 1);
        EXPECT_EQ(AutoPlay, 0) << "this player moves his own side";
        eot_resupply[1] = 0;
        post_window_message(TopLevelWindow, MSG_COMMAND, 40086, 0);  // End Turn
    });
    settle(6);
    then([] {
        EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU) << "handed back";
        EXPECT_TRUE(std::filesystem::exists("netsaves/game2.sav"));
        EXPECT_TRUE(std::filesystem::exists("netsaves/game2.pbm"));
        eot_resupply[0] = eot_resupply[1] = 1;
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(g_next, g_steps.size()) << "the walk stopped at step " << g_next;
    const auto told = std::count_if(g_boxes.begin(), g_boxes.end(), [](const std::string& text) {
        return text.find("Please send the 'game2.pbm' file") != std::string::npos;
    });
    EXPECT_EQ(told, 2) << "each player is told what to send: " << testing::PrintToString(g_boxes);
}

// The demo campaign played from the title to its summary with the mouse on
// the real screens: the campaign list, each briefing's Start, the battles
// ended by victory points on their last turn, the result screens, the
// hospital report and the weapon purchase between them, and the summary back
// to the title; the army of the first battle is the one of the second.
class CampaignTitleWalk : public Walk {
protected:
    void SetUp() override
    {
        Walk::SetUp();
        shots() = 0;
        // A copy: the campaign writes its reports into its folder.
        std::filesystem::copy(std::filesystem::path(IRONVALE_SOURCE_DIR) / "gamedata" / "campaign",
                              game.path() / "campaign");
    }
    // Writes the screen as the walk's next picture.
    static void shot(const char* name)
    {
        write_frame_png(("campaign-title-walk-" + std::to_string(++shots()) + "-" + name).c_str());
    }
    static int& shots()
    {
        static int n = 0;
        return n;
    }
    // The battle over with the victory points for a win, on its last turn;
    // the result screen's statistics, then on with the campaign.
    static void end_battle(const char* name)
    {
        then([] {
            gBattleStats.victory_pts[0] = 100;
            gBattleStats.victory_pts[1] = 10;
            currentturn = 99;
            BattlePhase = PHASE_BATTLE_RESULT;
            ASSERT_EQ(change_phase(PHASE_BATTLE_RESULT), 1);
        });
        settle();
        then([name] {
            ASSERT_EQ(CurrentPhase, PHASE_BATTLE_RESULT);
            shot((std::string(name) + "-result").c_str());
            click(300, 300);  // the statistics
        });
        settle();
        then([name] {
            shot((std::string(name) + "-statistics").c_str());
            click(320, 310);  // on with the campaign (apart from the first: not a double click)
        });
        settle();
    }
    // A click on the button `id` of the program's own box on top, laid out
    // as the box laid out its text.
    static void click_box_button(int box_type, int id)
    {
        ASSERT_NE(hwndMyMsgBox, NO_WINDOW);
        ASSERT_FALSE(message_boxes_shown().empty());
        static MsgBoxLayout layout;
        ASSERT_TRUE(layout_message_box(message_boxes_shown().back().c_str(), box_type, small_font, &layout));
        const PixelRect box = get_window_desktop_box(hwndMyMsgBox);
        for (int i = 0; i < layout.button_count; ++i) {
            const ButtonInfo& b = layout.buttons[i];
            if (b.id == id) {
                click(box.left + b.x + b.w / 2, box.top + b.y + b.h / 2);
                return;
            }
        }
        ADD_FAILURE() << "no button " << id << " on the box " << message_boxes_shown().back();
    }
    // The briefing's Start, carried out into the battle's first part.
    static void start_from_briefing(const char* scenario, const char* name)
    {
        then([scenario, name] {
            ASSERT_EQ(CurrentPhase, PHASE_BRIEFING) << testing::PrintToString(all_boxes());
            ASSERT_GE(chosen_scenario, 0);
            EXPECT_STREQ(ScenarioList[static_cast<std::size_t>(chosen_scenario)].filename, scenario);
            shot((std::string(name) + "-briefing").c_str());
            click(BRIEFING_PUSH_BUTTON.x + 10, BRIEFING_PUSH_BUTTON.y + 8);
        });
        settle();
        then([scenario, name] {
            ASSERT_EQ(CurrentPhase, PHASE_FIRST_PART);
            EXPECT_STREQ(CurrentScenario.filename, scenario);
            EXPECT_EQ(currentturn, 1) << "the battle starts at its first turn";
            EXPECT_EQ(BattlePhase, PHASE_FIRST_PART);
            shot((std::string(name) + "-battle").c_str());
        });
    }
};

// The names of the side's organisations, in the table's order.
std::vector<std::string> side_org_names(int side)
{
    std::vector<std::string> names;
    for (int i = 0; i < gNumOrgs; ++i) {
        if (gOrgTable[i].side == side) {
            names.emplace_back(gOrgTable[i].name);
        }
    }
    return names;
}

TEST_F(CampaignTitleWalk, FromTheTitleThroughBothBattlesAndTheInterludesToTheSummary)
{
    static std::vector<std::string> first_army;
    static std::string hit_org;
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_TITLE_MENU);
        shot("title");
        click_area(886);  // Campaign
    });
    settle();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_CAMPAIGN_LIST);
        click(111, 54);  // the first side's flag
    });
    settle();
    then([] { click(LIST_FIRST_X + 20, LIST_Y + row_height() / 2); });  // the demo campaign
    settle();
    then([] {
        ASSERT_GE(selected_campaign(), 0);
        EXPECT_STREQ(CampaignList[static_cast<std::size_t>(selected_campaign())].file, "tallow.cmp");
        shot("campaign-list");
        click(587, 416);  // Start
    });
    settle();
    start_from_briefing("wrenford.scf", "wrenford");
    then([] {
        EXPECT_EQ(campaigngame, 1);
        EXPECT_EQ(battlenum, 0);
        EXPECT_EQ(humanside, 0);
        first_army = side_org_names(humanside);
        ASSERT_FALSE(first_army.empty());
        // A rating that only this army holds, to be found in the next battle.
        for (int i = 0; i < gNumOrgs; ++i) {
            OrgData& o = gOrgTable[i];
            if (o.side == humanside && o.org_level != BRIGADE) {
                o.quality = 91;
                hit_org = o.name;
                break;
            }
        }
        ASSERT_FALSE(hit_org.empty());
    });
    end_battle("wrenford");
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_HOSPITAL_REPORT);
        EXPECT_TRUE(std::filesystem::exists("campaign/tallow0.txt"));
        shot("hospital");
        click(600, 445);  // Continue
    });
    settle();
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_WEAPON_PURCHASE);
        shot("weapons-instructions");
        click_box_button(BOX_TYPE_YES_NO, BOX_YES);  // the tips again next time
    });
    settle();
    then([] {
        EXPECT_EQ(hwndMyMsgBox, NO_WINDOW);
        shot("weapons");
        click(617, 449);  // Done
    });
    settle();
    then([] {
        EXPECT_NE(message_boxes_shown().back().find("purchase complete"), std::string::npos);
        shot("weapons-done");
        click_box_button(BOX_TYPE_YES_NO, BOX_YES);
    });
    settle();
    start_from_briefing("eldenmill.scf", "eldenmill");
    then([] {
        EXPECT_EQ(battlenum, 1);
        // The army carried over: the first battle's organisations, not the scenario's own.
        EXPECT_EQ(side_org_names(humanside), first_army);
        int quality = -1;
        for (int i = 0; i < gNumOrgs; ++i) {
            if (hit_org == gOrgTable[i].name) {
                quality = gOrgTable[i].quality;
            }
        }
        EXPECT_EQ(quality, 91) << hit_org << " keeps its quality";
    });
    end_battle("eldenmill");
    then([] {
        ASSERT_EQ(CurrentPhase, PHASE_CAMPAIGN_END);
        EXPECT_EQ(gBattleResults.count, 2);
        shot("summary");
        click(300, 300);
    });
    settle();
    then([] {
        EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU);
        shot("title-again");
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(g_next, g_steps.size()) << "the walk stopped at step " << g_next;
    for (const ShownSystemBox& b : shown_system_boxes()) {
        EXPECT_NE(b.buttons, SystemBoxButtons::AbortRetryIgnore) << b.caption << ": " << b.text;
    }
}

}  // namespace
