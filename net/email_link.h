// The e-mail game file: the link kind in which each machine writes the game
// messages of its own turn into "temp.pbm" in the netsaves folder, renamed to
// the game's N.pbm at the end of the turn and sent by hand; the other machine
// reads that file back, which replays the turn, then writes its own.
#pragma once

#include <string>

#include "rules/game_message.h"

inline constexpr const char* EMAIL_TEMP_FILE = "temp.pbm";
inline constexpr int EMAIL_SAVE_NAME_LEN = 13;  // a save name of at most 12 characters

enum EmailFileMode : int { EMAIL_CLOSED = 0, EMAIL_WRITING = 1, EMAIL_READING = -1 };

extern int gEmailFileMode;
extern int gEmailNewGame;     // 1 while a received file that starts a new game is read
extern int gEmailReadPaused;  // while 1, reading returns nothing
extern char gEmailSaveName[EMAIL_SAVE_NAME_LEN];  // N.sav, empty before it is known

// Opens "temp.pbm" for writing; on failure tells the player and returns -1.
int open_email_file_for_writing();

// Opens a received N.pbm of the netsaves folder for reading, once a save of
// N.sav stopped at the end of a turn is finished or undone. The name must be
// a plain name (letters and digits, one ".pbm"), and every record of the file
// well formed: else the player is told the file and line, -1 is returned and
// nothing has changed. On success gEmailSaveName is N.sav, reading is paused,
// and gEmailNewGame says whether this machine has no N.sav yet.
int open_email_file_for_reading(const char* pbm_name, std::string* error);

void close_email_file();

// The e-mail transport's send and receive (the slot is ignored; what is read
// comes from slot 1, the other player).
int email_send_message(const GameMessage& message, int slot);
void email_receive_message(GameMessage& out, int& slot);

// The end of this machine's turn: closes the file and saves the game as
// gEmailSaveName with "temp.pbm" as its N.pbm, one commit for both (then
// "temp.pbm" goes), telling the player what to send. False when the save
// failed (the player was told): nothing is handed on.
bool finish_email_turn();

// The e-mail save name's question, answered before an end of turn is sent:
// 1 when a name is known (asked now when there was none), 0 when cancelled.
using EmailNameChooser = int (*)(char* name, int size);
void set_email_name_chooser(EmailNameChooser chooser);
int ensure_email_save_name();

// Makes the e-mail file the transport of link kind 2.
void install_email_link();

void reset_email_link();
