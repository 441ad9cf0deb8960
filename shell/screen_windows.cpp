// The table of the screens' window classes and their procedures.
#include "shell/screen_windows.h"

#include <cstring>

#include "platform/mini_caption.h"
#include "shell/chat_window.h"
#include "shell/frame_window.h"
#include "shell/intro_screens.h"
#include "shell/load_save_screen.h"
#include "shell/screen_layouts.h"
#include "view/button_bar1.h"
#include "view/button_bar2.h"
#include "view/command_tent.h"
#include "view/generic_screen.h"
#include "view/map_window.h"
#include "view/message_bar.h"
#include "view/turn_display.h"
#include "view/unit_panels.h"
#include "view/vok/vok_overview.h"

namespace {

// One line per class: the real procedure replaces the stand-in where its screen is built.
const ScreenWindowClass kScreenWindowClasses[] = {
    {"MainWindowClass", MapWndProc},             // the map window
    {"VOKOverviewWindowClass", VOKOverviewWndProc},  // the vok overview
    {"OverviewWindowClass", StandInWndProc},     // the board overview
    {"ChatWindowClass", ChatWindowProc},
    {"Unit1WindowClass", Unit1WndProc},  // the unit panels
    {"Unit2WindowClass", Unit2WndProc},
    {"ButtonBar1Class", ButtonBar1WndProc},
    {"ButtonBar2Class", ButtonBar2WndProc},
    {"MessageBarClass", MessageBarWndProc},
    {"TurnDisplayClass", TurnDisplayWndProc},
    {"CommandTentClass", CommandTentWndProc},  // the command tent and the command map
    {"GameIntroClass", GameIntroWndProc},      // the credits
    {"GenericWindowClass", GenericWndProc},
    {"GenericWindowWithCursor", GenericWndProc},
    {"LoadSaveClass", LoadSaveWndProc},
};

}  // namespace

const ScreenWindowClass* screen_window_classes(int* count)
{
    *count = static_cast<int>(sizeof kScreenWindowClasses / sizeof kScreenWindowClasses[0]);
    return kScreenWindowClasses;
}

WindowProcedure screen_window_procedure(const char* class_name)
{
    for (const ScreenWindowClass& c : kScreenWindowClasses) {
        if (class_name && std::strcmp(c.name, class_name) == 0) {
            return c.procedure;
        }
    }
    return nullptr;
}

void register_screen_window_classes()
{
    for (const ScreenWindowClass& c : kScreenWindowClasses) {
        if (!is_window_class_registered(c.name)) {
            register_window_class(c.name, c.procedure, CLASS_DOUBLE_CLICKS, CURSOR_NONE);
        }
    }
}

WindowHandle create_screen_window(const UiWindowEntry& entry)
{
    register_screen_window_classes();
    if (!entry.window_class || !is_window_class_registered(entry.window_class)) {
        return NO_WINDOW;
    }
    const bool popup = (entry.style & 0x80000000u) != 0;
    // The overview and the chat are tool windows with a thin caption bar and its close box.
    const bool tool_window = std::strcmp(entry.window_class, "VOKOverviewWindowClass") == 0 ||
                             std::strcmp(entry.window_class, "ChatWindowClass") == 0;
    const unsigned caption = tool_window ? (entry.style & MINI_CAPTION_TOP) | MINI_CAPTION_SYSMENU : 0u;
    return create_window(entry.window_class, entry.title ? entry.title : "",
                         (popup ? WINDOW_POPUP | WINDOW_LAYERED : WINDOW_CHILD) | caption, entry.x, entry.y, entry.w,
                         entry.h, TopLevelWindow, entry.child_id, 0);
}

LParam StandInWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    // The background the frame drew shows through.
    if (message == MSG_ERASE_BACKGROUND) {
        return 1;
    }
    return default_window_procedure(window, message, wparam, lparam);
}
