// The Options and Game Speed dialogs: their controls set from the option
// bytes and the screen, the player's actions carried out on the options, and
// the modal runs behind the menu commands.
#pragma once

#include "ui/options_panel.h"

inline constexpr int OPTIONS_BAR_MAX = 150;
inline constexpr int GAME_SPEED_BAR_MAX = 255;

// 1 while the Options dialog is open outside the two list screens; it picks
// the tune the music buttons start.
extern int options_outside_lists;
// The Game Speed dialog's working copies, written back by Confirm only.
extern int scroll_speed_copy;
extern int move_speed_copy;

// A speed bar's value after a request: a line is 1, a page 10, the left end
// 0 (the fastest), the right end max, and the result stays within 0 to max.
// -1 when the request changes nothing (thumb tracking, the end of scrolling).
int speed_bar_value(int value, int request, int position, int max);

// Sets every control of the Options dialog from the options, with the enable
// rules of the screen shown and the number of machines.
void init_options_dialog(OptionsPanelModel* model);
// Carries out one action of the Options dialog at once; 1 when it ends the
// dialog (Confirm, which saves the options outside the editor).
int options_dialog_event(OptionsPanelModel* model, const OptionsEvent& event);

// The Game Speed dialog: the bars move the working copies; Confirm writes
// them and saves, Cancel leaves the options as they were. 1 when it ends.
void init_game_speed_dialog(OptionsPanelModel* model);
int game_speed_dialog_event(OptionsPanelModel* model, const OptionsEvent& event);

// The modal dialogs: Options ends with 0, Game Speed with 1.
int run_options_dialog();
int run_game_speed_dialog();
// Called with the model on every turn of a dialog's loop before its actions
// are carried out (tests queue the player's actions here); null for none.
void set_options_dialog_driver(void (*driver)(OptionsPanelModel* model));

void reset_options_dialogs();
