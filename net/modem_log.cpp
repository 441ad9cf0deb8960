// The serial link's packet log and click log.
#include "net/modem_log.h"

#include <cstdio>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "net/modem_packet.h"
#include "platform/clock.h"
#include "platform/machine_state.h"
#include "platform/paths.h"
#include "platform/reset_registry.h"

namespace {

// Builds the entries of the packet log and the click log as text and appends them to their files.
// Each write asks its switch first, then formats the entry with the time since g_start, and opens,
// writes and closes the file. The two format functions read none of the settings held here, so
// their result depends on their arguments alone. Switches, folder and start time come from the
// setters, and the reset puts them back to off, empty and 0.
int (*g_modem_on)() = nullptr;
int (*g_mouse_on)() = nullptr;
std::string g_folder;
std::uint32_t g_start = 0;

// The format must hold exactly one %d, for the time; a result past 159 characters is cut.
std::string line(const char* format, int ms)
{
    char buffer[160];
    (void)std::snprintf(buffer, sizeof buffer, format, ms);
    return buffer;
}

std::string named(const char* format, int ms, int type)
{
    // A type without a name gives null, which must not reach %s, so it is shown as "?".
    const char* name = modem_packet_name(type);
    char buffer[200];
    (void)std::snprintf(buffer, sizeof buffer, format, ms, name ? name : "?");
    return buffer;
}

// Bytes 7 and 255 come out as "007 255" and a line end. A null pointer or a count of 0 gives the
// line end alone, so the entry's line is still closed.
std::string byte_list(const std::uint8_t* bytes, int count)
{
    std::string out;
    for (int i = 0; bytes != nullptr && i < count; ++i) {
        char b[8];
        (void)std::snprintf(b, sizeof b, i == 0 ? "%03d" : " %03d", bytes[i]);
        out += b;
    }
    return out + "\n";
}

void append(const std::string& stored_name, const std::string& text)
{
    const std::string path = (g_folder.empty() ? std::string() : g_folder + "/") + native_path(stored_name.c_str());
    // Append mode creates a missing file but not a missing folder; the open then fails and the
    // entry is dropped. Closing after each entry leaves it in the file even if the game stops soon
    // after.
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (f == nullptr) {
        return;  // a log that cannot be written is no fault of the game's
    }
    (void)std::fwrite(text.data(), 1, text.size(), f);
    (void)std::fclose(f);
}

int now_ms()
{
    // With a start time of 0, as after a reset, this is the tick count itself.
    return static_cast<int>(get_tick_count() - g_start);
}

}  // namespace

std::string format_modem_log(int entry, int ms, int type, const std::uint8_t* bytes, int count, const char* text)
{
    switch (entry) {
    case MODEM_LOG_START:
        return "START OF NEW GAME MODEM\n";
    case MODEM_LOG_SENT_PACKET:
        return named("Time = %d    Name = (%s)  Sent one packet of\n", ms, type) + byte_list(bytes, count);
    case MODEM_LOG_GOT_PACKET:
        return named("Time = %d    Name = (%s)   Got one packet of \n", ms, type) + byte_list(bytes, count);
    case MODEM_LOG_SENT_GOOD:
        return line("Time = %d     Sent a good\n", ms);
    case MODEM_LOG_SENT_BAD:
        return line("Time = %d     Sent a Bad\n", ms);
    case MODEM_LOG_GOT_GOOD:
        return line("Time = %d     Got a good\n", ms);
    case MODEM_LOG_GOT_BAD:
        return line("Time = %d     Got a Bad\n", ms);
    case MODEM_LOG_GOT_EVEN:
        return line("Time = %d     Got an EVEN\n", ms);
    case MODEM_LOG_WAITING_REPLY:
        return line("Time = %d     Waiting for a good or bad but instead got\n", ms) + byte_list(bytes, count);
    case MODEM_LOG_WAITING_TYPE:
        return named("Time = %d    Name = (%s)  Waiting for a specific type\n", ms, type);
    // An entry number outside the enum is written as a message too, not dropped.
    case MODEM_LOG_MESSAGE_ONLY:
    default: {
        std::string out = line("Time = %d     Message Only \n", ms);
        out += "Other Message = (";
        out += text ? text : "";
        out += ")\n\n\n";
        return out;
    }
    }
}

std::string format_mouse_log(int ms, int hex, const char* text, int player, int turn)
{
    char buffer[512];
    // Hex 0 is a real number and is written; a negative one leaves the Hexnum field out.
    if (hex < 0) {
        (void)std::snprintf(buffer, sizeof buffer, "Time = %d     Msg : (%s)  CurrentPlayer=%d    CurrentTurn=%d\n", ms,
                            text ? text : "", player, turn);
    } else {
        (void)std::snprintf(buffer, sizeof buffer,
                            "Time = %d     Msg : (%s)  Hexnum=%d  CurrentPlayer=%d    CurrentTurn=%d\n", ms,
                            text ? text : "", hex, player, turn);
    }
    return buffer;
}

void set_modem_log_switches(int (*modem_log_on)(), int (*mouse_log_on)())
{
    g_modem_on = modem_log_on;
    g_mouse_on = mouse_log_on;
}

void set_modem_log_folder(const char* folder)
{
    g_folder = folder ? folder : "";
}

void set_modem_log_start(std::uint32_t ms)
{
    g_start = ms;
}

void write_modem_log(int type, int entry, const std::uint8_t* bytes, int count, const char* text)
{
    // A switch that was never set counts as off. The test comes before the formatting, so a log
    // that is off costs little.
    if (g_modem_on == nullptr || g_modem_on() == 0) {
        return;
    }
    append("logs\\modem.log", format_modem_log(entry, now_ms(), type, bytes, count, text));
}

void write_mouse_log(int hex, const char* text)
{
    if (g_mouse_on == nullptr || g_mouse_on() == 0) {
        return;
    }
    append("mouse.clk", format_mouse_log(now_ms(), hex, text, CurrentPlayer, currentturn));
}

void reset_modem_log()
{
    g_modem_on = nullptr;
    g_mouse_on = nullptr;
    g_folder.clear();
    g_start = 0;
}

RESET_ENTRY(reset_modem_log);
