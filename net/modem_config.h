// The serial link's settings file "modem.cfg" (256 bytes in the current
// folder, one little-endian record) and the texts of the link's error codes.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int MODEM_CONFIG_SIZE = 256;
inline constexpr int MODEM_NUMBER_LEN = 30;
inline constexpr int MODEM_INIT_LEN = 39;
inline constexpr int MODEM_DEVICE_LEN = 128;
inline constexpr int MODEM_DEVICE_OFFSET = 128;  // in the record's reserved bytes
inline constexpr const char* MODEM_CONFIG_FILE = "modem.cfg";
inline constexpr const char* MODEM_DEFAULT_INIT = "AT&FZEV1T";

// How the line is reached: a modem dialled by tone or pulse, or a cable
// straight to the other machine (no modem commands at all).
enum ModemDialMode : int { DIAL_TONE = 0, DIAL_PULSE = 1, DIAL_DIRECT_CABLE = 2 };

struct ModemConfig {
    int port = 1;  // the serial port number: 0 is the first
    int irq = 3;   // derived from the port
    int baud = 9600;
    char number[MODEM_NUMBER_LEN + 1] = {};
    int no_hang_up = 0;  // 1: ending the game only closes the port
    int dial_mode = DIAL_TONE;
    char init[MODEM_INIT_LEN + 1] = {};
    // The port's device; empty: "/dev/ttyS" and the port number.
    char device[MODEM_DEVICE_LEN] = {};
};

// The record in force (the defaults until read).
extern ModemConfig gModemConfig;

// 4 for ports 0 and 2, 3 for ports 1 and 3, -1 for any other.
int derive_modem_irq(int port);
// Fills a record: the number cut to 30 characters, the string to 39, the
// interrupt derived; no_hang_up 1 sets the flag, any other value clears it.
void set_modem_config(ModemConfig* config, int port, int baud, const char* number, int no_hang_up, int dial_mode,
                      const char* init);
ModemConfig default_modem_config();

// The port's device path as the record names it.
std::string modem_device_path(const ModemConfig& config);

// The speeds a port is opened at.
bool is_supported_baud(int baud);
// A telephone number the modem may be given: digits and the dialling
// characters " ,-()*#WPT" only, so that nothing in it becomes a command.
bool is_dialable_number(const char* number);
// An initialisation string: "AT" and printable characters, no line ends.
bool is_modem_command_text(const char* text);

// The file's 256 bytes and back. decode is false, with the field at fault in
// why, for a record no port could be opened with.
void encode_modem_config(const ModemConfig& config, std::uint8_t* out);
bool decode_modem_config(const std::uint8_t* bytes, int size, ModemConfig* out, std::string* why);

// Reads "modem.cfg" of the folder into gModemConfig, or, when there is none,
// writes the defaults to a new one. A file that cannot be created, or one that
// is damaged, leaves the defaults in force and is reported (a warning naming
// the file and the field), never ends the program; a damaged file is left as
// it is. 0 when read or created, 1 when the defaults stand in.
int read_modem_config(const char* folder);
// Writes the record to "modem.cfg" of the folder (whole, through a
// temporary); false with the reason.
bool write_modem_config(const char* folder, const ModemConfig& config, std::string* error);

// The error texts by code, and the warning that shows one (code 0 shows
// nothing): "MODEM ERROR HAS OCCURED" with the context (may be null), the
// text and the port's status.
enum ModemError : int {
    MODEM_OK = 0,
    MODEM_ERROR_BAD_NUMBER = 1,
    MODEM_ERROR_INSTALL = 2,
    MODEM_ERROR_NO_REPLY = 3,
    MODEM_ERROR_NO_MODEM = 4,
    MODEM_ERROR_INIT_PARAMETERS = 5,
    MODEM_ERROR_USER_ABORT = 6,
    MODEM_ERROR_TIMEOUT = 7,
    MODEM_ERROR_CONNECTION_LOST = 8,
    MODEM_RETRY = 9,
    MODEM_NO_WAITING_DATA = 10,
    MODEM_ERROR_NO_ACK = 11,
    MODEM_ERROR_NOT_CONNECTED = 12,
    MODEM_ERROR_GETTING_FILE = 13,
    MODEM_ERROR_SENDING_FILE = 14,
    MODEM_ERROR_INIT = 15,
    MODEM_ERROR_AUTO_ANSWER = 16,
    MODEM_ERROR_NO_CALL = 17,
    MODEM_ERROR_TRANSMIT_TIMEOUT = 18,
    MODEM_ERROR_CANNOT_SEND = 20,
    MODEM_ERROR_NO_SCENARIO = 24,
};
std::string modem_error_text(int code, int status);
std::string modem_error_message(int code, const char* context, int status);
void show_modem_error(int code, const char* context, int status);

void reset_modem_config();
