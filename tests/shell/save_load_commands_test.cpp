// The menu's Save, Save As and Load through the load and save screen on the
// demo battle: the name asked when none is known, the save kept under it, a
// cancel saving nothing, a load putting the saved battle back, and the guest
// refused.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "platform/bitmap_font.h"
#include "platform/hooks.h"
#include "platform/surface.h"
#include "platform/system_box.h"
#include "platform/window.h"
#include "platform/work_buffers.h"
#include "rules/control_messages.h"
#include "rules/game_message.h"
#include "rules/message_layer.h"
#include "shell/frame_window.h"
#include "shell/layer_wiring.h"
#include "shell/load_save_screen.h"
#include "shell/menu_commands.h"
#include "shell/phase_change.h"
#include "shell/title_screen.h"
#include "view/map_view.h"
#include "view/screen_sprites.h"
#include "tests/rules/started_battle_fixture.h"
#include "view/screen_sprites.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> g_texts;
std::function<void()> g_player;

class SaveAndLoadCommands : public StartedDemoBattle {
protected:
    void SetUp() override
    {
        StartedDemoBattle::SetUp();
        folder(FOLDER_SAVEGAME);
        wire_layers();
        // The built demo pictures: the screen's panel and the saving notice's frame.
        host_hooks.find_pics_file = [](const char* name) -> const char* {
            static std::string path;
            path = std::string(IRONVALE_DEMO_PICS) + "/" + name;
            return fs::exists(path) ? path.c_str() : nullptr;
        };
        load_fonts();
        load_button_sprites();
        load_panel_frame_sprites();
        ASSERT_EQ(create_frame_window(), 1);
        show_window(TopLevelWindow, 1);
        GameType = 6;
        load_demo();
        humanside = LocalSide = CurrentScenario.first_player;
        GameType = 0;
        CurrentPhase = BattlePhase;
        g_texts.clear();
        g_player = nullptr;
        host_hooks.scripted_answer = [](int, const char*, const char* text) {
            g_texts.push_back(text ? text : "");
            return static_cast<int>(BOX_OK);
        };
        // The player at the screen: what the test queued, then this step while it waits.
        host_hooks.idle_step = [](int) {
            if (g_player) {
                auto step = g_player;
                g_player = nullptr;
                step();
            }
        };
    }
    void TearDown() override
    {
        g_player = nullptr;
        StartedDemoBattle::TearDown();
    }
    static void command(int id) { send_window_message(TopLevelWindow, MSG_COMMAND, static_cast<WParam>(id), 0); }
    static void type_name_and_enter(const char* name)
    {
        for (const char* c = name; *c; ++c) {
            queue_char_input(*c);
        }
        queue_key_input(1, KEY_RETURN, key_scan_code(KEY_RETURN), 1);
    }
    static void press_escape() { queue_key_input(1, KEY_ESCAPE, key_scan_code(KEY_ESCAPE), 1); }
    bool saved(const char* name) { return fs::exists(folder(FOLDER_SAVEGAME) / name); }
};

TEST_F(SaveAndLoadCommands, SaveAsksTheNameOnceAndSaveAsAlwaysAsks)
{
    last_save_name[0] = 0;
    press_escape();
    command(40005);
    EXPECT_FALSE(saved("first.sav"));
    EXPECT_STREQ(last_save_name, "");

    // While the screen is up the game's overview is its picture; it goes afterwards.
    bool picture_while_up = false;
    g_player = [&] { picture_while_up = fs::exists(folder(FOLDER_SAVEGAME) / "tmpview.tmp"); };
    type_name_and_enter("first");
    command(40005);
    EXPECT_TRUE(picture_while_up);
    EXPECT_FALSE(fs::exists(folder(FOLDER_SAVEGAME) / "tmpview.tmp"));
    EXPECT_TRUE(saved("first.sav"));
    EXPECT_TRUE(saved("first.ovw"));
    EXPECT_STREQ(last_save_name, "first.sav");

    // Save again: under the same name, no screen.
    fs::remove(folder(FOLDER_SAVEGAME) / "first.sav");
    command(40005);
    EXPECT_TRUE(saved("first.sav"));
    EXPECT_EQ(hwndLoadSave, NO_WINDOW);

    type_name_and_enter("second");
    command(40143);
    EXPECT_TRUE(saved("second.sav"));
    EXPECT_STREQ(last_save_name, "second.sav");
    EXPECT_TRUE(g_texts.empty());
}

TEST_F(SaveAndLoadCommands, LoadPutsTheSavedBattleBack)
{
    type_name_and_enter("mine");
    command(40143);
    ASSERT_TRUE(saved("mine.sav"));
    const int hex = gUnitDataTable[0].hex;
    const int points = gUnitDataTable[0].move_points;
    gUnitDataTable[0].move_points = points + 7;

    type_name_and_enter("mine");
    command(40006);
    EXPECT_EQ(gUnitDataTable[0].hex, hex);
    EXPECT_EQ(gUnitDataTable[0].move_points, points);
    // The loaded battle resumes at its part, whose side is told to give orders.
    ASSERT_EQ(g_texts.size(), 1u);
    EXPECT_NE(g_texts[0].find("Prepare to issue orders"), std::string::npos) << g_texts[0];

    // Cancel loads nothing.
    gUnitDataTable[0].move_points = points + 7;
    press_escape();
    command(40006);
    EXPECT_EQ(gUnitDataTable[0].move_points, points + 7);
}

TEST_F(SaveAndLoadCommands, BetweenMachinesTheOtherIsToldOfALoadOnlyOnceItLoadedHere)
{
    static std::vector<GameMessage> sent;
    sent.clear();
    link_hooks.net_send_message = [](const GameMessage& m, int) { sent.push_back(m); };
    gNumMachines = 2;
    gSessionType = 3;
    // A save whose index is damaged: the screen lists it, the loader refuses it.
    std::ofstream(folder(FOLDER_NETSAVES) / "broken.sav") << "not an index\n";
    std::ofstream(folder(FOLDER_NETSAVES) / "broken.saf") << "full_filename=Broken\n";
    type_name_and_enter("broken");
    command(40006);
    EXPECT_TRUE(sent.empty()) << "nothing for the other machine to load";
    gNumMachines = 1;
    gSessionType = 0;
    link_hooks = LinkHooks{};
}

// The host loads a saved game from the battle list and the other machine
// follows through the load control: both show the same battle screen, drawn
// whole, with the view on the army. The other machine built the title on its
// way, whose leaving cleared the battle screen around its map, and left the
// battle with the title's menu bar.
TEST_F(SaveAndLoadCommands, TheLoadControlOverTheListShowsTheScreenTheHostsLoadShows)
{
    alloc_work_buffers();
    link_hooks.net_send_message = [](const GameMessage&, int) {};
    gNumMachines = 2;
    gSessionType = 3;
    type_name_and_enter("shared");
    command(40143);
    ASSERT_TRUE(fs::exists(folder(FOLDER_NETSAVES) / "shared.sav"));
    // What the window shows once every paint asked for is done.
    const auto settle = [] {
        WindowMessage m{};
        while (peek_window_message(&m, 1)) {
            (void)dispatch_window_message(m);
        }
    };
    // On the list, the view where the last battle left it and the screen as the list drew it.
    const auto to_the_list = [&] {
        (void)change_phase(PHASE_BATTLE_LIST);
        settle();
        set_view_origin(0, 0);
    };
    to_the_list();
    type_name_and_enter("shared");
    char name[16] = {};
    ASSERT_EQ(pick_and_load_saved_game(TopLevelWindow, name, static_cast<int>(sizeof name)), TITLE_LOAD_DONE);
    settle();
    const std::vector<std::uint8_t> host_screen(screen_buffer, screen_buffer + SCREEN_BYTES);
    const int host_state[4] = {CurrentPhase, map_origin_x, map_origin_y, gMenuShown};
    ASSERT_NE(host_state[1] + host_state[2], 0) << "the army stands away from the map's corner";

    net_guest = 1;
    to_the_list();
    deliver_message_to_player(make_load_saved_game_message("shared.sav"), 0);
    (void)process_game_messages();
    settle();
    EXPECT_EQ(CurrentPhase, host_state[0]);
    EXPECT_EQ(map_origin_x, host_state[1]);
    EXPECT_EQ(map_origin_y, host_state[2]);
    EXPECT_EQ(gMenuShown, host_state[3]);
    int differing = 0;
    for (std::size_t i = 0; i < SCREEN_BYTES; ++i) {
        differing += screen_buffer[i] != host_screen[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << "pixels unlike the host's battle screen";
    gNumMachines = 1;
    gSessionType = 0;
    net_guest = 0;
    link_hooks = LinkHooks{};
}

TEST_F(SaveAndLoadCommands, BetweenMachinesTheSideToMoveSavesAndOnlyTheHostLoads)
{
    const struct {
        int machines, guest, local_side, command;
        const char* refusal;  // null: the load and save screen comes up
    } cases[] = {
        {2, 1, 1, 40143, "Master machine only is allowed to save games"},  // the other side moves
        {2, 1, 0, 40143, nullptr},                                          // its own side moves
        {2, 1, 0, 40006, "Master machine only is allowed to load games"},
        {2, 0, 1, 40143, nullptr},  // the host
        {2, 0, 1, 40006, nullptr},
    };
    CurrentPlayer = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.machines << " machines, guest " << c.guest << ", local side "
                                        << c.local_side << ", command " << c.command);
        g_texts.clear();
        gNumMachines = c.machines;
        net_guest = c.guest;
        LocalSide = c.local_side;
        bool shown = false;
        g_player = [&] {
            shown = true;
            press_escape();
        };
        command(c.command);
        EXPECT_EQ(shown, c.refusal == nullptr);
        if (c.refusal) {
            ASSERT_EQ(g_texts.size(), 1u);
            EXPECT_EQ(g_texts[0], c.refusal);
        }
    }
    gNumMachines = 1;
    net_guest = 0;
    LocalSide = 0;
}

}  // namespace
