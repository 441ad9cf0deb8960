// The SDL2_mixer sound backend.
#include "platform/sdl/sound_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <vector>

#include "platform/machine_state.h"

namespace {

// The output format the device is opened with. play_effect converts to the same format, because
// Mix_QuickLoad_RAW takes the bytes as they are.
constexpr int kRate = 44100;
constexpr int kChannels = 2;

Mix_Chunk* chunks[SOUND_CHANNELS] = {};
// The sample memory behind each chunk. Mix_QuickLoad_RAW keeps a pointer and makes no copy, so an
// entry must stay unchanged until its chunk is halted and freed.
std::vector<std::uint8_t> chunk_bytes[SOUND_CHANNELS];
Mix_Music* music = nullptr;
int opened = 0;

SCRATCH_STATE(chunks);
SCRATCH_STATE(opened);

// Set while a tune plays: the mixer clears it when the tune ends or is
// halted, so that asking (which the sound pump does at every step of a long
// loop) takes no lock of the mixer's.
std::atomic<bool> tune_playing{false};

// Called by the mixer, possibly on its audio thread, so it touches nothing but the atomic flag;
// SDL_mixer functions must not be called from such a hook.
void tune_finished()
{
    tune_playing = false;
}

bool open(std::string* error)
{
    if (opened) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return false;
    }
    (void)Mix_Init(MIX_INIT_OGG);
    // A buffer of 1024 sample frames at 44100 Hz adds about 23 ms of delay.
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, 1024) != 0) {
        *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    (void)Mix_AllocateChannels(SOUND_CHANNELS);
    Mix_HookMusicFinished(tune_finished);
    opened = 1;
    return true;
}

// The order matters: halt the channel, free the chunk, then drop the bytes it pointed to. A
// channel without a chunk passes through unharmed.
void free_chunk(int channel)
{
    (void)Mix_HaltChannel(channel);
    if (chunks[channel]) {
        Mix_FreeChunk(chunks[channel]);
        chunks[channel] = nullptr;
    }
    chunk_bytes[channel].clear();
}

void stop_music()
{
    if (music) {
        (void)Mix_HaltMusic();
        Mix_FreeMusic(music);
        music = nullptr;
    }
}

void close()
{
    if (!opened) {
        return;
    }
    // Chunks and music go while the mixer is still open; the finish hook is removed only after the
    // music has stopped.
    for (int c = 0; c < SOUND_CHANNELS; ++c) {
        free_chunk(c);
    }
    stop_music();
    Mix_HookMusicFinished(nullptr);
    tune_playing = false;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    opened = 0;
}

bool play_effect(int channel, const WavSound& sound, const char*, int loops)
{
    // The channel's old sound ends here, even if preparing the new one fails below.
    free_chunk(channel);
    const std::vector<std::int16_t> s16 = wav_samples_as_s16(sound);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16LSB, static_cast<Uint8>(sound.channels), sound.rate, AUDIO_S16SYS,
                          kChannels, kRate) < 0) {
        return false;
    }
    const int in_bytes = static_cast<int>(s16.size() * 2);
    std::vector<std::uint8_t>& bytes = chunk_bytes[channel];
    // SDL converts in place, so the buffer needs room for the growth: 1000 mono samples at 22050
    // Hz are 2000 bytes and become about 8000 as 44100 Hz stereo.
    bytes.assign(static_cast<std::size_t>(in_bytes) * static_cast<std::size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1),
                 0);
    if (in_bytes > 0) {
        SDL_memcpy(bytes.data(), s16.data(), static_cast<std::size_t>(in_bytes));
    }
    cvt.buf = bytes.data();
    cvt.len = in_bytes;
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        bytes.clear();
        return false;
    }
    const int out_bytes = cvt.needed ? cvt.len_cvt : in_bytes;
    chunks[channel] = Mix_QuickLoad_RAW(bytes.data(), static_cast<Uint32>(out_bytes));
    if (!chunks[channel]) {
        bytes.clear();
        return false;
    }
    // The mixer counts extra repeats and takes -1 as endless: loops 0 becomes -1, 1 becomes 0
    // (played once), 3 becomes 2.
    return Mix_PlayChannel(channel, chunks[channel], loops == 0 ? -1 : loops - 1) >= 0;
}

void stop_effect(int channel)
{
    (void)Mix_HaltChannel(channel);
}

int effect_playing(int channel)
{
    return Mix_Playing(channel) ? 1 : 0;
}

bool start_music(const char* host_path, double position)
{
    stop_music();
    SDL_RWops* file = SDL_RWFromFile(host_path, "rb");
    if (!file) {
        return false;
    }
    // The type is read from the content, so a tune may be WAV or Ogg Vorbis whatever its name.
    music = Mix_LoadMUS_RW(file, 1);
    // The 1 in the load call gives the file to the mixer, which closes it on failure too, so
    // nothing is left to release here.
    if (!music) {
        return false;
    }
    // Set before playback starts: a very short tune could finish at once, and setting the flag
    // afterwards would overwrite the hook's clear.
    tune_playing = true;
    if (Mix_PlayMusic(music, 1) != 0) {
        stop_music();
        tune_playing = false;
        return false;
    }
    // SDL_mixer seeks in the music that is playing, so this follows the start. If the seek fails,
    // the tune simply plays from its beginning.
    if (position > 0) {
        (void)Mix_SetMusicPosition(position);
    }
    return true;
}

int music_playing()
{
    return tune_playing ? 1 : 0;
}

double music_position()
{
    if (!music) {
        return 0;
    }
    // The mixer reports a negative position when it cannot tell; callers get 0 instead.
    const double at = Mix_GetMusicPosition(music);
    return at > 0 ? at : 0;
}

const SoundBackend kSdlSound = {open,        close,      play_effect,   stop_effect,   effect_playing,
                                start_music, stop_music, music_playing, music_position};

}  // namespace

const SoundBackend* sdl_sound_backend()
{
    return &kSdlSound;
}
