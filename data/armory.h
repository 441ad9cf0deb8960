// The armory values of a campaign's interlude: how many of each weapon the
// player's side can have in the current war year, what arming an organisation
// costs or brings in, the organisations that can be picked for it, and an
// organisation's effective men, fire value and rating.
#pragma once

#include <string>
#include <vector>

inline constexpr int MAX_CORPS_LIST = 100;
inline constexpr int MAX_DIVISION_LIST = 100;
inline constexpr int MAX_BRIGADE_LIST = 500;

// The number still to be had of each weapon row (gWeaponTable); 0 for the
// other side's weapons. Rebuilt by build_weapon_availability.
extern std::vector<int> gWeaponAvailability;

// The pick lists: organisation indexes with their counts.
extern int gCorpsList[MAX_CORPS_LIST];
extern int gNumCorpsList;
extern int gDivisionList[MAX_DIVISION_LIST];
extern int gNumDivisionList;
extern int gBrigadeList[MAX_BRIGADE_LIST];
extern int gNumBrigadeList;

// For each weapon of the human side (`humanside`): the brigades of that side
// in the battle whose unit type is the weapon's, times the weapon's
// availability percentage for the war year of the current turn, rounded away
// from zero. False with the fault, the table unchanged, when the year lies
// outside the war's five years.
bool build_weapon_availability(std::string* error);
// 0 for a weapon outside the table.
int get_weapon_availability(int weapon);

// The weapon's cost per man times the organisation's starting men; and the
// present weapon's value less the weapon's, times the starting men. 0 for a
// weapon or organisation outside the tables.
int get_weapon_cost_for_org(int weapon, int org);
int get_weapon_trade_value(int weapon, int org);

// Fill the pick lists in table order: the human side's corps, and the given
// corps' divisions, that have a brigade in the battle; the human side's
// brigades in the battle of a division (kind 0) or of a unit class (kinds 1..4:
// classes 1, 5, 3 and 7), any other kind taking every one. Each returns false
// when more organisations qualify than its list holds (the list is then full).
bool list_player_corps();
bool list_corps_divisions(int corps);
bool list_player_brigades(int division, int kind);

// The starting men weighed by organisation and health (a quarter of what is
// lost still counts); at least 1 when the organisation started with men.
int get_org_effective_men(int org);
// (the commander's influence + morale + quality + experience) / 100.
double get_org_rating_factor(int org);
// Effective men x rating factor x weapon power / 100, where a fire weapon
// (range 2 and more) counts a ninth of the men and a close weapon a hundredth
// of its power.
int get_org_fire_value(int org);
// A weighted sum of organisation, health, the commander's influence, quality
// and experience, plus the weapon's base morale, held to 1..99; 0 without
// organisations.
int get_org_rating(int org);

void reset_armory();
