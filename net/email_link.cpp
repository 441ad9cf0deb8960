// The e-mail game file's link: which messages are written, the reading of a
// received file, and the file's moves at the end of a turn.
#include "net/email_link.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "data/question_box.h"
#include "data/saved_game.h"
#include "data/vok_support.h"
#include "net/email_codec.h"
#include "net/link_switch.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/trace_log.h"
#include "rules/message_layer.h"
#include "rules/vok/game_saves.h"

int gEmailFileMode = EMAIL_CLOSED;
int gEmailNewGame = 0;
int gEmailReadPaused = 0;
char gEmailSaveName[EMAIL_SAVE_NAME_LEN] = {};
LOCAL_STATE(gEmailFileMode);
LOCAL_STATE(gEmailNewGame);
LOCAL_STATE(gEmailReadPaused);
LOCAL_STATE(gEmailSaveName);

namespace {

// A received file is kept whole in memory; no turn comes near this.
constexpr std::size_t kMaxEmailFileBytes = 4u << 20;

std::FILE* g_write_file = nullptr;
std::unique_ptr<EmailRecordReader> g_reader;
std::string g_read_path;  // for the faults it reports
// The last side choice and list choice, written only when the battle starts.
GameMessage g_held_side_choice{};
GameMessage g_held_list_choice{};
LOCAL_STATE(g_held_side_choice);
LOCAL_STATE(g_held_list_choice);

int no_name_chosen(char*, int)
{
    return 0;
}
EmailNameChooser g_name_chooser = no_name_chosen;

void tell(const char* caption, const char* text)
{
    request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, caption, "%s", text);
}

void write_record(const GameMessage& m)
{
    const std::string record = encode_email_record(m);
    if (std::fputs(record.c_str(), g_write_file) < 0 || std::fflush(g_write_file) != 0) {
        tarni_log(TRACE_WARNING, "The e-mail file could not be written");
    }
}

// N.pbm from N.sav: the three characters after the first '.'.
void with_extension(const char* name, const char* ext, char* out, std::size_t size)
{
    (void)std::snprintf(out, size, "%s", name);
    char* dot = std::strchr(out, '.');
    if (dot != nullptr && static_cast<std::size_t>(dot - out) + 4 < size) {
        std::memcpy(dot + 1, ext, 3);
        dot[4] = '\0';
    }
}

}  // namespace

int open_email_file_for_writing()
{
    close_email_file();
    const char* path = make_data_file_path(EMAIL_TEMP_FILE, FOLDER_NETSAVES);
    g_write_file = path ? std::fopen(path, "w") : nullptr;
    if (g_write_file == nullptr) {
        gEmailFileMode = EMAIL_CLOSED;
        tell("Error", "Sorry.  Could not open email file for writing.");
        return -1;
    }
    gEmailFileMode = EMAIL_WRITING;
    return 0;
}

int open_email_file_for_reading(const char* pbm_name, std::string* error)
{
    std::string fault;
    char sav_name[EMAIL_SAVE_NAME_LEN] = {};
    const char* dot = pbm_name ? std::strchr(pbm_name, '.') : nullptr;
    const char* path = nullptr;
    if (pbm_name == nullptr || !is_plain_file_name(pbm_name) || std::strlen(pbm_name) >= EMAIL_SAVE_NAME_LEN ||
        dot == nullptr || std::strcmp(dot, ".pbm") != 0) {
        fault = std::string("\"") + (pbm_name ? pbm_name : "") + "\" is not the name of an e-mail game file";
    } else {
        with_extension(pbm_name, "sav", sav_name, sizeof sav_name);
        // The turn file is a member of its save's set: a save stopped at the
        // end of a turn is finished or undone before the file is read.
        if (recover_saved_game(sav_name, FOLDER_NETSAVES, &fault) &&
            (path = locate_data_file(pbm_name, FOLDER_NETSAVES)) == nullptr) {
            fault = std::string(pbm_name) + ": the file is not in the netsaves folder";
        }
    }
    std::string text;
    const std::string where = path ? path : "";
    if (fault.empty()) {
        std::ifstream in(where, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
        int records = 0;
        std::string why;
        if (!in && !in.eof()) {
            fault = where + ": the file could not be read";
        } else if (text.size() > kMaxEmailFileBytes) {
            fault = where + ": the file is too long for an e-mail game file";
        } else if (!check_email_text(text, &records, &why)) {
            fault = where + ": " + why;
        }
    }
    if (!fault.empty()) {
        tarni_log(TRACE_WARNING, "Invalid email file: %s", fault.c_str());
        tell("Error", ("Invalid email file\n" + fault).c_str());
        if (error) {
            *error = fault;
        }
        return -1;
    }
    close_email_file();
    g_reader = std::make_unique<EmailRecordReader>(std::move(text));
    g_read_path = where;
    gEmailFileMode = EMAIL_READING;
    gEmailReadPaused = 1;
    std::memcpy(gEmailSaveName, sav_name, sizeof gEmailSaveName);
    gEmailNewGame = locate_data_file(sav_name, FOLDER_NETSAVES) == nullptr ? 1 : 0;
    return 0;
}

void close_email_file()
{
    if (g_write_file != nullptr) {
        (void)std::fclose(g_write_file);
        g_write_file = nullptr;
    }
    g_reader.reset();
    gEmailFileMode = EMAIL_CLOSED;
}

int email_send_message(const GameMessage& m, int)
{
    if (gEmailFileMode != EMAIL_WRITING || g_write_file == nullptr) {
        return 0;
    }
    if (m.type() == 'G') {
        switch (m.get_int(12)) {
        case 0:
        case 1:
        case 5:
        case 8:
        case 9:
        case 10:
            return 0;  // the screens' steps and the other machine's saves are not played back
        case 2:
            g_held_side_choice = m;
            return 0;
        case 3:
            g_held_list_choice = m;
            return 0;
        case 6:
            // Only the last side and list choice count: they go with the start.
            write_record(g_held_side_choice);
            write_record(g_held_list_choice);
            break;
        case 7:
            gEmailReadPaused = 0;
            return 0;
        default:
            break;
        }
    }
    write_record(m);
    return 0;
}

void email_receive_message(GameMessage& out, int& slot)
{
    if (gEmailFileMode != EMAIL_READING || gEmailReadPaused || !g_reader) {
        return;
    }
    GameMessage m{};
    std::string error;
    switch (g_reader->next(m, &error)) {
    case EmailRecordReader::End:
        close_email_file();
        (void)open_email_file_for_writing();
        return;
    case EmailRecordReader::Invalid:
        // Checked whole when it was opened; a file changed since is dropped.
        tarni_log(TRACE_WARNING, "Invalid email file: %s: %s", g_read_path.c_str(), error.c_str());
        close_email_file();
        tell("Error", "Invalid email file");
        return;
    case EmailRecordReader::Record:
        break;
    }
    out = m;
    slot = 1;
    if (gEmailNewGame && m.type() == 'G' && m.get_int(12) == 6) {
        gEmailReadPaused = 1;  // the rest waits until the battle is set up
    }
}

bool finish_email_turn()
{
    // The turn's file is closed first: its bytes join the save's set as N.pbm,
    // so that a stop anywhere leaves the old save with the opponent's file or
    // the new save with this turn's, never the new save with the old turn.
    close_email_file();
    char pbm[EMAIL_SAVE_NAME_LEN];
    with_extension(gEmailSaveName, "pbm", pbm, sizeof pbm);
    const char* made = make_data_file_path(EMAIL_TEMP_FILE, FOLDER_NETSAVES);
    const std::string temp = made ? made : "";
    std::string error;
    const bool saved = gEmailSaveName[0] != '\0' && !temp.empty() && save_game_files(gEmailSaveName, &error, temp);
    char text[700];
    if (!saved) {
        // Handed on, the turn would come back to an older save here: nothing goes.
        (void)std::snprintf(text, sizeof text,
                            "The game could not be saved as %s: %.400s\nThe turn is not handed on; send nothing to "
                            "your opponent.",
                            gEmailSaveName, error.c_str());
        tell("Error", text);
        return false;
    }
    (void)std::remove(temp.c_str());
    (void)std::snprintf(text, sizeof text, "Please send the '%s' file from the 'Netsaves' folder to your opponent",
                        pbm);
    tell("End of turn", text);
    return true;
}

void set_email_name_chooser(EmailNameChooser chooser)
{
    g_name_chooser = chooser ? chooser : no_name_chosen;
}

int ensure_email_save_name()
{
    if (gEmailSaveName[0] != '\0') {
        return 1;
    }
    char name[64] = {};
    if (!g_name_chooser(name, sizeof name)) {
        return 0;
    }
    // A plain name of the netsaves folder, given its ".sav".
    char full[EMAIL_SAVE_NAME_LEN] = {};
    if (std::strchr(name, '.') == nullptr && std::strlen(name) + 4 < sizeof full) {
        (void)std::snprintf(full, sizeof full, "%s.sav", name);
    } else if (std::strlen(name) < sizeof full) {
        std::memcpy(full, name, std::strlen(name) + 1);
    }
    if (full[0] == '\0' || !is_plain_file_name(full)) {
        tell("Error", "The name of a saved game is made of letters and digits only.");
        return 0;
    }
    std::memcpy(gEmailSaveName, full, sizeof gEmailSaveName);
    return 1;
}

void install_email_link()
{
    LinkTransport t;
    t.send = email_send_message;
    t.receive = email_receive_message;
    t.close = close_email_file;
    set_link_transport(SESSION_EMAIL, t);
}

void reset_email_link()
{
    close_email_file();
    gEmailNewGame = 0;
    gEmailReadPaused = 0;
    gEmailSaveName[0] = '\0';
    g_held_side_choice = GameMessage{};
    g_held_list_choice = GameMessage{};
    g_name_chooser = no_name_chosen;
    g_read_path.clear();
}

RESET_ENTRY(reset_email_link);
