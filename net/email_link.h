// The e-mail game file: the link kind in which each machine writes the game
// messages of its own turn into "temp.pbm" in the netsaves folder, renamed to
// the game's N.pbm at the end of the turn and sent by hand; the other machine
// reads that file back, which replays the turn, then writes its own.
#pragma once

#include <cstdint>
#include <string>

#include "rules/game_message.h"

inline constexpr const char* EMAIL_TEMP_FILE = "temp.pbm";
inline constexpr int EMAIL_SAVE_NAME_LEN = 13;  // a save name of at most 12 characters

enum EmailFileMode : int { EMAIL_CLOSED = 0, EMAIL_WRITING = 1, EMAIL_READING = -1 };

extern int gEmailFileMode;
extern int gEmailNewGame;     // 1 while a received file that starts a new game is read
extern int gEmailReadPaused;  // while 1, reading returns nothing
extern char gEmailSaveName[EMAIL_SAVE_NAME_LEN];  // N.sav, empty before it is known

// The record that ties an e-mail file to its game, written as the file's
// last record when the turn is handed on. It is a game message of a letter
// of its own, 'H', which no handler takes, in the file's two-line encoding:
//   byte 0 'H', 1 zero, 2 0xFF, 3 the other machine (1); 4..7 99999;
//   8..11 the stamp; 12..15 the record's form, 1;
//   16..19 the battle: the game's seed, which its armies at the start give;
//   20..31 the base name of the battle's scenario, zero-padded (not
//          terminated at 12 characters);
//   32..35 the turn and 36..39 the part that the file's orders are played in;
//   40..47 the digest of the game state they are played from, low word first;
//   48..51 the place of the file's first order in the game's sequence;
//   52..55 the number of records before it;
//   96..99 the wire size, 56.
// A file without it is read as before; with it, it is refused unless this
// machine's game is that battle, at that turn and part, in that state.
inline constexpr char EMAIL_TIE_LETTER = 'H';
inline constexpr int EMAIL_TIE_FORM = 1;
struct EmailTie {
    std::uint32_t battle;
    char scenario[GAME_CONTROL_NAME_LEN + 1];
    int turn;
    int part;
    std::uint64_t digest;
    int place;
    int records;
};
GameMessage make_email_tie_record(const EmailTie& tie);
// False for a record of another letter or form.
bool read_email_tie_record(const GameMessage& m, EmailTie* tie);
// The tie of the game in play now, as a file played from here would carry it.
EmailTie email_tie_in_play(int records);

// The most records that an e-mail file may hold after its set-up: the orders
// of one part of the side, and of a second when the other side has nothing to
// order in between. A unit's orders of a part are paid from its movement
// points (at least one a step, a formation change or a shot) and its part
// ends with at most a rest, a rally or an exit and the end-of-part rest; each
// order may bring the answers of up to three questions: 4 records for each of
// its points and 2 more, for every unit of the side, and 64 for chat lines.
int email_records_per_part(int side);

// Opens "temp.pbm" for writing; on failure tells the player and returns -1.
int open_email_file_for_writing();

// Opens a received N.pbm of the netsaves folder for reading, once a save of
// N.sav stopped at the end of a turn is finished or undone. The name must be
// a plain name (letters and digits, one ".pbm"), and every record of the file
// well encoded and well formed as a game message (check_message_form), with
// at most one tie: else the player is told the file and the line of the
// fault, -1 is returned and nothing has changed. On success gEmailSaveName is
// N.sav, reading is paused, and gEmailNewGame says whether this machine has
// no N.sav yet.
//
// The replay starts with the file's first record after a new game's set-up
// (or its end): before it is read the file must fit the game in play, its tie
// and its number of records (email_records_per_part); else the player is told
// why, the file is closed and nothing of its turn is carried out.
int open_email_file_for_reading(const char* pbm_name, std::string* error);

void close_email_file();

// The e-mail transport's send and receive (the slot is ignored; what is read
// comes from slot 1, the other player).
int email_send_message(const GameMessage& message, int slot);
void email_receive_message(GameMessage& out, int& slot);

// The state that this machine's turn is played from, kept for the file's tie
// when its first order of the turn is carried out (a link hook of the layer).
void note_email_turn_start();

// The end of this machine's turn: writes the file's tie, closes the file and
// saves the game as gEmailSaveName with "temp.pbm" as its N.pbm, one commit
// for both (then "temp.pbm" goes), telling the player what to send. False
// when the save failed (the player was told): nothing is handed on.
bool finish_email_turn();

// The e-mail save name's question, answered before an end of turn is sent:
// 1 when a name is known (asked now when there was none), 0 when cancelled.
using EmailNameChooser = int (*)(char* name, int size);
void set_email_name_chooser(EmailNameChooser chooser);
int ensure_email_save_name();

// Makes the e-mail file the transport of link kind 2.
void install_email_link();

void reset_email_link();
