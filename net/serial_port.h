// A serial port opened with termios: raw bytes at a fixed speed, 8 data bits,
// no parity, one stop bit, no flow control. A null-modem cable and a
// pseudo-terminal pair behave alike here. Also the modem behind the port:
// its initialisation string, and the dial or answer that waits for its
// connect reply.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "net/modem_config.h"

struct SerialPort {
    int fd = -1;
};

// Opens the device for reading and writing without making it the program's
// terminal. false with the reason (naming the device) when it cannot be.
bool open_serial_port(const char* device, int baud, SerialPort* out, std::string* error);
bool serial_port_open(const SerialPort& port);
// Waits up to timeout_ms for bytes and reads at most max of them: the count,
// 0 when none came, -1 when the line is gone (the other end closed, the
// device went away).
int serial_read(SerialPort& port, std::uint8_t* bytes, int max, int timeout_ms);
// Writes all the bytes within timeout_ms; false when the line is gone or
// takes nothing.
bool serial_write(SerialPort& port, const std::uint8_t* bytes, int count, int timeout_ms);
// Bytes still in the transmit buffer (0 where the device cannot say).
int serial_transmit_pending(const SerialPort& port);
// Drops what waits to be sent.
void serial_flush_transmit(SerialPort& port);
// 1 with the carrier present, 0 when it was lost, -1 where the device has no
// modem lines (a pseudo-terminal).
int serial_carrier(const SerialPort& port);
// The modem lines as a status word (0 where there are none).
int serial_status(const SerialPort& port);
// Drops the data-terminal-ready line for a moment, which makes a modem hang up.
void serial_hang_up(SerialPort& port);
void close_serial_port(SerialPort& port);

// ---- the modem ----
// Sends a command line ("AT..." and a carriage return) and waits for a reply
// line that begins with one of the texts: its index, -1 on a time-out, -2
// when the line is gone. The reply line is kept in *line (may be null).
// A cancel flag (may be null) that turns non-zero ends the wait as a time-out.
int modem_command(SerialPort& port, const char* command, const char* const* replies, int count, int timeout_ms,
                  std::string* line, const std::atomic<int>* cancel = nullptr);
// The initialisation string, which must be answered "OK": 0 or
// MODEM_ERROR_INIT_PARAMETERS (a string that is not a modem command),
// MODEM_ERROR_INIT (no "OK").
int initialise_modem(SerialPort& port, const ModemConfig& config, int timeout_ms);
// Dials the record's number and waits for "CONNECT": 0, MODEM_ERROR_BAD_NUMBER
// (nothing to dial, or characters that are not dialled) or MODEM_ERROR_NO_REPLY.
int dial_modem(SerialPort& port, const ModemConfig& config, int timeout_ms, const std::atomic<int>* cancel = nullptr);
// Waits for a call ("RING"), answers it ("ATA") and waits for "CONNECT": 0 or
// MODEM_ERROR_NO_CALL.
int answer_modem(SerialPort& port, int timeout_ms, const std::atomic<int>* cancel = nullptr);
