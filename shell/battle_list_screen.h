// The battle and campaign list screen (states 993 and 995): the historical
// and alternate battle lists or the campaign list, the two flags that choose
// the side, the selected item's description and picture, and the buttons
// Options, Back, Start and, between machines, Load. Every choice that both
// machines must share travels as a game-control message; only the host
// chooses in a game between two machines.
#pragma once

#include <vector>

#include "data/scenario_info.h"
#include "data/vok/vok_campaign.h"
#include "platform/window.h"

// The most campaigns listed; files beyond it are left out with a logged warning.
inline constexpr int MAX_CAMPAIGN_LIST = 640;

// The pressed flag: -1 none, 0 or 1.
extern int chosen_side;
// ScenarioList indexes of the two battle lists, each sorted by full name.
extern std::vector<int> hist_indices;
extern std::vector<int> alt_indices;

// A campaign of the campaign folder: its description file's name and its description.
struct CampaignListEntry {
    char file[SCENARIO_FILENAME_LEN];
    CampaignInfo info;
};
extern std::vector<CampaignListEntry> CampaignList;
// CampaignList indexes sorted by the campaigns' full names.
extern std::vector<int> campaign_indices;

// The window procedure of both list states.
LParam BattleListWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
// What the generic window's table holds for 993 and 995: the next battle's
// choice while scenario_choice_pending is set when the screen is made, else the lists.
LParam ListScreenWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// Fills ScenarioList afresh and the two index lists; returns the count.
int load_scenario_list();
// Fills CampaignList from every ".cmp" file of the campaign folder (a file
// that cannot be read is left out, its fault logged) and its index list;
// returns the count.
int load_campaign_list();

// The ScenarioList index of the selection: the first list's, else the
// second's, else -1. The campaign list's CampaignList index, or -1.
int selected_scenario();
int selected_campaign();

// Presses the side's flag and releases the other; the flag already pressed changes nothing.
void select_side_button(int side);
// The other machine's list choice, a scenario's or (on the campaign list) a
// campaign's base name: its row selected here (the other list's cleared), or,
// when this machine lacks it, the answer to the host and a box; value 1: the
// box telling the host that the other machine lacks it.
void select_from_list(int value, const char* name);
// Start pressed: without a side or an item a box says so and nothing else
// happens; else the start message goes out (over a live link, the game
// options and the scenario-file check instead) and Start is disabled until it
// is carried out (at the host or a machine alone; the guest's Start does nothing).
void press_start();
// The start message carried out at this machine: the side played here (-1:
// the side chosen here, after the scenario-file check), the
// chosen scenario (for a campaign its first battle as the one listed), then
// the briefing. A scenario this machine lacks leaves it on the list.
void start_chosen_battle(int side, const char* name, const char* first_battle);

// 1 when GameType is 3 or 10 to 15.
int is_multiplayer_game_type();

// Fills the shell hooks of the list's game-control messages.
void install_battle_list_hooks();

// The screen's controls while it is up (tests), else null.
struct UiControl;
UiControl* battle_list_controls();

void reset_battle_list_screen();
