// The lobby server's event loop: one thread, standalone Asio, a listening
// socket and one connection per client, each with its bounded send queue
// (LOBBY_SEND_QUEUE_MAX). It hands what happens on the connections to the
// lobby's rules (LobbyCore) and carries out what they ask.
//
// Fairness: a connection is read at most LOBBY_READ_CHUNK bytes at a time,
// each read one turn of the loop, so one client's flood never holds up the
// others; and a paired client's reading pauses while its partner's queue
// holds more than LOBBY_RELAY_PAUSE bytes, so a fast sender is slowed by TCP
// itself instead of filling the partner's queue. A queue that still fills
// (a client that reads nothing while the lobby writes to it) drops that
// client with its reason in the log.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "lobby/lobby_core.h"

inline constexpr std::size_t LOBBY_READ_CHUNK = 4096;
inline constexpr std::size_t LOBBY_RELAY_PAUSE = LOBBY_SEND_QUEUE_MAX / 2;

class LobbyServer {
public:
    explicit LobbyServer(LobbyLog log);
    ~LobbyServer();
    LobbyServer(const LobbyServer&) = delete;
    LobbyServer& operator=(const LobbyServer&) = delete;

    // Listens on the address and port (0: any free port). False with the
    // fault in error.
    bool listen(const std::string& address, int port, std::string* error);
    // The port listened on, 0 before.
    int port() const;
    // Runs the loop on this thread until stop() (or, after
    // stop_on_signals(), SIGINT or SIGTERM).
    void run();
    // Ends the loop and every connection; safe from any thread.
    void stop();
    void stop_on_signals();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
