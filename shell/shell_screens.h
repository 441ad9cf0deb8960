// The shell's full-screen screens, put into the generic window's table.
#pragma once

void install_shell_screens();
