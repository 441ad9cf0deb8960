// The lobby's frames, byte by byte, and the reader that cuts a stream into them.
#include "net/lobby_frames.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#ifndef IRONVALE_BUILD_ID
// Turns lobby messages into framed bytes and back, holding what comes in to one table of kinds. On
// the way in, LobbyFrameReader::take gathers stream bytes, has parse_lobby_header judge the header
// by kRules and hands out a whole LobbyFrame, which the decode functions then check field by
// field. On the way out, the encode functions lay the payload behind the space left for the header
// and write the header last, once the length is known. Decoders touch the caller's result only
// after every check has passed, so a refused frame leaves it as it was.
#define IRONVALE_BUILD_ID "dev"
#endif

namespace {

// Formats in two steps, the detail first and then "field: detail", and returns false so that a
// decoder can refuse in one return statement. A null fault skips the text but the answer is still
// false. A detail is cut at 127 characters; behind "product code" that makes 12 + 2 + 127 = 141,
// within the 160 bytes of text.
bool refuse(LobbyFault* fault, LobbyField field, const char* form, ...)
{
    if (fault) {
        fault->field = field;
        char detail[128];
        va_list args;
        va_start(args, form);
        (void)std::vsnprintf(detail, sizeof detail, form, args);
        va_end(args);
        (void)std::snprintf(fault->text, sizeof fault->text, "%s: %s", lobby_field_name(field), detail);
    }
    return false;
}

// One row per kind and sender: the payload lengths taken, min and max both included, and what the
// header's number may hold.
struct KindRule {
    unsigned char kind;
    LobbyFrom from;
    int min;
    int max;
    // What the header's number may be: any value, 0 only, or a player number.
    enum { Any, Zero, Player } number;
};

// A kind without a row for its sender is refused, so a new kind needs one before a reader lets it
// through. Where min equals max the size is fixed, which holds LOBBY_SEND and LOBBY_RELAYED to
// exactly GAME_MESSAGE_SIZE bytes.
constexpr KindRule kRules[] = {
    // A name longer than a name may be is taken here and refused by its own field.
    {LOBBY_HELLO, LobbyFrom::Client, LOBBY_HELLO_HEAD, LOBBY_HELLO_HEAD + 255, KindRule::Zero},
    {LOBBY_GAME_CLOSE, LobbyFrom::Client, 0, 0, KindRule::Zero},
    {LOBBY_SEND, LobbyFrom::Client, GAME_MESSAGE_SIZE, GAME_MESSAGE_SIZE, KindRule::Zero},
    {LOBBY_PING, LobbyFrom::Client, 0, 0, KindRule::Any},
    {LOBBY_WELCOME, LobbyFrom::Lobby, 0, 0, KindRule::Any},
    {LOBBY_REFUSAL, LobbyFrom::Lobby, 1, LOBBY_REFUSAL_MAX, KindRule::Zero},
    {LOBBY_WAITING_LIST, LobbyFrom::Lobby, 3, 3 + LOBBY_LIST_MAX*(5 + LOBBY_NAME_MAX), KindRule::Zero},
    {LOBBY_PAIRED, LobbyFrom::Lobby, 1, 1 + 255, KindRule::Player},
    {LOBBY_RELAYED, LobbyFrom::Lobby, GAME_MESSAGE_SIZE, GAME_MESSAGE_SIZE, KindRule::Player},
    {LOBBY_PARTNER_LEFT, LobbyFrom::Lobby, 0, 0, KindRule::Zero},
    {LOBBY_BACK_TO_WAITING, LobbyFrom::Lobby, 0, 0, KindRule::Zero},
    {LOBBY_PONG, LobbyFrom::Lobby, 0, 0, KindRule::Any},
};
// The reader's buffer and LobbyFrame::payload are sized from LOBBY_FRAME_MAX_PAYLOAD. The fullest
// list takes 3 + 32 * (5 + 24) = 931 of the 1024 bytes; raising the list or name limit too far
// stops the build here.
static_assert(3 + LOBBY_LIST_MAX * (5 + LOBBY_NAME_MAX) <= LOBBY_FRAME_MAX_PAYLOAD);

// Kind and sender must both match: 'h' from the lobby gets null just as an unknown byte does.
const KindRule* rule_of(unsigned char kind, LobbyFrom from)
{
    for (const KindRule& r : kRules) {
        if (r.kind == kind && r.from == from) {
            return &r;
        }
    }
    return nullptr;
}

// A name of "length" bytes at "in" into out (LOBBY_NAME_MAX + 1 bytes).
bool read_name(const unsigned char* in, std::size_t length, char* out, LobbyField field, LobbyFault* fault)
{
    // The check has to come before the copy: the length comes from a wire byte and can be as high
    // as 255, while out holds 25 bytes.
    if (const char* why = lobby_name_fault(reinterpret_cast<const char*>(in), length)) {
        return refuse(fault, field, "%s", why);
    }
    std::memcpy(out, in, length);
    out[length] = '\0';
    return true;
}

// Writes a name as its length byte and its characters; the bytes written.
int put_name(unsigned char* out, const char* name)
{
    // The cut at LOBBY_NAME_MAX keeps the length within its byte and the write within 25 bytes.
    // The characters are not checked here. "Ann" is written as 3, 'A', 'n', 'n' and gives 4.
    const std::size_t length = strnlen(name, LOBBY_NAME_MAX);
    out[0] = static_cast<unsigned char>(length);
    std::memcpy(out + 1, name, length);
    return 1 + static_cast<int>(length);
}

int finish(unsigned char* out, unsigned char kind, std::uint32_t number, int length)
{
    write_frame_header(out, kind, length, number);
    return LOBBY_FRAME_HEADER + length;
}

}  // namespace

const char* lobby_field_name(LobbyField field)
{
    switch (field) {
    case LobbyField::None:
        return "none";
    case LobbyField::Kind:
        return "kind";
    case LobbyField::Length:
        return "length";
    case LobbyField::Number:
        return "number";
    case LobbyField::Product:
        return "product code";
    case LobbyField::Build:
        return "build";
    case LobbyField::Name:
        return "name";
    case LobbyField::Reason:
        return "reason";
    case LobbyField::ListCount:
        return "list count";
    case LobbyField::ListEntry:
        return "list entry";
    }
    return "?";
}

const char* lobby_build_id()
{
    return IRONVALE_BUILD_ID;
}

// The empty name must be answered first, since the last test reads name[length - 1]. Spaces inside
// a name pass; an accented letter in UTF-8 does not, as its bytes lie above 0x7e. The text
// returned is a literal, so nobody frees it.
const char* lobby_name_fault(const char* name, std::size_t length)
{
    if (length == 0) {
        return "the name is empty";
    }
    if (length > static_cast<std::size_t>(LOBBY_NAME_MAX)) {
        return "the name is longer than 24 characters";
    }
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c > 0x7e) {
            return "the name holds a control character or one outside printable ASCII";
        }
    }
    if (name[0] == ' ' || name[length - 1] == ' ') {
        return "the name begins or ends with a space";
    }
    return nullptr;
}

// Reads a full header, so the caller must have LOBBY_FRAME_HEADER bytes in hand. It fills only
// kind, length and number of out, leaves the payload alone, and changes nothing in out on a
// refusal.
bool parse_lobby_header(const unsigned char* bytes, LobbyFrom from, LobbyFrame* out, LobbyFault* fault)
{
    const PeerFrameHeader h = read_frame_header(bytes);
    const KindRule* rule = rule_of(h.kind, from);
    if (!rule) {
        return refuse(fault, LobbyField::Kind, "%d is no kind a %s sends", h.kind,
                      from == LobbyFrom::Client ? "client" : "lobby");
    }
    if (h.length < rule->min || h.length > rule->max) {
        return refuse(fault, LobbyField::Length, "a frame of kind '%c' with a payload of %d bytes (%d to %d taken)",
                      h.kind, h.length, rule->min, rule->max);
    }
    if ((rule->number == KindRule::Zero && h.sender != 0) || (rule->number == KindRule::Player && h.sender > 1)) {
        return refuse(fault, LobbyField::Number, "%u in a frame of kind '%c'", h.sender, h.kind);
    }
    out->kind = h.kind;
    out->length = h.length;
    out->number = h.sender;
    return true;
}

// Holds the length to the frame limit only, not to the kind's row in kRules, so the caller must
// pick a length the other side will take. The payload may be null when length is 0.
int write_lobby_frame(unsigned char* out, unsigned char kind, std::uint32_t number, const void* payload, int length)
{
    if (length < 0 || length > LOBBY_FRAME_MAX_PAYLOAD) {
        return -1;
    }
    if (length > 0) {
        std::memcpy(out + LOBBY_FRAME_HEADER, payload, static_cast<std::size_t>(length));
    }
    return finish(out, kind, number, length);
}

LobbyHello make_lobby_hello(const char* name, const char* product, const char* build)
{
    LobbyHello h;
    (void)std::snprintf(h.product, sizeof h.product, "%s", product);
    (void)std::snprintf(h.build, sizeof h.build, "%s", build ? build : lobby_build_id());
    (void)std::snprintf(h.name, sizeof h.name, "%s", name);
    return h;
}

int encode_lobby_hello(unsigned char* out, const LobbyHello& hello, LobbyFault* fault)
{
    // strnlen stops at the field's size, so a product without a terminator measures 16 and is
    // refused below, while 15 characters and a terminator pass. Hellos from make_lobby_hello are
    // cut and terminated already, which leaves only the name to fail here.
    const std::size_t product = strnlen(hello.product, LOBBY_PRODUCT_LEN);
    const std::size_t build = strnlen(hello.build, LOBBY_BUILD_LEN);
    const std::size_t name = strnlen(hello.name, sizeof hello.name);
    if (product >= static_cast<std::size_t>(LOBBY_PRODUCT_LEN)) {
        (void)refuse(fault, LobbyField::Product, "longer than 15 characters");
        return -1;
    }
    if (build >= static_cast<std::size_t>(LOBBY_BUILD_LEN)) {
        (void)refuse(fault, LobbyField::Build, "longer than 23 characters");
        return -1;
    }
    if (const char* why = lobby_name_fault(hello.name, name)) {
        (void)refuse(fault, LobbyField::Name, "%s", why);
        return -1;
    }
    unsigned char* p = out + LOBBY_FRAME_HEADER;
    // Zeroing first gives both text fields their terminators and padding, as the copies below
    // bring only the characters; without it, old bytes of out would go onto the wire.
    std::memset(p, 0, LOBBY_HELLO_HEAD);
    std::memcpy(p, hello.product, product);
    std::memcpy(p + LOBBY_PRODUCT_LEN, hello.build, build);
    const int length =
        LOBBY_PRODUCT_LEN + LOBBY_BUILD_LEN + put_name(p + LOBBY_PRODUCT_LEN + LOBBY_BUILD_LEN, hello.name);
    return finish(out, LOBBY_HELLO, 0, length);
}

bool decode_lobby_hello(const LobbyFrame& frame, LobbyHello* out, LobbyFault* fault)
{
    // The reader has checked this for its own frames; here it guards the fixed offsets read below
    // when a frame comes from elsewhere.
    if (frame.kind != LOBBY_HELLO || frame.length < LOBBY_HELLO_HEAD) {
        return refuse(fault, LobbyField::Kind, "not a hello");
    }
    LobbyHello hello;
    const unsigned char* p = frame.payload;
    if (!read_text_field(p, LOBBY_PRODUCT_LEN, hello.product)) {
        return refuse(fault, LobbyField::Product, "not terminated printable text");
    }
    if (!read_text_field(p + LOBBY_PRODUCT_LEN, LOBBY_BUILD_LEN, hello.build)) {
        return refuse(fault, LobbyField::Build, "not terminated printable text");
    }
    const int name_length = p[LOBBY_PRODUCT_LEN + LOBBY_BUILD_LEN];
    // The two lengths must agree exactly, which keeps the name inside the payload and allows no
    // bytes behind it.
    if (LOBBY_HELLO_HEAD + name_length != frame.length) {
        return refuse(fault, LobbyField::Length, "a name of %d characters in a hello of %d bytes", name_length,
                      frame.length);
    }
    if (!read_name(p + LOBBY_HELLO_HEAD, static_cast<std::size_t>(name_length), hello.name, LobbyField::Name, fault)) {
        return false;
    }
    *out = hello;
    return true;
}

void add_lobby_waiting_entry(LobbyWaitingList* list, std::uint32_t id, const char* name)
{
    if (list->count < 0 || list->count >= LOBBY_LIST_MAX) {
        return;
    }
    LobbyWaitingEntry& e = list->entries[list->count++];
    e.id = id;
    (void)std::snprintf(e.name, sizeof e.name, "%s", name);
    // Total is raised only when count overtakes it, so a larger total set beforehand stays: 40
    // remains 40 after the first entry, while 0 becomes 1.
    if (list->total < list->count) {
        list->total = list->count;
    }
}

int encode_lobby_waiting_list(unsigned char* out, const LobbyWaitingList& list)
{
    // Both numbers are forced into what the decoder accepts: count from 0 to LOBBY_LIST_MAX, total
    // no smaller than count and within two bytes.
    const int count = list.count < 0 ? 0 : (list.count > LOBBY_LIST_MAX ? LOBBY_LIST_MAX : list.count);
    const int total = list.total < count ? count : (list.total > 0xffff ? 0xffff : list.total);
    unsigned char* p = out + LOBBY_FRAME_HEADER;
    // Low byte first: a total of 300 goes out as 0x2c, 0x01, and the decoder gets 0x2c | (0x01 <<
    // 8) = 300 back.
    p[0] = static_cast<unsigned char>(total & 0xff);
    p[1] = static_cast<unsigned char>(total >> 8);
    p[2] = static_cast<unsigned char>(count);
    int at = 3;
    for (int i = 0; i < count; ++i) {
        put_le32(p + at, list.entries[i].id);
        at += 4;
        at += put_name(p + at, list.entries[i].name);
    }
    return finish(out, LOBBY_WAITING_LIST, 0, at);
}

bool decode_lobby_waiting_list(const LobbyFrame& frame, LobbyWaitingList* out, LobbyFault* fault)
{
    if (frame.kind != LOBBY_WAITING_LIST || frame.length < 3) {
        return refuse(fault, LobbyField::Kind, "not a waiting list");
    }
    const unsigned char* p = frame.payload;
    LobbyWaitingList list;
    list.total = p[0] | (p[1] << 8);
    list.count = p[2];
    // The count byte can say up to 255, so it must be bounded before it indexes the 32 entries.
    if (list.count > LOBBY_LIST_MAX || list.count > list.total) {
        return refuse(fault, LobbyField::ListCount, "%d names of %d waiting (at most %d)", list.count, list.total,
                      LOBBY_LIST_MAX);
    }
    int at = 3;
    for (int i = 0; i < list.count; ++i) {
        // The 5 bytes are the id and the name's length byte. For a list holding only "Ann", at
        // goes from 3 to 8 to 11, and the frame must be exactly 11 bytes long.
        if (at + 5 > frame.length) {
            return refuse(fault, LobbyField::ListEntry, "entry %d runs past the frame's end", i + 1);
        }
        list.entries[i].id = get_le32(p + at);
        const int length = p[at + 4];
        at += 5;
        if (at + length > frame.length) {
            return refuse(fault, LobbyField::ListEntry, "entry %d's name runs past the frame's end", i + 1);
        }
        // This also limits the length to 24 before the copy into the entry's 25 bytes.
        if (const char* why =
                lobby_name_fault(reinterpret_cast<const char*>(p + at), static_cast<std::size_t>(length))) {
            return refuse(fault, LobbyField::ListEntry, "entry %d: %s", i + 1, why);
        }
        std::memcpy(list.entries[i].name, p + at, static_cast<std::size_t>(length));
        list.entries[i].name[length] = '\0';
        at += length;
    }
    if (at != frame.length) {
        return refuse(fault, LobbyField::Length, "%d bytes after the list's last entry", frame.length - at);
    }
    *out = list;
    return true;
}

LobbyPairing make_lobby_pairing(int player, const char* partner)
{
    LobbyPairing p;
    p.player = player;
    (void)std::snprintf(p.partner, sizeof p.partner, "%s", partner);
    return p;
}

int encode_lobby_paired(unsigned char* out, const LobbyPairing& pairing)
{
    const int length = put_name(out + LOBBY_FRAME_HEADER, pairing.partner);
    // Any player other than 0 is sent as 1, since the header takes no other number for this kind.
    return finish(out, LOBBY_PAIRED, pairing.player == 0 ? 0u : 1u, length);
}

bool decode_lobby_paired(const LobbyFrame& frame, LobbyPairing* out, LobbyFault* fault)
{
    if (frame.kind != LOBBY_PAIRED || frame.length < 1) {
        return refuse(fault, LobbyField::Kind, "not a pairing");
    }
    if (frame.number > 1) {
        return refuse(fault, LobbyField::Number, "player number %u", frame.number);
    }
    const int length = frame.payload[0];
    if (1 + length != frame.length) {
        return refuse(fault, LobbyField::Length, "a name of %d characters in a pairing of %d bytes", length,
                      frame.length);
    }
    LobbyPairing pairing;
    pairing.player = static_cast<int>(frame.number);
    if (!read_name(frame.payload + 1, static_cast<std::size_t>(length), pairing.partner, LobbyField::Name, fault)) {
        return false;
    }
    *out = pairing;
    return true;
}

int encode_lobby_refusal(unsigned char* out, const char* reason)
{
    int length = static_cast<int>(strnlen(reason, LOBBY_REFUSAL_MAX));
    unsigned char* p = out + LOBBY_FRAME_HEADER;
    // Characters the decoder would refuse, such as a line break, become '?', so the reason still
    // arrives.
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(reason[i]);
        p[i] = c >= 0x20 && c <= 0x7e ? c : '?';
    }
    // An empty reason is sent as "?", because a refusal's payload must hold at least one byte.
    if (length == 0) {
        p[0] = '?';
        length = 1;
    }
    return finish(out, LOBBY_REFUSAL, 0, length);
}

bool decode_lobby_refusal(const LobbyFrame& frame, char (&reason)[LOBBY_REFUSAL_MAX + 1], LobbyFault* fault)
{
    if (frame.kind != LOBBY_REFUSAL || frame.length < 1 || frame.length > LOBBY_REFUSAL_MAX) {
        return refuse(fault, LobbyField::Kind, "not a refusal");
    }
    for (int i = 0; i < frame.length; ++i) {
        if (frame.payload[i] < 0x20 || frame.payload[i] > 0x7e) {
            return refuse(fault, LobbyField::Reason, "character %d is not printable", i + 1);
        }
    }
    std::memcpy(reason, frame.payload, static_cast<std::size_t>(frame.length));
    reason[frame.length] = '\0';
    return true;
}

int encode_lobby_game_message(unsigned char* out, unsigned char kind, std::uint32_t number, const GameMessage& message)
{
    return write_lobby_frame(out, kind, number, message.bytes, GAME_MESSAGE_SIZE);
}

// A frame of any other length gives an all-zero message and no fault; the kind is not looked at,
// so the caller checks that.
GameMessage lobby_game_message(const LobbyFrame& frame)
{
    GameMessage m{};
    if (frame.length == GAME_MESSAGE_SIZE) {
        std::memcpy(m.bytes, frame.payload, GAME_MESSAGE_SIZE);
    }
    return m;
}

// Keeps a partial frame in bytes_ between calls, so data may arrive in pieces of any size. Each
// call hands out at most one frame; call again with the same data and size until it answers
// NeedMore.
LobbyFrameReader::Result LobbyFrameReader::take(const unsigned char*& data, std::size_t& size, LobbyFrame* out,
                                                LobbyFault* fault)
{
    if (broken_) {
        if (fault) {
            *fault = fault_;
        }
        return Fault;
    }
    while (size > 0) {
        // Between calls have_ stays below need_, so want is at least 1 and the loop moves forward.
        // Taking no more than want leaves the next frame's bytes with the caller.
        const std::size_t want = static_cast<std::size_t>(need_ - have_);
        const std::size_t n = size < want ? size : want;
        std::memcpy(bytes_ + have_, data, n);
        have_ += static_cast<int>(n);
        data += n;
        size -= n;
        if (have_ < need_) {
            break;
        }
        if (need_ == LOBBY_FRAME_HEADER) {
            if (!parse_lobby_header(bytes_, from_, out, &fault_)) {
                broken_ = true;
                if (fault) {
                    *fault = fault_;
                }
                return Fault;
            }
            // need_ grows from the header to the whole frame: a 100-byte message makes it 7 + 100
            // = 107 with have_ still at 7, so the loop goes on. With no payload it stays 7 and the
            // frame is complete at once, even if data has run out.
            need_ = LOBBY_FRAME_HEADER + out->length;
            if (have_ < need_) {
                continue;
            }
        }
        // A whole frame: its header is checked again into out, as the
        // caller may have used out between two calls.
        (void)parse_lobby_header(bytes_, from_, out, nullptr);
        std::memcpy(out->payload, bytes_ + LOBBY_FRAME_HEADER, static_cast<std::size_t>(out->length));
        have_ = 0;
        need_ = LOBBY_FRAME_HEADER;
        return Frame;
    }
    return NeedMore;
}
