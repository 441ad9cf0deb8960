// The actions of the map and the unit panel that the computer's orders take,
// as a player's clicks take them: selecting a unit, attacking a hex with the
// selected unit, and the Rally button. Each sends its game messages; nothing
// here changes the game's state itself.
#pragma once

// Makes the unit the selected one (this machine's selection) and shows it.
void ai_select_unit(int unit);

// The selected unit attacks the hex, as the map's left click on a visible
// enemy does: a ranged fire when its weapon reaches 2 hexes or more, else a
// close attack (approach move, formation change, attack), after the rules'
// checks; a refusal sends nothing. 1 when the attack was sent.
int ai_attack_hex(int hex);

// The Rally button of the selected unit's panel.
void ai_rally_unit(int unit);
