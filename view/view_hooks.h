// Fills in what the lower layers ask of the battlefield view.
#pragma once

void install_view_hooks();
