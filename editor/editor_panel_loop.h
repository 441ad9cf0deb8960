// The loop an editor dialog runs in while its panel is up, and the editor's
// message boxes ("Error", "Warning", "Confirmation").
#pragma once

#include <functional>

// Runs the program's modal loop (input to other windows dropped, the idle
// step kept) until *answer differs from open_value; step, when given, runs
// after each turn of the loop so that the runner can act on what the panel
// asked (a scroll, a list to refill). A quit request ends it as a cancel
// (*answer is left at open_value).
void run_editor_panel(int* answer, int open_value = 0, const std::function<void()>& step = {});

int editor_error_box(const char* format, ...) __attribute__((format(printf, 1, 2)));
int editor_warning_box(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Yes/No; true for Yes.
bool editor_confirm_box(const char* format, ...) __attribute__((format(printf, 1, 2)));
