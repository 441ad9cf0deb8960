// The back-log ring and its dump.
#include "platform/backlog_ring.h"

#include <cstdio>
#include <cstring>

#include "platform/paths.h"
#include "platform/support.h"

// Keeps recent log texts in a ring of fixed slots and appends them to a file on demand; storing a
// text opens the ring first, so a BackLog only has to start with a negative position.
void format_backlog_line(char* text, const char* format, va_list args)
{
    const int length = std::vsnprintf(text, TXT_LEN, format, args);
    if (length >= TXT_LEN) {
        assert_failed(0, "strlen(szBuf) < 2048", __FILE__, __LINE__);
    }
}

void backlog_open(BackLog& log)
{
    if (log.position < 0) {
        std::memset(log.slots, 0, sizeof log.slots);
        log.position = 0;
    }
}

void backlog_store(BackLog& log, const char* text)
{
    backlog_open(log);
    std::snprintf(log.slots[log.position], TXT_LEN, "%s", text);
    // After slot 19 the position returns to 0, and from then on each entry overwrites the oldest.
    log.position = (log.position + 1) % TRACE_BACKLOG_SLOTS;
}

void backlog_dump(const BackLog& log, const char* stored_file_name)
{
    std::FILE* f = std::fopen(native_path(stored_file_name).c_str(), "a");
    if (!f) {
        return;
    }
    std::fprintf(f, "Start of Back Logs  current_str=%d\n", log.position);
    for (int i = 0; i < TRACE_BACKLOG_SLOTS; ++i) {
        // Once the ring has wrapped, the oldest text stands at current_str, not at i=0.
        std::fprintf(f, "i=%d -- %s", i, log.position < 0 ? "" : log.slots[i]);
    }
    std::fprintf(f, "End of Back Logs\n");
    std::fclose(f);
}
