// What the weapon screen between campaign battles does to the army: the price
// of a brigade's new weapon with its old guns traded in, the purchase and the
// dismissal of a commander as game-control messages, and their handlers,
// which every machine runs alike.
#pragma once

#include "rules/game_message.h"

// The game-control sub-operations of the weapon screen.
// Numbered apart from the screens' (0-10), the answer (20) and the campaign's step (40).
// The purchase, the dismissal and the Done each name the side whose purchase
// they belong to: the sender's.
inline constexpr int GC_WEAPON_PURCHASE = 30;  // bytes 16-19 the brigade, 20-23 the weapon row, 24-27 the side
inline constexpr int GC_DISMISS_LEADER = 31;   // bytes 16-19 the organisation, 24-27 the side
inline constexpr int GC_ARMORY_OPENED = 32;    // bytes 16-19 the side whose dismissal marks go
inline constexpr int GC_NEXT_BATTLE_ARMY = 33;  // byte 16 the side, bytes 18-29 the next battle's base name

// Each side's purchase between two campaign battles is over (its Done was
// carried out): game state, cleared when the side's purchase opens and when
// the next battle's army is in play.
extern int gWeaponPurchaseDone[2];
// 1 while the side may still buy, dismiss and end its purchase: the campaign
// is between battles with its weapon purchase open, and the side has not
// ended its own yet.
int weapon_purchase_open_for(int side);
// 1 in a game between two machines, where each player buys for his side and
// the next battle waits for both; 0 at one machine, where one purchase is made.
int both_sides_buy_weapons();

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

GameMessage make_weapon_purchase_message(int org, int weapon, int side);
GameMessage make_leader_dismissal_message(int org, int side);
GameMessage make_armory_opened_message(int side);
// The side's purchase is over; once every side that buys has ended its own,
// every machine loads the next campaign battle's army files. False when the
// name is no plain file name of at most 11 characters.
bool make_next_battle_army_message(const char* base, int side, GameMessage* out);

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
// The four sub-operations above from a game-control message; false for
// another. A purchase, a dismissal or a Done is carried out only while its
// side's purchase is open (weapon_purchase_open_for) and, for the first two,
// for an organisation of that side; between two machines each side buys, and
// the next battle's army is loaded once both have ended their purchases (at
// one machine, at the Done of its one purchase).
bool handle_weapon_screen_control(int sub_op, const std::uint8_t* raw);
