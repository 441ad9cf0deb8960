// The shell's full-screen screens, put into the generic window's table at start-up.
#include "shell/shell_screens.h"

#include "data/screen_states.h"
#include "shell/title_screen.h"
#include "shell/intro_screens.h"
#include "shell/battle_list_screen.h"
#include "shell/briefing_screen.h"
#include "view/generic_screen.h"

void install_shell_screens()
{
    // One line per screen: register_generic_screen(state, its procedure).
    register_generic_screen(PHASE_TITLE_MENU, TitleScreenWndProc);
    register_generic_screen(PHASE_PICTURE_SEQUENCE, PictureSequenceWndProc);
    register_generic_screen(PHASE_BATTLE_LIST, ListScreenWndProc);
    register_generic_screen(PHASE_CAMPAIGN_LIST, ListScreenWndProc);
    register_generic_screen(PHASE_OBJECTIVES_REPORT, BriefingWndProc);
    register_generic_screen(PHASE_BRIEFING, BriefingWndProc);
}
