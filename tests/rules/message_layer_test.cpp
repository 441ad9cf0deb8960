// The message layer: sending, holding, the queue, the pull and the dispatcher.
#include "rules/message_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "tests/rules/question_recorder.h"

namespace {

// What the handlers saw, in order: the letter, the first payload int and the
// rules generator's seed when the handler ran.
struct Seen {
    char letter;
    int first;
    std::uint32_t seed;
    std::uint32_t own_seed;  // the board formulas' generator
};
std::vector<Seen> g_seen;
std::vector<GameMessage> g_sent;  // what went to the link, slot 1

template <char Letter, class P>
void record(const P& p)
{
    int first = 0;
    visit_payload(p, [&](int offset, const auto& field) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, int>) {
            if (offset == 12) {
                first = field;
            }
        }
    });
    g_seen.push_back({Letter, first, get_rules_random_seed(), get_random_seed()});
}

class MessageLayer : public testing::Test {
protected:
    void SetUp() override
    {
        g_seen.clear();
        g_sent.clear();
        gMessageHandlers = {record<'M'>, record<'F'>, record<'A'>, record<'D'>, record<'R'>, record<'Y'>,
                            record<'B'>, record<'C'>, record<'T'>, record<'E'>, record<'G'>, record<'K'>,
                            record<'W'>, nullptr};  // handlers of their own: no rules' tests of the orders
        link_hooks.net_send_message = [](const GameMessage& m, int slot) {
            EXPECT_EQ(slot, 1);
            g_sent.push_back(m);
        };
        BattlePhase = PHASE_FIRST_PART;
        CurrentPlayer = 0;
        allocate_unit_table(10, false);
        gNumUnits = 5;
        for (int i = 0; i < gNumUnits; ++i) {
            gUnitDataTable[i].id = 100 + i;
            gUnitDataTable[i].men = 500;
            gUnitDataTable[i].hex = 1000 + i;  // none stands on hex 0, which the messages' attacks name
        }
    }

    // Side 0's end of its part, which is being played.
    static GameMessage end_of_part()
    {
        GameMessage m = blank_game_message('T', NO_NOTHING);
        m.set_recipients(TO_ALL_MACHINES);
        return m;
    }

    static GameMessage message(char letter, int unit, int recipients)
    {
        GameMessage m = blank_game_message(letter, unit);
        m.set_recipients(recipients);
        m.set_int(12, unit);
        return m;
    }
};

TEST_F(MessageLayer, SingleMachineQueuesEverythingLocallyAndRunsItInOrder)
{
    set_manual_clock(5000, 0);
    gGameSeed = 0xC0FFEE;
    const std::string order = "MFADRYBCEGKT";
    for (const char letter : order) {
        send_game_message(letter == 'T' ? end_of_part() : message(letter, 2, TO_ALL_MACHINES));
        advance_manual_clock(7);
    }
    EXPECT_TRUE(g_sent.empty());
    EXPECT_EQ(process_game_messages(), 0);

    ASSERT_EQ(g_seen.size(), 12u);
    // Each battle order is seeded from the game's seed and its place in the
    // game's sequence, never from its stamp; chat leaves the generator alone.
    int place = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(g_seen[i].letter, order[i]);
        if (order[i] == 'G') {
            EXPECT_NE(g_seen[i].seed, 5000 + 7 * static_cast<std::uint32_t>(i));
        } else if (order[i] == 'K') {
            EXPECT_EQ(g_seen[i].seed, g_seen[i - 1].seed) << "chat leaves the generator alone";
        } else {
            EXPECT_EQ(g_seen[i].seed, order_seed(0xC0FFEE, place)) << order[i];
            ++place;
        }
    }
    EXPECT_EQ(gMessageSequence, 10);
    EXPECT_EQ(g_seen[0].first, 2);
    EXPECT_TRUE(game_message_queue_empty());
}

TEST_F(MessageLayer, TheSameOrdersWithOtherStampsDrawTheSameNumbers)
{
    // A sender who writes other stamps does not choose other dice.
    std::vector<std::uint32_t> seeds[2];
    std::vector<std::uint32_t> own_seeds[2];
    for (int run = 0; run < 2; ++run) {
        g_seen.clear();
        gMessageSequence = 0;
        set_manual_clock(run == 0 ? 100 : 98765, 0);
        // What one machine drew before (a display, an estimate) reaches no handler.
        set_random_seed(run == 0 ? 1 : 31337);
        for (const char letter : std::string("AMFDGA")) {
            send_game_message(message(letter, 1, TO_ALL_MACHINES));
            advance_manual_clock(run == 0 ? 3 : 1234);
        }
        process_game_messages();
        for (const Seen& s : g_seen) {
            seeds[run].push_back(s.seed);
            own_seeds[run].push_back(s.own_seed);
        }
    }
    EXPECT_EQ(seeds[0], seeds[1]);
    EXPECT_EQ(own_seeds[0], own_seeds[1]) << "the board formulas' generator is seeded alike";
    // The place in the sequence tells two orders of the same kind apart.
    EXPECT_NE(seeds[0][0], seeds[0][5]);
}

TEST_F(MessageLayer, MessagesCarryTheirMarkWireSizeAndStamp)
{
    set_manual_clock(777, 0);
    send_game_message(message('A', 0, TO_ALL_MACHINES));
    const GameMessage queued = gIncomingMessages[0];
    EXPECT_EQ(queued.bytes[2], 0xFF);
    EXPECT_EQ(queued.wire_size(), 52);
    EXPECT_EQ(queued.stamp(), 777u);
}

TEST_F(MessageLayer, HeldMessageTravelsWithTheNextOneAndKeepsItsStamp)
{
    gNumMachines = 2;
    set_manual_clock(100, 0);
    send_game_message(message('M', 3, TO_THIS_MACHINE));
    EXPECT_EQ(held_message_pending, 1);
    EXPECT_TRUE(g_sent.empty());
    EXPECT_EQ(gHeldUnitCopy.id, 103);

    gUnitDataTable[3].men = 1;  // the handler's work; the copy keeps the record as it was
    process_game_messages();
    EXPECT_EQ(gHeldUnitCopy.men, 500);

    advance_manual_clock(900);
    send_game_message(end_of_part());
    EXPECT_EQ(held_message_pending, 0);
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[0].type(), 'M');
    EXPECT_EQ(g_sent[0].recipients(), TO_OTHER_MACHINES);
    EXPECT_EQ(g_sent[0].stamp(), 100u);  // carried out here with this stamp
    EXPECT_EQ(g_sent[1].type(), 'T');
    EXPECT_EQ(g_sent[1].stamp(), 1000u);

    process_game_messages();
    ASSERT_EQ(g_seen.size(), 2u);  // the held move ran once here, not again
    EXPECT_EQ(g_seen[1].letter, 'T');
}

TEST_F(MessageLayer, RecipientsDecideWhoGetsAMessage)
{
    gNumMachines = 2;
    send_game_message(message('G', NO_NOTHING, TO_OTHER_MACHINES));
    EXPECT_TRUE(game_message_queue_empty());
    EXPECT_EQ(g_sent.size(), 1u);

    send_game_message(message('N', NO_NOTHING, TO_ALL_MACHINES));
    EXPECT_TRUE(game_message_queue_empty());
    EXPECT_EQ(g_sent.size(), 1u);

    send_game_message(message('K', 0, TO_ALL_MACHINES));
    EXPECT_FALSE(game_message_queue_empty());
    EXPECT_EQ(g_sent.size(), 2u);
}

TEST_F(MessageLayer, PopOnAnEmptyQueueGivesZerosAndMovesNothing)
{
    gIncomingReadPos = gIncomingWritePos = 42;
    const GameMessage m = pop_game_message();
    for (const auto byte : m.bytes) {
        ASSERT_EQ(byte, 0);
    }
    EXPECT_EQ(gIncomingReadPos, 42);
    EXPECT_EQ(gIncomingWritePos, 42);
}

TEST_F(MessageLayer, AHandlerCannotReenterTheDispatcherButTheEndOfTurnMay)
{
    static int inner_result;
    gMessageHandlers.combat = [](const CombatPayload&) {
        inner_result = process_game_messages();
        g_seen.push_back({'A', 0, 0, 0});
    };
    gMessageHandlers.end_turn = [](const EndTurnPayload&) {
        EXPECT_EQ(gProcessingMessages, 0);
        GameMessage chat = blank_game_message('K', 0);
        chat.set_recipients(TO_ALL_MACHINES);
        send_game_message(chat);  // sent from within the turn change
        drain_game_messages();
        g_seen.push_back({'T', 0, 0, 0});
    };
    send_game_message(message('A', 0, TO_ALL_MACHINES));
    send_game_message(message('F', 1, TO_ALL_MACHINES));
    EXPECT_EQ(process_game_messages(), 0);
    EXPECT_EQ(inner_result, 1);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].letter, 'A');  // the inner call took nothing
    EXPECT_EQ(g_seen[1].letter, 'F');

    g_seen.clear();
    send_game_message(end_of_part());
    EXPECT_EQ(process_game_messages(), 0);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].letter, 'K');  // carried out inside the turn change
    EXPECT_EQ(g_seen[1].letter, 'T');
}

TEST_F(MessageLayer, AFullQueueIsReportedAndNothingIsOverwritten)
{
    for (int i = 0; i < INCOMING_QUEUE_SIZE - 1; ++i) {
        send_game_message(message('F', i % 5, TO_ALL_MACHINES));
    }
    EXPECT_TRUE(shown_system_boxes().empty());
    script_system_box_answer(BOX_IGNORE);
    send_game_message(message('M', 4, TO_ALL_MACHINES));
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_NE(shown_system_boxes()[0].text.find("The game message queue is full"), std::string::npos);

    process_game_messages();
    ASSERT_EQ(g_seen.size(), 99u);
    for (const Seen& s : g_seen) {
        EXPECT_EQ(s.letter, 'F');
    }
}

// A link that hands out the messages of a list, one per call.
std::vector<GameMessage> g_link;
void receive_from_list(GameMessage& out, int& slot)
{
    slot = 1;
    if (g_link.empty()) {
        out.bytes[0] = 0;
        return;
    }
    out = g_link.front();
    g_link.erase(g_link.begin());
}

GameMessage from_peer(char letter, int unit)
{
    GameMessage m = blank_game_message(letter, unit);
    m.bytes[2] = GAME_MESSAGE_MARK;
    m.set_recipients(TO_ALL_MACHINES);
    m.set_int(12, unit);
    return m;
}

TEST_F(MessageLayer, PullDropsWhatTheCheckRefusesAndLeavesOverflowOnTheLink)
{
    command_line_trace_log = 1;
    install_question_recorder(BOX_OK);
    gNumMachines = 2;
    link_hooks.net_receive_message = receive_from_list;
    g_link = {from_peer('F', 1), from_peer('F', 77), from_peer('Z', 0), from_peer('E', 2)};
    process_game_messages();
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].letter, 'F');
    EXPECT_EQ(g_seen[1].letter, 'E');
    EXPECT_EQ(gDroppedIncomingMessages, 2);
    bool logged = false;
    for (int i = 0; i < TRACE_BACKLOG_SLOTS; ++i) {
        logged = logged ||
                 std::string(trace_backlog_slot(false, i)).find("field unit out of range (77)") != std::string::npos;
    }
    EXPECT_TRUE(logged);
    EXPECT_TRUE(shown_system_boxes().empty());  // a peer never raises a fatal box
    // The player hears once that the other machine sent what was refused.
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0].caption, "Order refused");
    EXPECT_EQ(g_asked[0].text.rfind("The other player's machine sent an order that the rules refuse.", 0), 0u);

    g_link.assign(150, from_peer('F', 1));
    pull_incoming_messages();
    EXPECT_EQ(g_link.size(), 51u);  // 99 fit in the ring; the rest wait on the link
    process_game_messages();
    EXPECT_TRUE(g_link.empty());
}

TEST_F(MessageLayer, PullWaitsWhileAnotherWriteIsUnderWay)
{
    gNumMachines = 2;
    link_hooks.net_receive_message = receive_from_list;
    g_link = {from_peer('F', 1)};
    gQueueBusy = 1;
    pull_incoming_messages();
    EXPECT_EQ(gQueueBusy, 1);
    EXPECT_EQ(g_link.size(), 1u);
    EXPECT_TRUE(game_message_queue_empty());
}

}  // namespace
