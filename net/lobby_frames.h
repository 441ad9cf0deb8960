// The frames between the game and the project's lobby server (program
// ironvale_lobby), as they cross the wire. Both ends use this module: the
// lobby reads what clients send and writes what it answers, the game's
// service module does the opposite. Pure functions and a stream reader with
// a buffer of its own: nothing here touches a socket, so a damaged frame can
// be tried without one.
//
// A conversation: the client connects and sends LOBBY_HELLO (product code,
// build, player name). The lobby answers LOBBY_REFUSAL (a reason, then it
// closes) or LOBBY_WELCOME (the client's lobby id in the header's number),
// then LOBBY_WAITING_LIST whenever the list of waiting players changes. Two
// waiting clients are paired in the order they began to wait: each gets
// LOBBY_PAIRED with its player number (0 hosts, 1 joins) and the partner's
// name. While paired, each LOBBY_SEND of one becomes LOBBY_RELAYED at the
// other, bytes unchanged, in the order sent, with the sender's player number.
// LOBBY_GAME_CLOSE from either sends both LOBBY_BACK_TO_WAITING; a partner
// that disconnects gives the other LOBBY_PARTNER_LEFT and then
// LOBBY_BACK_TO_WAITING. A client that waits again may be paired again at
// once. LOBBY_PING is answered by LOBBY_PONG with the same number. Waiting
// lists go only to clients that wait; a LOBBY_SEND from a client that is not
// paired (one still on its way when its game ended) is thrown away. A frame
// the lobby cannot read, or another product or build in the hello, gets
// LOBBY_REFUSAL and the connection ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/peer_frames.h"
#include "rules/game_message.h"

// The same 7-byte header as the two-machine link's frames: kind (1 byte),
// payload length (2 bytes, little-endian), a number (4 bytes, little-endian)
// whose meaning each kind gives below; a kind that gives none wants 0.
inline constexpr int LOBBY_FRAME_HEADER = PEER_FRAME_HEADER;
// The longest payload of any kind (the waiting list); a reader holds no more.
inline constexpr int LOBBY_FRAME_MAX_PAYLOAD = 1024;
inline constexpr int LOBBY_FRAME_MAX = LOBBY_FRAME_HEADER + LOBBY_FRAME_MAX_PAYLOAD;

enum LobbyFrameKind : unsigned char {
    // A client to the lobby.
    LOBBY_HELLO = 'h',       // product code, build, player name (LobbyHello)
    LOBBY_GAME_CLOSE = 'c',  // no payload: this game ends, both players wait again
    LOBBY_SEND = 'm',        // one game message of exactly 100 bytes for the partner
    LOBBY_PING = 'p',        // no payload; number: any token, echoed by the pong
    // The lobby to a client.
    LOBBY_WELCOME = 'W',          // no payload; number: the client's lobby id
    LOBBY_REFUSAL = 'X',          // why the lobby ends the connection, as text
    LOBBY_WAITING_LIST = 'L',     // the waiting players (LobbyWaitingList)
    LOBBY_PAIRED = 'P',           // number: this client's player number (0 hosts); payload: the partner's name
    LOBBY_RELAYED = 'M',          // the partner's game message, 100 bytes; number: the sender's player number
    LOBBY_PARTNER_LEFT = 'G',     // no payload: the partner disconnected
    LOBBY_BACK_TO_WAITING = 'B',  // no payload: this client waits again
    LOBBY_PONG = 'Q',             // no payload; number: the ping's token
};

// Who writes a frame: a reader takes only the other side's kinds.
enum class LobbyFrom { Client, Lobby };

// The product code and build a client names in its hello; the lobby takes
// only its own.
inline constexpr const char* LOBBY_PRODUCT_CODE = "IRONVALE";
inline constexpr int LOBBY_PRODUCT_LEN = 16;            // field, terminator included
inline constexpr int LOBBY_BUILD_LEN = PEER_BUILD_LEN;  // field, terminator included
// A player name: 1 to 24 printable characters (space to '~'), neither first
// nor last a space.
inline constexpr int LOBBY_NAME_MAX = 24;
// The hello's payload: product field, build field, name length (1 byte), name.
inline constexpr int LOBBY_HELLO_HEAD = LOBBY_PRODUCT_LEN + LOBBY_BUILD_LEN + 1;
inline constexpr int LOBBY_REFUSAL_MAX = 200;
// The most names a waiting list carries; the count of all waiting goes beside them.
inline constexpr int LOBBY_LIST_MAX = 32;

// Where the game's settings file ("ironvale.ini", section "main") names the
// lobby, read by the game and by the lobby server alike, and their defaults.
inline constexpr const char* LOBBY_ADDRESS_KEY = "LobbyAddress";
inline constexpr const char* LOBBY_PORT_KEY = "LobbyPort";
inline constexpr const char* LOBBY_DEFAULT_ADDRESS = "127.0.0.1";
inline constexpr int LOBBY_DEFAULT_PORT = 28470;

// Which part of a frame a decode refused.
enum class LobbyField {
    None,
    Kind,
    Length,
    Number,
    Product,
    Build,
    Name,
    Reason,
    ListCount,
    ListEntry,
};
// The field's own name, as faults name it ("length", "name"...).
const char* lobby_field_name(LobbyField field);

// What a decode refused: the field and a text that names it.
struct LobbyFault {
    LobbyField field = LobbyField::None;
    char text[160] = {};
};

// A whole frame as read: header and payload.
struct LobbyFrame {
    unsigned char kind = 0;
    std::uint32_t number = 0;
    int length = 0;
    unsigned char payload[LOBBY_FRAME_MAX_PAYLOAD] = {};
};

// Checks a header written by "from": a known kind of that side, a length
// that kind takes, and its number (0 where the kind gives it no meaning, 0 or
// 1 for a player number). False with the field in fault.
bool parse_lobby_header(const unsigned char* bytes, LobbyFrom from, LobbyFrame* out, LobbyFault* fault);

// Writes a whole frame into out (at least LOBBY_FRAME_MAX bytes); its size,
// or -1 when the payload is longer than any frame holds.
int write_lobby_frame(unsigned char* out, unsigned char kind, std::uint32_t number, const void* payload, int length);

// The hello.
struct LobbyHello {
    char product[LOBBY_PRODUCT_LEN] = {};
    char build[LOBBY_BUILD_LEN] = {};
    char name[LOBBY_NAME_MAX + 1] = {};
};
// A hello of this program's product and build unless others are named (a
// text too long for its field is cut; the encode then checks the name).
LobbyHello make_lobby_hello(const char* name, const char* product = LOBBY_PRODUCT_CODE, const char* build = nullptr);
// The frame's size, or -1 when a field does not fit (fault says which).
int encode_lobby_hello(unsigned char* out, const LobbyHello& hello, LobbyFault* fault = nullptr);
bool decode_lobby_hello(const LobbyFrame& frame, LobbyHello* out, LobbyFault* fault);
// The build this program names in its hello and the lobby takes.
const char* lobby_build_id();
// Null for a name the lobby takes, else why not.
const char* lobby_name_fault(const char* name, std::size_t length);

// The waiting list: how many wait in all, and the first LOBBY_LIST_MAX of
// them in the order they began to wait (the receiving client among them).
struct LobbyWaitingEntry {
    std::uint32_t id = 0;
    char name[LOBBY_NAME_MAX + 1] = {};
};
struct LobbyWaitingList {
    int total = 0;
    int count = 0;
    LobbyWaitingEntry entries[LOBBY_LIST_MAX];
};
// Puts a player at the end of the list (none past LOBBY_LIST_MAX), counted in
// the total too.
void add_lobby_waiting_entry(LobbyWaitingList* list, std::uint32_t id, const char* name);
// Payload: total (2 bytes), count (1 byte), then per entry its id (4 bytes),
// its name's length (1 byte) and the name. The frame's size.
int encode_lobby_waiting_list(unsigned char* out, const LobbyWaitingList& list);
bool decode_lobby_waiting_list(const LobbyFrame& frame, LobbyWaitingList* out, LobbyFault* fault);

// The pairing: this client's player number and the partner's name.
struct LobbyPairing {
    int player = 0;
    char partner[LOBBY_NAME_MAX + 1] = {};
};
LobbyPairing make_lobby_pairing(int player, const char* partner);
int encode_lobby_paired(unsigned char* out, const LobbyPairing& pairing);
bool decode_lobby_paired(const LobbyFrame& frame, LobbyPairing* out, LobbyFault* fault);

// A refusal's reason: 1 to LOBBY_REFUSAL_MAX printable characters (a longer
// text is cut).
int encode_lobby_refusal(unsigned char* out, const char* reason);
bool decode_lobby_refusal(const LobbyFrame& frame, char (&reason)[LOBBY_REFUSAL_MAX + 1], LobbyFault* fault);

// The game message a LOBBY_SEND or LOBBY_RELAYED frame carries.
int encode_lobby_game_message(unsigned char* out, unsigned char kind, std::uint32_t number, const GameMessage& message);
GameMessage lobby_game_message(const LobbyFrame& frame);

// Cuts a byte stream from one side into whole frames, checking each header
// as soon as it is in. take() uses what it needs of data (advancing it and
// shrinking size) and stops at the end of a frame: Frame with the frame in
// out, NeedMore when data ran out first, Fault when a header is refused
// (the stream cannot be read past it; every later call answers Fault).
class LobbyFrameReader {
public:
    enum Result { NeedMore, Frame, Fault };
    explicit LobbyFrameReader(LobbyFrom from) : from_(from) {}
    Result take(const unsigned char*& data, std::size_t& size, LobbyFrame* out, LobbyFault* fault);
    // Bytes of a frame begun and not yet whole.
    int pending() const { return have_; }

private:
    LobbyFrom from_;
    bool broken_ = false;
    int have_ = 0;
    int need_ = LOBBY_FRAME_HEADER;
    LobbyFault fault_;
    unsigned char bytes_[LOBBY_FRAME_MAX] = {};
};
