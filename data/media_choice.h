// The game's choice of what the host plays: the effect row of a unit type's
// event by its formation, and the combat clip by side, unit class, result and
// attacked hex. The host plays the row or the clip it is given.
#pragma once

// The first effect row for the unit type, formation and event; -1 when none matches.
int find_unit_event_sound_row(int unit_type, int formation, int event);
void play_unit_type_event_sound(int unit_type, int formation, int event, int loops);
void stop_unit_type_event_sound(int unit_type, int formation, int event);

// The clip category of a unit class (-1 for a class without one), and the
// kind of an attacked hex by its terrain-feature bits.
int video_unit_category(int unit_class);
int video_hex_kind(int feature_bits);
// The first clip row that matches, -1 for none.
int find_video_row(int side, int category, int result_key, int hex_kind);
// Queues one of the matching row's clips, chosen by the presentation generator.
void queue_combat_clip(int side, int unit_class, int feature_bits, int result_key);
