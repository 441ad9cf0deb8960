// The e-mail game file's link: which messages are written, the reading of a
// received file, and the file's moves at the end of a turn.
#include "net/email_link.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/saved_game.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "net/email_codec.h"
#include "net/link_switch.h"
#include "platform/clock.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/trace_log.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/formula_support.h"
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
// The records of a new game's set-up, before its start: the side and list
// choices, the options, the start itself and chat lines typed meanwhile.
constexpr int kMaxSetUpRecords = 64;
constexpr int kTieWireSize = 56;

std::FILE* g_write_file = nullptr;
std::unique_ptr<EmailRecordReader> g_reader;
std::string g_read_path;  // for the faults it reports
// The last side choice and list choice, written only when the battle starts.
GameMessage g_held_side_choice{};
GameMessage g_held_list_choice{};
LOCAL_STATE(g_held_side_choice);
LOCAL_STATE(g_held_list_choice);

// What the check of a received file found, for the start of its replay.
struct ReadFile {
    bool has_tie = false;
    EmailTie tie{};
    int records = 0;  // after the set-up of a new game, the tie aside
    bool in_set_up = false;  // a new game's records up to its start
    bool replay_checked = false;
};
ReadFile g_read;

// The file being written: the state its turn is played from, once its first
// order was carried out here, and the records written so far.
struct WrittenFile {
    bool start_taken = false;
    EmailTie start{};
    int records = 0;
};
WrittenFile g_written;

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
    ++g_written.records;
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

bool is_zero_record(const GameMessage& m)
{
    for (const std::uint8_t b : m.bytes) {
        if (b != 0) {
            return false;
        }
    }
    return true;
}

std::string line_fault(int line, const std::string& why)
{
    return "line " + std::to_string(line) + ": " + why;
}

bool is_start_record(const GameMessage& m)
{
    return m.type() == 'G' && m.get_int(12) == GC_START_BATTLE;
}

// 1 when the file holds the start of a battle chosen on the lists.
bool holds_start(const std::string& text)
{
    EmailRecordReader reader(text);
    GameMessage m{};
    while (reader.next(m, nullptr) == EmailRecordReader::Record) {
        if (is_start_record(m)) {
            return true;
        }
    }
    return false;
}

// Every record of a well-encoded file, before any is carried out: each a
// well-formed game message, at most one tie, and a new game's set-up (up to
// its start; a file of a battle started otherwise has none) short and
// without orders.
bool check_email_records(const std::string& text, bool new_game, ReadFile* file, std::string* fault)
{
    file->in_set_up = new_game && holds_start(text);
    bool in_set_up = file->in_set_up;
    int set_up = 0;
    EmailRecordReader reader(text);
    GameMessage m{};
    while (reader.next(m, nullptr) == EmailRecordReader::Record) {
        const int line = reader.line() - 1;  // the record's first line
        if (is_zero_record(m)) {
            continue;  // no message (a choice never made), which the reader passes over
        }
        if (m.type() == EMAIL_TIE_LETTER) {
            if (file->has_tie) {
                *fault = line_fault(line, "a second record ties the file to a game");
                return false;
            }
            if (!read_email_tie_record(m, &file->tie)) {
                *fault = line_fault(line, "the record that ties the file to its game is of a form not known here");
                return false;
            }
            file->has_tie = true;
            continue;
        }
        char why[160] = {};
        if (!check_message_form(m, why, sizeof why)) {
            *fault = line_fault(line, why);
            return false;
        }
        if (!in_set_up) {
            ++file->records;
        } else if (is_battle_order_letter(m.type())) {
            *fault = line_fault(line, "an order comes before the new game's start");
            return false;
        } else if (++set_up > kMaxSetUpRecords) {
            *fault = line_fault(line, "the new game's set-up goes on past what a start needs");
            return false;
        } else if (is_start_record(m)) {
            in_set_up = false;
        }
    }
    return true;
}

// Whether the replay may start on the game in play: the file's records
// within what a part holds, and its tie, when it has one, this game's.
bool replay_may_start(std::string* fault)
{
    const int bound = 2 * email_records_per_part(CurrentPlayer);
    char text[300];
    if (g_read.records > bound) {
        (void)std::snprintf(text, sizeof text,
                            "the file holds %d orders and other records, more than the %d that the turn of side %d "
                            "can hold",
                            g_read.records, bound, CurrentPlayer);
        *fault = text;
        return false;
    }
    if (!g_read.has_tie) {
        return true;  // a file written before files were tied to their game
    }
    const EmailTie& tie = g_read.tie;
    const EmailTie now = email_tie_in_play(0);
    if (tie.battle != now.battle) {
        (void)std::snprintf(text, sizeof text, "the file is of another battle (\"%s\") than the game here (\"%s\")",
                            tie.scenario, now.scenario);
    } else if (tie.turn != now.turn || tie.part != now.part) {
        (void)std::snprintf(text, sizeof text,
                            "the file continues turn %d, part %d, and the game here is at turn %d, part %d: it was "
                            "played already, or a later file is missing",
                            tie.turn, tie.part + 1, now.turn, now.part + 1);
    } else if (tie.digest != now.digest) {
        (void)std::snprintf(text, sizeof text,
                            "the file was played from another state of turn %d, part %d than the game saved here",
                            tie.turn, tie.part + 1);
    } else {
        return true;
    }
    *fault = text;
    return false;
}

// A received file that does not fit the game here: nothing of it is carried out.
void refuse_replay(const std::string& fault)
{
    tarni_log(TRACE_WARNING, "Invalid email file: %s: %s", g_read_path.c_str(), fault.c_str());
    const std::string text = "Invalid email file\n" + g_read_path + ": " + fault;
    close_email_file();
    tell("Error", text.c_str());
}

}  // namespace

GameMessage make_email_tie_record(const EmailTie& tie)
{
    GameMessage m = blank_game_message(EMAIL_TIE_LETTER, NO_NOTHING);
    m.bytes[2] = GAME_MESSAGE_MARK;
    m.set_recipients(TO_OTHER_MACHINES);
    m.set_stamp(get_tick_count());
    m.set_int(12, EMAIL_TIE_FORM);
    m.set_int(16, static_cast<std::int32_t>(tie.battle));
    std::memcpy(m.bytes + 20, tie.scenario, GAME_CONTROL_NAME_LEN);
    m.set_int(32, tie.turn);
    m.set_int(36, tie.part);
    m.set_int(40, static_cast<std::int32_t>(tie.digest & 0xFFFFFFFFu));
    m.set_int(44, static_cast<std::int32_t>(tie.digest >> 32));
    m.set_int(48, tie.place);
    m.set_int(52, tie.records);
    m.set_wire_size(kTieWireSize);
    return m;
}

bool read_email_tie_record(const GameMessage& m, EmailTie* tie)
{
    if (m.type() != EMAIL_TIE_LETTER || m.get_int(12) != EMAIL_TIE_FORM) {
        return false;
    }
    EmailTie t{};
    t.battle = static_cast<std::uint32_t>(m.get_int(16));
    std::memcpy(t.scenario, m.bytes + 20, GAME_CONTROL_NAME_LEN);
    t.scenario[GAME_CONTROL_NAME_LEN] = '\0';
    t.turn = m.get_int(32);
    t.part = m.get_int(36);
    t.digest = static_cast<std::uint32_t>(m.get_int(40)) | static_cast<std::uint64_t>(static_cast<std::uint32_t>(m.get_int(44))) << 32;
    t.place = m.get_int(48);
    t.records = m.get_int(52);
    *tie = t;
    return true;
}

EmailTie email_tie_in_play(int records)
{
    EmailTie t{};
    t.battle = gGameSeed;
    // The scenario's base name, for the player to read.
    const std::size_t base = std::strcspn(CurrentScenario.filename, ".");
    (void)std::snprintf(t.scenario, sizeof t.scenario, "%.*s", static_cast<int>(base), CurrentScenario.filename);
    t.turn = currentturn;
    t.part = currentpart;
    t.digest = game_state_digest();
    t.place = gMessageSequence;
    t.records = records;
    return t;
}

int email_records_per_part(int side)
{
    int records = 64;
    for (int i = 0; i < gNumUnits; ++i) {
        if (gUnitDataTable[i].side == side) {
            records += 4 * unit_type(i).movement + 2;
        }
    }
    return records;
}

void note_email_turn_start()
{
    if (gEmailFileMode == EMAIL_WRITING && !g_written.start_taken) {
        g_written.start = email_tie_in_play(0);
        g_written.start_taken = true;
    }
}

int open_email_file_for_writing()
{
    close_email_file();
    g_written = WrittenFile{};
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
    ReadFile file;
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
        } else {
            with_extension(pbm_name, "sav", sav_name, sizeof sav_name);
            if (!check_email_records(text, locate_data_file(sav_name, FOLDER_NETSAVES) == nullptr, &file, &why)) {
                fault = where + ": " + why;
            }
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
    g_read = file;
    g_read_path = where;
    gEmailFileMode = EMAIL_READING;
    gEmailReadPaused = 1;
    reset_peer_refusal_notice();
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
        const int op = m.get_int(12);
        if (op == GC_START_BRIEFED) {
            gEmailReadPaused = 0;
        }
        if (!email_file_holds_game_control(op)) {
            return 0;  // the screens' steps and the other machine's saves are not played back
        }
        switch (op) {
        case GC_SIDE_BUTTON:
            g_held_side_choice = m;
            return 0;
        case GC_LIST_CHOICE:
            g_held_list_choice = m;
            return 0;
        case GC_START_BATTLE:
            // Only the last side and list choice count: they go with the start.
            write_record(g_held_side_choice);
            write_record(g_held_list_choice);
            break;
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
    for (;;) {
        switch (g_reader->next(m, &error)) {
        case EmailRecordReader::End:
            // A file with nothing of a turn after its set-up must fit the game too.
            if (!g_read.replay_checked && !replay_may_start(&error)) {
                refuse_replay(error);
                return;
            }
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
        if (m.type() != EMAIL_TIE_LETTER) {
            break;  // the tie is the reader's, not the game's
        }
    }
    // The replay starts with the first record after a new game's set-up: the
    // file must fit the game here before any of its turn is read.
    if (!g_read.in_set_up && !g_read.replay_checked) {
        g_read.replay_checked = true;
        if (!replay_may_start(&error)) {
            refuse_replay(error);
            return;
        }
    }
    if (g_read.in_set_up && is_start_record(m)) {
        g_read.in_set_up = false;
    }
    out = m;
    slot = 1;
    if (gEmailNewGame && m.type() == 'G' && m.get_int(12) == 6) {
        gEmailReadPaused = 1;  // the rest waits until the battle is set up
    }
}

bool finish_email_turn()
{
    if (g_write_file != nullptr) {
        // The file's last record ties it to the game it was played in.
        EmailTie tie = g_written.start_taken ? g_written.start : email_tie_in_play(0);
        tie.records = g_written.records;
        write_record(make_email_tie_record(tie));
    }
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
    std::string refusal;
    if (!check_saved_game_name(full, FOLDER_NETSAVES, &refusal)) {
        tell("Error", refusal.c_str());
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
    link_hooks.own_battle_order_carrying_out = note_email_turn_start;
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
    g_read = ReadFile{};
    g_written = WrittenFile{};
}

RESET_ENTRY(reset_email_link);
