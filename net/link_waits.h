// The waits of the live links on the game thread: a short slice in which the
// screen stays alive (paints, sound, the window's own messages) and no game
// message is carried out, and the box the links tell their player with.
#pragma once

// Runs the window's messages for up to ms milliseconds, or until done
// answers non-zero (done may be null). 0 when the program is asked to quit
// (the quit stays queued for the loops outside), 1 otherwise.
int keep_screen_alive(int ms, int (*done)(void* context) = nullptr, void* context = nullptr);

// The link's box to the player here, with its caption and OK alone.
void show_link_box(const char* caption, const char* text);
