// The campaign's steps between battles carried out from their messages: the
// demo campaign's first battle over, its interlude and the next battle's
// army, each step once whatever arrives twice, the choice of several next
// battles, the campaign's end and the incoming check.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/campaign_results.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/vok/vok_campaign.h"
#include "data/vok/vok_tables.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "rules/battle_result.h"
#include "rules/campaign_steps.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/campaign_army.h"
#include "tests/rules/demo_campaign_start.h"
#include "tests/rules/started_battle_fixture.h"

namespace {

// Drives the campaign by messages and watches what each one sets off. A test books a result with
// end_battle, sends a step with step(), and then reads the phases that the hooks recorded in
// g_changes, the briefings counted in g_briefings and the campaign's own globals. These lists
// outlive a test, so SetUp clears them.
std::vector<int> g_changes;
int g_briefings = 0;

class CampaignSteps : public StartedDemoBattle {
protected:
    void SetUp() override
    {
        StartedDemoBattle::SetUp();
        folder(FOLDER_CAMPAIGN);
        host_hooks.scripted_answer = [](int, const char*, const char*) -> int { return BOX_OK; };
        g_changes.clear();
        g_briefings = 0;
        shell_hooks.change_phase = [](int, int to) { g_changes.push_back(to); };
        shell_hooks.show_battle_briefing = [] { ++g_briefings; };
        reset_campaign_army();
        start_demo_campaign();
        // Cleared a second time because the hooks are already in place while the campaign starts;
        // a phase change made there must not count as a step's.
        g_changes.clear();
    }
    void TearDown() override
    {
        reset_battle_state();
        reset_battle_results();
        reset_campaign_steps();
        reset_game_hooks();
        StartedDemoBattle::TearDown();
    }
    // The battle over with the level, as its end books it.
    static void end_battle(int level)
    {
        battle_result_level = level;
        (void)set_battle_result(level);
        BattlePhase = PHASE_BATTLE_RESULT;
    }
    // Sends the step and works off the messages at once, so the expectations after a call see its
    // finished effect.
    static void step(int which, int weapons)
    {
        send_campaign_step(which, weapons);
        process_game_messages();
    }
};

TEST_F(CampaignSteps, AWinLeadsThroughTheInterludeToTheWeaponsEachStepOnce)
{
    end_battle(1);
    // The result is booked but the battle-over step has not run, so there is no interlude to end
    // yet.
    step(CAMPAIGN_STEP_INTERLUDE_DONE, 0);  // too early: nothing
    EXPECT_TRUE(g_changes.empty());
    EXPECT_EQ(g_briefings, 0);

    step(CAMPAIGN_STEP_BATTLE_OVER, 0);
    EXPECT_EQ(g_changes, std::vector<int>{PHASE_HOSPITAL_REPORT});
    EXPECT_EQ(campaign_interlude_step, 1);
    EXPECT_EQ(battlenum, 1);
    EXPECT_STREQ(next_battle_choices, "eldenmill");
    EXPECT_TRUE(std::filesystem::exists(folder(FOLDER_CAMPAIGN) / "tallow0.txt"));
    // The other player's click on his result screen comes too: nothing more happens.
    step(CAMPAIGN_STEP_BATTLE_OVER, 0);
    // Both counts must stand still: a repeat that ran would add a second hospital report or move
    // the campaign on by another battle.
    EXPECT_EQ(g_changes.size(), 1u);
    EXPECT_EQ(battlenum, 1);

    // With the weapons flag at 1 the interlude goes from step 1 to step 2 and opens the purchase;
    // the repeat below arrives at step 2 and changes nothing.
    step(CAMPAIGN_STEP_INTERLUDE_DONE, 1);
    EXPECT_EQ(g_changes, (std::vector<int>{PHASE_HOSPITAL_REPORT, PHASE_WEAPON_PURCHASE}));
    EXPECT_EQ(campaign_interlude_step, 2);
    step(CAMPAIGN_STEP_INTERLUDE_DONE, 1);  // the rolls are made once
    EXPECT_EQ(g_changes.size(), 2u);
    EXPECT_EQ(g_briefings, 0) << "the weapon purchase loads the next battle's army itself";
    // Still the battle just fought: eldenmill is already chosen, but nothing has loaded it at this
    // point.
    EXPECT_EQ(std::string(CurrentScenario.filename), "wrenford.scf");
}

TEST_F(CampaignSteps, WithoutTheWeaponPurchaseTheInterludesEndLoadsTheNextBattle)
{
    end_battle(5);  // a loss at the fords: on to Harrow Gap
    step(CAMPAIGN_STEP_BATTLE_OVER, 0);
    step(CAMPAIGN_STEP_INTERLUDE_DONE, 0);
    EXPECT_EQ(g_changes, std::vector<int>{PHASE_HOSPITAL_REPORT});
    EXPECT_EQ(g_briefings, 1);
    EXPECT_EQ(std::string(CurrentScenario.filename), "harrowgap.scf");
    // Back at 0, where no interlude is open, so the same message sent again must not load the
    // battle a second time.
    EXPECT_EQ(campaign_interlude_step, 0);
    step(CAMPAIGN_STEP_INTERLUDE_DONE, 0);
    EXPECT_EQ(g_briefings, 1) << "loaded once";
}

TEST_F(CampaignSteps, ADrawnDayEndsTheCampaignOnceAndOutsideACampaignNothingRuns)
{
    end_battle(3);
    step(CAMPAIGN_STEP_BATTLE_OVER, 0);
    EXPECT_EQ(g_changes, std::vector<int>{PHASE_CAMPAIGN_END});
    // A draw leaves "EC" where a battle's name would stand, and the phase goes straight to the
    // campaign's end without a hospital report.
    EXPECT_STREQ(next_battle_choices, "EC");
    EXPECT_EQ(battlenum, 1);
    step(CAMPAIGN_STEP_BATTLE_OVER, 0);
    EXPECT_EQ(battlenum, 1);
    EXPECT_EQ(g_changes.size(), 1u);

    // The steps are reset first so that the earlier battle-over step cannot be what holds this
    // message back; only campaigngame at 0 is left to do it. The counts of 1 below are carried
    // over from above.
    reset_campaign_steps();
    campaigngame = 0;
    step(CAMPAIGN_STEP_BATTLE_OVER, 0);
    EXPECT_EQ(g_changes.size(), 1u);
    EXPECT_EQ(battlenum, 1);
}

TEST_F(CampaignSteps, SeveralBattlesOfferedGoToTheirChoiceWhichStoresTheResultsItself)
{
    // The row gives the win two next battles, separated by a space, in place of the single one;
    // the other outcomes do not matter here.
    write_file(FOLDER_CAMPAIGN, "tallow.btl",
               "#Battle1\nwrenford\teldenmill harrowgap\t101 151\tLC\t1 1\tLC\t1 1\tLC\t1 1\tLC\t1 1\n");
    // Static so that the hook's lambda can reach it without a capture, and set to 0 again because
    // a static keeps its count if the test is repeated in one process.
    static int offers = 0;
    offers = 0;
    shell_hooks.offer_next_battle_choice = [] { ++offers; };
    end_battle(1);
    step(CAMPAIGN_STEP_BATTLE_OVER, 0);
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(g_changes.empty()) << "the choice changes the screen itself";
    EXPECT_STREQ(next_battle_choices, "eldenmill harrowgap");
    EXPECT_EQ(campaign_interlude_step, 1) << "the interlude follows the choice";
    EXPECT_FALSE(std::filesystem::exists(folder(FOLDER_CAMPAIGN) / "tallow0.txt"));
}

TEST(CampaignStepMessage, TheIncomingCheckTakesOnlyItsStepsAndFlag)
{
    struct Case {
        int step, weapons;
        bool taken;
    };
    // Steps 1 and 2 with a flag of 0 or 1 are valid. Steps 0 and 3 lie just outside the range, 255
    // is the most a byte can hold, and a flag of 2 is refused even with a valid step.
    const Case cases[] = {{1, 0, true}, {2, 1, true}, {0, 0, false}, {3, 0, false}, {2, 2, false}, {255, 0, false}};
    for (const Case& c : cases) {
        // Each case starts from a well-formed message and then changes only the step in byte 17
        // and the flag in byte 18, so a refusal can be put down to those two.
        GameMessage m = make_campaign_step_message(1, 0);
        m.bytes[2] = GAME_MESSAGE_MARK;  // as it comes off the wire
        m.set_recipients(TO_OTHER_MACHINES);
        m.bytes[17] = static_cast<std::uint8_t>(c.step);
        m.bytes[18] = static_cast<std::uint8_t>(c.weapons);
        char why[128] = "";
        EXPECT_EQ(check_incoming_message(m, why, sizeof why), c.taken) << c.step << " " << c.weapons << " " << why;
    }
}

}  // namespace
