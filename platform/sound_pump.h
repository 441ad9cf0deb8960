// The sound pump that long loops call so the music keeps playing.
#pragma once

// Above 0 while the serial link waits for the other machine: the waits do
// not feed the sound streams then.
extern int modem_call_depth;

// Feeds the sound streams; does nothing until the sound engine is running.
void service_sound();

// Plays one row of the effects table; does nothing until the sound engine is running.
void play_sound_effect(int row, int loops);
