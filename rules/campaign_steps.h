// The campaign's steps between two battles, each run from a game-control
// message on every machine: the battle's end (the next battle looked up, the
// army's results stored and the reports written) and the interlude's end (the
// rating rolls, then the weapon purchase or straight away the next battle's
// army; the weapon purchase sends that load itself).
#pragma once

#include "rules/game_message.h"

enum CampaignStep : int {
    CAMPAIGN_STEP_BATTLE_OVER = 1,
    CAMPAIGN_STEP_INTERLUDE_DONE = 2,
};

// Where the campaign stands between battles: 0 in a battle, 1 once the
// battle's results are stored and reported (or the choice of the next battle
// is offered), 2 once the rolls are made, 3 once the campaign has ended.
extern int campaign_interlude_step;

// The step's message for every machine; with go_on_to_weapons set the
// interlude's end leads to the weapon purchase, else straight to the next battle.
GameMessage make_campaign_step_message(int step, int go_on_to_weapons);
void send_campaign_step(int step, int go_on_to_weapons);

// Carries out a step, when it fits where the campaign stands (a repeated or
// stray step changes nothing); returns the screen state to show next, or 0
// to stay. The next battle's load ends in the briefing by itself, and an
// offer of several next battles goes to their choice through the shell.
int handle_campaign_step(int step, int go_on_to_weapons);

void reset_campaign_steps();
