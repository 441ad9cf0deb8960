// The game's own help over the game: Contents (F1) and Search (Shift-F1)
// open the help window on "resources\help.txt" of the game folder; a file
// that cannot be read is refused with a box naming its file and line.
#pragma once

#include "data/help_file.h"
#include "ui/help_panel.h"

inline constexpr const char* HELP_FILE_NAME = "resources\\help.txt";

// Reads the help of the game folder into the book; false with the fault.
bool load_help_file(HelpBook* book, std::string* error);

// Fills the window's model from the book, opened on the tab given (the
// search field takes the keyboard on the Search tab).
void fill_help_panel(const HelpBook& book, int tab, HelpPanelModel* model);
// Searches the model's query when it changed since the last search.
void update_help_search(const HelpBook& book, HelpPanelModel* model);

// Opens the help on the tab and runs it modally until it is closed; 0 when
// the file was refused (the player is told), else 1.
int run_help_window(int tab);
// Called on every turn of the window's loop (tests drive it here); null for none.
void set_help_window_driver(void (*driver)(HelpPanelModel* model));
