// The game-wide state that every layer reads: the kind of game, who moves, and
// whether this machine plays the side to move, and the test of whether the
// player here may give an order. The shell and the rules set it.
#pragma once

#include "data/game_types.h"
#include "data/screen_states.h"

// The kind of game, a value of data/game_types.h.
extern int GameType;
// 1 while the side to move is not played at this machine (computer or remote).
extern int AutoPlay;
// The side whose turn it is: 0 Confederate, 1 Union.
extern int CurrentPlayer;
// The side played at this machine in a two-machine game.
extern int LocalSide;
// The screen in force at this machine (a value of data/screen_states.h);
// only the screens and the screen change read it.
extern int CurrentPhase;
// Where the battle itself stands, the same on every machine: the part of the
// turn (PHASE_FIRST_PART, PHASE_SECOND_PART), a part without moves, or
// PHASE_BATTLE_RESULT once the battle is over; 0 before a battle starts. The
// rules read this, never the screen shown.
extern int BattlePhase;

// The option "Show After Combat Report" of this machine's player.
enum ShowCombatReportOption : int {
    REPORT_NEVER = 0,
    REPORT_ALWAYS = 1,
    REPORT_WHEN_I_ATTACK = 2,
    REPORT_WHEN_I_DEFEND = 3,
};
extern unsigned char ShowCombatReport;

int is_ai_game_type();
int is_campaign_game_type();

// 1 while the computer, or the player at the other machine, plays the side to move.
int is_ai_turn();

// 1 when the player at this machine may give an order now; 0 (with the
// refusal sound) while the side to move is not his to play.
int check_player_can_act(int strict);

// 1 while a serial-modem game runs.
extern int modem_game;
// 1 while the serial-modem game's chat is open.
extern int modem_chat_mode;

// The saved flag of the rule engine in play: 1 the vok engine (every way into
// a battle chooses it), 0 the board engine. Chosen and read only through
// rules/rule_engine.h.
extern int gVokEngine;

extern int gEditMode;

// The selected unit of the side to move and the enemy unit shown beside it
// (unit indexes), and their hexes; -1 for none.
extern int CurrentUnit;
extern int EnemyUnit;
extern int CurrentHex;
extern int EnemyHex;

// 1 while the scenario editor is active; the turn the editor shows (0 the start).
extern int gEditTurn;
// 1 while a load or the end of a battle runs the turn changeover for its
// bookkeeping only.
extern int gLoading;
