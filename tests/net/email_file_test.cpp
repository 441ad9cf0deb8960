// The e-mail game file: its text encoding, the strict reader, which messages
// are written, the reading of a received file with the queue's room, and the
// file handed on at the end of a turn.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/vok/vok_support.h"
#include "net/email_codec.h"
#include "net/email_link.h"
#include "net/link_hooks.h"
#include "net/link_switch.h"
#include "net/session.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/unit_actions.h"
#include "tests/data/game_path_fixture.h"
#include "tests/rules/question_recorder.h"

namespace {

// A message of every type the game sends, with its payload filled.
std::vector<GameMessage> one_of_each_type()
{
    // The table drives the list, so a type added to it is tested without a change here. One more
    // message, of bits all set, is put at the end for the codec's upper limit.
    std::vector<GameMessage> all;
    for (const MessageTypeRow& row : gMessageTypeTable) {
        GameMessage m = blank_game_message(row.letter, 3);
        m.bytes[2] = GAME_MESSAGE_MARK;
        m.set_recipients(TO_ALL_MACHINES);
        // The payload starts at byte 12 and the filling stops before byte 96, whatever length the
        // row gives. The pattern differs from byte to byte, so swapped or shifted bytes show up:
        // for 'K' (75), byte 12 gets 12 * 37 + 75 = 519, cut to 7.
        for (int i = 12; i < 12 + row.payload_length && i < 96; ++i) {
            m.bytes[i] = static_cast<std::uint8_t>(i * 37 + row.letter);
        }
        m.set_stamp(0xFEDCBA98u);
        m.set_wire_size(row.payload_length + 16);
        all.push_back(m);
    }
    // With its bits all set, each full group of six is 63, which encodes as the top character 'y'
    // (58 + 63 = 121).
    GameMessage ones{};
    for (std::uint8_t& b : ones.bytes) {
        b = 0xFF;
    }
    all.push_back(ones);
    return all;
}

TEST(EmailCodec, EveryMessageTypeComesBackByteForByteInTwoLinesOfTheEncoding)
{
    for (const GameMessage& m : one_of_each_type()) {
        const std::string record = encode_email_record(m);
        // A character carries six bits, so 100 bytes (800 bits) need 133 full characters and one
        // more for the last two bits. These 134 are split into lines of 70 and 64, and the two
        // line breaks make 136.
        ASSERT_EQ(record.size(), 136u);
        EXPECT_EQ(record.find('\n'), 70u);
        EXPECT_EQ(record.back(), '\n');
        for (const char c : record) {
            EXPECT_TRUE(c == '\n' || (c >= ':' && c <= 'y')) << static_cast<int>(c);
        }
        // The record is given twice, so the first read must also leave the reader exactly at the
        // start of the next record. After both, the text has to finish as a normal end, not as a
        // fault, with four lines counted.
        EmailRecordReader reader(record + record);
        GameMessage back{};
        std::string error;
        ASSERT_EQ(reader.next(back, &error), EmailRecordReader::Record) << error;
        EXPECT_EQ(std::memcmp(back.bytes, m.bytes, GAME_MESSAGE_SIZE), 0) << m.type();
        ASSERT_EQ(reader.next(back, &error), EmailRecordReader::Record) << error;
        EXPECT_EQ(reader.next(back, &error), EmailRecordReader::End);
        EXPECT_EQ(reader.line(), 4);
    }
}

TEST(EmailCodec, KnownCharactersOfAControlMessageAndOfZeroBytes)
{
    // The encoder writes bare characters here, with neither line breaks nor a terminator, so the
    // strings below are built with an explicit length.
    char chars[EMAIL_RECORD_CHARS];
    encode_email_chars(GameMessage{}, chars);
    EXPECT_EQ(std::string(chars, EMAIL_RECORD_CHARS), std::string(EMAIL_RECORD_CHARS, ':'));

    GameMessage g{};
    // Bits are taken from the high end: 71 is 01000111, whose first six bits are 17, giving 58 +
    // 17 = 'K'. The remaining 11 is filled with zeros to 110000, or 48, giving 58 + 48 = 'j'.
    g.bytes[0] = 71;
    encode_email_chars(g, chars);
    EXPECT_EQ(std::string(chars, 4), "Kj::");
    // The last character holds byte 99's two low bits.
    const char last[] = {':', 'J', 'Z', 'j'};
    for (int low = 0; low < 4; ++low) {
        // The six high bits of byte 99 are set but belong to character 132, so they must not show
        // in the last one. The two low bits stand at the top of their group: 0, 16, 32 and 48
        // added to ':' give ':', 'J', 'Z' and 'j'.
        g.bytes[99] = static_cast<std::uint8_t>(0xFC | low);
        encode_email_chars(g, chars);
        EXPECT_EQ(chars[133], last[low]);
    }
}

TEST(EmailCodec, DamagedFilesAreRefusedNamingTheirLine)
{
    const std::string good = encode_email_record(one_of_each_type()[0]);
    std::string bad_char = good;
    bad_char[75] = 'z';  // past the encoding's last character
    std::string bad_last = good;
    // Index 134 is character 64 of the second line. 'K' stands for 17, or 010001, which has a bit
    // set below the two that the last character may use, so it is refused although it lies within
    // the encoding's range.
    bad_last[134] = 'K';  // the record's last character carries two bits only
    struct Case {
        const char* what;
        std::string text;
        const char* fault;
    };
    const Case cases[] = {
        {"a short first line", good + good.substr(1), "line 3: the line has 69 characters, not 70"},
        {"a long second line", good + good.substr(0, 71) + ":" + good.substr(71),
         "line 4: the line has 65 characters, not 64"},
        {"a character outside the encoding", good + bad_char, "line 4: character 5 is not one of the encoding"},
        {"a last character of bits it cannot hold", bad_last, "line 2: character 64 is not one of the encoding"},
        {"a record of one line", good + good.substr(0, 71), "line 3: the record's second line is missing"},
        {"a line without its line break", good.substr(0, 135), "line 2: the line has no line break"},
        {"a blank line", good + "\n" + good, "line 3: the line has 0 characters, not 70"},
    };
    for (const Case& c : cases) {
        // The -1 shows that a refused text leaves the caller's count alone, even where a whole
        // good record comes before the fault.
        int records = -1;
        std::string error;
        EXPECT_FALSE(check_email_text(c.text, &records, &error)) << c.what;
        EXPECT_EQ(error, c.fault) << c.what;
        EXPECT_EQ(records, -1) << c.what;
    }
    // A file written with CR LF line ends reads as well.
    std::string crlf = good;
    // Index 70 is the first line break, so the CR lands just before it. The size is read again for
    // the second insertion because the first has moved the final line break by one. A plain record
    // follows in the check, so both kinds of line end are accepted in one text.
    crlf.insert(70, "\r");
    crlf.insert(crlf.size() - 1, "\r");
    int records = 0;
    EXPECT_TRUE(check_email_text(crlf + good, &records, nullptr));
    EXPECT_EQ(records, 2);
}

// Gives each test a game folder with the link hooks installed and message boxes answered with OK.
// The boxes' texts are kept in g_asked, where the tests look for what the player was told.
class EmailLink : public GamePathFixture {
protected:
    void SetUp() override
    {
        GamePathFixture::SetUp();
        folder(FOLDER_NETSAVES);
        install_link_hooks();
        install_question_recorder(BOX_OK);
    }

    static GameMessage control(int sub_op, int b18 = 0)
    {
        // The sub-operation can be read back as the integer at byte 12, and b18 is the byte at 18,
        // the side in a side choice. The mark is set by hand because these messages are encoded or
        // sent without passing through the message layer.
        GameMessage m = make_game_control_message(sub_op, 0, b18, 0, 0);
        m.bytes[2] = GAME_MESSAGE_MARK;
        return m;
    }
    static GameMessage chat(const char* text)
    {
        GameMessage m = make_chat_message(text);
        m.bytes[2] = GAME_MESSAGE_MARK;
        return m;
    }

    // The types of the records of a file of the netsaves folder, with the
    // side of a side choice after its letter.
    std::string records_of(const std::string& name) const
    {
        EmailRecordReader reader(read_file(FOLDER_NETSAVES, name));
        std::string letters;
        GameMessage m{};
        // The loop stops at a fault just as at the end, without reporting it, so a damaged file
        // shows up as a string that is too short.
        while (reader.next(m, nullptr) == EmailRecordReader::Record) {
            letters += m.type();
            if (m.type() == 'G') {
                // The number is the control message's sub-operation: control(4) adds "G4" to the
                // string.
                letters += std::to_string(m.get_int(12));
            }
        }
        return letters;
    }
};

// Side and list choices are held back until the start (6) is sent, since the player may still
// change them. The chat and control 4 go into the file as they are sent, which is why both come
// before "G2G3G6" although the first choices were made earlier.
TEST_F(EmailLink, WritesTheLastSideAndListChoiceWithTheStartAndLeavesOutTheScreensSteps)
{
    gSessionType = SESSION_EMAIL;
    ASSERT_EQ(host_network_game(SESSION_EMAIL), 0);
    EXPECT_EQ(gNumMachines, 2);
    EXPECT_EQ(net_game, 1);
    EXPECT_EQ(net_guest, 0);
    // None of these sub-operations may leave a record; the expected string below has no trace of
    // them.
    for (const int op : {0, 1, 5, 8, 9, 10}) {
        net_send_message(control(op), 1);
    }
    net_send_message(control(2, 1), 1);
    net_send_message(control(3), 1);
    net_send_message(chat("hello"), 1);
    net_send_message(control(2, 0), 1);  // the player changes his mind
    net_send_message(control(4), 1);
    net_send_message(control(6), 1);
    // Paused by hand so that the effect of control 7 can be seen: it resumes the reading here and
    // is not written to the file.
    gEmailReadPaused = 1;
    net_send_message(control(7), 1);
    EXPECT_EQ(gEmailReadPaused, 0);
    net_send_message(make_end_turn_message(0, -1), 1);
    close_network_link();
    EXPECT_EQ(gNumMachines, 1);
    EXPECT_EQ(gSessionType, 0);  // no link of any kind is left
    EXPECT_EQ(records_of(EMAIL_TEMP_FILE), "KG4G2G3G6T");
    EmailRecordReader reader(read_file(FOLDER_NETSAVES, EMAIL_TEMP_FILE));
    GameMessage m{};
    // The third record of "KG4G2G3G6T" is the side choice, so m is left holding it after the loop.
    // Its byte 18 must be the later choice 0, not the earlier 1.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(reader.next(m, nullptr), EmailRecordReader::Record);
    }
    EXPECT_EQ(m.bytes[18], 0) << "the last side choice";
}

TEST_F(EmailLink, AFileThatCannotBeCreatedIsReportedAndHostingFails)
{
    // A plain file of the folder's name makes it impossible to create anything below that path, so
    // the opening fails whatever rights the test runs with.
    std::filesystem::remove_all(folder(FOLDER_NETSAVES));
    std::ofstream(root_ / "netsaves") << "a file where the folder should be";
    EXPECT_EQ(host_network_game(SESSION_EMAIL), -1);
    EXPECT_EQ(gEmailFileMode, EMAIL_CLOSED);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0].text, "Sorry.  Could not open email file for writing.");
    EXPECT_EQ(g_asked[0].caption, "Error");
}

TEST_F(EmailLink, AReceivedFileReadsOnlyWhileTheQueueHasRoomAndThenTurnsToWriting)
{
    // More lines than the queue holds, fewer than a part's file may.
    constexpr int kLines = 120;
    std::string text;
    // The lines are numbered so that the last text, together with the count, shows that none was
    // lost or read twice.
    for (int i = 0; i < kLines; ++i) {
        text += encode_email_record(chat(("line " + std::to_string(i)).c_str()));
    }
    write_file(FOLDER_NETSAVES, "duel.pbm", text);
    write_file(FOLDER_NETSAVES, "duel.sav", "");  // the game goes on from this machine's save
    CurrentPhase = PHASE_BATTLE_LIST;  // where chat is kept
    gSessionType = SESSION_EMAIL;
    ASSERT_EQ(join_network_game(SESSION_EMAIL), 0);
    ASSERT_EQ(open_email_file_for_reading("duel.pbm", nullptr), 0);
    EXPECT_STREQ(gEmailSaveName, "duel.sav");
    EXPECT_EQ(gEmailNewGame, 0);
    pull_incoming_messages();
    EXPECT_TRUE(game_message_queue_empty()) << "reading waits until it is unpaused";
    gEmailReadPaused = 0;
    pull_incoming_messages();
    // The pull stops at a full queue and leaves the remaining records in the file; had it read on,
    // they would have been counted as dropped.
    EXPECT_TRUE(game_message_queue_full());
    int seen = 0;
    std::string last;
    shell_hooks.add_chat_line = [](const char*, int) {};
    while (!game_message_queue_empty()) {
        const GameMessage m = pop_game_message();
        last = reinterpret_cast<const char*>(m.bytes + 12);
        ++seen;
        // Ten messages have been taken out, so this pull has room for a few more while older ones
        // still wait. The rest of the file is left for the pull after the loop, which also reaches
        // its end.
        if (seen == 10) {
            pull_incoming_messages();  // room again: the reading goes on where it stopped
        }
    }
    pull_incoming_messages();
    while (!game_message_queue_empty()) {
        // The text is copied into the string within this statement, while the popped message still
        // exists.
        last = reinterpret_cast<const char*>(pop_game_message().bytes + 12);
        ++seen;
    }
    EXPECT_EQ(seen, kLines);
    EXPECT_EQ(last, "line 119");
    EXPECT_EQ(gDroppedIncomingMessages, 0);
    EXPECT_EQ(gEmailFileMode, EMAIL_WRITING) << "at its end the reader opens the turn's own file";
    EXPECT_TRUE(std::filesystem::exists(folder(FOLDER_NETSAVES) / EMAIL_TEMP_FILE));
}

TEST_F(EmailLink, AReceivedNewGamePausesAfterItsStart)
{
    // The list choice of a scenario of all 12 characters the field holds, with no terminator.
    GameMessage chosen = control(3);
    std::memcpy(chosen.bytes + 18, "eldenmil.nsc", GAME_CONTROL_NAME_LEN);
    chosen.set_recipients(TO_OTHER_MACHINES);
    write_file(FOLDER_NETSAVES, "duel.pbm",
               encode_email_record(chat("before the start")) + encode_email_record(control(2, 1)) +
                   encode_email_record(chosen) + encode_email_record(control(6)) +
                   encode_email_record(chat("after the start")));
    CurrentPhase = PHASE_BATTLE_LIST;
    gSessionType = SESSION_EMAIL;
    join_network_game(SESSION_EMAIL);
    // There is no duel.sav beside the file, so it is opened as a new game, the case in which
    // reading pauses at the start record.
    ASSERT_EQ(open_email_file_for_reading("duel.pbm", nullptr), 0);
    gEmailReadPaused = 0;
    pull_incoming_messages();
    EXPECT_EQ(gDroppedIncomingMessages, 0);
    // The pops follow the file's order: chat, side choice, list choice, start. The chat written
    // after the start must still be in the file, not in the queue.
    EXPECT_EQ(pop_game_message().type(), 'K');
    EXPECT_EQ(pop_game_message().get_int(12), 2);
    // One byte longer than the field, because a name that fills all 12 characters needs its
    // terminator added when it is read out.
    char name[GAME_CONTROL_NAME_LEN + 1];
    decode_payload<GameControlPayload>(pop_game_message()).name(name);
    EXPECT_STREQ(name, "eldenmil.nsc");
    EXPECT_EQ(pop_game_message().get_int(12), 6);
    EXPECT_TRUE(game_message_queue_empty());
    EXPECT_EQ(gEmailReadPaused, 1);
}

TEST_F(EmailLink, DamagedOrWronglyNamedFilesAreRefusedWithNothingChanged)
{
    const std::string good = encode_email_record(chat("one"));
    write_file(FOLDER_NETSAVES, "cut.pbm", good + good.substr(0, 71));
    write_file(FOLDER_NETSAVES, "ok.pbm", good);
    struct Case {
        const char* name;
        const char* fault;  // the start of the reported fault
    };
    // Both kinds of separator are refused, as are another extension, a second dot and a base name
    // of 12 letters. The first case has a valid name and fails on its contents instead.
    const Case cases[] = {
        {"cut.pbm", "line 3: the record's second line is missing"},
        {"../ok.pbm", "is not the name"},
        {"sub\\ok.pbm", "is not the name"},
        {"ok.sav", "is not the name"},
        {"a.b.pbm", "is not the name"},
        {"missing.pbm", "missing.pbm: the file is not in the netsaves folder"},
        {"abcdefghijkl.pbm", "is not the name"},
    };
    gSessionType = SESSION_EMAIL;
    // Hosting first puts the link in writing mode, so the loop can tell a refusal that leaves the
    // open turn file alone from one that closes it.
    ASSERT_EQ(host_network_game(SESSION_EMAIL), 0);
    std::memcpy(gEmailSaveName, "old.sav", 8);
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(open_email_file_for_reading(c.name, &error), -1) << c.name;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(gEmailFileMode, EMAIL_WRITING) << c.name;
        EXPECT_STREQ(gEmailSaveName, "old.sav") << c.name;
    }
    ASSERT_FALSE(g_asked.empty());
    // Searching backwards from position 0 can match nowhere but at the start, so this tests how
    // the text begins.
    EXPECT_EQ(g_asked[0].text.rfind("Invalid email file\n", 0), 0u);
}

// A well-encoded file with one record that is no message a machine sends is
// refused whole when it is opened, naming the record's first line: nothing
// of it is read, not even the records before the fault.
TEST_F(EmailLink, AMalformedRecordRefusesTheWholeFileNamingItsLine)
{
    // The field is cleared first, so the zero bytes left after a short name end it. The name must
    // not be longer than the field, as its length is not checked here.
    const auto named = [](int sub_op, const char* name) {
        GameMessage m = control(sub_op);
        std::memset(m.bytes + 18, 0, GAME_CONTROL_NAME_LEN);
        std::memcpy(m.bytes + 18, name, std::strlen(name));
        return m;
    };
    GameMessage endless_chat = chat("x");
    // Fills the whole text field, overwriting the terminator that the chat message was made with.
    std::memset(endless_chat.bytes + 12, 'a', CHAT_LINE_BYTES);
    GameMessage unknown = chat("x");
    unknown.set_type('Z');
    GameMessage lost_unit = make_move_message(-4, 1010, MOVE_PLAIN, 1);
    lost_unit.bytes[2] = GAME_MESSAGE_MARK;
    GameMessage tie = make_email_tie_record(EmailTie{});
    GameMessage start = control(GC_START_BATTLE);
    GameMessage early_move = make_move_message(2, 1010, 0, 1);
    early_move.bytes[2] = GAME_MESSAGE_MARK;
    const std::string good = encode_email_record(chat("hello"));
    const struct {
        const char* what;
        std::string text;
        bool new_game;
        const char* fault;
    } cases[] = {
        {"a save over a file beyond the folder", good + encode_email_record(named(GC_SAVE_GAME, "..\\x.sav")), false,
         "line 3: file name that is not a plain name"},
        {"a list choice with a separator", good + encode_email_record(named(GC_LIST_CHOICE, "a/b")), false,
         "line 3: file name that is not a plain name"},
        {"a chat line without its end", good + encode_email_record(endless_chat), false,
         "line 3: chat line without its terminator"},
        {"a record of no message type", good + encode_email_record(unknown) + good, false,
         "line 3: unknown message type"},
        {"an order of a unit no table holds", good + encode_email_record(lost_unit), false,
         "line 3: field unit out of range (-4)"},
        {"two ties", good + encode_email_record(tie) + encode_email_record(tie), false,
         "line 5: a second record ties the file"},
        {"an order before a new game's start", encode_email_record(early_move) + encode_email_record(start),
         true, "line 1: an order comes before the new game's start"},
        {"a last record of one line", good + good + good.substr(0, 71), false,
         "line 5: the record's second line is missing"},
    };
    gSessionType = SESSION_EMAIL;
    ASSERT_EQ(host_network_game(SESSION_EMAIL), 0);
    std::memcpy(gEmailSaveName, "old.sav", 8);
    for (const auto& c : cases) {
        // Whether duel.sav exists decides if the file is read as a new game or as a continued one.
        // It is set up afresh for each case, as the previous one may have left it either way.
        if (c.new_game) {
            std::filesystem::remove(folder(FOLDER_NETSAVES) / "duel.sav");
        } else {
            write_file(FOLDER_NETSAVES, "duel.sav", "");
        }
        write_file(FOLDER_NETSAVES, "duel.pbm", c.text);
        std::string error;
        EXPECT_EQ(open_email_file_for_reading("duel.pbm", &error), -1) << c.what;
        EXPECT_NE(error.find("duel.pbm: " + std::string(c.fault)), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(gEmailFileMode, EMAIL_WRITING) << c.what;
        EXPECT_STREQ(gEmailSaveName, "old.sav") << c.what;
        // Reading is resumed on purpose: if the refused file had been kept open, its good first
        // record would now reach the queue.
        gEmailReadPaused = 0;
        pull_incoming_messages();
        EXPECT_TRUE(game_message_queue_empty()) << c.what;
    }
}

TEST_F(EmailLink, TheSaveNameIsAskedBeforeTheEndOfTurnGoesOutAndACancelSendsNothing)
{
    gSessionType = SESSION_EMAIL;
    ASSERT_EQ(host_network_game(SESSION_EMAIL), 0);
    // A chooser that returns 0 stands for a cancel. The end of turn must then be neither queued
    // for this machine nor written to the file.
    set_email_name_chooser([](char*, int) { return 0; });
    EXPECT_EQ(send_end_of_turn(0, -1), 0);
    EXPECT_TRUE(game_message_queue_empty());
    EXPECT_EQ(records_of(EMAIL_TEMP_FILE), "");

    // Here the chooser reports success, so it is the check of the name itself that has to stop the
    // turn. The save name stays empty, and the next attempt asks again.
    set_email_name_chooser([](char* name, int size) {
        (void)std::snprintf(name, static_cast<std::size_t>(size), "..\\x");
        return 1;
    });
    EXPECT_EQ(send_end_of_turn(0, -1), 0) << "a name that would leave the folder";
    EXPECT_STREQ(gEmailSaveName, "");

    // "temp" would have the turn's own file deleted at the end of the turn.
    set_email_name_chooser([](char* name, int size) {
        (void)std::snprintf(name, static_cast<std::size_t>(size), "temp");
        return 1;
    });
    // Emptied so that the last box examined below comes from this attempt and not from the refused
    // name before it.
    g_asked.clear();
    EXPECT_EQ(send_end_of_turn(0, -1), 0);
    EXPECT_STREQ(gEmailSaveName, "");
    ASSERT_FALSE(g_asked.empty());
    EXPECT_NE(g_asked.back().text.find("kept for the e-mail game's own turn file"), std::string::npos)
        << g_asked.back().text;

    set_email_name_chooser([](char* name, int size) {
        (void)std::snprintf(name, static_cast<std::size_t>(size), "duel");
        return 1;
    });
    // With a usable name the extension is added, and the same call queues the end of turn here and
    // writes it to the file. The file holds a single "T", so the three refused attempts left
    // nothing behind.
    EXPECT_EQ(send_end_of_turn(0, -1), 1);
    EXPECT_STREQ(gEmailSaveName, "duel.sav");
    EXPECT_FALSE(game_message_queue_empty());
    EXPECT_EQ(records_of(EMAIL_TEMP_FILE), "T");
}

TEST_F(EmailLink, ATurnWhoseSaveFailedIsNotHandedOnAndThePlayerIsToldSo)
{
    ASSERT_EQ(host_network_game(SESSION_EMAIL), 0);
    (void)std::snprintf(gEmailSaveName, sizeof gEmailSaveName, "duel.sav");
    // The save's index cannot be written where a folder of its name stands.
    std::filesystem::create_directory(folder(FOLDER_NETSAVES) / "duel.sav");
    g_asked.clear();
    // The save has to succeed before the turn file gets its final name. Otherwise the opponent
    // could receive a turn that this machine has no matching save for.
    EXPECT_FALSE(finish_email_turn());
    EXPECT_FALSE(std::filesystem::exists(folder(FOLDER_NETSAVES) / "duel.pbm"));
    bool told = false;
    // The notice may be any of the boxes shown, so all are searched. None may mention temp.pbm,
    // which would invite the player to send a turn that was not saved.
    for (const AskedQuestion& q : g_asked) {
        told = told || q.text.find("could not be saved as duel.sav") != std::string::npos;
        EXPECT_EQ(q.text.find("temp.pbm"), std::string::npos) << "no file to send: " << q.text;
    }
    EXPECT_TRUE(told);
}

}  // namespace
