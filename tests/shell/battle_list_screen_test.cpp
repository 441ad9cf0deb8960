// The battle and campaign lists driven by the mouse on the headless host:
// the lists in their order, Start without and with a choice (nothing changes
// until its message is carried out), the flags on both machines, the guest's
// buttons, the campaign start and the other machine's list choices; and the
// pictures of both states.
#include "shell/battle_list_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../platform/test_frame.h"
#include "../view/view_pictures.h"
#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/screen_states.h"
#include "data/vok/vok_support.h"
#include "game_folder.h"
#include "platform/bitmap_font.h"
#include "platform/hooks.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "platform/work_buffers.h"
#include "rules/control_messages.h"
#include "rules/list_start.h"
#include "rules/message_layer.h"
#include "shell/chat_window.h"
#include "shell/list_screen_cells.h"
#include "shell/options_dialogs.h"
#include "shell/scenario_choice_screen.h"
#include "shell/scenario_list.h"
#include "shell/shell_screens.h"
#include "ui/control_kit.h"
#include "view/generic_screen.h"
#include "view/report_screens.h"
#include "view/screen_sprites.h"

namespace fs = std::filesystem;

namespace {

std::vector<int> g_phase_changes;
std::vector<std::string> g_boxes;

// A description file of the keys a list shows.
std::string scf(const std::string& file, const std::string& full_name, int historical)
{
    return "filename=" + file + "\nfull_filename=" + full_name + "\ndescription=The battle of " + full_name +
           ", fought over two days along a river.\nf_historical=" + std::to_string(historical) +
           "\nr_leader_name=Grey\nu_leader_name=Blue\n";
}

// A frame, the screen, the demo pictures and fonts, the generic window with
// the shell's screens, and a game folder: the demo scenarios and campaign
// with two historical battles of the test's own and an overview picture.
class BattleList : public testing::Test {
protected:
    void SetUp() override
    {
        const fs::path source = fs::path(IRONVALE_SOURCE_DIR) / "gamedata";
        fs::remove_all(game.path() / "scenario");
        // Copies of the demo data, so that what the screens write (the
        // post-battle reports beside the campaign's files) stays in the test's folder.
        fs::copy(source / "scenario", game.path() / "scenario", fs::copy_options::recursive);
        fs::copy(source / "campaign", game.path() / "campaign", fs::copy_options::recursive);
        game.write("scenario/millbrook.scf", scf("millbrook.scf", "Millbrook Church, May 3, 1863", 1));
        game.write("scenario/BRANDON.scf", scf("BRANDON.scf", "brandon Station, June 9, 1863", 1));
        write_overview("scenario/millbrook.ovw");
        saved_game_path_ = gGamePath;
        saved_second_ = gSecondLocation;
        gGamePath[0] = gSecondLocation[0] = '\0';

        frame = open_test_frame();
        open_test_screen(frame);
        use_demo_pictures();
        load_fonts();
        load_panel_frame_sprites();  // the wait box's frame
        register_window_class("GenericWindowClass", GenericWndProc, 0, CURSOR_NONE);
        install_shell_screens();
        install_battle_list_hooks();
        g_phase_changes.clear();
        // The change is only noted: the screen in force stays, as the shell's
        // change would find it before taking it down.
        shell_hooks.change_phase = [](int from, int to) {
            g_phase_changes.push_back(to);
            CurrentPhase = from;
        };
        g_boxes.clear();
        host_hooks.scripted_answer = [](int, const char* caption, const char* text) {
            g_boxes.push_back(std::string(caption) + "|" + text);
            return 1;
        };
        gNumMachines = 1;
        net_guest = 0;
        gSessionType = 0;
    }
    void TearDown() override
    {
        if (is_window(window)) {
            destroy_window(window);
        }
        host_hooks.scripted_answer = nullptr;
        link_hooks = LinkHooks{};
        free_fonts();
        (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", saved_game_path_.c_str());
        (void)std::snprintf(gSecondLocation, sizeof gSecondLocation, "%s", saved_second_.c_str());
    }

    // A 120 x 90 picture in the overview's format: fields, a wood and a river.
    void write_overview(const std::string& name) const
    {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(120) * 90);
        for (int y = 0; y < 90; ++y) {
            for (int x = 0; x < 120; ++x) {
                int colour = 95 + (x / 7 + y / 5) % 3;
                if ((x - 70) * (x - 70) + (y - 30) * (y - 30) < 300) {
                    colour = 84;
                }
                if (std::abs(y - 45 - (x - 60) / 3) < 3) {
                    colour = 77;
                }
                const int at = y * 120 + x;
                pixels[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(colour);
            }
        }
        const Palette palette = demo_picture_palette("backdrp5.lbm");
        ASSERT_EQ(write_pcx((game.path() / name).string().c_str(), &palette, pixels.data(), 120, 90, 120),
                  PICTURE_LOADED);
    }

    void open(int state)
    {
        CurrentPhase = state;
        window = create_window("GenericWindowClass", "", WINDOW_CHILD | WINDOW_VISIBLE, 0, 0, 640, 480, frame, 125, 0);
        ASSERT_NE(window, NO_WINDOW);
        redraw();
    }
    void redraw() const
    {
        invalidate_window(window, nullptr, 0);
        update_window(window);
    }
    // A press and release at the point, then the presses it posted handed to the screen.
    void click(int x, int y) const
    {
        send_window_message(window, MSG_LEFT_DOWN, 0, make_point_param(x, y));
        send_window_message(window, MSG_LEFT_UP, 0, make_point_param(x, y));
        WindowMessage m;
        while (peek_window_message_range(&m, MSG_CONTROL_PRESSED, MSG_CONTROL_PRESSED, 1)) {
            send_window_message(m.window, m.message, m.wparam, m.lparam);
        }
    }
    // The row of a list: its first row is 2 pixels below the list's top.
    void click_row(int list_x, int row) const
    {
        const int height = get_font_height(button_font) + 2;
        click(list_x + 20, LIST_Y + row * height + height / 2);
    }
    static std::vector<GameMessage> queued()
    {
        std::vector<GameMessage> out;
        while (!game_message_queue_empty()) {
            out.push_back(pop_game_message());
        }
        return out;
    }
    // Two machines over a live link, this one the host or the guest; what it
    // sends to the other machine is kept in link_sent.
    static void use_live_link(int guest)
    {
        link_sent.clear();
        link_hooks.net_send_message = [](const GameMessage& m, int) { link_sent.push_back(m); };
        gNumMachines = 2;
        net_game = 1;
        net_guest = guest;
        gSessionType = 3;
    }
    static inline std::vector<GameMessage> link_sent;
    static UiControl* find(int id) { return ui_find_control(battle_list_controls(), id); }
    static UiControl* find_choice(int id) { return ui_find_control(scenario_choice_controls(), id); }
    static void write_picture(const char* name)
    {
        std::string error;
        EXPECT_TRUE(write_screen_png(name, screen_buffer, 640, 480, 640, demo_picture_palette("backdrp5.lbm"), &error))
            << error;
    }

    TestGameFolder game;
    WindowHandle frame = NO_WINDOW;
    WindowHandle window = NO_WINDOW;
    std::string saved_game_path_;
    std::string saved_second_;
};

// Points of the controls.
constexpr int kFlag0[] = {111, 54};
constexpr int kFlag1[] = {515, 56};
constexpr int kOptions[] = {53, 384};
constexpr int kBack[] = {53, 416};
constexpr int kLoad[] = {587, 384};
constexpr int kStart[] = {587, 416};

TEST_F(BattleList, ListsEachKindOfBattleAndTheCampaignsSortedWithoutRegardToCase)
{
    open(PHASE_BATTLE_LIST);
    std::vector<std::string> historical;
    historical.reserve(hist_indices.size());
    for (int i : hist_indices) {
        historical.emplace_back(ScenarioList[static_cast<std::size_t>(i)].full_filename);
    }
    EXPECT_EQ(historical, (std::vector<std::string>{"brandon Station, June 9, 1863", "Fenwick Church, September 3, 1862",
                                                    "Millbrook Church, May 3, 1863"}));
    std::vector<std::string> alternate;
    alternate.reserve(alt_indices.size());
    for (int i : alt_indices) {
        alternate.emplace_back(ScenarioList[static_cast<std::size_t>(i)].full_filename);
    }
    EXPECT_EQ(alternate.size(), 4U);
    EXPECT_TRUE(std::is_sorted(alternate.begin(), alternate.end(), [](const std::string& a, const std::string& b) {
        return compare_names_ignoring_case(a.c_str(), b.c_str()) < 0;
    }));
    EXPECT_EQ(find(2)->count, 4) << "the alternate list's rows";
    EXPECT_EQ(find(7), nullptr) << "no Load button at one machine";

    // Selecting in one list clears the other, so Start takes the list last clicked.
    click_row(LIST_FIRST_X, 2);
    EXPECT_STREQ(ScenarioList[static_cast<std::size_t>(selected_scenario())].filename, "millbrook.scf");
    click_row(LIST_SECOND_X, 0);
    EXPECT_EQ(find(1)->state, -1);
    EXPECT_EQ(selected_scenario(), alt_indices[0]);
    destroy_window(window);

    open(PHASE_CAMPAIGN_LIST);
    ASSERT_EQ(CampaignList.size(), 1U);
    EXPECT_STREQ(CampaignList[0].file, "tallow.cmp");
    EXPECT_EQ(find(2), nullptr) << "one list on the campaign screen";
}

TEST_F(BattleList, StartWithoutASideOrABattleSaysSoAndSendsNothing)
{
    const struct {
        int state;
        bool side;
        bool item;
    } cases[] = {
        {PHASE_BATTLE_LIST, false, false},  {PHASE_BATTLE_LIST, true, false},   {PHASE_BATTLE_LIST, false, true},
        {PHASE_CAMPAIGN_LIST, true, false}, {PHASE_CAMPAIGN_LIST, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + (c.side ? " side" : "") + (c.item ? " item" : ""));
        g_boxes.clear();
        open(c.state);
        if (c.side) {
            click(kFlag1[0], kFlag1[1]);
            (void)process_game_messages();
            ASSERT_EQ(chosen_side, 1);
        }
        if (c.item) {
            click_row(LIST_FIRST_X, 0);
        }
        click(kStart[0], kStart[1]);
        ASSERT_EQ(g_boxes.size(), 1U);
        EXPECT_NE(g_boxes[0].find(c.state == PHASE_BATTLE_LIST ? "Sir, you must choose a Flag and a Scenario"
                                                               : "General, you must select a Flag and a Campaign"),
                  std::string::npos)
            << g_boxes[0];
        EXPECT_TRUE(queued().empty());
        EXPECT_EQ(find(8)->enabled, 1) << "Start stays usable";
        destroy_window(window);
    }
}

TEST_F(BattleList, StartChangesNothingUntilItsMessageIsCarriedOutAndWorksOnce)
{
    open(PHASE_BATTLE_LIST);
    campaigngame = 1;
    battlenum = 3;
    (void)std::snprintf(campaign_name, sizeof campaign_name, "tallow.btl");
    click(kFlag0[0], kFlag0[1]);
    click_row(LIST_FIRST_X, 2);
    (void)process_game_messages();
    click(kStart[0], kStart[1]);
    click(kStart[0], kStart[1]);
    EXPECT_EQ(find(8)->enabled, 0) << "Start is disabled after one press";
    EXPECT_EQ(humanside, 0) << "the flag's side";
    EXPECT_EQ(chosen_scenario, -1);
    EXPECT_EQ(campaigngame, 1);
    EXPECT_TRUE(g_phase_changes.empty());
    const std::vector<GameMessage> sent = queued();
    ASSERT_EQ(sent.size(), 1U) << "one start for two presses";
    for (const GameMessage& m : sent) {
        send_game_message(m);
    }
    (void)process_game_messages();
    EXPECT_STREQ(ScenarioList[static_cast<std::size_t>(chosen_scenario)].filename, "millbrook.scf");
    EXPECT_EQ(humanside, 0);
    EXPECT_EQ(campaigngame, 0);
    EXPECT_EQ(battlenum, -1);
    EXPECT_STREQ(campaign_name, "") << "no campaign saved with a single battle";
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_BRIEFING});
}

TEST_F(BattleList, OptionsOpensTheOptionsDialogOnTheList)
{
    static int shown;
    shown = 0;
    set_options_dialog_driver([](OptionsPanelModel* m) {
        ++shown;
        queue_options_event(m, 1134, -1, 0);  // Confirm
    });
    open(PHASE_BATTLE_LIST);
    click(kOptions[0], kOptions[1]);
    set_options_dialog_driver(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(queued().empty());
}

TEST_F(BattleList, AnEmailGamesStartIsCarriedOutAtOnceAndItsMessageDoesNothingMore)
{
    gSessionType = 2;
    open(PHASE_BATTLE_LIST);
    click(kFlag1[0], kFlag1[1]);
    (void)process_game_messages();
    click_row(LIST_FIRST_X, 0);
    click(kStart[0], kStart[1]);
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_BRIEFING}) << "started at this machine";
    EXPECT_STREQ(ScenarioList[static_cast<std::size_t>(chosen_scenario)].filename, "BRANDON.scf");
    EXPECT_EQ(battlenum, -1);
    const std::vector<GameMessage> sent = queued();
    ASSERT_EQ(sent.size(), 1U) << "the start in the file for the other player";
    send_game_message(sent[0]);
    (void)process_game_messages();
    EXPECT_EQ(g_phase_changes.size(), 1U);
}

TEST_F(BattleList, AFlagIsPressedThroughItsMessageAndEachMachinePlaysItsOwnSide)
{
    open(PHASE_BATTLE_LIST);
    EXPECT_EQ(humanside, 2) << "nobody's side while none is chosen";
    click(kFlag1[0], kFlag1[1]);
    EXPECT_EQ(chosen_side, -1) << "not before the message";
    (void)process_game_messages();
    EXPECT_EQ(chosen_side, 1);
    EXPECT_EQ(humanside, 1);
    EXPECT_EQ(find(4)->state, 2);
    click(kFlag0[0], kFlag0[1]);
    (void)process_game_messages();
    EXPECT_EQ(chosen_side, 0);
    EXPECT_EQ(find(3)->state, 2);
    EXPECT_EQ(find(4)->state, 0) << "the other flag released";
    // The same flag again sends its message but changes nothing.
    click(kFlag0[0], kFlag0[1]);
    (void)process_game_messages();
    EXPECT_EQ(chosen_side, 0);
    EXPECT_EQ(find(3)->state, 2);

    // At the guest of two machines the host's side 0 is played as side 1 here.
    net_guest = 1;
    GameMessage from_host = make_game_control_message(GC_SIDE_BUTTON, 0, 0, 0, 0);
    handle_game_control_message(decode_payload<GameControlPayload>(from_host));
    EXPECT_EQ(chosen_side, 1);
}

TEST_F(BattleList, TheGuestsButtonsDoNothingButBack)
{
    use_live_link(1);
    open(PHASE_BATTLE_LIST);
    ASSERT_NE(find(7), nullptr) << "Load between machines";
    for (const int* point : {kFlag0, kFlag1, kOptions, kLoad, kStart}) {
        click(point[0], point[1]);
    }
    click_row(LIST_FIRST_X, 0);
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(link_sent.empty());
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(find(1)->state, -1) << "the guest's list follows the host only";
    click(kBack[0], kBack[1]);
    const std::vector<GameMessage> sent = queued();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(decode_payload<GameControlPayload>(sent[0]).sub_op, GC_ONLINE_BATTLE_CHOICE);
}

TEST_F(BattleList, TheHostsListChoiceSelectsTheRowAtTheGuestOrIsAnsweredWhenMissing)
{
    use_live_link(0);
    std::vector<GameMessage>& sent = link_sent;
    open(PHASE_BATTLE_LIST);
    click_row(LIST_SECOND_X, 0);
    EXPECT_TRUE(queued().empty()) << "for the other machine only";
    ASSERT_EQ(sent.size(), 1U) << "the host tells the other machine";
    char name[GAME_CONTROL_NAME_LEN + 1];
    decode_payload<GameControlPayload>(sent[0]).name(name);
    EXPECT_EQ(find_scenario_by_file_name(name), alt_indices[0]);

    net_guest = 1;
    handle_game_control_message(decode_payload<GameControlPayload>(make_list_choice_message(0, "MILLBROOK")));
    EXPECT_EQ(find(1)->state, 2);
    EXPECT_EQ(find(2)->state, -1);
    EXPECT_STREQ(ScenarioList[static_cast<std::size_t>(selected_scenario())].filename, "millbrook.scf");

    sent.clear();
    handle_game_control_message(decode_payload<GameControlPayload>(make_list_choice_message(0, "gettys")));
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(decode_payload<GameControlPayload>(sent[0]).value(), 1) << "the host hears this machine lacks it";
    ASSERT_EQ(g_boxes.size(), 1U);
    EXPECT_EQ(g_boxes[0], "select_from_list()|File not found: gettys");
    EXPECT_EQ(find(1)->state, 2) << "the selection stays";
}

TEST_F(BattleList, TheCampaignStartsAtItsFirstBattleAndADamagedOneChangesNothing)
{
    open(PHASE_CAMPAIGN_LIST);
    click(kFlag1[0], kFlag1[1]);
    (void)process_game_messages();
    click_row(LIST_FIRST_X, 0);
    click(kStart[0], kStart[1]);
    (void)process_game_messages();
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
    EXPECT_EQ(campaigngame, 1);
    EXPECT_EQ(battlenum, 0);
    EXPECT_STREQ(campaign_name, "tallow.btl");
    EXPECT_STREQ(gCampaignFileName, "tallow.cmp");
    ASSERT_EQ(ScenarioList.size(), 1U);
    EXPECT_STREQ(ScenarioList[0].filename, "wrenford.scf");
    EXPECT_EQ(chosen_scenario, 0);
    EXPECT_EQ(humanside, 1);
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_BRIEFING});
    destroy_window(window);

    // A campaign whose battle list is missing, or whose first battle is not
    // there: said so, nothing changed, Start usable again.
    const struct {
        const char* btl;  // null: none
        const char* missing;
    } cases[] = {{nullptr, "missing.btl"}, {"#Battle1\ngone\t1\n", "gone.scf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        fs::remove_all(game.path() / "campaign");
        fs::create_directory(game.path() / "campaign");
        game.write("campaign/broken.cmp", "campaign=missing.btl\nfullname=Broken\nplayer_side=0\n");
        if (c.btl) {
            game.write("campaign/missing.btl", c.btl);
        }
        campaigngame = 0;
        battlenum = 5;
        campaign_name[0] = '\0';
        g_phase_changes.clear();
        g_boxes.clear();
        open(PHASE_CAMPAIGN_LIST);
        click(kFlag0[0], kFlag0[1]);
        (void)process_game_messages();
        click_row(LIST_FIRST_X, 0);
        click(kStart[0], kStart[1]);
        (void)process_game_messages();
        ASSERT_EQ(g_boxes.size(), 1U);
        EXPECT_NE(g_boxes[0].find(c.missing), std::string::npos) << g_boxes[0];
        EXPECT_EQ(campaigngame, 0);
        EXPECT_EQ(battlenum, 5);
        EXPECT_STREQ(campaign_name, "");
        EXPECT_TRUE(g_phase_changes.empty());
        EXPECT_EQ(find(8)->enabled, 1);
        destroy_window(window);
    }
}

TEST_F(BattleList, BackSendsEveryMachineToTheTitle)
{
    open(PHASE_BATTLE_LIST);
    click(kBack[0], kBack[1]);
    (void)process_game_messages();
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_TITLE_MENU});
    EXPECT_TRUE(ScenarioList.empty());
}

TEST_F(BattleList, BetweenMachinesTheChatLineTakesTheKeysAndShowsTheLinesReceived)
{
    install_chat_hooks();
    use_live_link(0);
    open(PHASE_BATTLE_LIST);
    for (const char c : std::string("Ready when you are")) {
        send_window_message(window, MSG_CHAR, static_cast<WParam>(c), 0);
    }
    EXPECT_STREQ(chat_input_line(), "Ready when you are");
    send_window_message(window, MSG_KEY_DOWN, KEY_RETURN, 0);
    EXPECT_STREQ(chat_input_line(), "");
    (void)process_game_messages();
    handle_chat_message(decode_payload<ChatPayload>(make_chat_message("Take the Union side")));
    char line[96];
    EXPECT_STREQ(chat_line_shown(1, line, sizeof line), "Ready when you are");
    EXPECT_STREQ(chat_line_shown(2, line, sizeof line), "Take the Union side");
    redraw();
    write_picture("battle-list-chat");

    // A game at one machine has no chat: the keys do nothing.
    destroy_window(window);
    gNumMachines = 1;
    open(PHASE_BATTLE_LIST);
    send_window_message(window, MSG_CHAR, 'x', 0);
    EXPECT_STREQ(chat_input_line(), "");
}

TEST_F(BattleList, TheScenarioChecksumSumsTheCharactersOfThreeFilesWhateverTheirLineEnds)
{
    const struct {
        const char* udt;
        const char* mhx;
        const char* ldr;  // null: missing
        int sum;
    } cases[] = {
        {"abc\n", "", "", 38},  // 97 + 98 + 99 = 294
        {"abc\r\nab\r\n", "", "", (294 + 195) % 256},
        {"abc\nab\n", "", "", (294 + 195) % 256},
        {"abc\nab", "", "", (294 + 195) % 256},  // the last line without its line break
        {"a", "b", "c", 38},
        {"a", "bc", nullptr, 38},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.udt);
        g_boxes.clear();
        game.write("scenario/sumtest.udt", c.udt);
        game.write("scenario/sumtest.mhx", c.mhx);
        fs::remove(game.path() / "scenario" / "sumtest.ldr");
        if (c.ldr) {
            game.write("scenario/sumtest.ldr", c.ldr);
        }
        EXPECT_EQ(scenario_checksum("sumtest"), c.sum);
        EXPECT_EQ(g_boxes.size(), c.ldr ? 0U : 1U);
        if (!c.ldr && !g_boxes.empty()) {
            EXPECT_NE(g_boxes[0].find("Error|Could not open \""), std::string::npos) << g_boxes[0];
            EXPECT_NE(g_boxes[0].find("sumtest.ldr\""), std::string::npos) << g_boxes[0];
        }
    }
}

TEST_F(BattleList, OverALiveLinkTheHostStartsOnlyAfterTheGuestFoundTheSameFiles)
{
    use_live_link(0);
    std::vector<GameMessage>& sent = link_sent;
    open(PHASE_BATTLE_LIST);
    click(kFlag0[0], kFlag0[1]);
    (void)process_game_messages();
    click_row(LIST_SECOND_X, 0);  // Ashford Crossing
    sent.clear();
    click(kStart[0], kStart[1]);
    ASSERT_EQ(sent.size(), 2U) << "the options, then the host's sum";
    EXPECT_EQ(decode_payload<GameControlPayload>(sent[0]).sub_op, GC_OPTIONS);
    const auto check = decode_payload<GameControlPayload>(sent[1]);
    EXPECT_EQ(check.sub_op, GC_FILE_CHECK);
    EXPECT_EQ(check.value(), 1);
    EXPECT_EQ(check.byte_at(17), scenario_checksum("ashford"));
    (void)process_game_messages();
    EXPECT_TRUE(g_phase_changes.empty()) << "the host waits for the answer";

    // The guest found other files: a box, and Start can be pressed again.
    handle_game_control_message(decode_payload<GameControlPayload>(make_file_check_message(2, 1, "dummy")));
    ASSERT_EQ(g_boxes.size(), 1U);
    EXPECT_NE(g_boxes[0].find("Scenario files are not the same"), std::string::npos);
    EXPECT_EQ(find(8)->enabled, 1);
    EXPECT_TRUE(g_phase_changes.empty());

    sent.clear();
    click(kStart[0], kStart[1]);
    handle_game_control_message(decode_payload<GameControlPayload>(make_file_check_message(2, 0, "dummy")));
    EXPECT_STREQ(ScenarioList[static_cast<std::size_t>(chosen_scenario)].filename, "ashford.scf");
    EXPECT_EQ(humanside, 0);
    EXPECT_EQ(battlenum, -1);
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_BRIEFING});
}

TEST_F(BattleList, TheGuestAnswersTheHostsSumAndStartsOnAMatchWithItsOwnSide)
{
    use_live_link(1);
    std::vector<GameMessage>& sent = link_sent;
    open(PHASE_BATTLE_LIST);
    // The host chose side 0: the guest plays side 1.
    handle_game_control_message(
        decode_payload<GameControlPayload>(make_game_control_message(GC_SIDE_BUTTON, 0, 0, 0, 0)));
    ASSERT_EQ(chosen_side, 1);
    const int sum = scenario_checksum("ashford");

    handle_game_control_message(
        decode_payload<GameControlPayload>(make_file_check_message(1, (sum + 1) % 256, "ashford")));
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(decode_payload<GameControlPayload>(sent[0]).byte_at(17), 1) << "a mismatch answered";
    EXPECT_EQ(g_boxes.size(), 1U);
    EXPECT_TRUE(g_phase_changes.empty());

    sent.clear();
    handle_game_control_message(decode_payload<GameControlPayload>(make_file_check_message(1, sum, "ashford")));
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(decode_payload<GameControlPayload>(sent[0]).byte_at(17), 0);
    EXPECT_STREQ(ScenarioList[static_cast<std::size_t>(chosen_scenario)].filename, "ashford.scf");
    EXPECT_EQ(humanside, 1);
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_BRIEFING});
}

TEST_F(BattleList, PicturesOfBothLists)
{
    open(PHASE_BATTLE_LIST);
    write_picture("battle-list-welcome");
    click(kFlag0[0], kFlag0[1]);
    (void)process_game_messages();
    click_row(LIST_FIRST_X, 1);
    redraw();
    write_picture("battle-list");
    destroy_window(window);

    open(PHASE_CAMPAIGN_LIST);
    click(kFlag1[0], kFlag1[1]);
    (void)process_game_messages();
    click_row(LIST_FIRST_X, 0);
    redraw();
    write_picture("campaign-list");
}

// A campaign after its first battle that offers the three others.
class NextBattleChoice : public BattleList {
protected:
    void SetUp() override
    {
        BattleList::SetUp();
        campaigngame = 1;
        battlenum = 1;
        humanside = 0;
        (void)std::snprintf(campaign_name, sizeof campaign_name, "tallow.btl");
        (void)std::snprintf(next_battle_choices, sizeof next_battle_choices, "wrenford harrowgap eldenmill");
    }
};

TEST_F(NextBattleChoice, ListsTheOfferedBattlesByNameAndStartRecordsTheChoiceThroughItsMessage)
{
    scenario_choice_pending = 1;
    open(PHASE_CAMPAIGN_LIST);
    ASSERT_NE(find_choice(1), nullptr) << "the choice, not the campaign list";
    EXPECT_EQ(battle_list_controls(), nullptr);
    std::vector<std::string> rows;
    rows.reserve(choice_indices.size());
    for (int i : choice_indices) {
        rows.emplace_back(ScenarioList[static_cast<std::size_t>(i)].full_filename);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Elden Mills, April 19, 1862", "Harrow Gap, April 26, 1862",
                                              "The Fords of the Wren, April 12, 1862"}));
    EXPECT_EQ(choice_side, 0);
    EXPECT_STREQ(choice_campaign.fullname, "The Tallow Valley, 1862");

    click(kStart[0], kStart[1]);
    ASSERT_EQ(g_boxes.size(), 1U) << "Start without a choice";
    EXPECT_NE(g_boxes[0].find("you must select a Flag and a Campaign"), std::string::npos);
    EXPECT_TRUE(queued().empty());

    click_row(LIST_FIRST_X, 1);
    write_picture("next-battle-choice");
    click(kStart[0], kStart[1]);
    click(kStart[0], kStart[1]);
    EXPECT_STREQ(next_battle_choices, "wrenford harrowgap eldenmill") << "nothing before the message";
    EXPECT_EQ(scenario_choice_pending, 1);
    const std::vector<GameMessage> sent = queued();
    ASSERT_EQ(sent.size(), 1U) << "one choice for two presses";
    send_game_message(sent[0]);
    (void)process_game_messages();
    EXPECT_STREQ(next_battle_choices, "harrowgap");
    EXPECT_EQ(scenario_choice_pending, 0);
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_HOSPITAL_REPORT});
    EXPECT_TRUE(game.exists("campaign/tallow0.txt")) << "the post-battle reports";
}

TEST_F(NextBattleChoice, OneOfferedBattleIsTakenWithoutTheScreenAndNoneIsAnError)
{
    CurrentPhase = PHASE_BATTLE_RESULT;
    offer_next_battle_choice();
    EXPECT_EQ(scenario_choice_pending, 1);
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_CAMPAIGN_LIST});

    // One name, or several of which one can be read: its choice at once.
    for (const char* offered : {"eldenmill", "nosuch eldenmill"}) {
        SCOPED_TRACE(offered);
        CurrentPhase = PHASE_BATTLE_RESULT;
        scenario_choice_pending = 0;
        g_phase_changes.clear();
        (void)std::snprintf(next_battle_choices, sizeof next_battle_choices, "%s", offered);
        offer_next_battle_choice();
        EXPECT_TRUE(g_phase_changes.empty()) << "no choice screen";
        (void)process_game_messages();
        EXPECT_STREQ(next_battle_choices, "eldenmill");
        EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_HOSPITAL_REPORT});
    }

    for (const char* offered : {"", "nosuch"}) {
        SCOPED_TRACE(offered);
        CurrentPhase = PHASE_BATTLE_RESULT;
        g_phase_changes.clear();
        g_boxes.clear();
        (void)std::snprintf(next_battle_choices, sizeof next_battle_choices, "%s", offered);
        offer_next_battle_choice();
        ASSERT_EQ(g_boxes.size(), 1U);
        EXPECT_NE(g_boxes[0].find("offers no next battle"), std::string::npos) << g_boxes[0];
        EXPECT_TRUE(queued().empty());
        EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_TITLE_MENU});
        EXPECT_EQ(scenario_choice_pending, 0);
    }
}

TEST_F(NextBattleChoice, TheScreenWithOneReadableBattleTakesItAtOnce)
{
    (void)std::snprintf(next_battle_choices, sizeof next_battle_choices, "harrowgap nosuch");
    scenario_choice_pending = 1;
    open(PHASE_CAMPAIGN_LIST);
    (void)process_game_messages();
    EXPECT_STREQ(next_battle_choices, "harrowgap");
    EXPECT_EQ(g_phase_changes, std::vector<int>{PHASE_HOSPITAL_REPORT});
}

}  // namespace
