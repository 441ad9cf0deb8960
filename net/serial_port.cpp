// The serial port through termios, and the modem's commands over it.
#include "net/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

speed_t speed_of(int baud)
{
    switch (baud) {
    case 300:
        return B300;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B9600;
    }
}

int ms_left(Clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

bool open_serial_port(const char* device, int baud, SerialPort* out, std::string* error)
{
    const int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = std::string("The serial port ") + device + " cannot be opened: " + std::strerror(errno);
        return false;
    }
    if (!isatty(fd)) {
        ::close(fd);
        *error = std::string(device) + " is not a serial port.";
        return false;
    }
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        *error = std::string("The serial port ") + device + " cannot be set up: " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    (void)cfsetispeed(&t, speed_of(baud));
    (void)cfsetospeed(&t, speed_of(baud));
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        *error = std::string("The serial port ") + device + " cannot be set up: " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    (void)tcflush(fd, TCIOFLUSH);
    out->fd = fd;
    return true;
}

bool serial_port_open(const SerialPort& port)
{
    return port.fd >= 0;
}

int serial_read(SerialPort& port, std::uint8_t* bytes, int max, int timeout_ms)
{
    if (port.fd < 0) {
        return -1;
    }
    pollfd p{port.fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeout_ms);
    if (ready < 0) {
        return errno == EINTR ? 0 : -1;
    }
    if (ready == 0) {
        return 0;
    }
    if ((p.revents & POLLIN) == 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return -1;
    }
    const ssize_t n = ::read(port.fd, bytes, static_cast<std::size_t>(max));
    if (n > 0) {
        return static_cast<int>(n);
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return 0;
    }
    return -1;  // end of file or EIO: the other end is gone
}

bool serial_write(SerialPort& port, const std::uint8_t* bytes, int count, int timeout_ms)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    int done = 0;
    while (done < count && port.fd >= 0) {
        const ssize_t n = ::write(port.fd, bytes + done, static_cast<std::size_t>(count - done));
        if (n > 0) {
            done += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        const int left = ms_left(end);
        if (left == 0) {
            return false;
        }
        pollfd p{port.fd, POLLOUT, 0};
        (void)::poll(&p, 1, left < 20 ? left : 20);
    }
    return done == count;
}

int serial_transmit_pending(const SerialPort& port)
{
    int n = 0;
    if (port.fd < 0 || ioctl(port.fd, TIOCOUTQ, &n) != 0) {
        return 0;
    }
    return n;
}

void serial_flush_transmit(SerialPort& port)
{
    if (port.fd >= 0) {
        (void)tcflush(port.fd, TCOFLUSH);
    }
}

int serial_status(const SerialPort& port)
{
    int lines = 0;
    if (port.fd < 0 || ioctl(port.fd, TIOCMGET, &lines) != 0) {
        return 0;
    }
    return lines;
}

int serial_carrier(const SerialPort& port)
{
    int lines = 0;
    if (port.fd < 0 || ioctl(port.fd, TIOCMGET, &lines) != 0) {
        return -1;
    }
    return (lines & TIOCM_CAR) != 0 ? 1 : 0;
}

void serial_hang_up(SerialPort& port)
{
    int dtr = TIOCM_DTR;
    if (port.fd < 0 || ioctl(port.fd, TIOCMBIC, &dtr) != 0) {
        return;  // no modem lines: nothing to hang up
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    (void)ioctl(port.fd, TIOCMBIS, &dtr);
}

void close_serial_port(SerialPort& port)
{
    if (port.fd >= 0) {
        ::close(port.fd);
        port.fd = -1;
    }
}

int modem_command(SerialPort& port, const char* command, const char* const* replies, int count, int timeout_ms,
                  std::string* line, const std::atomic<int>* cancel)
{
    if (command != nullptr) {
        std::string text = std::string(command) + "\r";
        if (!serial_write(port, reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<int>(text.size()),
                          timeout_ms)) {
            return -2;
        }
    }
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string current;
    while (ms_left(end) > 0 && (cancel == nullptr || cancel->load() == 0)) {
        std::uint8_t b = 0;
        const int n = serial_read(port, &b, 1, ms_left(end) < 50 ? ms_left(end) : 50);
        if (n < 0) {
            return -2;
        }
        if (n == 0) {
            continue;
        }
        if (b != '\r' && b != '\n') {
            // A modem's reply lines are short; the rest of a long one is noise.
            if (current.size() < 80) {
                current += static_cast<char>(b);
            }
            continue;
        }
        for (int i = 0; i < count; ++i) {
            if (current.rfind(replies[i], 0) == 0) {
                if (line != nullptr) {
                    *line = current;
                }
                return i;
            }
        }
        current.clear();  // the echo of the command, or a line not waited for
    }
    return -1;
}

int initialise_modem(SerialPort& port, const ModemConfig& config, int timeout_ms)
{
    if (!is_modem_command_text(config.init)) {
        return MODEM_ERROR_INIT_PARAMETERS;
    }
    static const char* const kReplies[] = {"OK", "ERROR"};
    return modem_command(port, config.init, kReplies, 2, timeout_ms, nullptr) == 0 ? 0 : MODEM_ERROR_INIT;
}

int dial_modem(SerialPort& port, const ModemConfig& config, int timeout_ms, const std::atomic<int>* cancel)
{
    if (config.number[0] == '\0' || !is_dialable_number(config.number)) {
        return MODEM_ERROR_BAD_NUMBER;
    }
    const std::string command = std::string(config.dial_mode == DIAL_PULSE ? "ATDP" : "ATDT") + config.number;
    static const char* const kReplies[] = {"CONNECT", "NO CARRIER", "BUSY", "NO DIALTONE", "NO ANSWER", "ERROR"};
    return modem_command(port, command.c_str(), kReplies, 6, timeout_ms, nullptr, cancel) == 0 ? 0
                                                                                               : MODEM_ERROR_NO_REPLY;
}

int answer_modem(SerialPort& port, int timeout_ms, const std::atomic<int>* cancel)
{
    static const char* const kRing[] = {"RING"};
    if (modem_command(port, nullptr, kRing, 1, timeout_ms, nullptr, cancel) != 0) {
        return MODEM_ERROR_NO_CALL;
    }
    static const char* const kReplies[] = {"CONNECT", "NO CARRIER", "ERROR"};
    return modem_command(port, "ATA", kReplies, 3, timeout_ms, nullptr, cancel) == 0 ? 0 : MODEM_ERROR_NO_CALL;
}
