// The combat log's headers, indentation and ring.
#include "rules/combat_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backlog_ring.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/trace_log.h"

namespace {

// Position -1 marks a ring with nothing in it; combat_log_slot tests for it before it reads a
// slot.
BackLog g_ring{-1, {}};
int g_depth = 0;
LOCAL_STATE(g_ring);
LOCAL_STATE(g_depth);
// Not game state: whoever sets the tap takes it away again.
CombatLogTap g_tap = nullptr;

// The ring is written before the tap is called. A header and its line are two entries, so calls
// with a positive type use up two slots each.
void store_entry(const char* entry)
{
    backlog_store(g_ring, entry);
    if (g_tap) {
        g_tap(entry);
    }
}

constexpr const char* kCombatLogFile = "logs\\combat.log";
std::string g_file = kCombatLogFile;

struct Header {
    const char* text;
    int before;  // depth change before the header is indented
    int after;   // and after
};

// A null text tells write_combat_log to build the header itself. Types 1 and 2 come out that way
// too, because their headers carry a time stamp.
Header header_of(int magnitude)
{
    switch (magnitude) {
    case 3:
        return {"COMBAT FUNCTION NEED TO IMPLEMENT   ", 0, 0};
    case 100:
        return {"Start of Combat Step  -- ", 0, 1};
    case 101:
        return {"End   of Combat Step  -- ", -1, 0};
    case 102:
        return {"LOG_COMBAT_FORMULA", 0, 0};
    case 103:
        return {"LOG_COMBAT_CHECK", 0, 0};
    case 104:
        return {"\n------------------------\nSTARTING A COMBAT    ", 1, 0};
    case 105:
        return {"\n\nFINISHED WITH COMBAT\n************************", 0, -1};
    case 106:
        return {"Entering Combat Function  ", 1, 1};
    case 107:
        return {"Leaving Combat Function  ", -1, -1};
    case 108:
        return {"Formula Variable : ", 0, 0};
    case 109:
        return {"Start of Formula  -- ", 0, 1};
    case 110:
        return {"End   of Formula  -- ", -1, 0};
    case 111:
        return {"Info : ", 0, 0};
    default:
        return {nullptr, 0, 0};
    }
}

// Two blanks per level in front of the header and after every newline in it.
std::string indent(const std::string& header, int depth)
{
    if (depth <= 0) {
        return header;
    }
    const std::string blanks(static_cast<std::size_t>(2 * depth), ' ');
    std::string out = blanks;
    for (const char c : header) {
        out += c;
        // A header that starts with newlines gets blanks before them as well: at depth 2,
        // "\n\nFINISHED" has four blanks in front of each newline and four before the word.
        if (c == '\n') {
            out += blanks;
        }
    }
    return out;
}

}  // namespace

int write_combat_log(int type, const char* format, ...)
{
    // With the switch off the depth does not move either, so entering and leaving lines balance
    // only if both are written under the same setting.
    if (!command_line_combat_log) {
        return 0;
    }
    backlog_open(g_ring);
    char message[TXT_LEN];
    va_list args;
    va_start(args, format);
    format_backlog_line(message, format, args);
    va_end(args);

    const int magnitude = std::abs(type);
    std::string header;
    const Header h = header_of(magnitude);
    if (magnitude == CLOG_GAME_START || magnitude == CLOG_GAME_END) {
        get_time_stamp(dbfr);
        char text[TXT_LEN];
        (void)std::snprintf(text, sizeof text,
                            magnitude == 1 ? "\n\nNEW GAME STARTED -- %s -- " : "\n\nGAME ENDED -- %s -- ", dbfr);
        header = text;
    } else if (h.text) {
        header = h.text;
    } else {
        char text[TXT_LEN];
        (void)std::snprintf(text, sizeof text, "Log Type =(%d) -- (%s)", type, dbfr);
        header = text;
    }
    // The depth moves even when the header is not stored. From depth 0, types 100, 104, 106, 107,
    // 105, 101 indent their headers by 0, 4, 6, 6, 4 and 0 blanks, and the depth ends at 0 again.
    g_depth += h.before;
    header = indent(header, g_depth);
    g_depth += h.after;

    if (type > 0) {
        store_entry(header.c_str());
    }
    // Two bytes are held back for the newline and the terminator, so a message that fills its
    // buffer is cut but still ends its line.
    char line[TXT_LEN];
    (void)std::snprintf(line, sizeof line, "%.*s\n", TXT_LEN - 2, message);
    store_entry(line);
    // The dump comes after the closing line is stored, so that line is in the file too.
    if (magnitude == CLOG_GAME_END) {
        backlog_dump(g_ring, g_file.c_str());
    }
    return 0;
}

void install_combat_log()
{
    // The text goes in as an argument to "%s", so a percent sign in it is not taken as a
    // conversion.
    host_hooks.combat_log = [](int type, const char* text) { write_combat_log(type, "%s", text); };
}

void set_combat_log_tap(CombatLogTap tap)
{
    g_tap = tap;
}

void set_combat_log_file(const char* stored_name)
{
    // The string keeps its own copy of the name, so the caller's buffer may go away; the name must
    // not be null.
    g_file = stored_name;
}

int combat_log_position()
{
    return g_ring.position;
}

int combat_log_depth()
{
    return g_depth;
}

const char* combat_log_slot(int slot)
{
    if (g_ring.position < 0 || slot < 0 || slot >= TRACE_BACKLOG_SLOTS) {
        return "";
    }
    return g_ring.slots[slot];
}

namespace {

// Only the file name is put back here; the ring, the depth and the tap are left as they are.
void reset_combat_log_file()
{
    g_file = kCombatLogFile;
}

}  // namespace

RESET_ENTRY(reset_combat_log_file);
