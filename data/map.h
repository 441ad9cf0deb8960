// The vok map: its size and description.
#pragma once

inline constexpr int VOK_MAX_MAP_X = 100;
inline constexpr int VOK_MAX_MAP_Y = 100;

// The map description: the map's width and height in hexes.
struct MapDesc {
    int xsize;
    int ysize;
};
extern MapDesc gMapDesc;
