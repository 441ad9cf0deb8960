// Fills in what the lower layers ask of the battlefield view.
#pragma once

void install_view_hooks();

// The map's art for the light of the current time of day: overview tiles,
// hex tile pages and masks, terrain-modifier pictures and
// the marker sheet; counted in light_art_reloads.
void reload_light_art();
extern int light_art_reloads;
// The overview tiles, terrain-modifier pictures and marker sheet of a battle
// about to start (the unit box cuts its terrain portraits when it is first drawn).
void load_battle_pictures();
