// The question box: who answers each question, and the frame window's state.
#include "data/question_box.h"

#include <gtest/gtest.h>

#include <string>

#include "data/game_state.h"
#include "data/hooks.h"
#include "platform/hooks.h"
#include "platform/system_box.h"

namespace {

// Each answerer has its own number in the test below: 6 from the box, 7 from the computer, 2346
// from the other machine. The returned value alone therefore shows which way the question went.
enum Answerer { BOX, COMPUTER, OTHER_MACHINE };

// The replacement hooks capture nothing and report what they were given through these file-scope
// variables.
int g_box_timeout = -1;
int g_modem_calls = 0;

TEST(QuestionBox, WhoAnswersByGameAndMode)
{
    host_hooks.program_message_box = [](const char*, const char*, int, int timeout) {
        g_box_timeout = timeout;
        return 6;
    };
    ai_hooks.get_ai_message_box_choice = [](int, const char*) { return 7; };
    // A local answer of -1 means that this machine has none, so the other machine's 2346 is
    // returned. A local answer is passed through, which is why a modem question answered by the
    // box still gives 6.
    link_hooks.get_modem_message_box_choice = [](int, int local, int) {
        ++g_modem_calls;
        return local == -1 ? 2346 : local;
    };
    // With game type 1, mode 1 goes to the box whoever moves, while modes 0, 2 and 3 change sides
    // with autoplay. With game type 6 and no modem the box answers even when autoplay is 1. With a
    // modem, modes 2 and 3 depend on whether local_side equals current_player.
    const struct {
        const char* game;
        int game_type, autoplay, modem, local_side, current_player, mode;
        Answerer answerer;
    } cases[] = {
        {"computer moving", 1, 1, 0, 0, 1, 0, COMPUTER},
        {"computer moving", 1, 1, 0, 0, 1, 1, BOX},
        {"computer moving", 1, 1, 0, 0, 1, 2, BOX},
        {"computer moving", 1, 1, 0, 0, 1, 3, COMPUTER},
        {"human moving", 1, 0, 0, 0, 0, 0, BOX},
        {"human moving", 1, 0, 0, 0, 0, 1, BOX},
        {"human moving", 1, 0, 0, 0, 0, 2, COMPUTER},
        {"human moving", 1, 0, 0, 0, 0, 3, BOX},
        {"hot seat", 6, 0, 0, 0, 1, 2, BOX},
        {"hot seat", 6, 1, 0, 0, 1, 3, BOX},
        {"modem, our side moves", 6, 0, 1, 1, 1, 2, OTHER_MACHINE},
        {"modem, our side moves", 6, 0, 1, 1, 1, 3, BOX},
        {"modem, their side moves", 6, 1, 1, 0, 1, 2, BOX},
        {"modem, their side moves", 6, 1, 1, 0, 1, 3, OTHER_MACHINE},
        {"modem", 6, 1, 1, 0, 1, 0, BOX},
    };
    for (const auto& c : cases) {
        // The choice of answerer is made from these globals, so each case sets all five and
        // inherits nothing from the one before.
        GameType = c.game_type;
        AutoPlay = c.autoplay;
        modem_game = c.modem;
        LocalSide = c.local_side;
        CurrentPlayer = c.current_player;
        const int expected = c.answerer == BOX ? 6 : c.answerer == COMPUTER ? 7 : 2346;
        EXPECT_EQ(request_message_choice(101, c.mode, BOX_TYPE_YES_NO, "WARNING", "Attack %s?", "now"), expected)
            << c.game << ", mode " << c.mode;
    }
}

TEST(QuestionBox, AnswersHereAreSentOnExceptForModeZero)
{
    link_hooks.get_modem_message_box_choice = [](int, int local, int reverse) {
        ++g_modem_calls;
        EXPECT_EQ(reverse, 1);
        return local;
    };
    // The counter is shared with the test above, so it is set to zero before calls are counted.
    g_modem_calls = 0;
    GameType = 6;
    // Scripted answers are used in the order they are given: yes for question "a", then no for
    // "b".
    script_system_box_answer(BOX_YES);
    script_system_box_answer(BOX_NO);
    EXPECT_EQ(request_message_choice(102, ASK_THIS_MACHINE, BOX_TYPE_YES_NO, "NOTICE", "a"), BOX_YES);
    EXPECT_EQ(g_modem_calls, 0);
    EXPECT_EQ(request_message_choice(102, ASK_SIDE_NOT_TO_MOVE, BOX_TYPE_YES_NO, "NOTICE", "b"), BOX_NO);
    EXPECT_EQ(g_modem_calls, 1);
    EXPECT_EQ(shown_system_boxes().at(1).text, "b");
}

TEST(QuestionBox, OnlyTheTimeRanOutQuestionExpires)
{
    host_hooks.program_message_box = [](const char*, const char*, int, int timeout) {
        g_box_timeout = timeout;
        return 1;
    };
    request_message_choice(QUESTION_TIME_RAN_OUT, ASK_THIS_MACHINE, BOX_TYPE_OK, "Question?", "Time just ran out.");
    // Checked straight after the request, because the next box overwrites the recorded timeout.
    EXPECT_EQ(g_box_timeout, 30000);
    request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "NOTICE", "x");
    EXPECT_EQ(g_box_timeout, 0);
}

int g_window_state = 1;

TEST(QuestionBox, DisabledFrameIsEnabledForTheBoxAndDisabledAgain)
{
    shell_hooks.top_level_window_state = [] { return g_window_state; };
    shell_hooks.enable_top_level_window = [](bool on) { g_window_state = on ? 1 : 0; };
    host_hooks.program_message_box = [](const char*, const char*, int, int) {
        // Checked from inside the box call, since the frame's state is put back by the time the
        // request returns.
        EXPECT_EQ(g_window_state, 1);
        return 1;
    };
    g_window_state = 0;
    request_message_choice(102, ASK_THIS_MACHINE, BOX_TYPE_OK, "NOTICE", "x");
    EXPECT_EQ(g_window_state, 0);
    // A frame that was enabled beforehand has to stay enabled: the disabling afterwards applies
    // when the frame was found disabled.
    g_window_state = 1;
    request_message_choice(102, ASK_THIS_MACHINE, BOX_TYPE_OK, "NOTICE", "x");
    EXPECT_EQ(g_window_state, 1);
}

TEST(QuestionBox, ScriptedAnswersByMessageIdTakeThePlaceOfTheBox)
{
    host_hooks.scripted_answer = [](int message_id, const char*, const char*) {
        return message_id == 101 ? 7 : message_id == 103 ? 6 : 1;
    };
    GameType = 6;
    EXPECT_EQ(request_message_choice(101, ASK_SIDE_TO_MOVE, BOX_TYPE_YES_NO, "WARNING", "x"), 7);
    EXPECT_EQ(request_message_choice(103, ASK_SIDE_TO_MOVE, BOX_TYPE_YES_NO, "NOTICE", "y"), 6);
    EXPECT_TRUE(shown_system_boxes().empty());
}

TEST(QuestionBox, QuestionNobodyMayAnswerIsAnAssertion)
{
    // Mode 7 is outside the modes 0 to 3 used above. The assertion is itself shown as a system
    // box, so its answer is scripted before the request is made.
    GameType = 0;
    AutoPlay = 1;
    script_system_box_answer(BOX_IGNORE);
    request_message_choice(102, 7, BOX_TYPE_OK, "", "who?");
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_NE(shown_system_boxes()[0].text.find("need_ai_response_to_mesg"), std::string::npos);
}

}  // namespace
