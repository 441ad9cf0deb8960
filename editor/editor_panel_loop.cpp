// The editor dialogs' loop and message boxes.
#include "editor/editor_panel_loop.h"

#include <cstdarg>
#include <cstdio>

#include "data/question_box.h"
#include "platform/display.h"
#include "platform/system_box.h"
#include "platform/window.h"
#include "ui/scenario_dialog_panels.h"

namespace {

// Runs an editor panel inside the program's modal loop and puts message boxes up over such panels.
// run_editor_panel packs the answer pointer, its open value and the step into a LoopState on its
// own stack; the loop hands that back to panel_answered, which runs the step and reports when the
// answer has changed. The three box functions share box, which hides the panels while its question
// is up.
struct LoopState {
    int* answer;
    int open_value;
    const std::function<void()>* step;
};

int panel_answered(void* context)
{
    auto* s = static_cast<LoopState*>(context);
    // The panel is drawn with the frame: each turn of the loop shows one.
    mark_whole_display_changed();
    // An empty step tests false and is skipped. Once the answer has changed, no further step runs;
    // a step that sets the answer itself ends the loop in the same turn.
    if (*s->step && *s->answer == s->open_value) {
        (*s->step)();
    }
    return *s->answer != s->open_value;
}

int box(int type, const char* caption, const char* format, va_list args)
{
    char text[1024];
    (void)std::vsnprintf(text, sizeof text, format, args);
    hide_scenario_dialog_panels(true);
    // The text is already formatted, so it goes through "%s"; a percent sign in it would otherwise
    // be read as a format again.
    const int answer = request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, type, caption, "%s", text);
    hide_scenario_dialog_panels(false);
    return answer;
}

}  // namespace

void run_editor_panel(int* answer, int open_value, const std::function<void()>& step)
{
    LoopState state{answer, open_value, &step};
    ModalLoop loop;
    loop.filter = MODAL_DROP_OTHER_INPUT;
    loop.finished = panel_answered;
    loop.context = &state;
    loop.idle_wait_ms = 10;
    (void)run_modal_loop(loop);
}

int editor_error_box(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int r = box(BOX_TYPE_OK, "Error", format, args);
    va_end(args);
    return r;
}

int editor_warning_box(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int r = box(BOX_TYPE_OK, "Warning", format, args);
    va_end(args);
    return r;
}

bool editor_confirm_box(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int r = box(BOX_TYPE_YES_NO, "Confirmation", format, args);
    va_end(args);
    return r == BOX_YES;
}
