// The frames of the network link between two machines, as they cross the
// wire: a 7-byte header (kind, payload length, sender id) and a payload whose
// length each kind fixes; the introduction each machine gives of itself (the
// program, its build and the digest of the rule tables it loaded) and the
// session announcement on the local network. Pure functions: nothing here
// touches a socket, so a damaged frame can be tried without one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "rules/game_message.h"

// Header: kind (1 byte), payload length (2 bytes, little-endian), the
// sender's player id (4 bytes, little-endian).
inline constexpr int PEER_FRAME_HEADER = 7;
// The longest payload of any kind; a reader's buffer is this large and no more.
inline constexpr int PEER_FRAME_MAX_PAYLOAD = 160;
inline constexpr int PEER_FRAME_MAX = PEER_FRAME_HEADER + PEER_FRAME_MAX_PAYLOAD;

enum PeerFrameKind : unsigned char {
    PEER_HELLO = 'H',       // the sender's introduction
    PEER_WELCOME = 'W',     // the host to the joiner: the joiner's player id
    PEER_MESSAGE = 'M',     // one game message of exactly 100 bytes
    PEER_KEEP_ALIVE = 'K',  // no payload: the sender is still there
    PEER_REFUSAL = 'X',     // why the sender ends the connection, as text
};

inline constexpr int PEER_PROGRAM_LEN = 16;
inline constexpr int PEER_BUILD_LEN = 24;
// "IRVL", program, build, the tables' digest.
inline constexpr int PEER_HELLO_SIZE = 4 + PEER_PROGRAM_LEN + PEER_BUILD_LEN + 8;
inline constexpr int PEER_WELCOME_SIZE = 4;
inline constexpr int PEER_REFUSAL_MAX = PEER_FRAME_MAX_PAYLOAD;

struct PeerFrameHeader {
    unsigned char kind = 0;
    int length = 0;
    std::uint32_t sender = 0;
};

// The pieces of every frame on the project's TCP links, shared with the
// lobby's frames: little-endian 32-bit numbers, the 7-byte header written and
// read as it stands (no check of kind or length), and a fixed text field
// (terminated inside its size, printable up to the terminator).
void put_le32(unsigned char* p, std::uint32_t v);
std::uint32_t get_le32(const unsigned char* p);
void write_frame_header(unsigned char* out, unsigned char kind, int length, std::uint32_t sender);
PeerFrameHeader read_frame_header(const unsigned char* bytes);
bool read_text_field(const unsigned char* in, int size, char* out);

// Reads a header. False, with what is wrong in why, for an unknown kind or a
// length that is not the kind's (a game message must be exactly 100 bytes).
bool parse_peer_frame_header(const unsigned char* bytes, PeerFrameHeader* out, char* why, std::size_t why_size);

// Writes a whole frame into out (at least PEER_FRAME_MAX bytes); its size, or
// -1 when the payload is longer than any frame holds.
int write_peer_frame(unsigned char* out, unsigned char kind, std::uint32_t sender, const void* payload, int length);

// What a machine says of itself when it connects.
struct PeerIdentity {
    char program[PEER_PROGRAM_LEN] = {};
    char build[PEER_BUILD_LEN] = {};
    std::uint64_t tables_digest = 0;
};

void encode_peer_hello(const PeerIdentity& identity, unsigned char* out);
// False with why for a payload without the mark or with a name that is not
// terminated text.
bool decode_peer_hello(const unsigned char* in, int length, PeerIdentity* out, char* why, std::size_t why_size);

// Compares the other machine's introduction with this one's. True when both
// may play together; otherwise the texts for the player here and for the
// player there, each told from that player's machine.
bool peer_identities_match(const PeerIdentity& mine, const PeerIdentity& theirs, std::string* here, std::string* there);

// The text of a refusal, printable characters only (others become '?').
std::string decode_peer_refusal(const unsigned char* in, int length);

// The session announcement over UDP: a finder's probe and the host's answer
// (its TCP port, the players it has, the session's own number, which tells
// one host answering at two addresses apart from two hosts, and its name).
inline constexpr int PEER_PROBE_SIZE = 8;
inline constexpr int PEER_SESSION_NAME_MAX = 32;
inline constexpr int PEER_ANSWER_HEAD = 8 + 2 + 1 + 4 + 1;
inline constexpr int PEER_ANSWER_MAX = PEER_ANSWER_HEAD + PEER_SESSION_NAME_MAX;
extern const unsigned char PEER_PROBE[PEER_PROBE_SIZE];

bool is_peer_probe(const unsigned char* in, std::size_t length);
// The answer's size.
struct PeerAnswer {
    int port = 0;
    int players = 0;
    std::uint32_t instance = 0;
    char name[PEER_SESSION_NAME_MAX + 1] = {};
};
int encode_peer_answer(unsigned char* out, const PeerAnswer& answer);
// False for anything but a well-formed answer; the name has at most 32 characters.
bool decode_peer_answer(const unsigned char* in, std::size_t length, PeerAnswer* out);
