// The chat mode of a game over the serial line: the player here types a line
// into the "Chat Mode" dialog and sends it in pieces; the other machine's
// pieces fill the dialog's remote field at their positions. Either machine
// opens and closes the mode for both. The dialog itself is drawn above; it
// reads and changes the texts here.
#pragma once

#include "net/modem_packet.h"

inline constexpr int MODEM_CHAT_TEXT_MAX = LINE_CHAT_TEXT_MAX;
inline constexpr int MODEM_CHAT_PIECE = 18;

extern int modem_chat_running;
extern int modem_chat_started_here;

// The dialog's two fields: the text to send and the text received.
char* modem_chat_local_text();  // MODEM_CHAT_TEXT_MAX + 1 bytes
const char* modem_chat_remote_text();

// What the link brings: a piece of the other machine's text (a piece at
// position 0 begins a new line), and the other machine opening or closing
// the mode.
void put_remote_chat_piece(int position, const char* text);
void modem_chat_started_by_other();
void modem_chat_ended_by_other();

// The chat command: outside a game over the line "Chat not available in
// non-modem game"; otherwise opens the mode on both machines, or closes it.
void toggle_chat_mode();
// Opens the mode here, telling the other machine when asked here: 0, or -1
// (the line is gone).
int start_modem_chat_mode(int asked_here);
// Closes the mode here, telling the other machine when send is 1.
void end_modem_chat_mode(int send);
// "&Send Text": the local text goes in pieces and the field is emptied. 0, or -1.
int send_modem_chat_text();

// The dialog's opening and closing, put in by the screen that draws it.
void set_modem_chat_dialog(void (*open)(), void (*close)());

void reset_modem_chat();
