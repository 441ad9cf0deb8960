// The text of a settings file in the game's form: "[section]" lines,
// "key=value" lines, ";" comments. The game's settings file and the lobby
// server's read their section "main" through it.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

inline constexpr int SETTING_TEXT_LEN = 200;
inline constexpr int MAX_MAIN_SETTINGS = 64;
inline constexpr int SETTING_KEY_LEN = 48;

// The keys of section "main" as read, in file order (the first of two equal
// keys counts).
struct MainSetting {
    char key[SETTING_KEY_LEN];
    char value[SETTING_TEXT_LEN];
};
struct MainSettings {
    int count;
    MainSetting entries[MAX_MAIN_SETTINGS];
};

// Splits a settings text: "[section]" lines, "key=value" lines (blanks
// around both trimmed, keys without regard to case), ";" comments and blank
// lines. Only section "main" is kept. A line of another form, a key or value
// too long, or too many keys is a fault naming the file and line; then false
// and the settings are left empty.
bool parse_settings_text(std::string_view content, const char* name, MainSettings* out, std::string* error);
// The text of a key of those settings (without regard to case); null when missing.
const char* find_setting(const MainSettings& settings, const char* key);

// Copies a text into a field of N bytes; false when it does not fit.
template <std::size_t N>
bool store_setting_text(char (&field)[N], std::string_view text)
{
    if (text.size() >= N) {
        return false;
    }
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = '\0';
    return true;
}

// The text without the blanks and tabs around it.
std::string_view trim_setting_blanks(std::string_view text);
// A trimmed section line "[ main ]", the name between its brackets trimmed and in any case.
bool is_main_section_line(std::string_view line);
