// The title screen (the program's main menu of six picture buttons) and the
// shell's ways into a battle from it and back to the battle in play.
#pragma once

#include "platform/window.h"

// The title window's procedure (the generic window's screen of state 982).
LParam TitleScreenWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// The button a click area of the title selects (0 to 5 in the order of the
// sprites: continue, campaign, single battle, multiplayer, editor, quit), -1
// for an id that is none of them.
int title_button_of_area(int area_id);
// Carries out the action of a title click area, as a click on it does.
void run_title_action(WindowHandle window, int area_id);

// What pick_and_load_saved_game answers.
enum TitleLoadResult : int {
    TITLE_LOAD_REFUSED = -1,  // no game may be loaded now (the player was told), or the load failed
    TITLE_LOAD_CANCELLED = 0,
    TITLE_LOAD_DONE = 1,
};
// Continue a saved game, from the title or the battle list's Load: the load
// and save screen picks one, and it is loaded over the screen, the other
// machine told to load it too. A refused or failed load leaves the screen as
// it was.
int pick_and_load_saved_game(WindowHandle parent, char* name_out, int name_size);

// Back to the battle screen of the game in progress (928 in the first part of
// the turn, 929 in the second) with the map and both unit panels redrawn.
// Without a game in progress it is logged and nothing changes.
void return_to_game();

// The battles of the campaign index "data.dat" (the board engine's): the
// briefing of the prepared battle, and the battle's start, which the board
// engine would play and so is refused with a box saying it is not there.
extern int data_campaign_num;
extern int data_battle_num;
extern int data_battle_of_campaign;
void start_data_battle();
void start_data_battle_now();

// The ways out of the title that tests replace: the session choice (the
// link kind set up, 0 none) and the load and save screen (1 when a name was
// chosen into out_name, 0 cancelled). Null puts the program's own back.
using TitleSessionChooser = int (*)();
using TitleLoadSaveRunner = int (*)(WindowHandle parent, char* out_name, int out_size, int command, int cursor_mode,
                                    int remap, const char* default_picture);
void set_title_session_chooser(TitleSessionChooser chooser);
void set_title_load_save_runner(TitleLoadSaveRunner runner);

// "Select a Session" with its host or join: the link kind set up, 0 when the
// player cancelled or the link could not be opened.
int select_session();

void reset_title_screen();
