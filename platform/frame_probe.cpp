// The frame probe: a signal asks, the next look for input answers with files.
#include "platform/frame_probe.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/paths.h"
#include "platform/window.h"

namespace {

// Empty until the install step finds a folder name; while it is empty, service_frame_probe does
// nothing.
std::string g_folder;
// Shared between the handler and the program's normal flow, hence the one plain type a signal
// handler may write. It is a flag, not a count: several signals before the next service get one
// answer.
volatile std::sig_atomic_t g_asked = 0;

void on_signal(int)
{
    // Allocating and writing files are not allowed inside a signal handler, so the work waits for
    // service_frame_probe.
    g_asked = 1;
}

std::string picture_file(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    // A binary PPM: the text header, then red, green and blue as one byte each. A pixel 0x00123456
    // becomes 12 34 56 in hex; its top byte is dropped. The header takes width and height as
    // given, so pixels must hold width * height entries.
    std::string out = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    out.reserve(out.size() + pixels.size() * 3);
    for (const std::uint32_t p : pixels) {
        out.push_back(static_cast<char>((p >> 16) & 0xFF));
        out.push_back(static_cast<char>((p >> 8) & 0xFF));
        out.push_back(static_cast<char>(p & 0xFF));
    }
    return out;
}

bool write_text(const std::string& name, const std::string& text)
{
    std::string error;
    return write_file_atomically(g_folder + "/" + name, text.data(), text.size(), &error);
}

}  // namespace

bool install_frame_probe_from_environment()
{
    const char* folder = std::getenv("IRONVALE_FRAME_PROBE");
    if (!folder || !folder[0]) {
        return false;
    }
    g_folder = folder;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // System calls the signal interrupts are resumed. Without this a file transfer could stop with
    // EINTR, which transfer_all in guarded_file.cpp counts as a failure.
    action.sa_flags = SA_RESTART;
    return sigaction(SIGUSR1, &action, nullptr) == 0;
}

std::string frame_probe_state_text()
{
    std::string s;
    auto line = [&s](const char* key, const std::string& value) { s += std::string(key) + " " + value + "\n"; };
    line("frames", std::to_string(display_frames_presented()));
    line("window_frames", std::to_string(display_window_frames()));
    line("picture_offset", std::to_string(display_picture_offset()));
    line("menu_open", host_hooks.menu_open() ? "1" : "0");
    line("menu_locked", host_hooks.menu_locked() ? "1" : "0");
    line("system_cursor", std::to_string(system_cursor_visible()));
    line("title", get_window_text(get_main_window()));
    line("windows", shown_window_classes());
    host_hooks.describe_for_probe(&s);
    // Layers count from 1. One with an empty box gets no line, and the lines carry no layer
    // number.
    for (int layer = 1; layer <= MAX_DISPLAY_LAYERS; ++layer) {
        const PixelRect b = display_layer_box(layer);
        if (!rect_is_empty(b)) {
            line("layer", std::to_string(b.left) + " " + std::to_string(b.top) + " " + std::to_string(b.right) + " " +
                              std::to_string(b.bottom) + " " + std::to_string(display_layer_pixels_drawn(layer)));
        }
    }
    return s;
}

void service_frame_probe()
{
    if (!g_asked || g_folder.empty()) {
        return;
    }
    // Cleared before the work, so that a signal arriving during it asks for another answer at the
    // next call instead of being lost.
    g_asked = 0;
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    PixelRect area;
    // The state after the probe's own frame of the overlay, so that both tell of one moment.
    const bool drawn = display_draw_probe(&pixels, &width, &height, &area);
    std::string state = frame_probe_state_text();
    // Without a drawn picture the state has no picture_area line, which tells the reader that this
    // answer brought no picture.
    if (drawn) {
        state += "picture_area " + std::to_string(area.left) + " " + std::to_string(area.top) + " " +
                 std::to_string(area.right) + " " + std::to_string(area.bottom) + "\n";
        (void)write_text(FRAME_PROBE_PICTURE, picture_file(pixels, width, height));
    }
    (void)write_text(FRAME_PROBE_STATE, state);
    (void)write_text(FRAME_PROBE_ANSWERED, std::to_string(display_frames_presented()) + "\n");
}
