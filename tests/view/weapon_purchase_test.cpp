// The weapon purchase screen: the paging and enable tables, the filters and
// their way back, the help filter, the refusals and the purchase message,
// the instructions' settings key, and its picture.
#include "view/weapon_purchase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/test_frame.h"
#include "data/armory.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/screen_states.h"
#include "data/vok/vok_campaign.h"
#include "harness/weapon_screen_fixture.h"
#include "platform/bitmap_font.h"
#include "platform/clock.h"
#include "platform/system_box.h"
#include "platform/work_buffers.h"
#include "rules/message_layer.h"
#include "rules/vok/weapon_purchase.h"
#include "view/generic_screen.h"
#include "view/report_screens.h"
#include "view/screen_sprites.h"
#include "view/unit_panels.h"
#include "view/vok/vok_unit_box.h"
#include "view_pictures.h"

namespace {

// Drives the weapon purchase screen in two ways: WeaponScreen runs commands directly with no
// window, and WeaponScreenWindow sends mouse messages to a generic window. Both put record_ask in
// place of the question box, so a test chooses the answer in g_answer and reads the texts back
// from g_asked. Results are read from shared globals such as wp, battle_visit, gBattleStats and
// the message queue, and for the picture from screen_buffer. These outlive a single test, so SetUp
// resets the state before each one and TearDown clears it afterwards.
std::vector<std::string> g_asked;
int g_answer = BOX_YES;
// Stands in for the question box: it copies the text into g_asked, so the caller may reuse its
// buffer, and returns at once with g_answer. Refusals come through here too, so g_asked counts
// them along with real questions.
int record_ask(const char* text, int)
{
    g_asked.emplace_back(text);
    return g_answer;
}

class WeaponScreen : public testing::Test {
protected:
    void SetUp() override
    {
        army_.build();
        CurrentPhase = PHASE_WEAPON_PURCHASE;
        g_asked.clear();
        g_answer = BOX_YES;
        set_weapon_screen_ask(record_ask);
        reset_game_message_queue();
        // Comes after the army is built and the phase is set, because tests read the opening
        // corps, division, brigade and weapon list straight after SetUp.
        wp_reset_screen_state();
    }
    void TearDown() override
    {
        reset_weapon_purchase();
        reset_game_message_queue();
        WeaponScreenArmy::tear_down();
        CurrentPhase = 0;
    }
    // Skips the hot areas and their enable check, so pressing a disabled command tests that
    // wp_run_command itself refuses it.
    static void press(int command) { wp_run_command(NO_WINDOW, command); }

    WeaponScreenArmy army_;
};

TEST_F(WeaponScreen, OpensOnTheFirstCorpsDivisionAndBrigadeWithTheRiflesItMayTake)
{
    EXPECT_EQ(wp.corps, army_.corps[0]);
    EXPECT_EQ(wp.division, army_.divisions[0]);
    EXPECT_EQ(wp.brigade, army_.brigades[0]);
    // The fourteen rifles of its side; not the gun, nor the other side's rifle.
    EXPECT_EQ(wp.list_count, WeaponScreenArmy::kRifles);
    // A position of -1 means the weapon is not in the list at all, unlike a listed weapon whose
    // availability is 0.
    EXPECT_EQ(wp_list_position(WeaponScreenArmy::kGun), -1);
    EXPECT_EQ(wp_list_position(WeaponScreenArmy::kEnemyRifle), -1);
    EXPECT_EQ(wp.first, 0);
    EXPECT_EQ(wp.weapon, 0);
    // A brigade whose weapon has no availability left still sees it, with 0.
    gWeaponAvailability[0] = 0;
    wp_select_brigade(1);
    EXPECT_EQ(wp_list_position(0), 0);
    EXPECT_EQ(wp_brigade_availability(0, wp.brigade), 0);
}

TEST_F(WeaponScreen, PagingAndTheCardsFollowTheListAndTheEnableTable)
{
    // Each step starts from the page the one before left, so the order matters. With fourteen
    // rifles and twelve cards to a page, the second page starts at 12 and has 14 - 12 = 2 filled
    // cards.
    const struct {
        int command;
        int first;
        int enabled_cards;  // cards 0.. of the page that act
    } steps[] = {
        {WP_PREVIOUS_PAGE, 0, 12},  // nothing before the first page
        {WP_NEXT_PAGE, 12, 2},
        {WP_NEXT_PAGE, 12, 2},  // nothing after the last
        {WP_PREVIOUS_PAGE, 0, 12},
    };
    for (const auto& s : steps) {
        press(s.command);
        EXPECT_EQ(wp.first, s.first) << s.command;
        EXPECT_EQ(wp_hot_area_enabled(WP_PREVIOUS_PAGE), s.first > 0 ? 1 : 0);
        // Being on the first page is enough to enable the next-page button only because this
        // army's list fills exactly two pages.
        EXPECT_EQ(wp_hot_area_enabled(WP_NEXT_PAGE), s.first == 0 ? 1 : 0);
        for (int k = 0; k < WP_CARDS_PER_PAGE; ++k) {
            EXPECT_EQ(wp_hot_area_enabled(WP_FIRST_CARD + k), k < s.enabled_cards ? 1 : 0) << s.first << " " << k;
            // The help ids from 3266 run parallel to the cards, and an empty card's id is answered
            // with 0, which means no help.
            EXPECT_EQ(filter_weapon_screen_help(3266 + k), k < s.enabled_cards ? 3266 + k : 0);
        }
    }
    press(WP_NEXT_PAGE);
    press(WP_FIRST_CARD + 1);
    // The page starts at 12, so card 1 is list position 12 + 1 = 13. Card 5 would be position 17,
    // past the last rifle at 13, so the selection stays.
    EXPECT_EQ(wp.weapon, 13);
    press(WP_FIRST_CARD + 5);  // an empty card selects nothing
    EXPECT_EQ(wp.weapon, 13);
    // The hot areas: right and bottom edges lie outside.
    EXPECT_EQ(wp_hot_area_at(600, 441), WP_DONE);
    EXPECT_EQ(wp_hot_area_at(633, 457), WP_DONE);
    EXPECT_EQ(wp_hot_area_at(634, 441), -1);
    // The first card starts at x 24 and is 180 wide, so x 204 is the first column outside it.
    EXPECT_EQ(wp_hot_area_at(24 + 180, 18), -1);
    // Cards stand three to a row with rows 85 apart: card 11 is the third in the fourth row, at y
    // 18 + 3 x 85 = 273.
    EXPECT_EQ(wp_hot_area_at(432, 273), WP_FIRST_CARD + 11);
}

TEST_F(WeaponScreen, AFilterShowsEveryBrigadeOfItsArmAndPressedAgainGoesBackWhereItWas)
{
    // Moves off the opening division first, so that going back to this place can be told from a
    // plain reset to the first brigade.
    wp_select_division(1);
    ASSERT_EQ(wp.brigade, army_.brigades[2]);
    press(WP_FILTER_ARTILLERY);
    EXPECT_EQ(wp.filter, 4);
    EXPECT_EQ(wp.brigade, army_.brigades[3]);
    // The panels follow the gun's own corps and division; the pickers stand still.
    EXPECT_EQ(wp.corps, army_.corps[1]);
    EXPECT_EQ(wp.division, army_.divisions[2]);
    // With the artillery filter on, its own help id 2072 is exchanged for 3278, the neighbouring
    // 2071 passes unchanged, and 3282 is suppressed.
    EXPECT_EQ(filter_weapon_screen_help(2072), 3278);
    EXPECT_EQ(filter_weapon_screen_help(2071), 2071);
    EXPECT_EQ(filter_weapon_screen_help(3282), 0);
    // Changing straight from one filter to another must not overwrite the remembered place: the
    // way back below leads to brigade 2, chosen before the first filter, and not to the gun's
    // brigade 3.
    press(WP_FILTER_INFANTRY);
    EXPECT_EQ(wp.filter, 1);
    EXPECT_EQ(wp.brigade, army_.brigades[0]);
    press(WP_FILTER_INFANTRY);
    EXPECT_EQ(wp.filter, 0);
    EXPECT_EQ(wp.corps, army_.corps[0]);
    EXPECT_EQ(wp.division, army_.divisions[1]);
    EXPECT_EQ(wp.brigade, army_.brigades[2]);
    EXPECT_EQ(wp.first, 0);
}

TEST_F(WeaponScreen, TheHelpFilterHidesWhatCannotBeDone)
{
    // An id that comes back unchanged is shown, and 0 hides it.
    const struct {
        int id;
        int expected;
    } opening[] = {{2051, 0}, {2050, 2050}, {3262, 3262}, {3279, 3279}, {1024, 1024}, {2052, 2052}};
    for (const auto& c : opening) {
        EXPECT_EQ(filter_weapon_screen_help(c.id), c.expected) << c.id;
    }
    // Id 1024 passed in the opening table, so its 0 here comes from switching the brigade panel to
    // its data.
    press(WP_BRIGADE_DATA);
    EXPECT_EQ(filter_weapon_screen_help(1024), 0);
    EXPECT_EQ(filter_weapon_screen_help(1033), 0);
    battle_visit = 1;
    EXPECT_EQ(filter_weapon_screen_help(3281), 0);
    EXPECT_EQ(wp_hot_area_enabled(WP_DISMISS_BRIGADE), 0);
    // Another screen's help is left alone.
    CurrentPhase = PHASE_HOSPITAL_REPORT;
    // battle_visit is still 1 and the same id gave 0 just above, so the phase alone makes the
    // difference.
    EXPECT_EQ(filter_weapon_screen_help(3281), 3281);
}

TEST_F(WeaponScreen, BuyingIsRefusedDuringABattleAndWithoutMoneyElseItSendsThePurchase)
{
    press(WP_FIRST_CARD + 4);
    battle_visit = 1;
    press(WP_BUY);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_NE(g_asked[0].find("whilst they are still shootin'"), std::string::npos);
    battle_visit = 0;
    // weapons_captured[0] is the sum this purchase draws on. 399 is one short of the price and 400
    // meets it exactly, which tests both sides of the limit.
    gBattleStats.weapons_captured[0] = 399;  // 400 needed
    press(WP_BUY);
    ASSERT_EQ(g_asked.size(), 2u);
    EXPECT_EQ(g_asked[1], "Purchase it with what? You have squandered your money!");
    EXPECT_TRUE(game_message_queue_empty());
    gBattleStats.weapons_captured[0] = 400;
    press(WP_BUY);
    // Buying only queues a message. The brigade's weapon and the money change when the queue is
    // drained, so the checks below must come after this call.
    drain_game_messages();
    EXPECT_EQ(gOrgTable[army_.brigades[0]].weapon_addr, 4);
    EXPECT_EQ(gBattleStats.weapons_captured[0], 0);
    // The list follows: the old rifle is offered to one brigade more.
    EXPECT_EQ(wp_brigade_availability(0, wp.brigade), 4);
    EXPECT_EQ(wp_selected_weapon(), 4);
}

TEST_F(WeaponScreen, NoToTheInstructionsWritesTheSettingsKeySoTheyAreNotOfferedAgain)
{
    // Static so that the hook lambdas can reach it without a capture, and cleared first because it
    // keeps its value if the test is repeated in one process.
    static std::string written;
    written.clear();
    // Reports the key as missing until something has been written, then answers "1". It does not
    // look at the written value, which is why the test compares that text itself.
    shell_hooks.read_main_setting = [](const char* key, char* text, int size) {
        if (written.empty() || std::string(key) != "hideWPInstructions") {
            return false;
        }
        (void)std::snprintf(text, static_cast<std::size_t>(size), "%s", "1");
        return true;
    };
    shell_hooks.write_main_setting = [](const char* key, const char* value, std::string*) {
        written = std::string(key) + "=" + value;
        return true;
    };
    g_answer = BOX_YES;
    wp_offer_instructions();
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0].rfind("Welcome to the Armory, General.", 0), 0u);
    EXPECT_TRUE(written.empty());
    wp_offer_instructions();  // once a run
    EXPECT_EQ(g_asked.size(), 1u);
    // A later run: No writes the key, and the run after asks nothing.
    wp_instructions_shown = 0;
    g_answer = BOX_NO;
    wp_offer_instructions();
    EXPECT_EQ(written, "hideWPInstructions=1");
    wp_instructions_shown = 0;
    wp_offer_instructions();
    EXPECT_EQ(g_asked.size(), 2u);
    // The hooks are global, so they are replaced by ones that find and write nothing before the
    // next test.
    shell_hooks.read_main_setting = [](const char*, char*, int) { return false; };
    shell_hooks.write_main_setting = [](const char*, const char*, std::string*) { return false; };
}

TEST_F(WeaponScreen, DismissalActsOnceAndNeverDuringABattle)
{
    EXPECT_EQ(wp_dismissal_available(1), 1);
    // The mark in the delta table is what uses up the dismissal. The press that follows must then
    // queue no message.
    gOrgDeltaTable[army_.divisions[0]].dismissed = 1;
    EXPECT_EQ(wp_dismissal_available(1), 0);
    press(WP_DISMISS_DIVISION);
    EXPECT_TRUE(game_message_queue_empty());
    battle_visit = 1;
    EXPECT_EQ(wp_dismissal_available(0), 0);
    press(WP_DISMISS_CORPS);
    EXPECT_TRUE(game_message_queue_empty());
}

TEST_F(WeaponScreen, ThePictureShowsTheCardsPricingAndPanels)
{
    const WindowHandle frame = open_test_frame();
    set_main_window(frame);
    open_test_screen(frame);
    use_demo_pictures();
    load_fonts();
    load_screen_part_sprites();
    load_unit_box_portraits();
    ASSERT_TRUE(load_weapon_screen_pictures());
    // Selects card 5, whose corner is at (432, 103), away from card 0, which holds the brigade's
    // present rifle. The two outlines can then be compared at the same spot on each card.
    press(WP_FIRST_CARD + 5);
    wp.show_portrait[1] = 0;
    paint_weapon_screen();
    // The screen keeps its background's colours: the sheets' own are never taken.
    std::string error;
    EXPECT_TRUE(write_screen_png("weapon-purchase", screen_buffer, 640, 480, 640,
                                 demo_picture_palette("weappurc.lbm"), &error))
        << error;
    // The selected card is outlined in white, the brigade's current weapon in red.
    EXPECT_EQ(screen_buffer[(18 + 85) * 640 + 432 + 1], 255);
    EXPECT_NE(screen_buffer[18 * 640 + 24 + 1], screen_buffer[(18 + 85) * 640 + 432 + 1]);
    // The brigade summary's gauges rise from y 422 by a pip for every two
    // points, and the men gauges from y 414 to 84 x men / full strength.
    const OrgData& b = gOrgTable[wp.brigade];
    // Counts the pixels of one colour upwards from the bottom row and stops at the first other
    // colour or at the top of the screen.
    const auto column_height = [](int x, int bottom, int colour) {
        int n = 0;
        while (bottom - n >= 0 && screen_buffer[(bottom - n) * 640 + x] == colour) {
            ++n;
        }
        return n;
    };
    const int gauges[3][2] = {{345, b.organization}, {373, b.health}, {401, get_org_rating(wp.brigade)}};
    for (const auto& g : gauges) {
        const Sprite& pip = screen_part_sprites[PART_GAUGE_PIPS + pick_gauge_pip_sprite(g[1])];
        // Half a pip rounds up: a value of 7 and a value of 8 both give a column of 4 pixels.
        EXPECT_EQ(column_height(g[0], 422, pip.pixels[0]), (g[1] + 1) / 2) << "gauge at x " << g[0];
    }
    const Sprite& men = screen_part_sprites[PART_BAR_MEN];
    const Sprite& fighting = screen_part_sprites[PART_BAR_STRENGTH];
    // The full strength is the divisor of the bar's scale, so the test stops here if it is zero.
    ASSERT_GT(b.men_start, 0);
    const int fighting_height = (strength_bar_value(wp_effective_men_present(wp.brigade), b.men_start) + 1) / 2;
    EXPECT_EQ(column_height(428, 414, fighting.pixels[0]), fighting_height);
    // The men bar shows only above the fighting bar, so counting starts on the first row over it.
    // With bar values of 60 for the men and 42 for those fighting, the heights are 30 and 21,
    // which leaves 9 rows.
    EXPECT_EQ(column_height(428, 414 - fighting_height, men.pixels[0]),
              (strength_bar_value(b.men, b.men_start) + 1) / 2 - fighting_height);
    press(WP_BRIGADE_DATA);
    press(WP_FILTER_ARTILLERY);
    paint_weapon_screen();
    EXPECT_TRUE(write_screen_png("weapon-purchase-artillery", screen_buffer, 640, 480, 640,
                                 demo_picture_palette("weappurc.lbm"), &error))
        << error;
    free_fonts();
}

// The screen in its generic window, driven by clicks.
class WeaponScreenWindow : public WeaponScreen {
protected:
    void SetUp() override
    {
        WeaponScreen::SetUp();
        frame_ = open_test_frame();
        set_main_window(frame_);
        open_test_screen(frame_);
        use_demo_pictures();
        load_fonts();
        // Time moves only when a test advances it, so a held picker steps at a known moment and a
        // plain click has no holding time.
        set_manual_clock(1000, 0);
        register_window_class("GenericWindowClass", GenericWndProc, 0, CURSOR_NONE);
        g_phases.clear();
        g_returned = 0;
        shell_hooks.change_phase = [](int, int state) { g_phases.push_back(state); };
        shell_hooks.return_to_game = [] { ++g_returned; };
    }
    void TearDown() override
    {
        // Some tests destroy their window themselves, hence the check. The window goes before the
        // fonts and the army, which the screen works with, are taken away.
        if (is_window(window_)) {
            destroy_window(window_);
        }
        shell_hooks.change_phase = [](int, int) {};
        shell_hooks.return_to_game = [] {};
        free_fonts();
        use_real_clock();
        WeaponScreen::TearDown();
    }
    void open()
    {
        CurrentPhase = PHASE_WEAPON_PURCHASE;
        window_ = create_window("GenericWindowClass", "", WINDOW_CHILD | WINDOW_VISIBLE, 0, 0, 640, 480, frame_, 123, 0);
        ASSERT_NE(window_, NO_WINDOW);
    }
    void mouse(unsigned message, int x, int y) { send_window_message(window_, message, 0, make_point_param(x, y)); }
    void click(int x, int y)
    {
        mouse(MSG_LEFT_DOWN, x, y);
        mouse(MSG_LEFT_UP, x, y);
    }
    // The sub-operations of the game-control messages queued, in order.
    static std::vector<int> queued_control_messages()
    {
        std::vector<int> ops;
        while (!game_message_queue_empty()) {
            const GameMessage m = pop_game_message();
            ops.push_back(m.type() == 'G' ? m.get_int(12) : -1);
        }
        return ops;
    }

    static inline std::vector<int> g_phases;
    static inline int g_returned = 0;
    WindowHandle frame_ = NO_WINDOW;
    WindowHandle window_ = NO_WINDOW;
};

TEST_F(WeaponScreenWindow, ClicksSelectACardAndThePickersWalkTheBrigades)
{
    open();
    click(432 + 10, 103 + 10);
    EXPECT_EQ(wp.weapon, 5);
    // The brigade picker's lower end, held: the next brigade of the division.
    mouse(MSG_LEFT_DOWN, 209, 420);
    // The button stays down while the clock moves on, and the move message at the same point lets
    // the picker notice it. Exactly one step must result, from position 0 to 1.
    advance_manual_clock(40);
    mouse(MSG_MOUSE_MOVE, 209, 420);
    mouse(MSG_LEFT_UP, 209, 420);
    EXPECT_EQ(wp.brigade, army_.brigades[1]);
    EXPECT_EQ(wp.brigade_pos, 1);
}

TEST_F(WeaponScreenWindow, DoneGoesBackToTheTentOrTheBattleOrOnToTheNextBattle)
{
    battle_visit = 1;
    return_to_tent = 1;
    open();
    click(610, 445);
    EXPECT_EQ(g_phases, std::vector<int>{PHASE_COMMAND_TENT});
    EXPECT_EQ(battle_visit, 0);
    EXPECT_EQ(return_to_tent, 0);
    EXPECT_TRUE(g_asked.empty());
    destroy_window(window_);

    // The first Done cleared both flags, so the battle visit is set again. With return_to_tent now
    // 0, Done goes back to the game instead of the tent.
    battle_visit = 1;
    open();
    click(610, 445);
    EXPECT_EQ(g_returned, 1);
    destroy_window(window_);
    // A visit during a battle changes nothing, not even the dismissal marks.
    EXPECT_EQ(queued_control_messages(), std::vector<int>{});

    // Between battles: No keeps the screen; a name that cannot travel is refused.
    open();
    g_answer = BOX_NO;
    click(610, 445);
    (void)std::snprintf(next_battle_choices, sizeof next_battle_choices, "%s", "two names");
    g_answer = BOX_YES;
    click(610, 445);
    EXPECT_EQ(wp.closing, 0);
    // The three texts are the question answered No, the question answered Yes, and the refusal of
    // the name, which is therefore at index 2.
    ASSERT_EQ(g_asked.size(), 3u);
    EXPECT_EQ(g_asked[2], "The next battle \"two names\" cannot be loaded.");
    (void)std::snprintf(next_battle_choices, sizeof next_battle_choices, "%s", "tallow2");
    click(610, 445);
    EXPECT_EQ(wp.closing, 1);
    // The queue is read only after the third Done, so this also shows that neither the No nor the
    // refused name sent the next-battle message.
    EXPECT_EQ(queued_control_messages(), (std::vector<int>{GC_ARMORY_OPENED, GC_NEXT_BATTLE_ARMY}));
    next_battle_choices[0] = '\0';
}

}  // namespace
