// The lobby's rules, apart from any socket: who is connected, who waits and
// in which order, who is paired with whom, and what each frame a client
// sends leads to. The server's event loop hands it what happens on each
// connection (connected, bytes read, gone) and carries out what it asks
// (send these bytes, close this connection); the tests and the fuzzer drive
// it the same way without a network.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "net/lobby_frames.h"

using LobbyClientId = std::uint32_t;

// The most bytes a client's send queue holds: 64 KiB, some 600 relayed game
// messages. A client whose queue is full reads too slowly and is dropped.
inline constexpr std::size_t LOBBY_SEND_QUEUE_MAX = 64 * 1024;

// A client the lobby hears nothing from for this many seconds is dropped and
// its partner told: its machine went without closing the connection. Clients
// ping every few seconds while nothing else goes.
inline constexpr int LOBBY_SILENCE_LIMIT_S = 20;

// What the lobby asks of the connections.
class LobbyOutput {
public:
    virtual ~LobbyOutput() = default;
    // Queues bytes for a client; false when its send queue is full, and the
    // lobby then drops that client.
    virtual bool send(LobbyClientId id, const unsigned char* bytes, std::size_t size) = 0;
    // Ends a connection: after what is queued has gone (a refusal), or at once.
    virtual void close(LobbyClientId id, bool flush) = 0;
};

// One line of the lobby's log, without its line end.
using LobbyLog = std::function<void(const std::string&)>;

enum class LobbyClientState { Greeting, Waiting, Paired };

class LobbyCore {
public:
    LobbyCore(LobbyOutput& output, LobbyLog log);
    ~LobbyCore();

    // A connection came in from the address given (for the log).
    void connected(LobbyClientId id, const std::string& address);
    // Bytes read from a connection, in the order they came.
    void received(LobbyClientId id, const unsigned char* bytes, std::size_t size);
    // The connection ended (closed by the client, or failed).
    void disconnected(LobbyClientId id);
    // The connection's send queue is full: the client is dropped.
    void send_queue_full(LobbyClientId id);
    // The server holds back the client's reading (its partner's queue is
    // long): what it sent waits unread, so its silence does not count.
    void held_back(LobbyClientId id);
    // A second of the server's clock: the clients silent for
    // LOBBY_SILENCE_LIMIT_S are dropped.
    void second_passed();

    // What the loop and the tests may ask.
    bool knows(LobbyClientId id) const;
    LobbyClientState state_of(LobbyClientId id) const;
    // The partner of a paired client, or 0.
    LobbyClientId partner_of(LobbyClientId id) const;
    // The client's player number while paired (0 hosts), else -1.
    int player_of(LobbyClientId id) const;
    int clients() const;
    int waiting() const;
    // Game messages a client sent while not in a game, thrown away.
    long discarded_messages() const { return discarded_; }

private:
    struct Client;
    Client* find(LobbyClientId id);
    const Client* find(LobbyClientId id) const;
    void handle(Client& c, const LobbyFrame& frame);
    void greet(Client& c, const LobbyFrame& frame);
    void refuse(Client& c, const std::string& reason);
    void drop(Client& c, const std::string& reason);
    void remove(LobbyClientId id);
    void send(Client& c, const unsigned char* bytes, int size);
    void wait_again(Client& c);
    void pair_waiting();
    void send_waiting_list();
    // Drops the clients whose queues filled meanwhile, until none is left.
    void settle();

    LobbyOutput& output_;
    LobbyLog log_;
    std::unordered_map<LobbyClientId, std::unique_ptr<Client>> clients_;
    std::deque<LobbyClientId> waiting_;
    std::deque<LobbyClientId> full_;
    bool list_changed_ = false;
    long discarded_ = 0;
};
