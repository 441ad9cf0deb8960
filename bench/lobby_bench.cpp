// The lobby under load: 200 clients on the loopback, paired into 100 games,
// each client sending a game message 10 times a second to its partner
// through the lobby server (the program ironvale_lobby, run as a child so
// that its memory is its own), against the yardstick of the same 100 pairs
// joined by direct TCP connections. Each message carries the time it was
// sent; the median one-way delay of each is its time, printed as a ratio,
// with the lobby's memory per client. The hosts run on one thread and the
// guests on another, so that each message wakes the other side as it would
// between two game programs.
//
// Each load runs a minute, as the lobby is asked to hold it; --lobby_seconds=N
// shortens both runs (for a quick look: --lobby_seconds=5); --lobby_program=PATH
// runs the given lobby program instead of the one built beside it.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/ratio_report.h"
#include "net/lobby_frames.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClients = 200;
constexpr auto kPeriod = std::chrono::milliseconds(100);  // 10 messages a second
constexpr auto kWarmUp = std::chrono::milliseconds(1000);
int g_seconds = 60;
// The lobby program run; --lobby_program=PATH runs another build of it, to
// set two lobbies side by side on one machine.
const char* g_lobby_program = IRONVALE_LOBBY_PROGRAM;

int connect_loopback(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

bool write_all(int fd, const unsigned char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = send(fd, p, n, MSG_NOSIGNAL);
        if (w <= 0) {
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// One end of a game: its socket and the reader of what comes to it.
struct End {
    int fd = -1;
    LobbyFrameReader reader{LobbyFrom::Lobby};
    // Bytes read and not yet cut into frames.
    std::vector<unsigned char> backlog;
    Clock::time_point next_send;
};

// Reads frames from a blocking socket until one of the kind comes (5 s at
// most); what came after it stays in the end's backlog.
bool await_kind(End& e, unsigned char kind, LobbyFrame* f)
{
    const auto end = Clock::now() + std::chrono::seconds(5);
    for (;;) {
        const unsigned char* data = e.backlog.data();
        std::size_t size = e.backlog.size();
        LobbyFault fault;
        bool found = false;
        while (size > 0 && !found) {
            const LobbyFrameReader::Result r = e.reader.take(data, size, f, &fault);
            if (r == LobbyFrameReader::Fault) {
                return false;
            }
            found = r == LobbyFrameReader::Frame && f->kind == kind;
        }
        e.backlog.erase(e.backlog.begin(), e.backlog.end() - static_cast<long>(size));
        if (found) {
            return true;
        }
        pollfd p{e.fd, POLLIN, 0};
        if (Clock::now() > end || poll(&p, 1, 1000) <= 0) {
            return false;
        }
        unsigned char buf[2048];
        const ssize_t n = recv(e.fd, buf, sizeof buf, 0);
        if (n <= 0) {
            return false;
        }
        e.backlog.insert(e.backlog.end(), buf, buf + n);
    }
}

struct LoadResult {
    std::vector<std::int64_t> delays_ns;
    long sent = 0;
    bool ok = true;
    std::string error;
};

// Every end sends a stamped message each period and reads what comes, for
// the given time; the delays of the messages sent after the warm-up.
LoadResult run_load(std::vector<End>& ends, unsigned char kind_sent, unsigned char kind_read)
{
    LoadResult result;
    const int ep = epoll_create1(0);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        fcntl(ends[i].fd, F_SETFL, fcntl(ends[i].fd, F_GETFL) | O_NONBLOCK);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = i;
        epoll_ctl(ep, EPOLL_CTL_ADD, ends[i].fd, &ev);
    }
    for (End& e : ends) {
        e.backlog.clear();  // waiting lists and the pairing, read before the load
    }
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < ends.size(); ++i) {
        ends[i].next_send = start + kPeriod * static_cast<long>(i) / static_cast<long>(ends.size());
    }
    const Clock::time_point measured_from = start + kWarmUp;
    const Clock::time_point stop = start + std::chrono::seconds(g_seconds);
    unsigned char out[LOBBY_FRAME_MAX];
    unsigned char buf[16384];
    std::size_t next = 0;  // ends are due in this order, one period apart
    epoll_event events[64];
    while (result.ok) {
        Clock::time_point now = Clock::now();
        if (now >= stop) {
            break;
        }
        for (std::size_t k = 0; k < ends.size() && ends[next].next_send <= now; ++k) {
            End& e = ends[next];
            GameMessage m{};
            const std::int64_t stamp = now.time_since_epoch().count();
            std::memcpy(m.bytes + 8, &stamp, sizeof stamp);
            const int n = encode_lobby_game_message(out, kind_sent, 0, m);
            if (send(e.fd, out, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) {
                result.ok = false;
                result.error = "a message could not be written at once";
            }
            ++result.sent;
            e.next_send += kPeriod;
            next = (next + 1) % ends.size();
        }
        // Sleeps to the next send to the nanosecond: a wait in whole
        // milliseconds rounds the last one down to 0 and the thread would
        // spin, seeing each message without being woken, unlike a game
        // program (or the lobby) that sleeps until something comes.
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(ends[next].next_send - Clock::now());
        const long wait_ns = std::clamp<long>(wait.count(), 0, 5'000'000);
        const timespec timeout{0, wait_ns};
        const int got = epoll_pwait2(ep, events, 64, &timeout, nullptr);
        for (int g = 0; g < got; ++g) {
            End& e = ends[events[g].data.u64];
            const ssize_t n = recv(e.fd, buf, sizeof buf, 0);
            if (n <= 0) {
                if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                    result.ok = false;
                    result.error = "a connection closed under load";
                }
                continue;
            }
            const Clock::time_point read_at = Clock::now();
            const unsigned char* data = buf;
            std::size_t size = static_cast<std::size_t>(n);
            LobbyFrame f;
            LobbyFault fault;
            for (;;) {
                const LobbyFrameReader::Result r = e.reader.take(data, size, &f, &fault);
                if (r == LobbyFrameReader::Fault) {
                    result.ok = false;
                    result.error = fault.text;
                }
                if (r != LobbyFrameReader::Frame) {
                    break;
                }
                if (f.kind != kind_read) {
                    continue;
                }
                std::int64_t stamp = 0;
                std::memcpy(&stamp, f.payload + 8, sizeof stamp);
                const Clock::time_point sent_at{Clock::duration(stamp)};
                if (sent_at >= measured_from) {
                    result.delays_ns.push_back((read_at - sent_at).count());
                }
            }
        }
    }
    close(ep);
    return result;
}

// The load with each pair's two ends on two threads, the hosts on one and
// the guests on the other, as two game programs would be: a message always
// wakes another thread, directly or through the lobby.
LoadResult run_load_on_two_sides(std::vector<End>& ends, unsigned char kind_sent, unsigned char kind_read)
{
    std::vector<End> sides[2];
    for (std::size_t i = 0; i < ends.size(); ++i) {
        sides[i % 2].push_back(std::move(ends[i]));
    }
    LoadResult results[2];
    std::thread guests([&] { results[1] = run_load(sides[1], kind_sent, kind_read); });
    results[0] = run_load(sides[0], kind_sent, kind_read);
    guests.join();
    for (std::size_t i = 0; i < ends.size(); ++i) {
        ends[i] = std::move(sides[i % 2][i / 2]);
    }
    LoadResult r = std::move(results[0]);
    r.delays_ns.insert(r.delays_ns.end(), results[1].delays_ns.begin(), results[1].delays_ns.end());
    r.sent += results[1].sent;
    if (!results[1].ok) {
        r.ok = false;
        r.error = results[1].error;
    }
    return r;
}

void report(benchmark::State& state, const LoadResult& r)
{
    if (!r.ok || r.delays_ns.empty()) {
        state.SkipWithError(r.error.empty() ? "no message came through" : r.error.c_str());
        return;
    }
    std::vector<std::int64_t> d = r.delays_ns;
    std::sort(d.begin(), d.end());
    const double median = static_cast<double>(d[d.size() / 2]) * 1e-9;
    double sum = 0;
    for (const std::int64_t x : d) {
        sum += static_cast<double>(x);
    }
    state.SetIterationTime(median);
    state.counters["p50_us"] = median * 1e6;
    state.counters["mean_us"] = sum / static_cast<double>(d.size()) * 1e-3;
    state.counters["p99_us"] = static_cast<double>(d[d.size() * 99 / 100]) * 1e-3;
    state.counters["messages"] = static_cast<double>(d.size());
}

// The lobby program as a child on a free port: its pid and port.
struct LobbyChild {
    pid_t pid = -1;
    int port = 0;
    int log = -1;
    ~LobbyChild()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (log >= 0) {
            close(log);
        }
    }
};

bool start_lobby(LobbyChild* child)
{
    int err[2];
    if (pipe(err) != 0) {
        return false;
    }
    child->pid = fork();
    if (child->pid == 0) {
        dup2(err[1], 2);
        close(err[0]);
        close(err[1]);
        execl(g_lobby_program, g_lobby_program, "--port", "0", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(err[1]);
    child->log = err[0];
    std::string text;
    const auto end = Clock::now() + std::chrono::seconds(10);
    const char* mark = "listening on 127.0.0.1:";
    while (Clock::now() < end) {
        pollfd p{child->log, POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char buf[512];
            const ssize_t n = read(child->log, buf, sizeof buf);
            if (n <= 0) {
                return false;
            }
            text.append(buf, static_cast<std::size_t>(n));
        }
        const std::size_t at = text.find(mark);
        if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
            // The log goes on, a line or two per client: drain() empties the
            // pipe between the steps, so that the lobby never waits on it.
            child->port = std::atoi(text.c_str() + at + std::strlen(mark));
            return child->port > 0;
        }
    }
    return false;
}

// Empties the lobby's log pipe without waiting.
void drain(int fd)
{
    char buf[4096];
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && read(fd, buf, sizeof buf) > 0) {
    }
}

long resident_kib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

void close_all(std::vector<End>& ends)
{
    for (End& e : ends) {
        if (e.fd >= 0) {
            close(e.fd);
        }
    }
}

void LobbyLoadThroughTheLobby(benchmark::State& state)
{
    for (auto _ : state) {
        (void)_;
        LobbyChild lobby;
        if (!start_lobby(&lobby)) {
            state.SkipWithError("the lobby program did not start");
            return;
        }
        const long before = resident_kib(lobby.pid);
        std::vector<End> ends(kClients);
        unsigned char out[LOBBY_FRAME_MAX];
        LobbyFrame f;
        for (int i = 0; i < kClients; ++i) {
            End& e = ends[static_cast<std::size_t>(i)];
            e.fd = connect_loopback(lobby.port);
            const int n = encode_lobby_hello(out, make_lobby_hello(("Player " + std::to_string(i)).c_str()));
            // Each is in before the next comes, so that 2k and 2k + 1 are paired.
            if (e.fd < 0 || !write_all(e.fd, out, static_cast<std::size_t>(n)) || !await_kind(e, LOBBY_WELCOME, &f)) {
                close_all(ends);
                state.SkipWithError("a client was not let in");
                return;
            }
            drain(lobby.log);
        }
        for (End& e : ends) {
            if (!await_kind(e, LOBBY_PAIRED, &f)) {
                close_all(ends);
                state.SkipWithError("a client was not paired");
                return;
            }
        }
        drain(lobby.log);
        const long held = resident_kib(lobby.pid);
        const LoadResult r = run_load_on_two_sides(ends, LOBBY_SEND, LOBBY_RELAYED);
        drain(lobby.log);
        const long after = resident_kib(lobby.pid);
        close_all(ends);
        report(state, r);
        state.counters["lobby_KiB_per_client"] = static_cast<double>(held - before) / kClients;
        state.counters["lobby_KiB_per_client_after_load"] = static_cast<double>(after - before) / kClients;
    }
}

void LobbyLoadOverDirectConnections(benchmark::State& state)
{
    for (auto _ : state) {
        (void)_;
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 16) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            close(listener);
            state.SkipWithError("no listening socket");
            return;
        }
        std::vector<End> ends(kClients);
        for (std::size_t i = 0; i < ends.size(); i += 2) {
            ends[i].fd = connect_loopback(ntohs(a.sin_port));
            ends[i + 1].fd = accept(listener, nullptr, nullptr);
            const int on = 1;
            setsockopt(ends[i + 1].fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            // A message goes straight to the partner: both ends read the client's frames.
            ends[i].reader = LobbyFrameReader(LobbyFrom::Client);
            ends[i + 1].reader = LobbyFrameReader(LobbyFrom::Client);
        }
        close(listener);
        const LoadResult r = run_load_on_two_sides(ends, LOBBY_SEND, LOBBY_SEND);
        close_all(ends);
        report(state, r);
    }
}

BENCHMARK(LobbyLoadOverDirectConnections)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(LobbyLoadThroughTheLobby)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--lobby_seconds=", 16) == 0) {
            g_seconds = std::max(2, std::atoi(argv[i] + 16));
        } else if (std::strncmp(argv[i], "--lobby_program=", 16) == 0) {
            g_lobby_program = argv[i] + 16;
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    std::printf("Each load runs %d s: 200 clients, 100 pairs, 10 messages a second each way.\n", g_seconds);
    return bench::run_with_ratios(count, args.data(), "The lobby's relay against direct connections",
                                  {{"LobbyLoadThroughTheLobby/iterations:1/manual_time",
                                    "LobbyLoadOverDirectConnections/iterations:1/manual_time", 2.0}});
}
