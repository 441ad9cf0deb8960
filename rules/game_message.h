// The 100-byte game message, the unit of play on every link, and the payload
// record of each message type. A message is kept as its wire bytes (25
// little-endian 32-bit ints, or bytes); each payload record is encoded into and
// decoded from those bytes field by field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

inline constexpr int GAME_MESSAGE_SIZE = 100;
inline constexpr int GAME_MESSAGE_PAYLOAD_OFFSET = 12;
inline constexpr int GAME_MESSAGE_PAYLOAD_MAX = 84;
inline constexpr int GAME_MESSAGE_MARK = 0xFF;
inline constexpr int NUM_MESSAGE_TYPES = 14;
inline constexpr int CHAT_LINE_BYTES = 80;
inline constexpr int GAME_CONTROL_NAME_LEN = 12;
inline constexpr int RENAME_TEXT_BYTES = 32;  // a unit's name of up to 29 characters, terminated

// Who a message goes to (byte 3).
enum MessageRecipients : int {
    TO_THIS_MACHINE = 0,  // held for undo; sent on with the next message
    TO_OTHER_MACHINES = 1,
    TO_ALL_MACHINES = 2,
};

struct GameMessage {
    std::uint8_t bytes[GAME_MESSAGE_SIZE];

    char type() const { return static_cast<char>(bytes[0]); }
    void set_type(char letter) { bytes[0] = static_cast<std::uint8_t>(letter); }
    int recipients() const { return bytes[3]; }
    void set_recipients(int r) { bytes[3] = static_cast<std::uint8_t>(r); }

    std::int32_t get_int(int offset) const;
    void set_int(int offset, std::int32_t value);

    int unit() const { return get_int(4); }
    void set_unit(int unit) { set_int(4, unit); }
    std::uint32_t stamp() const { return static_cast<std::uint32_t>(get_int(8)); }
    void set_stamp(std::uint32_t ms) { set_int(8, static_cast<std::int32_t>(ms)); }
    int wire_size() const { return get_int(96); }
    void set_wire_size(int size) { set_int(96, size); }
};
static_assert(sizeof(GameMessage) == GAME_MESSAGE_SIZE && std::is_trivially_copyable_v<GameMessage>);

// A message of 100 zero bytes, with its type letter and the unit of bytes 4-7.
GameMessage blank_game_message(char letter, int unit);

// One row of the type table: the letter and its payload length in bytes.
struct MessageTypeRow {
    char letter;
    int payload_length;
};
extern const MessageTypeRow gMessageTypeTable[NUM_MESSAGE_TYPES];

// The payload length + 16, or -1 for a letter that has no row.
int get_message_wire_size(char letter);

// Payload records, one per type. Field offsets are bytes of the whole message.

struct MovePayload {  // M
    int unit;
    int hex;       // destination
    int approach;  // a MoveApproach
    // 1 when the player who ordered the move agreed to replace the unit's
    // wounded commander first, so that every machine replaces him alike.
    int replace_leader;
    // The movement points the computer fixed for this move, which every
    // machine gives the unit once its path is planned; -1 for none.
    int budget;
};

// What a move is for. A retreat toward the corps carries the retreat_mode it
// gives the unit, so that every machine sets it when it carries out the move.
enum MoveApproach : int {
    MOVE_PLAIN = 0,
    MOVE_APPROACH = 1,           // brings the unit next to a hex it will attack
    MOVE_RETREAT_TO_CORPS = 2,   // retreat_mode 1
    MOVE_RETREAT_TO_SUPPLY = 3,  // retreat_mode 2
};

struct FormationPayload {  // F
    int unit;
};

enum AttackKind : int { ATTACK_FIRE = 0, ATTACK_CLOSE_FIRE = 1, ATTACK_MELEE = 2, ATTACK_CHARGE = 3 };

struct CombatPayload {  // A
    int unit;
    int hex;  // target
    int kind;
    int fire_values[5];  // the five fire choices, by their own index
    int boost_steps;     // bought for a charge
};

struct DigInPayload {  // D
    int unit;
    int amount;  // resupply choice
    int engineer;
};

struct RestPayload {  // R
    int unit;
    int amount;  // resupply choice
    int quiet;   // ordered by the end of turn's resupply
};

struct ReformPayload {  // Y
    int unit;
    int steps;
};

struct MoraleBoostPayload {  // B
    int unit;
    int steps;
};

struct AttachPayload {  // C
    int losing_unit;
    int gaining_unit;
    int org_index;
};

struct NoActionPayload {  // N
    int unused;
};

struct EndTurnPayload {  // T
    int side;
    int amount;  // resupply choice of the end-of-turn resupply
};

struct ExitPayload {  // E
    int unit;
};

// G: bytes 16..31 are read as one byte value (16), four byte values (17..20)
// or a name of up to 12 characters (18..29), by sub-operation.
struct GameControlPayload {
    int sub_op;
    std::uint8_t raw[16];  // bytes 16..31 of the message

    int value() const { return raw[0]; }
    int byte_at(int offset) const { return raw[offset - 16]; }
    // The little-endian int of the message's bytes offset..offset+3 (16..28).
    int int_at(int offset) const { return raw_int_at(raw, offset - 16); }
    static int raw_int_at(const std::uint8_t* bytes, int at)
    {
        const auto b = [bytes, at](int i) { return static_cast<std::uint32_t>(bytes[at + i]); };
        return static_cast<int>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
    }
    // The name of bytes 18..29, zero-terminated into a 13-byte buffer.
    void name(char* out) const;
    void set_name(const char* name);
};

struct ChatPayload {             // K
    char line[CHAT_LINE_BYTES];  // zero-terminated
    std::int8_t side;
};

// W: a new name for a unit (and its organisation) or a leader.
enum RenameTarget : int { RENAME_UNIT = 0, RENAME_LEADER = 1 };
struct RenamePayload {
    int target;  // a RenameTarget
    int index;   // the unit's or the leader's index in its table
    char name[RENAME_TEXT_BYTES];  // zero-terminated
};

// Every payload field with its byte offset in the message, in payload order.
template <class P, class V>
void visit_payload(P& p, V&& v)
{
    using T = std::remove_const_t<P>;
    if constexpr (std::is_same_v<T, MovePayload>) {
        v(12, p.unit);
        v(16, p.hex);
        v(20, p.approach);
        v(24, p.replace_leader);
        v(28, p.budget);
    } else if constexpr (std::is_same_v<T, FormationPayload> || std::is_same_v<T, ExitPayload>) {
        v(12, p.unit);
    } else if constexpr (std::is_same_v<T, NoActionPayload>) {
        v(12, p.unused);
    } else if constexpr (std::is_same_v<T, CombatPayload>) {
        v(12, p.unit);
        v(16, p.hex);
        v(20, p.kind);
        v(24, p.fire_values[1]);
        v(28, p.fire_values[2]);
        v(32, p.fire_values[0]);
        v(36, p.fire_values[3]);
        v(40, p.fire_values[4]);
        v(44, p.boost_steps);
    } else if constexpr (std::is_same_v<T, DigInPayload>) {
        v(12, p.unit);
        v(16, p.amount);
        v(20, p.engineer);
    } else if constexpr (std::is_same_v<T, RestPayload>) {
        v(12, p.unit);
        v(16, p.amount);
        v(20, p.quiet);
    } else if constexpr (std::is_same_v<T, ReformPayload> || std::is_same_v<T, MoraleBoostPayload>) {
        v(12, p.unit);
        v(16, p.steps);
    } else if constexpr (std::is_same_v<T, AttachPayload>) {
        v(12, p.losing_unit);
        v(16, p.gaining_unit);
        v(20, p.org_index);
    } else if constexpr (std::is_same_v<T, EndTurnPayload>) {
        v(12, p.side);
        v(16, p.amount);
    } else if constexpr (std::is_same_v<T, GameControlPayload>) {
        v(12, p.sub_op);
        v(16, p.raw);
    } else if constexpr (std::is_same_v<T, ChatPayload>) {
        v(12, p.line);
        v(92, p.side);
    } else if constexpr (std::is_same_v<T, RenamePayload>) {
        v(12, p.target);
        v(16, p.index);
        v(20, p.name);
    } else {
        static_assert(sizeof(T) == 0, "not a game message payload");
    }
}

namespace message_codec_detail {
void put_bytes(GameMessage& m, int offset, const void* data, std::size_t size);
void get_bytes(const GameMessage& m, int offset, void* data, std::size_t size);
}  // namespace message_codec_detail

// Writes a payload's fields into the message, little-endian.
template <class P>
void encode_payload(const P& payload, GameMessage& message)
{
    visit_payload(payload, [&](int offset, const auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_same_v<F, int>) {
            message.set_int(offset, field);
        } else {
            message_codec_detail::put_bytes(message, offset, &field, sizeof field);
        }
    });
}

// Reads a payload's fields from the message.
template <class P>
P decode_payload(const GameMessage& message)
{
    P payload{};
    visit_payload(payload, [&](int offset, auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_same_v<F, int>) {
            field = message.get_int(offset);
        } else {
            message_codec_detail::get_bytes(message, offset, &field, sizeof field);
        }
    });
    return payload;
}

// A plain file name that a message may carry: letters and digits, with at
// most one '.' followed by letters and digits; no separator, no "..".
bool is_plain_file_name(const char* name);

// The game-control sub-operations whose bytes 18..29 hold a file name.
bool game_control_carries_name(int sub_op);

// Checks a message that arrived from a link before it may be queued: a known
// type, its header bytes, every unit, side, kind and amount in range, every
// hex on the map in play, texts terminated, and no order that cannot be given
// (an attack on the attacker's own hex). On a fault writes the reason into
// "why" and returns false. Nothing a peer sends may reach an assertion.
bool check_incoming_message(const GameMessage& message, char* why, std::size_t why_size);
// The part of that check that needs no game in play (a file read before its
// battle is loaded): the type, the header, the ranges of every kind, flag and
// amount, texts terminated, names plain; unit, organisation and leader
// indexes within the tables' limits, hexes within the hex array.
bool check_message_form(const GameMessage& message, char* why, std::size_t why_size);

// The part of the check that depends on the state in play, made again when a
// message is carried out, since the messages queued before it may have changed
// that state (a move into the hex that the next attack targets): an attack on
// the attacker's own hex cannot be carried out, nor an end of part from a side
// not to move or outside a part. False with the reason.
bool message_fits_state_in_play(const GameMessage& message, char* why, std::size_t why_size);
