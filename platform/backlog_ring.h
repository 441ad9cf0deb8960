// The back-log ring that the trace logs keep: the last 20 entries in memory,
// appended to a file only when a game ends, so tracing costs no file access
// during play.
#pragma once

#include <cstdarg>

#include "platform/types.h"

inline constexpr int TRACE_BACKLOG_SLOTS = 20;

struct BackLog {
    int position;  // the next slot; -1 until the first entry
    char slots[TRACE_BACKLOG_SLOTS][TXT_LEN];
};

// Formats a log line into a TXT_LEN buffer; a text that does not fit is cut
// and reported by the assertion "strlen(szBuf) < 2048".
void format_backlog_line(char* text, const char* format, va_list args);

// Empties the slots on first use.
void backlog_open(BackLog& log);
// Copies the text (cut to fit) into the next slot.
void backlog_store(BackLog& log, const char* text);
// Appends the slots in index order, between the opening and closing lines,
// to the file; a file that cannot be opened is skipped.
void backlog_dump(const BackLog& log, const char* stored_file_name);
