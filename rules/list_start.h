// The game state a start from the battle or campaign list sets, on every
// machine from the start's game message: a single battle, or a campaign at
// its first battle; and the choice of the next battle of a campaign.
#pragma once

#include <string>

#include "rules/game_message.h"

// What a start message (game control 6) starts: the item of a list, or the
// next battle of a campaign chosen on the choice screen. Its byte 30.
enum StartKind : int { START_LIST_CHOICE = 0, START_NEXT_BATTLE = 1 };
inline constexpr int START_KIND_BYTE = 30;

// The start message to every machine: byte 16 the side chosen at the sender,
// 17 the sender's net_guest, 18..29 the item's base name, 30 the StartKind.
GameMessage make_start_battle_message(int side, const char* base_name, int kind);
// A flag pressed (game control 2): 17 the sender's net_guest, 18 the side.
GameMessage make_side_button_message(int side);

// A single battle: no campaign and no battle number.
void set_single_battle_start();

// The campaign of the description file (a name in the campaign folder) at its
// first battle: its battle list, description file and full name in play,
// battle 0, a campaign game; the first battle's scenario name in first_battle.
// On a fault (the description or the battle list damaged or missing) false
// with the error naming the file, and nothing in play changes.
bool set_campaign_start(const char* campaign_file, std::string* first_battle, std::string* error);

// The chosen next battle of a campaign (a scenario base name): the choices
// become that name, the battle's results go into the organisations and the
// post-battle reports are written. False with the error when the reports
// could not be written; the results are stored all the same.
bool set_next_battle_choice(const char* base_name, std::string* error);

// Carries out a start message at this machine, in the battle or campaign list
// only (the next battle's choice also on the battle result screen): a single battle, a campaign at its first battle (a campaign that
// cannot be read is reported through the shell and changes nothing), or the
// next battle's choice in a campaign. A message whose side, kind or name is
// out of range is logged and does nothing.
void carry_out_start_message(const GameControlPayload& p);
