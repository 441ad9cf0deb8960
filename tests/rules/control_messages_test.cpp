// The game-control and chat messages: what the builders put where, what the
// check of incoming messages refuses in them, and what the handlers take.
#include "rules/control_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "rules/combat_state.h"
#include "rules/list_start.h"
#include "rules/message_layer.h"

namespace {

// Messages the code under test hands to the link, in the order sent. The list stands at file scope
// because the hook that fills it is a lambda without captures, and SetUp empties it because it
// outlives each test.
std::vector<GameMessage> g_to_link;

// The fixture prepares just the captured list and the send hook. Game globals such as
// CurrentPhase, gNumMachines and net_game keep what the last test left in them, so a new test
// should set the ones its result depends on.
class ControlMessages : public testing::Test {
protected:
    void SetUp() override
    {
        g_to_link.clear();
        link_hooks.net_send_message = [](const GameMessage& m, int) { g_to_link.push_back(m); };
    }
    // Gives a built message the form in which it is checked on arrival: byte 2 holds the mark, and
    // a message addressed to this machine alone is readdressed to all. The parameter is a copy, so
    // the caller's message stays as built and can be used again.
    static GameMessage wire(GameMessage m)
    {
        m.bytes[2] = GAME_MESSAGE_MARK;
        if (m.recipients() == TO_THIS_MACHINE) {
            m.set_recipients(TO_ALL_MACHINES);
        }
        return m;
    }
    static bool accepted(const GameMessage& m, std::string* why = nullptr)
    {
        // Zeroed so that the reason reads as an empty string when the check writes none; the table
        // of cases expects exactly that for accepted messages.
        char text[160] = {};
        const bool ok = check_incoming_message(wire(m), text, sizeof text);
        if (why) {
            *why = text;
        }
        return ok;
    }
};

TEST_F(ControlMessages, TheOptionsOfOneMachineAreSetOnTheOtherOnlyInTheLists)
{
    play_level = 1;
    FOW = 1;
    LOS = 1;
    LOF = 0;
    // A limit below nothing passes the check and is dealt with in the handler, which takes it as
    // 0.
    time_limit = -3;
    gSettingsVictoryWeights[0] = 40;
    gSettingsVictoryWeights[1] = 25;
    const GameMessage m = make_options_message();
    // Sight and fire share one byte: LOS counts 2 and LOF counts 1, so LOS 1 with LOF 0 gives 2.
    EXPECT_EQ(m.bytes[19], 2);
    // The weights lie at bytes 24 and 28, while messages with a name keep it in bytes 18 to 29.
    // The two overlap, so the sub-operation decides how these bytes are to be read.
    EXPECT_EQ(m.get_int(24), 40);
    EXPECT_EQ(m.get_int(28), 25);
    ASSERT_TRUE(accepted(m));
    // The flags are turned to the opposite of what the message carries, so that the values
    // expected below can come only from the handler.
    play_level = FOW = LOS = 0;
    LOF = 1;
    time_limit = 0;
    // The same message is handled twice. The try during play must come first: once the lists have
    // taken it, LOF would be 0 already and a refusal could not be seen.
    CurrentPhase = PHASE_FIRST_PART;
    handle_game_control_message(decode_payload<GameControlPayload>(m));
    EXPECT_EQ(LOF, 1) << "options are not changed during play";
    CurrentPhase = PHASE_BATTLE_LIST;
    handle_game_control_message(decode_payload<GameControlPayload>(m));
    EXPECT_EQ(play_level, 1);
    EXPECT_EQ(FOW, 1);
    EXPECT_EQ(LOS, 1);
    EXPECT_EQ(LOF, 0);
    EXPECT_EQ(time_limit, 0) << "a limit below nothing would end every part at once";
    EXPECT_EQ(victoryweightp1, 40) << "the sender's weights score the game";
    EXPECT_EQ(victoryweightp2, 25);
    // The weights are globals that later options messages are built from, so the defaults are put
    // back.
    gSettingsVictoryWeights[0] = gSettingsVictoryWeights[1] = DEFAULT_VICTORY_WEIGHT;
    victoryweightp1 = victoryweightp2 = DEFAULT_VICTORY_WEIGHT;
    // The longest limit the Options offer, and no longer.
    for (const int sent : {30, 31, 127}) {
        // One global plays both sender and receiver: it is set for the builder, then cleared so
        // that the 30 seen afterwards must come out of the message. The phase is still the battle
        // list, where options are taken; 30 stays, 31 and 127 are cut to 30.
        time_limit = sent;
        const GameMessage timed = make_options_message();
        time_limit = 0;
        handle_game_control_message(decode_payload<GameControlPayload>(timed));
        EXPECT_EQ(time_limit, 30) << sent;
    }
}

TEST_F(ControlMessages, TheCheckRefusesOptionsOutOfRangeAndNamesThatAreNotPlain)
{
    // One message, whether the check lets it through, and the whole text of the refusal, empty for
    // a message that passes.
    struct Case {
        GameMessage message;
        bool ok;
        const char* why;
    };
    // Names of all 12 characters the field holds, with no terminator.
    GameMessage twelve = make_save_game_message("abcdefgh.sav");
    // Built with an empty name, then the field is overwritten directly. Exactly twelve characters
    // are copied, without the literal's terminator, so the check has to find the bad character in
    // a field that no zero byte ends.
    GameMessage twelve_dots = make_save_game_message("");
    std::memcpy(twelve_dots.bytes + 18, "abcdefgh..sv", GAME_CONTROL_NAME_LEN);
    GameMessage twelve_separated = make_list_choice_message(0, "");
    std::memcpy(twelve_separated.bytes + 18, "scenario\\nsc", GAME_CONTROL_NAME_LEN);
    // Some limits depend on other fields. An empty name passes with list choice 1 but not with 0;
    // a file check takes a value of 2 at step 2 but not at step 3. "abcdefghijkl" is refused as a
    // scenario at 12 letters, though "eldenmil.nsc" is as long, since its extension is not part of
    // the 11 allowed. A time limit of 200 passes because the handler bounds it.
    const Case cases[] = {
        {make_game_control_message(GC_OPTIONS, 3, 0, 0, 0), false, "field rules level out of range (3)"},
        {make_game_control_message(GC_OPTIONS, 0, 2, 0, 0), false, "field full visibility out of range (2)"},
        {make_game_control_message(GC_OPTIONS, 0, 0, 4, 0), false, "field sight and fire out of range (4)"},
        {make_game_control_message(GC_OPTIONS, 2, 1, 3, 200), true, ""},
        {make_game_control_message(12, 0, 0, 0, 0), false, "field sub-operation out of range (12)"},
        {make_question_answer_message(103, 7), true, ""},
        {make_question_answer_message(103, -1), false, "field answer out of range (-1)"},
        {make_save_game_message("game1.sav"), true, ""},
        {make_list_choice_message(0, "ashford.nsc"), true, ""},
        {make_list_choice_message(1, ""), true, ""},  // the guest lacks the scenario
        {make_list_choice_message(0, ""), false, "file name that is not a plain name of letters and digits"},
        {make_load_saved_game_message("..sav"), false, "file name that is not a plain name of letters and digits"},
        {make_save_game_message("a/b.sav"), false, "file name that is not a plain name of letters and digits"},
        {make_file_check_message(1, 2, "x\\y"), false, "file name that is not a plain name of letters and digits"},
        {make_save_game_message("a.b.c"), false, "file name that is not a plain name of letters and digits"},
        {make_save_game_message(""), false, "file name that is not a plain name of letters and digits"},
        {twelve, true, ""},
        {make_list_choice_message(0, "eldenmil.nsc"), true, ""},
        {twelve_dots, false, "file name that is not a plain name of letters and digits"},
        {twelve_separated, false, "file name that is not a plain name of letters and digits"},
        // The host's choices on the lists as another program could craft them.
        {make_game_control_message(GC_SIDE_BUTTON, 0, 1, 0, 0), true, ""},
        {make_game_control_message(GC_SIDE_BUTTON, 0, 2, 0, 0), false, "field side out of range (2)"},
        {make_game_control_message(GC_SIDE_BUTTON, 0, 255, 0, 0), false, "field side out of range (255)"},
        {make_game_control_message(GC_SIDE_BUTTON, 2, 0, 0, 0), false, "field sender out of range (2)"},
        {make_list_choice_message(2, "ashford"), false, "field list choice out of range (2)"},
        {make_list_choice_message(0, "..\\ashford"), false, "file name that is not a plain name of letters and digits"},
        {make_list_choice_message(0, "abcdefghijkl"), false, "scenario name longer than 11 letters and digits"},
        {make_list_choice_message(0, "abcdefghijk"), true, ""},
        // The scenario check: only its compare, the sum's parts and the answer travel.
        {make_file_check_message(0, 0, "ashford"), false, "field check step out of range (0)"},
        {make_file_check_message(4, 0, "ashford"), false, "field check step out of range (4)"},
        {make_file_check_message(1, 0, "abcdefghijkl"), false, "scenario name longer than 11 letters and digits"},
        {make_file_check_message(3, 1, "00c0ffee"), true, ""},
        {make_file_check_message(3, 2, "00c0ffee"), false, "field check value out of range (2)"},
        {make_file_check_message(2, 2, "dummy"), true, ""},
        {make_file_check_message(2, 3, "dummy"), false, "field check value out of range (3)"},
    };
    // The field starts at byte 18 and holds 12 characters, so its last byte is 18 + 11 = 29.
    // Finding the 'v' there shows that the builder gives up no character for a terminator.
    EXPECT_EQ(twelve.bytes[29], 'v') << "the name fills its field";
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(accepted(c.message, &why), c.ok) << c.why;
        // The reason is compared as well as the verdict, so a message refused on account of the
        // wrong field still fails the test.
        EXPECT_EQ(why, c.why);
    }
}

TEST_F(ControlMessages, RecipientsOfTheBuildersAndTheSaveRequestOnlyBetweenTwoMachines)
{
    // The recipients follow from the sub-operation: a battle choice goes to every machine, the
    // sender included, while a file check or a list choice goes to the others only.
    EXPECT_EQ(make_game_control_message(GC_BATTLE_CHOICE, 0, 0, 0, 0).recipients(), TO_ALL_MACHINES);
    EXPECT_EQ(make_game_control_message(GC_FILE_CHECK, 0, 0, 0, 0).recipients(), TO_OTHER_MACHINES);
    EXPECT_EQ(make_list_choice_message(1, "a").recipients(), TO_OTHER_MACHINES);
    // With one machine there is nobody to ask, so the broadcasts must leave both the link and this
    // machine's own queue untouched.
    gNumMachines = 1;
    broadcast_save_game("game1.sav");
    broadcast_load_saved_game("game1.sav");
    EXPECT_TRUE(g_to_link.empty());
    EXPECT_TRUE(game_message_queue_empty());
    gNumMachines = 2;
    broadcast_save_game("game1.sav");
    ASSERT_EQ(g_to_link.size(), 1u);
    EXPECT_EQ(g_to_link[0].get_int(12), GC_SAVE_GAME);
    // One byte more than the field, since a name of twelve characters leaves no room in it for the
    // terminator.
    char name[GAME_CONTROL_NAME_LEN + 1];
    decode_payload<GameControlPayload>(g_to_link[0]).name(name);
    EXPECT_STREQ(name, "game1.sav");
    EXPECT_TRUE(game_message_queue_empty()) << "the saving machine saves itself";
}

TEST_F(ControlMessages, ANewGameIsTakenOnlyDuringABattleAndOnlyItLeavesTheBattleForTheChoice)
{
    // With BattlePhase 0 no battle is in play, so the New game message is dropped and queues
    // nothing.
    CurrentPhase = PHASE_TITLE_MENU;
    BattlePhase = 0;
    handle_game_control_message(decode_payload<GameControlPayload>(make_game_control_message(GC_NEW_GAME, 0, 0, 0, 0)));
    EXPECT_TRUE(game_message_queue_empty());
    BattlePhase = PHASE_SECOND_PART;
    CurrentPhase = PHASE_SECOND_PART;
    const auto choice = decode_payload<GameControlPayload>(make_game_control_message(GC_BATTLE_CHOICE, 0, 0, 0, 0));
    // The battle choice is tried first without a New game before it. The same kind of message is
    // taken further down, so the difference lies in what handling New game changes.
    handle_game_control_message(choice);
    EXPECT_EQ(CurrentPhase, PHASE_SECOND_PART) << "no battle choice in play without a New game";
    net_game = 1;  // between two players both go on to the choice
    handle_game_control_message(decode_payload<GameControlPayload>(make_game_control_message(GC_NEW_GAME, 0, 0, 0, 0)));
    // Handling New game does not move to the list by itself: it queues a battle choice, and
    // handling that one changes the phase.
    const GameMessage sent = pop_game_message();
    EXPECT_EQ(sent.type(), 'G');
    EXPECT_EQ(sent.get_int(12), GC_BATTLE_CHOICE);
    handle_game_control_message(decode_payload<GameControlPayload>(sent));
    EXPECT_EQ(CurrentPhase, PHASE_BATTLE_LIST);
}

TEST_F(ControlMessages, SavesAndLoadsTakeOnlyBaseNamesOfEightLettersAndDigits)
{
    // The rule the cases mark out: one to eight letters or digits, then optionally a single dot
    // and an extension of at most three. "abcdefgh" passes without an extension, "abcdefghi" fails
    // at nine letters and "game1.save" at four after the dot.
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"game1.sav", true}, {"abcdefgh.sav", true}, {"abcdefgh", true}, {"a.b", true},
        {"abcdefghi.sav", false}, {"abcdefghi", false}, {"game1.save", false}, {"", false},
        {"..sav", false}, {"a/b.sav", false}, {"a.b.c", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_saved_game_base_name(c.name), c.ok) << c.name;
    }
    // A name too long is refused before anything changes: the list screen stays.
    CurrentPhase = PHASE_BATTLE_LIST;
    // Nine letters, a dot and two more make twelve characters, so the name fits the field uncut
    // and the handler sees the base that is one letter too long.
    handle_game_control_message(decode_payload<GameControlPayload>(make_load_saved_game_message("abcdefghi.sv")));
    EXPECT_EQ(CurrentPhase, PHASE_BATTLE_LIST);
}

TEST_F(ControlMessages, OptionsOutOfRangeAreKeptWithinTheirRanges)
{
    CurrentPhase = PHASE_CAMPAIGN_LIST;
    // The message goes straight to the handler, past the check that would refuse it, so the
    // handler must bound the values itself: level 9 becomes 2, visibility 5 becomes 1, and 7 for
    // sight and fire sets both flags. The limit of 10 is in range and stays.
    handle_game_control_message(
        decode_payload<GameControlPayload>(make_game_control_message(GC_OPTIONS, 9, 5, 7, 10)));
    EXPECT_EQ(play_level, 2);
    EXPECT_EQ(FOW, 1);
    EXPECT_EQ(LOF, 1);
    EXPECT_EQ(LOS, 1);
    EXPECT_EQ(time_limit, 10);
}

// Messages waiting to arrive, handed out from the front by the receive hook below.
std::vector<GameMessage> g_from_link;

TEST_F(ControlMessages, EachMachineTakesOnlyWhatTheOtherMaySendOnEveryLinkKind)
{
    // The hook returns nothing, so an empty link shows only in that the message and the slot are
    // left as the caller set them. Writing to either when the list is empty would look like
    // another arrival.
    link_hooks.net_receive_message = [](GameMessage& out, int& slot) {
        if (!g_from_link.empty()) {
            out = g_from_link.front();
            g_from_link.erase(g_from_link.begin());
            slot = 1;
        }
    };
    // Every case gets all of these, whichever side would really send them. The order counts, as
    // the queue is compared in sequence. Two list choices and two file checks go in, yet no case
    // expects more than one of each: the host's message and the guest's answer share a
    // sub-operation and are told apart by their other fields.
    const GameMessage sent[] = {
        make_options_message(),
        make_save_game_message("game1.sav"),
        make_load_saved_game_message("game1.sav"),
        make_game_control_message(GC_SIDE_BUTTON, 1, 0, 0, 0),
        make_list_choice_message(0, "ashford.nsc"),
        make_list_choice_message(1, ""),  // the guest lacks the scenario: its answer
        make_game_control_message(GC_BATTLE_CHOICE, 0, 0, 0, 0),
        make_file_check_message(1, 0, "ashford"),  // the host's compare
        make_file_check_message(2, 0, "dummy"),    // the guest's answer
        make_start_battle_message(0, "ashford", START_LIST_CHOICE),
        make_start_briefed_message("ashford"),
        make_chat_message("hello"),
    };
    const struct {
        int session;
        int guest;
        std::vector<int> queued;  // the sub-operations (-1 the chat) that reached the queue
    } cases[] = {
        // The host takes from the guest its answers, the battle choice and chat.
        {3, 0, {GC_LIST_CHOICE, GC_BATTLE_CHOICE, GC_FILE_CHECK, -1}},
        {0, 0, {GC_LIST_CHOICE, GC_BATTLE_CHOICE, GC_FILE_CHECK, -1}},
        // The guest takes from the host all but the guest's own answers.
        {3, 1, {GC_OPTIONS, GC_SAVE_GAME, GC_LOAD_GAME, GC_SIDE_BUTTON, GC_LIST_CHOICE, GC_BATTLE_CHOICE,
                GC_FILE_CHECK, GC_START_BATTLE, GC_START_BRIEFED, -1}},
        // A machine that reads an e-mail file takes the set-up the file holds;
        // no file holds a save, a load, the screens' steps or the file check.
        {2, 1, {GC_OPTIONS, GC_SIDE_BUTTON, GC_LIST_CHOICE, GC_START_BATTLE, -1}},
        {2, 0, {GC_LIST_CHOICE, -1}},
    };
    CurrentPhase = PHASE_BATTLE_LIST;  // where chat is kept before the battle
    for (const auto& c : cases) {
        // Clears what the previous case left, so that its messages are not counted under the next
        // link kind.
        reset_message_layer();
        gNumMachines = 2;
        gSessionType = c.session;
        net_guest = c.guest;
        for (GameMessage m : sent) {
            g_from_link.push_back(wire(m));
        }
        // A single call has to drain the link: the chat line goes in last and is expected in every
        // case.
        pull_incoming_messages();
        std::vector<int> queued;
        while (!game_message_queue_empty()) {
            const GameMessage m = pop_game_message();
            queued.push_back(m.type() == 'G' ? m.get_int(12) : -1);
        }
        EXPECT_EQ(queued, c.queued) << "link kind " << c.session << ", guest " << c.guest;
    }
    // Back to one machine without a link, so that later tests do not inherit the guest's role or
    // the e-mail session.
    gNumMachines = 1;
    gSessionType = 0;
    net_guest = 0;
}

// A game at one machine, hot seat too, ends at the title; hot seat's link is
// closed, so that nothing of it is left for the game that follows.
TEST_F(ControlMessages, ANewGameAtOneMachineEndsTheBattleAtTheTitle)
{
    // Static so that the hook, a lambda without captures, can count in it. The initialiser runs
    // only once per process, hence the separate assignment that follows.
    static int closed = 0;
    closed = 0;
    link_hooks.close_network_link = [] { ++closed; };
    const struct {
        const char* what;
        int game_type;
        int session;
        int net;
        int closes;
    } cases[] = {
        {"a battle against the computer", 0, 0, 0, 0},
        {"hot seat", 3, SESSION_HOT_SEAT, 1, 1},
    };
    for (const auto& c : cases) {
        closed = 0;
        GameType = c.game_type;
        gSessionType = c.session;
        net_game = c.net;
        // Hot seat counts two machines here although it is played at one, and net_game is set too.
        // The empty queue and link checked below therefore show that the handler does not go by
        // these two alone.
        gNumMachines = c.net ? 2 : 1;
        BattlePhase = PHASE_FIRST_PART;
        CurrentPhase = PHASE_FIRST_PART;
        handle_game_control_message(
            decode_payload<GameControlPayload>(make_game_control_message(GC_NEW_GAME, 0, 0, 0, 0)));
        EXPECT_EQ(CurrentPhase, PHASE_TITLE_MENU) << c.what;
        EXPECT_EQ(BattlePhase, 0) << c.what;
        EXPECT_EQ(GameType, 6) << c.what;
        EXPECT_EQ(closed, c.closes) << c.what;
        EXPECT_TRUE(game_message_queue_empty()) << c.what << ": nothing is sent";
        EXPECT_TRUE(g_to_link.empty()) << c.what;
    }
}

TEST_F(ControlMessages, AChatLineIsCutInsideItsFieldAndReachesTheChatWithItsSide)
{
    static std::string seen;
    // Starts at a value the test never expects, so the 1 checked below proves that the hook was
    // called.
    static int seen_side = -5;
    shell_hooks.add_chat_line = [](const char* text, int side) {
        seen = text;
        seen_side = side;
    };
    // The builder is given only the text; the side that reaches the chat hook comes from this
    // global.
    humanside = 1;
    // Of the 120 characters 79 arrive, the field's last byte being kept for the terminator.
    const GameMessage m = make_chat_message(std::string(120, 'x').c_str());
    ASSERT_TRUE(accepted(m));
    handle_chat_message(decode_payload<ChatPayload>(m));
    EXPECT_EQ(seen, std::string(79, 'x'));
    EXPECT_EQ(seen_side, 1);
    // Unlike a file name, which may fill its field to the last byte, a chat line must have its
    // terminator inside the field. Overwriting the whole field from byte 12 on leaves no zero in
    // it, and the check refuses the message.
    GameMessage unterminated = m;
    std::memset(unterminated.bytes + 12, 'y', CHAT_LINE_BYTES);
    EXPECT_FALSE(accepted(unterminated));
}

}  // namespace
