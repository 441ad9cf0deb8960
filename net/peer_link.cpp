// The network link over TCP, with one thread of its own for the sockets.
#include "net/peer_link.h"

#include <asio.hpp>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/hooks.h"
#include "data/rule_tables.h"
#include "net/link_switch.h"
#include "net/link_waits.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/trace_log.h"
#include "platform/window.h"
#include "rules/control_messages.h"
#include "rules/link_kinds.h"
#include "rules/message_layer.h"

#ifndef IRONVALE_BUILD_ID
// A build made without an id introduces itself as "dev", and this text goes into the build field
// of the introduction that the other machine compares with its own.
#define IRONVALE_BUILD_ID "dev"
#endif

namespace {

using asio::ip::tcp;
using asio::ip::udp;
using Clock = std::chrono::steady_clock;

// What the link's thread hands to the game thread, in the order it happened.
enum class EventKind { Message, Joined, Left, Lost, Refused };
struct PeerEvent {
    EventKind kind = EventKind::Message;
    GameMessage message{};
    // Filled for Message and Joined, where it carries the other player's id; the three kinds that
    // end or refuse something carry their explanation in text instead.
    std::uint32_t sender = 0;
    std::string text;
};

// The queue stops reading from the socket when this many wait: a peer that
// sends faster than the game carries out is held back by TCP itself.
constexpr std::size_t kMaxEvents = 1024;
// Frames of our own waiting to go; more means the other machine takes nothing.
constexpr std::size_t kMaxOutgoing = 8192;
// Every limit on time below is checked on this tick, so each takes effect up to about 100 ms late:
// a handshake limit of 5000 ms ends somewhere between 5.0 and 5.1 seconds.
constexpr auto kTick = std::chrono::milliseconds(100);
// Far below the default silence limit of 10000 ms, so about ten keep-alives in a row would have to
// go missing before an idle but living machine is given up.
constexpr auto kKeepAlive = std::chrono::milliseconds(1000);
constexpr auto kProbeInterval = std::chrono::milliseconds(1000);
constexpr auto kHandshakeTime = std::chrono::milliseconds(5000);
// A session not heard of for this long leaves the list of found sessions.
constexpr auto kFoundLifetime = std::chrono::milliseconds(3500);
// Bounds the list against a network that answers with ever new session numbers; sessions past this
// count are ignored until older ones expire.
constexpr std::size_t kMaxFound = 64;

// These three belong to the game thread. open_link copies them into a new link, so a change to the
// port or the loopback setting reaches the next link and not the one already open; the timeout is
// also posted to an open link.
int g_discovery_port = PEER_DEFAULT_PORT;
int g_loopback_only = 0;
int g_timeout_ms = 10000;
LOCAL_STATE(g_discovery_port);
LOCAL_STATE(g_loopback_only);
LOCAL_STATE(g_timeout_ms);

// When set, it replaces the identity worked out from the build and the rule tables. A link copies
// its identity when it opens, so a later change leaves that link as it was.
std::optional<PeerIdentity> g_identity;
std::string g_last_error;
int g_dropped = 0;

// One frame ready for the wire. The array has room for the longest frame, 7 + 160 = 167 bytes, and
// size says how many of them are really sent.
struct Frame {
    std::array<unsigned char, PEER_FRAME_MAX> bytes{};
    int size = 0;
};

// A connection moves forward only: Handshake to Playing once the introductions agree, and from
// either to Closed. Nothing leads back from Closed, which is why end_connection can be called
// twice and acts once.
enum class ConnState { Handshake, Playing, Closed };

// One TCP connection with its buffers and queue. Only work running on the link's thread touches
// it, so it needs no lock. The handlers of pending operations hold it by shared pointer, which
// keeps the buffers alive until the last of them has run, even after link.peer was reset.
struct Connection {
    explicit Connection(asio::io_context& io) : socket(io) {}
    tcp::socket socket;
    unsigned char header[PEER_FRAME_HEADER] = {};
    unsigned char payload[PEER_FRAME_MAX_PAYLOAD] = {};
    // The front frame is the one being written and stays in place until its write completes; new
    // frames join at the back.
    std::deque<Frame> outgoing;
    bool writing = false;
    // Set together with a final refusal: the socket is closed when the queue has run empty, not
    // before, so that the text still gets out.
    bool close_after_write = false;
    // True while a read is pending. Both the read handlers and the game thread's resume call
    // read_header, and two reads at once would split one frame between them.
    bool reading = false;
    ConnState state = ConnState::Handshake;
    Clock::time_point opened = Clock::now();
    Clock::time_point last_heard = Clock::now();
    Clock::time_point last_sent = Clock::now();
};
using ConnectionPtr = std::shared_ptr<Connection>;

struct Found {
    PeerSession session{};
    std::uint32_t instance = 0;
    Clock::time_point seen;
};

// Everything one open link owns. Its handlers capture it by reference, so it must not move, and it
// must not be destroyed before its thread has been joined. The members above the mutex are mostly
// the link thread's own; those below it are what both threads look at.
struct Link {
    // Declared first and so destroyed last: the timer, the sockets and the connection below all
    // depend on it.
    asio::io_context io;
    // Keeps io.run() from returning while there is nothing to do, since the thread starts before
    // the first work is posted.
    asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
    std::thread thread;
    asio::steady_timer tick{io};
    std::optional<tcp::acceptor> acceptor;
    std::optional<udp::socket> announcer;
    udp::endpoint announce_from;
    // Holds more than either datagram needs: a probe is 8 bytes and the longest answer is 16 + 32
    // = 48.
    std::array<unsigned char, 64> announce_buffer{};
    std::optional<udp::socket> finder;
    udp::endpoint finder_from;
    std::array<unsigned char, 64> finder_buffer{};
    Clock::time_point next_probe = Clock::now();
    ConnectionPtr peer;
    bool hosting = false;
    std::uint32_t instance = 0;  // the hosted session's own number
    std::string name;
    int port = 0;
    PeerIdentity identity{};
    // The settings in force when the link opened: the link's thread reads
    // these copies, never the game thread's globals.
    int discovery_port = PEER_DEFAULT_PORT;
    int loopback_only = 0;
    int timeout_ms = 10000;

    // Shared with the game thread, under m.
    std::mutex m;
    std::condition_variable cv;
    std::deque<PeerEvent> events;
    // Set by read_header when the event queue is full. No read is pending then, so reading goes on
    // only when peer_receive_message clears this and posts read_header again.
    bool read_paused = false;
    std::vector<Found> found;
    // The count as the link's thread knows it, used for the announcement. It runs ahead of
    // players_seen, which changes only when the game thread takes the matching event.
    int players = 0;
    // 0 while a join is under way, 1 once the welcome came, -1 after a failure, with the reason in
    // join_error.
    int join_state = 0;
    std::string join_error;
    // The host draws its own id when it starts hosting; a joiner has 0 here until the host's
    // welcome assigns one.
    std::uint32_t local_id = 0;
    std::uint32_t other_id = 0;
    bool over = false;  // the session ended: nothing more comes
    // The players as the game thread has heard of them (the events taken).
    int players_seen = 0;

    Link() = default;
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    // A link still open at the program's end stops its thread first.
    ~Link()
    {
        // close_link has already joined the thread when it destroys a link, so this branch serves
        // a link that is still open when g_link itself is destroyed. Destroying a std::thread that
        // is still joinable would terminate the program.
        if (thread.joinable()) {
            io.stop();
            thread.join();
        }
    }
};

std::unique_ptr<Link> g_link;

// Draws until the value is neither 0 nor all ones. Zero has to be kept free because the handshake
// reads an other_id of 0 as "no introduction yet". The session's own number is drawn here too.
std::uint32_t fresh_player_id()
{
    std::random_device device;
    std::uint32_t id = 0;
    while (id == 0 || id == 0xffffffffu) {
        id = device();
    }
    return id;
}

// ---- on the link's thread ----

void push_event(Link& link, PeerEvent event)
{
    {
        const std::lock_guard<std::mutex> lock(link.m);
        link.events.push_back(std::move(event));
    }
    // Wakes peer_wait_for_message, after the lock was released so that the woken thread can take
    // it at once.
    link.cv.notify_all();
}

void start_write(Link& link, const ConnectionPtr& c);

// Queues a frame whatever the state of the connection; end_connection needs this to send a refusal
// after it has marked the connection Closed. Other senders go through queue_frame, which checks
// the state first.
void push_frame(Link& link, const ConnectionPtr& c, unsigned char kind, std::uint32_t sender, const void* payload,
                int length)
{
    Frame frame;
    frame.size = write_peer_frame(frame.bytes.data(), kind, sender, payload, length);
    // A payload longer than a frame can hold is dropped here without a word to the caller.
    if (frame.size < 0) {
        return;
    }
    c->outgoing.push_back(frame);
    // Counted from queueing, not from the end of the write, so game messages put off the next
    // keep-alive: after a message at 0 ms, the next one is due at the first tick from 1000 ms on.
    c->last_sent = Clock::now();
    start_write(link, c);
}

void queue_frame(Link& link, const ConnectionPtr& c, unsigned char kind, std::uint32_t sender, const void* payload,
                 int length)
{
    if (c->state != ConnState::Closed) {
        push_frame(link, c, kind, sender, payload, length);
    }
}

// Ends a connection, after telling the other machine why when there is a
// refusal to send. For the other player of the game the game thread hears of
// it: the player left (a closed socket, a silence, a failed send) or the
// connection was lost (any other fault of the network); a join that had not
// come through fails.
void end_connection(Link& link, const ConnectionPtr& c, EventKind kind, const std::string& why,
                    const std::string& refusal = {})
{
    if (c->state == ConnState::Closed) {
        return;
    }
    const bool was_playing = c->state == ConnState::Playing;
    // Set before anything else happens, so that the handlers which the closing socket aborts find
    // the connection Closed and report nothing a second time.
    c->state = ConnState::Closed;
    if (!refusal.empty() && c->socket.is_open()) {
        // The text is cut to the 160 bytes of the longest payload; a longer one would make
        // write_peer_frame fail and nothing would be sent.
        const int length = static_cast<int>(refusal.size() < PEER_REFUSAL_MAX ? refusal.size() : PEER_REFUSAL_MAX);
        c->close_after_write = true;
        push_frame(link, c, PEER_REFUSAL, link.local_id, refusal.data(), length);
    } else {
        asio::error_code ignored;
        c->socket.shutdown(tcp::socket::shutdown_both, ignored);
        c->socket.close(ignored);
    }
    tarni_log(TRACE_WARNING, "Network link: the connection ends: %s", why.c_str());
    // A third player's connection was never link.peer: it ends here, and the running game hears
    // nothing of it.
    if (c != link.peer) {
        return;
    }
    // Frees the place: the next connection accept_next takes becomes the peer instead of being
    // refused as a third.
    link.peer.reset();
    if (was_playing) {
        {
            const std::lock_guard<std::mutex> lock(link.m);
            // Below two again, so answer_probes offers a hosted session once more.
            link.players = 1;
        }
        PeerEvent e;
        e.kind = kind;
        e.text = why;
        push_event(link, std::move(e));
    } else if (!link.hosting) {
        {
            const std::lock_guard<std::mutex> lock(link.m);
            // Keeps the first reason. take_hello and the refusal branch of handle_frame store a
            // precise text and set -1 before they call this function, and the more general why
            // must not replace it.
            if (link.join_state == 0) {
                link.join_state = -1;
                link.join_error = why;
            }
        }
        link.cv.notify_all();
    }
}

// Starts writing the front frame unless a write is already running; its handler removes the frame
// and calls this again, so the frames go out one by one in the order they were queued. Two writes
// at once on one socket could mix their bytes.
void start_write(Link& link, const ConnectionPtr& c)
{
    if (c->writing || c->outgoing.empty() || !c->socket.is_open()) {
        return;
    }
    c->writing = true;
    // The reference and the buffer made from it stay valid during the write, because adding to the
    // back of a deque does not move its elements and the front is removed only in the handler.
    const Frame& f = c->outgoing.front();
    asio::async_write(c->socket, asio::buffer(f.bytes.data(), static_cast<std::size_t>(f.size)),
                      [&link, c](const asio::error_code& error, std::size_t) {
                          c->writing = false;
                          if (error) {
                              end_connection(link, c, EventKind::Left,
                                             "a message could not be sent: " + error.message());
                              // When the frame that failed was a refusal, the connection is
                              // already Closed and end_connection returned at once, so the socket
                              // has to be closed here.
                              asio::error_code ignored;
                              c->socket.close(ignored);
                              return;
                          }
                          c->outgoing.pop_front();
                          // Frames queued before the refusal go out first; with the last of them
                          // written, the socket can close.
                          if (c->outgoing.empty() && c->close_after_write) {
                              asio::error_code ignored;
                              c->socket.shutdown(tcp::socket::shutdown_both, ignored);
                              c->socket.close(ignored);
                              return;
                          }
                          start_write(link, c);
                      });
}

void read_header(Link& link, const ConnectionPtr& c);

// Ends the handshake on either side. The Joined event is queued here, before another frame of this
// connection is read, so the game thread knows both player ids before it meets the first message.
void become_playing(Link& link, const ConnectionPtr& c, std::uint32_t other)
{
    c->state = ConnState::Playing;
    {
        const std::lock_guard<std::mutex> lock(link.m);
        link.other_id = other;
        link.players = 2;
        // For a joiner this is the success that peer_join_state reports, though not before the
        // Joined event has been taken.
        if (!link.hosting) {
            link.join_state = 1;
        }
    }
    PeerEvent e;
    e.kind = EventKind::Joined;
    e.sender = other;
    push_event(link, std::move(e));
}

// The other machine's introduction: both sides compare it with their own.
bool take_hello(Link& link, const ConnectionPtr& c, int length)
{
    char why[128];
    PeerIdentity theirs;
    if (!decode_peer_hello(c->payload, length, &theirs, why, sizeof why)) {
        end_connection(link, c, EventKind::Lost, std::string("the other machine sent ") + why,
                       std::string("The other machine sent ") + why + ": the connection is refused.");
        return false;
    }
    std::string here;
    std::string there;
    // Fills two texts when the machines differ: here is shown to this player, there travels to the
    // other one as the refusal.
    if (peer_identities_match(link.identity, theirs, &here, &there)) {
        return true;
    }
    // A host has no join that could fail, so its player is told through an event; a joiner finds
    // the text through peer_join_state.
    if (link.hosting) {
        PeerEvent e;
        e.kind = EventKind::Refused;
        e.text = here;
        push_event(link, std::move(e));
    } else {
        const std::lock_guard<std::mutex> lock(link.m);
        link.join_state = -1;
        link.join_error = here;
    }
    // Comes after the texts are stored: during a handshake end_connection queues no event of its
    // own, and for a joiner it writes its reason only while join_state is still 0.
    end_connection(link, c, EventKind::Lost, here, there);
    return false;
}

// Acts on one whole frame whose header has passed its check. Refusals and keep-alives are dealt
// with in any state; after that the handshake expects a fixed order, HELLO from the joiner, then
// HELLO and WELCOME from the host, and once playing only game messages count.
void handle_frame(Link& link, const ConnectionPtr& c, const PeerFrameHeader& h)
{
    // Any frame proves that the other machine is alive, so a keep-alive has done its work by this
    // line alone.
    c->last_heard = Clock::now();
    if (h.kind == PEER_REFUSAL) {
        const std::string text = decode_peer_refusal(c->payload, h.length);
        // A refused joiner gets the text as its join error and a host gets it as a box. Once the
        // game is on, neither applies, and the Left event from end_connection carries the text.
        if (c->state == ConnState::Handshake && !link.hosting) {
            const std::lock_guard<std::mutex> lock(link.m);
            link.join_state = -1;
            link.join_error = text;
            link.cv.notify_all();
        } else if (c->state == ConnState::Handshake) {
            PeerEvent e;
            e.kind = EventKind::Refused;
            e.text = text;
            push_event(link, std::move(e));
        }
        end_connection(link, c, EventKind::Left, "the other machine refused the connection: " + text);
        return;
    }
    if (h.kind == PEER_KEEP_ALIVE) {
        return;
    }
    if (c->state == ConnState::Handshake) {
        if (link.hosting) {
            // The joiner introduces itself first; the host answers with its
            // own introduction and the joiner's player id.
            if (h.kind != PEER_HELLO) {
                end_connection(link, c, EventKind::Lost, "a joiner spoke before it introduced itself");
                return;
            }
            if (!take_hello(link, c, h.length)) {
                return;
            }
            unsigned char hello[PEER_HELLO_SIZE];
            encode_peer_hello(link.identity, hello);
            // The introduction must go before the welcome: the joiner takes a welcome only from a
            // sender whose introduction it has already accepted.
            queue_frame(link, c, PEER_HELLO, link.local_id, hello, PEER_HELLO_SIZE);
            std::uint32_t joiner = fresh_player_id();
            // The two ids must differ, since messages are told apart by their sender.
            while (joiner == link.local_id) {
                joiner = fresh_player_id();
            }
            unsigned char welcome[PEER_WELCOME_SIZE];
            for (int i = 0; i < 4; ++i) {
                // Lowest byte first: the id 0x11223344 goes out as 44 33 22 11.
                welcome[i] = static_cast<unsigned char>(joiner >> (8 * i));
            }
            queue_frame(link, c, PEER_WELCOME, link.local_id, welcome, PEER_WELCOME_SIZE);
            become_playing(link, c, joiner);
            return;
        }
        if (h.kind == PEER_HELLO) {
            if (!take_hello(link, c, h.length)) {
                return;
            }
            {
                const std::lock_guard<std::mutex> lock(link.m);
                // Remembered before the game begins, so that the welcome can be checked against
                // the sender of this introduction.
                link.other_id = h.sender;
            }
            return;
        }
        // Without an earlier introduction other_id is still 0 and the welcome counts as out of
        // turn, so a joiner cannot start playing before the identities were compared.
        if (h.kind == PEER_WELCOME && link.other_id != 0 && h.sender == link.other_id) {
            std::uint32_t mine = 0;
            // Starts at the highest byte, the last on the wire: 44 33 22 11 builds up as 0x11,
            // 0x1122, 0x112233 and 0x11223344.
            for (int i = 3; i >= 0; --i) {
                mine = (mine << 8) | c->payload[i];
            }
            {
                const std::lock_guard<std::mutex> lock(link.m);
                link.local_id = mine;
            }
            become_playing(link, c, h.sender);
            return;
        }
        end_connection(link, c, EventKind::Lost, "the host answered out of turn");
        return;
    }
    if (h.kind != PEER_MESSAGE) {
        return;  // a late introduction changes nothing
    }
    PeerEvent e;
    e.kind = EventKind::Message;
    // A game message is accepted only with its exact length, so the payload buffer holds a
    // complete one here and nothing of an earlier frame.
    std::memcpy(e.message.bytes, c->payload, GAME_MESSAGE_SIZE);
    e.sender = h.sender;
    push_event(link, std::move(e));
}

// Reads the body that a checked header announced. The check has to come first, because the length
// goes straight into the read and the buffer has only 160 bytes.
void read_payload(Link& link, const ConnectionPtr& c, const PeerFrameHeader& h)
{
    asio::async_read(c->socket, asio::buffer(c->payload, static_cast<std::size_t>(h.length)),
                     [&link, c, h](const asio::error_code& error, std::size_t) {
                         c->reading = false;
                         if (error) {
                             end_connection(link, c, error == asio::error::eof ? EventKind::Left : EventKind::Lost,
                                            "the connection broke: " + error.message());
                             return;
                         }
                         handle_frame(link, c, h);
                         // Goes on to the next frame; if handle_frame ended the connection,
                         // read_header sees Closed and stops the chain.
                         read_header(link, c);
                     });
}

// Starts the next turn of the reading chain: header, payload if there is one, handle_frame, and
// back here. It does nothing while a read is pending or after the end, so it may be called at any
// time from the link's thread.
void read_header(Link& link, const ConnectionPtr& c)
{
    if (c->state == ConnState::Closed || c->reading) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(link.m);
        // The queue is measured before the read, so a full queue leaves the bytes in the system's
        // buffers; when those fill up, TCP slows the sender down.
        if (link.events.size() >= kMaxEvents) {
            link.read_paused = true;
            return;
        }
    }
    c->reading = true;
    asio::async_read(c->socket, asio::buffer(c->header, PEER_FRAME_HEADER),
                     [&link, c](const asio::error_code& error, std::size_t) {
                         if (error) {
                             c->reading = false;
                             // An end of stream or a reset means that the other side went away,
                             // which the player sees as a dropped player; other errors count as a
                             // lost connection.
                             const bool gone = error == asio::error::eof || error == asio::error::connection_reset;
                             end_connection(link, c, gone ? EventKind::Left : EventKind::Lost,
                                            gone ? "the other machine closed the connection"
                                                 : "the connection broke: " + error.message());
                             return;
                         }
                         char why[128];
                         PeerFrameHeader h;
                         if (!parse_peer_frame_header(c->header, &h, why, sizeof why)) {
                             c->reading = false;
                             end_connection(link, c, EventKind::Lost, std::string("the other machine sent ") + why,
                                            std::string("The other machine received ") + why + ": the game ends.");
                             return;
                         }
                         // A keep-alive ends with its header, so it is handled without a second
                         // read.
                         if (h.length == 0) {
                             c->reading = false;
                             handle_frame(link, c, h);
                             read_header(link, c);
                             return;
                         }
                         read_payload(link, c, h);
                     });
}

// Keeps one accept pending for as long as the acceptor is open. The connection is created
// beforehand because the accept needs a socket to fill.
void accept_next(Link& link)
{
    if (!link.acceptor) {
        return;
    }
    auto c = std::make_shared<Connection>(link.io);
    link.acceptor->async_accept(c->socket, [&link, c](const asio::error_code& error) {
        if (error) {
            // An abort means that the acceptor was closed, and trying again would be pointless;
            // after any other error the next caller can still be accepted.
            if (error != asio::error::operation_aborted) {
                accept_next(link);
            }
            return;
        }
        asio::error_code ignored;
        // Turns off the delay TCP uses to gather small writes, so that a frame of 107 bytes leaves
        // at once.
        c->socket.set_option(tcp::no_delay(true), ignored);
        // The place is taken as soon as a first caller is accepted, so a second one is turned away
        // even while the first is still introducing itself.
        if (link.peer) {
            // Two players only: a third is told so and let go.
            end_connection(link, c, EventKind::Lost, "a third player", PEER_FULL_TEXT);
            tarni_log(TRACE_WARNING, "Network link: a third player was refused");
        } else {
            link.peer = c;
            // The connection object was created when the accept began, perhaps minutes ago;
            // without new times the next tick would find its handshake overdue.
            c->opened = c->last_heard = c->last_sent = Clock::now();
            read_header(link, c);
        }
        accept_next(link);
    });
}

void answer_probes(Link& link)
{
    if (!link.announcer) {
        return;
    }
    link.announcer->async_receive_from(
        asio::buffer(link.announce_buffer), link.announce_from, [&link](const asio::error_code& error, std::size_t n) {
            if (error) {
                if (error != asio::error::operation_aborted) {
                    answer_probes(link);
                }
                return;
            }
            int players = 0;
            {
                const std::lock_guard<std::mutex> lock(link.m);
                players = link.players;
            }
            // Only a session with room is offered.
            if (is_peer_probe(link.announce_buffer.data(), n) && players < 2 && link.hosting) {
                // Lives on the heap and is held by the completion handler, because the send may
                // finish after this handler has returned.
                auto answer = std::make_shared<std::array<unsigned char, PEER_ANSWER_MAX>>();
                PeerAnswer a;
                // The port actually bound, so a host that asked for port 0 still announces one
                // that can be joined.
                a.port = link.port;
                a.players = players;
                a.instance = link.instance;
                (void)std::snprintf(a.name, sizeof a.name, "%s", link.name.c_str());
                const int size = encode_peer_answer(answer->data(), a);
                link.announcer->async_send_to(asio::buffer(answer->data(), static_cast<std::size_t>(size)),
                                              link.announce_from, [answer](const asio::error_code&, std::size_t) {});
            }
            answer_probes(link);
        });
}

// A host's answer to a probe, kept in the list of found sessions. A host
// heard at two addresses (this machine's own and the local network's) is one
// session, listed at the first.
void keep_answer(Link& link, std::size_t n)
{
    PeerAnswer a;
    if (!decode_peer_answer(link.finder_buffer.data(), n, &a)) {
        return;
    }
    Found f;
    (void)std::snprintf(f.session.name, sizeof f.session.name, "%s", a.name);
    (void)std::snprintf(f.session.address, sizeof f.session.address, "%s:%d",
                        link.finder_from.address().to_string().c_str(), a.port);
    f.instance = a.instance;
    f.seen = Clock::now();
    const std::lock_guard<std::mutex> lock(link.m);
    for (Found& old : link.found) {
        // Compares the session's number and not the address. A repeated answer renews the time and
        // the name but leaves the address as first heard.
        if (old.instance == f.instance) {
            old.seen = f.seen;
            (void)std::snprintf(old.session.name, sizeof old.session.name, "%s", a.name);
            return;
        }
    }
    if (link.found.size() < kMaxFound) {
        link.found.push_back(f);
    }
}

void take_answers(Link& link)
{
    if (!link.finder) {
        return;
    }
    link.finder->async_receive_from(asio::buffer(link.finder_buffer), link.finder_from,
                                    [&link](const asio::error_code& error, std::size_t n) {
                                        if (!error) {
                                            keep_answer(link, n);
                                        }
                                        // Closing the finder aborts the pending receive, and this
                                        // is where the chain then ends.
                                        if (error != asio::error::operation_aborted) {
                                            take_answers(link);
                                        }
                                    });
}

void send_probes(Link& link)
{
    if (!link.finder) {
        return;
    }
    std::vector<udp::endpoint> targets;
    const auto port = static_cast<unsigned short>(link.discovery_port);
    // Asked on every round, so a host on this same machine is found even when the broadcast does
    // not reach it.
    targets.emplace_back(asio::ip::address_v4::loopback(), port);
    if (!link.loopback_only) {
        targets.emplace_back(asio::ip::address_v4::broadcast(), port);
    }
    for (const udp::endpoint& to : targets) {
        // A failed send is passed over: the next round follows in about a second, and one target's
        // failure must not keep the other from being asked.
        asio::error_code ignored;
        link.finder->send_to(asio::buffer(PEER_PROBE, PEER_PROBE_SIZE), to, 0, ignored);
    }
}

// The link's clock: it ends a handshake or a silence that lasts too long, sends keep-alives and
// probes and drops old sessions, then sets itself again. Closing the link cancels the timer, and
// the error that brings ends the repetition.
void on_tick(Link& link)
{
    const Clock::time_point now = Clock::now();
    // A copy of the pointer, since end_connection resets link.peer while the connection is still
    // in use here.
    if (ConnectionPtr c = link.peer) {
        if (c->state == ConnState::Handshake && now - c->opened > kHandshakeTime) {
            end_connection(link, c, EventKind::Lost, "the other machine did not introduce itself in time");
        } else if (c->state == ConnState::Playing) {
            if (now - c->last_heard > std::chrono::milliseconds(link.timeout_ms)) {
                end_connection(link, c, EventKind::Left, "nothing was heard from the other machine");
            } else if (now - c->last_sent >= kKeepAlive) {
                queue_frame(link, c, PEER_KEEP_ALIVE, link.local_id, nullptr, 0);
            }
            // After a silence has ended the connection above, a second call here changes nothing,
            // because it is already Closed.
            if (c->outgoing.size() > kMaxOutgoing) {
                end_connection(link, c, EventKind::Left, "the other machine takes no messages");
            }
        }
    }
    if (link.finder && now >= link.next_probe) {
        link.next_probe = now + kProbeInterval;
        send_probes(link);
    }
    {
        const std::lock_guard<std::mutex> lock(link.m);
        // With a probe each second, a host may miss three answers: heard at 0 ms and again at 4000
        // ms, it drops out at about 3500 ms and returns; heard again by 3000 ms, it stays.
        std::erase_if(link.found, [&](const Found& f) { return now - f.seen > kFoundLifetime; });
    }
    link.tick.expires_after(kTick);
    link.tick.async_wait([&link](const asio::error_code& error) {
        if (!error) {
            on_tick(link);
        }
    });
}

// ---- on the game thread ----

// Runs work on the link's thread and waits for it.
template <typename F>
auto on_link_thread(Link& link, F work) -> decltype(work())
{
    // The future brings back the result, or an exception that work throws. It must be called from
    // the game thread: on the link's thread it would wait for a task that cannot start until it
    // returns.
    std::packaged_task<decltype(work())()> task(std::move(work));
    auto result = task.get_future();
    asio::post(link.io, [&task] { task(); });
    return result.get();
}

Link& open_link()
{
    if (!g_link) {
        g_link = std::make_unique<Link>();
        // The identity and settings are copied before the thread exists, so these writes need no
        // lock.
        g_link->identity = local_peer_identity();
        g_link->discovery_port = g_discovery_port;
        g_link->loopback_only = g_loopback_only;
        g_link->timeout_ms = g_timeout_ms;
        Link& link = *g_link;
        link.thread = std::thread([&link] { link.io.run(); });
        // The first tick runs on the link's thread like all later ones; from then on the timer
        // repeats it.
        asio::post(link.io, [&link] { on_tick(link); });
    }
    return *g_link;
}

// Closes the sockets on their own thread, waits until that thread has ended and only then destroys
// the link, because the handlers hold plain references to it. It must not be called from the
// link's thread, which would then join itself. Events not yet taken are lost.
void close_link()
{
    if (!g_link) {
        return;
    }
    Link& link = *g_link;
    asio::post(link.io, [&link] {
        asio::error_code ignored;
        if (link.acceptor) {
            link.acceptor->close(ignored);
        }
        if (link.announcer) {
            link.announcer->close(ignored);
        }
        if (link.finder) {
            link.finder->close(ignored);
        }
        if (link.peer) {
            link.peer->socket.close(ignored);
        }
        link.tick.cancel();
        // Makes run() return even though the guard still counts as work; without it the join below
        // would never end.
        link.io.stop();
    });
    link.thread.join();
    g_link.reset();
}

void show_box(const char* text)
{
    show_link_box("Error", text);
}

// The other player's going or the connection's loss ends the game here, as
// the boxes say, and the title screen comes back.
void end_game_for(const PeerEvent& e)
{
    tarni_log(TRACE_WARNING, "Network link: %s", e.text.c_str());
    show_box(e.kind == EventKind::Left ? PEER_DROPPED_TEXT : PEER_LOST_TEXT);
    link_hooks.close_network_link();
    go_to_new_game(0);
}

}  // namespace

PeerIdentity local_peer_identity()
{
    if (g_identity) {
        return *g_identity;
    }
    PeerIdentity id;
    (void)std::snprintf(id.program, sizeof id.program, "%s", "Ironvale");
    (void)std::snprintf(id.build, sizeof id.build, "%s", IRONVALE_BUILD_ID);
    id.tables_digest = rule_tables_digest();
    return id;
}

void set_peer_identity(const PeerIdentity* identity)
{
    if (identity) {
        g_identity = *identity;
    } else {
        g_identity.reset();
    }
}

void set_peer_discovery(int port, int loopback_only)
{
    // Anything outside 1 to 65535 falls back to the default port.
    g_discovery_port = port > 0 && port < 65536 ? port : PEER_DEFAULT_PORT;
    g_loopback_only = loopback_only ? 1 : 0;
}

void set_peer_timeout_ms(int ms)
{
    g_timeout_ms = ms > 0 ? ms : 10000;
    if (g_link) {
        Link* link = g_link.get();
        // The value is carried over by the posted work, since timeout_ms belongs to the link's
        // thread.
        const int timeout = g_timeout_ms;
        asio::post(link->io, [link, timeout] { link->timeout_ms = timeout; });
    }
}

// Opens the listening socket on the link's thread and waits for the outcome, so a port already in
// use is reported at once. Returns 0, or -1 with the reason in peer_last_error and the whole link
// closed, including a search that was running on it.
int peer_host_session(const char* name, int port)
{
    Link& link = open_link();
    const std::string result = on_link_thread(link, [&link, name, port]() -> std::string {
        asio::error_code error;
        tcp::acceptor acceptor(link.io);
        const tcp::endpoint at(tcp::v4(), static_cast<unsigned short>(port));
        acceptor.open(at.protocol(), error);
        if (!error) {
            acceptor.set_option(tcp::acceptor::reuse_address(true), error);
        }
        if (!error) {
            acceptor.bind(at, error);
        }
        if (!error) {
            acceptor.listen(4, error);
        }
        if (error) {
            return "The game could not be hosted on port " + std::to_string(port) + ": " + error.message();
        }
        // Asked of the socket, because with port 0 the system chooses a free one.
        link.port = acceptor.local_endpoint().port();
        link.acceptor.emplace(std::move(acceptor));
        link.hosting = true;
        link.name = name ? name : "";
        // The id is set before the first accept, since every frame the host sends carries it.
        link.local_id = fresh_player_id();
        link.instance = fresh_player_id();
        link.players_seen = 1;
        {
            const std::lock_guard<std::mutex> lock(link.m);
            link.players = 1;
        }
        // The announcement; without it the game can still be joined at its address.
        udp::socket announcer(link.io);
        asio::error_code quiet;
        announcer.open(udp::v4(), quiet);
        announcer.set_option(udp::socket::reuse_address(true), quiet);
        // The three calls share one error and the last decides: if opening failed, binding fails
        // as well.
        announcer.bind(udp::endpoint(udp::v4(), static_cast<unsigned short>(link.discovery_port)), quiet);
        if (quiet) {
            tarni_log(TRACE_WARNING, "Network link: the game is not announced: %s", quiet.message().c_str());
        } else {
            link.announcer.emplace(std::move(announcer));
            answer_probes(link);
        }
        accept_next(link);
        return {};
    });
    if (!result.empty()) {
        g_last_error = result;
        close_link();
        return -1;
    }
    tarni_log(TRACE_GENERAL, "Host player created");
    return 0;
}

int peer_host_port()
{
    return g_link && g_link->hosting ? g_link->port : 0;
}

// Counts what the game thread has taken from the queue, so a new player shows up only after
// peer_receive_message has met the Joined event.
int peer_players_present()
{
    return g_link ? g_link->players_seen : 0;
}

int peer_start_finding()
{
    Link& link = open_link();
    const std::string result = on_link_thread(link, [&link]() -> std::string {
        // A second call while searching changes nothing and succeeds.
        if (link.finder) {
            return {};
        }
        udp::socket finder(link.io);
        asio::error_code error;
        finder.open(udp::v4(), error);
        if (!error) {
            finder.set_option(asio::socket_base::broadcast(true), error);
        }
        if (!error) {
            // Port 0 lets the system choose: the hosts reply to whatever address the probe came
            // from, so the finder needs no fixed port.
            finder.bind(udp::endpoint(udp::v4(), 0), error);
        }
        if (error) {
            return "The local network cannot be searched: " + error.message();
        }
        link.finder.emplace(std::move(finder));
        // Due at once, so the next tick sends the first probes, within about 100 ms.
        link.next_probe = Clock::now();
        take_answers(link);
        return {};
    });
    if (!result.empty()) {
        g_last_error = result;
        return -1;
    }
    return 0;
}

// Copies at most max sessions in the order they were first heard and returns how many; with no
// link open the count is 0.
int peer_found_sessions(PeerSession* out, int max)
{
    if (!g_link) {
        return 0;
    }
    const std::lock_guard<std::mutex> lock(g_link->m);
    int n = 0;
    for (const Found& f : g_link->found) {
        if (n >= max) {
            break;
        }
        out[n++] = f.session;
    }
    return n;
}

void peer_stop_finding()
{
    if (!g_link) {
        return;
    }
    Link& link = *g_link;
    on_link_thread(link, [&link] {
        if (link.finder) {
            asio::error_code ignored;
            link.finder->close(ignored);
            // Emptied as well as closed, because on_tick and take_answers take an existing finder
            // to mean that the search goes on.
            link.finder.reset();
        }
    });
    const std::lock_guard<std::mutex> lock(link.m);
    link.found.clear();
}

// Checks the address and starts the join without waiting for it; 0 means that it has begun, and
// peer_join_state tells how it goes. A malformed address returns -1 before any link is opened.
int peer_begin_join(const char* address)
{
    std::string host = address ? address : "";
    std::string port = std::to_string(PEER_DEFAULT_PORT);
    // Splits at the last colon: "host:4000" gives the host "host" and port 4000, and "host" alone
    // keeps the default port.
    const std::size_t colon = host.rfind(':');
    if (colon != std::string::npos) {
        port = host.substr(colon + 1);
        host.resize(colon);
    }
    // The digits and the length are tested before std::stoi runs, which would throw on text or on
    // a number too large for an int. "70000" passes those two tests and fails the range.
    if (host.empty() || port.empty() || port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5 ||
        std::stoi(port) == 0 || std::stoi(port) > 65535) {
        g_last_error = "\"" + std::string(address ? address : "") + "\" is not an address and port of a game.";
        return -1;
    }
    Link& link = open_link();
    {
        const std::lock_guard<std::mutex> lock(link.m);
        link.join_state = 0;
        link.join_error.clear();
        // Set here, before the link's thread hears of the join.
        link.hosting = false;
        link.other_id = 0;
        // Sent as the sender of the joiner's introduction too, for it has no id until the welcome
        // arrives.
        link.local_id = 0;
    }
    asio::post(link.io, [&link, host, port] {
        auto resolver = std::make_shared<tcp::resolver>(link.io);
        auto c = std::make_shared<Connection>(link.io);
        // Made the peer before the name is resolved, so the tick's limit of 5 seconds covers
        // finding and reaching the host as well.
        link.peer = c;
        // The handler holds the resolver too, which would otherwise be destroyed, and its lookup
        // cancelled, when this posted work returns.
        resolver->async_resolve(
            host, port, [&link, c, resolver, host](const asio::error_code& error, const tcp::resolver::results_type& found) {
                if (error) {
                    end_connection(link, c, EventKind::Lost, "\"" + host + "\" cannot be found: " + error.message());
                    return;
                }
                asio::async_connect(c->socket, found, [&link, c](const asio::error_code& e, const tcp::endpoint&) {
                    if (e) {
                        end_connection(link, c, EventKind::Lost, "No game answers there: " + e.message());
                        return;
                    }
                    asio::error_code ignored;
                    c->socket.set_option(tcp::no_delay(true), ignored);
                    // Starts the time afresh: the introductions get their own 5 seconds, whatever
                    // the connecting has used.
                    c->opened = c->last_heard = c->last_sent = Clock::now();
                    unsigned char hello[PEER_HELLO_SIZE];
                    encode_peer_hello(link.identity, hello);
                    // The joiner speaks first; the host sends nothing until it has accepted this
                    // introduction.
                    queue_frame(link, c, PEER_HELLO, 0, hello, PEER_HELLO_SIZE);
                    read_header(link, c);
                });
            });
    });
    return 0;
}

// Meant to be asked repeatedly: 0 for not yet, 1 for joined, -1 for failed or no link. A failure
// also copies its reason to where peer_last_error finds it.
int peer_join_state()
{
    if (!g_link) {
        return -1;
    }
    const std::lock_guard<std::mutex> lock(g_link->m);
    if (g_link->join_state < 0) {
        g_last_error = g_link->join_error;
    }
    // Joined once the game thread has taken the event of it too.
    return g_link->join_state > 0 && g_link->players_seen < 2 ? 0 : g_link->join_state;
}

std::uint32_t peer_local_player_id()
{
    if (!g_link) {
        return 0;
    }
    const std::lock_guard<std::mutex> lock(g_link->m);
    return g_link->local_id;
}

std::uint32_t peer_other_player_id()
{
    if (!g_link) {
        return 0;
    }
    const std::lock_guard<std::mutex> lock(g_link->m);
    return g_link->other_id;
}

// Hands a copy of the message to the link's thread for slot 1, the other player. 0 means that it
// was handed over, not that it arrived: if the connection ends first, the posted work drops it.
int peer_send_message(const GameMessage& message, int slot)
{
    if (!g_link || slot != 1) {
        return -1;
    }
    Link& link = *g_link;
    {
        const std::lock_guard<std::mutex> lock(link.m);
        if (link.players_seen < 2 || link.over) {
            return -1;
        }
    }
    asio::post(link.io, [&link, message] {
        if (link.peer && link.peer->state == ConnState::Playing) {
            queue_frame(link, link.peer, PEER_MESSAGE, link.local_id, message.bytes, GAME_MESSAGE_SIZE);
        }
    });
    return 0;
}

// Takes events until a game message turns up or the queue is empty, acting on the others along the
// way, so the game has to call it regularly even while it expects no message: joining and leaving
// are noticed here.
void peer_receive_message(GameMessage& out, int& slot)
{
    // A first byte of 0 tells the caller that there is no message; slot is left as it was in that
    // case.
    out.bytes[0] = 0;
    while (g_link) {
        Link& link = *g_link;
        PeerEvent e;
        bool resume = false;
        {
            const std::lock_guard<std::mutex> lock(link.m);
            if (link.events.empty() || link.over) {
                return;
            }
            e = std::move(link.events.front());
            link.events.pop_front();
            // Resumes at half, not at the first free place, so reading does not stop and start
            // with each message: after a pause at 1024 waiting events, 513 must be taken, leaving
            // 511.
            if (link.read_paused && link.events.size() < kMaxEvents / 2) {
                link.read_paused = false;
                resume = true;
            }
        }
        if (resume) {
            // Posted, because the connection belongs to the link's thread. The peer is looked up
            // there again, since it may have ended in the meantime.
            asio::post(link.io, [&link] {
                if (link.peer) {
                    read_header(link, link.peer);
                }
            });
        }
        // The lock has been released by now: the cases below take it again through the id
        // functions, and a std::mutex must not be locked twice by one thread.
        switch (e.kind) {
        case EventKind::Message:
            // Two players only: the message of any other id is not the game's.
            if (e.sender != peer_other_player_id() || e.message.bytes[0] == 0) {
                // A message whose first byte is 0 is dropped too, as the caller would take it for
                // "no message".
                ++g_dropped;
                tarni_log(TRACE_WARNING, "Network link: dropped a message from player %u", e.sender);
                continue;
            }
            out = e.message;
            slot = 1;
            return;
        case EventKind::Joined:
            // Each machine puts itself at 0 and the other player at 1, whichever of them hosts,
            // and that matches the slot 1 used for sending and receiving.
            gPlayerIds[1] = static_cast<int>(e.sender);
            gPlayerIds[0] = static_cast<int>(peer_local_player_id());
            link.players_seen = 2;
            continue;
        case EventKind::Refused:
            tarni_log(TRACE_WARNING, "Network link: %s", e.text.c_str());
            show_box(e.text.c_str());
            continue;
        case EventKind::Left:
        case EventKind::Lost: {
            {
                const std::lock_guard<std::mutex> lock(link.m);
                // Set before the box appears: from here on sending, receiving and waiting all
                // refuse, so a call made while the box is open takes no further event.
                link.over = true;
            }
            link.players_seen = 1;
            end_game_for(e);
            // Returns without touching link again, because ending the game may have closed it.
            return;
        }
        }
    }
}

void peer_close_session()
{
    close_link();
}

// Waits up to 20 ms for an event and then keeps the screen alive. 1 means that the session still
// stands and the caller may wait again, not that a message has come; 0 means that there is nothing
// to wait for.
int peer_wait_for_message()
{
    if (!g_link) {
        return 0;
    }
    {
        Link& link = *g_link;
        std::unique_lock<std::mutex> lock(link.m);
        if (link.over || link.players_seen < 2) {
            // Returning here also avoids waiting for a player who has not joined yet.
            return 0;
        }
        link.cv.wait_for(lock, std::chrono::milliseconds(20), [&link] { return !link.events.empty(); });
    }
    // The screen stays alive meanwhile, and nothing is carried out.
    (void)keep_screen_alive(10);
    // Looked at afresh, since the link may have been closed while the screen was being served.
    if (!g_link) {
        return 0;
    }
    const std::lock_guard<std::mutex> lock(g_link->m);
    return g_link->over ? 0 : 1;
}

// The pointer goes into g_last_error itself, so it holds only until the next failure or reset
// changes that text.
const char* peer_last_error()
{
    return g_last_error.c_str();
}

int peer_dropped_messages()
{
    return g_dropped;
}

// Connects this link to the game's message layer. The wait hook answers for the two network
// session types and returns 0 at once for others, so they never wait on this link.
void install_peer_link()
{
    LinkTransport t;
    t.send = peer_send_message;
    t.receive = peer_receive_message;
    t.close = peer_close_session;
    set_link_transport(SESSION_NETWORK, t);
    link_hooks.wait_for_message = [] {
        if (gSessionType == SESSION_NETWORK || gSessionType == SESSION_NETWORK_MODEM) {
            return peer_wait_for_message();
        }
        return 0;
    };
}

// Puts the file's state back to its starting values. The link is closed first, so its thread has
// ended before the rest changes, and the next link copies the defaults.
void reset_peer_link()
{
    close_link();
    g_identity.reset();
    g_last_error.clear();
    g_dropped = 0;
    g_discovery_port = PEER_DEFAULT_PORT;
    g_loopback_only = 0;
    g_timeout_ms = 10000;
}

RESET_ENTRY(reset_peer_link);
