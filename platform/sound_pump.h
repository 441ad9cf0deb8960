// The sound pump that long loops call so the music keeps playing.
#pragma once

// Feeds the sound streams; does nothing until the sound engine is running.
void service_sound();
