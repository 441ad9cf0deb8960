// The serial link's 28-byte packet and its one-byte replies: building a
// packet, checking one that arrived, the receiver that turns the bytes of the
// line into replies and packets, and the game message cut into packets and put
// together again. Pure functions and records: nothing here touches a port, so
// a damaged line can be tried without one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rules/game_message.h"

inline constexpr int PACKET_LEN = 28;
inline constexpr int DATA_LEN = 20;
inline constexpr int HDR_START = 2;       // the header byte (1); the length follows it
inline constexpr int PACKET_START = 7;    // the first data byte
inline constexpr int SIG_END_START = 27;  // the end mark
inline constexpr std::uint8_t PACKET_MARK_0 = 0xFA;
inline constexpr std::uint8_t PACKET_MARK_1 = 0xFB;
inline constexpr std::uint8_t PACKET_END_MARK = 0xFC;
inline constexpr std::uint8_t PACKET_FILL = 0x04;  // every byte the builder does not set
inline constexpr std::uint8_t GOOD_REPLY = 0xFD;   // the packet arrived intact
inline constexpr std::uint8_t BAD_REPLY = 0xFE;    // send it again

enum ModemPacketType : int {
    NULL_PACKET = 0,
    START_PACKET = 1,
    GAME_VERSION_CHECK_PACKET = 2,
    CONNECTION_CHECK_PACKET = 3,
    EMPTY_PACKET = 4,
    SAVED_GAME_PACKET = 5,
    REPLY_PACKET = 6,
    START_CHAT_PACKET = 7,
    CHAT_PACKET = 8,
    END_CHAT_PACKET = 9,
    DISCONNECT_PACKET = 10,
    WAIT_FOR_NEXT_PACKET = 11,
    WAIT_FOR_FILE_SELECTION_PACKET = 12,
    DONE_LOADING_FILE_PACKET = 13,
    PUT_UNIT_TO_SLEEP_PACKET = 14,
    WANT_CC_REASSIGN_NEXT_TURN = 15,
    GAME_TYPE_PACKET = 16,
    STANDARD_SCENARIO_PACKET = 17,
    TOGGLE_CONF_RESUPPLY_PACKET = 18,
    END_MOVEMENT_PACKET = 19,
    TOGGLE_UNION_RESUPPLY_PACKET = 20,
    SELECT_FIRST_UNIT_PACKET = 21,
    SELECT_SECOND_UNIT_PACKET = 22,
    SELECT_SOURCE_HEX = 23,
    SELECT_DEST_HEX = 24,
    COMBAT_DATA_1_PACKET = 25,
    COMBAT_DATA_2_PACKET = 26,
    DIG_IN_PACKET = 27,
    REST_PACKET = 28,
    CHANGE_FORMATION_PACKET = 29,
    MESSAGE_BOX_CHOICE_PACKET = 30,
    PRESS_CHARGE_BUTTON_PACKET = 31,
    CORP_COMMANDER_DONE = 32,
    CORP_COMMANDER_PREV = 33,
    CORP_COMMANDER_NEXT = 34,
    SELECT_NEXT_UNIT_PACKET = 35,
    SELECT_PREV_UNIT_PACKET = 36,
    GAME_OVER_PACKET = 37,
    SYNC_UP_PACKET = 41,
    SYNC_UP_DONE_PACKET = 42,
    FLAGS_PACKET_1 = 43,
    OPTION_CHANGE_REQUEST_PACKET = 44,
    OPTION_CHANGE_OK_PACKET = 45,
    OPTION_CHANGE_NOT_OK_PACKET = 46,
    SCENARIO_EXISTANCE_CHECK_PACKET = 55,
    SCENARIO_EXISTANCE_REPLY_PACKET = 56,
    OK_FOR_CHAT_MODE = 57,
    OK_FOR_CHAT_RESPONSE = 58,
    REQUEST_CHAT_MODE = 59,
    REQUEST_EXIT_CHAT = 60,
    MAX_PACKET_TYPE = 60,
};

// The type's name as the log writes it; null for a number without one.
const char* modem_packet_name(int type);
// 1 for a type a packet may carry (a named type from 1 to 60), else 0.
int validate_packet_type(int type);

struct ModemPacket {
    std::uint8_t bytes[PACKET_LEN];

    int length() const { return bytes[HDR_START + 1]; }
    int type() const { return bytes[4]; }
    int check() const { return bytes[5]; }
    int sequence() const { return bytes[6]; }
    const std::uint8_t* data() const { return bytes + PACKET_START; }
};
static_assert(sizeof(ModemPacket) == PACKET_LEN);

// The XOR of the first count data bytes.
std::uint8_t packet_check_byte(const std::uint8_t* data, int count);

// A packet of the type and sequence number with count data bytes (1 to
// DATA_LEN); false, with the packet left all fill, for any other count or a
// type no packet may carry.
bool build_packet(int type, int sequence, const std::uint8_t* data, int count, ModemPacket* out);

// Copies a text of 1 to max_bytes characters (at most DATA_LEN) into the data
// bytes and sets the length and check byte to them; false, with the packet
// unchanged, for an empty text, a longer one, or a count out of range.
bool put_packet_text(ModemPacket* packet, const char* text, int max_bytes);

// The checks of a packet that arrived, in this order: 1 the header byte, 2 a
// length above 0, 3 a length of at most DATA_LEN, 4 a type a packet may carry,
// 5 the two start marks, 6 the end mark, 7 the check byte. 1 when all pass;
// else 0 with the number of the first that failed in *failure (may be null).
int validate_packet(const ModemPacket& packet, int* failure);
// "NOT OK At #n", the log's words for a failed check.
const char* packet_failure_text(int failure);

// The receiving end of the line: between packets a reply byte is a reply, a
// first start mark begins a packet, anything else is noise; a begun packet
// takes the next 27 bytes whatever they are.
struct PacketReceiver {
    std::uint8_t bytes[PACKET_LEN] = {};
    int count = 0;  // bytes of the packet begun, 0 between packets
};
enum ReceiverEvent : int {
    RX_NOTHING = 0,  // the byte went into a packet begun
    RX_GOOD_REPLY = 1,
    RX_BAD_REPLY = 2,
    RX_PACKET = 3,   // a complete packet that passed validate_packet, in *out
    RX_DAMAGED = 4,  // a complete packet that failed: *failure says at which check
    RX_NOISE = 5,    // a byte between packets that is neither a reply nor a start
};
ReceiverEvent feed_packet_byte(PacketReceiver& receiver, std::uint8_t byte, ModemPacket* out, int* failure);
// A packet begun whose rest does not come in time is given up (the sender
// hears a bad reply and sends it again): 1 when one was begun.
int drop_partial_packet(PacketReceiver& receiver);

// ---- game messages in packets ----
// A game message rides in GAME_MESSAGE_PIECES packets, each with the piece's
// number in its first data byte and up to PIECE_BYTES of the message after it.
// The packet type is that of the player action the message carries, where the
// serial game has one (a move in SELECT_DEST_HEX, an attack in
// COMBAT_DATA_1_PACKET, dig in, rest and formation in their own, an end of
// the part in END_MOVEMENT_PACKET, a question's answer in
// MESSAGE_BOX_CHOICE_PACKET); every other message in WAIT_FOR_NEXT_PACKET.
inline constexpr int PIECE_BYTES = DATA_LEN - 1;
inline constexpr int GAME_MESSAGE_PIECES = (GAME_MESSAGE_SIZE + PIECE_BYTES - 1) / PIECE_BYTES;

int carrier_type_for_message(const GameMessage& message);
// 1 for the packet types that carry pieces of a game message.
int is_message_carrier_type(int type);
// The data of piece number piece (0 to GAME_MESSAGE_PIECES - 1) into data
// (DATA_LEN bytes); its count.
int message_piece(const GameMessage& message, int piece, std::uint8_t* data);

// Puts the pieces of the other machine's messages together. A piece out of
// turn, of a carrier other than its message's first, or a message whose
// letter does not ride in that carrier, is refused with the reason.
struct MessageAssembler {
    GameMessage message{};
    int next_piece = 0;
    int carrier = 0;
};
enum AssembleResult : int { PIECE_TAKEN = 0, MESSAGE_COMPLETE = 1, PIECE_REFUSED = 2 };
AssembleResult take_message_piece(MessageAssembler& assembler, const ModemPacket& packet, GameMessage* out, char* why,
                                  std::size_t why_size);

// ---- the receiving end ----
// What the receiving end of the line makes of each byte: the reply it owes
// the sender, a reply that came for this end's own packet, and each new
// packet (a repeat of the last one is answered good and dropped); the pieces
// of a game message are put together here, and a chat piece that does not
// fit the chat line is refused.
inline constexpr int LINE_CHAT_TEXT_MAX = 85;
struct LineReader {
    PacketReceiver rx;
    MessageAssembler assembler;
    int last_sequence = -1;
};
struct LineInput {
    std::uint8_t reply = 0;         // GOOD_REPLY or BAD_REPLY to send back; 0 none
    std::uint8_t got_reply = 0;     // GOOD_REPLY or BAD_REPLY that came; 0 none
    bool got_packet = false;        // a whole packet came (in packet), new or repeated
    bool repeat = false;            // ... and it repeats the last one
    bool packet_to_handle = false;  // a new packet other than a message piece, in packet
    bool message_complete = false;  // a whole game message, in message
    bool refused = false;           // a packet or piece refused: why says which and why
    ModemPacket packet{};
    GameMessage message{};
    char why[160] = {};
};
void read_line_byte(LineReader& reader, std::uint8_t byte, LineInput* out);
// A packet begun and not finished in time: given up, and a bad reply owed.
bool give_up_partial_packet(LineReader& reader);

// ---- a file sent over the line ----
// A scenario or a saved game goes as its plain name (in a
// STANDARD_SCENARIO_PACKET or a SAVED_GAME_PACKET, at most 19 characters),
// its bytes in SYNC_UP_PACKETs of DATA_LEN, and a SYNC_UP_DONE_PACKET with its
// length and checksum (two little-endian 32-bit numbers).
inline constexpr int MODEM_FILE_MAX = 4 << 20;
inline constexpr int MODEM_FILE_NAME_MAX = DATA_LEN - 1;
// The checksum of a file: its bytes XORed into a 32-bit word, byte i into
// bits 8 * (i % 4).
std::uint32_t file_checksum(const std::uint8_t* bytes, std::size_t size);
struct FileAssembler {
    int kind = 0;           // the name packet's type while a file comes, 0 otherwise
    bool refusing = false;  // a file refused: its pieces are dropped until its end
    char name[MODEM_FILE_NAME_MAX + 1] = {};
    std::vector<std::uint8_t> bytes;
};
enum FileResult : int { FILE_PIECE_TAKEN = 0, FILE_COMPLETE = 1, FILE_REFUSED = 2 };
// Takes one packet of a file's types. FILE_COMPLETE leaves the kind, the name
// and the bytes in the assembler for the caller to take; FILE_REFUSED says why
// (a name that is not plain, a piece of no file, a file too long, a length or
// checksum that does not match).
FileResult take_file_packet(FileAssembler& assembler, const ModemPacket& packet, char* why, std::size_t why_size);
int is_file_packet_type(int type);
