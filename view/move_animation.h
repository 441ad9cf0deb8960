// The view's part of a move: a unit sliding from hex to hex at either zoom,
// the path of its points, the area redrawn around a hex without the unit, the
// unit drawn at a point, the centring on a step near the view's edge and the
// wait-message line.
#pragma once

#include <cstdint>

inline constexpr int MAX_MOVING_POINTS = 150;
// How long the wait-message line stays up.
inline constexpr int WAIT_MESSAGE_LINE_MS = 1000;

// The points from (x1, y1) toward (x2, y2) in steps of 4 pixels, the longer
// axis leading and the other following the straight line: (d + 7) / 4 points
// for a leading distance d, at most MAX_MOVING_POINTS.
void compute_move_path(int x1, int y1, int x2, int y2, int* xs, int* ys, int* count);

// Slides the unit's picture from one hex to the next in the map window (the
// half-zoom twin at the half zoom): nothing for a unit this machine's player
// may not see. Each frame waits the move speed, keeping the sound going;
// the tables do not change.
void animate_unit_move(int from_hex, int to_hex, int unit);
void animate_unit_move_half(int from_hex, int to_hex, int unit);

// The unit's picture at a point of the screen buffer, when this machine's
// player may see it.
void VOK_draw_unit_at_hex(int unit, int x, int y);
// Redraws the hexes within two columns and rows of the hex with every unit
// but the one given (-1: all), and gives back the box they cover.
void VOK_redraw_area_around_hex(int hex, int unit, int* left, int* top, int* right, int* bottom);

// The hex's place in the map window at the current zoom.
void hex_position_at_zoom(int hex, int* x, int* y);
// Centres the view on a step's hex when it lies outside the view's margin.
void follow_step(int hex);
// Shows a line of text for a moment, in a box that asks for nothing.
void show_wait_message_line(const char* text);
