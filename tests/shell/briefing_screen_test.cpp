// The briefing screen and the objectives report: the scroll buttons' enable
// table, Start that changes nothing until its message is carried out and acts
// once, Continue back to the battle or the tent, the report that finds its
// scenario by name, the guest's buttons, and a picture of both states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/scenario_files.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/vok/vok_support.h"
#include "net/email_link.h"
#include "net/link_switch.h"
#include "net/session.h"
#include "platform/bitmap_font.h"
#include "platform/machine_state.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "platform/work_buffers.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "shell/briefing_layout.h"
#include "shell/briefing_screen.h"
#include "shell/frame_window.h"
#include "shell/layer_wiring.h"
#include "shell/phase_change.h"
#include "shell/scenario_list.h"
#include "tests/rules/question_recorder.h"
#include "tests/rules/started_battle_fixture.h"
#include "tests/view/view_pictures.h"
#include "view/generic_screen.h"
#include "view/report_screens.h"
#include "view/screen_sprites.h"
#include "view/vok/vok_unit_box.h"

namespace {

class Briefing : public StartedDemoBattle {
protected:
    void SetUp() override
    {
        StartedDemoBattle::SetUp();
        wire_layers();
        use_demo_pictures();
        ASSERT_EQ(create_frame_window(), 1);
        show_window(TopLevelWindow, 1);
        load_fonts();
        // What the start-up loads: the frames of the notices and the screens' sprite sets.
        load_button_sprites();
        load_in_game_button_sprites();
        load_panel_frame_sprites();
        init_hex_cursor_sprites();
        load_all_screen_sprites();
        load_leader_portraits();
        GameType = 6;
        CurrentPhase = PHASE_START_UP;
        BattlePhase = 0;
    }
    void TearDown() override
    {
        free_fonts();
        StartedDemoBattle::TearDown();
    }

    // The list as the list screen leaves it: the demo's two single battles.
    static void list_demo_battles()
    {
        free_scenario_list();
        for (const char* name : {"ashford.scf", "fenwick.scf"}) {
            ScenarioInfo entry{};
            std::string error;
            const char* path = locate_data_file(name, FOLDER_SCENARIO);
            ASSERT_NE(path, nullptr) << name;
            ASSERT_TRUE(read_scenario_list_entry(&entry, path, &error)) << error;
            ScenarioList.push_back(entry);
        }
    }
    static WindowHandle open(int state)
    {
        change_phase(state);
        const WindowHandle w = generic_screen_window();
        EXPECT_NE(w, NO_WINDOW);
        paint(w);
        return w;
    }
    static void paint(WindowHandle w)
    {
        invalidate_window(w, nullptr, 0);
        update_window(w);
    }
    // A click, and the controls' posted presses carried out.
    static void click(WindowHandle w, const BriefingButton& b)
    {
        const LParam at = make_point_param(b.x + b.width / 2, b.y + b.height / 2);
        send_window_message(w, MSG_LEFT_DOWN, 0, at);
        send_window_message(w, MSG_LEFT_UP, 0, at);
        WindowMessage m{};
        while (peek_window_message(&m, 1)) {
            (void)dispatch_window_message(m);
        }
        if (is_window(w)) {
            paint(w);
        }
    }
    // Whether a button is drawn: a disabled one leaves the background.
    static bool drawn(const BriefingButton& b)
    {
        for (int y = b.y; y < b.y + b.height; ++y) {
            for (int x = b.x; x < b.x + b.width; ++x) {
                if (screen_buffer[y * SCREEN_PITCH + x] != background_buffer[y * SCREEN_PITCH + x]) {
                    return true;
                }
            }
        }
        return false;
    }
    static int queued_game_messages() { return gIncomingWritePos - gIncomingReadPos; }
    // A long description of n short lines, in the scenario folder, briefed alone.
    void brief_lines(int n)
    {
        std::string text;
        for (int i = 0; i < n; ++i) {
            text += "Line " + std::to_string(i) + "\r\n";
        }
        spit(folder(FOLDER_SCENARIO) / "lines.ftd", text);
        free_scenario_list();
        ScenarioInfo entry{};
        (void)std::snprintf(entry.filename, sizeof entry.filename, "lines.scf");
        (void)std::snprintf(entry.text, sizeof entry.text, "lines.ftd");
        ScenarioList.push_back(entry);
        chosen_scenario = 0;
    }
    static void write_picture(const char* name)
    {
        std::string error;
        EXPECT_TRUE(
            write_screen_png(name, screen_buffer, 640, 480, 640, demo_picture_palette(BRIEFING_PICTURE), &error))
            << error;
    }
};

TEST_F(Briefing, TheScrollButtonsAreEnabledOnlyWhileThereIsMoreToShow)
{
    // Find how many lines the box holds, then brief one fewer, exactly as
    // many, and one more.
    brief_lines(1);
    WindowHandle w = open(PHASE_BRIEFING);
    const int visible = briefing_visible_lines;
    ASSERT_GT(visible, 5);
    struct Case {
        int lines;
        bool up, down;
    } const cases[] = {{visible - 1, false, false}, {visible, false, false}, {visible + 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        brief_lines(c.lines);
        w = open(PHASE_BRIEFING);
        EXPECT_EQ(briefing_total_lines, c.lines);
        EXPECT_EQ(drawn(BRIEFING_SCROLL_UP), c.up);
        EXPECT_EQ(drawn(BRIEFING_SCROLL_DOWN), c.down);
        EXPECT_EQ(can_scroll_briefing_down(), c.down ? 1 : 0);
    }
    // One line longer: down shows the last line, then only up is left.
    click(w, BRIEFING_SCROLL_DOWN);
    EXPECT_EQ(briefing_first_line, 1);
    EXPECT_TRUE(drawn(BRIEFING_SCROLL_UP));
    EXPECT_FALSE(drawn(BRIEFING_SCROLL_DOWN));
    click(w, BRIEFING_SCROLL_DOWN);
    EXPECT_EQ(briefing_first_line, 1) << "no scrolling past the last line";
    click(w, BRIEFING_SCROLL_UP);
    EXPECT_EQ(briefing_first_line, 0);
    EXPECT_FALSE(drawn(BRIEFING_SCROLL_UP));
    EXPECT_TRUE(drawn(BRIEFING_SCROLL_DOWN));
}

TEST_F(Briefing, StartChangesNothingUntilItsMessageIsCarriedOutAndActsOnce)
{
    clear_scenario_tables();
    list_demo_battles();
    chosen_scenario = 1;  // Fenwick Church
    const WindowHandle w = open(PHASE_BRIEFING);
    EXPECT_NE(briefing_text.find("Church Ridge"), std::string::npos) << "the long description";
    write_picture("briefing-start");
    const std::uint64_t before = game_state_digest();
    const int queued = queued_game_messages();

    click(w, BRIEFING_PUSH_BUTTON);
    EXPECT_EQ(queued_game_messages(), queued + 1);
    EXPECT_EQ(CurrentPhase, PHASE_BRIEFING);
    EXPECT_EQ(game_state_digest(), before) << "nothing is loaded before the message comes back";
    EXPECT_FALSE(drawn(BRIEFING_PUSH_BUTTON)) << "Start is disabled after one press";
    click(w, BRIEFING_PUSH_BUTTON);
    EXPECT_EQ(queued_game_messages(), queued + 1) << "a second press sends nothing";

    (void)process_game_messages();
    EXPECT_TRUE(is_battle_screen_phase(CurrentPhase)) << CurrentPhase;
    EXPECT_STREQ(CurrentScenario.filename, "fenwick.scf");
    EXPECT_EQ(briefing_window, NO_WINDOW);
    EXPECT_EQ(briefing_start_sent, 0);
}

TEST_F(Briefing, TheStartMessageOpensTheBattleItNamesAndNothingElse)
{
    clear_scenario_tables();
    const std::uint64_t before = game_state_digest();
    // Outside the briefing the message is refused.
    list_demo_battles();
    chosen_scenario = 0;
    start_briefed_game();
    EXPECT_EQ(game_state_digest(), before);
    // On the briefing, a battle this machine's list does not have, or a name
    // that is not a plain base name, opens nothing; the screen stays, Start usable again.
    const WindowHandle w = open(PHASE_BRIEFING);
    for (const char* name : {"nosuch", "fenwick.nsc", "..", ""}) {
        SCOPED_TRACE(name);
        send_game_message(make_start_briefed_message(name));
        (void)process_game_messages();
        EXPECT_EQ(CurrentPhase, PHASE_BRIEFING);
        EXPECT_EQ(game_state_digest(), before);
        paint(w);
        EXPECT_TRUE(drawn(BRIEFING_PUSH_BUTTON));
    }
    // The message's name, not this machine's choice, says which battle opens.
    chosen_scenario = 0;
    send_game_message(make_start_briefed_message("fenwick"));
    (void)process_game_messages();
    EXPECT_STREQ(CurrentScenario.filename, "fenwick.scf");
}

TEST_F(Briefing, TheObjectivesReportFindsItsScenarioByNameAndContinueGoesBack)
{
    load_demo();  // Ashford in play
    BattlePhase = PHASE_FIRST_PART;
    static int returns = 0;
    returns = 0;
    shell_hooks.return_to_game = [] { ++returns; };
    // A stale index names the other battle: the report still shows Ashford.
    list_demo_battles();
    std::swap(ScenarioList[0], ScenarioList[1]);
    chosen_scenario = 0;
    change_phase(PHASE_FIRST_PART);
    show_objectives_report();
    ASSERT_EQ(CurrentPhase, PHASE_OBJECTIVES_REPORT);
    WindowHandle w = generic_screen_window();
    paint(w);
    EXPECT_EQ(chosen_scenario, 1);
    EXPECT_EQ(briefing_text, gScenarioFullText);
    write_picture("objectives-report");
    click(w, BRIEFING_PUSH_BUTTON);
    EXPECT_EQ(returns, 1) << "Continue goes back to the battle";
    EXPECT_EQ(objectives_report_mode, 1) << "until the battle screen takes over";

    // Opened from the command tent, Continue goes back there.
    return_to_tent = 1;
    w = open(PHASE_OBJECTIVES_REPORT);
    click(w, BRIEFING_PUSH_BUTTON);
    EXPECT_EQ(CurrentPhase, PHASE_COMMAND_TENT);
    EXPECT_EQ(return_to_tent, 0);
    EXPECT_EQ(returns, 1);
}

TEST_F(Briefing, TheGuestsStartDoesNothingInALiveGameButDoesByEmailAndItsReportAnswers)
{
    list_demo_battles();
    chosen_scenario = 0;
    gNumMachines = 2;
    net_guest = 1;
    struct Case {
        int session;
        bool reacts;
    } const cases[] = {{SESSION_NETWORK, false}, {SESSION_EMAIL, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        gSessionType = c.session;
        const WindowHandle w = open(PHASE_BRIEFING);
        click(w, BRIEFING_PUSH_BUTTON);
        EXPECT_EQ(briefing_start_sent, c.reacts ? 1 : 0);
        reset_game_message_queue();
    }
    // The objectives report is the guest's own: its Continue answers in a live game too.
    gSessionType = SESSION_NETWORK;
    BattlePhase = PHASE_FIRST_PART;
    static int returns = 0;
    returns = 0;
    shell_hooks.return_to_game = [] { ++returns; };
    click(open(PHASE_OBJECTIVES_REPORT), BRIEFING_PUSH_BUTTON);
    EXPECT_EQ(returns, 1);
}

TEST_F(Briefing, ByEmailTheMachineThatMovesSecondSavesAndHandsTheFileOnOrLeavesCleanlyOnACancel)
{
    struct Case {
        bool named;
        const char* told;
    } const cases[] = {
        {true, "Please send the 'duel.pbm' file from the 'Netsaves' folder to your opponent"},
        {false, "nothing to send"},
    };
    const std::filesystem::path netsaves = folder(FOLDER_NETSAVES);
    (void)folder(FOLDER_SAVEGAME);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        install_question_recorder(BOX_OK);
        ASSERT_EQ(host_network_game(SESSION_EMAIL), 0);
        if (c.named) {
            set_email_name_chooser([](char* name, int size) {
                return std::snprintf(name, static_cast<std::size_t>(size), "duel.sav") < size ? 1 : 0;
            });
        } else {
            set_email_name_chooser([](char*, int) { return 0; });
        }
        // A game of two players (the list screen's kind for it); Ashford's first
        // part is side 0's, so the player of side 1 moves second.
        GameType = 3;
        humanside = 1;
        LocalSide = 0;  // the start takes this machine's side from the list's choice
        list_demo_battles();
        chosen_scenario = 0;
        click(open(PHASE_BRIEFING), BRIEFING_PUSH_BUTTON);
        (void)process_game_messages();
        EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU);
        EXPECT_EQ(gEmailFileMode, EMAIL_CLOSED);
        EXPECT_FALSE(std::filesystem::exists(netsaves / "temp.pbm"));
        EXPECT_EQ(std::filesystem::exists(netsaves / "duel.pbm"), c.named);
        const bool told = std::any_of(g_asked.begin(), g_asked.end(),
                                      [&](const AskedQuestion& q) { return q.text.find(c.told) != std::string::npos; });
        EXPECT_TRUE(told);
        EXPECT_EQ(gEmailReadPaused, 0);
        EXPECT_EQ(gSessionType, 0) << "the link is closed: a later battle here is no e-mail game";
        EXPECT_EQ(gNumMachines, 1);
        std::filesystem::remove(netsaves / "duel.pbm");
    }
}

TEST_F(Briefing, ACampaignsFirstBattleIsBriefedWithTheCampaignsNameAndIntroduction)
{
    free_scenario_list();
    ScenarioInfo entry{};
    std::string error;
    ASSERT_TRUE(read_scenario_list_entry(&entry, locate_data_file("wrenford.scf", FOLDER_SCENARIO), &error)) << error;
    ScenarioList.push_back(entry);
    chosen_scenario = 0;
    campaigngame = 1;
    battlenum = 0;
    (void)std::snprintf(gCampaignFileName, sizeof gCampaignFileName, "tallow.cmp");
    (void)std::snprintf(gCampaignFullName, sizeof gCampaignFullName, "The Tallow Valley, 1862");
    (void)open(PHASE_BRIEFING);
    EXPECT_EQ(briefing_text.rfind("In the spring of 1862", 0), 0u) << briefing_text;
    write_picture("briefing-campaign");
    // A later battle of the campaign is briefed with its own text.
    battlenum = 1;
    (void)open(PHASE_BRIEFING);
    EXPECT_NE(briefing_text.find("Gilley's Ford"), std::string::npos);
}

}  // namespace
