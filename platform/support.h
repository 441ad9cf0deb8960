// Error reports: failed assertions, formula errors, the fatal error box,
// warnings, the debug box and the function-entry trace. They write to the trace
// logs and show the system's plain message box, so they still work when the
// game's own drawing is broken.
#pragma once

// Codes of fatal errors; the code is the process exit status after Abort.
enum FatalErrorCode : int {
    FATAL_ASSERTION = 1000,
    FATAL_FORMULA = 9934,
    FATAL_FILE_ACCESS = -4,
    FATAL_SHORT_WHOLE_READ = -5,
    FATAL_DATA_FILE = 0,
    FATAL_PICTURE = -1,
    FATAL_WORK_BUFFER = -2,
    FATAL_MESSAGE_QUEUE = -30,
};

// 1 while the program shuts down, and while the fatal error box is up: drawing
// and message code test it to stop work.
extern int gShuttingDown;

// The program's internal revision, shown in the fatal error box and the log headings.
extern char gRevisionText[16];
void set_revision_text(const char* revision);

void assert_failed(int zero, const char* expression, const char* source_path, int line);
void formula_error(int zero, const char* expression, const char* source_path, int line);
void fatal_error(int code, const char* text, const char* source_path, int line);
int warning_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
int debug_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
int trace_function_entry(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 1 while a debugger is attached to the process.
int debugger_attached();

// The debug box's switch: 0 keeps the debug box quiet.
extern int gDebugSwitch;

// Back to the start-up state of this module (tests).
void reset_error_reports();

// Checks an invariant of the program.
#define VOK_ASSERT(condition) ((condition) ? static_cast<void>(0) : assert_failed(0, #condition, __FILE__, __LINE__))

// Checks an invariant of a rule formula.
#define FORMULA_ASSERT(condition)                                                                                      \
    ((condition) ? static_cast<void>(0) : formula_error(0, #condition, __FILE__, __LINE__))
