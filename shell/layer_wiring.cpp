// Start-up wiring: every layer above the game fills its own hooks.
#include "shell/layer_wiring.h"

#include "ai/computer_player.h"
#include "editor/editor_hooks.h"
#include "net/link_hooks.h"
#include "rules/combat_log.h"
#include "shell/shell_screens.h"
#include "shell/sound_wiring.h"
#include "shell/startup.h"
#include "view/view_hooks.h"

void wire_layers()
{
    install_shell_hooks();
    install_view_hooks();
    install_ai_hooks();
    install_link_hooks();
    install_editor_hooks();
    install_combat_log();
    install_sound_hooks();
    install_shell_screens();
}
