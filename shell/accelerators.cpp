// The accelerator table's reader and the key translation.
#include "shell/accelerators.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

#include "data/text_file.h"
#include "data/text_table.h"
#include "platform/machine_state.h"
#include "shell/settings_file.h"

// Turns key messages into frame commands by means of a table read from a text file.
// load_accelerator_table has to fill frame_accelerators first, since an empty table matches
// nothing. Key-down messages are compared by key code and held modifiers, character messages by
// the typed character alone, and translate_accelerator sends the command found to the window.
AcceleratorTable frame_accelerators{};
LOCAL_STATE(frame_accelerators);

namespace {

constexpr TextRowRule kAcceleratorRows{40001, 40178};

bool parse_modifier(const std::string& text, int* modifiers)
{
    static constexpr struct {
        const char* name;
        int bits;
    } kNames[] = {{"-", ACCEL_PLAIN}, {"Ctrl", ACCEL_CTRL}, {"Shift", ACCEL_SHIFT}, {"Alt", ACCEL_ALT}};
    // One name is accepted for each row, so no parsed row can ask for two modifiers at once; case
    // does not matter.
    for (const auto& n : kNames) {
        if (strcasecmp(text.c_str(), n.name) == 0) {
            *modifiers = n.bits;
            return true;
        }
    }
    return false;
}

bool parse_key(const std::string& text, Accelerator* a)
{
    // A quoted character is kept exactly as typed, so 'a' and 'A' are different entries.
    if (text.size() == 3 && text.front() == '\'' && text.back() == '\'') {
        a->character = static_cast<unsigned char>(text[1]);
        return true;
    }
    // Letters are stored in upper case. A lone F is taken here as the letter and does not reach
    // the function key test.
    if (text.size() == 1 && std::isalnum(static_cast<unsigned char>(text[0]))) {
        a->key = std::toupper(static_cast<unsigned char>(text[0]));
        return true;
    }
    if (strcasecmp(text.c_str(), "Esc") == 0) {
        a->key = KEY_ESCAPE;
        return true;
    }
    int number = 0;
    // F5 gives KEY_F1 + 4; F0 and F13 fall outside the range and are no key.
    if ((text[0] == 'F' || text[0] == 'f') && parse_whole_int(text.substr(1), &number) && number >= 1 &&
        number <= 12) {
        a->key = KEY_F1 + number - 1;
        return true;
    }
    return false;
}

int held_modifiers()
{
    return (is_key_down(KEY_CONTROL) ? ACCEL_CTRL : 0) | (is_key_down(KEY_SHIFT) ? ACCEL_SHIFT : 0) |
           (is_key_down(KEY_ALT) ? ACCEL_ALT : 0);
}

}  // namespace

bool parse_accelerator_table(std::string_view content, const char* name, AcceleratorTable* table,
                             std::string* error)
{
    TextTable rows;
    split_text_table(std::string(content), name, kAcceleratorRows, &rows);
    // Rows gather in a local table that is copied out only after the last one has passed, so a
    // fault leaves the caller's table as it was.
    AcceleratorTable read{};
    for (const TextRow& row : rows.rows) {
        Accelerator a{row.id, 0, 0, 0};
        std::string fault;
        int column = 1;
        if (row.fields.size() != 3) {
            // Columns count from 0. A row of two fields reports column 2, the first one absent,
            // and a row of five reports 3, the first one too many.
            column = static_cast<int>(std::min<std::size_t>(row.fields.size(), 3));
            fault = "expected a command id, a modifier and a key";
        } else if (!parse_modifier(std::string(row.fields[1]), &a.modifiers)) {
            fault = "\"" + std::string(row.fields[1]) + "\" is no modifier (-, Ctrl, Shift or Alt)";
        } else if (!parse_key(std::string(row.fields[2]), &a)) {
            column = 2;
            fault = "\"" + std::string(row.fields[2]) + "\" is no key";
        } else if (read.count >= MAX_ACCELERATORS) {
            column = 0;
            fault = "more than " + std::to_string(MAX_ACCELERATORS) + " keys";
        }
        if (!fault.empty()) {
            *error = table_fault(rows.name, row.line, column, fault);
            return false;
        }
        read.entries[read.count++] = a;
    }
    *table = read;
    return true;
}

bool load_accelerator_table(std::string* error)
{
    std::string path;
    std::string content;
    if (!read_game_folder_file(ACCELERATOR_TABLE_NAME, &path, &content, error)) {
        return false;
    }
    return parse_accelerator_table(content, path.c_str(), &frame_accelerators, error);
}

// The modifiers must match exactly: with Ctrl and Shift held the value is 3, which a row for Ctrl
// (1) does not meet. Of two equal rows the first wins.
int accelerator_for_key(int modifiers, int key)
{
    for (int i = 0; i < frame_accelerators.count && i < MAX_ACCELERATORS; ++i) {
        const Accelerator& a = frame_accelerators.entries[i];
        if (a.character == 0 && a.key == key && a.modifiers == modifiers) {
            return a.command;
        }
    }
    return 0;
}

int accelerator_command(const WindowMessage& message)
{
    const bool key = message.message == MSG_KEY_DOWN;
    if (!key && message.message != MSG_CHAR) {
        return 0;
    }
    if (key) {
        return accelerator_for_key(held_modifiers(), static_cast<int>(message.wparam));
    }
    for (int i = 0; i < frame_accelerators.count && i < MAX_ACCELERATORS; ++i) {
        const Accelerator& a = frame_accelerators.entries[i];
        // Modifiers play no part here, even if the row names one.
        if (a.character != 0 && a.character == static_cast<int>(message.wparam)) {
            return a.command;
        }
    }
    return 0;
}

int translate_accelerator(WindowHandle window, const WindowMessage& message)
{
    const int command = accelerator_command(message);
    // Command 0 stands for no match, and a window that no longer exists gets nothing sent.
    if (command == 0 || !is_window(window)) {
        return 0;
    }
    send_window_message(window, MSG_COMMAND, static_cast<WParam>(command), 0);
    return 1;
}
