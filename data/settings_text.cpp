// The text of a settings file split into its section "main".
#include "data/settings_text.h"

#include <cstring>
#include <strings.h>

#include "data/text_file.h"

namespace {

// Settings text is read in one pass into a local MainSettings, which reaches the caller only when
// no line was at fault. The first fault becomes the error message and ends the reading of further
// lines. Lines outside section "main" are still checked for their form, but their keys are
// dropped. Lookup is a plain scan from the first stored entry, so repeated keys need no check
// while parsing.
std::string line_fault(const char* name, int line, const std::string& what)
{
    return std::string(name) + ", line " + std::to_string(line) + ": " + what;
}

}  // namespace

std::string_view trim_setting_blanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

bool is_main_section_line(std::string_view line)
{
    // The length test has to come first, since front() and back() of an empty view are undefined.
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') {
        return false;
    }
    const std::string_view section = trim_setting_blanks(line.substr(1, line.size() - 2));
    // The view has no terminator, so the size is tested before four characters are compared: "[
    // Main ]" passes, "[mainly]" fails with size 6.
    return section.size() == 4 && strncasecmp(section.data(), "main", 4) == 0;
}

bool parse_settings_text(std::string_view content, const char* name, MainSettings* out, std::string* error)
{
    MainSettings read{};
    bool in_main = false;
    std::string fault;
    for_each_line(content, [&](int number, std::string_view raw) {
        // The callback has no result to stop the walk with, so this test keeps a later line from
        // replacing the first fault.
        if (!fault.empty()) {
            return;
        }
        const std::string_view line = trim_setting_blanks(raw);
        if (line.empty() || line.front() == ';') {
            return;
        }
        if (line.front() == '[') {
            if (line.back() != ']') {
                fault = line_fault(name, number, "a section line must end with \"]\"");
                return;
            }
            // Set anew by each well-formed section line, so a second "[main]" further down adds to
            // the same entries.
            in_main = is_main_section_line(line);
            return;
        }
        // The first "=" splits the line: "a=b=c" gives the key "a" and the value "b=c".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || trim_setting_blanks(line.substr(0, equals)).empty()) {
            fault = line_fault(name, number, "expected \"key=value\"");
            return;
        }
        // Placed before the count and length tests, so long or numerous keys of other sections are
        // no fault.
        if (!in_main) {
            return;
        }
        if (read.count >= MAX_MAIN_SETTINGS) {
            fault = line_fault(name, number, "more than " + std::to_string(MAX_MAIN_SETTINGS) + " keys");
            return;
        }
        MainSetting& entry = read.entries[read.count];
        if (!store_setting_text(entry.key, trim_setting_blanks(line.substr(0, equals)))) {
            fault = line_fault(name, number,
                               "the key is longer than " + std::to_string(SETTING_KEY_LEN - 1) + " characters");
            return;
        }
        if (!store_setting_text(entry.value, trim_setting_blanks(line.substr(equals + 1)))) {
            fault = line_fault(name, number,
                               "the value is longer than " + std::to_string(SETTING_TEXT_LEN - 1) + " characters");
            return;
        }
        // Raised only after key and value both fit, so a half-filled entry is not counted.
        ++read.count;
    });
    if (!fault.empty()) {
        *out = {};
        if (error) {
            *error = fault;
        }
        return false;
    }
    *out = read;
    return true;
}

const char* find_setting(const MainSettings& settings, const char* key)
{
    for (int i = 0; i < settings.count && i < MAX_MAIN_SETTINGS; ++i) {
        if (strcasecmp(settings.entries[i].key, key) == 0) {
            // The pointer leads into the caller's settings and is valid only as long as they are.
            return settings.entries[i].value;
        }
    }
    return nullptr;
}
