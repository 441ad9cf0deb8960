// A question put while a message is carried out gets one answer on both
// machines: over a live link the machine of the side asked shows the box and
// sends the answer, the other waits for it; by e-mail the machine that plays
// the turn answers and the answer travels in the file to the replay.
#include "net/answer_exchange.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/question_box.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "harness/two_machine.h"
#include "net/email_codec.h"
#include "net/email_link.h"
#include "net/link_hooks.h"
#include "net/link_switch.h"
#include "net/loopback_link.h"
#include "net/session.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "tests/data/game_path_fixture.h"

namespace {

constexpr int kLeaderQuestion = 103;

int g_boxes[2] = {};

// The wounded leader's question, asked of the side not to move; the answer
// goes into the game's tables.
void ask_about_leader(const DigInPayload& p)
{
    gUnitDataTable[p.unit].morale = request_message_choice(
        kLeaderQuestion, ASK_SIDE_NOT_TO_MOVE, BOX_TYPE_YES_NO, "Leader Replacement Question", "%s",
        "Sir, our leader is badly wounded,\nand is unfit to command his men.\nShould we send him to the hospital "
        "and replace him?");
}

GameMessage dig_in(int unit)
{
    GameMessage m = blank_game_message('D', unit);
    m.set_recipients(TO_ALL_MACHINES);
    m.set_int(12, unit);
    m.set_int(16, -1);
    return m;
}

class AnswerExchange : public GamePathFixture {
protected:
    void SetUp() override
    {
        GamePathFixture::SetUp();
        (void)folder(FOLDER_NETSAVES);
        allocate_unit_table(4, false);
        allocate_org_table(4, false);
        allocate_leader_table(4, false);
        gMapDesc.xsize = 20;
        gMapDesc.ysize = 20;
        for (int i = 0; i < 2; ++i) {
            UnitData& u = gUnitDataTable[gNumUnits++];
            u.id = i + 1;
            u.side = i;
            u.hex = 1000 + i;
            u.attached_id = NO_NOTHING;
        }
        g_boxes[0] = g_boxes[1] = 0;
        // Each machine's player answers differently, so a box at the wrong
        // machine shows in the tables.
        host_hooks.scripted_answer = [](int, const char*, const char*) {
            ++g_boxes[LocalSide & 1];
            return static_cast<int>(LocalSide == 1 ? BOX_NO : BOX_YES);
        };
        // A stand-in for the rules' dig in: no rules' tests of the orders.
        gMessageHandlers.dig_in = ask_about_leader;
        gMessageHandlers.order_allowed = nullptr;
        CurrentPlayer = 0;
    }
};

TEST_F(AnswerExchange, OverALiveLinkTheSideAskedAnswersAndTheOtherMachineWaitsForIt)
{
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    game.exchange_answers_over_live_link();
    game.send(0, dig_in(0));
    game.settle();
    EXPECT_EQ(g_boxes[0], 0) << "the side to move is not asked";
    EXPECT_EQ(g_boxes[1], 1);
    for (int m = 0; m < 2; ++m) {
        game.on(m, [m] {
            EXPECT_EQ(gUnitDataTable[0].morale, BOX_NO) << m;
            EXPECT_EQ(gRemoteAnswerCount, 0) << m;
            EXPECT_EQ(gDroppedIncomingMessages, 0) << m;
        });
    }
    EXPECT_EQ(game.digest(0), game.digest(1)) << game.differences();
}

TEST_F(AnswerExchange, ByEmailThePlayerOfTheTurnAnswersAndTheReplayTakesItFromTheFile)
{
    install_link_hooks();
    gSessionType = SESSION_EMAIL;
    ASSERT_EQ(host_network_game(SESSION_EMAIL), 0);
    LocalSide = 0;
    AutoPlay = 0;
    send_game_message(dig_in(0));
    process_game_messages();
    EXPECT_EQ(gUnitDataTable[0].morale, BOX_YES);
    EXPECT_EQ(g_boxes[0], 1) << "the player of the turn answers for the absent one";
    close_network_link();
    std::filesystem::rename(folder(FOLDER_NETSAVES) / EMAIL_TEMP_FILE, folder(FOLDER_NETSAVES) / "duel.pbm");

    // The other machine replays the turn.
    gUnitDataTable[0].morale = 0;
    LocalSide = 1;
    AutoPlay = 1;
    ASSERT_EQ(join_network_game(SESSION_EMAIL), 0);
    ASSERT_EQ(open_email_file_for_reading("duel.pbm", nullptr), 0);
    gEmailReadPaused = 0;
    process_game_messages();
    EXPECT_EQ(gUnitDataTable[0].morale, BOX_YES);
    EXPECT_EQ(g_boxes[1], 0) << "the replay asks nobody";

    // A file without the answer is answered No rather than waited on for ever.
    GameMessage lone = dig_in(0);
    lone.bytes[2] = GAME_MESSAGE_MARK;
    write_file(FOLDER_NETSAVES, "cut.pbm", encode_email_record(lone));
    ASSERT_EQ(open_email_file_for_reading("cut.pbm", nullptr), 0);
    gEmailReadPaused = 0;
    process_game_messages();
    EXPECT_EQ(gUnitDataTable[0].morale, BOX_NO);
    EXPECT_EQ(g_boxes[1], 0);
}

}  // namespace
