// The serial link's packets, replies, receiver and message pieces.
#include "net/modem_packet.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "rules/control_messages.h"

namespace {

// Builds and checks the packets of the serial line and turns the bytes that arrive back into
// replies, game messages and files. read_line_byte is the way in for arriving bytes: it gathers a
// packet, settles the reply it is owed, drops a repeat, and joins the pieces of a game message or
// leaves the packet to its caller. File packets go through take_file_packet, which keeps its own
// state from the name packet to the end packet. The state between calls lives in the caller's
// reader and assemblers, so bytes and packets must be fed in the order they came. This table is
// indexed by packet type, so an entry added or removed in the middle renames the types after it.
const char* const kNames[MAX_PACKET_TYPE + 1] = {
    "NULL_PACKET",
    "START_PACKET",
    "GAME_VERSION_CHECK_PACKET",
    "CONNECTION_CHECK_PACKET",
    "EMPTY_PACKET",
    "SAVED_GAME_PACKET",
    "REPLY_PACKET",
    "START_CHAT_PACKET",
    "CHAT_PACKET",
    "END_CHAT_PACKET",
    "DISCONNECT_PACKET",
    "WAIT_FOR_NEXT_PACKET",
    "WAIT_FOR_FILE_SELECTION_PACKET",
    "DONE_LOADING_FILE_PACKET",
    "PUT_UNIT_TO_SLEEP_PACKET",
    "WANT_CC_REASSIGN_NEXT_TURN",
    "GAME_TYPE_PACKET",
    "STANDARD_SCENARIO_PACKET",
    "TOGGLE_CONF_RESUPPLY_PACKET",
    "END_MOVEMENT_PACKET",
    "TOGGLE_UNION_RESUPPLY_PACKET",
    "SELECT_FIRST_UNIT_PACKET",
    "SELECT_SECOND_UNIT_PACKET",
    "SELECT_SOURCE_HEX",
    "SELECT_DEST_HEX",
    "COMBAT_DATA_1_PACKET",
    "COMBAT_DATA_2_PACKET",
    "DIG_IN_PACKET",
    "REST_PACKET",
    "CHANGE_FORMATION_PACKET",
    "MESSAGE_BOX_CHOICE_PACKET",
    "PRESS_CHARGE_BUTTON_PACKET",
    "CORP_COMMANDER_DONE",
    "CORP_COMMANDER_PREV",
    "CORP_COMMANDER_NEXT",
    "SELECT_NEXT_UNIT_PACKET",
    "SELECT_PREV_UNIT_PACKET",
    "GAME_OVER_PACKET",
    nullptr,
    nullptr,
    nullptr,
    "SYNC_UP_PACKET",
    "SYNC_UP_DONE_PACKET",
    "FLAGS_PACKET_1",
    "OPTION_CHANGE_REQUEST_PACKET",
    "OPTION_CHANGE_OK_PACKET",
    "OPTION_CHANGE_NOT_OK_PACKET",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "SCENARIO_EXISTANCE_CHECK_PACKET",
    "SCENARIO_EXISTANCE_REPLY_PACKET",
    "OK_FOR_CHAT_MODE",
    "OK_FOR_CHAT_RESPONSE",
    "REQUEST_CHAT_MODE",
    "REQUEST_EXIT_CHAT",
};

}  // namespace

const char* modem_packet_name(int type)
{
    return type >= 0 && type <= MAX_PACKET_TYPE ? kNames[type] : nullptr;
}

// The range is tested before the table is read. A null entry marks a number no packet may use, so
// giving it a name in kNames also makes the type acceptable here, both for building and for
// receiving.
int validate_packet_type(int type)
{
    // EMPTY_PACKET has a name but no packet carries it.
    return type >= 1 && type <= MAX_PACKET_TYPE && type != EMPTY_PACKET && kNames[type] != nullptr ? 1 : 0;
}

// An XOR of the bytes: 0x12 and 0x34 give 0x26. A single changed bit always shows, but the same
// bit changed in two bytes cancels out. No bytes give 0.
std::uint8_t packet_check_byte(const std::uint8_t* data, int count)
{
    std::uint8_t x = 0;
    for (int i = 0; i < count; ++i) {
        x ^= data[i];
    }
    return x;
}

bool build_packet(int type, int sequence, const std::uint8_t* data, int count, ModemPacket* out)
{
    // Filled before the arguments are tested, so a refused packet holds only fill bytes and the
    // unused data bytes of a good one are defined.
    std::memset(out->bytes, PACKET_FILL, PACKET_LEN);
    if (count < 1 || count > DATA_LEN || !validate_packet_type(type)) {
        return false;
    }
    out->bytes[0] = PACKET_MARK_0;
    out->bytes[1] = PACKET_MARK_1;
    out->bytes[HDR_START] = 1;
    out->bytes[HDR_START + 1] = static_cast<std::uint8_t>(count);
    out->bytes[4] = static_cast<std::uint8_t>(type);
    // Covers only the count data bytes, not the header or the fill after them.
    out->bytes[5] = packet_check_byte(data, count);
    // Only the low byte travels: sequence 256 goes out as 0.
    out->bytes[6] = static_cast<std::uint8_t>(sequence & 0xFF);
    std::memcpy(out->bytes + PACKET_START, data, static_cast<std::size_t>(count));
    out->bytes[SIG_END_START] = PACKET_END_MARK;
    return true;
}

// Replaces the data of a packet already built; marks, type and sequence stay as they were. The
// text goes without its ending zero, since the length byte says where it stops. Nothing is changed
// when the text is refused.
bool put_packet_text(ModemPacket* packet, const char* text, int max_bytes)
{
    if (text == nullptr || max_bytes <= 0 || max_bytes > DATA_LEN) {
        return false;
    }
    const std::size_t n = std::strlen(text);
    // An empty text is refused because validate_packet turns down a length of 0.
    if (n == 0 || n > static_cast<std::size_t>(max_bytes)) {
        return false;
    }
    std::memcpy(packet->bytes + PACKET_START, text, n);
    packet->bytes[HDR_START + 1] = static_cast<std::uint8_t>(n);
    // Length and check byte must change together with the data, or the other end would answer the
    // packet bad.
    packet->bytes[5] = packet_check_byte(packet->bytes + PACKET_START, static_cast<int>(n));
    return true;
}

// Reports the first test that fails, so the order of the tests fixes the numbers
// packet_failure_text puts into words. The length must be tested before the check byte is worked
// out, as it says how many bytes are read; a length above DATA_LEN would run past the data.
int validate_packet(const ModemPacket& packet, int* failure)
{
    const std::uint8_t* b = packet.bytes;
    int failed = 0;
    if (b[HDR_START] != 1) {
        failed = 1;
    } else if (b[HDR_START + 1] == 0) {
        failed = 2;
    } else if (b[HDR_START + 1] > DATA_LEN) {
        failed = 3;
    } else if (!validate_packet_type(b[4])) {
        failed = 4;
    } else if (b[0] != PACKET_MARK_0 || b[1] != PACKET_MARK_1) {
        failed = 5;
    } else if (b[SIG_END_START] != PACKET_END_MARK) {
        failed = 6;
    } else if (packet_check_byte(b + PACKET_START, b[HDR_START + 1]) != b[5]) {
        failed = 7;
    }
    if (failure != nullptr) {
        *failure = failed;
    }
    return failed == 0 ? 1 : 0;
}

const char* packet_failure_text(int failure)
{
    static const char* const kTexts[] = {"OK",           "NOT OK At #1", "NOT OK At #2", "NOT OK At #3",
                                         "NOT OK At #4", "NOT OK At #5", "NOT OK At #6", "NOT OK At #7"};
    return failure >= 0 && failure <= 7 ? kTexts[failure] : "NOT OK";
}

ReceiverEvent feed_packet_byte(PacketReceiver& receiver, std::uint8_t byte, ModemPacket* out, int* failure)
{
    // Reply bytes count as replies only between packets. Once a packet has begun, a byte of the
    // same value is part of it. Only the first mark is tested here; the second is left to
    // validate_packet when the packet is whole.
    if (receiver.count == 0) {
        if (byte == GOOD_REPLY) {
            return RX_GOOD_REPLY;
        }
        if (byte == BAD_REPLY) {
            return RX_BAD_REPLY;
        }
        if (byte != PACKET_MARK_0) {
            return RX_NOISE;
        }
    }
    receiver.bytes[receiver.count++] = byte;
    if (receiver.count < PACKET_LEN) {
        return RX_NOTHING;
    }
    // Cleared before the packet is checked, so the next byte starts afresh whether this one was
    // good or damaged.
    receiver.count = 0;
    std::memcpy(out->bytes, receiver.bytes, PACKET_LEN);
    int failed = 0;
    const int ok = validate_packet(*out, &failed);
    if (failure != nullptr) {
        *failure = failed;
    }
    return ok ? RX_PACKET : RX_DAMAGED;
}

// For a packet whose rest never came. Without this the bytes of the next packet would fill up the
// old one and both would be lost.
int drop_partial_packet(PacketReceiver& receiver)
{
    const int begun = receiver.count > 0 ? 1 : 0;
    receiver.count = 0;
    return begun;
}

// Each type returned here must also be listed in is_message_carrier_type, or read_line_byte would
// pass the pieces on as ordinary packets instead of joining them. The receiver calls this again on
// the joined message to check the type it came in.
int carrier_type_for_message(const GameMessage& message)
{
    switch (message.type()) {
    case 'M':
        return SELECT_DEST_HEX;
    case 'A':
        return COMBAT_DATA_1_PACKET;
    case 'D':
        return DIG_IN_PACKET;
    case 'R':
        return REST_PACKET;
    case 'F':
        return CHANGE_FORMATION_PACKET;
    case 'T':
        return END_MOVEMENT_PACKET;
    case 'G':
        // Only a question's answer has a packet type of its own among the 'G' messages; the number
        // at byte 12 tells it apart.
        if (message.get_int(12) == GC_QUESTION_ANSWER) {
            return MESSAGE_BOX_CHOICE_PACKET;
        }
        return WAIT_FOR_NEXT_PACKET;
    default:
        return WAIT_FOR_NEXT_PACKET;
    }
}

int is_message_carrier_type(int type)
{
    switch (type) {
    case SELECT_DEST_HEX:
    case COMBAT_DATA_1_PACKET:
    case DIG_IN_PACKET:
    case REST_PACKET:
    case CHANGE_FORMATION_PACKET:
    case END_MOVEMENT_PACKET:
    case MESSAGE_BOX_CHOICE_PACKET:
    case WAIT_FOR_NEXT_PACKET:
        return 1;
    default:
        return 0;
    }
}

// Writes the piece number and then that piece's share of the message, and returns the bytes used,
// number included. The data must have room for PIECE_BYTES + 1. The last piece may be shorter, and
// a piece number out of range gives 0, which build_packet refuses as a count.
int message_piece(const GameMessage& message, int piece, std::uint8_t* data)
{
    if (piece < 0 || piece >= GAME_MESSAGE_PIECES) {
        return 0;
    }
    const int start = piece * PIECE_BYTES;
    const int n = GAME_MESSAGE_SIZE - start < PIECE_BYTES ? GAME_MESSAGE_SIZE - start : PIECE_BYTES;
    data[0] = static_cast<std::uint8_t>(piece);
    std::memcpy(data + 1, message.bytes + start, static_cast<std::size_t>(n));
    return n + 1;
}

AssembleResult take_message_piece(MessageAssembler& assembler, const ModemPacket& packet, GameMessage* out, char* why,
                                  std::size_t why_size)
{
    const int piece = packet.data()[0];
    const int start = piece * PIECE_BYTES;
    const int expected = GAME_MESSAGE_SIZE - start < PIECE_BYTES ? GAME_MESSAGE_SIZE - start : PIECE_BYTES;
    const auto refuse = [&](const char* text) {
        (void)std::snprintf(why, why_size, "%s (packet type %d, piece %d)", text, packet.type(), piece);
        // A refusal forgets the pieces taken so far. The later pieces of that message are then
        // refused as out of turn, until a piece 0 begins a new one.
        assembler = MessageAssembler{};
        return PIECE_REFUSED;
    };
    if (piece >= GAME_MESSAGE_PIECES) {
        return refuse("a piece number past the message's last");
    }
    if (piece != assembler.next_piece) {
        // A first piece starts the message again; a piece lost before it was
        // its sender's fault, and that message is dropped.
        if (piece != 0) {
            return refuse("a piece of a game message out of turn");
        }
        assembler = MessageAssembler{};
    }
    // The length must be exact, since the copy below takes the expected number of bytes whatever
    // the packet says.
    if (packet.length() != expected + 1) {
        return refuse("a piece of a game message of the wrong length");
    }
    if (piece == 0) {
        assembler.carrier = packet.type();
    } else if (packet.type() != assembler.carrier) {
        return refuse("a piece of a game message in another packet type than its first");
    }
    std::memcpy(assembler.message.bytes + start, packet.data() + 1, static_cast<std::size_t>(expected));
    assembler.next_piece = piece + 1;
    if (assembler.next_piece < GAME_MESSAGE_PIECES) {
        return PIECE_TAKEN;
    }
    // Can be tested only now, because the action and the number at byte 12 are known for certain
    // once the message is whole.
    if (carrier_type_for_message(assembler.message) != assembler.carrier) {
        return refuse("a game message in a packet type that is not its action's");
    }
    *out = assembler.message;
    assembler = MessageAssembler{};
    return MESSAGE_COMPLETE;
}

void read_line_byte(LineReader& reader, std::uint8_t byte, LineInput* out)
{
    *out = LineInput{};
    int failure = 0;
    switch (feed_packet_byte(reader.rx, byte, &out->packet, &failure)) {
    case RX_GOOD_REPLY:
        out->got_reply = GOOD_REPLY;
        return;
    case RX_BAD_REPLY:
        out->got_reply = BAD_REPLY;
        return;
    case RX_DAMAGED:
        // The sequence is not recorded for a damaged packet, so when it is sent again it is taken
        // as new.
        out->reply = BAD_REPLY;
        out->refused = true;
        (void)std::snprintf(out->why, sizeof out->why, "a damaged packet: %s", packet_failure_text(failure));
        return;
    case RX_NOTHING:
    case RX_NOISE:
        return;
    case RX_PACKET:
        break;
    }
    const ModemPacket& p = out->packet;
    out->got_packet = true;
    out->reply = GOOD_REPLY;
    // A repeat means our good reply did not get through: it is answered good again, but its
    // content is not used twice. Only the last sequence is compared, so a sender must change the
    // number for each new packet; going from 255 to 0 is no problem.
    if (p.sequence() == reader.last_sequence) {
        out->repeat = true;
        return;
    }
    // Recorded before the content is looked at. A packet that arrived whole but is refused below
    // keeps its good reply, as sending the same bytes again would not help; refused and why carry
    // the reason to the caller.
    reader.last_sequence = p.sequence();
    if (is_message_carrier_type(p.type())) {
        const AssembleResult r = take_message_piece(reader.assembler, p, &out->message, out->why, sizeof out->why);
        out->message_complete = r == MESSAGE_COMPLETE;
        out->refused = r == PIECE_REFUSED;
        return;
    }
    if (p.type() == CHAT_PACKET) {
        // The first byte is the position + 1, so 19 means position 18 and 0 is refused. Position
        // and length are tested together, so a caller can copy the piece into a chat line of
        // LINE_CHAT_TEXT_MAX characters.
        const int position = p.data()[0] - 1;
        const int n = p.length() - 1;
        if (position < 0 || n < 1 || position + n > LINE_CHAT_TEXT_MAX) {
            out->refused = true;
            (void)std::snprintf(out->why, sizeof out->why,
                                "a chat piece at position %d of %d characters does not fit the chat line", position, n);
            return;
        }
    }
    // Reached by new packets that carry no game message piece, file packets among them; acting on
    // them is left to the caller.
    out->packet_to_handle = true;
}

// Drops only the bytes of the unfinished packet. The last sequence and the pieces of a message
// already taken stay, so the packet can be sent again and the message goes on.
bool give_up_partial_packet(LineReader& reader)
{
    return drop_partial_packet(reader.rx) != 0;
}

std::uint32_t file_checksum(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t x = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Bytes are XORed in as little-endian words of four: 01 02 03 04 05 gives 0x04030201 ^
        // 0x05 = 0x04030204. Unlike a plain XOR of bytes, this notices two neighbouring bytes that
        // changed places.
        x ^= static_cast<std::uint32_t>(bytes[i]) << (8 * (i % 4));
    }
    return x;
}

int is_file_packet_type(int type)
{
    return type == SAVED_GAME_PACKET || type == STANDARD_SCENARIO_PACKET || type == SYNC_UP_PACKET ||
                   type == SYNC_UP_DONE_PACKET
               ? 1
               : 0;
}

// Expects a name packet, then the pieces, then the end packet. Pass only types that
// is_file_packet_type accepts: with a file begun, whatever is neither a name nor a piece is read
// as the end.
FileResult take_file_packet(FileAssembler& a, const ModemPacket& p, char* why, std::size_t why_size)
{
    const auto refuse = [&](const std::string& text) {
        (void)std::snprintf(why, why_size, "%s", text.c_str());
        const bool ended = p.type() == SYNC_UP_DONE_PACKET;
        a.kind = 0;
        a.bytes.clear();
        // After a refusal the rest of the file is swallowed quietly up to its end packet, so one
        // bad file is reported once and not for each piece. If the end packet itself was refused,
        // nothing is left to swallow.
        a.refusing = !ended;
        return FILE_REFUSED;
    };
    if (p.type() == SAVED_GAME_PACKET || p.type() == STANDARD_SCENARIO_PACKET) {
        char name[MODEM_FILE_NAME_MAX + 1] = {};
        const int n = p.length() < MODEM_FILE_NAME_MAX ? p.length() : MODEM_FILE_NAME_MAX;
        std::memcpy(name, p.data(), static_cast<std::size_t>(n));
        // A new name drops a file still unfinished and ends the swallowing of a refused one.
        a = FileAssembler{};
        // The strlen test catches a zero byte inside the name, which would otherwise cut it short
        // unnoticed.
        if (p.length() > MODEM_FILE_NAME_MAX || std::strlen(name) != static_cast<std::size_t>(n) ||
            !is_plain_file_name(name)) {
            std::string shown;
            for (int i = 0; i < n && name[i] != '\0'; ++i) {
                // The name came over the line, so characters that do not print are shown as "?" in
                // the reason.
                shown += name[i] >= 0x20 && name[i] < 0x7F ? name[i] : '?';
            }
            return refuse("the file name \"" + shown + "\" is not a plain name of at most 19 characters");
        }
        a.kind = p.type();
        std::memcpy(a.name, name, sizeof name);
        return FILE_PIECE_TAKEN;
    }
    if (a.kind == 0) {
        if (a.refusing) {
            if (p.type() == SYNC_UP_DONE_PACKET) {
                a.refusing = false;
            }
            return FILE_PIECE_TAKEN;  // the rest of a file already refused
        }
        return refuse("a piece of a file that was not begun");
    }
    if (p.type() == SYNC_UP_PACKET) {
        // Tested before the bytes are added, so the buffer never grows past MODEM_FILE_MAX; a file
        // of exactly that size is still taken.
        if (a.bytes.size() + static_cast<std::size_t>(p.length()) > static_cast<std::size_t>(MODEM_FILE_MAX)) {
            return refuse(std::string("the file ") + a.name + " is longer than " + std::to_string(MODEM_FILE_MAX) +
                          " bytes");
        }
        a.bytes.insert(a.bytes.end(), p.data(), p.data() + p.length());
        return FILE_PIECE_TAKEN;
    }
    // The end: the length and the checksum must match what came.
    if (p.length() != 8) {
        return refuse(std::string("the end of the file ") + a.name + " has no length and checksum");
    }
    // Lowest byte first: 00 01 00 00 reads as 256.
    const auto le32 = [](const std::uint8_t* b) {
        return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
               static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    };
    const std::uint32_t size = le32(p.data());
    const std::uint32_t sum = le32(p.data() + 4);
    if (size != a.bytes.size() || sum != file_checksum(a.bytes.data(), a.bytes.size())) {
        return refuse(std::string("the file ") + a.name + " came with " + std::to_string(a.bytes.size()) +
                      " bytes where its end says " + std::to_string(size) + ", or another checksum");
    }
    // Kind, name and bytes stay in the assembler for the caller to take; they are not cleared
    // here. A file without pieces is complete too when its end gives length 0 and checksum 0.
    return FILE_COMPLETE;
}
