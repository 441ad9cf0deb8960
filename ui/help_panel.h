// The help window drawn by the ImGui layer: the topics listed on the left,
// under the Contents tab or under the Search tab with its search field and
// the topics found, and the chosen topic's text on the right; Close or
// Escape ends it.
#pragma once

#include <string>
#include <vector>

inline constexpr int HELP_QUERY_LEN = 64;

enum HelpPanelTab : int {
    HELP_TAB_CONTENTS = 0,
    HELP_TAB_SEARCH = 1,
};

struct HelpPanelModel {
    std::vector<std::string> titles;
    std::vector<std::string> texts;
    int tab = HELP_TAB_CONTENTS;
    int select_tab = 1;  // the tab is put in front at the next frame
    int topic = 0;       // shown on the right, -1 for none
    char query[HELP_QUERY_LEN] = {};
    // The topics found for the query, kept by the window's owner: it sets
    // found_for to the query it searched.
    std::vector<int> found;
    std::string found_for;
    int focus_query = 0;  // the search field takes the keyboard at the next frame
    int closed = 0;       // set by Close, the close box or Escape
};

// Shows the model's window over the picture until it is closed; the model
// must stay alive while it is shown.
void show_help_panel(HelpPanelModel* model);
void close_help_panel();
