// What a sound backend does: effects on numbered channels, one music stream.
// SDL2_mixer plays them in the game; the recording backend keeps what it was
// asked to play, for the tests.
#pragma once

#include <string>

#include "platform/wav_file.h"

// Channels 0 to 3 carry the effect slots, channel 4 a clip's sound track.
inline constexpr int SOUND_CHANNELS = 5;
inline constexpr int CLIP_SOUND_CHANNEL = 4;

struct SoundBackend {
    // Opens the output; false with the reason.
    bool (*open)(std::string* error);
    void (*close)();
    // Plays a checked sound on a channel (0 loops: until stopped), replacing what it played.
    bool (*play_effect)(int channel, const WavSound& sound, const char* name, int loops);
    void (*stop_effect)(int channel);
    int (*effect_playing)(int channel);
    // Starts a tune file (WAV or Ogg Vorbis, by its content) at a position in seconds.
    bool (*start_music)(const char* host_path, double position);
    void (*stop_music)();
    int (*music_playing)();
    // Where the tune is, in seconds from its start.
    double (*music_position)();
};

// Installs a backend; null goes back to the recording one.
void set_sound_backend(const SoundBackend* backend);
const SoundBackend& sound_backend();
