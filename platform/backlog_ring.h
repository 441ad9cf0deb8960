// The back-log ring that the trace logs keep: the last 20 entries in memory,
// appended to a file only when a game ends, so tracing costs no file access
// during play.
#pragma once

#include "platform/types.h"

inline constexpr int TRACE_BACKLOG_SLOTS = 20;

struct BackLog {
    int position;  // the next slot; -1 until the first entry
    char slots[TRACE_BACKLOG_SLOTS][TXT_LEN];
};

// Empties the slots on first use.
void backlog_open(BackLog& log);
// Copies the text (cut to fit) into the next slot.
void backlog_store(BackLog& log, const char* text);
// Appends the slots in index order, between the opening and closing lines,
// to the file; a file that cannot be opened is skipped.
void backlog_dump(const BackLog& log, const char* stored_file_name);
