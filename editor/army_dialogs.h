// The editor's army dialogs over the picture: what opens them and the runners
// that carry out what the user does in them. Unit Organization stays up while
// the map and the menus are used (one such dialog at a time); the dialogs it
// opens wait for their answer.
#pragma once

// The Unit Organization dialog (the menu's "Unit Organization Dialog" and the
// terrain palette's unit button); nothing when it is already up.
void open_unit_organization_dialog();
// The Create/Edit Leader dialog in create mode, the Unit Organization
// selections cleared first (the menu's command).
void open_create_leader_dialog();
// The Add/Edit Brigade dialog for the first unit of hex (column, row), for a
// right click on the map; false when the hex holds no unit or another dialog
// that stays up is open.
bool open_brigade_dialog_for_hex(int x, int y);
// Whether a dialog that stays up (Unit Organization, or Add/Edit Brigade from
// the map) is open.
bool editor_army_dialog_open();

// Fills the portrait frame of a side's portrait number, in the game's
// colours; an empty frame when the portraits are not cut.
struct PortraitPixels;
void portrait_pixels(int side, int portrait, PortraitPixels* out);
