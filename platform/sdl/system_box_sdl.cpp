// The desktop backend of the system message box, over SDL's message box.
#include "platform/sdl/system_box_sdl.h"

#include <SDL.h>

#include "platform/system_box.h"

namespace {

int sdl_box(const char* caption, const char* text, SystemBoxButtons buttons)
{
    SDL_MessageBoxButtonData data[3];
    int count = 0;
    auto add = [&](int id, const char* label) {
        data[count].flags = count == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        data[count].buttonid = id;
        data[count].text = label;
        ++count;
    };
    switch (buttons) {
    case SystemBoxButtons::Ok:
        add(BOX_OK, "OK");
        break;
    case SystemBoxButtons::YesNo:
        add(BOX_YES, "Yes");
        add(BOX_NO, "No");
        break;
    case SystemBoxButtons::YesNoCancel:
        add(BOX_YES, "Yes");
        add(BOX_NO, "No");
        add(BOX_CANCEL, "Cancel");
        break;
    case SystemBoxButtons::AbortRetryIgnore:
        add(BOX_ABORT, "Abort");
        add(BOX_RETRY, "Retry");
        add(BOX_IGNORE, "Ignore");
        break;
    }
    const SDL_MessageBoxData box = {
        SDL_MESSAGEBOX_INFORMATION, nullptr, caption, text, count, data, nullptr,
    };
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0) {
        // No display to show it on: the box's first button, as a headless run answers.
        return data[0].buttonid;
    }
    return pressed;
}

}  // namespace

void install_sdl_system_box()
{
    set_system_box_backend(sdl_box);
}
