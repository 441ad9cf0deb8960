// The battle view's sounds and clips: a unit's effects by its type,
// formation and event, and the combat clips queued during an attack.
#pragma once

void VOK_play_unit_event_sound(int unit, int event, int loops);
void VOK_stop_unit_event_sound(int unit, int event);
// Queues the clip of the unit's side and kind for the attacked hex and the result.
void VOK_queue_combat_video_clip(int unit, int hex, int result_key);

// Fills the battle view's hooks of sounds and clips.
void install_sound_view_hooks();
