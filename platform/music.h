// Streamed music: the tune of a screen by its id, the screen's own choice,
// and the stop, pause and resume the screens and the frame ask for.
#pragma once

#include "platform/window.h"

void start_music_by_id(int id);
void select_music(WindowHandle window, int request);
void stop_music();
int stop_phase_music();
void pause_music();
void resume_music();
