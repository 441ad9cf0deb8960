// Digging in and resting: whether a unit may do either now, what each does to
// it, and the supply it may take meanwhile, paid from its side's supply
// points. The handlers of the dig-in and rest messages run these on every
// machine; the button bar and the computer player ask the same tests first.
#pragma once

// Supply levels, the choices of the resupply window that the dig-in, rest and
// end-of-turn messages carry.
enum SupplyLevel : int {
    SUPPLY_OVER = 1040,
    SUPPLY_FULL = 1041,
    SUPPLY_HALF = 1042,
    SUPPLY_QUARTER = 1043,
    SUPPLY_NONE = 1044,
};

// Engineer units (this unit class) work their hex instead of digging in.
inline constexpr int ENGINEER_UNIT_CLASS = 2;

// The supply cost of a level for the unit, or with unit -1 for every unit of
// the side to move. Only units in good order that have not acted and stand on
// the map count; enemies in two or three of the neighbouring hexes hold the
// level down.
int VOK_resupply_cost(int unit, int level);
// Gives the same units the level's new supply.
void VOK_set_new_supply(int unit, int level);
// The level's supply for the unit, paid from its side's supply points (an
// over-supply also lifts its morale first); returns the cost. Anything but
// the four levels from over to quarter supply gives nothing.
int VOK_apply_resupply(int unit, int level);

// The enable tests of the buttons, silent, 1 or 0; an engineer unit's dig in
// is its work. They read game state only, for the message handlers run them
// on every machine (the bar adds this machine's placing of a unit).
int VOK_is_rest_allowed(int unit);
int VOK_is_dig_in_allowed(int unit);
// Outside the editor, a unit that has not acted may work the hex it stands on
// when the work chosen from the hex's features succeeds on a copy of the hex
// and its neighbours (the map is never written) and the ground lets it dig in.
int VOK_is_engineer_work_allowed(int unit);
// The checks before the order: the enable test, then 1.
int VOK_can_unit_rest(int unit);
// An engineer unit's dig-in check is its work's check.
int VOK_can_unit_dig_in(int unit);
// The work's enable test for an engineer unit, then 1.
int VOK_can_engineers_work(int unit);

// The actions, run by the message handlers; each returns 1. The unit takes
// the chosen supply, recovers organisation and health, recomputes its morale
// and has spent its movement points; digging in also sets its dug-in flag.
int VOK_dig_in_unit(int unit, int level);
int VOK_rest_unit(int unit, int level);
// The engineers build the work chosen for their hex and have spent their
// points; after laying a bridge they are used up and removed, and the next
// unit of the units-to-move list becomes the current one. 1 when the work was
// built; 0 (nothing changed, the fault logged) in the editor or when the work
// no longer fits the map.
int VOK_engineers_work(int unit);
