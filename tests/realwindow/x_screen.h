// The X server as a player's hands and eyes: real pointer and key events
// through the X test extension, the screen read back, and the pointer's
// picture as the server shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct XScreenBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class XScreen {
public:
    // The display of DISPLAY, or the one named.
    explicit XScreen(const char* display_name = nullptr);
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    bool is_open() const { return display_ != nullptr; }
    // The first top-level window whose name starts so, on the root; false when none.
    bool find_window(const char* name_start, XScreenBox* box) const;
    // The names of every top-level window, for a failure's message.
    std::string window_names() const;

    void move_pointer(int x, int y);
    void press_button(int button, bool down);
    void click(int x, int y, int button = 1);
    // A key by its X name ("Return", "Escape", "a", "F1"), with Ctrl or Shift held.
    void key(const char* name, bool control = false, bool shift = false);
    void type(const std::string& text);

    // The screen's pixels in a box, 0x00RRGGBB row by row.
    bool read(const XScreenBox& box, std::vector<std::uint32_t>* pixels) const;
    // Whether the pointer the server shows has any pixel that is not fully transparent.
    bool pointer_shows_a_picture() const;
    void sync() const;

private:
    void* display_ = nullptr;
};
