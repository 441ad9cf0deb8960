// The frame window's title while the scenario editor is active.
#pragma once

// Puts the editor's title on the frame window; until the editor's screens
// stand, the title stays as it was.
void set_editor_window_title();
