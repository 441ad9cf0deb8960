// The battle view's sounds and clips.
#include "view/sound_view.h"

#include "data/hooks.h"
#include "data/map.h"
#include "data/media_choice.h"
#include "data/rule_tables.h"
#include "data/sound_rows.h"
#include "data/vok/vok_tables.h"
#include "platform/sound.h"
#include "platform/sound_pump.h"
#include "platform/support_helpers.h"
#include "platform/video.h"
#include "rules/message_layer.h"

namespace {

// Turns unit numbers into the type, formation and side that the sound and clip functions work
// with, and ignores units outside the table. The install function puts these functions into
// battle_view_hooks, through which the battle view reaches them, so it has to run before the hooks
// are used.
const UnitData* unit_record(int unit)
{
    return unit >= 0 && unit < gNumUnits ? &gUnitDataTable[unit] : nullptr;
}

}  // namespace

void VOK_play_unit_event_sound(int unit, int event, int loops)
{
    if (const UnitData* u = unit_record(unit)) {
        play_unit_type_event_sound(u->unittype_id, u->formation, event, loops);
    }
}

void VOK_stop_unit_event_sound(int unit, int event)
{
    if (const UnitData* u = unit_record(unit)) {
        stop_unit_type_event_sound(u->unittype_id, u->formation, event);
    }
}

void VOK_queue_combat_video_clip(int unit, int hex, int result_key)
{
    const UnitData* u = unit_record(unit);
    const WorldHex* h = world_hex(hex);
    // Clips are queued only during a combat, and only when both unit and hex exist.
    if (!combat_in_progress || !u || !h) {
        return;
    }
    const UnitTypeData* type = unit_type_row(u->unittype_addr);
    // A unit without a type row is still queued, with class -1.
    queue_combat_clip(u->side, type ? type->unit_class : -1, h->features, result_key);
}

void install_sound_view_hooks()
{
    battle_view_hooks.play_unit_event_sound = VOK_play_unit_event_sound;
    battle_view_hooks.stop_unit_event_sound = VOK_stop_unit_event_sound;
    // This hook passes only a unit, so the event and a single loop are fixed here.
    battle_view_hooks.play_formation_sound = [](int unit) { VOK_play_unit_event_sound(unit, UNIT_EVENT_FORMATION, 1); };
    battle_view_hooks.queue_combat_video_clip = VOK_queue_combat_video_clip;
    battle_view_hooks.play_queued_combat_clips = play_queued_video_clips;
    battle_view_hooks.play_sound_effect = play_sound_effect;
    battle_view_hooks.pause = pause_ms;
}
