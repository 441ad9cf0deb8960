// The sound engine and the effect slots.
#include "platform/sound.h"

#include <cstdio>
#include <cstring>

#include "platform/file_locator.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/paths.h"
#include "platform/reset_registry.h"
#include "platform/sound_backend.h"
#include "platform/sound_pump.h"
#include "platform/sound_recorder.h"
#include "platform/support.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"

// The rows, indexed by effect number. gNumSoundFx mirrors their count and is the bound
// play_sound_effect checks, so the two must change together, as in install_soundfx_table and
// reset_sound.
std::vector<SoundFxRow> gSoundFxTable;
int gNumSoundFx = 0;
// Slot i is the backend's channel i; the index is passed straight through.
EffectSlot effect_slots[NUM_EFFECT_SLOTS];
// Set only once the backend has opened. While it is 0, playing and stopping effects return without
// touching the backend.
int sound_engine_running = 0;
int sound_files_loaded = 0;

// The table is read with the rule tables and is the same on every machine.
SCRATCH_STATE(gNumSoundFx);
LOCAL_STATE(effect_slots);
LOCAL_STATE(sound_engine_running);
LOCAL_STATE(sound_files_loaded);

namespace {

// Borrowed, not owned; while null, sound_backend falls back to the recording backend, so callers
// always have one to use.
const SoundBackend* backend = nullptr;
int no_device_reported = 0;
constexpr const char* kNoDriverCaption = "WARNING";
constexpr const char* kNoDriverText = "Unable to install wave driver.";
LOCAL_STATE(no_device_reported);

}  // namespace

void set_sound_backend(const SoundBackend* b)
{
    backend = b;
}

const SoundBackend& sound_backend()
{
    return backend ? *backend : *recording_sound_backend();
}

SoundOptions current_sound_options()
{
    return host_hooks.sound_options();
}

int sound_switched_off()
{
    const SoundOptions o = current_sound_options();
    // Either option alone gives 1, which keeps init_sound from opening the backend and so silences
    // effects as well as music.
    return o.no_sound || o.no_music ? 1 : 0;
}

void log_media_fault(const std::string& text)
{
    tarni_log(TRACE_WARNING, "%.2000s", text.c_str());
    (void)std::fprintf(stderr, "ironvale: %s\n", text.c_str());
}

std::string find_media_file(const char* name, int kind)
{
    // Null, empty and folder-leaving names are all refused here, before any path is built from
    // them.
    if (!name || !*name || !is_contained_name(name)) {
        log_media_fault(std::string("The file name \"") + (name ? name : "") + "\" leaves its folder; refused");
        return {};
    }
    int hard_disk = kind;
    int disc = kind;
    get_file_kind_pair(kind, &hard_disk, &disc);
    // The hard disk kind is tried before the disc kind, so it wins when both give a path. The
    // result is copied into a string; an empty one means nothing was found.
    for (int k : {hard_disk, disc}) {
        if (const char* path = build_game_file_path(name, k, 8)) {
            return path;
        }
    }
    return {};
}

void install_soundfx_table(std::vector<SoundFxRow> rows)
{
    gSoundFxTable = std::move(rows);
    // Counted from the table, since rows has already been moved from.
    gNumSoundFx = static_cast<int>(gSoundFxTable.size());
}

void init_sound()
{
    for (EffectSlot& slot : effect_slots) {
        slot = {};
    }
    sound_engine_running = 0;
    // Sound switched off by option is no fault, so nothing is logged or shown.
    if (sound_switched_off()) {
        return;
    }
    std::string error;
    if (!sound_backend().open(&error)) {
        const SoundOptions o = current_sound_options();
        log_media_fault("No sound output: " + error);
        // The player is told only if effects or music were wanted, and once until reset_sound; the
        // log line is written on every failure.
        if ((o.effects_on || o.music_mode) && !no_device_reported) {
            no_device_reported = 1;
            // A statement for the player: the question box with OK, not the
            // warning box's Yes and No.
            if (host_hooks.notice) {
                (void)host_hooks.notice(kNoDriverCaption, kNoDriverText);
            } else {
                (void)show_system_box(kNoDriverCaption, kNoDriverText, SystemBoxButtons::Ok);
            }
        }
        return;
    }
    sound_engine_running = 1;
}

void shutdown_sound()
{
    if (sound_engine_running) {
        // Must come before the running flag is cleared, because stop_all_sounds does nothing once
        // it is 0.
        stop_all_sounds();
        sound_backend().stop_music();
        sound_backend().close();
    }
    sound_engine_running = 0;
}

void stop_sound_row(int row)
{
    if (!sound_engine_running) {
        return;
    }
    for (int i = 0; i < NUM_EFFECT_SLOTS; ++i) {
        if (effect_slots[i].playing && effect_slots[i].row == row) {
            sound_backend().stop_effect(i);
            effect_slots[i].playing = 0;
        }
    }
}

void play_sound_effect(int row, int loops)
{
    if (!sound_engine_running || sound_switched_off() || !current_sound_options().effects_on || row < 0 ||
        row >= gNumSoundFx) {
        return;
    }
    // A row never overlaps itself: playing it again cuts off the earlier run and starts over.
    stop_sound_row(row);
    const SoundBackend& b = sound_backend();
    // Slots whose sound ended are free again.
    for (int i = 0; i < NUM_EFFECT_SLOTS; ++i) {
        // The backend does not report an effect's end, so finished slots are found by asking, just
        // before one is chosen.
        if (effect_slots[i].playing && !b.effect_playing(i)) {
            effect_slots[i].playing = 0;
        }
    }
    // The first free slot is taken; with slots 0 and 1 busy and 2 free, that is 2. When all are
    // busy, slot 0 stays chosen and its sound is cut off.
    int slot = 0;
    for (int i = 0; i < NUM_EFFECT_SLOTS; ++i) {
        if (!effect_slots[i].playing) {
            slot = i;
            break;
        }
    }
    b.stop_effect(slot);
    // Cleared before the file is looked up, so a missing or unreadable file leaves the slot empty
    // and free.
    effect_slots[slot] = {};
    const char* name = gSoundFxTable[static_cast<std::size_t>(row)].file;
    const std::string path = find_media_file(name, KIND_SOUND);
    if (path.empty()) {
        log_media_fault(std::string("The sound \"") + name + "\" of effect row " + std::to_string(row) +
                        " is not in the sound folder");
        return;
    }
    WavSound sound;
    std::string error;
    if (!read_wav_file(path.c_str(), &sound, &error)) {
        log_media_fault("Effect row " + std::to_string(row) + ": " + error);
        return;
    }
    // Counts files read successfully, whether or not the backend then plays them.
    ++sound_files_loaded;
    EffectSlot& s = effect_slots[slot];
    s.loaded = 1;
    s.row = row;
    s.size = static_cast<std::uint32_t>(sound.samples.size());
    // If the backend refuses, the slot stays marked loaded but not playing, and the next effect
    // may take it, since the choice looks at playing alone.
    s.playing = b.play_effect(slot, sound, name, loops) ? 1 : 0;
}

void play_sound(int row, int loops)
{
    play_sound_effect(row, loops);
}

void stop_all_sounds()
{
    if (!sound_engine_running) {
        return;
    }
    // Every channel is stopped whatever its playing flag says; music is left to the backend's
    // stop_music.
    for (int i = 0; i < NUM_EFFECT_SLOTS; ++i) {
        sound_backend().stop_effect(i);
        effect_slots[i].playing = 0;
    }
}

void stop_midi_sequence() {}
void resume_midi_sequence() {}

// Forgets state without stopping or closing the backend. A running engine needs shutdown_sound
// first, because the flag and pointer that call relies on are cleared here.
void reset_sound()
{
    gSoundFxTable.clear();
    gNumSoundFx = 0;
    for (EffectSlot& slot : effect_slots) {
        slot = {};
    }
    sound_engine_running = 0;
    sound_files_loaded = 0;
    no_device_reported = 0;
    backend = nullptr;
    reset_sound_recorder();
}

RESET_ENTRY(reset_sound);
