// The vok map's clicks: the right click selects (a stack's units in turn, the
// range display of a lone selected unit), the left click orders a move, an
// attack or a leader's attachment as game messages; the map's help text for
// the message bar; the rally or charge state and action of the selected
// unit. The editor's clicks go to the editor's hook.
#pragma once

#include "platform/window.h"

// 1 while the selected own unit shows its sight range instead of its
// movement area; a right click on another hex clears it.
extern int range_display_toggle;
// The line-of-sight tools of the left click (menu switches, off in play).
extern int show_los_path;
extern int check_los;

// Show Los (40128), Show Los Path (40129) and Check Los (40130): each
// switches show_los off when it is on, else on with its own tool (Show Los
// marks what the selected unit sees); the map is redrawn. Returns show_los.
int toggle_los_display(int command);

// The result of a right click refused in a serial-modem game.
inline constexpr int RIGHT_CLICK_REFUSED = 103;

// The handlers of a click at the stored point (mouse_x, mouse_y, in the
// top-level window's coordinates); shift is 1 for a Shift click or a double
// click. Return 0, or RIGHT_CLICK_REFUSED.
int VOK_left_click_on_map(int shift);
int VOK_right_click_on_map(int shift);

// The selected unit attacks the hex.
void VOK_attack_hex(int hex);

// The message-bar help of the map for the hex under the point: a message
// string slot (518 to 525), or -1 in the editor or off the map's hexes.
int VOK_get_map_help_text(int x, int y);

// The order button of the selected unit: 0 none, 1 rally (a routed unit),
// 2 charge.
int VOK_get_rally_or_charge_state();
// The order button pressed on a unit panel: rallies a routed selected unit, or
// orders (part_state 1) or calls off (2) the charge of its next close attack.
// part_state is the state of the panel's button part; the panel gets
// MSG_PANEL_PART with wparam after each change.
void VOK_rally_unit_button(WindowHandle panel, int part_state, WParam wparam, int ignored);

// Turns the page of the side's unit panel (a left click on the selected
// unit's own hex); set by the unit panels, nothing until then.
extern void (*turn_unit_panel_page)(int side);

void reset_vok_map_clicks();
