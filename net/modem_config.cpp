// The serial link's settings file and its error texts.
#include "net/modem_config.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/paths.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/trace_log.h"

// Holds the serial settings in force, turns them into the 256-byte file record and back, and words
// the link's errors. Reading starts from the defaults and replaces them only after
// decode_modem_config has accepted the whole record, so a bad file never leaves a half-filled
// gModemConfig. The interrupt is derived from the port on each path and never taken from the file.
// The text checks keep unexpected characters out of what is later given to the modem.
ModemConfig gModemConfig = default_modem_config();

namespace {

void put32(std::uint8_t* p, int v)
{
    const auto u = static_cast<std::uint32_t>(v);
    // Lowest byte first, whatever the host's byte order: 9600 is 0x2580 and is stored as 80 25 00
    // 00.
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
}

int get32(const std::uint8_t* p)
{
    std::uint32_t u = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one; 80 25 00 00
    // gives 9600 again.
    for (int i = 3; i >= 0; --i) {
        u = (u << 8) | p[i];
    }
    return static_cast<int>(u);
}

// A character field that need not be terminated, into a terminated text.
void take_chars(const std::uint8_t* in, int size, char* out)
{
    // Stops at the first zero or after size bytes, so out must have room for size + 1.
    int n = 0;
    while (n < size && in[n] != 0) {
        out[n] = static_cast<char>(in[n]);
        ++n;
    }
    out[n] = '\0';
}

std::string config_path(const char* folder)
{
    // A null or empty folder means the current one.
    const std::string f = folder && *folder ? folder : ".";
    return f + "/" + MODEM_CONFIG_FILE;
}

}  // namespace

int derive_modem_irq(int port)
{
    switch (port) {
    case 0:
    case 2:
        return 4;
    case 1:
    case 3:
        return 3;
    default:
        return -1;
    }
}

void set_modem_config(ModemConfig* config, int port, int baud, const char* number, int no_hang_up, int dial_mode,
                      const char* init)
{
    config->port = port;
    // The device field is not touched by this function; a caller that reuses a record keeps its
    // device.
    config->irq = derive_modem_irq(port);
    config->baud = baud;
    (void)std::snprintf(config->number, sizeof config->number, "%s", number ? number : "");
    config->no_hang_up = no_hang_up == 1 ? 1 : 0;
    config->dial_mode = dial_mode;
    (void)std::snprintf(config->init, sizeof config->init, "%s", init ? init : "");
}

ModemConfig default_modem_config()
{
    ModemConfig c;
    // Port 1 gives interrupt 3 and, as the device stays empty, the path "/dev/ttyS1".
    set_modem_config(&c, 1, 9600, "", 0, DIAL_TONE, MODEM_DEFAULT_INIT);
    return c;
}

std::string modem_device_path(const ModemConfig& config)
{
    if (config.device[0] != '\0') {
        return config.device;
    }
    return "/dev/ttyS" + std::to_string(config.port);
}

bool is_supported_baud(int baud)
{
    for (const int b : {300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}) {
        if (b == baud) {
            return true;
        }
    }
    return false;
}

bool is_dialable_number(const char* number)
{
    // A null or empty number passes, since the loop has nothing to object to. The loop ends at the
    // terminator, so strchr is never asked for the zero byte, which it would find.
    for (const char* p = number; p && *p; ++p) {
        if (!(*p >= '0' && *p <= '9') && std::strchr(" ,-()*#WPTwpt", *p) == nullptr) {
            return false;
        }
    }
    return true;
}

bool is_modem_command_text(const char* text)
{
    // The tests run left to right: an empty text fails on text[0], so text[1] is not read beyond
    // its terminator.
    if (text == nullptr || (text[0] != 'A' && text[0] != 'a') || (text[1] != 'T' && text[1] != 't')) {
        return false;
    }
    for (const char* p = text; *p; ++p) {
        if (static_cast<unsigned char>(*p) < 0x20 || static_cast<unsigned char>(*p) > 0x7E) {
            return false;
        }
    }
    return true;
}

void encode_modem_config(const ModemConfig& c, std::uint8_t* out)
{
    // Clearing first gives the gaps between fields and the unused tails a fixed value of zero, and
    // it terminates the texts copied below without their own terminators.
    std::memset(out, 0, MODEM_CONFIG_SIZE);
    put32(out + 0, c.port);
    put32(out + 4, derive_modem_irq(c.port));
    put32(out + 8, c.baud);
    // At most 30 characters fit in the struct, so the number ends before offset 42 and cannot
    // reach the flag at 48.
    std::memcpy(out + 12, c.number, std::strlen(c.number));
    out[48] = static_cast<std::uint8_t>(c.no_hang_up ? 1 : 0);
    // Offset 49 holds the opposite of the flag at 48; decoding reads 48 alone.
    out[49] = static_cast<std::uint8_t>(c.no_hang_up ? 0 : 1);
    out[50] = static_cast<std::uint8_t>(c.dial_mode);
    std::memcpy(out + 56, c.init, std::strlen(c.init));
    // The struct holds at most 127 characters, so the copy ends by offset 254 and the record's
    // last byte stays zero.
    std::memcpy(out + MODEM_DEVICE_OFFSET, c.device, std::strlen(c.device));
}

bool decode_modem_config(const std::uint8_t* bytes, int size, ModemConfig* out, std::string* why)
{
    if (size != MODEM_CONFIG_SIZE) {
        *why = "the file has " + std::to_string(size) + " bytes, not " + std::to_string(MODEM_CONFIG_SIZE);
        return false;
    }
    // Everything is decoded into a local record and checked there, so *out is unchanged when the
    // result is false.
    ModemConfig c;
    c.port = get32(bytes);
    // The stored interrupt at offset 4 is skipped; a file with another value there still gets the
    // one that belongs to its port.
    c.irq = derive_modem_irq(c.port);
    c.baud = get32(bytes + 8);
    take_chars(bytes + 12, MODEM_NUMBER_LEN, c.number);
    c.no_hang_up = bytes[48] == 1 ? 1 : 0;
    c.dial_mode = bytes[50];
    take_chars(bytes + 56, MODEM_INIT_LEN, c.init);
    // One less than the field length, because take_chars adds a terminator and c.device has 128
    // bytes.
    take_chars(bytes + MODEM_DEVICE_OFFSET, MODEM_DEVICE_LEN - 1, c.device);
    if (c.port < 0 || c.port > 255) {
        *why = "the port number (offset 0) is " + std::to_string(c.port);
        return false;
    }
    if (!is_supported_baud(c.baud)) {
        *why = "the baud rate (offset 8) is " + std::to_string(c.baud);
        return false;
    }
    if (!is_dialable_number(c.number)) {
        *why = "the telephone number (offset 12) holds a character that is not dialled";
        return false;
    }
    // The mode came from an unsigned byte, so it cannot be negative and the upper bound is enough.
    if (c.dial_mode > DIAL_DIRECT_CABLE) {
        *why = "the dial mode (offset 50) is " + std::to_string(c.dial_mode);
        return false;
    }
    // An empty string is allowed here, although is_modem_command_text alone would refuse it.
    if (c.init[0] != '\0' && !is_modem_command_text(c.init)) {
        *why = "the initialisation string (offset 56) is not a modem command";
        return false;
    }
    for (const char* p = c.device; *p; ++p) {
        if (static_cast<unsigned char>(*p) < 0x20) {
            *why = "the port's device (offset 128) holds a control character";
            return false;
        }
    }
    *out = c;
    return true;
}

bool write_modem_config(const char* folder, const ModemConfig& config, std::string* error)
{
    std::uint8_t bytes[MODEM_CONFIG_SIZE];
    encode_modem_config(config, bytes);
    return write_file_atomically(config_path(folder), bytes, sizeof bytes, error);
}

int read_modem_config(const char* folder)
{
    // The defaults go in first, so each early return below leaves a usable record in force.
    gModemConfig = default_modem_config();
    const std::string path = config_path(folder);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        std::string error;
        if (!write_modem_config(folder, gModemConfig, &error)) {
            tarni_log(TRACE_WARNING, "%s: %s", path.c_str(), error.c_str());
            (void)warning_message("Unable to create modem config file %s: the defaults are used.", path.c_str());
            return 1;
        }
        return 0;
    }
    std::FILE* f = open_regular_file(path.c_str());
    if (f == nullptr) {
        (void)warning_message("%s cannot be read: the modem defaults are used.", path.c_str());
        return 1;
    }
    // One byte more than a record, so a longer file reads as 257 bytes and fails the size check
    // instead of passing as its first 256.
    std::uint8_t bytes[MODEM_CONFIG_SIZE + 1];
    const std::size_t n = std::fread(bytes, 1, sizeof bytes, f);
    (void)std::fclose(f);
    std::string why;
    ModemConfig read;
    if (!decode_modem_config(bytes, static_cast<int>(n), &read, &why)) {
        (void)warning_message("%s is damaged: %s. The modem defaults are used.", path.c_str(), why.c_str());
        return 1;
    }
    gModemConfig = read;
    return 0;
}

std::string modem_error_text(int code, int status)
{
    switch (code) {
    case 1:
        return "Invalid telephone number given";
    case 2:
        return "Unable to install modem";
    case 3:
        return "No reply from other side";
    case 4:
        return "Undefined modem type -- No Modem Connected";
    case 5:
        return "Unable initializing modem, recheck parameters";
    case 6:
        return "User aborted";
    case 7:
        return "MODEM_ERROR_TIMEOUT";
    case 8:
        return "MODEM_ERROR_CONNECTION_LOST";
    case 9:
        return "MODEM_RETRY";
    case 10:
        return "MODEM_NO_WAITING_DATA";
    case 11:
        return "MODEM_ERROR_NO_ACK";
    case 12:
        return "MODEM_ERROR_NOT_CONNECTED";
    case 13:
        return "Modem Error while getting file";
    case 14:
        return "Modem Error while sending file";
    case 15:
        return "Unable to initialize modem";
    case 16:
        return "Modem cannot set auto answer";
    case 17:
        return "No Call From Master";
    case 18:
        return "Timed out waiting to empty transmit buffer";
    case 20:
        return "Can not send modem packet";
    case 24:
        return "Other user does not have this scenario.";
    // Codes without a text of their own, such as 19 or 21, end here; this is the one case that
    // uses status.
    default: {
        char buffer[96];
        (void)std::snprintf(buffer, sizeof buffer, "Unknown modem error code =%d, modem_status = %d", code, status);
        return buffer;
    }
    }
}

std::string modem_error_message(int code, const char* context, int status)
{
    char s[48];
    (void)std::snprintf(s, sizeof s, "Modem Status Code = %d", status);
    const std::string text = modem_error_text(code, status);
    if (context != nullptr) {
        return std::string("MODEM ERROR HAS OCCURED ") + context + " " + text + " " + s;
    }
    return "MODEM ERROR HAS OCCURED " + text + " " + s;
}

void show_modem_error(int code, const char* context, int status)
{
    if (code == 0) {
        return;
    }
    (void)warning_message("%s", modem_error_message(code, context, status).c_str());
}

void reset_modem_config()
{
    gModemConfig = default_modem_config();
}

RESET_ENTRY(reset_modem_config);
