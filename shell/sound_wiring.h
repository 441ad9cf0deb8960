// The shell's part of the sound engine: the options and screen facts it reads.
#pragma once

// Fills the host hooks of sound, music and clips from the option bytes, the
// command line and the screen state.
void install_sound_hooks();
