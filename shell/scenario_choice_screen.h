// The choice of a campaign's next battle (states 993 and 995 while
// scenario_choice_pending is set): the offered scenarios by full name, the
// selected one's description, the campaign's picture and the side played;
// Start records the choice through a game message, which also carries the
// battle's results into the army, and the hospital report follows.
#pragma once

#include <vector>

#include "data/vok/vok_campaign.h"
#include "platform/window.h"

// The list's order: ScenarioList indexes sorted by full name without regard to case.
extern std::vector<int> choice_indices;
extern int choice_count;
// The campaign's description, for its picture.
extern CampaignInfo choice_campaign;
// The side shown as chosen: the side played here when the screen opens.
extern int choice_side;

LParam ScenarioChoiceWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// ScenarioList := the offered scenarios of next_battle_choices that can be
// read, choice_indices sorted, choice_campaign read from the campaign's
// description file. Returns choice_count.
int build_choice_list();

// Start: without a selection a box says so; else the choice's message goes
// out once (Start is disabled until it is carried out).
void start_chosen_next_battle();

// The way into the choice after a campaign battle, by what the campaign
// offers (next_battle_choices): several battles, the choice screen; one, its
// choice carried out at once without the screen; none, or none that can be
// read, an error naming the campaign and the title screen.
void offer_next_battle_choice();

// The choice carried out at this machine: the flag cleared, the hospital report.
void next_battle_chosen();

// The screen's controls while it is up (tests), else null.
struct UiControl;
UiControl* scenario_choice_controls();

void reset_scenario_choice_screen();
