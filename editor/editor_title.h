// The frame window's title while the scenario editor is active.
#pragma once

// The editor's title: "Ironvale, Editor: <scenario>   Current Turn = <turn>"
// with the scenario's full name and the turn the editor shows (gEditTurn).
void format_editor_window_title(char* title, int size);
// Puts the editor's title on the frame window.
void set_editor_window_title();
