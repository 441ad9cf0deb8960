// Two modems and the telephone line between them, for the serial link's
// tests: two pseudo-terminal pairs whose far ends the machines open as their
// serial ports, and a thread that plays both modems on the near ends. Each
// modem answers "OK" to its commands; a dial rings the other modem until it
// answers "ATA", then both say "CONNECT" and the bytes go across. The line
// can drop a byte, go quiet or be cut. With no modems it is a plain cable.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakeModemLine {
public:
    explicit FakeModemLine(bool modems) : modems_(modems)
    {
        for (End& e : ends_) {
            e.master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            if (e.master < 0 || grantpt(e.master) != 0 || unlockpt(e.master) != 0) {
                return;
            }
            e.path = ptsname(e.master);
            e.data_mode = !modems;
            // The far end raw from the start, as a serial line is: no echo
            // of what the modem says before the machine opens its port.
            const int slave = open(e.path.c_str(), O_RDWR | O_NOCTTY);
            termios t{};
            if (slave >= 0 && tcgetattr(slave, &t) == 0) {
                cfmakeraw(&t);
                (void)tcsetattr(slave, TCSANOW, &t);
            }
            if (slave >= 0) {
                close(slave);
            }
        }
        thread_ = std::thread([this] { run(); });
    }
    ~FakeModemLine()
    {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        for (End& e : ends_) {
            if (e.master >= 0) {
                close(e.master);
            }
        }
    }
    FakeModemLine(const FakeModemLine&) = delete;
    FakeModemLine& operator=(const FakeModemLine&) = delete;

    bool ready() const { return !ends_[0].path.empty() && !ends_[1].path.empty(); }
    // The serial port of machine 0 or 1.
    const std::string& port(int end) const { return ends_[end].path; }
    // The command lines each modem was given.
    std::vector<std::string> commands(int end)
    {
        const std::lock_guard<std::mutex> lock(m_);
        return ends_[end].commands;
    }
    // The next byte of the packet data from machine `end` (counted from now) is lost.
    void drop_byte_after(int end, int count) { ends_[end].drop_after = count; }
    // Nothing goes across any more, but both ports stay open.
    void go_quiet() { quiet_ = true; }
    // The cable is pulled: both ports see the line gone.
    void cut()
    {
        cut_ = true;
        while (!cut_done_ && thread_.joinable()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    struct End {
        int master = -1;
        std::string path;
        std::string line;
        std::vector<std::string> commands;
        bool data_mode = false;
        bool dialling = false;
        std::atomic<int> drop_after{-1};
        std::chrono::steady_clock::time_point next_ring{};
    };

    void say(End& e, const char* text)
    {
        const std::string t = std::string("\r\n") + text + "\r\n";
        (void)!write(e.master, t.data(), t.size());
    }

    void command(int i, const std::string& line)
    {
        End& e = ends_[i];
        End& other = ends_[1 - i];
        if (line.rfind("AT", 0) != 0 && line.rfind("at", 0) != 0) {
            return;  // a modem takes only what begins with its attention code
        }
        {
            const std::lock_guard<std::mutex> lock(m_);
            e.commands.push_back(line);
        }
        if (line.rfind("ATD", 0) == 0) {
            e.dialling = true;
            other.next_ring = std::chrono::steady_clock::now();
        } else if (line == "ATA") {
            if (other.dialling) {
                say(e, "CONNECT 9600");
                say(other, "CONNECT 9600");
                e.data_mode = other.data_mode = true;
                other.dialling = false;
            } else {
                say(e, "NO CARRIER");
            }
        } else {
            say(e, "OK");
        }
    }

    void run()
    {
        while (!stop_) {
            if (cut_) {
                for (End& e : ends_) {
                    close(e.master);
                    e.master = -1;
                }
                cut_done_ = true;
                return;
            }
            pollfd p[2] = {{ends_[0].master, POLLIN, 0}, {ends_[1].master, POLLIN, 0}};
            (void)poll(p, 2, 5);
            for (int i = 0; i < 2; ++i) {
                End& e = ends_[i];
                End& other = ends_[1 - i];
                if (modems_ && !e.data_mode && e.next_ring.time_since_epoch().count() != 0 && other.dialling &&
                    std::chrono::steady_clock::now() >= e.next_ring) {
                    say(e, "RING");
                    e.next_ring = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
                }
                unsigned char buffer[512];
                const ssize_t n = read(e.master, buffer, sizeof buffer);
                if (n <= 0) {
                    continue;  // nothing, or the far end not opened yet
                }
                if (!e.data_mode) {
                    for (ssize_t k = 0; k < n; ++k) {
                        if (buffer[k] == '\r' || buffer[k] == '\n') {
                            if (!e.line.empty()) {
                                command(i, e.line);
                            }
                            e.line.clear();
                        } else {
                            e.line += static_cast<char>(buffer[k]);
                        }
                    }
                    continue;
                }
                if (quiet_ || !other.data_mode) {
                    continue;
                }
                std::vector<unsigned char> out;
                for (ssize_t k = 0; k < n; ++k) {
                    const int left = e.drop_after.load();
                    if (left == 0) {
                        e.drop_after = -1;
                        continue;
                    }
                    if (left > 0) {
                        e.drop_after = left - 1;
                    }
                    out.push_back(buffer[k]);
                }
                std::size_t done = 0;
                while (done < out.size() && !stop_) {
                    const ssize_t w = write(other.master, out.data() + done, out.size() - done);
                    if (w > 0) {
                        done += static_cast<std::size_t>(w);
                    } else {
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                }
            }
        }
    }

    bool modems_;
    End ends_[2];
    std::mutex m_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> quiet_{false};
    std::atomic<bool> cut_{false};
    std::atomic<bool> cut_done_{false};
};
