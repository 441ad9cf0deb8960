// The serial link's two logs: the packet log "logs\modem.log" and the click
// log "mouse.clk", appended one entry at a time and written only while their
// switch is on (both are off unless the command line or a menu command turns
// them on). Times are milliseconds since the link's start time.
#pragma once

#include <cstdint>
#include <string>

enum ModemLogEntry : int {
    MODEM_LOG_START = 0,    // "START OF NEW GAME MODEM"
    MODEM_LOG_SENT_PACKET,  // with the packet's 28 bytes
    MODEM_LOG_GOT_PACKET,   // with the packet's 28 bytes
    MODEM_LOG_SENT_GOOD,
    MODEM_LOG_SENT_BAD,
    MODEM_LOG_GOT_GOOD,
    MODEM_LOG_GOT_BAD,
    MODEM_LOG_GOT_EVEN,
    MODEM_LOG_WAITING_REPLY,  // with the bytes that came instead of a reply
    MODEM_LOG_WAITING_TYPE,
    MODEM_LOG_MESSAGE_ONLY,  // with a free text
};

// An entry as it is written: the packet type names it where the entry has a
// name; bytes (count of them) are written as "%03d" numbers.
std::string format_modem_log(int entry, int ms, int type, const std::uint8_t* bytes, int count, const char* text);
// A line of the click log; hex -1 for none.
std::string format_mouse_log(int ms, int hex, const char* text, int player, int turn);

// Who says whether each log is on now (the shell's switches); both off by
// default. The folder the logs go to (the current folder by default).
void set_modem_log_switches(int (*modem_log_on)(), int (*mouse_log_on)());
void set_modem_log_folder(const char* folder);
// The time the entries count from.
void set_modem_log_start(std::uint32_t ms);

void write_modem_log(int type, int entry, const std::uint8_t* bytes, int count, const char* text);
void write_mouse_log(int hex, const char* text);

void reset_modem_log();
