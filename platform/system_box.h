// The system's own message box: the plain box that error reports use, which must
// work even when the game's own drawing is broken. Two backends: the desktop box
// of the windowing layer, and a headless one that answers from a script and
// records every box it was asked to show.
#pragma once

#include <string>
#include <vector>

// Button ids, as the callers compare them.
enum SystemBoxButton : int {
    BOX_OK = 1,
    BOX_CANCEL = 2,
    BOX_ABORT = 3,
    BOX_RETRY = 4,
    BOX_IGNORE = 5,
    BOX_YES = 6,
    BOX_NO = 7,
};

enum class SystemBoxButtons { Ok, YesNo, YesNoCancel, AbortRetryIgnore };

// Shows a box and returns the button pressed.
int show_system_box(const char* caption, const char* text, SystemBoxButtons buttons);

// What a backend does; the desktop backend installs its own at start-up.
using SystemBoxBackend = int (*)(const char* caption, const char* text, SystemBoxButtons buttons);
void set_system_box_backend(SystemBoxBackend backend);

// The headless backend: a box takes the next scripted answer, or the first
// button of its set when the script is empty.
struct ShownSystemBox {
    std::string caption;
    std::string text;
    SystemBoxButtons buttons;
};
void use_headless_system_box();
void script_system_box_answer(int button);
const std::vector<ShownSystemBox>& shown_system_boxes();
void clear_system_box_script();
