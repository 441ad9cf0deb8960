// The two typed trace logs: the general trace ring ("logs\tarni.log") and the
// computer player's log ("logs\ai.log"). Each keeps its last 20 lines in memory
// and writes them out only when a game ends, so tracing costs no file access
// during play.
#pragma once

#include "platform/backlog_ring.h"
#include "platform/types.h"

// Log types: the sign says whether a heading is stored, the magnitude picks it.
enum TraceType : int {
    TRACE_GAME_START = 1,
    TRACE_GAME_END = 2,
    TRACE_FUNCTION_ENTRY = 3,
    TRACE_GENERAL = 4,
    TRACE_WARNING = 5,
    TRACE_QUESTION = 6,
    TRACE_AI_ECHO = 7,
};

// 1: both logs are filled and written; 0: every call does nothing.
extern int command_line_trace_log;

// The shared text buffer; every log call empties it first.
extern char dbfr[TXT_LEN];

int tarni_log(int type, const char* format, ...) __attribute__((format(printf, 2, 3)));
int write_ai_log(int type, const char* format, ...) __attribute__((format(printf, 2, 3)));

// "month/day/year    hour:minute:second:millisecond" in UTC, no leading zeros.
void get_time_stamp(char* buffer);

// Where the logs are appended ("logs\tarni.log", "logs\ai.log" by default).
void set_trace_log_files(const char* trace_file, const char* ai_file);

// The back log as it stands, for inspection: the position of the next slot
// (-1 before the first call that passed the switch) and each slot's text.
int trace_backlog_position(bool ai_log);
const char* trace_backlog_slot(bool ai_log, int slot);

void reset_trace_logs();

// Non-zero while the combat log and the formula debug log are written.
extern int command_line_combat_log;
