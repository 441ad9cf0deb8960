// The display over SDL's window, renderer and a streaming texture, and the
// translation of SDL's events into the window layer's input.
#include "platform/sdl/display_sdl.h"

#include <SDL.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/imgui_layer.h"
#include "platform/sdl/imgui_sdl.h"
#include "platform/window.h"

namespace {

SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;

// The probe's texture: the picture converted afresh, never shown.
SDL_Texture* g_probe_texture = nullptr;

void draw_window(SDL_Texture* texture)
{
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
    // Under a menu bar the picture sits lower by the bar's height, its last rows cut off.
    const int offset = display_picture_offset();
    const SDL_Rect source{0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT - offset};
    const SDL_Rect target{0, offset, DISPLAY_WIDTH, DISPLAY_HEIGHT - offset};
    SDL_RenderCopy(g_renderer, texture, &source, &target);
    host_hooks.draw_overlay(g_renderer);
}

void render_window()
{
    draw_window(g_texture);
    SDL_RenderPresent(g_renderer);
    count_window_frame();
}

SDL_Texture* make_picture_texture()
{
    SDL_Texture* texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             DISPLAY_WIDTH, DISPLAY_HEIGHT);
    if (texture) {
        SDL_ScaleMode mode = SDL_ScaleModeNearest;
        if (g_texture) {
            SDL_GetTextureScaleMode(g_texture, &mode);
        }
        SDL_SetTextureScaleMode(texture, mode);
    }
    return texture;
}

// Draws what the window should show now, from the picture as it stands and
// not from what was presented, and reads it back without presenting it.
bool sdl_draw_probe(std::vector<std::uint32_t>* pixels, int* width, int* height, PixelRect* picture_area)
{
    if (!g_renderer) {
        return false;
    }
    if (!g_probe_texture) {
        g_probe_texture = make_picture_texture();
    }
    if (!g_probe_texture) {
        return false;
    }
    // Made on the first probe: a program that is never asked keeps no room for it.
    static std::vector<std::uint8_t> composed(DISPLAY_PIXELS);
    static std::vector<std::uint32_t> converted(DISPLAY_PIXELS);
    compose_display_picture(composed.data());
    convert_picture_box(composed.data(), DISPLAY_WIDTH, display_colors(), {0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT},
                        converted.data(), DISPLAY_WIDTH);
    SDL_UpdateTexture(g_probe_texture, nullptr, converted.data(),
                      DISPLAY_WIDTH * static_cast<int>(sizeof(std::uint32_t)));
    set_imgui_probe_frame(true);
    draw_window(g_probe_texture);
    set_imgui_probe_frame(false);
    SDL_Rect viewport;
    SDL_RenderGetViewport(g_renderer, &viewport);
    float scale_x = 1;
    float scale_y = 1;
    SDL_RenderGetScale(g_renderer, &scale_x, &scale_y);
    const int left = static_cast<int>(std::lround(viewport.x * scale_x));
    const int top = static_cast<int>(std::lround(viewport.y * scale_y));
    *width = static_cast<int>(std::lround(viewport.w * scale_x));
    *height = static_cast<int>(std::lround(viewport.h * scale_y));
    *picture_area = {left, top, left + *width, top + *height};
    pixels->assign(static_cast<std::size_t>(*width) * *height, 0);
    return SDL_RenderReadPixels(g_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(),
                                *width * static_cast<int>(sizeof(std::uint32_t))) == 0;
}

void sdl_present(const std::uint8_t* picture, const DisplayColor* colors, const PixelRect& changed)
{
    if (!g_renderer) {
        return;
    }
    // The changed box is converted straight into the texture, which uploads only that box.
    const SDL_Rect box{changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(g_texture, &box, &pixels, &pitch) == 0) {
        convert_picture_box(picture, DISPLAY_WIDTH, colors, changed, static_cast<std::uint32_t*>(pixels),
                            pitch / static_cast<int>(sizeof(std::uint32_t)));
        SDL_UnlockTexture(g_texture);
    }
    render_window();
}

int clamp_to(int v, int limit)
{
    return v < 0 ? 0 : (v >= limit ? limit - 1 : v);
}

int key_of(const SDL_Keysym& key)
{
    const SDL_Keycode k = key.sym;
    if (k >= SDLK_a && k <= SDLK_z) {
        return 'A' + (k - SDLK_a);
    }
    if (k >= SDLK_0 && k <= SDLK_9) {
        return '0' + (k - SDLK_0);
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) {
        return KEY_F1 + (k - SDLK_F1);
    }
    // The keypad moves the view unless Num Lock makes it type digits.
    struct KeypadKey {
        SDL_Keycode sdl;
        int digit;
        int moving;
    };
    static const KeypadKey kKeypad[] = {
        {SDLK_KP_7, '7', KEY_HOME},
        {SDLK_KP_8, '8', KEY_UP},
        {SDLK_KP_9, '9', KEY_PAGE_UP},
        {SDLK_KP_4, '4', KEY_LEFT},
        {SDLK_KP_5, '5', 0},
        {SDLK_KP_6, '6', KEY_RIGHT},
        {SDLK_KP_1, '1', KEY_END},
        {SDLK_KP_2, '2', KEY_DOWN},
        {SDLK_KP_3, '3', KEY_PAGE_DOWN},
        {SDLK_KP_0, '0', KEY_INSERT},
        {SDLK_KP_PERIOD, 0, KEY_DELETE},
    };
    for (const KeypadKey& pad : kKeypad) {
        if (pad.sdl == k) {
            return (key.mod & KMOD_NUM) ? pad.digit : pad.moving;
        }
    }
    switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KEY_RETURN;
    case SDLK_ESCAPE:
        return KEY_ESCAPE;
    case SDLK_BACKSPACE:
        return KEY_BACKSPACE;
    case SDLK_TAB:
        return KEY_TAB;
    case SDLK_SPACE:
        return KEY_SPACE;
    case SDLK_PAUSE:
        return KEY_PAUSE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return KEY_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return KEY_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return KEY_ALT;
    case SDLK_PAGEUP:
        return KEY_PAGE_UP;
    case SDLK_PAGEDOWN:
        return KEY_PAGE_DOWN;
    case SDLK_END:
        return KEY_END;
    case SDLK_HOME:
        return KEY_HOME;
    case SDLK_LEFT:
        return KEY_LEFT;
    case SDLK_UP:
        return KEY_UP;
    case SDLK_RIGHT:
        return KEY_RIGHT;
    case SDLK_DOWN:
        return KEY_DOWN;
    case SDLK_INSERT:
        return KEY_INSERT;
    case SDLK_DELETE:
        return KEY_DELETE;
    default:
        return 0;
    }
}

// Typed text arrives as UTF-8; the game's texts are Latin-1.
void queue_typed_text(const char* text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        if (*p < 0x80) {
            queue_char_input(*p);
            ++p;
        } else if ((*p == 0xC2 || *p == 0xC3) && (p[1] & 0xC0) == 0x80) {
            queue_char_input(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else {
            ++p;
        }
    }
}

void queue_mouse_event(unsigned kind, int x, int y)
{
    // The rows above the picture are the menu bar's: a pointer moving or
    // pressed there has left the picture (a release still reaches the window
    // that was pressed).
    if (y < display_picture_offset() && kind != MSG_LEFT_UP && kind != MSG_RIGHT_UP) {
        queue_cursor_left_display();
        return;
    }
    queue_mouse_input(kind, clamp_to(x, DISPLAY_WIDTH), clamp_to(y - display_picture_offset(), DISPLAY_HEIGHT));
}

// The system's pointer shows where the program asks for it, and over the
// menu bar and the dialogs, which the program's own cursor does not reach.
int g_cursor_asked = 1;
int g_cursor_shown = -1;
bool g_pointer_on_overlay = false;
// Where the pointer last moved, in the picture's coordinates with the menu bar's rows.
int g_pointer_x = 0;
int g_pointer_y = 0;

// A dialog that closed under a resting pointer gives the pointer back to the
// picture: the game's windows are told where it rests, so that the game's
// cursor comes back there without waiting for the pointer to move.
void return_pointer_from_closed_overlay()
{
    if (!g_pointer_on_overlay || (imgui_layer_is_open() && imgui_wants_mouse())) {
        return;
    }
    g_pointer_on_overlay = false;
    if (SDL_GetMouseFocus() == g_window) {
        queue_mouse_event(MSG_MOUSE_MOVE, g_pointer_x, g_pointer_y);
    }
}

void apply_cursor()
{
    const int shown = g_cursor_asked || (imgui_layer_is_open() && imgui_wants_mouse()) ? 1 : 0;
    if (shown != g_cursor_shown) {
        g_cursor_shown = shown;
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    }
}

void sdl_pump_input()
{
    if (!g_window) {
        return;
    }
    SDL_Event e;
    bool overlay_input = false;
    while (SDL_PollEvent(&e)) {
        // The menu bar and the dialogs see the input first; the game's
        // windows do not get what they take.
        if (e.type == SDL_MOUSEMOTION) {
            g_pointer_x = e.motion.x;
            g_pointer_y = e.motion.y;
        }
        if (imgui_layer_is_open() && (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN ||
                                      e.type == SDL_MOUSEBUTTONUP || e.type == SDL_KEYDOWN ||
                                      e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT)) {
            overlay_input = true;
            // A click quicker than a frame: the press gets a frame of its own.
            if (e.type == SDL_MOUSEBUTTONUP && imgui_press_unseen() && run_imgui_frame_unshown()) {
                render_window();
            }
            if (imgui_take_sdl_event(e)) {
                if (e.type == SDL_MOUSEMOTION && !g_pointer_on_overlay) {
                    g_pointer_on_overlay = true;
                    queue_cursor_left_display();
                }
                continue;
            }
        }
        if (e.type == SDL_MOUSEMOTION) {
            g_pointer_on_overlay = false;
        }
        switch (e.type) {
        case SDL_QUIT:
            queue_close_request();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESTORED:
                render_window();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                queue_app_activation(1);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                queue_app_activation(0);
                break;
            case SDL_WINDOWEVENT_LEAVE:
                queue_cursor_left_display();
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEMOTION:
            queue_mouse_event(MSG_MOUSE_MOVE, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) {
                queue_mouse_event(down ? MSG_LEFT_DOWN : MSG_LEFT_UP, e.button.x, e.button.y);
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                queue_mouse_event(down ? MSG_RIGHT_DOWN : MSG_RIGHT_UP, e.button.x, e.button.y);
            }
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
                if (!e.key.repeat) {
                    display_toggle_fullscreen();
                }
                break;
            }
            [[fallthrough]];
        case SDL_KEYUP: {
            const int key = key_of(e.key.keysym);
            if (key) {
                queue_key_input(e.type == SDL_KEYDOWN, key, key_scan_code(key), e.key.repeat);
            }
            break;
        }
        case SDL_TEXTINPUT:
            queue_typed_text(e.text.text);
            break;
        default:
            break;
        }
    }
    // The overlay answers its input at once, and shows what it draws next
    // (a menu opened by a click) without waiting for more input. Its frame is
    // shown only when it draws something new: a key or a move that only the
    // game's windows take (a scroll of the map) is shown once, with the
    // picture it changes.
    if ((overlay_input || imgui_layer_wants_frame()) && run_imgui_frame_unshown()) {
        render_window();
    }
    return_pointer_from_closed_overlay();
    apply_cursor();
}

void sdl_show_cursor(int visible)
{
    g_cursor_asked = visible ? 1 : 0;
    if (g_window) {
        apply_cursor();
    }
}

void sdl_move_cursor(int x, int y)
{
    if (!g_window) {
        return;
    }
    int wx = 0;
    int wy = 0;
    SDL_RenderLogicalToWindow(g_renderer, static_cast<float>(x), static_cast<float>(y + display_picture_offset()), &wx,
                              &wy);
    SDL_WarpMouseInWindow(g_window, wx, wy);
}

void sdl_set_title(const char* title)
{
    if (g_window) {
        SDL_SetWindowTitle(g_window, title);
    }
}

void sdl_toggle_fullscreen()
{
    if (!g_window) {
        return;
    }
    const bool full = (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(g_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    render_window();
}

// The next event stays in SDL's queue for the pump to take.
void sdl_wait_input(std::uint32_t timeout_ms)
{
    SDL_WaitEventTimeout(nullptr, static_cast<int>(timeout_ms));
}

const DisplayBackend kSdlBackend = {
    sdl_present,   sdl_pump_input,        sdl_show_cursor, sdl_move_cursor,
    sdl_set_title, sdl_toggle_fullscreen, sdl_wait_input,  sdl_draw_probe,
};

// The largest whole multiple of the picture that fits the desktop's usable area.
void default_window_size(int* width, int* height)
{
    int scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // Leave room for the window's title bar and borders.
        const int fit_w = (usable.w - 16) / DISPLAY_WIDTH;
        const int fit_h = (usable.h - 48) / DISPLAY_HEIGHT;
        scale = fit_w < fit_h ? fit_w : fit_h;
        scale = scale < 1 ? 1 : scale;
    }
    *width = DISPLAY_WIDTH * scale;
    *height = DISPLAY_HEIGHT * scale;
}

bool fail(std::string* error, const char* what)
{
    if (error) {
        *error = std::string(what) + ": " + SDL_GetError();
    }
    close_sdl_display();
    return false;
}

}  // namespace

bool open_sdl_display(const SdlDisplayOptions& options, std::string* error)
{
    if (g_window) {
        return true;
    }
    // Ctrl+C in a terminal ends the program as it does every other.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) {
            *error = std::string("SDL video: ") + SDL_GetError();
        }
        return false;
    }
    int width = options.window_width;
    int height = options.window_height;
    if (width <= 0 || height <= 0) {
        default_window_size(&width, &height);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    g_window = SDL_CreateWindow(options.title ? options.title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, flags);
    if (!g_window) {
        return fail(error, "SDL window");
    }
    SDL_SetWindowMinimumSize(g_window, DISPLAY_WIDTH, DISPLAY_HEIGHT);
    g_renderer = SDL_CreateRenderer(g_window, -1, options.software_renderer ? SDL_RENDERER_SOFTWARE : 0);
    if (!g_renderer) {
        return fail(error, "SDL renderer");
    }
    SDL_RenderSetLogicalSize(g_renderer, DISPLAY_WIDTH, DISPLAY_HEIGHT);
    SDL_RenderSetIntegerScale(g_renderer, options.integer_scaling ? SDL_TRUE : SDL_FALSE);
    g_texture = make_picture_texture();
    if (!g_texture) {
        return fail(error, "SDL texture");
    }
    SDL_SetTextureScaleMode(g_texture, options.smooth_scaling ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    open_imgui_for_sdl(g_window, g_renderer);
    set_display_backend(&kSdlBackend);
    flush_display();
    return true;
}

void close_sdl_display()
{
    close_imgui_layer();
    if (g_probe_texture) {
        SDL_DestroyTexture(g_probe_texture);
        g_probe_texture = nullptr;
    }
    if (g_texture) {
        SDL_DestroyTexture(g_texture);
        g_texture = nullptr;
    }
    if (g_renderer) {
        SDL_DestroyRenderer(g_renderer);
        g_renderer = nullptr;
    }
    if (g_window) {
        SDL_DestroyWindow(g_window);
        g_window = nullptr;
        use_headless_display();
    }
    g_cursor_shown = -1;
    g_pointer_on_overlay = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool sdl_display_is_open()
{
    return g_window != nullptr;
}

bool read_sdl_window_pixels(std::vector<std::uint32_t>* pixels, int* width, int* height)
{
    if (!g_renderer) {
        return false;
    }
    float scale_x = 1;
    float scale_y = 1;
    SDL_RenderGetScale(g_renderer, &scale_x, &scale_y);
    const int w = static_cast<int>(std::lround(DISPLAY_WIDTH * scale_x));
    const int h = static_cast<int>(std::lround(DISPLAY_HEIGHT * scale_y));
    pixels->assign(static_cast<std::size_t>(w) * h, 0);
    if (SDL_RenderReadPixels(g_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(),
                             w * static_cast<int>(sizeof(std::uint32_t))) != 0) {
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

void set_sdl_window_size(int width, int height)
{
    if (!g_window) {
        return;
    }
    SDL_SetWindowSize(g_window, width, height);
    SDL_PumpEvents();
    render_window();
}
