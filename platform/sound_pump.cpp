// The sound pump; the sound engine plugs its stream service in here.
#include "platform/sound_pump.h"

void service_sound() {}

void play_sound_effect(int, int) {}
