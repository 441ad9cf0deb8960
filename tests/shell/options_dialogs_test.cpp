// The Options and Game Speed dialogs: the speed bars' arithmetic, the enable
// rules by screen and machines, each control's option, the music and the
// visibility box, what Confirm and Cancel write, and the About box's texts,
// each reached from its menu command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/rule_tables.h"
#include "data/screen_states.h"
#include "game_folder.h"
#include "platform/music.h"
#include "platform/sound_recorder.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "rules/message_layer.h"
#include "shell/about_box.h"
#include "shell/frame_window.h"
#include "shell/menu_commands.h"
#include "shell/option_bytes.h"
#include "shell/options_dialogs.h"
#include "shell/settings_file.h"
#include "shell/splash.h"
#include "view/map_view.h"

namespace {

// Drives the two speed dialogs without drawing them: an init function builds a panel model from
// the global options, events go into the model, and the checks read the model, the globals and the
// flags file. The Options dialog changes the globals at once, while Game Speed works on copies
// until Confirm. The bars' arithmetic is tested alone first, and the last test goes through real
// menu commands with drivers that queue events. Since the options are globals, the fixture sets a
// known state before each test.
TEST(SpeedBars, EachRequestMovesTheValueWithinTheBarsRange)
{
    // A line step is 1 and a page step 10, and the result is then held within 0 and max: 145 + 10
    // gives 155, so 150. The position counts for SCROLL_THUMB_POSITION alone. A result of -1 means
    // the request sets no value, as for tracking, the end of scrolling or an unknown request.
    const struct {
        int value, request, position, max, result;
    } cases[] = {
        {50, SCROLL_LINE_LEFT, 0, 150, 49},
        {50, SCROLL_LINE_RIGHT, 0, 150, 51},
        {50, SCROLL_PAGE_LEFT, 0, 150, 40},
        {90, SCROLL_PAGE_RIGHT, 0, 150, 100},  // no jump to the end from 100 up
        {145, SCROLL_PAGE_RIGHT, 0, 150, 150},
        {0, SCROLL_LINE_LEFT, 0, 150, 0},
        {5, SCROLL_PAGE_LEFT, 0, 150, 0},
        {80, SCROLL_THUMB_POSITION, 120, 150, 120},
        {80, SCROLL_THUMB_POSITION, 400, 150, 150},
        {80, SCROLL_LEFT_END, 0, 150, 0},  // Home: the left end, the fastest
        {80, SCROLL_RIGHT_END, 0, 150, 150},
        {200, SCROLL_LINE_LEFT, 0, 150, 150},  // a Game Speed value above the Options range
        {80, SCROLL_THUMB_TRACK, 10, 150, -1},
        {80, SCROLL_END, 0, 150, -1},
        {80, 99, 0, 150, -1},
        {250, SCROLL_PAGE_RIGHT, 0, 255, 255},
        {200, SCROLL_RIGHT_END, 0, 255, 255},
        {200, SCROLL_LEFT_END, 0, 255, 0},
        {3, SCROLL_PAGE_LEFT, 0, 255, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(speed_bar_value(c.value, c.request, c.position, c.max), c.result)
            << c.value << " request " << c.request << " position " << c.position << " max " << c.max;
    }
}

// Starts each test on the battle list with one machine, limited visibility, default options and
// working sound, so a test sets only what it wants different.
class OptionsDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(set_game_folder(&error)) << error;
        set_option_defaults();
        // The load has to be tried even without a file, because save_option_flags refuses to write
        // before it and Confirm would then leave nothing to find.
        load_option_flags();  // no file yet: the next save writes one
        CurrentPhase = PHASE_BATTLE_LIST;
        gNumMachines = 1;
        gEditMode = 0;
        time_limit = 0;
        FOW = 1;
        LOS = 1;
        // Without a running sound engine the dialog would show music and effects off and disabled,
        // and the tests that press those controls would fail.
        init_sound();  // over the recording backend: the sound is on
    }
    // These globals outlive the fixture: a driver left installed would answer a later test's
    // dialog, and the turn times and music table would still choose its tunes.
    void TearDown() override
    {
        set_options_dialog_driver(nullptr);
        set_about_box_driver(nullptr);
        gNumMachines = 1;
        gEditMode = 0;
        gTurnTimes.clear();
        install_music_table({});
    }
    // Returns a copy, so it must be called again after each press to see the change. An id that is
    // not found gives -1 in each field, which matches neither 0 nor 1 and so fails the check.
    static OptionsControl control(OptionsPanelModel& m, int id)
    {
        const OptionsControl* c = find_options_control(&m, id);
        return c ? *c : OptionsControl{-1, -1, -1};
    }
    // A button needs only its id; request and position matter for the bars. The return value,
    // which tells whether the dialog closes, is dropped, so tests of closing call the event
    // function themselves.
    static void press(OptionsPanelModel& m, int id, int request = -1, int position = 0)
    {
        (void)options_dialog_event(&m, OptionsEvent{id, request, position});
    }
    TestGameFolder game{false};
};

TEST_F(OptionsDialogs, TheLeftGroupIsForTheListScreensAndTheTimeLimitForGamesBetweenMachines)
{
    // The last four columns are the expected enabled flags. Two machines alone do not open the
    // time limit: on a battle screen it stays shut, as the fifth row shows.
    const struct {
        int phase, machines, fow;
        int difficulty, full_visibility, line_of_sight, time_limit;
    } cases[] = {
        {PHASE_BATTLE_LIST, 1, 1, 1, 1, 1, 0},
        {PHASE_CAMPAIGN_LIST, 2, 1, 1, 1, 1, 1},
        {PHASE_BATTLE_LIST, 2, 0, 1, 1, 0, 1},  // full visibility: no line of sight to choose
        {PHASE_FIRST_PART, 1, 1, 0, 0, 0, 0},
        {PHASE_FIRST_PART, 2, 1, 0, 0, 0, 0},
        {PHASE_SECOND_PART, 2, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CurrentPhase = c.phase;
        gNumMachines = c.machines;
        FOW = c.fow;
        // A new model for each row, since the enabled flags are worked out from the globals when
        // the model is built.
        OptionsPanelModel m;
        init_options_dialog(&m);
        const char* where = c.phase == PHASE_FIRST_PART || c.phase == PHASE_SECOND_PART ? "battle" : "list";
        for (int id : {1255, 1256, 1257}) {
            EXPECT_EQ(control(m, id).enabled, c.difficulty) << where << " machines " << c.machines << " id " << id;
        }
        EXPECT_EQ(control(m, 1241).enabled, c.full_visibility) << where << " machines " << c.machines;
        EXPECT_EQ(control(m, 1242).enabled, c.line_of_sight) << where << " fow " << c.fow;
        for (int id = 1249; id <= 1254; ++id) {
            EXPECT_EQ(control(m, id).enabled, c.time_limit) << where << " machines " << c.machines << " id " << id;
        }
        // The right group works everywhere; the turn separators never.
        for (int id : {1262, 1263, 1258, 1259, 1245, 1244, 1247, 1248}) {
            EXPECT_EQ(control(m, id).enabled, 1) << where << " id " << id;
        }
        EXPECT_EQ(control(m, 1231).enabled, 0);
    }
}

// With no sound device the music and the effects are off whatever the
// options say: the dialog shows them off and offers them to no one, and the
// options stay as the player set them.
TEST_F(OptionsDialogs, WithoutASoundDeviceMusicAndEffectsShowOffAndDisabled)
{
    // Both options are set on beforehand, so a control shown off can only come from the missing
    // device.
    MusicOn = 2;
    SoundFxOn = 1;
    // SetUp has already opened the sound, so it is closed first; the recorder then makes the open
    // inside init_sound fail.
    shutdown_sound();
    recorder_fail_next_open(true);
    init_sound();
    ASSERT_EQ(sound_engine_running, 0);
    OptionsPanelModel m;
    init_options_dialog(&m);
    EXPECT_EQ(control(m, 1262).checked, 1) << "No Music";
    for (const int id : {1262, 1263, 1265, 1266, 1245}) {
        EXPECT_EQ(control(m, id).enabled, 0) << id;
    }
    for (const int id : {1263, 1265, 1266, 1245}) {
        EXPECT_EQ(control(m, id).checked, 0) << id;
    }
    // Pressing a disabled control must do nothing: a toggle would turn SoundFxOn to 0, and the
    // music button would set MusicOn to 1.
    press(m, 1245);
    press(m, 1263);
    EXPECT_EQ(MusicOn, 2);
    EXPECT_EQ(SoundFxOn, 1);
}

TEST_F(OptionsDialogs, TheControlsShowTheOptionsAndOddValuesCheckNoRadio)
{
    // The box 1241 shows the opposite of FOW, so 0 here means checked. LOS stays 1 to prove that
    // its box is cleared by the full visibility and not by its own value.
    FOW = 0;
    LOS = 1;
    LOF = 1;
    // The same odd value is treated in two ways: a level of 7 falls through to the last radio,
    // while a time limit of 7 matches none of the six and leaves them all unchecked.
    play_level = 7;
    time_limit = 7;
    ShowCombatReport = REPORT_ALWAYS;
    MusicOn = 2;
    VideoOn = 0;
    AutoCenter = 1;
    ScrollSpeed = 200;
    MoveSpeed = 40;
    OptionsPanelModel m;
    init_options_dialog(&m);
    EXPECT_EQ(control(m, 1241).checked, 1);
    EXPECT_EQ(control(m, 1242).checked, 0) << "full visibility unchecks the line of sight";
    EXPECT_EQ(control(m, 1243).checked, 1);
    EXPECT_EQ(control(m, 1257).checked, 1) << "any other level is Advanced";
    for (int id = 1249; id <= 1254; ++id) {
        EXPECT_EQ(control(m, id).checked, 0) << id;
    }
    EXPECT_EQ(control(m, 1259).checked, 1);
    EXPECT_EQ(control(m, 1258).checked, 0);
    EXPECT_EQ(control(m, 1265).checked, 1);
    EXPECT_EQ(control(m, 1244).checked, 0);
    EXPECT_EQ(control(m, 1247).checked, 1);
    EXPECT_EQ(m.bar_max, 150);
    EXPECT_EQ(m.bar_value[0], 150) << "a speed above the range shows at the right end";
    EXPECT_EQ(m.bar_value[1], 40);
}

TEST_F(OptionsDialogs, EachControlChangesItsOptionAtOnceAndADisabledOneNothing)
{
    // The time limit radios are enabled only with more than one machine, so the press of 1253
    // needs this.
    gNumMachines = 2;
    OptionsPanelModel m;
    init_options_dialog(&m);
    press(m, 1256);
    EXPECT_EQ(play_level, 1);
    press(m, 1253);
    EXPECT_EQ(time_limit, 20);
    press(m, 1260);
    EXPECT_EQ(ShowCombatReport, REPORT_WHEN_I_ATTACK);
    EXPECT_EQ(control(m, 1260).checked, 1);
    // The toggles are compared with the value held just before, so the test does not depend on the
    // defaults.
    const int lof = LOF;
    press(m, 1243);
    EXPECT_NE(LOF, lof);
    const std::uint8_t video = VideoOn;
    const std::uint8_t resolution = auto_resolution;
    press(m, 1244);
    press(m, 1248);
    EXPECT_NE(VideoOn, video);
    EXPECT_NE(auto_resolution, resolution);
    SoundFxOn = 1;
    press(m, 1245);
    EXPECT_EQ(SoundFxOn, 0);
    // Each bar moves only its own byte.
    ScrollSpeed = 20;
    // Set after the model was built, so the page step must count from the option itself: 30 + 10
    // gives 40.
    MoveSpeed = 30;
    press(m, OPTIONS_MOVE_BAR, SCROLL_PAGE_RIGHT);
    EXPECT_EQ(MoveSpeed, 40);
    EXPECT_EQ(ScrollSpeed, 20);
    EXPECT_EQ(m.bar_value[1], 40);
    // On the battle screen the left group is shut.
    CurrentPhase = PHASE_FIRST_PART;
    // The model is built again because its enabled flags still belong to the list screen.
    init_options_dialog(&m);
    press(m, 1255);
    press(m, 1249);
    press(m, 1231);
    EXPECT_EQ(play_level, 1);
    EXPECT_EQ(time_limit, 20);
    EXPECT_EQ(turn_separators, 0);
}

TEST_F(OptionsDialogs, TheFullVisibilityBoxDoesWhatTheMenuCommandDoes)
{
    OptionsPanelModel m;
    init_options_dialog(&m);
    press(m, 1241);
    EXPECT_EQ(FOW, 0);
    EXPECT_EQ(LOS, 0) << "as the menu's command: full visibility drops the line of sight";
    EXPECT_EQ(control(m, 1242).enabled, 0);
    press(m, 1241);
    EXPECT_EQ(FOW, 1);
    EXPECT_EQ(control(m, 1242).enabled, 1);
    // LOS was left at 0 when the visibility was limited again, so this toggle brings it to 1; had
    // it been restored, the press would have cleared it.
    press(m, 1242);
    EXPECT_EQ(LOS, 1);
}

TEST_F(OptionsDialogs, NoMusicStopsTheTuneAndTheButtonsStartTheScreensTuneByDayOrNight)
{
    // Twenty blank rows are enough for the highest tune number expected below, 19.
    install_music_table(std::vector<MusicRow>(20));
    gTurnTimes = {TimePeriod{"Morning", 0, 0}, TimePeriod{"Night", 1, 1}};
    // The rows build on each other: No Music in the last one sets MusicOn to 0 but keeps the kind
    // 2 chosen by the row before. The third row runs at night and still gets the list screens'
    // tune.
    const struct {
        int phase, time, button, music_on, kind, tune;
    } cases[] = {
        {PHASE_FIRST_PART, 0, 1263, 1, 0, 19},
        {PHASE_FIRST_PART, 1, 1265, 2, 1, 14},  // at night, the battle's night tune
        {PHASE_BATTLE_LIST, 1, 1266, 3, 2, 1},  // the list screens' tune
        {PHASE_FIRST_PART, 0, 1262, 0, 2, MUS_NONE},
    };
    for (const auto& c : cases) {
        CurrentPhase = c.phase;
        currenttime = c.time;
        // The driver queues Confirm at once, so the modal run returns instead of waiting for a
        // player.
        set_options_dialog_driver([](OptionsPanelModel* m) { queue_options_event(m, 1134, -1, 0); });
        (void)run_options_dialog();  // sets where the dialog is open
        OptionsPanelModel m;
        init_options_dialog(&m);
        press(m, c.button);
        EXPECT_EQ(MusicOn, c.music_on) << c.button;
        EXPECT_EQ(MusicKind, c.kind) << c.button;
        EXPECT_EQ(current_music_id, c.tune) << c.button << " at time " << c.time;
    }
}

TEST_F(OptionsDialogs, ConfirmSavesTheOptionsExceptInTheEditor)
{
    OptionsPanelModel m;
    init_options_dialog(&m);
    press(m, 1257);
    gEditMode = 1;
    // The return value 1 means the dialog closes; it does so in the editor too, where only the
    // write is left out.
    EXPECT_EQ(options_dialog_event(&m, OptionsEvent{1134, -1, 0}), 1);
    EXPECT_FALSE(game.exists("flags.cfg")) << "the editor's options are never written";
    gEditMode = 0;
    EXPECT_EQ(options_dialog_event(&m, OptionsEvent{1134, -1, 0}), 1);
    ASSERT_TRUE(game.exists("flags.cfg"));
    EXPECT_EQ(static_cast<unsigned char>(game.read("flags.cfg")[8]), 2) << "play_level is byte 8";
    // Escape and other commands do not close the dialog.
    EXPECT_EQ(options_dialog_event(&m, OptionsEvent{2, -1, 0}), 0);
}

TEST_F(OptionsDialogs, GameSpeedWritesOnlyOnConfirmAndCancelLeavesTheSpeeds)
{
    ScrollSpeed = 100;
    MoveSpeed = 250;
    OptionsPanelModel m;
    init_game_speed_dialog(&m);
    EXPECT_EQ(m.bar_max, 255);
    (void)game_speed_dialog_event(&m, OptionsEvent{OPTIONS_MOVE_BAR, SCROLL_PAGE_RIGHT, 0});
    (void)game_speed_dialog_event(&m, OptionsEvent{OPTIONS_SCROLL_BAR, SCROLL_THUMB_POSITION, 200});
    // 250 + 10 would be 260, so the bar stops at its maximum.
    EXPECT_EQ(m.bar_value[1], 255);
    EXPECT_EQ(m.bar_value[0], 200);
    EXPECT_EQ(MoveSpeed, 250) << "the bars move only the copies";
    // Here 1 confirms and 2 cancels, while any other id, such as 3, leaves the dialog open. In the
    // Options dialog Confirm is 1134 and 2 does nothing.
    EXPECT_EQ(game_speed_dialog_event(&m, OptionsEvent{3, -1, 0}), 0);
    EXPECT_EQ(game_speed_dialog_event(&m, OptionsEvent{2, -1, 0}), 1);
    EXPECT_EQ(ScrollSpeed, 100);
    EXPECT_EQ(MoveSpeed, 250);
    EXPECT_FALSE(game.exists("flags.cfg"));
    // Confirm in the editor sets the speeds but writes nothing.
    init_game_speed_dialog(&m);
    (void)game_speed_dialog_event(&m, OptionsEvent{OPTIONS_SCROLL_BAR, SCROLL_LEFT_END, 0});
    gEditMode = 1;
    EXPECT_EQ(game_speed_dialog_event(&m, OptionsEvent{1, -1, 0}), 1);
    EXPECT_EQ(ScrollSpeed, 0);
    EXPECT_FALSE(game.exists("flags.cfg"));
    gEditMode = 0;
    // Building the model again takes fresh copies of the speeds, so nothing carries over from the
    // confirmed dialog.
    init_game_speed_dialog(&m);
    (void)game_speed_dialog_event(&m, OptionsEvent{OPTIONS_SCROLL_BAR, SCROLL_THUMB_POSITION, 200});
    EXPECT_EQ(game_speed_dialog_event(&m, OptionsEvent{1, -1, 0}), 1);
    EXPECT_EQ(ScrollSpeed, 200);
    ASSERT_TRUE(game.exists("flags.cfg"));
    // The cast matters where char is signed: byte 200 would otherwise read as -56.
    EXPECT_EQ(static_cast<unsigned char>(game.read("flags.cfg")[2]), 200) << "ScrollSpeed is byte 2";
}

// The menu commands open the dialogs and the About box modally.
int g_turns = 0;
// The driver copies the About box's model here, so the checks can read it after the box has
// closed.
AboutPanelModel g_about;

TEST_F(OptionsDialogs, TheMenuCommandsOpenTheDialogsAndTheAboutBox)
{
    ASSERT_EQ(create_frame_window(), 1);
    CurrentPhase = PHASE_FIRST_PART;
    GameType = 3;
    AutoPlay = 0;
    CurrentPlayer = 0;
    LocalSide = 0;
    MoveSpeed = 10;
    g_turns = 0;
    // The first turn queues nothing, which shows that the dialog keeps running until it is
    // answered; the second moves the bar one step, 10 to 11, and confirms.
    set_options_dialog_driver([](OptionsPanelModel* m) {
        if (++g_turns == 2) {
            queue_options_event(m, OPTIONS_MOVE_BAR, SCROLL_LINE_RIGHT, 0);
            queue_options_event(m, 1, -1, 0);
        }
    });
    send_window_message(TopLevelWindow, MSG_COMMAND, 40110, 0);
    EXPECT_GE(g_turns, 2);
    EXPECT_EQ(MoveSpeed, 11);
    g_turns = 0;
    // All three events are queued in one turn. If the one after Confirm were carried out,
    // AutoCenter would be toggled twice and end where it began.
    set_options_dialog_driver([](OptionsPanelModel* m) {
        ++g_turns;
        queue_options_event(m, 1247, -1, 0);
        queue_options_event(m, 1134, -1, 0);
        queue_options_event(m, 1247, -1, 0);  // after Confirm: not carried out
    });
    const std::uint8_t centre = AutoCenter;
    send_window_message(TopLevelWindow, MSG_COMMAND, 40149, 0);
    EXPECT_EQ(g_turns, 1);
    EXPECT_NE(AutoCenter, centre);
    EXPECT_EQ(options_outside_lists, 1);
    // Setting answered ends the box, which would otherwise keep waiting.
    set_about_box_driver([](AboutPanelModel* m) {
        g_about = *m;
        m->answered = 1;
    });
    send_window_message(TopLevelWindow, MSG_COMMAND, 40053, 0);
    // The splash's line: the string table's word (not loaded here) and the number.
    EXPECT_STREQ(g_about.version, version_line);
    EXPECT_NE(std::string(g_about.version).find("1.01"), std::string::npos);
    EXPECT_STREQ(g_about.second, "");
    EXPECT_NE(std::string(g_about.notice).find("Ironvale"), std::string::npos);
    EXPECT_EQ(not_built_count, 0);
}

}  // namespace
