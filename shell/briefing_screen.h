// The briefing screen: a battle before it is fought (state 994, whose Start
// sends the briefed battle's start to every machine) and, during a battle,
// the objectives report (state 992, whose Continue goes back where the player
// came from). It shows the scenario's name, its long description in a
// scrolling box, the battlefield's overview picture and both commanders.
#pragma once

#include <string>

#include "platform/window.h"

// The screen's state while it lives.
extern WindowHandle briefing_window;
extern int briefing_first_line;     // first line of the description shown
extern int briefing_visible_lines;  // lines the description box holds
extern int briefing_total_lines;    // lines of the long description, 0 without one
extern std::string briefing_text;   // the text drawn
// 1 while the battle screen's objectives report is wanted (menu 40097).
extern int objectives_report_mode;
// A caller that runs the briefing as its own loop sets briefing_modal and
// waits for briefing_done.
extern int briefing_modal;
extern int briefing_done;
// 1 from a press of Start until its message is carried out (or the screen goes).
extern int briefing_start_sent;

LParam BriefingWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

int can_scroll_briefing_up();
int can_scroll_briefing_down();

// The work of the briefed battle's start, on every machine, from its game
// message: the scenario of that base name (null: the chosen one) found in
// this machine's list and opened and, at the e-mail game's machine that moves
// second, the first save and the file handed on. A machine whose list lacks
// it says so and stays on the briefing.
void start_briefed_game(const char* base_name = nullptr);

// Opens the scenario of list entry `index` on the battle screen; a refused
// load is told to the player by name and the screen stays. False then.
bool open_briefed_scenario(WindowHandle window, int index);

// Menu 40097: the objectives report of the battle in play.
void show_objectives_report();

// The e-mail game's save name asked on the load and save screen ("N.sav");
// 0 when the player cancelled.
int ask_email_save_name(char* name, int size);

void reset_briefing_screen();
