// The effect row and the combat clip that the game's terms choose.
#include "data/media_choice.h"

#include <cstddef>

#include "platform/random.h"
#include "platform/sound.h"
#include "platform/sound_pump.h"
#include "platform/video.h"

// Turns game terms into a row of the effect table or the clip table and passes the choice to the
// platform calls. Both lookups scan upward from row 0 and take the first match, so a wildcard row
// hides more specific rows placed after it. Playing and stopping an effect repeat the same lookup,
// so equal terms reach the same row while the table is unchanged. With no match, nothing is
// played, stopped or queued.
int find_unit_event_sound_row(int unit_type, int formation, int event)
{
    for (int i = 0; i < gNumSoundFx; ++i) {
        const SoundFxRow& r = gSoundFxTable[static_cast<std::size_t>(i)];
        if ((r.unit_type == unit_type || r.unit_type == ANY_UNIT_TYPE) &&
            (r.formation == formation || r.formation == ANY_FORMATION) && r.event == event) {
            return i;
        }
    }
    return -1;
}

void play_unit_type_event_sound(int unit_type, int formation, int event, int loops)
{
    const int row = find_unit_event_sound_row(unit_type, formation, event);
    if (row >= 0) {
        play_sound_effect(row, loops);
    }
}

void stop_unit_type_event_sound(int unit_type, int formation, int event)
{
    const int row = find_unit_event_sound_row(unit_type, formation, event);
    if (row >= 0) {
        stop_sound_row(row);
    }
}

int video_unit_category(int unit_class)
{
    switch (unit_class) {
    case 1:
    case 2: return 0;
    case 3: return 2;
    case 4: return 1;
    case 5:
    case 6: return 3;
    case 7:
    case 9: return 4;
    case 8: return 5;
    case 10: return 6;
    case 11:
    case 12: return 7;
    default: return -1;
    }
}

int video_hex_kind(int feature_bits)
{
    // Bit 0x8000 is tested first and wins: 0x8010 gives 1, not 2.
    if (feature_bits & 0x8000) {
        return 1;
    }
    return (feature_bits & 0x10) || (feature_bits & 0x20000) ? 2 : 0;
}

int find_video_row(int side, int category, int result_key, int hex_kind)
{
    for (int i = 0; i < gNumVideoRows; ++i) {
        const VideoRow& r = gVideoTable[static_cast<std::size_t>(i)];
        // Rows without clips are passed over, which also keeps the modulus in queue_combat_clip
        // above zero.
        if (r.side == side && (r.unit_category == category || r.unit_category == VIDEO_ANY_CATEGORY) &&
            r.result_key == result_key && r.hex_kind == hex_kind && r.clip_count > 0) {
            return i;
        }
    }
    return -1;
}

void queue_combat_clip(int side, int unit_class, int feature_bits, int result_key)
{
    const int row = find_video_row(side, video_unit_category(unit_class), result_key, video_hex_kind(feature_bits));
    if (row < 0) {
        return;
    }
    const VideoRow& r = gVideoTable[static_cast<std::size_t>(row)];
    // The cap keeps the random index inside the row's clips array.
    const int count = r.clip_count < MAX_CLIPS_PER_ROW ? r.clip_count : MAX_CLIPS_PER_ROW;
    (void)queue_video_clip(r.clips[presentation_random() % count]);
}
