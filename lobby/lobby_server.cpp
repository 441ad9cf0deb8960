// The lobby server's connections on one Asio event loop.
#include "lobby/lobby_server.h"

#include <asio.hpp>

#include <array>
#include <chrono>
#include <unordered_map>
#include <vector>

namespace {

using asio::ip::tcp;

// Carries the lobby's traffic over TCP: accepted sockets become connections, the bytes read go to
// LobbyCore, and what the core asks for comes back through send and close. All handlers run on the
// one event loop, so they share the connection map without locks. Each connection has at most one
// read and one queued write under way. When a relay fills the receiver's queue past a mark, the
// sender's reading pauses until that queue shrinks, which passes the slowness back to the sender
// instead of dropping the receiver. listen must succeed before run is called.
struct Connection {
    explicit Connection(asio::io_context& io, LobbyClientId client_id) : socket(io), id(client_id) {}
    tcp::socket socket;
    LobbyClientId id;
    std::array<unsigned char, LOBBY_READ_CHUNK> in{};
    // Bytes waiting to go, and the bytes of the write under way.
    std::vector<unsigned char> queued;
    // These bytes must not move while Asio writes them, so new ones are added to queued instead.
    std::vector<unsigned char> writing;
    bool write_pending = false;
    bool read_pending = false;
    // Held back until the partner's queue has room again.
    bool read_paused = false;
    // The lobby let it go: no more reading; the socket closes when the
    // queue has gone (flush) or at once.
    bool closing = false;
    // A sender whose reading waits for this connection's queue to shrink.
    LobbyClientId paused_sender = 0;
    // Bytes of a write under way count in full until the whole write is done.
    std::size_t queue_size() const { return queued.size() + writing.size(); }
};

}  // namespace

struct LobbyServer::Impl final : LobbyOutput {
    explicit Impl(LobbyLog log_line)
        : log(std::move(log_line)), core(*this, log), acceptor(io), retry(io), clock(io), signals(io)
    {
    }

    // Members are built in this order: log must exist before core copies it, and io before the
    // acceptor, timers and signals made from it.
    LobbyLog log;
    // One thread runs the loop: Asio may leave out its locks.
    asio::io_context io{1};
    LobbyCore core;
    tcp::acceptor acceptor;
    asio::steady_timer retry;
    // Each second: the clients' silence counted.
    asio::steady_timer clock;
    asio::signal_set signals;
    // Pending handlers hold their own shared_ptr, so a connection erased from here lives on until
    // its last handler has run.
    std::unordered_map<LobbyClientId, std::shared_ptr<Connection>> connections;
    LobbyClientId next_id = 1;
    int port = 0;

    std::shared_ptr<Connection> find(LobbyClientId id)
    {
        const auto it = connections.find(id);
        return it == connections.end() ? nullptr : it->second;
    }

    void accept()
    {
        acceptor.async_accept([this](const asio::error_code& error, tcp::socket socket) {
            // Closing the acceptor also ends the wait with an error; accepting again would then be
            // wrong.
            if (error == asio::error::operation_aborted || !acceptor.is_open()) {
                return;
            }
            if (error) {
                // Out of descriptors, most likely: try again shortly rather than spin.
                log("a connection could not be taken: " + error.message());
                retry.expires_after(std::chrono::milliseconds(100));
                retry.async_wait([this](const asio::error_code& e) {
                    if (!e) {
                        accept();
                    }
                });
                return;
            }
            taken(std::move(socket));
            accept();
        });
    }

    void taken(tcp::socket socket)
    {
        asio::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        // A write in hand returns at once with what the socket took.
        socket.non_blocking(true, ignored);
        // The peer may already be gone, in which case the address is only a blank one for the log
        // and the first read meets the error.
        const tcp::endpoint from = socket.remote_endpoint(ignored);
        const LobbyClientId id = next_id++;
        // Skips 0 when the counter wraps, since 0 means "no client" throughout.
        if (next_id == 0) {
            next_id = 1;
        }
        auto c = std::make_shared<Connection>(io, id);
        c->socket = std::move(socket);
        connections.emplace(id, c);
        // The core must know the id before the first read can hand it bytes.
        core.connected(id, from.address().to_string() + ":" + std::to_string(from.port()));
        read(c);
    }

    void read(const std::shared_ptr<Connection>& c)
    {
        // A second read would write into the same buffer as the first.
        if (c->closing || c->read_pending) {
            return;
        }
        c->read_pending = true;
        c->socket.async_read_some(asio::buffer(c->in), [this, c](const asio::error_code& error, std::size_t n) {
            c->read_pending = false;
            // The connection was let go while this read was pending, so whatever came, bytes or an
            // error, is no longer reported to the core.
            if (c->closing) {
                return;
            }
            if (error) {
                core.disconnected(c->id);
                end(c);
                return;
            }
            core.received(c->id, c->in.data(), n);
            if (c->closing) {
                return;
            }
            // Asked only after the core has handled the bytes, as they may have ended the game or
            // refused this client. With no partner, partner_of gives 0, nothing is found and
            // reading goes on.
            const std::shared_ptr<Connection> partner = find(core.partner_of(c->id));
            if (partner && partner->queue_size() > LOBBY_RELAY_PAUSE) {
                c->read_paused = true;
                partner->paused_sender = c->id;
                return;
            }
            read(c);
        });
    }

    // The connection's queue shrank or it ended: a sender held back for it reads again.
    void release_sender(Connection& c)
    {
        // Reading pauses above LOBBY_RELAY_PAUSE but resumes only at half of it or less, so a
        // queue hovering near the mark doesn't switch the sender on and off with each message. A
        // closing connection releases its sender whatever its queue holds.
        if (c.paused_sender == 0 || (!c.closing && c.queue_size() > LOBBY_RELAY_PAUSE / 2)) {
            return;
        }
        const std::shared_ptr<Connection> sender = find(c.paused_sender);
        c.paused_sender = 0;
        if (sender && sender->read_paused) {
            sender->read_paused = false;
            read(sender);
        }
    }

    void write(const std::shared_ptr<Connection>& c)
    {
        if (c->write_pending || c->queued.empty()) {
            return;
        }
        // writing was cleared by the previous completion, so the swap leaves queued empty and
        // ready for new bytes.
        c->writing.swap(c->queued);
        c->write_pending = true;
        asio::async_write(c->socket, asio::buffer(c->writing), [this, c](const asio::error_code& error, std::size_t) {
            c->write_pending = false;
            c->writing.clear();
            if (error) {
                // When the core itself closed the connection it has already forgotten the client;
                // only an unexpected failure is reported.
                if (!c->closing) {
                    core.disconnected(c->id);
                }
                end(c);
                return;
            }
            release_sender(*c);
            // Bytes queued during the write go next. Only when none are left does a connection
            // closed with flush really end.
            if (!c->queued.empty()) {
                write(c);
            } else if (c->closing) {
                end(c);
            }
        });
    }

    // Closes the socket and forgets the connection.
    void end(const std::shared_ptr<Connection>& c)
    {
        // Set first, so that the handler of a read cancelled by the close returns quietly and
        // release_sender ignores the queue's size. Callers must hold their own shared_ptr, not one
        // inside the map, because c is still used after the erase.
        c->closing = true;
        asio::error_code ignored;
        if (c->socket.is_open()) {
            c->socket.shutdown(tcp::socket::shutdown_both, ignored);
            c->socket.close(ignored);
        }
        connections.erase(c->id);
        release_sender(*c);
    }

    bool send(LobbyClientId id, const unsigned char* bytes, std::size_t size) override
    {
        const std::shared_ptr<Connection> c = find(id);
        // Answers true for a connection already going: false would tell the core that the queue is
        // full.
        if (!c || c->closing) {
            return true;
        }
        // With 65000 bytes queued, 500 more fit in the 65536 allowed but 600 don't. The message is
        // then refused whole, never in part.
        if (c->queue_size() + size > LOBBY_SEND_QUEUE_MAX) {
            return false;
        }
        // Writing directly is allowed only with an empty queue, or these bytes would overtake
        // earlier ones. If the socket takes 120 of 300 bytes, the other 180 are queued.
        if (c->queue_size() == 0) {
            // Nothing ahead of these bytes: written at once, with no
            // completion left to run and no second look at the sockets for
            // it; what the socket does not take at once (or a fault, which
            // the queued write then meets and reports) goes the queued way.
            asio::error_code error;
            const std::size_t n = c->socket.write_some(asio::buffer(bytes, size), error);
            if (!error && n == size) {
                return true;
            }
            if (!error) {
                bytes += n;
                size -= n;
            }
        }
        c->queued.insert(c->queued.end(), bytes, bytes + size);
        write(c);
        return true;
    }

    void close(LobbyClientId id, bool flush) override
    {
        const std::shared_ptr<Connection> c = find(id);
        if (!c) {
            return;
        }
        c->closing = true;
        // With bytes still to go, the end is left to the completion handler in write.
        if (!flush || (!c->write_pending && c->queued.empty())) {
            end(c);
        }
    }

    void count_silence()
    {
        clock.expires_after(std::chrono::seconds(1));
        clock.async_wait([this](const asio::error_code& error) {
            if (error || !acceptor.is_open()) {
                return;
            }
            // A paused client can't be heard, so its count is reset before second_passed adds this
            // second; otherwise a slow partner would get it dropped for silence.
            for (const auto& [id, c] : connections) {
                if (c->read_paused) {
                    core.held_back(id);
                }
            }
            core.second_passed();
            count_silence();
        });
    }

    void stop_now()
    {
        asio::error_code ignored;
        acceptor.close(ignored);
        retry.cancel();
        clock.cancel();
        signals.cancel(ignored);
        // Walks a copy of the map, since end erases from the original.
        for (auto& [id, c] : std::unordered_map<LobbyClientId, std::shared_ptr<Connection>>(connections)) {
            end(c);
        }
        io.stop();
    }
};

LobbyServer::LobbyServer(LobbyLog log) : impl_(std::make_unique<Impl>(std::move(log))) {}

LobbyServer::~LobbyServer() = default;

bool LobbyServer::listen(const std::string& address, int port, std::string* error)
{
    asio::error_code failed;
    const asio::ip::address at = asio::ip::make_address(address, failed);
    if (failed) {
        *error = "the address \"" + address + "\" cannot be read: " + failed.message();
        return false;
    }
    // Checked before the cast below, which would turn 65536 into 0 and so ask for any free port.
    if (port < 0 || port > 65535) {
        *error = "the port " + std::to_string(port) + " is not between 0 and 65535";
        return false;
    }
    const tcp::endpoint endpoint(at, static_cast<unsigned short>(port));
    tcp::acceptor& acceptor = impl_->acceptor;
    acceptor.open(endpoint.protocol(), failed);
    // Each step runs only if those before it succeeded, so failed keeps the first error for the
    // message.
    if (!failed) {
        acceptor.set_option(tcp::acceptor::reuse_address(true), failed);
    }
    if (!failed) {
        acceptor.bind(endpoint, failed);
    }
    if (!failed) {
        acceptor.listen(asio::socket_base::max_listen_connections, failed);
    }
    if (failed) {
        asio::error_code ignored;
        acceptor.close(ignored);
        *error = "the lobby cannot listen on " + address + ":" + std::to_string(port) + ": " + failed.message();
        return false;
    }
    // Read back from the socket, because a request for port 0 gets its real number from the
    // system.
    impl_->port = acceptor.local_endpoint(failed).port();
    impl_->accept();
    impl_->count_silence();
    return true;
}

int LobbyServer::port() const
{
    return impl_->port;
}

void LobbyServer::run()
{
    impl_->io.run();
}

void LobbyServer::stop()
{
    // Posted rather than called, so that stop_now runs on the loop, where the handlers use the
    // same sockets and map.
    asio::post(impl_->io, [impl = impl_.get()] { impl->stop_now(); });
}

void LobbyServer::stop_on_signals()
{
    impl_->signals.add(SIGINT);
    impl_->signals.add(SIGTERM);
    impl_->signals.async_wait([impl = impl_.get()](const asio::error_code& error, int signal) {
        // stop_now cancels this wait too when the stop came from elsewhere; that arrives as an
        // error and needs no action.
        if (!error) {
            impl->log("stopped by signal " + std::to_string(signal));
            impl->stop_now();
        }
    });
}
