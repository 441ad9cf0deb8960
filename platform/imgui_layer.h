// The Dear ImGui layer: one context over the 640 x 480 picture, the panels
// drawn into it each frame (the menu bar, the system-style dialogs), the
// player's input it takes first, and a headless path that runs its frames
// without a window so that tests can drive menus and dialogs. Only modules of
// platform/ and ui/ include ImGui (the panels are ui/'s); the layers above
// hand panels and data in.
#pragma once

#include <cstdint>

// A panel draws its ImGui widgets; it runs inside every frame of the layer.
using ImguiPanel = void (*)();

// Opens the layer without a window: frames run on the input the tests give.
// Opening an open layer does nothing.
void open_imgui_headless();
// Closes the layer, of either kind, and forgets its panels.
void close_imgui_layer();
bool imgui_layer_is_open();

// Panels, drawn in the order added; adding a panel twice keeps one.
void add_imgui_panel(ImguiPanel panel);
void remove_imgui_panel(ImguiPanel panel);
// A panel that changes only with the player's input (the menu bar): while
// only such panels are up and no menu is open, the layer asks for no frames
// of its own.
void set_imgui_panel_resting(ImguiPanel panel);
// Whether the window should show a new frame of the layer although the
// picture did not change: input came, a panel came or went, the last frame
// drew something new, or a menu or a dialog is up and a while has passed.
bool imgui_layer_wants_frame();
// While set, the frames drawn are a probe's: they leave the frames asked for
// and the input not yet seen as they were.
void set_imgui_probe_frame(bool probe);

// Runs one frame: the panels, then, with a renderer, draws what they made.
// This is the overlay hook's body (platform/hooks.h draw_overlay); a null
// renderer runs the frame headless. Does nothing while the layer is closed.
void draw_imgui_overlay(void* renderer);
// Runs one frame for the input that came without drawing it; true when it
// made a drawing other than the last frame's, which the window should then show.
bool run_imgui_frame_unshown();
int imgui_frames_run();

// Input in picture coordinates, fed by the display backend or a test.
// button: 0 left, 1 right.
void imgui_mouse_position(int x, int y);
void imgui_mouse_button(int button, bool down);
// Whether a press came that no frame has seen yet: its release should wait
// for one, or the press and release fall into one frame.
bool imgui_press_unseen();
// A key of platform/window.h's KeyCode, with Ctrl, Shift and Alt as keys.
void imgui_key(int key, bool down);
void imgui_typed_char(unsigned character);

// Whether the last frame's widgets want the input: the pointer is over one
// of them or a menu or dialog is open. The game's windows do not get what
// the layer takes.
bool imgui_wants_mouse();
// Whether the pointer's moves are the layer's alone: a menu or a dialog is up.
// Otherwise they reach the game's windows too, wherever the last frame had
// the pointer (the menu bar's own rows are the display's to keep from them).
bool imgui_holds_pointer();
bool imgui_wants_keyboard();

// The host's side of a real window (the SDL backend installs these).
struct ImguiHostRenderer {
    // Opens the host's part once the context stands.
    void (*init)() = nullptr;
    // Starts the host's part of a frame (its own input and timing).
    void (*new_frame)() = nullptr;
    // Draws the frame's output with the renderer given.
    void (*render)(void* renderer) = nullptr;
    // Closes the host's part.
    void (*shutdown)() = nullptr;
};
// Opens the layer for a host renderer (used by the SDL backend).
void open_imgui_for_host(const ImguiHostRenderer& host);

// Back to closed, no panels (tests).
void reset_imgui_layer();
