// The game state a start from the battle or campaign list sets, on every
// machine from the start's game message: a single battle, or a campaign at
// its first battle; and the choice of the next battle of a campaign.
#pragma once

#include <cstdint>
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

// The scenario-file check's value of a scenario's file set (its index file,
// base name plus ".nsc", in the scenario folder): a 64-bit FNV-1a digest over
// every member the index names, key by key in a fixed order, each member's
// lines with their line ends cut (CR LF and LF alike, a last line without its
// line break as one with it). The members' names are not digested, so a set
// named in other letter case on the other machine gives the same value. False
// when the index or a member cannot be found or read, with the path (or the
// name) of the first one in *missing; nothing is asked of the player, no disc
// is asked for.
bool scenario_checksum(const char* base_name, std::uint64_t* sum, std::string* missing);

// The steps of the scenario-file check (game control 5, byte 16).
enum FileCheckStep : int {
    CHECK_START = 0,     // at the host, never sent: the check begins
    CHECK_COMPARE = 1,   // host to guest: the scenario's base name; compare
    CHECK_ANSWER = 2,    // guest to host: a FileCheckAnswer
    CHECK_SUM_PART = 3,  // host to guest, before CHECK_COMPARE: half of the sum
};
// The guest's answer (byte 17 of CHECK_ANSWER).
enum FileCheckAnswer : int { CHECK_SAME = 0, CHECK_DIFFERENT = 1, CHECK_NOT_HELD = 2 };
// The 64-bit sum travels in two CHECK_SUM_PART messages, byte 17 the part (0
// the high 32 bits, 1 the low), the name field its 8 lower-case hex digits.
inline constexpr int CHECK_SUM_PARTS = 2;
inline constexpr int CHECK_SUM_PART_DIGITS = 8;
// The half of the sum that 8 hex digits spell; false for any other text.
bool read_check_sum_part(const char* digits, std::uint32_t* half);

// The scenario-file check between two machines before a battle starts from
// the list (game control 5). Step 0 at the host: its sum for the scenario of
// that base name goes to the guest in parts, then the name (a set the host
// cannot read itself is shown in a box and the start is given up). At the
// guest, the compare: the answer goes back (not held when the guest lacks the
// scenario in its list or any member of its set, whose path a box then
// shows), and on a match the guest starts the battle. At the host, the answer:
// a match starts the battle; a mismatch, or a guest without the scenario, is
// shown in a box and the host stays on the list. A step that arrives when no
// check waits for it does nothing.
void exchange_scenario_checksum(int step, int value, const char* name);
// No check waits any more, at the host or at the guest: the lists were left
// or entered afresh, and an answer or a compare of the old check does nothing.
void forget_scenario_check();
