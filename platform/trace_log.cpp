// The trace ring and the AI log with their headings and back-log dumps.
#include "platform/trace_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/backlog_ring.h"
#include "platform/clock.h"
#include "platform/machine_state.h"
#include "platform/support.h"

// Formats printf-style trace lines and keeps them in two memory rings, one for general traces and
// one for the AI. A call passes a filter, is formatted, and is stored behind an optional heading;
// a ring goes to its file when a game-end line reaches it. Each line the AI log stores is also
// echoed to the general ring. All calls share dbfr, which carries the time stamp to the start and
// end headings.
int command_line_trace_log = 0;
int command_line_combat_log = 0;
char dbfr[TXT_LEN];

namespace {

BackLog g_trace{-1, {}};
BackLog g_ai{-1, {}};

LOCAL_STATE(command_line_trace_log);
LOCAL_STATE(command_line_combat_log);
LOCAL_STATE(g_trace);
LOCAL_STATE(g_ai);

std::string g_trace_file = "logs\\tarni.log";
std::string g_ai_file = "logs\\ai.log";

int magnitude(int type)
{
    return type < 0 ? -type : type;
}

// The heading of a type; the general one for types the log has no heading of.
void build_heading(bool ai_log, int type, char* heading)
{
    const int m = magnitude(type);
    // Stays null when this log has no heading for the type: type 4 in the AI log falls through to
    // "Log Type =(4)" followed by dbfr.
    const char* fixed = nullptr;
    switch (m) {
    case 1:
        (void)std::snprintf(heading, TXT_LEN, "\n\nNEW GAME STARTED (Internal Rev %s) -- %s -- ", gRevisionText, dbfr);
        return;
    case 2:
        (void)std::snprintf(heading, TXT_LEN, "\n\nGAME ENDED (Internal Rev %s) -- %s -- ", gRevisionText, dbfr);
        return;
    case 4:
        fixed = ai_log ? nullptr : "Trace: ";
        break;
    case 5:
        fixed = "Msg Trace: ";
        break;
    case 6:
        fixed = "Real Msg Trace: ";
        break;
    case 7:
        fixed = ai_log ? nullptr : "AI Msg: ";
        break;
    case 69:
        fixed = ai_log ? "AI Trace: " : nullptr;
        break;
    case 70:
        fixed = ai_log ? "AI Future Order: " : nullptr;
        break;
    case 71:
        fixed = ai_log ? "AI Processing Order: " : nullptr;
        break;
    case 72:
        fixed = ai_log ? "AI Modified Order: " : nullptr;
        break;
    case 73:
        fixed = ai_log ? "\nAI Got Order: " : nullptr;
        break;
    case 74:
        fixed = ai_log ? "AI Done With Order: " : nullptr;
        break;
    case 75:
        fixed = ai_log ? "AI Group Order: " : nullptr;
        break;
    default:
        break;
    }
    if (fixed) {
        (void)std::snprintf(heading, TXT_LEN, "%s", fixed);
    } else {
        (void)std::snprintf(heading, TXT_LEN, "Log Type =(%d)  Additional String (%s)", type, dbfr);
    }
}

// Every call of either log first empties the shared buffer; a line is kept
// only while the switch is on and the type is not a function-entry trace.
bool line_wanted(int type)
{
    // Comes before the test, so dbfr is lost even when the line is dropped. It also comes before
    // formatting, so an argument pointing at dbfr would print as empty.
    dbfr[0] = '\0';
    return magnitude(type) != TRACE_FUNCTION_ENTRY && command_line_trace_log != 0;
}

// Stores a wanted line behind its heading, and dumps the ring at the game's end.
void store_line(BackLog& log, const std::string& file, bool ai_log, int type, const char* text)
{
    const int m = magnitude(type);
    backlog_open(log);
    if (m == TRACE_GAME_START || m == TRACE_GAME_END) {
        // build_heading prints dbfr for these two types, so the stamp must be in place before it
        // runs.
        get_time_stamp(dbfr);
        if (!ai_log) {
            (void)std::fprintf(stderr, "%s\n", m == TRACE_GAME_START ? "About to start game" : "About to end game");
        }
    }
    char heading[TXT_LEN];
    build_heading(ai_log, type, heading);
    // A negative type stores the line alone. The stamp, the stderr notice and the dump go by
    // magnitude, so -2 still dumps the ring.
    if (type > 0) {
        backlog_store(log, heading);
    }
    // The precision of 2046 leaves room for the newline and the terminator in 2048 bytes: a text
    // of 2047 characters loses its last one, not its newline.
    char line[TXT_LEN];
    (void)std::snprintf(line, sizeof line, "%.*s\n", TXT_LEN - 2, text);
    backlog_store(log, line);
    // Dumping after the store puts the game-end line itself into the file.
    if (m == TRACE_GAME_END) {
        backlog_dump(log, file.c_str());
    }
}

}  // namespace

int tarni_log(int type, const char* format, ...)
{
    if (!line_wanted(type)) {
        return 0;
    }
    char text[TXT_LEN];
    va_list args;
    va_start(args, format);
    format_backlog_line(text, format, args);
    va_end(args);
    store_line(g_trace, g_trace_file, false, type, text);
    return 0;
}

int write_ai_log(int type, const char* format, ...)
{
    if (!line_wanted(type)) {
        return 0;
    }
    char text[TXT_LEN];
    va_list args;
    va_start(args, format);
    format_backlog_line(text, format, args);
    va_end(args);
    store_line(g_ai, g_ai_file, true, type, text);
    // The echo type is positive, so the general ring always stores a heading with it, and a game
    // end in the AI log does not dump the general ring. The "%s" keeps percent signs in the text
    // from being read as formats.
    tarni_log(TRACE_AI_ECHO, "%s", text);
    return 0;
}

// The buffer must hold TXT_LEN bytes, the size given to snprintf. Milliseconds are not padded
// either: 45 ms past the second prints as ":45".
void get_time_stamp(char* buffer)
{
    const std::int64_t ms = get_wall_time_ms();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    (void)std::snprintf(buffer, TXT_LEN, "%d/%d/%d    %d:%d:%d:%d", utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900,
                        utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
}

void set_trace_log_files(const char* trace_file, const char* ai_file)
{
    // Neither name may be null, as a std::string cannot be assigned from a null pointer.
    g_trace_file = trace_file;
    g_ai_file = ai_file;
}

int trace_backlog_position(bool ai_log)
{
    return (ai_log ? g_ai : g_trace).position;
}

const char* trace_backlog_slot(bool ai_log, int slot)
{
    const BackLog& log = ai_log ? g_ai : g_trace;
    // An unopened ring or a slot out of range gives an empty text, not null.
    if (log.position < 0 || slot < 0 || slot >= TRACE_BACKLOG_SLOTS) {
        return "";
    }
    return log.slots[slot];
}

// Slot text is not erased, but trace_backlog_slot hides it while the position is negative. The
// file names stay as last set.
void reset_trace_logs()
{
    command_line_trace_log = 0;
    g_trace.position = -1;
    g_ai.position = -1;
    dbfr[0] = '\0';
}
