// The lobby client: the program's own online-service module over TCP.
#include "net/lobby_client.h"

#include <asio.hpp>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/reset_registry.h"
#include "platform/trace_log.h"

namespace {

using asio::ip::tcp;

// A partner's message, with the pairing it came in: only the pairing the game
// took up hands its messages out; an older one's are dropped, a newer one's
// wait until the game takes that pairing up.
struct Queued {
    std::uint32_t pairing = 0;
    GameMessage message{};
};

// The socket is read no further while this many messages wait: a partner
// that sends faster than the game takes is held back by TCP itself.
constexpr std::size_t kMaxQueued = 4096;
// Frames of ours waiting to go; more and the lobby counts as gone.
constexpr std::size_t kMaxOutgoing = 8192;
constexpr auto kPingInterval = std::chrono::seconds(5);
// An address that counts as none given: initialize then takes g_address in its place.
constexpr const char* kUnsetAddress = "XXX.XXX.XXX.XXX";

std::string g_address = LOBBY_DEFAULT_ADDRESS;
int g_port = LOBBY_DEFAULT_PORT;
std::string g_name = "Player";
int g_timeout_ms = 5000;
// Its address is handed out by GetGatheringPlaceHwnd, so it outlives each client and is cleared
// field by field, not replaced.
ServiceWindow g_window;
// What the last connection ended with, shown once the client is gone.
LobbyClientState g_last_state = LobbyClientState::Closed;
std::string g_last_why;

// One connection to the lobby and the thread that serves it. The socket, timer, reader, outgoing
// frames and the two flags below them belong to that thread, and the entries reach them by posting
// work to io. What both sides need stands further down and is read and written under m. A new
// connection gets a new Client, so the pairing counters start again at 0.
struct Client {
    asio::io_context io;
    // Keeps io.run from returning while no operation is pending, as before the first post and
    // between two events.
    asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
    std::thread thread;
    tcp::socket socket{io};
    tcp::resolver resolver{io};
    asio::steady_timer timer{io};
    LobbyFrameReader reader{LobbyFrom::Lobby};
    std::array<unsigned char, 2048> in{};
    // The front frame is the one being written. It has to stay in place until the write is done,
    // because asio reads straight from its bytes; adding at the back of a deque does not move it.
    std::deque<std::vector<unsigned char>> out;
    bool writing = false;
    bool reading = false;

    // Shared with the entries, under m.
    std::mutex m;
    std::condition_variable cv;
    LobbyClientState state = LobbyClientState::Connecting;
    std::string why;
    bool paired = false;
    int player = 0;
    std::string partner;
    // An example of the three counters: all start at 0; the first pairing makes this 1,
    // my_player_number sets adopted to 1, and game_close sets closed to 1. The pairing is over
    // here from then on, until the lobby's next one makes this 2.
    std::uint32_t pairing = 0;  // counts the pairings
    std::uint32_t adopted = 0;  // the pairing the game took up
    std::uint32_t closed = 0;   // the pairing this client closed
    // Indexed by the number that comes with the relayed frame, 0 or 1; queued below counts both
    // together.
    std::deque<Queued> queues[2];
    std::size_t queued = 0;
    bool read_paused = false;
    LobbyWaitingList waiting;
    void (*player_left)() = nullptr;

    Client() = default;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    // The closing is posted because the socket and timer belong to the client's thread. Stopping
    // io makes run return in spite of the guard, and the join ensures that no handler still uses
    // this object when its members go. The last owner must therefore let go on another thread, as
    // a thread cannot join itself.
    ~Client()
    {
        if (thread.joinable()) {
            asio::post(io, [this] {
                asio::error_code ignored;
                socket.close(ignored);
                timer.cancel();
                io.stop();
            });
            thread.join();
        }
    }
};

std::unique_ptr<Client> g_client;
// Guards g_client itself: the entries come from the game thread and the
// session's monitor thread.
std::mutex g_client_lock;

// ---- on the client's thread ----

void fail(Client& c, LobbyClientState state, const std::string& why)
{
    {
        const std::lock_guard<std::mutex> lock(c.m);
        // The first cause stands. After a refusal the lobby's closing of the connection arrives as
        // a read error, and closing the socket below makes pending operations end in errors too;
        // neither may replace the reason the player is shown.
        if (c.state == LobbyClientState::Lost || c.state == LobbyClientState::Refused) {
            return;
        }
        c.state = state;
        c.why = why;
        c.paired = false;
    }
    tarni_log(TRACE_WARNING, "Lobby: %s", why.c_str());
    asio::error_code ignored;
    c.socket.close(ignored);
    c.timer.cancel();
    // Wakes initialize, which may still be waiting for the welcome.
    c.cv.notify_all();
}

void start_write(Client& c)
{
    // One write at a time, since two overlapping ones could mix their bytes on the stream. A frame
    // added meanwhile just waits: the completion below removes the front and calls this again
    // until the queue is empty.
    if (c.writing || c.out.empty() || !c.socket.is_open()) {
        return;
    }
    c.writing = true;
    asio::async_write(c.socket, asio::buffer(c.out.front()), [&c](const asio::error_code& error, std::size_t) {
        c.writing = false;
        if (error) {
            fail(c, LobbyClientState::Lost, "the lobby cannot be reached: " + error.message());
            return;
        }
        c.out.pop_front();
        start_write(c);
    });
}

void send_frame(Client& c, const unsigned char* bytes, int size)
{
    // An encoder that gives no size has produced no frame, so nothing goes out.
    if (size <= 0) {
        return;
    }
    if (c.out.size() >= kMaxOutgoing) {
        fail(c, LobbyClientState::Lost, "the lobby takes no more messages");
        return;
    }
    // The bytes are copied because the callers build their frames in local arrays that are gone
    // before the write ends.
    c.out.emplace_back(bytes, bytes + size);
    start_write(c);
}

void handle(Client& c, const LobbyFrame& f)
{
    LobbyFault fault;
    // The handler is picked under m but called after the lock is released, so that it may use the
    // entries, which take m themselves. It runs on the client's thread and so must not close the
    // module, which would join that same thread.
    void (*left)() = nullptr;
    switch (f.kind) {
    case LOBBY_WELCOME: {
        const std::lock_guard<std::mutex> lock(c.m);
        c.state = LobbyClientState::Waiting;
        break;
    }
    case LOBBY_REFUSAL: {
        char reason[LOBBY_REFUSAL_MAX + 1] = {};
        if (!decode_lobby_refusal(f, reason, &fault)) {
            (void)std::snprintf(reason, sizeof reason, "%s", fault.text);
        }
        fail(c, LobbyClientState::Refused, reason);
        return;
    }
    case LOBBY_WAITING_LIST: {
        LobbyWaitingList list;
        if (!decode_lobby_waiting_list(f, &list, &fault)) {
            fail(c, LobbyClientState::Lost, std::string("the lobby sent a waiting list with a bad ") + fault.text);
            return;
        }
        const std::lock_guard<std::mutex> lock(c.m);
        c.waiting = list;
        break;
    }
    case LOBBY_PAIRED: {
        LobbyPairing pairing;
        if (!decode_lobby_paired(f, &pairing, &fault)) {
            fail(c, LobbyClientState::Lost, std::string("the lobby sent a pairing with a bad ") + fault.text);
            return;
        }
        const std::lock_guard<std::mutex> lock(c.m);
        // Counted up before any message of the new game is read, so the frames that follow on the
        // stream are stamped with this number. The game keeps its old pairing until it asks for
        // its player number.
        ++c.pairing;
        c.paired = true;
        // The list is the waiting players'; this client waits no more.
        c.waiting = LobbyWaitingList{};
        c.player = pairing.player;
        c.partner = pairing.partner;
        c.state = LobbyClientState::Playing;
        break;
    }
    case LOBBY_RELAYED: {
        Queued q;
        q.message = lobby_game_message(f);
        const std::lock_guard<std::mutex> lock(c.m);
        q.pairing = c.pairing;
        // The lowest bit alone picks the queue, so the index stays 0 or 1 whatever number the
        // frame carries.
        c.queues[f.number & 1u].push_back(q);
        ++c.queued;
        // This stops the next read, not the current one: frames already in the buffer are still
        // queued, so the count can pass 4096 by a few.
        if (c.queued >= kMaxQueued) {
            c.read_paused = true;
        }
        break;
    }
    case LOBBY_PARTNER_LEFT: {
        const std::lock_guard<std::mutex> lock(c.m);
        // Told only of the partner of the game this client plays.
        if (c.paired && c.pairing == c.adopted && c.closed != c.adopted) {
            left = c.player_left;
        }
        c.paired = false;
        c.state = LobbyClientState::Waiting;
        break;
    }
    case LOBBY_BACK_TO_WAITING: {
        const std::lock_guard<std::mutex> lock(c.m);
        c.paired = false;
        c.state = LobbyClientState::Waiting;
        break;
    }
    default:
        break;  // the pong
    }
    // Reached by the frames that did not fail; for the welcome it releases initialize from its
    // wait.
    c.cv.notify_all();
    if (left) {
        left();
    }
}

void read_more(Client& c)
{
    // There is a single input buffer, so a second read must not start while one is pending. This
    // also makes an extra call harmless, such as the one that receive posts when it lifts the
    // pause.
    if (c.reading || !c.socket.is_open()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(c.m);
        if (c.read_paused) {
            return;
        }
    }
    c.reading = true;
    c.socket.async_read_some(asio::buffer(c.in), [&c](const asio::error_code& error, std::size_t n) {
        c.reading = false;
        if (error) {
            fail(c, LobbyClientState::Lost,
                 error == asio::error::eof ? "the lobby closed the connection"
                                           : "the connection to the lobby broke: " + error.message());
            return;
        }
        const unsigned char* data = c.in.data();
        std::size_t size = n;
        // One read may bring several frames, or end in the middle of one. The loop takes out what
        // is complete; the reader has to keep the beginning of an unfinished frame, because the
        // next read overwrites the buffer.
        for (;;) {
            LobbyFrame frame;
            LobbyFault fault;
            const LobbyFrameReader::Result r = c.reader.take(data, size, &frame, &fault);
            if (r == LobbyFrameReader::Fault) {
                fail(c, LobbyClientState::Lost, std::string("the lobby sent a frame with a bad ") + fault.text);
                return;
            }
            if (r == LobbyFrameReader::NeedMore) {
                break;
            }
            handle(c, frame);
            // Handling a frame can end the connection, for instance a refusal; what is left in the
            // buffer is then dropped.
            if (!c.socket.is_open()) {
                return;
            }
        }
        read_more(c);
    });
}

void ping_later(Client& c)
{
    c.timer.expires_after(kPingInterval);
    c.timer.async_wait([&c](const asio::error_code& error) {
        // Ends the chain of pings: a cancelled wait arrives as an error, and a wait begun just
        // after a failure finds the socket closed.
        if (error || !c.socket.is_open()) {
            return;
        }
        unsigned char frame[LOBBY_FRAME_MAX];
        send_frame(c, frame, write_lobby_frame(frame, LOBBY_PING, 1, nullptr, 0));
        ping_later(c);
    });
}

// Looks the host up, tries the addresses found in turn until one connects, then sends the hello.
// Each step starts in the completion of the one before, all on the client's thread. The hello is
// queued ahead of the first ping, so it is the first frame the lobby gets.
void connect(Client& c, const std::string& host, int port)
{
    c.resolver.async_resolve(
        host, std::to_string(port),
        [&c, host](const asio::error_code& error, const tcp::resolver::results_type& found) {
            if (error) {
                fail(c, LobbyClientState::Lost, "the lobby \"" + host + "\" cannot be found: " + error.message());
                return;
            }
            asio::async_connect(c.socket, found, [&c](const asio::error_code& e, const tcp::endpoint&) {
                if (e) {
                    fail(c, LobbyClientState::Lost, "no lobby answers: " + e.message());
                    return;
                }
                asio::error_code ignored;
                // Small frames go out at once instead of being gathered into larger packets; a
                // failure to set this is ignored, as the link works without it.
                c.socket.set_option(tcp::no_delay(true), ignored);
                LobbyHello hello;
                (void)std::snprintf(hello.product, sizeof hello.product, "%s", LOBBY_PRODUCT_CODE);
                (void)std::snprintf(hello.build, sizeof hello.build, "%s", lobby_build_id());
                (void)std::snprintf(hello.name, sizeof hello.name, "%s", g_name.c_str());
                unsigned char frame[LOBBY_FRAME_MAX];
                send_frame(c, frame, encode_lobby_hello(frame, hello));
                read_more(c);
                ping_later(c);
            });
        });
}

// ---- the entries ----

// Runs f with the client's shared state locked; fallback without a client.
template <typename F, typename R>
R with_client(F f, R fallback)
{
    // The order of the locks is g_client_lock, then m, here as in the other entries. Since both
    // are held while f runs, f must not call an entry or with_client again, and pointers into the
    // client are not to be kept after it returns.
    const std::lock_guard<std::mutex> outer(g_client_lock);
    if (!g_client) {
        return fallback;
    }
    const std::lock_guard<std::mutex> lock(g_client->m);
    return f(*g_client);
}

// Takes the client out of the global under the lock but destroys it after releasing it.
// Destruction joins the client's thread, and a handler running there may be waiting for
// g_client_lock in an entry; holding it here would block both.
void drop_client()
{
    std::unique_ptr<Client> gone;
    {
        const std::lock_guard<std::mutex> outer(g_client_lock);
        gone = std::move(g_client);
    }
    if (gone) {
        {
            const std::lock_guard<std::mutex> lock(gone->m);
            // An end the lobby or the network caused keeps its state, so that the player can be
            // shown why; a client dropped while still healthy counts as Closed.
            g_last_state = gone->state == LobbyClientState::Refused || gone->state == LobbyClientState::Lost
                               ? gone->state
                               : LobbyClientState::Closed;
            g_last_why = gone->why;
        }
        gone.reset();
    }
}

int validate(const char* product, char* address, int* value_a, int* value_b, const char*, const char*, std::uint32_t)
{
    if (product == nullptr || std::strcmp(product, LOBBY_PRODUCT_CODE) != 0) {
        return -1;
    }
    // An address too long for the text is kept here and found by the start.
    if (address && g_address.size() < 16) {
        (void)std::snprintf(address, 16, "%s", g_address.c_str());
    }
    if (value_a) {
        *value_a = g_port;
    }
    if (value_b) {
        *value_b = 0;
    }
    return 0;
}

// Opens a new connection in place of any old one and blocks the caller until the lobby answers or
// g_timeout_ms has passed. Returns 1 when welcomed, 0 otherwise, with the reason kept for
// lobby_client_view.
int initialize(const char* address, int value_a, int)
{
    drop_client();
    const std::string host =
        address && address[0] != '\0' && std::strcmp(address, kUnsetAddress) != 0 ? address : g_address;
    // A port outside 1 to 65535 gives way to the configured one: 0 and 70000 both yield g_port.
    const int port = value_a > 0 && value_a < 65536 ? value_a : g_port;
    Client* c = nullptr;
    {
        const std::lock_guard<std::mutex> outer(g_client_lock);
        g_client = std::make_unique<Client>();
        c = g_client.get();
        c->thread = std::thread([c] { c->io.run(); });
        asio::post(c->io, [c, host, port] { connect(*c, host, port); });
    }
    bool welcomed = false;
    {
        std::unique_lock<std::mutex> lock(c->m);
        c->cv.wait_for(lock, std::chrono::milliseconds(g_timeout_ms),
                       [c] { return c->state != LobbyClientState::Connecting; });
        // Playing counts as well, since a pairing can follow the welcome before this thread has
        // woken.
        welcomed = c->state == LobbyClientState::Waiting || c->state == LobbyClientState::Playing;
        // Recorded as a loss so that drop_client keeps this text; a state of Connecting would be
        // saved as Closed.
        if (c->state == LobbyClientState::Connecting) {
            c->why = "the lobby did not answer in time";
            c->state = LobbyClientState::Lost;
        }
    }
    if (!welcomed) {
        drop_client();
        return 0;
    }
    return 1;
}

int close_module()
{
    drop_client();
    g_window.minimised = 0;
    return 1;
}

// Answers 1 while a pairing is open, 0 while waiting for one, and -1 when the connection is lost,
// refused or absent. A pairing closed here reads as 0 at once, before the lobby has confirmed it;
// one not yet taken up already reads as 1.
int connect_status()
{
    return with_client(
        [](Client& c) {
            if (c.state == LobbyClientState::Lost || c.state == LobbyClientState::Refused) {
                return -1;
            }
            return c.paired && c.pairing != c.closed ? 1 : 0;
        },
        -1);
}

// Closes the pairing the game took up. A repeated call, or one with no pairing open, changes
// nothing and still returns 1; 0 means there is no client.
int game_close()
{
    const std::lock_guard<std::mutex> outer(g_client_lock);
    if (!g_client) {
        return 0;
    }
    Client& c = *g_client;
    bool tell = false;
    {
        const std::lock_guard<std::mutex> lock(c.m);
        if (c.paired && c.pairing == c.adopted && c.closed != c.adopted) {
            c.closed = c.adopted;
            // Both machines close the game; the host alone tells the lobby,
            // so that the second close cannot end the pair's next game.
            tell = c.player == 0;
        }
    }
    if (tell) {
        // Posted with g_client_lock held, so the client exists now, and its destructor joins the
        // thread before the reference could go stale.
        asio::post(c.io, [&c] {
            unsigned char frame[LOBBY_FRAME_MAX];
            send_frame(c, frame, write_lobby_frame(frame, LOBBY_GAME_CLOSE, 0, nullptr, 0));
        });
    }
    return 1;
}

// The first message of the player in the pairing taken up, the older
// pairings' dropped on the way; null when none.
Queued* front_of(Client& c, int player)
{
    if (player < 0 || player > 1) {
        return nullptr;
    }
    std::deque<Queued>& q = c.queues[player];
    // With adopted at 2, messages stamped 1 are removed and counted off, one stamped 2 is
    // returned, and one stamped 3 stays queued and gives null. The caller must hold m, and the
    // pointer is good only until the queue changes.
    while (!q.empty() && q.front().pairing < c.adopted) {
        q.pop_front();
        --c.queued;
    }
    return !q.empty() && q.front().pairing == c.adopted ? &q.front() : nullptr;
}

// The result runs against the name: 0 when a message waits for either player number, 1 when none
// does or there is no client.
int any_message()
{
    return with_client([](Client& c) { return front_of(c, 0) || front_of(c, 1) ? 0 : 1; }, 1);
}

int peek(void*, int, int player)
{
    return with_client([player](Client& c) { return front_of(c, player) ? GAME_MESSAGE_SIZE : 0; }, 0);
}

// Copies out the next message of the given player and removes it, returning the bytes copied or 0
// for none. A buffer smaller than a message gets its first bytes, and the remainder is discarded
// with it.
int receive(void* buffer, int size, int player)
{
    bool resume = false;
    const int got = with_client(
        [&](Client& c) {
            Queued* q = front_of(c, player);
            if (q == nullptr || buffer == nullptr || size <= 0) {
                return 0;
            }
            const int n = size < GAME_MESSAGE_SIZE ? size : GAME_MESSAGE_SIZE;
            std::memcpy(buffer, q->message.bytes, static_cast<std::size_t>(n));
            c.queues[player].pop_front();
            --c.queued;
            // Reading stops at 4096 waiting messages and resumes below 2048; the gap keeps it from
            // stopping and starting with every message.
            if (c.read_paused && c.queued < kMaxQueued / 2) {
                c.read_paused = false;
                resume = true;
            }
            return n;
        },
        0);
    // Done after with_client has released its locks, because g_client_lock is taken again here.
    // The read itself is posted, as the socket belongs to the client's thread.
    if (resume) {
        const std::lock_guard<std::mutex> outer(g_client_lock);
        if (g_client) {
            Client* c = g_client.get();
            asio::post(c->io, [c] { read_more(*c); });
        }
    }
    return got;
}

// Takes whole messages only, and only for a pairing that is taken up and not closed. The player
// number serves just to refuse a message to oneself. A result of 1 means handed to the client's
// thread, not delivered.
int send_to(int player, const void* data, int size)
{
    const std::lock_guard<std::mutex> outer(g_client_lock);
    if (!g_client || data == nullptr || size != GAME_MESSAGE_SIZE) {
        return 0;
    }
    Client& c = *g_client;
    {
        const std::lock_guard<std::mutex> lock(c.m);
        if (!c.paired || c.pairing != c.adopted || c.closed == c.adopted || player == c.player) {
            return 0;
        }
    }
    // A copy of its own, as the caller's buffer may be reused before the posted work runs.
    GameMessage m;
    std::memcpy(m.bytes, data, GAME_MESSAGE_SIZE);
    asio::post(c.io, [&c, m] {
        unsigned char frame[LOBBY_FRAME_MAX];
        send_frame(c, frame, encode_lobby_game_message(frame, LOBBY_SEND, 0, m));
    });
    return 1;
}

// More than a query: it takes up the newest pairing. Until it is called send_to refuses and the
// new partner's messages stay hidden; once it is, messages of older pairings are dropped.
int my_player_number()
{
    // The game asks its number as it takes the pairing up.
    return with_client(
        [](Client& c) {
            c.adopted = c.pairing;
            return c.player;
        },
        0);
}

// The handler is kept in the client, so it must be given after initialize and again after each new
// connection. Without a client it is not stored and 0 is returned.
int tell_player_left(int, void (*handler)(), int, int)
{
    return with_client(
        [handler](Client& c) {
            c.player_left = handler;
            return 1;
        },
        0);
}

const ServiceValidation kValidation = {validate};

const ServiceNetwork kNetwork = [] {
    ServiceNetwork n;
    n.InitializeDLL = initialize;
    n.CloseDLL = close_module;
    n.CheckGameConnectStatus = connect_status;
    n.GameClose = game_close;
    n.CheckForAnyTCPMessage = any_message;
    n.PeekForTCPMessage = peek;
    n.GetNumberOfPlayers = [](int) { return 2; };
    // Sends nothing: messages leave through SendTCPPointMessage alone. The other entries with a
    // fixed answer likewise leave the client untouched.
    n.SendTCPMessage = [](const void*, int) { return 0; };
    n.SendTCPPointMessage = send_to;
    n.RecvTCPMessage = receive;
    n.GetPlayerXName = [](int) -> const char* { return ""; };
    n.GetMyPlayerNumber = my_player_number;
    n.GetGameOption = [](int) { return 0; };
    n.TellMeGameMessReceived = [](void (*)()) { return 0; };
    n.FreeGameMessageBuffer = [] { return 0; };
    n.PingTime = [](int) { return 0; };
    n.TellMeSpecialChatReceived = [](void (*)()) { return 0; };
    n.TellMePlayerLeftGame = tell_player_left;
    n.GetGatheringPlaceHwnd = [] { return &g_window; };
    return n;
}();

const ServiceModuleSource kSource = {
    [] { return &kValidation; },
    [] {},
    [] { return &kNetwork; },
    [] { drop_client(); },
};

}  // namespace

const ServiceModuleSource& lobby_module_source()
{
    return kSource;
}

// Takes effect at the next initialize; a connection already open keeps its lobby. A null or empty
// address and a port out of range each fall back to their default.
void set_lobby_address(const char* address, int port)
{
    g_address = address && address[0] ? address : LOBBY_DEFAULT_ADDRESS;
    g_port = port > 0 && port < 65536 ? port : LOBBY_DEFAULT_PORT;
}

// A null name, or one that lobby_name_fault objects to, becomes "Player". The lobby learns the
// name from the hello, so a change during a connection does not reach it.
void set_lobby_player_name(const char* name)
{
    const std::size_t length = name ? std::strlen(name) : 0;
    g_name = name && lobby_name_fault(name, length) == nullptr ? name : "Player";
}

void set_lobby_connect_timeout_ms(int ms)
{
    g_timeout_ms = ms > 0 ? ms : 5000;
}

// Copies the state out under both locks, so the caller's view does not change while it is drawn.
// With no client it shows how the last connection ended.
void lobby_client_view(LobbyView* out)
{
    if (out == nullptr) {
        return;
    }
    *out = LobbyView{};
    (void)std::snprintf(out->name, sizeof out->name, "%s", g_name.c_str());
    const std::lock_guard<std::mutex> outer(g_client_lock);
    if (!g_client) {
        out->state = g_last_state;
        (void)std::snprintf(out->why, sizeof out->why, "%s", g_last_why.c_str());
        return;
    }
    Client& c = *g_client;
    const std::lock_guard<std::mutex> lock(c.m);
    out->state = c.state;
    out->player = c.player;
    (void)std::snprintf(out->partner, sizeof out->partner, "%s", c.partner.c_str());
    out->waiting_total = c.waiting.total;
    out->waiting_count = c.waiting.count;
    for (int i = 0; i < c.waiting.count && i < LOBBY_LIST_MAX; ++i) {
        (void)std::snprintf(out->waiting[i], sizeof out->waiting[i], "%s", c.waiting.entries[i].name);
    }
    (void)std::snprintf(out->why, sizeof out->why, "%s", c.why.c_str());
}

const char* lobby_state_text(LobbyClientState state)
{
    switch (state) {
    case LobbyClientState::Connecting:
        return "Connecting to the lobby...";
    case LobbyClientState::Waiting:
        return "Waiting for a partner";
    case LobbyClientState::Playing:
        return "Playing";
    case LobbyClientState::Lost:
        return "The connection to the lobby is lost";
    case LobbyClientState::Refused:
        return "The lobby refused this player";
    case LobbyClientState::Closed:
    default:
        return "Not connected";
    }
}

const ServiceWindow& lobby_window()
{
    return g_window;
}

void reset_lobby_client()
{
    // Must come before the resets below: dropping a client writes g_last_state and g_last_why,
    // which would otherwise outlive the reset.
    drop_client();
    g_address = LOBBY_DEFAULT_ADDRESS;
    g_port = LOBBY_DEFAULT_PORT;
    g_name = "Player";
    g_timeout_ms = 5000;
    g_window.minimised = 0;
    g_last_state = LobbyClientState::Closed;
    g_last_why.clear();
}

RESET_ENTRY(reset_lobby_client);
