// A lobby client for the tests: one blocking TCP connection to 127.0.0.1
// that writes client frames and reads the lobby's, every wait bounded.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "net/lobby_frames.h"

// Speaks the lobby's frame protocol over one loopback socket, so a test can play a client step by
// step. The send calls build a frame on the stack and push it out through one loop. Reads go the
// other way, from the socket into a byte buffer and through the frame reader, one frame per call.
// Both directions share the descriptor, where -1 means no connection, so a test checks the
// connection after construction before it relies on any exchange.
class LobbyTestClient {
public:
    // How long a read waits for the lobby before it counts as nothing.
    static constexpr int kWaitMs = 5000;

    explicit LobbyTestClient(int port) : reader_(LobbyFrom::Lobby)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
        // TCP_NODELAY sends small frames at once, where they could otherwise sit waiting for
        // earlier data to be acknowledged.
        if (fd_ >= 0) {
            const int on = 1;
            setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        }
    }
    ~LobbyTestClient() { close(); }
    LobbyTestClient(const LobbyTestClient&) = delete;
    LobbyTestClient& operator=(const LobbyTestClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    void close()
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    bool send_bytes(const void* bytes, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(bytes);
        while (size > 0 && fd_ >= 0) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
            // SIGPIPE would end the test process. A send may also take only part: if 60 of 100
            // bytes go out, the loop goes on with the last 40.
            const ssize_t n = ::send(fd_, p, size, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            p += n;
            size -= static_cast<std::size_t>(n);
        }
        return size == 0;
    }
    bool send_frame(unsigned char kind, std::uint32_t number = 0, const void* payload = nullptr, int length = 0)
    {
        unsigned char out[LOBBY_FRAME_MAX];
        const int n = write_lobby_frame(out, kind, number, payload, length);
        return n > 0 && send_bytes(out, static_cast<std::size_t>(n));
    }
    bool hello(const char* name, const char* product = LOBBY_PRODUCT_CODE, const char* build = nullptr)
    {
        unsigned char out[LOBBY_FRAME_MAX];
        const int n = encode_lobby_hello(out, make_lobby_hello(name, product, build));
        return n > 0 && send_bytes(out, static_cast<std::size_t>(n));
    }
    bool send_message(const GameMessage& m)
    {
        unsigned char out[LOBBY_FRAME_MAX];
        const int n = encode_lobby_game_message(out, LOBBY_SEND, 0, m);
        return send_bytes(out, static_cast<std::size_t>(n));
    }

    // The next frame from the lobby; false when none came in time, the
    // connection closed, or the lobby wrote something no client takes.
    bool next(LobbyFrame* frame, int wait_ms = kWaitMs)
    {
        // The deadline is fixed once, so a frame arriving in many small pieces cannot stretch the
        // wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
        for (;;) {
            const unsigned char* data = buffer_ + used_;
            std::size_t size = static_cast<std::size_t>(filled_ - used_);
            LobbyFault fault;
            const LobbyFrameReader::Result r = reader_.take(data, size, frame, &fault);
            // One recv can bring several frames. With 48 bytes filled and 32 left after the first
            // frame, used_ becomes 16 and the next call starts there, before touching the socket.
            used_ = filled_ - static_cast<int>(size);
            if (r == LobbyFrameReader::Frame) {
                return true;
            }
            if (r == LobbyFrameReader::Fault) {
                last_fault_ = fault.text;
                return false;
            }
            // The reader holds the start of an unfinished frame itself, so the buffer can be
            // refilled from its beginning.
            used_ = filled_ = 0;
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            // Must come before poll, which takes a negative timeout as waiting forever.
            if (fd_ < 0 || left <= 0) {
                return false;
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, left) <= 0) {
                return false;
            }
            const ssize_t n = recv(fd_, buffer_, sizeof buffer_, 0);
            if (n <= 0) {
                // Set on end of stream or a failed recv, but not on a timeout or a fault.
                closed_by_lobby_ = true;
                return false;
            }
            filled_ = static_cast<int>(n);
        }
    }
    // The next frame that is not a waiting list (lists come whenever the
    // waiting players change); kind 0 when none came.
    LobbyFrame next_event(int wait_ms = kWaitMs)
    {
        LobbyFrame f;
        while (next(&f, wait_ms)) {
            if (f.kind != LOBBY_WAITING_LIST) {
                return f;
            }
            last_list_ = f;
        }
        // After a timeout f may still hold the last waiting list, so its kind is cleared.
        f.kind = 0;
        return f;
    }
    // Whether the lobby closed the connection within the wait, reading on.
    bool closed_by_lobby(int wait_ms = kWaitMs)
    {
        LobbyFrame f;
        // Frames read here are thrown away, and each one starts the wait anew.
        while (!closed_by_lobby_ && next(&f, wait_ms)) {
        }
        return closed_by_lobby_;
    }
    const LobbyFrame& last_list() const { return last_list_; }
    const std::string& last_fault() const { return last_fault_; }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    LobbyFrameReader reader_;
    unsigned char buffer_[4096] = {};
    // Bytes from used_ up to filled_ are received but not yet given to the reader.
    int filled_ = 0;
    int used_ = 0;
    bool closed_by_lobby_ = false;
    LobbyFrame last_list_;
    std::string last_fault_;
};
