// The view's part of the start-up wiring: the battle view's hooks that the
// view answers so far (the map view's origin); the map window, panels and
// screens fill theirs as they arrive.
#include "view/view_hooks.h"

#include "data/hooks.h"
#include "view/file_dialog.h"
#include "view/map_view.h"
#include "view/message_box.h"

void install_view_hooks()
{
    battle_view_hooks.set_view_origin = set_view_origin;
    battle_view_hooks.nowait_message = [](int ignored, int count, const char* const* lines) {
        (void)open_nowait_box(ignored, count, lines);
    };
    battle_view_hooks.close_nowait_message = [] { close_nowait_box(); };
    set_file_chooser(imgui_file_chooser);
}
