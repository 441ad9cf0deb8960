// The computer player's entry points that the main loop calls.
#pragma once

// One step of the computer player from the idle loop: 0 when it has nothing to
// do (the side to move is played here), else 1.
int VOK_ai_idle_step();
