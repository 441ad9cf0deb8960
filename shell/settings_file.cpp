// The settings file's reader and the values it sets.
#include "shell/settings_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>
#include <system_error>
#include <unistd.h>

#include "data/text_file.h"
#include "data/vok/vok_support.h"
#include "platform/file_locator.h"
#include "platform/machine_state.h"
#include "platform/paths.h"
#include "rules/combat_state.h"

// Holds one section of a settings text in memory and turns its keys into folders, numbers and
// switches for the program. The start-up read fixes the game folder first, since the settings path
// and relative folders are built on it, then parses the text into gMainSettings and derives the
// other values through key lookups. A write goes the other way: it edits the text on disk, parses
// the result and replaces gMainSettings only once the file is saved. Values derived at start-up
// are not recomputed by a write.
char gGameFolder[GAME_FOLDER_LEN] = "";
char IniFileName[GAME_FOLDER_LEN] = "";
MainSettings gMainSettings{};
int interlaceSmacker = 0;
int hideWPInstructions = 0;
char ScenarioPath[GAME_FOLDER_LEN] = "";
char SaveGamePath[GAME_FOLDER_LEN] = "";

LOCAL_STATE(gGameFolder);
LOCAL_STATE(IniFileName);
LOCAL_STATE(gMainSettings);
LOCAL_STATE(interlaceSmacker);
LOCAL_STATE(hideWPInstructions);
LOCAL_STATE(ScenarioPath);
LOCAL_STATE(SaveGamePath);

namespace {

constexpr const char* kIniName = "ironvale.ini";
// Joined straight onto the root setting with no separator added, so that setting must end in its
// own backslash: "D:\" gives "D:\IRONVALE\".
constexpr const char* kDiscFolder = "IRONVALE\\";

// A whole number of section "main", or the default when missing; a text that
// is no number gives the default too and is named in "warning".
int setting_int(const char* key, int fallback, std::string* warning)
{
    const char* text = find_main_setting(key);
    int value = fallback;
    if (text && !parse_whole_int(text, &value)) {
        // Put back in case the failed parse has already changed the value.
        value = fallback;
        // Only the first fault is kept, so a message from reading the file or from an earlier key
        // is not overwritten. The caller must therefore pass in an empty string.
        if (warning->empty()) {
            *warning = std::string(IniFileName) + ", section \"main\", key \"" + key + "\": \"" + text +
                       "\" is not a whole number; " + std::to_string(fallback) + " is used";
        }
    }
    return value;
}

// N comes from the array itself, so each folder is checked against the size of its own buffer. A
// path that does not fit is replaced by the game folder, cut to N - 1 characters to leave room for
// the terminator.
template <std::size_t N>
bool store_folder(char (&field)[N], const char* key, std::string* warning)
{
    const char* text = find_main_setting(key);
    if (store_setting_text(field, absolute_setting_folder(text ? text : ""))) {
        return true;
    }
    if (warning->empty()) {
        *warning = std::string(IniFileName) + ", section \"main\", key \"" + key + "\": the folder is too long";
    }
    store_setting_text(field, std::string_view(gGameFolder).substr(0, N - 1));
    return false;
}

}  // namespace

const char* find_main_setting(const char* key)
{
    return find_setting(gMainSettings, key);
}

// A text longer than size - 1 characters is cut and still counts as success. When the key is
// missing the buffer is left untouched, so the caller can fill in a default beforehand.
bool read_main_setting(const char* key, char* text, int size)
{
    const char* value = find_main_setting(key);
    if (!value || size <= 0) {
        return false;
    }
    (void)std::snprintf(text, static_cast<std::size_t>(size), "%s", value);
    return true;
}

// Walks the text line by line, copying each to the output, and swaps in the new line at the first
// match inside the main section. Without a match the line goes in at main_end. For example, adding
// a key to "[main]\nlanguage=de\n\n[other]\n" puts it at offset 19, after the language line and
// before the blank one.
std::string set_main_setting_in_text(std::string_view content, const char* key, const char* value)
{
    // New lines take the file's own line ends.
    const char* eol = content.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    const std::string line = std::string(key) + "=" + value;
    std::string out;
    bool in_main = false;
    bool done = false;
    // Where a new key goes: after the last line of the main section that is not blank.
    std::size_t main_end = std::string::npos;
    std::size_t at = 0;
    while (at < content.size()) {
        std::size_t end = content.find('\n', at);
        const std::size_t next = end == std::string_view::npos ? content.size() : end + 1;
        std::string_view raw = content.substr(at, next - at);
        // The line as the reader splits it: without its "\n" and one "\r" before it.
        std::string_view bare = raw.substr(0, raw.size() - (end == std::string_view::npos ? 0 : 1));
        if (!bare.empty() && bare.back() == '\r') {
            bare.remove_suffix(1);
        }
        const std::string_view text = trim_setting_blanks(bare);
        // A section line is tested before any "=" is looked for, so a header is never taken for a
        // key.
        if (!text.empty() && text.front() == '[') {
            in_main = is_main_section_line(text);
        } else if (in_main && !done) {
            const std::size_t equals = text.find('=');
            if (equals != std::string_view::npos) {
                // The key as the reader keeps it: up to a NUL byte, should the line hold one.
                std::string_view name = trim_setting_blanks(text.substr(0, equals));
                name = name.substr(0, name.find('\0'));
                if (name.size() == std::strlen(key) && strncasecmp(name.data(), key, name.size()) == 0) {
                    // One line end of the file's kind, whatever stray returns the old line carried.
                    out += line;
                    out += eol;
                    done = true;
                    at = next;
                    main_end = std::string::npos;
                    continue;
                }
            }
        }
        out += raw;
        // A last line without a line end gets one, otherwise an added key or section would run on
        // from it.
        if (!out.empty() && out.back() != '\n') {
            out += eol;
        }
        // The section's own header counts too, so a key added to an empty main section lands right
        // below it.
        if (in_main && !text.empty()) {
            main_end = out.size();
        }
        at = next;
    }
    if (done) {
        return out;
    }
    if (main_end != std::string::npos) {
        out.insert(main_end, line + eol);
        return out;
    }
    return out + "[main]" + eol + line + eol;
}

bool write_main_setting(const char* key, const char* value, std::string* error)
{
    const std::string_view k(key);
    const std::string_view v(value);
    const auto bad = [](std::string_view t, bool is_key) {
        return t.find_first_of(is_key ? "\r\n=[]" : "\r\n") != std::string_view::npos || trim_setting_blanks(t) != t;
    };
    // Lengths equal to the limits are refused as well, which leaves room for a terminator. Blanks
    // at either end are refused because keys are compared after trimming, and an "=" in the key
    // would end the name early: "a=b" would be found as "a".
    if (k.empty() || k.size() >= SETTING_KEY_LEN || v.size() >= SETTING_TEXT_LEN || bad(k, true) || bad(v, false)) {
        *error = "The setting \"" + std::string(k) + "\" cannot be written to " + IniFileName + ".";
        return false;
    }
    std::string content;
    const std::string found = find_existing_path(IniFileName);
    if (!found.empty() && !read_whole_file(found.c_str(), &content, error)) {
        return false;
    }
    const std::string text = set_main_setting_in_text(content, key, value);
    MainSettings settings{};
    // The new text must parse before it is written, so a text the reader rejects never replaces
    // the file. The write goes to the name found on disk, whose case may differ from IniFileName;
    // otherwise a second file could appear beside it.
    if (!parse_settings_text(text, IniFileName, &settings, error) ||
        !write_file_atomically(found.empty() ? IniFileName : found, text.data(), text.size(), error)) {
        return false;
    }
    gMainSettings = settings;
    return true;
}

bool set_game_folder(std::string* error)
{
    std::error_code failed;
    const std::string folder = std::filesystem::current_path(failed).string();
    // The empty test must come before folder.back(). The slash is left out only when the folder
    // already ends in one, as the root "/" does.
    if (failed || folder.empty() || !store_setting_text(gGameFolder, folder) ||
        !store_setting_text(IniFileName, folder + (folder.back() == '/' ? "" : "/") + kIniName)) {
        *error = failed ? "The game folder cannot be read: " + failed.message()
                        : "The game folder's path is longer than " + std::to_string(GAME_FOLDER_LEN - 20) +
                              " characters: " + folder;
        return false;
    }
    return true;
}

bool read_game_folder_file(const char* stored_name, std::string* path, std::string* content, std::string* error)
{
    *path = std::string(gGameFolder) + "/" + native_path(stored_name);
    // When nothing is found the plain path is still tried, so that the read fails with an error
    // naming it.
    const std::string found = find_existing_path(*path);
    return read_whole_file((found.empty() ? *path : found).c_str(), content, error);
}

std::string absolute_setting_folder(const char* text)
{
    const std::string native = native_path(text);
    // With the game folder "/games/iv", "saves" becomes "/games/iv/saves/" while "/data" becomes
    // "/data/". Either branch yields at least one character, so back() below is valid.
    std::string folder = !native.empty() && native.front() == '/' ? native : std::string(gGameFolder) + "/" + native;
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

bool read_ini_settings(std::string* warning)
{
    std::string fault;
    if (!set_game_folder(&fault)) {
        *warning = fault;
        return false;
    }
    // Cleared first so that keys from an earlier read do not survive when the file is now missing.
    gMainSettings = {};
    const std::string found = find_existing_path(IniFileName);
    // What a write stopped before its rename left beside the file goes.
    remove_unfinished_write(IniFileName);
    // A write uses the found name when there is one, so its temporary may lie beside that spelling
    // rather than beside IniFileName.
    if (!found.empty()) {
        remove_unfinished_write(found);
    }
    const bool have_file = !found.empty();
    if (have_file) {
        std::string content;
        if (!read_whole_file(found.c_str(), &content, &fault) ||
            !parse_settings_text(content, IniFileName, &gMainSettings, &fault)) {
            *warning = fault + "\nThe settings file is not used; the game goes on with its defaults.";
            // A parse that fails midway may have stored some keys; clearing them makes every
            // lookup below fall back to its default.
            gMainSettings = {};
        }
    }

    // The disc root: the root folder without a setting, the game's folder on it appended.
    const char* disc = find_main_setting("cdrootpath");
    (void)std::snprintf(gDiscRootPath, sizeof gDiscRootPath, "%s%s", disc ? disc : "\\", kDiscFolder);
    const char* language = find_main_setting("language");
    (void)std::snprintf(gLanguageFolder, sizeof gLanguageFolder, "%s", language ? language : "");
    // This machine's weights: a battle of this machine alone takes them into
    // the game; between machines the host's travel with its options.
    gSettingsVictoryWeights[0] = setting_int("victoryweightp1", DEFAULT_VICTORY_WEIGHT, warning);
    gSettingsVictoryWeights[1] = setting_int("victoryweightp2", DEFAULT_VICTORY_WEIGHT, warning);
    interlaceSmacker = setting_int("interlaceSmacker", 0, warning);
    hideWPInstructions = setting_int("hideWPInstructions", 0, warning);

    // "gamepath" and "GamePath" name one key: it sets both the locator's and
    // the data files' game path.
    store_folder(gLocatorGamePath, "GamePath", warning);
    store_folder(gGamePath, "GamePath", warning);
    store_folder(gSecondLocation, "CDRootPath", warning);
    // A missing key gives a subfolder of the game folder, such as "/games/iv/scenario/", whereas a
    // key with an empty text gives the game folder itself.
    const char* scenario = find_main_setting("ScenarioPath");
    const char* saves = find_main_setting("SaveGamePath");
    store_setting_text(ScenarioPath,
                       absolute_setting_folder(scenario ? scenario : "scenario").substr(0, GAME_FOLDER_LEN - 1));
    store_setting_text(SaveGamePath,
                       absolute_setting_folder(saves ? saves : "savegame").substr(0, GAME_FOLDER_LEN - 1));
    return true;
}

// Clears only the variables defined here; the disc, language, game path and victory weight values
// set by read_ini_settings keep their contents.
void reset_settings_file()
{
    gGameFolder[0] = IniFileName[0] = '\0';
    gMainSettings = {};
    interlaceSmacker = hideWPInstructions = 0;
    ScenarioPath[0] = SaveGamePath[0] = '\0';
}
