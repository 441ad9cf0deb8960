// The recording sound backend: plays nothing and keeps what it was asked to
// play, so that tests can check the effects, tunes and clips' sound; a test
// ends sounds and moves the tune on by hand.
#pragma once

#include <string>
#include <vector>

#include "platform/sound_backend.h"

struct RecordedSound {
    std::string what;  // "effect", "stop", "music", "music-stop"
    int channel = -1;
    std::string name;  // the effect's file name, or the tune's host path
    int loops = 0;
    double position = 0;  // where a tune started
};

const SoundBackend* recording_sound_backend();
const std::vector<RecordedSound>& recorded_sounds();
void clear_recorded_sounds();
// The effect on the channel, or the tune, comes to its end.
void recorder_finish_effect(int channel);
void recorder_finish_music();
void recorder_set_music_position(double seconds);
// The next open fails, as on a machine without a sound device.
void recorder_fail_next_open(bool fail);
void reset_sound_recorder();
