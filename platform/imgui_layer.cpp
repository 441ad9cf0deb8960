// The Dear ImGui context over the 640 x 480 picture, its panels, its input and its frames.
#include "platform/imgui_layer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/reset_registry.h"
#include "platform/window.h"

namespace {

constexpr int kMaxPanels = 16;
constexpr int kMouseButtons = 2;

ImguiPanel g_panels[kMaxPanels];
int g_panel_count = 0;
bool g_open = false;
ImguiHostRenderer g_host;
int g_frames = 0;

// The input as last reported, applied at the start of each frame; a press
// that came and went between two frames still counts as held for one frame.
int g_mouse_x = -1;
int g_mouse_y = -1;
bool g_button_held[kMouseButtons];
bool g_button_pressed[kMouseButtons];
bool g_wants_mouse = false;
bool g_wants_keyboard = false;

// Which frames the layer still needs: one after input or a change of its
// panels, more while the last one drew something new (a menu opened by a
// click shows a frame later), and a steady few while a menu or a dialog is up.
bool g_resting[kMaxPanels];
bool g_frame_asked = false;
std::uint64_t g_last_drawing = 0;
bool g_drawing_changed = false;
bool g_busy = false;
bool g_popup_open = false;
bool g_probe_frame = false;
std::uint32_t g_last_frame_tick = 0;
constexpr std::uint32_t kBusyFrameMs = 50;

// A digest of what a frame drew: the vertices, indices and commands of every list.
std::uint64_t digest_drawing(const ImDrawData* data)
{
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* bytes, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < size; ++i) {
            h = (h ^ p[i]) * 1099511628211ull;
        }
    };
    if (!data) {
        return h;
    }
    for (int i = 0; i < data->CmdListsCount; ++i) {
        const ImDrawList* list = data->CmdLists[i];
        mix(list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        mix(list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            mix(&cmd.ClipRect, sizeof cmd.ClipRect);
            mix(&cmd.ElemCount, sizeof cmd.ElemCount);
        }
    }
    return h;
}

// The keys that widgets use, by our key codes.
void map_keys(ImGuiIO& io)
{
    io.KeyMap[ImGuiKey_Tab] = KEY_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = KEY_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = KEY_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = KEY_UP;
    io.KeyMap[ImGuiKey_DownArrow] = KEY_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = KEY_PAGE_UP;
    io.KeyMap[ImGuiKey_PageDown] = KEY_PAGE_DOWN;
    io.KeyMap[ImGuiKey_Home] = KEY_HOME;
    io.KeyMap[ImGuiKey_End] = KEY_END;
    io.KeyMap[ImGuiKey_Insert] = KEY_INSERT;
    io.KeyMap[ImGuiKey_Delete] = KEY_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = KEY_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = KEY_SPACE;
    io.KeyMap[ImGuiKey_Enter] = KEY_RETURN;
    io.KeyMap[ImGuiKey_Escape] = KEY_ESCAPE;
    io.KeyMap[ImGuiKey_A] = 'A';
    io.KeyMap[ImGuiKey_C] = 'C';
    io.KeyMap[ImGuiKey_V] = 'V';
    io.KeyMap[ImGuiKey_X] = 'X';
    io.KeyMap[ImGuiKey_Y] = 'Y';
    io.KeyMap[ImGuiKey_Z] = 'Z';
}

// The look of the game's interface: parchment, wood and brass.
void set_style()
{
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0;
    style.FrameRounding = 0;
    style.PopupRounding = 0;
    ImVec4* c = style.Colors;
    c[ImGuiCol_MenuBarBg] = ImVec4(0.84f, 0.77f, 0.60f, 1.0f);
    c[ImGuiCol_PopupBg] = ImVec4(0.93f, 0.88f, 0.74f, 1.0f);
    c[ImGuiCol_WindowBg] = ImVec4(0.93f, 0.88f, 0.74f, 1.0f);
    c[ImGuiCol_Header] = ImVec4(0.55f, 0.38f, 0.18f, 0.80f);
    c[ImGuiCol_HeaderHovered] = ImVec4(0.62f, 0.45f, 0.20f, 0.90f);
    c[ImGuiCol_HeaderActive] = ImVec4(0.50f, 0.33f, 0.14f, 1.0f);
    c[ImGuiCol_Text] = ImVec4(0.15f, 0.10f, 0.05f, 1.0f);
    c[ImGuiCol_TextDisabled] = ImVec4(0.55f, 0.50f, 0.42f, 1.0f);
    c[ImGuiCol_Border] = ImVec4(0.45f, 0.32f, 0.15f, 1.0f);
    c[ImGuiCol_Separator] = ImVec4(0.60f, 0.48f, 0.28f, 1.0f);
    c[ImGuiCol_CheckMark] = ImVec4(0.35f, 0.22f, 0.08f, 1.0f);
}

void open_context()
{
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the layer's own is written to the player's folders.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(DISPLAY_WIDTH, DISPLAY_HEIGHT);
    set_style();
    g_frames = 0;
    g_wants_mouse = false;
    g_wants_keyboard = false;
    for (int b = 0; b < kMouseButtons; ++b) {
        g_button_held[b] = false;
        g_button_pressed[b] = false;
    }
    g_open = true;
}

void apply_input(ImGuiIO& io)
{
    // The host's own frame start may have set its window's measures; the
    // widgets are placed in the picture's.
    io.DisplaySize = ImVec2(DISPLAY_WIDTH, DISPLAY_HEIGHT);
    io.DisplayFramebufferScale = ImVec2(1, 1);
    io.MousePos = g_mouse_x < 0 ? ImVec2(-FLT_MAX, -FLT_MAX)
                                : ImVec2(static_cast<float>(g_mouse_x), static_cast<float>(g_mouse_y));
    for (int b = 0; b < kMouseButtons; ++b) {
        io.MouseDown[b] = g_button_held[b] || g_button_pressed[b];
        g_button_pressed[b] = false;
    }
    io.KeyCtrl = io.KeysDown[KEY_CONTROL];
    io.KeyShift = io.KeysDown[KEY_SHIFT];
    io.KeyAlt = io.KeysDown[KEY_ALT];
}

}  // namespace

void open_imgui_headless()
{
    if (g_open) {
        return;
    }
    open_context();
    g_host = {};
    ImGuiIO& io = ImGui::GetIO();
    map_keys(io);
    // A frame needs a built font atlas; nothing is drawn from it.
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    static unsigned char no_texture = 0;
    io.Fonts->SetTexID(&no_texture);
}

void open_imgui_for_host(const ImguiHostRenderer& host)
{
    if (g_open) {
        return;
    }
    open_context();
    g_host = host;
    if (g_host.init) {
        g_host.init();
    }
    // After the host's part, which sets a key map of its own.
    map_keys(ImGui::GetIO());
}

void close_imgui_layer()
{
    if (!g_open) {
        return;
    }
    if (g_host.shutdown) {
        g_host.shutdown();
    }
    g_host = {};
    ImGui::DestroyContext();
    g_open = false;
    g_panel_count = 0;
    g_frame_asked = false;
    g_drawing_changed = false;
    g_busy = false;
    g_popup_open = false;
}

bool imgui_layer_is_open()
{
    return g_open;
}

void add_imgui_panel(ImguiPanel panel)
{
    for (int i = 0; i < g_panel_count; ++i) {
        if (g_panels[i] == panel) {
            return;
        }
    }
    if (panel && g_panel_count < kMaxPanels) {
        g_resting[g_panel_count] = false;
        g_panels[g_panel_count++] = panel;
        g_frame_asked = true;
    }
}

void remove_imgui_panel(ImguiPanel panel)
{
    for (int i = 0; i < g_panel_count; ++i) {
        if (g_panels[i] == panel) {
            for (int j = i + 1; j < g_panel_count; ++j) {
                g_panels[j - 1] = g_panels[j];
                g_resting[j - 1] = g_resting[j];
            }
            --g_panel_count;
            g_frame_asked = true;
            return;
        }
    }
}

namespace {

// One frame of the panels; with a host frame, the host's time and size; with
// a renderer, drawn.
void run_frame(bool host_frame, void* renderer)
{
    ImGuiIO& io = ImGui::GetIO();
    if (g_host.new_frame && host_frame) {
        g_host.new_frame();
    } else {
        io.DeltaTime = 1.0f / 60.0f;
    }
    // A probe's frame leaves the window's schedule and the input as it found them.
    const bool probe = g_probe_frame;
    bool pressed[kMouseButtons];
    std::copy(g_button_pressed, g_button_pressed + kMouseButtons, pressed);
    apply_input(io);
    ImGui::NewFrame();
    // Asked from here on (a panel that comes or goes while the panels draw) is the next frame's.
    if (!probe) {
        g_frame_asked = false;
    }
    // A panel may remove itself while it draws; the copy keeps the walk sound.
    ImguiPanel panels[kMaxPanels];
    const int count = g_panel_count;
    for (int i = 0; i < count; ++i) {
        panels[i] = g_panels[i];
    }
    for (int i = 0; i < count; ++i) {
        panels[i]();
    }
    // An open menu keeps the keys: Escape closes it instead of reaching the game.
    const bool popup_open = ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopup);
    g_popup_open = popup_open;
    ImGui::Render();
    g_wants_mouse = io.WantCaptureMouse;
    g_wants_keyboard = io.WantCaptureKeyboard || popup_open;
    ++g_frames;
    if (probe) {
        std::copy(pressed, pressed + kMouseButtons, g_button_pressed);
    } else {
        const std::uint64_t drawing = digest_drawing(ImGui::GetDrawData());
        g_drawing_changed = drawing != g_last_drawing;
        g_last_drawing = drawing;
        g_busy = popup_open || g_wants_keyboard;
        for (int i = 0; i < g_panel_count; ++i) {
            g_busy = g_busy || !g_resting[i];
        }
        g_last_frame_tick = get_tick_count();
    }
    if (renderer && g_host.render) {
        g_host.render(renderer);
    }
}

}  // namespace

void draw_imgui_overlay(void* renderer)
{
    if (g_open) {
        run_frame(renderer != nullptr, renderer);
    }
}

bool run_imgui_frame_unshown()
{
    if (!g_open) {
        return false;
    }
    run_frame(g_host.new_frame != nullptr, nullptr);
    return g_drawing_changed;
}

int imgui_frames_run()
{
    return g_frames;
}

void set_imgui_panel_resting(ImguiPanel panel)
{
    for (int i = 0; i < g_panel_count; ++i) {
        if (g_panels[i] == panel) {
            g_resting[i] = true;
        }
    }
}

void set_imgui_probe_frame(bool probe)
{
    g_probe_frame = probe;
}

bool imgui_layer_wants_frame()
{
    if (!g_open) {
        return false;
    }
    return g_frame_asked || g_drawing_changed || (g_busy && get_tick_count() - g_last_frame_tick >= kBusyFrameMs);
}

void imgui_mouse_position(int x, int y)
{
    g_frame_asked = g_frame_asked || x != g_mouse_x || y != g_mouse_y;
    g_mouse_x = x;
    g_mouse_y = y;
}

void imgui_mouse_button(int button, bool down)
{
    if (button < 0 || button >= kMouseButtons) {
        return;
    }
    g_button_held[button] = down;
    g_frame_asked = true;
    if (down) {
        g_button_pressed[button] = true;
    }
}

void imgui_key(int key, bool down)
{
    if (!g_open || key < 0 || key >= KEY_COUNT) {
        return;
    }
    ImGui::GetIO().KeysDown[key] = down;
    g_frame_asked = true;
}

void imgui_typed_char(unsigned character)
{
    if (g_open && character) {
        ImGui::GetIO().AddInputCharacter(character);
        g_frame_asked = true;
    }
}

bool imgui_press_unseen()
{
    for (const bool pressed : g_button_pressed) {
        if (pressed) {
            return true;
        }
    }
    return false;
}

bool imgui_holds_pointer()
{
    if (!g_open) {
        return false;
    }
    bool dialog = false;
    for (int i = 0; i < g_panel_count; ++i) {
        dialog = dialog || !g_resting[i];
    }
    return dialog || g_popup_open;
}

bool imgui_wants_mouse()
{
    return g_open && g_wants_mouse;
}

bool imgui_wants_keyboard()
{
    return g_open && g_wants_keyboard;
}

void reset_imgui_layer()
{
    close_imgui_layer();
    g_mouse_x = -1;
    g_mouse_y = -1;
    g_frames = 0;
}
RESET_ENTRY(reset_imgui_layer);
