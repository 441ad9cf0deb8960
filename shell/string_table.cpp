// The slot-to-id map, the string table's reader and the slots' storage.
#include "shell/string_table.h"

#include <array>
#include <map>

#include "data/text_table.h"
#include "platform/message_strings.h"
#include "shell/settings_file.h"

namespace {

// Runs of slots and the string id of each run's first slot.
struct SlotRun {
    // Both ends belong to the run, so a single slot has first_slot equal to last_slot.
    int first_slot;
    int last_slot;
    int first_id;
};
// The runs follow on from 0 to 576 without gap or overlap, though the ids jump about. A new run
// must keep that, since the first match wins.
constexpr SlotRun kSlotRuns[] = {
    {0, 162, 1},     {163, 163, 659}, {164, 259, 164}, {260, 260, 435}, {261, 406, 260}, {407, 425, 416},
    {426, 428, 500}, {429, 433, 600}, {434, 434, 406}, {435, 435, 408}, {436, 436, 407}, {437, 437, 606},
    {438, 438, 605}, {439, 442, 607}, {443, 448, 612}, {449, 449, 611}, {450, 451, 618}, {452, 459, 621},
    {460, 460, 620}, {461, 462, 629}, {463, 487, 632}, {488, 489, 660}, {490, 491, 657}, {492, 539, 662},
    {540, 547, 711}, {548, 548, 721}, {549, 550, 719}, {551, 576, 722},
};

constexpr TextRowRule kStringRows{1, 9999};

// The slots' texts; MessageStrings points into them.
std::array<std::string, NUM_MESSAGE_SLOTS> g_slot_texts;

}  // namespace

int string_id_of_slot(int slot)
{
    // Slot 430 lies in the run 429 to 433, whose first id is 600, so its id is 600 + 430 - 429 =
    // 601. A slot in no run gives -1.
    for (const SlotRun& run : kSlotRuns) {
        if (slot >= run.first_slot && slot <= run.last_slot) {
            return run.first_id + slot - run.first_slot;
        }
    }
    return -1;
}

bool decode_string_text(std::string_view stored, std::string* text, std::string* what)
{
    text->clear();
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] != '\\') {
            *text += stored[i];
            continue;
        }
        // A zero stands for "nothing follows", which lets the default case tell a backslash at the
        // very end from an unknown escape.
        const char next = i + 1 < stored.size() ? stored[i + 1] : '\0';
        switch (next) {
        case 'n':
            *text += '\n';
            break;
        case 'r':
            *text += '\r';
            break;
        case 't':
            *text += '\t';
            break;
        case '\\':
            *text += '\\';
            break;
        default:
            *what = next ? std::string("unknown escape \"\\") + next + "\"" : "a lone \"\\\" ends the text";
            return false;
        }
        // Steps over the escape's second character; without it the n of \n would be added again as
        // a letter.
        ++i;
    }
    return true;
}

// Works in stages: read all rows, check that every slot has a text, and only then publish. A table
// refused at either check leaves MessageStrings as it was.
bool parse_message_table(std::string_view content, const char* name, std::string* error)
{
    TextTable table;
    split_text_table(std::string(content), name, kStringRows, &table);
    std::map<int, std::string> texts;
    std::map<int, int> lines;
    for (const TextRow& row : table.rows) {
        std::string what;
        std::string text;
        // Fields count from 0: column 0 is the id and 1 the text. Faults are put on the text
        // unless the id is a duplicate.
        int column = 1;
        if (row.fields.size() != 2) {
            what = row.fields.size() < 2 ? "the text is missing" : "a tab inside the text (write it as \"\\t\")";
        } else if (lines.count(row.id)) {
            column = 0;
            what = "string id " + std::to_string(row.id) + " was given already on line " +
                   std::to_string(lines[row.id]);
        } else if (decode_string_text(row.fields[1], &text, &what) && text.size() > MAX_STRING_TEXT_LEN) {
            // The length is measured after decoding, so an escape counts as one character, and a
            // text of exactly the limit passes.
            what = "the text is longer than " + std::to_string(MAX_STRING_TEXT_LEN) + " characters";
        }
        if (!what.empty()) {
            *error = table_fault(table.name, row.line, column, what);
            return false;
        }
        lines[row.id] = row.line;
        texts[row.id] = text;
    }
    for (int slot = 0; slot < NUM_MESSAGE_SLOTS; ++slot) {
        const int id = string_id_of_slot(slot);
        const auto found = texts.find(id);
        // An empty text counts as missing. Ids that no slot uses pass unnoticed.
        if (found == texts.end() || found->second.empty()) {
            *error = table.name + ": string id " + std::to_string(id) + " (slot " + std::to_string(slot) +
                     ") has no text";
            return false;
        }
    }
    for (int slot = 0; slot < NUM_MESSAGE_SLOTS; ++slot) {
        // The pointer set below is into this string, so loading a table again can invalidate
        // pointers kept from before.
        g_slot_texts[static_cast<std::size_t>(slot)] = texts[string_id_of_slot(slot)];
        MessageStrings[slot] = g_slot_texts[static_cast<std::size_t>(slot)].c_str();
    }
    return true;
}

bool load_message_table(std::string* error)
{
    std::string path;
    std::string content;
    if (!read_game_folder_file(STRING_TABLE_NAME, &path, &content, error)) {
        return false;
    }
    // The path serves as the table's name in fault messages.
    return parse_message_table(content, path.c_str(), error);
}
