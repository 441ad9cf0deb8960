// The frame's keyboard accelerators (table 107): the data file
// "resources\accelerators.txt" of the game folder, and the translation of a
// key message into a command for the frame window.
#pragma once

#include <string>
#include <string_view>

#include "platform/window.h"

inline constexpr const char* ACCELERATOR_TABLE_NAME = "resources\\accelerators.txt";
inline constexpr int MAX_ACCELERATORS = 96;

enum AcceleratorModifier : int {
    ACCEL_PLAIN = 0,
    ACCEL_CTRL = 1,
    ACCEL_SHIFT = 2,
    ACCEL_ALT = 4,
};

// A key (a key code, with its modifiers held and no others) or a typed
// character (character non-zero), and the command it gives.
struct Accelerator {
    int command;
    int modifiers;
    int key;
    int character;
};
struct AcceleratorTable {
    int count;
    Accelerator entries[MAX_ACCELERATORS];
};
extern AcceleratorTable frame_accelerators;

// Reads a table's content: rows of a command id (40001 to 40178), a modifier
// ("-", "Ctrl", "Shift" or "Alt") and a key (a letter or digit, F1 to F12,
// Esc, or a character in single quotes). A fault names the file, line and
// column; then false and the table in use is unchanged.
bool parse_accelerator_table(std::string_view content, const char* name, AcceleratorTable* table,
                             std::string* error);
bool load_accelerator_table(std::string* error);

// The command of a key with the modifiers held, 0 when none matches.
int accelerator_for_key(int modifiers, int key);
// The command of a key-down or character message, 0 when none matches.
int accelerator_command(const WindowMessage& message);
// Sends the command of a matching message to the window; 1 when one matched.
int translate_accelerator(WindowHandle window, const WindowMessage& message);
