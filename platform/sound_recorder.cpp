// The recording sound backend.
#include "platform/sound_recorder.h"

#include "platform/machine_state.h"

namespace {

// Stands in for a sound device by turning each play request, and each stop of something playing,
// into an entry of one list. The backend functions in kRecorder and the recorder_ functions share
// the flags below, so a sound keeps playing until it is stopped, finished by hand or reset. Time
// never advances by itself: the tune position changes only when it is set.
std::vector<RecordedSound> recorded;
int channel_playing[SOUND_CHANNELS] = {};
int tune_playing = 0;
double tune_position = 0;
bool fail_open = false;

SCRATCH_STATE(channel_playing);
SCRATCH_STATE(tune_playing);
SCRATCH_STATE(tune_position);
SCRATCH_STATE(fail_open);

bool open(std::string* error)
{
    // The failure is used up by one open, so the next attempt succeeds.
    if (fail_open) {
        fail_open = false;
        *error = "no sound device";
        return false;
    }
    return true;
}

void close() {}

bool play_effect(int channel, const WavSound&, const char* name, int loops)
{
    // The channel indexes the array unchecked and must be 0 to 4. Replacing a playing effect adds
    // no "stop" entry.
    channel_playing[channel] = 1;
    recorded.push_back({"effect", channel, name, loops, 0});
    return true;
}

void stop_effect(int channel)
{
    // Stopping a silent channel leaves no entry.
    if (channel_playing[channel]) {
        recorded.push_back({"stop", channel, "", 0, 0});
    }
    channel_playing[channel] = 0;
}

int effect_playing(int channel)
{
    return channel_playing[channel];
}

bool start_music(const char* host_path, double position)
{
    tune_playing = 1;
    tune_position = position;
    recorded.push_back({"music", -1, host_path, 0, position});
    return true;
}

void stop_music()
{
    if (tune_playing) {
        recorded.push_back({"music-stop", -1, "", 0, tune_position});
    }
    tune_playing = 0;
}

int music_playing()
{
    return tune_playing;
}

double music_position()
{
    return tune_position;
}

const SoundBackend kRecorder = {open,           close, play_effect,   stop_effect,   effect_playing,
                                start_music,    stop_music, music_playing, music_position};

}  // namespace

const SoundBackend* recording_sound_backend()
{
    return &kRecorder;
}

const std::vector<RecordedSound>& recorded_sounds()
{
    return recorded;
}

void clear_recorded_sounds()
{
    recorded.clear();
}

void recorder_finish_effect(int channel)
{
    // Unlike stop_effect, a natural end is not recorded.
    channel_playing[channel] = 0;
}

void recorder_finish_music()
{
    tune_playing = 0;
}

void recorder_set_music_position(double seconds)
{
    tune_position = seconds;
}

void recorder_fail_next_open(bool fail)
{
    fail_open = fail;
}

void reset_sound_recorder()
{
    recorded.clear();
    for (int& c : channel_playing) {
        c = 0;
    }
    tune_playing = 0;
    tune_position = 0;
    fail_open = false;
}
