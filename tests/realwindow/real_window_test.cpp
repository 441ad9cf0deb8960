// The program as a player meets it: the built program in its real window
// under the virtual X server, driven by real pointer and key events, and
// after each step the X screen must show what the program drew (its picture
// with its boxes, and the menu bar or a dialog over it) with no further input.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include "game_window.h"

namespace {

// Points of the screens' controls in the 640 x 480 picture, as they are drawn.
constexpr int kTitleSingleBattle[2] = {458, 356};
constexpr int kTitleMultiplayer[2] = {186, 401};
constexpr int kTitleSavedGame[2] = {186, 356};
constexpr int kTitleCampaign[2] = {322, 356};
constexpr int kTitleEditor[2] = {322, 401};
constexpr int kListFirstHistorical[2] = {80, 134};
constexpr int kListFirstAlternate[2] = {480, 134};
constexpr int kListConfederateFlag[2] = {110, 50};
constexpr int kListStart[2] = {586, 412};
constexpr int kBriefingStart[2] = {580, 401};
// "Select a Session": its list of kinds, the hot seat row, and Begin.
constexpr int kSessionKinds[2] = {426, 206};
constexpr int kSessionHotSeat[2] = {220, 247};
constexpr int kSessionBegin[2] = {220, 229};
constexpr int kSessionEmail[2] = {215, 265};
constexpr int kSessionJoin[2] = {320, 229};
// The load and save screen's first listed save and its OK.
constexpr int kLoadFirstRow[2] = {160, 184};
constexpr int kLoadOk[2] = {314, 329};
// The menu bar's File, in the overlay's own rows.
constexpr int kMenuFile[2] = {20, 9};
constexpr int kMenuEditor[2] = {76, 9};
constexpr int kMenuUnitOrganization[2] = {130, 33};
constexpr int kUnitOrganizationClose[2] = {623, 40};
// The OK of the turn's notice on the battle screen.
constexpr int kNoticeOk[2] = {397, 281};
// Scenario Setup over the editor's empty map, in the overlay's rows: its file
// name field, Save and Close; the OK of the box that refuses an empty name.
constexpr int kSetupFileName[2] = {290, 135};
constexpr int kSetupSave[2] = {139, 382};
constexpr int kSetupClose[2] = {490, 382};
constexpr int kEditorBoxOk[2] = {381, 265};
// Setup's Load, the Select Item's Scenario and the File List's Confirm; the
// last turn's time of day and its 11:00 AM; the editor menu's Scenario Dialog.
constexpr int kSetupLoad[2] = {227, 382};
constexpr int kSelectScenario[2] = {188, 257};
constexpr int kFileListConfirm[2] = {205, 366};
// The File List's Confirm when the entry chosen has no description.
constexpr int kFileListConfirmNoText[2] = {202, 336};
constexpr int kSetupFullName[2] = {390, 112};
constexpr int kSetupLastTime[2] = {520, 273};
constexpr int kSetupLastTimeEleven[2] = {460, 348};
constexpr int kMenuScenarioDialog[2] = {107, 50};
// The bottom bar's end-of-turn button.
constexpr int kBattleEndTurnButton[2] = {612, 427};
// The fourth battle of the alternate list.
constexpr int kListFourthAlternate[2] = {480, 167};
// Where the Close button stands in the picture's rows.
constexpr int kSetupClosePicture[2] = {490, 362};
// The bottom bar's command tent button, and the tent's way back to the battle.
constexpr int kBattleTentButton[2] = {135, 427};
constexpr int kTentBackToBattle[2] = {322, 202};
// A point of the map on the battle screen.
constexpr int kMapPoint[2] = {300, 200};

int own_units_in_view(const ProbeAnswer& a)
{
    return std::atoi(a.value("own_units_in_view").c_str());
}

int window_frames(const ProbeAnswer& a)
{
    return std::atoi(a.value("window_frames").c_str());
}

int black_pixels(const ProbeAnswer& a)
{
    return static_cast<int>(std::count(a.pixels.begin(), a.pixels.end(), 0u));
}

std::string layers(const ProbeAnswer& a)
{
    std::string text;
    const auto range = a.state.equal_range("layer");
    for (auto it = range.first; it != range.second; ++it) {
        text += "(" + it->second + ") ";
    }
    return text;
}

// The resupply window is a screen of the generic classes in place of the battle screen's windows.
bool resupply_shown(const ProbeAnswer& a)
{
    const std::string windows = a.value("windows");
    return windows.find("GenericWindow") != std::string::npos && windows.find("MainWindowClass") == std::string::npos;
}

bool a_box_is_up(const ProbeAnswer& a)
{
    return a.count("layer") > 0;
}

// A message box's window is up, drawn or about to be.
bool box_window_up(const ProbeAnswer& a)
{
    return a_box_is_up(a) || a.value("windows").find("MyMsgBoxWindowClass") != std::string::npos;
}

class RealWindow : public testing::Test {
protected:
    void SetUp() override
    {
        game = std::make_unique<GameWindow>();
        ASSERT_TRUE(game->started()) << game->failure();
    }
    // The step's picture must be on the screen; the step's name names the pictures of a miss.
    void expect_shown(const std::string& step, ProbeAnswer* answer = nullptr)
    {
        std::string why;
        EXPECT_TRUE(game->shows_what_it_draws(step, &why, answer)) << why;
    }
    // The step's picture on the screen, with the 24 x 24 box at the point no
    // longer as it was: the game takes a pointer's move on an idle step of its
    // own, which a busy machine runs later than the screen is read.
    void expect_shown_changed(const std::string& step, ProbeAnswer* answer, int x, int y,
                              const std::vector<std::uint32_t>& before, const char* fault)
    {
        std::string why;
        for (int tries = 0; tries < 30; ++tries) {
            why.clear();
            if (game->shows_what_it_draws(step, &why, answer) && game->picture_box(*answer, x, y, 24, 24) != before) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << (why.empty() ? fault : why);
    }
    void click(const int (&point)[2]) { game->click(point[0], point[1]); }
    // The pixels that differ between two pictures of the top 640 x `rows`
    // outside the 32 x 32 box of a cursor drawn at the point.
    int changed_outside_a_cursor_at(const int (&point)[2], int rows, const std::vector<std::uint32_t>& before,
                                    const std::vector<std::uint32_t>& after) const
    {
        const auto wanted =
            static_cast<std::size_t>(640) * static_cast<std::size_t>(rows * game->scale() * game->scale());
        EXPECT_EQ(before.size(), wanted);
        EXPECT_EQ(after.size(), wanted);
        int changed = 0;
        const int width = 640 * game->scale();
        for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
            const int x = static_cast<int>(i) % width / game->scale();
            const int y = static_cast<int>(i) / width / game->scale();
            const bool under_the_cursor = x >= point[0] && x < point[0] + 32 && y >= point[1] && y < point[1] + 32;
            changed += !under_the_cursor && before[i] != after[i] ? 1 : 0;
        }
        return changed;
    }
    void click_overlay(const int (&point)[2]) { game->click_overlay(point[0], point[1]); }

    // Multiplayer, the e-mail game, and Create (host) or Load (join).
    void choose_email_game(const int (&button)[2], const std::string& walk)
    {
        click(kTitleMultiplayer);
        expect_shown(walk + "-select-session");
        click_overlay(kSessionKinds);
        click_overlay(kSessionEmail);
        expect_shown(walk + "-email-chosen");
        click_overlay(button);
    }
    // A drawn box up, and the step's picture on the screen.
    void expect_box(const std::string& step)
    {
        ProbeAnswer answer;
        EXPECT_TRUE(game->wait_for([](const ProbeAnswer& a) { return a.drawn_boxes() > 0; }, &answer))
            << step << ": boxes up " << layers(answer);
        expect_shown(step);
    }
    // Ends the part: the resupply window comes over the battle screen and Return takes its choice.
    void end_part(const std::string& walk)
    {
        ProbeAnswer answer;
        game->key("t", true);
        EXPECT_TRUE(game->wait_for(resupply_shown, &answer)) << walk << ": " << answer.value("windows");
        expect_shown(walk + "-resupply");
        game->key("Return");
        EXPECT_TRUE(game->wait_for([](const ProbeAnswer& a) { return !resupply_shown(a); }, &answer));
    }

    // From the title to the first part of a battle at the list's battle given.
    void start_battle(const int (&battle)[2], const std::string& walk)
    {
        expect_shown(walk + "-list");
        click(battle);
        click(kListConfederateFlag);
        expect_shown(walk + "-list-chosen");
        click(kListStart);
        expect_shown(walk + "-briefing");
        click(kBriefingStart);
    }

    // Return answers the box up, and the box goes (its button shows pressed a moment first).
    void close_box()
    {
        ProbeAnswer answer;
        game->key("Return");
        if (!game->wait_for([](const ProbeAnswer& a) { return a.count("layer") == 0; }, &answer)) {
            game->write_screen("box-stayed");
            ADD_FAILURE() << "the box stayed: " << layers(answer) << " " << answer.value("windows");
        }
    }
    // Clicks the empty lit hex the game names and waits for the move to be carried out.
    void move_a_unit(const std::string& step, ProbeAnswer* answer)
    {
        ASSERT_TRUE(game->probe(answer));
        std::istringstream point(answer->value("reach_point"));
        ASSERT_TRUE(point >> reach_x >> reach_y) << step << ": no lit hex to move to";
        static int points_before = 0;
        points_before = std::atoi(answer->value("own_move_points").c_str());
        game->click(reach_x, reach_y);
        EXPECT_TRUE(game->wait_for(
            [](const ProbeAnswer& a) { return std::atoi(a.value("own_move_points").c_str()) < points_before; }, answer))
            << step << ": the click on a lit hex moved nothing";
        expect_shown(step + "-moved", answer);
    }

    // A scenario set's files by name, with their bytes.
    using FileSet = std::vector<std::pair<std::string, std::string>>;
    // The files of the folder whose names have the stem (all of them for none).
    static FileSet read_set(const std::filesystem::path& folder, const std::string& stem = {})
    {
        FileSet set;
        for (const auto& file : std::filesystem::directory_iterator(folder)) {
            if (stem.empty() || file.path().stem() == stem) {
                std::ifstream in(file.path(), std::ios::binary);
                set.emplace_back(file.path().filename().string(),
                                 std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
            }
        }
        return set;
    }
    // The game folder's scenarios made its own, so that a save stays in it: a
    // copy of the shared sets, or none.
    static void own_scenario_folder(const std::filesystem::path& folder, bool with_the_shared_sets)
    {
        namespace fs = std::filesystem;
        const fs::path shared = fs::canonical(folder / "scenario");
        fs::remove(folder / "scenario");
        if (with_the_shared_sets) {
            fs::copy(shared, folder / "scenario", fs::copy_options::recursive);
        } else {
            fs::create_directory(folder / "scenario");
        }
    }
    // A fresh run of the program on a game folder of its own holding the set.
    void restart_with_set(const FileSet& set, bool with_the_shared_sets)
    {
        game.reset();
        game = std::make_unique<GameWindow>();
        ASSERT_TRUE(game->started()) << game->failure();
        own_scenario_folder(game->folder(), with_the_shared_sets);
        for (const auto& [name, bytes] : set) {
            std::ofstream(game->folder() / "scenario" / name, std::ios::binary) << bytes;
        }
    }
    // The title's Editor, and Scenario Setup's Load of the File List's first
    // scenario, confirmed at the point given.
    void load_in_editor(const int (&confirm)[2])
    {
        click(kTitleEditor);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        click_overlay(kSetupLoad);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        click_overlay(kSelectScenario);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        click_overlay(confirm);
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    }

    std::unique_ptr<GameWindow> game;
    int reach_x = 0;
    int reach_y = 0;
};

TEST_F(RealWindow, ABattleAgainstTheComputerShowsEveryScreenBoxAndMenuAsDrawn)
{
    ProbeAnswer answer;
    expect_shown("title", &answer);
    click(kTitleSingleBattle);
    start_battle(kListFirstHistorical, "single");
    // The turn's notice comes up over the battle screen as it is drawn.
    EXPECT_TRUE(game->wait_for(a_box_is_up, &answer));
    expect_shown("single-turn-notice", &answer);
    EXPECT_EQ(answer.drawn_boxes(), 1) << "the notice's box is up and drawn";
    EXPECT_GT(own_units_in_view(answer), 0) << "the battle opens with none of the player's army in view";
    // Closed by a click on its OK: the battle screen's cursor at the pointer
    // and no other left where the box was; the pointer gone to the menu bar,
    // the screen differs only where that cursor stood.
    click(kNoticeOk);
    EXPECT_TRUE(game->wait_for([](const ProbeAnswer& a) { return a.count("layer") == 0; }, &answer));
    expect_shown("single-notice-closed-by-its-ok", &answer);
    game->write_screen("single-notice-closed-by-its-ok");
    const auto with_cursor_at_ok = game->picture_box(answer, 0, 0, 640, 420);
    game->move_overlay(300, kMenuFile[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    expect_shown("single-notice-closed-pointer-on-the-menu-bar", &answer);
    const auto without_cursor = game->picture_box(answer, 0, 0, 640, 420);
    EXPECT_EQ(changed_outside_a_cursor_at(kNoticeOk, 420, with_cursor_at_ok, without_cursor), 0)
        << "a cursor stayed on the battle screen where the box was";

    // The command tent and back by its hot spot: the battle screen's cursor
    // at the pointer at once, as a move away and back again shows it.
    click(kBattleTentButton);
    EXPECT_TRUE(game->wait_for([](const ProbeAnswer& a) { return a.value("phase") != "928"; }, &answer));
    expect_shown("single-command-tent", &answer);
    game->move(kTentBackToBattle[0], kTentBackToBattle[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    click(kTentBackToBattle);
    EXPECT_TRUE(game->wait_for([](const ProbeAnswer& a) { return a.value("phase") == "928"; }, &answer));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    expect_shown("single-back-from-the-tent", &answer);
    game->write_screen("single-back-from-the-tent");
    const auto cursor_on_return = game->picture_box(answer, kTentBackToBattle[0], kTentBackToBattle[1], 32, 32);
    game->move_overlay(300, kMenuFile[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game->move(kTentBackToBattle[0], kTentBackToBattle[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    expect_shown("single-back-from-the-tent-pointer-moved", &answer);
    EXPECT_TRUE(game->picture_box(answer, kTentBackToBattle[0], kTentBackToBattle[1], 32, 32) == cursor_on_return)
        << "the tent's cursor stayed at the pointer on the battle screen";
    game->move_overlay(300, kMenuFile[1]);
    expect_shown("single-battle", &answer);
    EXPECT_EQ(answer.count("layer"), 0);
    game->write_screen("single-battle");
    const auto map_at_start = game->picture_box(answer, 0, 0, 640, 340);

    // The pointer resting on the bottom bar at the window's edge scrolls nothing.
    game->move(320, 479);
    expect_shown("single-pointer-on-the-bottom-bar", &answer);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    expect_shown("single-pointer-held-on-the-bottom-bar", &answer);
    EXPECT_TRUE(game->picture_box(answer, 0, 0, 640, 340) == map_at_start) << "the map scrolled under the bar";

    // A step of the view by the keys is shown in one frame of the window, with
    // its press and release; a step back shows the view as it was.
    for (const char* step : {"Right", "Left"}) {
        const int frames = window_frames(answer);
        game->key(step);
        expect_shown(std::string("single-key-step-") + step, &answer);
        EXPECT_EQ(window_frames(answer), frames + 1) << step;
    }
    EXPECT_TRUE(game->picture_box(answer, 0, 0, 640, 340) == map_at_start) << "the steps did not come back";
    // Two steps one after the other show what a redraw at their place shows
    // (the grid switched on and off again), and two steps back too.
    for (const char* step : {"Up", "Down"}) {
        game->key(step);
        game->key(step);
        expect_shown(std::string("single-two-steps-") + step, &answer);
        const auto scrolled = game->picture_box(answer, 0, 0, 640, 340);
        game->key("g");
        game->key("g");
        expect_shown(std::string("single-two-steps-redrawn-") + step, &answer);
        EXPECT_TRUE(game->picture_box(answer, 0, 0, 640, 340) == scrolled)
            << step << ": the steps differ from a redraw";
    }

    // A report and back: the view the player had.
    game->key("p", true);
    EXPECT_TRUE(game->wait_for([](const ProbeAnswer& a) { return a.value("phase") != "928"; }, &answer));
    expect_shown("single-casualty-report");
    click(kMapPoint);
    EXPECT_TRUE(game->wait_for([](const ProbeAnswer& a) { return a.value("phase") == "928"; }, &answer));
    game->move(320, 479);
    expect_shown("single-back-from-the-report", &answer);
    EXPECT_TRUE(game->picture_box(answer, 0, 0, 640, 340) == map_at_start) << "the view moved";

    // A click on a lit hex moves the unit, and the cursor is drawn where the pointer rests.
    move_a_unit("single-after-the-report", &answer);
    EXPECT_FALSE(game->x().pointer_shows_a_picture());
    const auto resting = game->picture_box(answer, reach_x, reach_y, 24, 24);
    game->move_overlay(300, kMenuFile[1]);
    expect_shown_changed("single-pointer-off-the-map", &answer, reach_x, reach_y, resting,
                         "no cursor was drawn where the pointer rested after the move");
    game->write_screen("single-pointer-off-the-map");

    // One cursor: over the map the game draws its own and the system's is hidden;
    // over the menu bar the system's arrow shows and the game's leaves the map.
    game->move(kMapPoint[0], kMapPoint[1]);
    expect_shown("single-pointer-on-the-map", &answer);
    game->write_screen("single-pointer-on-the-map");
    EXPECT_FALSE(game->x().pointer_shows_a_picture()) << "the system's pointer shows beside the game's own";
    const auto with_cursor = game->picture_box(answer, kMapPoint[0], kMapPoint[1], 24, 24);
    game->move_overlay(300, kMenuFile[1]);
    expect_shown_changed("single-pointer-on-the-menu-bar", &answer, kMapPoint[0], kMapPoint[1], with_cursor,
                         "the game's cursor stayed on the map");
    game->write_screen("single-pointer-on-the-menu-bar");
    EXPECT_TRUE(game->x().pointer_shows_a_picture()) << "no pointer shows over the menu bar";

    // A click opens a menu at once, Escape closes it.
    EXPECT_EQ(answer.value("menu_locked"), "0") << "the player's part: the menu bar takes his clicks";
    game->click_overlay(kMenuFile[0], kMenuFile[1]);
    expect_shown("single-menu-open", &answer);
    EXPECT_EQ(answer.value("menu_open"), "1") << "boxes up " << layers(answer);
    game->key("Escape");
    expect_shown("single-menu-closed", &answer);
    EXPECT_EQ(answer.value("menu_open"), "0");

    // Save As: the load and save screen, a name typed, and back on a battle
    // screen drawn whole, with no part of it left black.
    const int black_before = black_pixels(answer);
    game->move(kMapPoint[0], kMapPoint[1]);
    expect_shown("single-before-save", &answer);
    const auto bars_before = game->picture_box(answer, 0, 420, 640, 40);
    game->key("a", true);
    EXPECT_TRUE(game->wait_for(a_box_is_up, &answer));
    expect_shown("single-save-screen");
    // The pointer crosses the bars below the screen and leaves them as they were.
    for (int x = 20; x < 620; x += 60) {
        game->move(x, 446);
    }
    game->move(kMapPoint[0], kMapPoint[1]);
    expect_shown("single-save-screen-pointer-crossed-the-bars", &answer);
    EXPECT_TRUE(game->picture_box(answer, 0, 420, 640, 40) == bars_before) << "the cursor left marks on the bars";
    // The field keeps eight letters and refuses the ninth.
    game->type("rwtest123");
    game->key("Return");
    EXPECT_TRUE(game->wait_for([](const ProbeAnswer& a) { return a.count("layer") == 0; }, &answer));
    expect_shown("single-after-save", &answer);
    EXPECT_LE(black_pixels(answer), black_before + 2000) << "parts of the battle screen stayed black";
    EXPECT_TRUE(std::filesystem::exists(game->folder() / "savegame" / "rwtest12.sav"));

    // Load it back: the turn's notice comes up drawn over the loaded battle, on its army.
    game->key("l", true);
    EXPECT_TRUE(game->wait_for(a_box_is_up, &answer));
    expect_shown("single-load-screen");
    click(kLoadFirstRow);
    click(kLoadOk);
    EXPECT_TRUE(game->wait_for(
        [](const ProbeAnswer& a) {
            return a.drawn_boxes() == 1 && a.value("windows").find("LoadSaveClass") == std::string::npos;
        },
        &answer));
    expect_shown("single-loaded-notice", &answer);
    EXPECT_GT(own_units_in_view(answer), 0);
    close_box();
    expect_shown("single-loaded", &answer);
    game->write_screen("single-loaded");
    move_a_unit("single-loaded", &answer);
}

TEST_F(RealWindow, ALoadCancelledOnTheTitleLeavesTheTitleAsItWas)
{
    ProbeAnswer answer;
    game->move(600, 20);
    expect_shown("cancel-title", &answer);
    const auto title = game->picture_box(answer, 0, 0, 640, 420);
    click(kTitleSavedGame);
    EXPECT_TRUE(game->wait_for(a_box_is_up, &answer));
    expect_shown("cancel-load-screen");
    game->key("Escape");
    EXPECT_TRUE(game->wait_for([](const ProbeAnswer& a) { return a.count("layer") == 0; }, &answer));
    game->move(600, 20);
    expect_shown("cancel-title-again", &answer);
    EXPECT_TRUE(game->picture_box(answer, 0, 0, 640, 420) == title) << "the title did not come back whole";
}

TEST_F(RealWindow, TheEditorAndACampaignsBattleOpenWithTheirBoxDrawn)
{
    ProbeAnswer answer;
    click(kTitleEditor);
    // Scenario Setup comes up over the empty map; a Save with its file name
    // emptied is refused in the editor's first box, drawn over the dialog.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    game->write_screen("editor-scenario-setup");
    click_overlay(kSetupFileName);
    game->key("a", true);
    game->key("BackSpace");
    click_overlay(kSetupSave);
    EXPECT_TRUE(game->wait_for([](const ProbeAnswer& a) { return a.drawn_boxes() > 0; }, &answer)) << layers(answer);
    expect_shown("editor-start");
    game->write_screen("editor-save-refused");
    click(kEditorBoxOk);
    EXPECT_TRUE(game->wait_for([](const ProbeAnswer& a) { return a.count("layer") == 0; }, &answer));
    // The dialog closed by its Close with the pointer on it: no map cursor
    // left elsewhere; the pointer gone to the menu bar, the picture differs
    // only where it stood.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    click_overlay(kSetupClose);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    expect_shown("editor-setup-closed-by-its-close", &answer);
    game->write_screen("editor-setup-closed-by-its-close");
    const auto with_cursor_at_close = game->picture_box(answer, 0, 0, 640, 460);
    game->move_overlay(300, kMenuFile[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    expect_shown("editor-setup-closed-pointer-on-the-menu-bar", &answer);
    const auto without_cursor = game->picture_box(answer, 0, 0, 640, 460);
    EXPECT_EQ(changed_outside_a_cursor_at(kSetupClosePicture, 460, with_cursor_at_close, without_cursor), 0)
        << "a cursor stayed on the editor's screen away from the pointer";
    // The editor's Unit Organization dialog from its menu, over the map, and
    // the map whole again once its close box closed it.
    click_overlay(kMenuEditor);
    click_overlay(kMenuUnitOrganization);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    expect_shown("editor-unit-organization", &answer);
    game->write_screen("editor-unit-organization");
    click_overlay(kUnitOrganizationClose);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    expect_shown("editor-unit-organization-closed", &answer);
    game->write_screen("editor-unit-organization-closed");
    // The map's cursor is drawn where the pointer rests once the dialog is
    // gone, not only at the pointer's next move: taking the pointer away to
    // the menu bar changes the map there.
    const int at_close[2] = {kUnitOrganizationClose[0], kUnitOrganizationClose[1] - 20};
    const auto cursor_at_close = game->picture_box(answer, at_close[0], at_close[1], 16, 16);
    game->move_overlay(300, kMenuFile[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    expect_shown("editor-unit-organization-closed-pointer-away", &answer);
    EXPECT_FALSE(game->picture_box(answer, at_close[0], at_close[1], 16, 16) == cursor_at_close)
        << "no cursor at the pointer after the dialog closed over the map";

    game.reset();
    game = std::make_unique<GameWindow>();
    ASSERT_TRUE(game->started()) << game->failure();
    click(kTitleCampaign);
    start_battle(kListFirstHistorical, "campaign");
    EXPECT_TRUE(game->wait_for([](const ProbeAnswer& a) { return a.drawn_boxes() > 0; }, &answer)) << layers(answer);
    expect_shown("campaign-first-battle-notice", &answer);
    EXPECT_GT(own_units_in_view(answer), 0);
}

// The editor's Terrain palette, in the overlay's rows: a button's centre by
// its column (0, 1) and row, and the close box.
int palette_x(int column)
{
    return 25 + 22 * column;
}
int palette_y(int row)
{
    return 74 + 22 * row;
}
constexpr int kPaletteClose[2] = {61, 49};
// The bottom bar's zoom button.
constexpr int kZoomButton[2] = {541, 428};

TEST_F(RealWindow, TheEditorsToolsDrawTheMapAtBothZooms)
{
    ProbeAnswer answer;
    click(kTitleEditor);
    // The editor comes up with its palette and Scenario Setup; Setup closed,
    // the palette stays beside the map.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    click_overlay(kSetupClose);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    expect_shown("editor-palette", &answer);
    game->write_screen("editor-palette");
    ASSERT_NE(answer.value("picture_offset"), "0") << "the editor's menu bar is not shown";
    const auto plain = game->picture_box(answer, 260, 140, 80, 40);

    // Woods dragged along a row, then a road across the map.
    game->click_overlay(palette_x(0), palette_y(1));
    game->drag(250, 160, 395, 160, 12);
    expect_shown_changed("editor-woods", &answer, 290, 150, plain, "the woods dragged over the map do not show");
    game->click_overlay(palette_x(0), palette_y(5));
    const auto no_road = game->picture_box(answer, 280, 250, 24, 24);
    game->drag(80, 262, 560, 262, 40);
    expect_shown_changed("editor-road", &answer, 280, 250, no_road, "the road dragged over the map does not show");
    game->write_screen("editor-woods-and-road");

    // The right button's drag takes the woods away again.
    game->click_overlay(palette_x(0), palette_y(1));
    game->drag(250, 160, 395, 160, 12, 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    expect_shown("editor-woods-removed", &answer);
    EXPECT_TRUE(game->picture_box(answer, 260, 140, 80, 40) == plain) << "the woods' removal left something drawn";

    // Half size: a railroad drawn there.
    click(kZoomButton);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    expect_shown("editor-half-zoom", &answer);
    game->click_overlay(palette_x(0), palette_y(4));
    const auto no_rail = game->picture_box(answer, 420, 220, 24, 24);
    game->drag(350, 232, 600, 232, 30);
    expect_shown_changed("editor-half-zoom-railroad", &answer, 420, 220, no_rail,
                         "the railroad dragged at half size does not show");
    game->write_screen("editor-half-zoom-railroad");

    // The palette's close box leaves the editor, and its menu bar goes.
    game->click_overlay(kPaletteClose[0], kPaletteClose[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(game->probe(&answer));
    EXPECT_EQ(answer.value("picture_offset"), "0") << "the editor's menu bar stayed after its palette closed";
}

// A stroke of a palette tool on the half-size map: the tool's button by
// column and row, then a drag between two points of the picture (a click
// where they are the same) with the button given.
struct ToolStroke {
    int column;
    int row;
    int x0;
    int y0;
    int x1;
    int y1;
    int button;
};

// The hex dialogs over the editor's map at full size, in the overlay's rows:
// the Victory Points and Supply Source dialog's points of both sides, the
// first side's control and Confirm; the Map Label's text and Confirm; the
// terrain modifiers' next picture, morale and Confirm. The hexes clicked, in
// the picture's rows: one for each dialog, and one of the map's top edge.
constexpr int kVictoryFirstSide[2] = {350, 204};
constexpr int kVictorySecondSide[2] = {350, 227};
constexpr int kVictoryControlFirstSide[2] = {189, 271};
constexpr int kHexDialogConfirm[2] = {223, 294};
constexpr int kLabelText[2] = {320, 245};
constexpr int kLabelConfirm[2] = {215, 269};
constexpr int kModifierNext[2] = {484, 255};
constexpr int kModifierMorale[2] = {315, 191};
constexpr int kModifierConfirm[2] = {190, 306};
constexpr int kHexDialogPoint[2] = {300, 180};
constexpr int kLabelPoint[2] = {400, 110};
constexpr int kModifierPoint[2] = {450, 230};
constexpr int kTopEdgePoint[2] = {350, 30};

// The map's digest as the editor holds it.
std::string map_digest(const ProbeAnswer& a)
{
    return a.value("map_digest");
}

// The editor's empty map given a victory-point hex, a label, a terrain
// modifier and one side's supply through their dialogs at full size, then
// drawn at half size with every drawing tool of the palette, each stroke
// changing the map: corners raised and lowered, hills
// (a hill on a hill and hills side by side), woods,
// fields, a river with a creek running into it, fords, bridges, the lines
// across the river, the areas, works, abatis, a pontoon and a town; saved
// under a new name, and loaded back into a fresh run of the program equal.
TEST_F(RealWindow, AMapDrawnWithEveryToolComesBackFromItsFiles)
{
    namespace fs = std::filesystem;
    // A scenario folder of the game's own holding only what this test saves.
    own_scenario_folder(game->folder(), false);
    ProbeAnswer answer;
    click(kTitleEditor);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    click_overlay(kSetupClose);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(game->probe(&answer));
    const std::string empty = map_digest(answer);
    ASSERT_FALSE(empty.empty()) << "the editor's probe gives no map";

    // At full size, from the map's corner: the hex dialogs' tools, each
    // dialog filled in and confirmed, each changing the map.
    std::string before = empty;
    const auto changed = [&](const char* what) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ASSERT_TRUE(game->probe(&answer));
        EXPECT_NE(map_digest(answer), before) << what << " changed nothing";
        before = map_digest(answer);
    };
    const auto field = [&](const int(&point)[2], const char* text) {
        click_overlay(point);
        game->key("a", true);
        game->type(text);
    };
    game->click_overlay(palette_x(0), palette_y(11));
    click(kHexDialogPoint);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    field(kVictoryFirstSide, "5");
    field(kVictorySecondSide, "3");
    click_overlay(kVictoryControlFirstSide);
    game->write_screen("editor-victory-points");
    click_overlay(kHexDialogConfirm);
    changed("the Victory Points dialog");
    game->click_overlay(palette_x(1), palette_y(10));
    click(kLabelPoint);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    click_overlay(kLabelText);
    game->type("mill");
    game->write_screen("editor-map-label");
    click_overlay(kLabelConfirm);
    changed("the Map Label dialog");
    game->click_overlay(palette_x(0), palette_y(10));
    click(kModifierPoint);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    click_overlay(kModifierNext);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    field(kModifierMorale, "2");
    game->write_screen("editor-terrain-modifiers");
    click_overlay(kModifierConfirm);
    changed("the terrain modifiers' dialog");
    // One side's supply on the map's top edge: the other's is still missing.
    game->click_overlay(palette_x(1), palette_y(11));
    click(kTopEdgePoint);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    game->write_screen("editor-supply-source");
    click_overlay(kHexDialogConfirm);
    changed("the Supply Source dialog");

    click(kZoomButton);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const ToolStroke strokes[] = {
        {1, 0, 150, 40, 150, 40, 1},    // a hill
        {1, 0, 230, 55, 230, 55, 1},    // a hill beside another
        {1, 0, 257, 55, 257, 55, 1},    // the other
        {1, 0, 150, 40, 150, 40, 1},    // a hill on the first, once another was clicked
        {0, 0, 558, 135, 558, 135, 1},  // a corner three hexes share, raised
        {0, 0, 558, 165, 558, 165, 3},  // another lowered
        {0, 1, 100, 80, 250, 80, 1},    // woods
        {1, 1, 300, 80, 420, 80, 1},    // fields
        {0, 3, 500, 15, 500, 330, 1},   // the river down the map
        {0, 2, 350, 140, 500, 140, 1},  // a creek into the river
        {1, 2, 100, 170, 200, 170, 1},  // a ford
        {1, 3, 250, 170, 350, 170, 1},  // a bridge
        {0, 4, 100, 200, 600, 200, 1},  // the railroad over the river
        {1, 4, 100, 230, 250, 230, 1},  // a ridge
        {0, 5, 100, 260, 600, 260, 1},  // a road over the river
        {1, 5, 300, 230, 450, 230, 1},  // a trail
        {0, 6, 560, 80, 560, 80, 1},    // an area's corner form
        {1, 6, 600, 80, 600, 80, 1},    // a whole hex of it
        {0, 7, 100, 290, 250, 290, 1},  // a stone wall
        {1, 7, 300, 290, 300, 290, 1},  // abatis
        {0, 8, 380, 290, 470, 290, 1},  // works
        {1, 8, 100, 320, 200, 320, 1},  // fired works
        {0, 9, 350, 230, 350, 230, 1},  // a pontoon on the trail
        {1, 9, 560, 320, 560, 320, 1},  // a town
    };
    for (const ToolStroke& s : strokes) {
        game->click_overlay(palette_x(s.column), palette_y(s.row));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        if (s.x0 == s.x1 && s.y0 == s.y1) {
            game->click(s.x0, s.y0, s.button);
        } else {
            game->drag(s.x0, s.y0, s.x1, s.y1, std::max(std::abs(s.x1 - s.x0), std::abs(s.y1 - s.y0)) / 8, s.button);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        ASSERT_TRUE(game->probe(&answer));
        EXPECT_NE(map_digest(answer), before)
            << "the tool of column " << s.column << ", row " << s.row << " changed nothing at " << s.x0 << "," << s.y0;
        before = map_digest(answer);
    }
    expect_shown("editor-drawn-with-every-tool", &answer);
    game->write_screen("editor-drawn-with-every-tool");
    const std::string drawn = map_digest(answer);
    EXPECT_NE(drawn, empty) << "the tools left the map empty";

    // Saved from Scenario Setup under a new name; the warning that no supply
    // hexes are placed yet is answered.
    click_overlay(kMenuEditor);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    click_overlay(kMenuScenarioDialog);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    click_overlay(kSetupFileName);
    game->key("a", true);
    game->type("drawn");
    click_overlay(kSetupSave);
    expect_box("editor-drawn-supply-warning");
    game->write_screen("editor-drawn-supply-warning");
    // Answered with the pointer resting on the map: once the box and the
    // dialog are gone, the map's cursor is drawn there before any move, so
    // that taking the pointer away to the menu bar changes the map there.
    game->move(kMapPoint[0], kMapPoint[1]);
    close_box();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    expect_shown("editor-drawn-saved", &answer);
    game->write_screen("editor-drawn-saved");
    const auto cursor_at_rest = game->picture_box(answer, kMapPoint[0], kMapPoint[1], 16, 16);
    game->move_overlay(300, kMenuFile[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    expect_shown("editor-drawn-saved-pointer-away", &answer);
    EXPECT_FALSE(game->picture_box(answer, kMapPoint[0], kMapPoint[1], 16, 16) == cursor_at_rest)
        << "no cursor at the pointer after the supply warning";
    const fs::path saved = game->folder() / "scenario";
    for (int i = 0; i < 50 && !fs::exists(saved / "drawn.mhx"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(fs::exists(saved / "drawn.nsc"));

    // A fresh run of the program loads it in the editor: the same map.
    restart_with_set(read_set(saved), false);
    load_in_editor(kFileListConfirmNoText);
    click_overlay(kSetupClose);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    click(kZoomButton);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    expect_shown("editor-drawn-loaded", &answer);
    game->write_screen("editor-drawn-loaded");
    EXPECT_EQ(map_digest(answer), drawn) << "the map loaded is not the map drawn";
}

TEST_F(RealWindow, AHotSeatGameShowsItsHandOverToEachPlayer)
{
    ProbeAnswer answer;
    click(kTitleMultiplayer);
    expect_shown("hotseat-select-session");
    game->click_overlay(kSessionKinds[0], kSessionKinds[1]);
    expect_shown("hotseat-session-kinds");
    game->click_overlay(kSessionHotSeat[0], kSessionHotSeat[1]);
    game->click_overlay(kSessionBegin[0], kSessionBegin[1]);
    start_battle(kListFirstAlternate, "hotseat");
    EXPECT_TRUE(game->wait_for(a_box_is_up, &answer));
    expect_shown("hotseat-hand-over-first", &answer);
    EXPECT_EQ(answer.drawn_boxes(), 1) << "the hand-over's box is up and drawn";
    close_box();
    expect_shown("hotseat-first-part", &answer);
    EXPECT_NE(answer.value("title").find("June 18, 1863"), std::string::npos)
        << "the battle's date: " << answer.value("title");
    EXPECT_GT(own_units_in_view(answer), 0);
    // The first player ends his part and resupplies; the second is handed the screen.
    end_part("hotseat");
    EXPECT_TRUE(game->wait_for(a_box_is_up, &answer));
    expect_shown("hotseat-hand-over-second", &answer);
    EXPECT_EQ(answer.drawn_boxes(), 1) << "the hand-over's box is up and drawn";
    close_box();
    expect_shown("hotseat-second-part", &answer);
    EXPECT_GT(own_units_in_view(answer), 0) << "the second player's army is not in view";
}

TEST_F(RealWindow, AnEmailGameIsHandedOnThroughItsFileWithEveryBoxShown)
{
    namespace fs = std::filesystem;
    choose_email_game(kSessionBegin, "email-first");
    start_battle(kListFirstAlternate, "email-first");
    expect_box("email-first-hand-over");
    close_box();
    expect_shown("email-first-part");
    end_part("email-first");
    // The name of the file to hand on, asked on the load and save screen.
    expect_box("email-first-save-name");
    game->type("rwmail");
    game->key("Return");
    const fs::path sent = game->folder() / "netsaves" / "rwmail.pbm";
    expect_box("email-first-send-the-file");
    ASSERT_TRUE(fs::exists(sent));
    std::string file_bytes;
    {
        std::ifstream in(sent, std::ios::binary);
        file_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    close_box();
    expect_shown("email-first-title-again");

    // The other player's machine: a game folder of its own with the file it was sent.
    game.reset();
    game = std::make_unique<GameWindow>();
    ASSERT_TRUE(game->started()) << game->failure();
    std::ofstream(game->folder() / "netsaves" / "rwmail.pbm", std::ios::binary) << file_bytes;
    choose_email_game(kSessionJoin, "email-second");
    expect_box("email-second-pick-the-file");
    click(kLoadFirstRow);
    click(kLoadOk);
    expect_shown("email-second-list");
    click(kListStart);
    expect_shown("email-second-briefing");
    click(kBriefingStart);
    expect_box("email-second-hand-over");
    close_box();
    ProbeAnswer second;
    expect_shown("email-second-part", &second);
    EXPECT_GT(own_units_in_view(second), 0) << "the second machine's army is not in view";
    end_part("email-second");
    expect_box("email-second-send-the-file");
    std::ifstream reply(game->folder() / "netsaves" / "rwmail.pbm", std::ios::binary);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(reply), std::istreambuf_iterator<char>()), file_bytes)
        << "his part went into the file";
    close_box();
    expect_shown("email-second-title-again");
}

// The editor makes a battle: Scenario Setup loads a set, its names and last
// turn are changed and it is saved under a new name; opened again in the
// editor it is the battle saved; a further run of the program lists the new
// battle, briefs it and plays it against the computer to its result. The
// armies are those of the set loaded.
TEST_F(RealWindow, ABattleMadeInTheEditorIsListedBriefedAndPlayed)
{
    namespace fs = std::filesystem;
    own_scenario_folder(game->folder(), true);
    ProbeAnswer answer;
    click(kTitleEditor);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    click_overlay(kSetupLoad);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    game->write_screen("walk-select-item");
    click_overlay(kSelectScenario);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    game->write_screen("walk-file-list");
    click_overlay(kFileListConfirm);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    game->write_screen("walk-loaded-in-the-editor");
    click_overlay(kMenuEditor);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    click_overlay(kMenuScenarioDialog);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    click_overlay(kSetupFullName);
    game->key("a", true);
    // Capitals with Shift, and the blank and comma by their key names.
    for (const char c : std::string("Hollow Creek, June 18, 1863")) {
        const char lower[2] = {static_cast<char>(std::tolower(static_cast<unsigned char>(c))), 0};
        game->key(c == ' '   ? "space"
                  : c == ',' ? "comma"
                             : lower,
                  false, std::isupper(static_cast<unsigned char>(c)) != 0);
    }
    click_overlay(kSetupFileName);
    game->key("a", true);
    game->type("hollow");
    click_overlay(kSetupLastTime);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    click_overlay(kSetupLastTimeEleven);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game->write_screen("walk-scenario-setup");
    click_overlay(kSetupSave);
    const fs::path saved = game->folder() / "scenario";
    for (int i = 0; i < 50 && !fs::exists(saved / "hollow.nsc"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (const char* ext : {".nsc", ".scf", ".mpf", ".mhx", ".mlb", ".tmd", ".udt", ".org", ".ldr", ".ovw"}) {
        EXPECT_TRUE(fs::exists(saved / (std::string("hollow") + ext))) << ext;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(game->probe(&answer));
    const std::string made = map_digest(answer);

    const FileSet set = read_set(saved, "hollow");
    // Opened again in the editor, in a game folder holding the new set alone,
    // it is the battle saved: the same map with the same units on it, and
    // saved again unchanged, every file of the set the same bytes.
    restart_with_set(set, false);
    load_in_editor(kFileListConfirm);
    expect_shown("walk-opened-again-in-the-editor", &answer);
    game->write_screen("walk-opened-again-in-the-editor");
    EXPECT_EQ(map_digest(answer), made) << "the battle opened again in the editor is not the one saved";
    click_overlay(kMenuEditor);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    click_overlay(kMenuScenarioDialog);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const fs::path again = game->folder() / "scenario" / "hollow.nsc";
    const auto first_written = fs::last_write_time(again);
    click_overlay(kSetupSave);
    for (int i = 0; i < 50 && fs::last_write_time(again) == first_written; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(fs::last_write_time(again), first_written) << "the set opened again was not saved again";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (const auto& [name, bytes] : set) {
        std::ifstream in(game->folder() / "scenario" / name, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), bytes)
            << name << " saved again differs";
    }

    // The next run of the program on a game folder holding the new set.
    restart_with_set(set, true);
    click(kTitleSingleBattle);
    start_battle(kListFourthAlternate, "walk");
    // Its turns, the computer's between them, to the result.
    bool over = false;
    for (int step = 0; step < 60 && !over; ++step) {
        ASSERT_TRUE(game->wait_for(
            [](const ProbeAnswer& a) {
                return box_window_up(a) || resupply_shown(a) || a.value("phase") == "928" || a.value("phase") == "983";
            },
            &answer));
        // A box that comes with the part's start comes a moment after it.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_TRUE(game->probe(&answer));
        if (answer.value("phase") == "983") {
            over = true;
        } else if (box_window_up(answer)) {
            if (step == 0) {
                expect_box("walk-first-turn-notice");
                game->write_screen("walk-first-turn-notice");
            }
            // The box's OK, at its bottom right corner, whoever's part it came in.
            std::istringstream box(answer.value("layer"));
            int left = 0;
            int top = 0;
            int right = 0;
            int bottom = 0;
            if (box >> left >> top >> right >> bottom && right > left) {
                game->click(right - 54, bottom - 26);
                (void)game->wait_for([](const ProbeAnswer& a) { return !box_window_up(a); }, &answer);
            } else {
                close_box();
            }
        } else if (resupply_shown(answer)) {
            game->key("Return");
            EXPECT_TRUE(game->wait_for([](const ProbeAnswer& a) { return !resupply_shown(a); }, &answer));
        } else if (answer.value("phase") == "928") {
            click(kBattleEndTurnButton);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }
    EXPECT_TRUE(over) << "the battle made in the editor did not end";
    expect_shown("walk-result");
    game->write_screen("walk-result");
}

}  // namespace

namespace {

// The project's lobby on a free port of 127.0.0.1, for one test; it says
// where it listens and what it does on its error output, and is stopped
// when the test ends.
class LobbyProcess {
public:
    LobbyProcess()
    {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 2);
            close(fds[0]);
            execl(IRONVALE_LOBBY_PROGRAM, IRONVALE_LOBBY_PROGRAM, "--port", "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        fd_ = fds[0];
        // "... listening on 127.0.0.1:<port>".
        const std::string line = wait_for("listening on 127.0.0.1:");
        if (!line.empty()) {
            port_ = std::atoi(line.c_str() + line.rfind(':') + 1);
        }
    }
    ~LobbyProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            (void)waitpid(pid_, &status, 0);
        }
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    LobbyProcess(const LobbyProcess&) = delete;
    LobbyProcess& operator=(const LobbyProcess&) = delete;
    int port() const { return port_; }
    // The next line of its log that holds the text; empty when none came in time.
    std::string wait_for(const std::string& text, int ms = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            for (std::size_t nl = buffer_.find('\n'); nl != std::string::npos; nl = buffer_.find('\n')) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                if (line.find(text) != std::string::npos) {
                    return line;
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            pollfd p{fd_, POLLIN, 0};
            char chunk[512];
            if (left <= 0 || fd_ < 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
                return {};
            }
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0) {
                return {};
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    int port_ = 0;
    std::string buffer_;
};

// "Select a Session": the online service's row, and the lobby window's Cancel.
constexpr int kSessionService[2] = {255, 281};
constexpr int kLobbyCancel[2] = {222, 381};

// The online service from the title: "Select a Session" chooses it, Connect
// brings the lobby's window over the title with this player waiting, and its
// Cancel ends the wait and leaves the title as it was.
TEST_F(RealWindow, TheOnlineServiceWaitsInTheLobbyWindowUntilCancelled)
{
    LobbyProcess lobby;
    ASSERT_GT(lobby.port(), 0) << "the lobby did not start";
    game.reset();
    game = std::make_unique<GameWindow>(std::vector<std::string>{},
                                        "[main]\nLobbyPort=" + std::to_string(lobby.port()) + "\nLobbyName=Ann\n");
    ASSERT_TRUE(game->started()) << game->failure();
    click(kTitleMultiplayer);
    expect_shown("service-select-session");
    click_overlay(kSessionKinds);
    click_overlay(kSessionService);
    expect_shown("service-chosen");
    click_overlay(kSessionBegin);  // Connect
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    expect_shown("service-lobby-wait");
    game->write_screen("service-lobby-wait");
    click_overlay(kLobbyCancel);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    expect_shown("service-wait-cancelled");
    game->write_screen("service-wait-cancelled");
    EXPECT_TRUE(game->running());
    // The cancel left the service: this player is gone from the lobby.
    EXPECT_FALSE(lobby.wait_for("\"Ann\" (#1) left the lobby").empty());
}

// A second X server of the test's own, for a second player's window.
class SecondDisplay {
public:
    SecondDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // It writes its display's number once it is ready.
        FILE* in = fdopen(fds[0], "r");
        char line[32];
        pollfd p{fds[0], POLLIN, 0};
        if (in && poll(&p, 1, 10000) > 0 && std::fgets(line, sizeof line, in)) {
            name_ = ":" + std::to_string(std::atoi(line));
        }
        if (in) {
            (void)std::fclose(in);
        }
    }
    ~SecondDisplay()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            (void)waitpid(pid_, &status, 0);
        }
    }
    SecondDisplay(const SecondDisplay&) = delete;
    SecondDisplay& operator=(const SecondDisplay&) = delete;
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

constexpr int kListBack[2] = {52, 412};

std::string lobby_settings(int port, const char* name)
{
    return "[main]\nLobbyPort=" + std::to_string(port) + "\nLobbyName=" + name + "\n";
}

// Multiplayer, the online service and its Connect, in a window.
void connect_to_the_service(GameWindow& window)
{
    window.click(kTitleMultiplayer[0], kTitleMultiplayer[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    window.click_overlay(kSessionKinds[0], kSessionKinds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    window.click_overlay(kSessionService[0], kSessionService[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    window.click_overlay(kSessionBegin[0], kSessionBegin[1]);
}

// Two players on two X displays meet in the lobby: the first waits in the
// lobby's window over the title; when the second connects, the lobby pairs
// them and both windows show the battle list, the lobby's window minimised;
// the host's Back sends both to the lobby's wait, which pairs them again for
// the battle list.
TEST_F(RealWindow, TwoPlayersMeetInTheLobbyAndComeBackToItsWaitAfterBack)
{
    LobbyProcess lobby;
    ASSERT_GT(lobby.port(), 0) << "the lobby did not start";
    SecondDisplay other;
    ASSERT_FALSE(other.name().empty()) << "no second X display";
    game.reset();
    game = std::make_unique<GameWindow>(std::vector<std::string>{}, lobby_settings(lobby.port(), "Ann"));
    ASSERT_TRUE(game->started()) << game->failure();
    GameWindow guest({}, lobby_settings(lobby.port(), "Bob"), other.name().c_str());
    ASSERT_TRUE(guest.started()) << guest.failure();

    connect_to_the_service(*game);
    EXPECT_FALSE(lobby.wait_for("\"Ann\"").empty()) << "the host did not come into the lobby";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ProbeAnswer waiting;
    expect_shown("lobby-host-waiting", &waiting);
    game->write_screen("lobby-host-waiting");

    connect_to_the_service(guest);
    EXPECT_FALSE(lobby.wait_for("paired \"Ann\"").empty()) << "the lobby paired nobody";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ProbeAnswer host_list;
    expect_shown("lobby-host-list", &host_list);
    game->write_screen("lobby-host-list");
    std::string why;
    ProbeAnswer guest_list;
    EXPECT_TRUE(guest.shows_what_it_draws("lobby-guest-list", &why, &guest_list)) << why;
    guest.write_screen("lobby-guest-list");
    // Both on the same battle list, not the title with the lobby's window.
    EXPECT_EQ(host_list.pixels, guest_list.pixels) << "the two players' screens differ";
    EXPECT_NE(host_list.pixels, waiting.pixels) << "the host still waits";

    click(kListBack);
    // The game closed, both waited and were paired again.
    EXPECT_FALSE(lobby.wait_for("closed the game").empty()) << "Back closed no game";
    EXPECT_FALSE(lobby.wait_for("paired \"Ann\"").empty()) << "the lobby did not pair them again";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ProbeAnswer again;
    expect_shown("lobby-host-list-again", &again);
    game->write_screen("lobby-host-list-again");
    ProbeAnswer guest_again;
    EXPECT_TRUE(guest.shows_what_it_draws("lobby-guest-list-again", &why, &guest_again)) << why;
    guest.write_screen("lobby-guest-list-again");
    // The battle list again on both, but for the cursor where the host's Back was pressed.
    EXPECT_EQ(guest_again.pixels, guest_list.pixels);
    EXPECT_EQ(changed_outside_a_cursor_at(kListBack, 480, host_list.pixels, again.pixels), 0);
}

}  // namespace
