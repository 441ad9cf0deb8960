// Error reports and the fatal error box.
#include "platform/support.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/message_strings.h"
#include "platform/reset_registry.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "platform/types.h"

int gShuttingDown = 0;
char gRevisionText[16] = "";
int gDebugSwitch = 0;

namespace {

// 1 while the fatal error box is up.
int g_fatal_box_up = 0;

constexpr const char* kCaption = "A Message";

void append(char* buffer, const char* text)
{
    const std::size_t used = std::strlen(buffer);
    (void)std::snprintf(buffer + used, TXT_LEN - used, "%s", text);
}

}  // namespace

LOCAL_STATE(gShuttingDown);

void set_revision_text(const char* revision)
{
    (void)std::snprintf(gRevisionText, sizeof gRevisionText, "%s", revision);
}

int debugger_attached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0) {
            return std::atoi(line.c_str() + 10) != 0 ? 1 : 0;
        }
    }
    return 0;
}

void assert_failed(int /*zero*/, const char* expression, const char* source_path, int line)
{
    // The box's FILE line shows the path in upper case too.
    std::string path = source_path ? source_path : "";
    for (char& c : path) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    char report[TXT_LEN];
    (void)std::snprintf(report, sizeof report, "%s: %s, \n\n%s %s, \n%s %d\n\n%s", message_string(STR_ASSERTION_FAILED),
                        expression, "File :", path.c_str(), "Line: ", line, message_string(STR_ABNORMAL_TERMINATION));
    fatal_error(FATAL_ASSERTION, report, path.c_str(), line);
}

void formula_error(int /*zero*/, const char* expression, const char* source_path, int line)
{
    char report[TXT_LEN];
    (void)std::snprintf(report, sizeof report, "%s: %s, \n%s", message_string(STR_ASSERTION_FAILED), expression,
                        message_string(STR_ABNORMAL_TERMINATION));
    fatal_error(FATAL_FORMULA, report, source_path, line);
}

void fatal_error(int code, const char* text, const char* source_path, int line)
{
    const int was_shutting_down = gShuttingDown;
    gShuttingDown = 1;
    if (g_fatal_box_up) {
        // A second fatal error while the box is up (a timer or paint handler
        // inside the box's loop): keep it in the log, show nothing more.
        tarni_log(12348, "Fatal error while the error box is up: code (%d) FILE: (%s) LINE: (%d) %.1500s", code,
                  source_path, line, text);
        return;
    }
    g_fatal_box_up = 1;

    const char* heading = code == FATAL_FORMULA ? "FORMULA ERROR -- PLEASE CONTACT TECH SUPPORT\n" : "";
    char box[TXT_LEN];
    (void)std::snprintf(box, sizeof box, "%s\nAbout to Cleanup for Shutdown\n\nInternal Revision = (%s)\n\n", heading,
                        gRevisionText);
    char block[TXT_LEN];
    (void)std::snprintf(block, sizeof block, "\n%s: \nFILE: (%s)\nLINE: (%d)\n\n%s\n",
                        message_string(STR_UNANTICIPATED_SITUATION), source_path, line, text);
    append(box, block);
    append(box,
           "\n\nPress Abort to end Program\nPress Retry to Debug Program\nPress Ignore to continue at your own risk");

    tarni_log(12344, "ABOUT TO CLEANUP FOR SHUTDOWN");
    tarni_log(12345, "%.2040s", box);

    const int answer = show_system_box(kCaption, box, SystemBoxButtons::AbortRetryIgnore);
    if (answer == BOX_RETRY || answer == BOX_IGNORE) {
        // Retry without a debugger to take control goes on as Ignore does.
        const bool debug = answer == BOX_RETRY && debugger_attached();
        if (debug) {
            tarni_log(12346, "Want to continue and debug");
        } else {
            tarni_log(12347, "User Ingored and wants to continue with program.");
        }
        g_fatal_box_up = 0;
        // The program goes on usable, not stuck in its shutting-down state.
        gShuttingDown = was_shutting_down;
        if (debug) {
            (void)std::raise(SIGTRAP);
        }
        return;
    }

    tarni_log(TRACE_GAME_END, "AND Here is the end of the game");
    host_hooks.combat_log(TRACE_GAME_END, "AND Here is the end of the game");
    write_ai_log(TRACE_GAME_END, "AND Here is the end of the game");
    host_hooks.exit_program();
    // The parent sees the low 8 bits of the code; a code that would read as
    // success there (the data-file error's 0) ends the process with 1.
    std::exit((code & 0xFF) != 0 ? code : 1);
}

int warning_message(const char* format, ...)
{
    char text[TXT_LEN];
    va_list args;
    va_start(args, format);
    (void)std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    tarni_log(TRACE_WARNING, "Hdr (%s)  Msg (%.2000s)", kCaption, text);
    if (host_hooks.computer_side_moving()) {
        write_ai_log(TRACE_WARNING, "Hdr (%s)  Msg (%.2000s)", kCaption, text);
    }
    return show_system_box(kCaption, text, SystemBoxButtons::YesNo);
}

int debug_message(const char* format, ...)
{
    if (!gDebugSwitch) {
        return 1;
    }
    char text[TXT_LEN];
    va_list args;
    va_start(args, format);
    (void)std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    (void)std::fprintf(stderr, "%s\r\n", text);
    const int rc = show_system_box(kCaption, text, SystemBoxButtons::YesNoCancel);
    VOK_ASSERT(rc != BOX_CANCEL);
    return rc;
}

int trace_function_entry(const char* format, ...)
{
    char text[TXT_LEN];
    va_list args;
    va_start(args, format);
    (void)std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    tarni_log(TRACE_FUNCTION_ENTRY, "%s", text);
    if (format[0] == '!') {
        const int rc = show_system_box("FUNCTION NEEDS TO BE IMPLEMENTED", text, SystemBoxButtons::YesNoCancel);
        VOK_ASSERT(rc != BOX_CANCEL);
    }
    return 0;
}

void reset_error_reports()
{
    gShuttingDown = 0;
    g_fatal_box_up = 0;
    gDebugSwitch = 0;
}

// The host's hooks go back to their defaults with the error reports that call them.
RESET_ENTRY(reset_platform_hooks);
