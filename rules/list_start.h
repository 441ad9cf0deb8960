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

// A single battle: no campaign, no campaign's names and no battle number.
void set_single_battle_start();

// The campaign of the description file (a name in the campaign folder) at its
// first battle: its battle list, description file and full name in play,
// battle 0, a campaign game; the first battle's scenario name in first_battle.
// On a fault (the description or the battle list damaged or missing, the
// first battle's scenario description missing) false
// with the error naming the file, and nothing in play changes.
bool set_campaign_start(const char* campaign_file, std::string* first_battle, std::string* error);

// The chosen next battle of a campaign (a scenario base name): the choices
// become that name, the battle's results go into the organisations and the
// post-battle reports are written. False with the error when the reports
// could not be written; the results are stored all the same.
bool set_next_battle_choice(const char* base_name, std::string* error);

// Carries out a start message at this machine, in the battle or campaign list
// only (the next battle's choice also on the battle result screen): a single
// battle, a campaign at its first battle (a campaign that cannot be read is
// reported through the shell and changes nothing), or the next battle's
// choice in a campaign. A message whose side, kind or name is out of range is
// logged and does nothing.
void carry_out_start_message(const GameControlPayload& p);

// The 8-bit sum over every character of every line (line ends not counted)
// of the scenario's unit data, map hexes and leaders (".udt", ".mhx",
// ".ldr" of the base name, scenario folder): equal on two machines that hold
// the same files, whatever their line ends. A file that cannot be opened
// adds nothing and is shown in a box with its path.
int scenario_checksum(const char* base_name);

// The scenario-file check between two machines before a battle starts from
// the list (game control 5): step 0 at the host sends its sum for the name;
// step 1 at the guest compares its own, answers, and on a match starts the
// battle; step 2 at the host starts it on a match. A mismatch is shown in a
// box on each machine that sees it and both stay on the list.
void exchange_scenario_checksum(int step, int value, const char* name);
