// The game message: its wire layout, the codec of every payload, and the
// check of messages that arrive from a link.
#include "rules/game_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/map.h"
#include "data/vok/vok_tables.h"

namespace {

// An int fills four bytes with the low byte first, so 0x11223344 written at offset 8 gives 44 33
// 22 11 in bytes 8 to 11. Checking single bytes as well as get_int matters: a setter and getter
// that shared the wrong byte order would still agree with each other.
TEST(GameMessage, IntsAreLittleEndianAndTheTypeTableGivesWireSizes)
{
    GameMessage m{};
    m.set_int(8, 0x11223344);
    EXPECT_EQ(m.bytes[8], 0x44);
    EXPECT_EQ(m.bytes[11], 0x11);
    // -2 is FE FF FF FF on the wire, so the sign shows in the last byte, 15.
    m.set_int(12, -2);
    EXPECT_EQ(m.get_int(12), -2);
    EXPECT_EQ(m.bytes[15], 0xFF);

    // The sizes are part of the format both machines share, so a changed row here means a changed
    // protocol. A letter without a row gives -1, and so does the zero letter of an empty message.
    const struct {
        char letter;
        int size;
    } sizes[] = {{'M', 36}, {'F', 20}, {'A', 52}, {'D', 28}, {'R', 28}, {'Y', 24}, {'B', 24}, {'C', 28},
                 {'N', 20}, {'T', 24}, {'E', 20}, {'G', 36}, {'K', 97}, {'Q', -1}, {'\0', -1}};
    for (const auto& s : sizes) {
        EXPECT_EQ(get_message_wire_size(s.letter), s.size) << s.letter;
    }
}

// The five fire values do not travel in array order. Element 0 goes third, so the ints at offsets
// 24 to 40 are elements 1, 2, 0, 3 and 4. The distinct values 10 to 14 make a swapped pair
// visible.
TEST(GameMessage, AttackPayloadKeepsTheWireOrderOfTheFireValues)
{
    CombatPayload p{};
    p.unit = 4;
    p.hex = 1207;
    p.kind = ATTACK_FIRE;
    for (int i = 0; i < 5; ++i) {
        p.fire_values[i] = 10 + i;
    }
    p.boost_steps = 3;
    GameMessage m = blank_game_message('A', 0);
    encode_payload(p, m);
    const int expected[] = {4, 1207, 0, 11, 12, 10, 13, 14, 3};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(m.get_int(12 + 4 * i), expected[i]) << "offset " << 12 + 4 * i;
    }
    // The round trip compares whole structs, so it also catches an encoder and decoder that
    // disagree on a field the offsets above do not reach.
    const CombatPayload back = decode_payload<CombatPayload>(m);
    EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0);
}

TEST(GameMessage, ControlAndChatPayloadsHoldBytesAndTexts)
{
    GameControlPayload g{};
    g.sub_op = 9;
    // The name fills bytes 18 to 29 completely. Byte 30 must stay 0, which shows that the encoder
    // does not spill a terminator past the field.
    g.set_name("SHILOH12.SAV");  // twelve characters: no terminator on the wire
    GameMessage m = blank_game_message('G', NO_NOTHING);
    encode_payload(g, m);
    EXPECT_EQ(m.get_int(12), 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.bytes + 18), 12), "SHILOH12.SAV");
    EXPECT_EQ(m.bytes[30], 0);
    // Thirteen bytes: the twelve of the wire and the terminator that name() has to add itself.
    char name[13];
    decode_payload<GameControlPayload>(m).name(name);
    EXPECT_STREQ(name, "SHILOH12.SAV");

    // The text starts at byte 12 and the side is a single byte at 92, not an int, so the line has
    // 80 bytes before it would run into the side.
    ChatPayload k{};
    std::strcpy(k.line, "Hold the ridge");
    k.side = 1;
    GameMessage c = blank_game_message('K', 0);
    encode_payload(k, c);
    EXPECT_STREQ(reinterpret_cast<const char*>(c.bytes + 12), "Hold the ridge");
    EXPECT_EQ(c.bytes[92], 1);
    EXPECT_EQ(decode_payload<ChatPayload>(c).side, 1);
}

// Messages as a peer could send them, each with the check's verdict.
class IncomingCheck : public testing::Test {
protected:
    // The counts are set below the allocated sizes on purpose: unit 3 and organisation 2 have
    // storage but are not in play, so the check must go by the counts. Hexes are numbered column
    // times 100 plus row, which makes 1909 the last one on this map of 20 by 10.
    void SetUp() override
    {
        allocate_unit_table(10, false);
        allocate_org_table(10, false);
        gNumUnits = 3;
        gNumOrgs = 2;
        gMapDesc.xsize = 20;
        gMapDesc.ysize = 10;
        gUnitDataTable[1].hex = 1207;
    }

    // Builds a message as it would look on arrival. The mark is written by hand because nothing
    // here passes through the sending code. The ints go in from offset 12, and the fields after
    // the last one keep their blank values.
    static GameMessage make(char letter, int unit, std::initializer_list<int> ints)
    {
        GameMessage m = blank_game_message(letter, unit);
        m.bytes[2] = GAME_MESSAGE_MARK;
        m.set_recipients(TO_OTHER_MACHINES);
        int offset = 12;
        for (const int v : ints) {
            m.set_int(offset, v);
            offset += 4;
        }
        return m;
    }
};

TEST_F(IncomingCheck, AcceptsWellFormedMessagesAndRefusesBrokenOnes)
{
    // The whole text field is filled with letters, so no zero ends it. Reading such a line as a
    // string would run on past the field.
    GameMessage chat_unterminated = make('K', 0, {});
    std::memset(chat_unterminated.bytes + 12, 'a', CHAT_LINE_BYTES);
    GameMessage chat_ok = make('K', 0, {});
    std::memcpy(chat_ok.bytes + 12, "hello", sizeof "hello");
    GameMessage chat_bad_side = chat_ok;
    // Side 7 is refused, while 2 below is let through as the value of a player who has not chosen
    // a side.
    chat_bad_side.bytes[92] = 7;
    GameMessage chat_no_side_yet = chat_ok;
    chat_no_side_yet.bytes[92] = 2;
    // A message for this machine alone is held here and gets other recipients before it is sent,
    // so this value must not arrive from a link.
    GameMessage held_on_wire = make('F', 1, {1});
    held_on_wire.set_recipients(TO_THIS_MACHINE);
    GameMessage no_mark = make('F', 1, {1});
    no_mark.bytes[2] = 0;
    // For sub-operation 2 the side stands in byte 18, where other sub-operations keep the first
    // letter of the name.
    GameMessage side_button = make('G', NO_NOTHING, {2});
    side_button.bytes[18] = 1;
    GameMessage side_button_bad = side_button;
    side_button_bad.bytes[18] = 2;

    // Each refused row breaks one rule and names a piece of the reason expected for it, so a
    // message turned down by the wrong test still fails. Row 1510 is column 15, row 10, one past
    // the last row. The attack rows carry unit 0 in the header and unit 1 in the payload.
    const struct {
        const char* what;
        GameMessage message;
        bool accepted;
        const char* reason;
    } cases[] = {
        {"move", make('M', 2, {2, 1507, 1}), true, ""},
        {"move of a unit past the table", make('M', 3, {3, 1507, 0}), false, "unit"},
        {"move to a column past the map", make('M', 1, {1, 10000, 0}), false, "destination hex"},
        {"move to a negative hex", make('M', 1, {1, -1, 0}), false, "destination hex"},
        {"move to the map's last hex", make('M', 1, {1, 1909, 0}), true, ""},
        {"move to a column off the map in play", make('M', 1, {1, 2005, 0}), false, "destination hex"},
        {"move to a row off the map in play", make('M', 1, {1, 1510, 0}), false, "destination hex"},
        {"move after a commander's replacement", make('M', 1, {1, 1507, 0, 1}), true, ""},
        {"move with a replacement flag of 2", make('M', 1, {1, 1507, 0, 2}), false, "leader replacement flag"},
        {"fire at a hex off the map in play", make('A', 0, {1, 2003, 0, 0, 0, 0, 0, 0, 0}), false, "target hex"},
        {"attack on the attacker's own hex", make('A', 0, {1, 1207, 2, 0, 0, 0, 0, 0, 0}), false, "own hex"},
        {"formation", make('F', 0, {0}), true, ""},
        {"negative unit", make('F', -1, {-1}), false, "unit"},
        {"fire", make('A', 0, {1, 1003, 0, 1, 2, 3, 4, 5, 0}), true, ""},
        {"charge", make('A', 0, {1, 1003, 3, 0, 0, 0, 0, 0, 3}), true, ""},
        {"unknown attack kind", make('A', 0, {1, 1003, 4, 0, 0, 0, 0, 0, 0}), false, "attack kind"},
        {"negative boost", make('A', 0, {1, 1003, 3, 0, 0, 0, 0, 0, -1}), false, "boost steps"},
        {"dig in", make('D', 1, {1, 1041, 0}), true, ""},
        {"engineer work", make('D', 1, {1, 0, 1}), true, ""},
        {"rest with a made-up supply level", make('R', 1, {1, 1045, 0}), false, "resupply amount"},
        {"rally", make('Y', 2, {2, 2}), true, ""},
        {"boost of huge steps", make('B', 2, {2, 1000000}), false, "boost steps"},
        {"attach", make('C', 1, {0, 1, 1}), true, ""},
        {"attach to a missing organisation", make('C', 1, {0, 1, 2}), false, "organisation"},
        {"exit", make('E', 2, {2}), true, ""},
        {"end of turn", make('T', 0, {1, 1041}), true, ""},
        {"end of turn of a third side", make('T', 0, {2, 1041}), false, "side"},
        {"game control", make('G', NO_NOTHING, {10}), true, ""},
        {"unknown sub-operation", make('G', NO_NOTHING, {11}), false, "sub-operation"},
        {"side button", side_button, true, ""},
        {"side button of a third side", side_button_bad, false, "side"},
        {"chat", chat_ok, true, ""},
        {"chat without terminator", chat_unterminated, false, "terminator"},
        {"chat from a third side", chat_bad_side, false, "side"},
        {"chat typed before a side was chosen", chat_no_side_yet, true, ""},
        {"no-action message", make('N', NO_NOTHING, {}), false, "unknown message type"},
        {"letter without a row", make('Q', 0, {}), false, "unknown message type"},
        {"held message on the wire", held_on_wire, false, "recipients"},
        {"header without its mark", no_mark, false, "header"},
    };
    for (const auto& c : cases) {
        // The text is emptied for each row so that no reason carries over. An accepted row looks
        // for "", which is found in any text, so for those only the verdict counts.
        char why[160] = "";
        EXPECT_EQ(check_incoming_message(c.message, why, sizeof why), c.accepted) << c.what;
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

// An attack checked while its attacker stood elsewhere no longer fits once a
// move queued before it took the attacker into the target hex.
TEST_F(IncomingCheck, AnAttackOnTheHexItsAttackerMovedIntoNoLongerFits)
{
    // Unit 1 stands on 1207 here, so an attack on 1003 passes both checks.
    const GameMessage attack = make('A', 0, {1, 1003, 2, 0, 0, 0, 0, 0, 0});
    char why[160] = "";
    EXPECT_TRUE(check_incoming_message(attack, why, sizeof why)) << why;
    EXPECT_TRUE(message_fits_state_in_play(attack, why, sizeof why)) << why;
    // The move is imitated by writing the hex directly. The message itself is unchanged, so only a
    // second look at the state can refuse it.
    gUnitDataTable[1].hex = 1003;
    EXPECT_FALSE(message_fits_state_in_play(attack, why, sizeof why));
    EXPECT_NE(std::string(why).find("own hex"), std::string::npos) << why;
    // The own hex rule belongs to attacks: a move that names the unit's present hex still fits.
    EXPECT_TRUE(message_fits_state_in_play(make('M', 1, {1, 1003, 0}), why, sizeof why));
}

}  // namespace
