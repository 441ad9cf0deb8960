// The tool windows' system menu and its modal run.
#include "ui/system_menu.h"

#include "platform/display.h"
#include "platform/imgui_layer.h"
#include "platform/reset_registry.h"
#include "platform/window.h"

namespace {

// Runs the system menu modally and returns the command picked. The model lives on
// run_system_menu's stack; the panel draws from it and sets answered, which the loop polls through
// the function of that name.
void (*g_driver)(SystemMenuModel*) = nullptr;

void reset_system_menu()
{
    g_driver = nullptr;
}
RESET_ENTRY(reset_system_menu);

int answered(void* context)
{
    auto* m = static_cast<SystemMenuModel*>(context);
    mark_whole_display_changed();
    if (g_driver) {
        // The driver runs before the flag is read, so an answer it gives ends the loop in the same
        // turn.
        g_driver(m);
    }
    return m->answered;
}

}  // namespace

int run_system_menu(WindowHandle window, const MiniCaptionMenu& items, int x, int y)
{
    if (!imgui_layer_is_open() || !is_window(window)) {
        return -1;
    }
    // The point is the client area's (beside the bar), where the picture is shown.
    const PixelRect box = get_window_desktop_box(window);
    const PixelRect client = mini_caption_client_box(window);
    SystemMenuModel model;
    // Window corner, client corner and point add up: 100 + 3 + 5 puts the menu at x 108.
    model.x = box.left + client.left + x;
    model.y = box.top + client.top + y + display_picture_offset();
    const int enabled[SYSTEM_MENU_ITEMS] = {items.restore,  items.move,     items.size,
                                            items.minimize, items.maximize, items.close};
    for (int i = 0; i < SYSTEM_MENU_ITEMS; ++i) {
        model.enabled[i] = enabled[i];
    }
    show_system_menu_panel(&model);
    ModalLoop loop;
    loop.filter = MODAL_DROP_OTHER_INPUT;
    loop.finished = answered;
    loop.context = &model;
    loop.idle_wait_ms = 10;
    const int result = run_modal_loop(loop);
    // Must come before the return, because the panel still points at the local model.
    close_system_menu_panel();
    // A dismissed menu leaves chosen at 0, the same result as a loop ended for another reason.
    return result == MODAL_FINISHED ? model.chosen : 0;
}

void install_system_menu()
{
    set_mini_caption_menu_handler(run_system_menu);
}

void set_system_menu_driver(void (*driver)(SystemMenuModel* model))
{
    g_driver = driver;
}
