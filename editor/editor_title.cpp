// The editor's frame window title: the scenario edited and the turn shown.
#include "editor/editor_title.h"

#include <cstdio>

#include "data/game_state.h"
#include "data/scenario_info.h"
#include "platform/window.h"

void format_editor_window_title(char* title, int size)
{
    (void)std::snprintf(title, static_cast<std::size_t>(size), "Ironvale, Editor: %s   Current Turn = %d",
                        CurrentScenario.full_filename, gEditTurn);
}

void set_editor_window_title()
{
    char title[256];
    format_editor_window_title(title, static_cast<int>(sizeof title));
    if (is_window(get_main_window())) {
        set_window_text(get_main_window(), title);
    }
}
