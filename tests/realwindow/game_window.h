// The built program running in its real window under the test's X server,
// in a game folder of its own, driven by real input at the points of its
// 640 x 480 picture, and asked through the frame probe what its window should
// show, to be compared with what the X screen shows.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

#include "x_screen.h"

// The probe's answer: the window's picture as the program would draw it now, and its state lines.
struct ProbeAnswer {
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    std::multimap<std::string, std::string> state;
    std::string value(const std::string& key) const;
    int count(const std::string& key) const { return static_cast<int>(state.count(key)); }
    // The boxes up over the frame that show a picture of their own (more than
    // a tenth of their pixels differ from the frame beneath; an undrawn one shows the frame).
    int drawn_boxes() const;
};

class GameWindow {
public:
    // Starts the program with its switches (the intro skipped), with the
    // settings file's text given (none when empty), on the X display named
    // (DISPLAY's when null), and waits for its window.
    explicit GameWindow(const std::vector<std::string>& switches = {}, const std::string& settings = {},
                        const char* display_name = nullptr);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    bool started() const { return started_; }
    const std::string& failure() const { return failure_; }
    const std::filesystem::path& folder() const { return folder_; }
    XScreen& x() { return x_; }
    int scale() const { return scale_; }

    // Real input at a point of the picture (below the menu bar where one is shown).
    void click(int x, int y, int button = 1);
    void move(int x, int y);
    void move_overlay(int x, int y);
    // A press at the first point, the pointer moved in steps to the second
    // with the button held, and the release there.
    void drag(int x0, int y0, int x1, int y1, int steps, int button = 1);
    // At a point of the overlay, which covers the whole picture area (the menu bar's row is 0).
    void click_overlay(int x, int y);
    void key(const char* name, bool control = false, bool shift = false) { x_.key(name, control, shift); }
    void type(const std::string& text) { x_.type(text); }

    // Asks the probe; false when the program did not answer within the time.
    bool probe(ProbeAnswer* answer, int timeout_ms = 3000);
    // Asks the probe until its answer passes the test given or the time is up.
    bool wait_for(bool (*passes)(const ProbeAnswer&), ProbeAnswer* answer, int timeout_ms = 5000);
    // Whether the X screen shows what the program would draw now, within about
    // a second of no further input; on a miss it writes both pictures into the
    // build's screens folder as real-window-<name>-shown/-drawn.png and says where they differ.
    bool shows_what_it_draws(const std::string& name, std::string* why, ProbeAnswer* last = nullptr);
    // The X screen's picture area, written as real-window-<name>.png for a look.
    void write_screen(const std::string& name);
    bool running() const;
    // The pixels of the picture's box (x, y, width, height in picture points) from an answer.
    std::vector<std::uint32_t> picture_box(const ProbeAnswer& answer, int x, int y, int width, int height) const;

private:
    bool locate_window();
    std::filesystem::path folder_;
    std::filesystem::path probe_folder_;
    pid_t pid_ = -1;
    bool started_ = false;
    std::string failure_;
    XScreen x_;
    XScreenBox window_;
    XScreenBox area_;
    int scale_ = 1;
    int picture_offset_ = 0;
};
