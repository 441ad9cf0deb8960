// The network link's frames, introductions and announcements, byte by byte.
#include "net/peer_frames.h"

#include <cstdio>
#include <cstring>

namespace {

// Turns the network link's records into bytes and back, without sending or receiving anything
// itself. A frame is a header of kind, payload length and sender, followed by the payload;
// parse_peer_frame_header judges the header alone, so the payload's size can be known before an
// introduction or a refusal is decoded. Introductions are compared by peer_identities_match, while
// probes and answers carry marks of their own and no frame header. Numbers go low byte first, and
// the decoders that can fail write their result after the checks have passed.
constexpr unsigned char kHelloMark[4] = {'I', 'R', 'V', 'L'};
constexpr unsigned char kAnswerMark[8] = {'I', 'V', 'H', 'O', 'S', 'T', '1', 0};

// A null buffer or a size of 0 drops the reason. Both numbers are passed even when the text uses
// neither, since snprintf ignores surplus arguments.
void say(char* why, std::size_t size, const char* text, int a = 0, int b = 0)
{
    if (why && size > 0) {
        (void)std::snprintf(why, size, text, a, b);
    }
}

}  // namespace

// Shifting instead of copying memory gives the same bytes on a machine of either byte order:
// 0x01020304 becomes 04 03 02 01.
void put_le32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

std::uint32_t get_le32(const unsigned char* p)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    return v;
}

// Seven bytes: kind at 0, length at 1 and 2, sender from 3 to 6. A length of 300 goes out as 2C
// 01; bits above the low 16 are lost, so the caller must bound it first.
void write_frame_header(unsigned char* out, unsigned char kind, int length, std::uint32_t sender)
{
    out[0] = kind;
    out[1] = static_cast<unsigned char>(length & 0xff);
    out[2] = static_cast<unsigned char>((length >> 8) & 0xff);
    put_le32(out + 3, sender);
}

// Checks nothing: the seven bytes must already be there, and the kind and length are whatever the
// sender wrote.
PeerFrameHeader read_frame_header(const unsigned char* bytes)
{
    PeerFrameHeader h;
    h.kind = bytes[0];
    h.length = bytes[1] | (bytes[2] << 8);
    h.sender = get_le32(bytes + 3);
    return h;
}

// The zero must lie within the field, which bounds both the scan and the copy; out therefore needs
// room for size bytes. An empty text passes, and bytes after the zero are ignored.
bool read_text_field(const unsigned char* in, int size, char* out)
{
    const void* end = std::memchr(in, 0, static_cast<std::size_t>(size));
    if (end == nullptr) {
        return false;
    }
    const int length = static_cast<int>(static_cast<const unsigned char*>(end) - in);
    for (int i = 0; i < length; ++i) {
        if (in[i] < 0x20 || in[i] > 0x7e) {
            return false;
        }
    }
    std::memcpy(out, in, static_cast<std::size_t>(length) + 1);
    return true;
}

const unsigned char PEER_PROBE[PEER_PROBE_SIZE] = {'I', 'V', 'F', 'I', 'N', 'D', '1', 0};

bool parse_peer_frame_header(const unsigned char* bytes, PeerFrameHeader* out, char* why, std::size_t why_size)
{
    const PeerFrameHeader h = read_frame_header(bytes);
    bool ok = false;
    // Each kind fixes the payload length it may claim, so a bad length is refused before a payload
    // is read by it.
    switch (h.kind) {
    case PEER_HELLO:
        ok = h.length == PEER_HELLO_SIZE;
        break;
    case PEER_WELCOME:
        ok = h.length == PEER_WELCOME_SIZE;
        break;
    case PEER_MESSAGE:
        ok = h.length == GAME_MESSAGE_SIZE;
        break;
    case PEER_KEEP_ALIVE:
        ok = h.length == 0;
        break;
    case PEER_REFUSAL:
        ok = h.length >= 1 && h.length <= PEER_REFUSAL_MAX;
        break;
    default:
        say(why, why_size, "a frame of unknown kind %d", h.kind);
        return false;
    }
    if (!ok) {
        say(why, why_size, "a frame of kind '%c' with a payload of %d bytes", h.kind, h.length);
        return false;
    }
    *out = h;
    return true;
}

int write_peer_frame(unsigned char* out, unsigned char kind, std::uint32_t sender, const void* payload, int length)
{
    // Refused before out is touched. A length of 0 skips the copy, so payload may then be null.
    if (length < 0 || length > PEER_FRAME_MAX_PAYLOAD) {
        return -1;
    }
    write_frame_header(out, kind, length, sender);
    if (length > 0) {
        std::memcpy(out + PEER_FRAME_HEADER, payload, static_cast<std::size_t>(length));
    }
    return PEER_FRAME_HEADER + length;
}

void encode_peer_hello(const PeerIdentity& identity, unsigned char* out)
{
    // Clears the whole introduction first, so the bytes behind a short program or build text go
    // out as zeros and not as leftover memory.
    std::memset(out, 0, PEER_HELLO_SIZE);
    std::memcpy(out, kHelloMark, 4);
    (void)std::snprintf(reinterpret_cast<char*>(out + 4), PEER_PROGRAM_LEN, "%s", identity.program);
    (void)std::snprintf(reinterpret_cast<char*>(out + 4 + PEER_PROGRAM_LEN), PEER_BUILD_LEN, "%s", identity.build);
    unsigned char* digest = out + 4 + PEER_PROGRAM_LEN + PEER_BUILD_LEN;
    // The 64-bit digest goes as two halves, low half first, which makes eight little-endian bytes
    // in a row.
    put_le32(digest, static_cast<std::uint32_t>(identity.tables_digest));
    put_le32(digest + 4, static_cast<std::uint32_t>(identity.tables_digest >> 32));
}

bool decode_peer_hello(const unsigned char* in, int length, PeerIdentity* out, char* why, std::size_t why_size)
{
    if (length != PEER_HELLO_SIZE || std::memcmp(in, kHelloMark, 4) != 0) {
        say(why, why_size, "an introduction without the program's mark");
        return false;
    }
    PeerIdentity id;
    if (!read_text_field(in + 4, PEER_PROGRAM_LEN, id.program) ||
        !read_text_field(in + 4 + PEER_PROGRAM_LEN, PEER_BUILD_LEN, id.build)) {
        say(why, why_size, "an introduction whose program or build is not text");
        return false;
    }
    const unsigned char* digest = in + 4 + PEER_PROGRAM_LEN + PEER_BUILD_LEN;
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    id.tables_digest = get_le32(digest) | (static_cast<std::uint64_t>(get_le32(digest + 4)) << 32);
    *out = id;
    return true;
}

// Compares program, then build, then digest, and reports the first difference. Both texts state
// the same fact, with the roles swapped for the machine that reads it; either pointer may be null,
// and a match leaves both strings alone.
bool peer_identities_match(const PeerIdentity& mine, const PeerIdentity& theirs, std::string* here, std::string* there)
{
    char a[256];
    char b[256];
    if (std::strcmp(mine.program, theirs.program) != 0) {
        (void)std::snprintf(a, sizeof a, "The other machine runs \"%s\", not %s: the connection is refused.",
                            theirs.program, mine.program);
        (void)std::snprintf(b, sizeof b, "The other machine runs \"%s\", not %s: the connection is refused.",
                            mine.program, theirs.program);
    } else if (std::strcmp(mine.build, theirs.build) != 0) {
        const char* form = "The other machine runs build %s of %s and this one build %s: both players need the "
                           "same build.";
        (void)std::snprintf(a, sizeof a, form, theirs.build, mine.program, mine.build);
        (void)std::snprintf(b, sizeof b, form, mine.build, mine.program, theirs.build);
    } else if (mine.tables_digest != theirs.tables_digest) {
        const char* form = "The other machine loaded other rule tables (digest %016llx) than this one (%016llx): "
                           "both players need the same tables.";
        (void)std::snprintf(a, sizeof a, form, static_cast<unsigned long long>(theirs.tables_digest),
                            static_cast<unsigned long long>(mine.tables_digest));
        (void)std::snprintf(b, sizeof b, form, static_cast<unsigned long long>(mine.tables_digest),
                            static_cast<unsigned long long>(theirs.tables_digest));
    } else {
        return true;
    }
    if (here) {
        *here = a;
    }
    if (there) {
        *there = b;
    }
    return false;
}

std::string decode_peer_refusal(const unsigned char* in, int length)
{
    std::string text;
    for (int i = 0; i < length && i < PEER_REFUSAL_MAX; ++i) {
        if (in[i] == 0) {
            break;
        }
        // Bytes outside printable ASCII become '?', so the other machine's text cannot bring in
        // control characters: 'N', 'o', 0x0A gives "No?".
        text.push_back(in[i] >= 0x20 && in[i] <= 0x7e ? static_cast<char>(in[i]) : '?');
    }
    return text;
}

bool is_peer_probe(const unsigned char* in, std::size_t length)
{
    // The length is compared first, so a short datagram is not read past its end.
    return length == PEER_PROBE_SIZE && std::memcmp(in, PEER_PROBE, PEER_PROBE_SIZE) == 0;
}

int encode_peer_answer(unsigned char* out, const PeerAnswer& answer)
{
    std::memcpy(out, kAnswerMark, 8);
    out[8] = static_cast<unsigned char>(answer.port & 0xff);
    out[9] = static_cast<unsigned char>((answer.port >> 8) & 0xff);
    out[10] = static_cast<unsigned char>(answer.players);
    put_le32(out + 11, answer.instance);
    // The bounded count does not run past the array if the name lacks its zero. The name is sent
    // without one, its length going in byte 15.
    std::size_t length = strnlen(answer.name, sizeof answer.name);
    if (length > PEER_SESSION_NAME_MAX) {
        length = PEER_SESSION_NAME_MAX;
    }
    out[15] = static_cast<unsigned char>(length);
    std::memcpy(out + PEER_ANSWER_HEAD, answer.name, length);
    return PEER_ANSWER_HEAD + static_cast<int>(length);
}

bool decode_peer_answer(const unsigned char* in, std::size_t length, PeerAnswer* out)
{
    if (length < PEER_ANSWER_HEAD || length > PEER_ANSWER_MAX || std::memcmp(in, kAnswerMark, 8) != 0) {
        return false;
    }
    const std::size_t name_length = in[15];
    // The stated name length must account for the datagram exactly: a length of 5 needs
    // PEER_ANSWER_HEAD + 5 bytes, neither more nor fewer.
    if (name_length > PEER_SESSION_NAME_MAX || PEER_ANSWER_HEAD + name_length != length) {
        return false;
    }
    for (std::size_t i = 0; i < name_length; ++i) {
        if (in[PEER_ANSWER_HEAD + i] < 0x20 || in[PEER_ANSWER_HEAD + i] > 0x7e) {
            return false;
        }
    }
    PeerAnswer a;
    a.port = in[8] | (in[9] << 8);
    a.players = in[10];
    a.instance = get_le32(in + 11);
    // Port bytes 90 1F read as 0x1F90, or 8080; a port of 0 cannot be connected to, so the answer
    // is refused.
    if (a.port == 0) {
        return false;
    }
    std::memcpy(a.name, in + PEER_ANSWER_HEAD, name_length);
    a.name[name_length] = '\0';
    *out = a;
    return true;
}
