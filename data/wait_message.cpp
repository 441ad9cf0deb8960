// The wait messages: the modal notice through the question box, and the
// no-wait message through the battle view.
#include "data/wait_message.h"

#include <cstdarg>
#include <cstdio>

#include "data/hooks.h"
#include "data/question_box.h"
#include "platform/support.h"
#include "platform/types.h"

int wait_message(int count, const char* format, ...)
{
    (void)count;
    trace_function_entry("wait_message, File=%s, Line=%d", __FILE__, __LINE__);
    char text[TXT_LEN];
    va_list args;
    va_start(args, format);
    (void)std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "", "%s", text);
}

void nowait_message(int ignored, int count, const char* const* lines)
{
    battle_view_hooks.nowait_message(ignored, count, lines);
}

void close_nowait_message()
{
    battle_view_hooks.close_nowait_message();
}
