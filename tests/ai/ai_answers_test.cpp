// The computer's answers to the questions put to its side: the table of
// fixed answers, the three drawn ones from its own generator, the morale
// points rule, and the question box handing it the questions of its side.
#include "ai/ai_answers.h"

#include <gtest/gtest.h>

#include "ai/computer_player.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "platform/random.h"
#include "platform/system_box.h"
#include "rules/combat_state.h"
#include "rules/message_layer.h"

namespace {

TEST(AiAnswers, EachQuestionHasItsFixedAnswer)
{
    const struct {
        int id;
        int answer;
        int notice;
    } cases[] = {
        {99, 1, -1},   {100, 1, -1},  {101, 7, -1}, {102, 1, -1},  {103, 6, -1},  {104, 2346, -1},
        {105, 2347, -1}, {108, 7, -1}, {109, 2346, -1}, {110, 6, -1}, {113, 1, 113}, {114, 1, 114},
        {115, 1, -1},  {117, 1, 117}, {118, 7, -1}, {119, 6, -1},  {120, 1, -1},  {4711, 1, -1},
    };
    for (const auto& c : cases) {
        seed_ai_random(5);
        const std::uint32_t rules_seed = get_rules_random_seed();
        EXPECT_EQ(get_ai_message_box_choice(c.id, "text"), c.answer) << c.id;
        EXPECT_EQ(ai_last_notice_id, c.notice) << c.id;
        EXPECT_EQ(get_rules_random_seed(), rules_seed) << "the rules generator is never drawn";
        seed_ai_random(5);
        const int first = ai_random();
        seed_ai_random(5);
        (void)get_ai_message_box_choice(c.id, "text");
        EXPECT_EQ(ai_random(), first) << c.id << " draws nothing";
    }
    EXPECT_TRUE(shown_system_boxes().empty()) << "the debugging notices are logged, not shown";
}

TEST(AiAnswers, TheDrawnAnswersTakeOneDrawEachAtTheirOdds)
{
    const struct {
        int id;
        int yes_in_10000_low, yes_in_10000_high;
    } cases[] = {{106, 300, 500}, {107, 8950, 9250}, {116, 8950, 9250}};
    for (const auto& c : cases) {
        seed_ai_random(77);
        int yes = 0;
        for (int i = 0; i < 10000; ++i) {
            yes += get_ai_message_box_choice(c.id, "") == 6 ? 1 : 0;
        }
        EXPECT_GE(yes, c.yes_in_10000_low) << c.id;
        EXPECT_LE(yes, c.yes_in_10000_high) << c.id;
        // One draw per answer: the generator stands where 10000 draws leave it.
        std::uint32_t check = 77;
        for (int i = 0; i < 10000; ++i) {
            check = check * 214013U + 2531011U;
        }
        seed_ai_random(check);
        const int after = ai_random();
        seed_ai_random(77);
        for (int i = 0; i < 10000; ++i) {
            (void)get_ai_message_box_choice(c.id, "");
        }
        EXPECT_EQ(ai_random(), after) << c.id;
    }
}

TEST(AiAnswers, ArmyMoralePointsAreSpentWhileAQuarterExceedsTheCost)
{
    allocate_unit_table(2, false);
    gNumUnits = 2;
    gUnitDataTable[1].side = 1;
    CurrentUnit = 1;
    pending_global_cost = 10;
    const struct {
        int points;
        int answer;
    } cases[] = {{40, 7}, {43, 7}, {44, 6}, {0, 7}};
    for (const auto& c : cases) {
        CurrentScenario.morale[1] = c.points;
        CurrentScenario.morale[0] = 1000;
        EXPECT_EQ(get_ai_message_box_choice(112, ""), c.answer) << c.points;
        EXPECT_EQ(get_ai_message_box_choice(111, ""), c.answer) << c.points;
    }
}

TEST(AiAnswers, TheQuestionBoxHandsTheComputerTheQuestionsOfItsSide)
{
    install_ai_hooks();
    seed_ai_random(3);
    BattlePhase = PHASE_FIRST_PART;
    CurrentPlayer = 1;
    // One machine, the computer moving side 1 of a game against it.
    GameType = 0;
    AutoPlay = 1;
    EXPECT_EQ(request_message_choice(101, ASK_SIDE_TO_MOVE, BOX_TYPE_YES_NO, "WARNING", "%s", "sure?"), 7);
    EXPECT_EQ(request_message_choice(113, ASK_THIS_MACHINE, BOX_TYPE_OK, "", "%s", "no rest"), 1);
    EXPECT_EQ(ai_last_notice_id, 113);
    EXPECT_TRUE(shown_system_boxes().empty());

    // Two machines: the computer plays side 1 at this one, where side 1 is played.
    GameType = 6;
    gNumMachines = 2;
    net_game = 1;
    LocalSide = 1;
    AutoPlay = 0;
    ai_side_here = 1;
    EXPECT_EQ(request_message_choice(101, ASK_SIDE_TO_MOVE, BOX_TYPE_YES_NO, "WARNING", "%s", "sure?"), 7);
    EXPECT_TRUE(shown_system_boxes().empty());
    // A question for the other side is not the computer's: the box shows.
    script_system_box_answer(BOX_YES);
    EXPECT_EQ(request_message_choice(101, ASK_SIDE_NOT_TO_MOVE, BOX_TYPE_YES_NO, "WARNING", "%s", "sure?"), 6);
    EXPECT_EQ(shown_system_boxes().size(), 1U);
}

}  // namespace
