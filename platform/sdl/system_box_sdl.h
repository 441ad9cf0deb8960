// Installs the SDL message box as the system box backend.
#pragma once

void install_sdl_system_box();
