// Fills in what the lower layers ask of the scenario editor.
#pragma once

void install_editor_hooks();
