// The network link's frames and handshake through the real path: a host of
// this process listens on 127.0.0.1, the input is what a peer writes to it
// over TCP, and whatever it makes of it reaches the game thread as events.
// Nothing a peer sends may crash, hang or grow the link; a message that gets
// through is exactly 100 bytes from the other player.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "data/game_state.h"
#include "data/hooks.h"
#include "net/link_switch.h"
#include "net/peer_link.h"
#include "platform/machine_state.h"
#include "rules/link_kinds.h"
#include "rules/message_layer.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

void init_peer_link_fuzzing()
{
    init_fuzzing(FuzzBoxes::FailOnAny);
    install_peer_link();
    set_peer_discovery(1, 1);
    set_peer_timeout_ms(2000);
}

// Connects, waiting the connection out when a signal (the fuzzer's own timers)
// interrupts the call: the connection goes on being made behind it.
bool connected(int fd, const sockaddr_in& a)
{
    if (connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
        return true;
    }
    if (errno != EINTR) {
        return false;
    }
    pollfd p{fd, POLLOUT, 0};
    int ready = 0;
    do {
        ready = poll(&p, 1, 3000);
    } while (ready < 0 && errno == EINTR);
    int fault = 0;
    socklen_t length = sizeof fault;
    if (ready <= 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &fault, &length) != 0) {
        return false;
    }
    errno = fault;
    return fault == 0;
}

// Writes the input to a fresh host and half-closes, then reads until the
// host lets the connection go; the events are taken on this thread.
void fuzz_peer_input(const std::uint8_t* data, std::size_t size)
{
    gSessionType = SESSION_NETWORK;
    gNumMachines = 2;
    if (peer_host_session("fuzz", 0) != 0) {
        fuzz_failure(std::string("the host could not listen: ") + peer_last_error());
    }
    // The peer's end closes at once, leaving no port waiting behind it: a long
    // run makes many connections.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const linger at_once{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &at_once, sizeof at_once);
    timeval t{3, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(peer_host_port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!connected(fd, a)) {
        close(fd);
        fuzz_failure(std::string("the host took no connection: ") + std::strerror(errno));
    }
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            break;  // the host closed on what it read
        }
        sent += static_cast<std::size_t>(n);
    }
    shutdown(fd, SHUT_WR);
    char sink[512];
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (recv(fd, sink, sizeof sink, 0) > 0) {
        if (std::chrono::steady_clock::now() > end) {
            fuzz_failure("the host never let a half-closed connection go");
        }
    }
    close(fd);
    // What came through, as the message layer would pull it.
    for (int i = 0; i < 4096; ++i) {
        GameMessage m{};
        int slot = 0;
        net_receive_message(m, slot);
        if (m.bytes[0] == 0) {
            break;
        }
        if (slot != 1) {
            fuzz_failure("a message came from a slot that is not the other player's");
        }
    }
    peer_close_session();
}

std::string frame(unsigned char kind, std::uint32_t sender, const void* payload, int length)
{
    unsigned char bytes[PEER_FRAME_MAX];
    const int n = write_peer_frame(bytes, kind, sender, payload, length);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
}

// What real peers send: a joiner of this build that plays a message and a
// keep-alive, one of another build, and one that refuses.
std::vector<std::string> peer_seeds()
{
    unsigned char hello[PEER_HELLO_SIZE];
    encode_peer_hello(local_peer_identity(), hello);
    GameMessage chat{};
    chat.set_type('K');
    chat.bytes[2] = GAME_MESSAGE_MARK;
    const std::string good = frame(PEER_HELLO, 0, hello, PEER_HELLO_SIZE) + frame(PEER_KEEP_ALIVE, 0, nullptr, 0) +
                             frame(PEER_MESSAGE, 0, chat.bytes, 100);
    PeerIdentity other = local_peer_identity();
    other.build[0] = '9';
    encode_peer_hello(other, hello);
    const std::string foreign = frame(PEER_HELLO, 0, hello, PEER_HELLO_SIZE);
    const char* no = "That game already has two players.";
    const std::string refusal = frame(PEER_REFUSAL, 5, no, static_cast<int>(std::char_traits<char>::length(no)));
    return {good, foreign, refusal};
}

}  // namespace

const FuzzTarget& peer_link_fuzz_target()
{
    static const FuzzTarget target{"peer_link", init_peer_link_fuzzing, fuzz_peer_input, peer_seeds};
    return target;
}
