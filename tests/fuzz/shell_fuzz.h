// What the shell's reader fuzzers run on one input: the settings file, the
// string table, the accelerator table, the flags file, the command line and
// the menu table.
#pragma once

#include <cstddef>
#include <cstdint>

// A box of any kind ends the run as a failure: nothing a file holds may reach one.
void init_shell_fuzzing();

void fuzz_settings_input(const std::uint8_t* data, std::size_t size);
void fuzz_string_table_input(const std::uint8_t* data, std::size_t size);
void fuzz_accelerator_input(const std::uint8_t* data, std::size_t size);
void fuzz_flags_input(const std::uint8_t* data, std::size_t size);
void fuzz_command_line_input(const std::uint8_t* data, std::size_t size);
void fuzz_menu_input(const std::uint8_t* data, std::size_t size);
// The load and save screen's list entry, read from a settings file of a scratch folder.
void fuzz_save_info_input(const std::uint8_t* data, std::size_t size);
