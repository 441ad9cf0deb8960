// The sound pump; the sound engine plugs its stream service in here.
#include "platform/sound_pump.h"

#include "platform/machine_state.h"

int modem_call_depth = 0;
LOCAL_STATE(modem_call_depth);

void service_sound() {}

void play_sound_effect(int, int) {}
