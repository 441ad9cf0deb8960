// What the weapon screen between campaign battles does to the army: the price
// of a brigade's new weapon with its old guns traded in, the purchase and the
// dismissal of a commander as game-control messages, and their handlers,
// which every machine runs alike.
#pragma once

#include "rules/game_message.h"

// The game-control sub-operations of the weapon screen.
// Numbered apart from the screens' (0-10), the answer (20) and the campaign's step (40).
inline constexpr int GC_WEAPON_PURCHASE = 30;  // bytes 16-19 the brigade, 20-23 the weapon row
inline constexpr int GC_DISMISS_LEADER = 31;   // bytes 16-19 the organisation
inline constexpr int GC_ARMORY_OPENED = 32;    // bytes 16-19 the side whose dismissal marks go
inline constexpr int GC_NEXT_BATTLE_ARMY = 33;  // bytes 18-29 the next battle's base name

// The army's money: the side's captured weapon value (0 for a side outside 0..1).
int army_money(int side);
// Men at full strength x (price per man of the brigade's weapon - that of the
// weapon): below 0 the player pays, 0 and above he gets a refund. 0 for an
// organisation or a weapon outside the tables.
int weapon_purchase_amount(int org, int weapon);
// Men at full strength x the weapon's supply cost per man.
int weapon_full_supply_cost(int org, int weapon);
// 1 when the weapon's unit type and side are the brigade's, so that it may
// carry it at all (its availability aside).
int weapon_fits_brigade(int weapon, int org);

enum WeaponPurchaseCheck : int {
    PURCHASE_ALLOWED = 0,
    PURCHASE_NOT_A_BRIGADE = 1,  // no brigade, no weapon row, or a weapon the brigade cannot carry
    PURCHASE_NO_MONEY = 2,       // money + amount would fall below 0
};
// What every machine checks before the purchase is made; money + amount
// reaching exactly 0 is allowed.
int check_weapon_purchase(int org, int weapon);

GameMessage make_weapon_purchase_message(int org, int weapon);
GameMessage make_leader_dismissal_message(int org);
GameMessage make_armory_opened_message(int side);
// The purchase is over: every machine loads the next campaign battle's army
// files; false when the name is no plain file name of at most 11 characters.
bool make_next_battle_army_message(const char* base, GameMessage* out);

// The purchase: the money changes by the amount and the brigade takes the
// weapon; where the side is played at this machine, its availability table
// gives the old weapon to one brigade more and the new one to one less. A
// purchase that fails its check changes nothing; buying the weapon the
// brigade has changes nothing.
void handle_weapon_purchase(int org, int weapon);
// The commander of a corps, division or brigade not dismissed yet on this
// visit is replaced along the chain of command, and the organisation is marked.
void handle_leader_dismissal(int org);
// A visit of the weapon screen starts: every organisation of the side loses
// its dismissal mark, and so do the rows of no organisation.
void handle_armory_opened(int side);
// The next battle's army files are loaded and the briefing follows; a file
// that cannot be read or is damaged is logged and told to the view by name
// (file and line), and the army in play stays as it was.
void handle_next_battle_army(const char* base);
// The four sub-operations above from a game-control message; false for another.
bool handle_weapon_screen_control(int sub_op, const std::uint8_t* raw);
