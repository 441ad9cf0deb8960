// The command-line switches, their parser and the help box.
#include "shell/command_line.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/machine_state.h"
#include "platform/message_strings.h"
#include "platform/paths.h"
#include "platform/support.h"
#include "platform/trace_log.h"
#include "platform/types.h"
#include "rules/vok/casualties.h"
#include "shell/settings_file.h"
#include "shell/string_table.h"
#include "shell/version.h"

// Reads the program's arguments into global switches and shows the list of them. join_arguments
// makes one text, parse_command_line puts the switches back to their reset values and walks that
// text, and handle_command_line_option acts on the one letter after a mark. A digit goes on to
// choose_language, which looks for a folder under gGameFolder, so that path has to be set before
// the parse.
int command_line_skip_intro = 0;
int command_line_no_sound = 0;
int command_line_no_music = 0;
int command_line_no_speech = 0;
int command_line_no_videos = 0;
int command_line_no_modem_log = 0;
int command_line_ai_move_costs = 1;
int command_line_help_asked = 0;
int command_line_language = 0;
char ResourceInst[RESOURCE_FOLDER_LEN] = "";

LOCAL_STATE(command_line_skip_intro);
LOCAL_STATE(command_line_no_sound);
LOCAL_STATE(command_line_no_music);
LOCAL_STATE(command_line_no_speech);
LOCAL_STATE(command_line_no_videos);
LOCAL_STATE(command_line_no_modem_log);
LOCAL_STATE(command_line_ai_move_costs);
LOCAL_STATE(command_line_help_asked);
LOCAL_STATE(command_line_language);
LOCAL_STATE(ResourceInst);

namespace {

// The language resource folders of the options 1 to 4.
constexpr const char* kLanguageFolders[4] = {"edll", "fdll", "gdll", "sdll"};

// The number must be 1 to 4, since it indexes the folder list less one: 3 picks "gdll". The number
// is kept even when the folder is not found; only ResourceInst is then left empty.
void choose_language(int number)
{
    command_line_language = number;
    const std::string folder = std::string(gGameFolder) + "/resources/" + kLanguageFolders[number - 1];
    const bool found = !find_existing_path(folder).empty();
    (void)std::snprintf(ResourceInst, sizeof ResourceInst, "%s", found ? kLanguageFolders[number - 1] : "");
}

bool is_switch_mark(char c)
{
    return c == '-' || c == '/';
}

}  // namespace

void handle_command_line_option(char letter)
{
    // The cast keeps a character above 127 from reaching tolower as a negative value, which is
    // undefined. Digits pass through unchanged.
    switch (std::tolower(static_cast<unsigned char>(letter))) {
    case '1':
    case '2':
    case '3':
    case '4':
        choose_language(letter - '0');
        break;
    case '?':
    case 'h':
        command_line_help_asked = 1;
        break;
    case 'a':
        // This switch has the reset value 1, so its letter clears it where the others set theirs.
        command_line_ai_move_costs = 0;
        break;
    case 'c':
        command_line_combat_log = 1;
        break;
    case 'd':
        gForceLeaderHits = 1;
        break;
    case 'f':
        command_line_trace_log = 1;
        break;
    case 'i':
        command_line_skip_intro = 1;
        break;
    case 'l':
        // The same 1 works in two directions here: it turns modem.log off and the other logs on.
        command_line_no_modem_log = command_line_combat_log = command_line_trace_log = 1;
        break;
    case 'm':
        command_line_no_modem_log = 1;
        break;
    case 'p':
        // Speech only: the effects and the music stay.
        command_line_no_speech = 1;
        break;
    case 's':
    case 'x':
        command_line_no_music = command_line_no_sound = command_line_no_speech = 1;
        break;
    case 'v':
        command_line_no_videos = 1;
        break;
    default:
        break;
    }
}

void parse_command_line(const char* text)
{
    // The letters only move a switch away from its reset value, so without this a second parse
    // would keep the choices of the first. The language is not part of the reset.
    command_line_skip_intro = command_line_no_sound = command_line_no_music = command_line_no_speech = 0;
    command_line_no_videos = command_line_no_modem_log = gForceLeaderHits = 0;
    command_line_combat_log = command_line_trace_log = 0;
    command_line_ai_move_costs = 1;
    command_line_help_asked = 0;
    const char* p = text ? text : "";
    // For "-sx -v" the mark and the s are taken together, the x and the blank are skipped one by
    // one, and then -v is read. In "-s-v" the second mark is left standing for the next turn.
    while (*p) {
        if (is_switch_mark(*p)) {
            // A mark at the very end has no letter; going on by two would step past the
            // terminator.
            if (p[1] == '\0') {
                break;
            }
            handle_command_line_option(p[1]);
            p += 2;
        }
        if (*p && !is_switch_mark(*p)) {
            ++p;
        }
    }
}

std::string join_arguments(int argc, char** argv)
{
    std::string text;
    // Starts at 1 because argv[0] is the program's own name; without arguments the text is empty.
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            text += ' ';
        }
        text += argv[i];
    }
    return text;
}

std::string command_line_help_text()
{
    char version[32];
    (void)std::snprintf(version, sizeof version, "Version %.2f\r\n", IRONVALE_VERSION_NUMBER);
    std::string text = version;
    text += "\r\n";
    text += "Valid Command Line Options  (Preceded by '-' or '/')\r\n";
    text += "     \r\n";
    for (int slot : {STR_HELP_SKIP_INTRO, STR_HELP_NO_MUSIC, STR_HELP_NO_SOUND, STR_HELP_NO_SPEECH}) {
        text += message_string(slot);
    }
    text += "-m\tDon't create modem.log\r\n";
    text += "-c\tWrite combat.log\r\n";
    text += "-f\tWrite tarni.log and ai.log\r\n";
    text += "-l\tWrite combat.log, tarni.log and ai.log, not modem.log\r\n";
    text += "-v\tDo not show any videos\r\n";
    text += "     \r\n";
    // At most TXT_LEN - 1 characters, which leaves one for the terminator in a buffer of TXT_LEN.
    return text.substr(0, TXT_LEN - 1);
}

void show_command_line_help()
{
    // Also to the terminal the game was started from, which may have no display for the box.
    std::string text = command_line_help_text();
    // After an erase the next character stands at the same position, so the search goes on from
    // there.
    for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at)) {
        text.erase(at, 1);
    }
    (void)std::fputs(text.c_str(), stdout);
    (void)std::fflush(stdout);
    warning_message("%s", command_line_help_text().c_str());
}

int clear_local_rule_switches()
{
    // Taken before the reset, or the answer would be 0 whatever the player had chosen.
    const int was_set = command_line_ai_move_costs != 1 || gForceLeaderHits != 0;
    command_line_ai_move_costs = 1;
    gForceLeaderHits = 0;
    return was_set;
}
