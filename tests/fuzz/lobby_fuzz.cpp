// The lobby's frames: the input read as the lobby's answers (the game's
// side) and as a client's frames, every frame decoded and what decodes
// written again byte for byte; then the same input fed to the lobby's rules
// as the bytes of a client whose partner waits for its messages. Nothing a
// peer sends may crash the reader or make the lobby write a frame that its
// own clients refuse; a relayed message is the 100 bytes that were sent.
#include <cstring>
#include <string>
#include <vector>

#include "lobby/lobby_core.h"
#include "net/lobby_frames.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

std::string bytes_of(const unsigned char* p, int n)
{
    return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
}

// Writes a decoded frame again; the bytes must be the frame's own.
void check_rewritten(const LobbyFrame& frame, const unsigned char* out, int n)
{
    unsigned char original[LOBBY_FRAME_MAX];
    const int m = write_lobby_frame(original, frame.kind, frame.number, frame.payload, frame.length);
    if (n != m || std::memcmp(out, original, static_cast<std::size_t>(n)) != 0) {
        fuzz_failure(std::string("a decoded frame of kind '") + static_cast<char>(frame.kind) +
                     "' is written back otherwise");
    }
}

void decode_one(const LobbyFrame& f)
{
    unsigned char out[LOBBY_FRAME_MAX];
    LobbyFault fault;
    switch (f.kind) {
    case LOBBY_HELLO: {
        LobbyHello h;
        if (decode_lobby_hello(f, &h, &fault)) {
            const int n = encode_lobby_hello(out, h, &fault);
            if (n < 0) {
                fuzz_failure(std::string("a hello read is not written: ") + fault.text);
            }
            // Text fields are written with zeros after their end, which the reader took as any bytes.
            if (n != LOBBY_FRAME_HEADER + f.length) {
                fuzz_failure("a hello read is written at another length");
            }
        }
        break;
    }
    case LOBBY_WAITING_LIST: {
        LobbyWaitingList list;
        if (decode_lobby_waiting_list(f, &list, &fault)) {
            check_rewritten(f, out, encode_lobby_waiting_list(out, list));
        }
        break;
    }
    case LOBBY_PAIRED: {
        LobbyPairing p;
        if (decode_lobby_paired(f, &p, &fault)) {
            check_rewritten(f, out, encode_lobby_paired(out, p));
        }
        break;
    }
    case LOBBY_REFUSAL: {
        char reason[LOBBY_REFUSAL_MAX + 1];
        if (decode_lobby_refusal(f, reason, &fault)) {
            check_rewritten(f, out, encode_lobby_refusal(out, reason));
        }
        break;
    }
    case LOBBY_SEND:
    case LOBBY_RELAYED:
        check_rewritten(f, out, encode_lobby_game_message(out, f.kind, f.number, lobby_game_message(f)));
        break;
    default:
        break;
    }
    if (fault.field != LobbyField::None &&
        std::strncmp(fault.text, lobby_field_name(fault.field), std::strlen(lobby_field_name(fault.field))) != 0) {
        fuzz_failure(std::string("a fault that does not name its field: ") + fault.text);
    }
}

void read_stream(const std::uint8_t* data, std::size_t size, LobbyFrom from)
{
    LobbyFrameReader reader(from);
    LobbyFrame f;
    LobbyFault fault;
    while (reader.take(data, size, &f, &fault) == LobbyFrameReader::Frame) {
        decode_one(f);
    }
}

// What the lobby writes, read as its clients read it.
struct CheckedOutput : LobbyOutput {
    struct Peer {
        LobbyFrameReader reader{LobbyFrom::Lobby};
        std::vector<std::string> relayed;
    };
    Peer peers[3];
    bool send(LobbyClientId id, const unsigned char* bytes, std::size_t size) override
    {
        if (id < 1 || id > 2) {
            fuzz_failure("the lobby wrote to a client it never had");
        }
        Peer& p = peers[id];
        LobbyFrame f;
        LobbyFault fault;
        for (;;) {
            const LobbyFrameReader::Result r = p.reader.take(bytes, size, &f, &fault);
            if (r == LobbyFrameReader::Fault) {
                fuzz_failure(std::string("the lobby wrote a frame its clients refuse: ") + fault.text);
            }
            if (r == LobbyFrameReader::NeedMore) {
                break;
            }
            decode_one(f);
            if (f.kind == LOBBY_RELAYED) {
                p.relayed.push_back(bytes_of(f.payload, f.length));
            }
        }
        return true;
    }
    void close(LobbyClientId, bool) override {}
};

void fuzz_lobby_input(const std::uint8_t* data, std::size_t size)
{
    read_stream(data, size, LobbyFrom::Lobby);
    read_stream(data, size, LobbyFrom::Client);

    // The lobby's rules: a partner that came first, then the input as the
    // second client's bytes, in two pieces cut where its first byte says.
    CheckedOutput out;
    LobbyCore core(out, [](const std::string&) {});
    unsigned char hello[LOBBY_FRAME_MAX];
    const int n = encode_lobby_hello(hello, make_lobby_hello("Partner"));
    core.connected(1, "127.0.0.1:1");
    core.received(1, hello, static_cast<std::size_t>(n));
    core.connected(2, "127.0.0.1:2");
    const std::size_t cut = size > 0 ? data[0] % (size + 1) : 0;
    core.received(2, data, cut);
    core.received(2, data + cut, size - cut);
    // Every relayed message is 100 bytes of the input, in the input's order.
    std::size_t from = 0;
    for (const std::string& m : out.peers[1].relayed) {
        const std::string input(reinterpret_cast<const char*>(data), size);
        const std::size_t at = input.find(m, from);
        if (m.size() != GAME_MESSAGE_SIZE || at == std::string::npos) {
            fuzz_failure("a relayed message is not a message the client sent");
        }
        from = at + 1;
    }
    if (core.partner_of(1) != 0 && core.partner_of(1) != 2) {
        fuzz_failure("the partner is paired with a client that never was");
    }
    core.disconnected(2);
    if (core.knows(1) && core.state_of(1) == LobbyClientState::Paired) {
        fuzz_failure("the partner of a client that left is still paired");
    }
}

std::string frame(unsigned char kind, std::uint32_t number, const void* payload, int length)
{
    unsigned char bytes[LOBBY_FRAME_MAX];
    return bytes_of(bytes, write_lobby_frame(bytes, kind, number, payload, length));
}

// What real clients and the lobby write: a client of this build that plays
// messages, pings and closes; one of another product; and the lobby's side
// of a game from the welcome to the way back.
std::vector<std::string> lobby_seeds()
{
    unsigned char out[LOBBY_FRAME_MAX];
    const std::string hello = bytes_of(out, encode_lobby_hello(out, make_lobby_hello("Fuzz client")));
    GameMessage m{};
    m.set_type('K');
    m.bytes[2] = GAME_MESSAGE_MARK;
    const std::string message = bytes_of(out, encode_lobby_game_message(out, LOBBY_SEND, 0, m));
    const std::string client =
        hello + message + frame(LOBBY_PING, 7, nullptr, 0) + message + frame(LOBBY_GAME_CLOSE, 0, nullptr, 0) + message;
    const std::string foreign = bytes_of(out, encode_lobby_hello(out, make_lobby_hello("Fuzz client", "OTHERGAME")));

    LobbyWaitingList list;
    add_lobby_waiting_entry(&list, 1, "Lee");
    add_lobby_waiting_entry(&list, 2, "Grant");
    std::string lobby = frame(LOBBY_WELCOME, 1, nullptr, 0) + bytes_of(out, encode_lobby_waiting_list(out, list));
    lobby += bytes_of(out, encode_lobby_paired(out, make_lobby_pairing(0, "Grant")));
    lobby += bytes_of(out, encode_lobby_game_message(out, LOBBY_RELAYED, 1, m));
    lobby += frame(LOBBY_PARTNER_LEFT, 0, nullptr, 0) + frame(LOBBY_BACK_TO_WAITING, 0, nullptr, 0) +
             frame(LOBBY_PONG, 7, nullptr, 0);
    const std::string refusal = bytes_of(out, encode_lobby_refusal(out, "This lobby serves IRONVALE, not \"X\"."));
    return {client, foreign, lobby, refusal};
}

void init_lobby_fuzzing()
{
    init_fuzzing(FuzzBoxes::FailOnAny);
}

}  // namespace

const FuzzTarget& lobby_fuzz_target()
{
    static const FuzzTarget target{"lobby_frames", init_lobby_fuzzing, fuzz_lobby_input, lobby_seeds};
    return target;
}
