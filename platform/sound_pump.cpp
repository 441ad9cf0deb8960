// The sound pump's shared state; service_sound lives with the music stream
// (platform/music.cpp) and play_sound_effect with the effects (platform/sound.cpp).
#include "platform/sound_pump.h"

#include "platform/machine_state.h"

int modem_call_depth = 0;
LOCAL_STATE(modem_call_depth);
