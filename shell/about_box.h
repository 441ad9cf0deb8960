// The About box: the program's notice and version line, closed by OK only.
#pragma once

#include "ui/about_panel.h"

// The notice at the top of the box.
extern const char* const ABOUT_NOTICE;

// Fills the box's texts: the notice, the version line, an empty second line.
void fill_about_box(AboutPanelModel* model);
// Shows the box modally until OK; returns 1.
int run_about_box();
// Called on every turn of the box's loop (tests answer it here); null for none.
void set_about_box_driver(void (*driver)(AboutPanelModel* model));
