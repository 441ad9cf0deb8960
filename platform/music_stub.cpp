// Music calls that do nothing, until the music module stands.
#include "platform/music.h"

void start_music_by_id(int) {}
void select_music(WindowHandle, int) {}
void stop_music() {}
int stop_phase_music()
{
    return 0;
}
void pause_music() {}
void resume_music() {}
