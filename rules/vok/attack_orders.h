// An attack ordered on a hex, as the map's click and the computer give it: the
// checks and questions run at the machine that orders it, then the game
// messages go out in the order move (a close attack's approach), formation
// (held at this machine, as a move is, and sent on by the attack), attack,
// which the queue carries out in that order on every machine.
#pragma once

// The unit attacks the hex: ranged fire for a weapon range of 2 or more, else
// a close attack (close fire at range 1, a melee or, with gChargeOrdered, a
// charge). A doubtful close attack asks the side to move; a refusal shows the
// rules' message. 1 when the attack was sent, 0 when refused.
int VOK_order_attack_on_hex(int unit, int hex);
