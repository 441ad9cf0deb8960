// A program of the network tests run as a process of its own, whose printed
// lines the test reads with every wait bounded; the free ports of 127.0.0.1
// that the tests' links take; and the digest lines of the demo battle's
// machines, read and compared.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace child_process {

using Clock = std::chrono::steady_clock;

// A child machine whose printed lines the test reads, each wait bounded:
// the network tests' child by default, or another program, whose error
// output is read too.
class Child {
public:
    explicit Child(const std::vector<std::string>& args, const char* program = PEER_CHILD)
    {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        if (std::string(program) != PEER_CHILD) {
            posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        }
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> all = {program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        argv.reserve(all.size() + 1);
        for (std::string& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        fd_ = fds[0];
    }
    ~Child()
    {
        kill_now();
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line that begins with prefix, skipping others; empty after the
    // time is up or when the child ended without it.
    std::string wait_line(const std::string& prefix, int ms = 20000)
    {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            for (std::size_t nl = buffer_.find('\n'); nl != std::string::npos; nl = buffer_.find('\n')) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                seen_ += line + "\n";
                if (line.rfind(prefix, 0) == 0) {
                    return line;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0 || fd_ < 0) {
                return {};
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) {
                return {};
            }
            char chunk[512];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0) {
                return {};
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // The exit status, waiting at most ms; -1 when it did not end.
    int wait_exit(int ms = 20000)
    {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
        while (pid_ > 0 && Clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            usleep(10000);
        }
        return -1;
    }
    void kill_now()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            (void)waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }
    const std::string& seen() const { return seen_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
    std::string seen_;
};

// A UDP port of 127.0.0.1 that nothing holds now, for this test's announcement alone.
inline int free_udp_port()
{
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    (void)bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    (void)getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    close(s);
    return ntohs(a.sin_port);
}

// The digest lines a child printed ("D ..."), up to its "DONE" line.
inline std::vector<std::string> digests_until_done(Child& child)
{
    std::vector<std::string> lines;
    for (;;) {
        const std::string line = child.wait_line("D", 60000);  // "D " and "DONE"
        if (line.empty()) {
            return lines;
        }
        lines.push_back(line);
        if (line.rfind("DONE", 0) == 0) {
            return lines;
        }
    }
}

// The lines the child printed so far that begin with prefix, in their order.
inline std::vector<std::string> lines_seen(const Child& child, const std::string& prefix)
{
    std::vector<std::string> out;
    const std::string& seen = child.seen();
    for (std::size_t at = 0; at < seen.size();) {
        const std::size_t nl = seen.find('\n', at);
        std::string line = seen.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        if (line.rfind(prefix, 0) == 0) {
            out.push_back(line);
        }
        at = nl == std::string::npos ? seen.size() : nl + 1;
    }
    return out;
}

// The first of them; empty when none.
inline std::string line_seen(const Child& child, const std::string& prefix)
{
    const std::vector<std::string> lines = lines_seen(child, prefix);
    return lines.empty() ? std::string() : lines.front();
}

// "D <n> <letter> <digest> <held>": the states a machine passed through, one
// after each message. A message that changes nothing at one machine (a held
// move sent on again with the attack it led to, the other machine's save)
// adds no state; every other state is the same on both, in the same order.
inline std::vector<std::string> states_passed(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        const std::size_t third = line.find(' ', line.find(' ', 2) + 1);
        const std::string digest =
            line.rfind("DONE", 0) == 0 ? line.substr(line.rfind(' ') + 1) : line.substr(third + 1, 16);
        if (out.empty() || out.back() != digest) {
            out.push_back(digest);
        }
    }
    return out;
}

}  // namespace child_process

using child_process::Child;
using child_process::digests_until_done;
using child_process::free_udp_port;
using child_process::line_seen;
using child_process::lines_seen;
using child_process::states_passed;
