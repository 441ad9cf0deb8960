// Stand-ins for the map window and the overview window that note the redraw
// requests they get, for the tests of the view code that asks for them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/window.h"
#include "view/map_painting.h"
#include "view/map_view.h"

// While it stands, map_window_handle and hwndOverview are its two windows.
// Each request is a line: "map N" and "overview N" for a redraw message with
// N, "overview painted" for the paint of an invalidated overview (taken by
// take()). The map window answers a redraw by filling the screen buffer's map
// view box with kMapRedrawInk and showing it, so that what is drawn after it
// shows on top.
class RedrawRecorder {
public:
    static constexpr std::uint8_t kMapRedrawInk = 77;

    RedrawRecorder()
    {
        lines().clear();
        (void)register_window_class("RecordingMapWindow", map_procedure, 0, 0);
        (void)register_window_class("RecordingOverviewWindow", overview_procedure, 0, 0);
        map_window_handle =
            create_window("RecordingMapWindow", "", WINDOW_VISIBLE, 0, 0, 640, 440, NO_WINDOW, MAP_WINDOW_ID, 0);
        hwndOverview = create_window("RecordingOverviewWindow", "", WINDOW_VISIBLE, 300, 40, 92, 72, NO_WINDOW, 0, 0);
        validate_window(hwndOverview);
    }
    ~RedrawRecorder()
    {
        destroy_window(map_window_handle);
        destroy_window(hwndOverview);
        map_window_handle = NO_WINDOW;
        hwndOverview = NO_WINDOW;
    }
    RedrawRecorder(const RedrawRecorder&) = delete;
    RedrawRecorder& operator=(const RedrawRecorder&) = delete;

    // The requests since the last take, the overview's owed paint last.
    std::vector<std::string> take()
    {
        update_window(hwndOverview);
        std::vector<std::string> taken;
        taken.swap(lines());
        return taken;
    }

private:
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> kept;
        return kept;
    }
    static LParam map_procedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
    {
        if (message != MSG_MAP_REDRAW) {
            return default_window_procedure(window, message, wparam, lparam);
        }
        lines().push_back("map " + std::to_string(wparam));
        if (screen_buffer) {
            for (int y = map_view_y; y < map_view_y + map_view_bottom && y < SCREEN_ROWS; ++y) {
                std::memset(screen_buffer + static_cast<std::ptrdiff_t>(y) * SCREEN_PITCH + map_view_x, kMapRedrawInk,
                            static_cast<std::size_t>(map_view_right));
            }
            blit_back_buffer_to_screen();
        }
        return 0;
    }
    static LParam overview_procedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
    {
        if (message == MSG_MAP_REDRAW) {
            lines().push_back("overview " + std::to_string(wparam));
            return 0;
        }
        if (message == MSG_PAINT) {
            lines().push_back("overview painted");
        }
        return default_window_procedure(window, message, wparam, lparam);
    }
};
