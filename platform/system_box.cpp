// The system message box and its headless backend.
#include "platform/system_box.h"

#include <deque>

namespace {

// Routes every message box request through one replaceable function pointer, which starts out at a
// headless routine. That routine shows nothing: it records the request, then answers from a
// first-in, first-out queue, so answers must be queued in the order the boxes will come.
std::deque<int> g_script;
std::vector<ShownSystemBox> g_shown;

int first_button(SystemBoxButtons buttons)
{
    switch (buttons) {
    case SystemBoxButtons::Ok:
        return BOX_OK;
    case SystemBoxButtons::YesNo:
    case SystemBoxButtons::YesNoCancel:
        return BOX_YES;
    case SystemBoxButtons::AbortRetryIgnore:
        return BOX_ABORT;
    }
    return BOX_OK;
}

int headless_box(const char* caption, const char* text, SystemBoxButtons buttons)
{
    // Null caption or text is stored as an empty string, since building a std::string from null is
    // undefined.
    g_shown.push_back({caption ? caption : "", text ? text : "", buttons});
    if (g_script.empty()) {
        return first_button(buttons);
    }
    const int answer = g_script.front();
    g_script.pop_front();
    return answer;
}

SystemBoxBackend g_backend = headless_box;

}  // namespace

int show_system_box(const char* caption, const char* text, SystemBoxButtons buttons)
{
    return g_backend(caption, text, buttons);
}

void set_system_box_backend(SystemBoxBackend backend)
{
    // A null backend brings the headless one back, so g_backend can always be called.
    g_backend = backend ? backend : headless_box;
}

void use_headless_system_box()
{
    g_backend = headless_box;
}

void script_system_box_answer(int button)
{
    g_script.push_back(button);
}

const std::vector<ShownSystemBox>& shown_system_boxes()
{
    return g_shown;
}

void clear_system_box_script()
{
    g_script.clear();
    g_shown.clear();
}
