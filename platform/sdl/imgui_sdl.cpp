// The ImGui layer over SDL: the library's SDL2 and SDL renderer backends, and the input filter.
#include "platform/sdl/imgui_sdl.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include "platform/imgui_layer.h"
#include "platform/window.h"

namespace {

// The layer's init callback takes no arguments, so the window and renderer wait here between
// open_imgui_for_sdl and sdl_init. They are borrowed: sdl_shutdown ends the ImGui backends but
// destroys neither.
SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;

void sdl_init()
{
    ImGui_ImplSDL2_InitForSDLRenderer(g_window);
    ImGui_ImplSDLRenderer_Init(g_renderer);
    // The display decides when the system's pointer shows: the program draws its own.
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
}

void sdl_new_frame()
{
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
}

void sdl_render(void* renderer)
{
    (void)renderer;
    // ImGui's draw data is valid only after ImGui::Render and until the next new frame, so the
    // layer must call this between the two.
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

void sdl_shutdown()
{
    // Undoes sdl_init in reverse order, the renderer backend first.
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
}

int key_code_of(SDL_Keycode k)
{
    // SDL's letter keycodes are the lower-case ASCII codes in one run, so the offset gives the
    // capital: SDLK_c is 99, and 'A' + (99 - 97) is 67, 'C'.
    if (k >= SDLK_a && k <= SDLK_z) {
        return 'A' + (k - SDLK_a);
    }
    switch (k) {
    case SDLK_TAB:
        return KEY_TAB;
    case SDLK_LEFT:
        return KEY_LEFT;
    case SDLK_RIGHT:
        return KEY_RIGHT;
    case SDLK_UP:
        return KEY_UP;
    case SDLK_DOWN:
        return KEY_DOWN;
    case SDLK_PAGEUP:
        return KEY_PAGE_UP;
    case SDLK_PAGEDOWN:
        return KEY_PAGE_DOWN;
    case SDLK_HOME:
        return KEY_HOME;
    case SDLK_END:
        return KEY_END;
    case SDLK_INSERT:
        return KEY_INSERT;
    case SDLK_DELETE:
        return KEY_DELETE;
    case SDLK_BACKSPACE:
        return KEY_BACKSPACE;
    case SDLK_SPACE:
        return KEY_SPACE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KEY_RETURN;
    case SDLK_ESCAPE:
        return KEY_ESCAPE;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return KEY_CONTROL;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return KEY_SHIFT;
    case SDLK_LALT:
    case SDLK_RALT:
        return KEY_ALT;
    // Keys outside the table, digits and function keys among them, give 0, and imgui_key is still
    // called with it.
    default:
        return 0;
    }
}

}  // namespace

void open_imgui_for_sdl(SDL_Window* window, SDL_Renderer* renderer)
{
    // Both must be set before open_imgui_for_host receives the callbacks, because sdl_init reads
    // them.
    g_window = window;
    g_renderer = renderer;
    ImguiHostRenderer host;
    host.init = sdl_init;
    host.new_frame = sdl_new_frame;
    host.render = sdl_render;
    host.shutdown = sdl_shutdown;
    open_imgui_for_host(host);
}

bool imgui_take_sdl_event(const SDL_Event& e)
{
    if (!imgui_layer_is_open()) {
        return false;
    }
    // Mouse coordinates arrive in the picture's, as the renderer's logical size makes them.
    switch (e.type) {
    case SDL_MOUSEMOTION:
        imgui_mouse_position(e.motion.x, e.motion.y);
        return imgui_holds_pointer();
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Asked before the click is passed on, so the answer reflects the layer as it was when the
        // click arrived, not a state the click itself brought about.
        const bool was_wanted = imgui_wants_mouse();
        imgui_mouse_position(e.button.x, e.button.y);
        const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : (e.button.button == SDL_BUTTON_RIGHT ? 1 : -1);
        imgui_mouse_button(button, e.type == SDL_MOUSEBUTTONDOWN);
        return was_wanted;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Presses and releases both reach the layer even when it does not hold the keyboard; the
        // result only decides whether the game gets them too.
        imgui_key(key_code_of(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        return imgui_wants_keyboard();
    case SDL_TEXTINPUT:
        // Unlike keys, text goes to one side only: typed characters are dropped from the layer
        // unless it wants the keyboard.
        if (imgui_wants_keyboard()) {
            ImGui::GetIO().AddInputCharactersUTF8(e.text.text);
            return true;
        }
        return false;
    default:
        return false;
    }
}
