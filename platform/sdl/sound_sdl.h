// The SDL2_mixer sound backend: effect channels and the music stream of the game.
#pragma once

#include "platform/sound_backend.h"

const SoundBackend* sdl_sound_backend();
