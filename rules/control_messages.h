// The game-control, chat and end-of-turn messages, which keep two machines in
// step outside the unit actions, and the returns to the title screen.
#pragma once

#include <cstddef>

#include "rules/game_message.h"

// The game-control sub-operations.
enum GameControlOp : int {
    GC_ONLINE_BATTLE_CHOICE = 0,
    GC_BATTLE_CHOICE = 1,  // both machines go to the single-battle list
    GC_SIDE_BUTTON = 2,
    GC_LIST_CHOICE = 3,
    GC_OPTIONS = 4,
    GC_FILE_CHECK = 5,
    GC_START_BATTLE = 6,
    GC_START_BRIEFED = 7,
    GC_SAVE_GAME = 8,
    GC_LOAD_GAME = 9,
    GC_NEW_GAME = 10,
    // The answer to a question put inside a message, for the other machine
    // (bytes 16-19 the question's id, 20-23 the answer); never queued. Kept
    // apart from the screens' numbers.
    GC_QUESTION_ANSWER = 20,
    // A machine could not load the game that the load control named (byte 17
    // its net_guest): every machine leaves the game for the battle choice, and
    // the others' players are told. Kept apart from the screens' numbers.
    GC_LOAD_REFUSED = 21,
    // A campaign's step between battles (byte 17 the step, 18 whether the
    // weapon purchase comes next).
    GC_CAMPAIGN_STEP = 40,
};

// Builders; each returns the message ready to send.
GameMessage make_game_control_message(int sub_op, int b17, int b18, int b19, int b20);
GameMessage make_list_choice_message(int value, const char* name);
// The options in force: rules level, full visibility, LOF | LOS << 1, time
// limit (bytes 17-20), and this machine's victory weights (bytes 24-27 and
// 28-31), which become the game's on every machine.
GameMessage make_options_message();
GameMessage make_file_check_message(int b16, int b17, const char* name);
GameMessage make_save_game_message(const char* name);
GameMessage make_load_saved_game_message(const char* name);
// The start of the briefed battle for every machine, naming its scenario by
// base name (at most GAME_CONTROL_NAME_LEN letters), so that each machine
// finds it in its own list.
GameMessage make_start_briefed_message(const char* base_name);
// The line (cut to 79 characters) with this machine's humanside.
GameMessage make_chat_message(const char* line);
// The end of the side's part, for every machine, with the resupply level
// chosen for the units that did nothing (a SupplyLevel).
GameMessage make_end_turn_message(int side, int amount);

// Sends the end of the side's part from this machine. In an e-mail game the
// save name is asked first; a cancel sends nothing and returns 0.
int send_end_of_turn(int side, int amount);

GameMessage make_question_answer_message(int message_id, int answer);

// The note that this machine could not load the game named by the load control.
GameMessage make_load_refused_message(const char* name);

// Asks the other machine to save or load the named game (two machines only).
void broadcast_save_game(const char* name);
void broadcast_load_saved_game(const char* name);

// how 1: leave the game and send every machine to the battle choice; how 0:
// back to the title screen at this machine. Other values do nothing.
void go_to_new_game(int how);
// Back from the battle lists (game control 0, at every machine): the link is
// closed and the title screen shown; through the online service the players
// then wait for the service's next game, which brings both back to the
// battle choice; the scenario list is released.
void start_online_battle_selection();
// A start from the lists (game control 6) carried out here, except in an
// e-mail game, whose start was carried out where it was chosen.
void remote_start_chosen_battle(const GameControlPayload& p);
// The e-mail game's turn is handed on (or nothing was to be sent): the link
// is closed, so that a later battle here is no e-mail game and cannot save
// over this one, and this machine goes back to the title.
void leave_email_game();

// A saved game's name as the save and load sub-operations take it: a base
// name of 1 to 8 letters and digits, with an extension of 1 to 3 or none.
bool is_saved_game_base_name(const char* name);
// 1 for a game-control message that only the host of a game of two machines
// sends (the list screen's side and choice, the options, a save or a load):
// from the guest it is refused.
bool is_host_only_game_control(const GameMessage& m);
// 1 for one that only the guest sends (its answers to the host's scenario
// choice and file check): from the host it is refused.
bool is_guest_only_game_control(const GameMessage& m);
// 1 for a sub-operation that the e-mail file holds; the others (the screens'
// steps, the file check, the other machine's saves and loads) are never
// written, and read from a file they are refused.
bool email_file_holds_game_control(int sub_op);
// Whether a game control or a chat line from the other machine is taken:
// only from the machine that may send it, over every link kind, a save only
// under a name that this machine saves under (check_saved_game_name), and a
// chat line only on the battle lists and in the battle, in the name of the
// side of the machine that sent it. False with the reason.
bool control_taken_from_other_machine(const GameMessage& m, char* why, std::size_t why_size);

void handle_game_control_message(const GameControlPayload& p);
// Runs the turn changeover, when the side to move sent it during a part; in
// an e-mail game the machine that gave the move away saves and hands the file on.
void handle_end_turn_message(const EndTurnPayload& p);
// The same around an engine's own changeover, which reads the resupply
// amount carried (gEndTurnResupplyAmount).
void carry_out_end_of_part(const EndTurnPayload& p, void (*changeover)());
void handle_chat_message(const ChatPayload& p);
