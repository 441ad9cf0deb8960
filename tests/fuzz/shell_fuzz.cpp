// The shell's reader fuzzers' bodies.
#include "tests/fuzz/shell_fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_strings.h"
#include "platform/system_box.h"
#include "shell/accelerators.h"
#include "shell/command_line.h"
#include "shell/load_save_screen.h"
#include "shell/menus.h"
#include "shell/option_bytes.h"
#include "shell/settings_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "shell/string_table.h"

namespace {

// Feeds raw input to the shell's readers, one body per reader. The settings, accelerator and menu
// bodies go on to use a result only after it parsed, and they do so through globals, which keep
// their values from one input to the next. init_shell_fuzzing has to run before the first input,
// so that a box comes here.
int box_is_a_failure(const char* caption, const char* text, SystemBoxButtons)
{
    (void)std::fprintf(stderr, "a box was shown: %s: %s\n", caption ? caption : "", text ? text : "");
    // libFuzzer takes the abort as a crash and keeps the input that caused it; a plain return
    // would let the run go on.
    std::abort();
}

// The view borrows the fuzzer's bytes: it has no closing zero, may hold zeros inside, and is good
// only during the call.
std::string_view text_of(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace

void init_shell_fuzzing()
{
    load_message_strings();
    set_system_box_backend(box_is_a_failure);
}

void fuzz_settings_input(const std::uint8_t* data, std::size_t size)
{
    MainSettings settings{};
    std::string error;
    if (parse_settings_text(text_of(data, size), "ironvale.ini", &settings, &error)) {
        // The lookups below take no settings argument, so the parsed ones must be in force first.
        gMainSettings = settings;
        char text[SETTING_TEXT_LEN];
        read_main_setting("GamePath", text, sizeof text);
        absolute_setting_folder(find_main_setting("ScenarioPath") ? find_main_setting("ScenarioPath") : "");
        // A key set into the text is what the text then reads, whatever else the file holds.
        const std::string changed = set_main_setting_in_text(text_of(data, size), "hideWPInstructions", "1");
        // Starts empty, so the value checked below can come only from the changed text.
        MainSettings again{};
        if (parse_settings_text(changed, "ironvale.ini", &again, &error)) {
            gMainSettings = again;
            const char* value = find_main_setting("hideWPInstructions");
            if (!value || std::string(value) != "1") {
                fuzz_failure("a setting written into the text does not read back");
            }
        }
    }
}

void fuzz_string_table_input(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    parse_message_table(text_of(data, size), "strings.txt", &error);
}

void fuzz_accelerator_input(const std::uint8_t* data, std::size_t size)
{
    AcceleratorTable table{};
    std::string error;
    if (parse_accelerator_table(text_of(data, size), "accelerators.txt", &table, &error)) {
        frame_accelerators = table;
        accelerator_command({NO_WINDOW, MSG_CHAR, '=', 0, 0});
    }
}

void fuzz_flags_input(const std::uint8_t* data, std::size_t size)
{
    // Keeps options set by an earlier input from carrying over into this one.
    set_option_defaults();
    set_option_bytes(data, static_cast<int>(size));
    std::uint8_t bytes[NUM_OPTION_BYTES];
    get_option_bytes(bytes);
}

void fuzz_command_line_input(const std::uint8_t* data, std::size_t size)
{
    // The copy adds the closing zero that c_str() promises. A zero inside the input ends the line
    // early: "ab", zero, "cd" is read as "ab".
    const std::string line(text_of(data, size));
    parse_command_line(line.c_str());
}

void fuzz_menu_input(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    if (parse_menu_table(text_of(data, size), "menus.txt", &GameMenu, &EditorMenu, &error)) {
        for (int i = 0; i < GameMenu.count; ++i) {
            char label[MENU_TEXT_LEN + 16];
            menu_item_label(GameMenu.items[i].text, label, static_cast<int>(sizeof label));
            check_menu_item(&GameMenu, GameMenu.items[i].command, 1);
        }
    }
}

void fuzz_save_info_input(const std::uint8_t* data, std::size_t size)
{
    // Made once, on the first input, and shared by all later ones. mkdtemp fills in the X's in
    // place, so it needs a writable string.
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "ironvale-save-info-XXXXXX").string();
        return mkdtemp(pattern.data()) ? pattern : std::string(".");
    }();
    {
        // Truncating leaves no tail of a longer earlier input, and the inner block closes the
        // stream, so the bytes are on file before the readers open it.
        std::ofstream out(folder + "/fuzz.saf", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SaveEntry entry;
    std::string error;
    (void)read_save_info(folder, "fuzz.sav", LOAD_SAVE_LOAD_GAME, &entry, &error);
    std::vector<std::string> notices;
    (void)read_save_entries(folder, LOAD_SAVE_LOAD_GAME, &notices);
}
