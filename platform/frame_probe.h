// The frame probe: on a signal, the running program writes what its window
// should show now (the picture composed afresh with its layers, converted,
// and the overlay drawn over it, at the window's own size) and a few lines of
// its state into a folder, so that a test driving the real window can compare
// that with what the X screen shows. Off unless IRONVALE_FRAME_PROBE names the
// folder.
#pragma once

#include <string>

// Reads IRONVALE_FRAME_PROBE and, when it names a folder, answers SIGUSR1 from
// then on. Returns whether the probe is on.
bool install_frame_probe_from_environment();
// Writes the probe's files when one was asked for since the last call; the
// display calls it whenever it looks for input.
void service_frame_probe();
// The files of an answer, in the folder given: "frame.ppm" (the window's
// picture), "state.txt" (key and value lines: the frames presented, the
// frames the window showed, the picture's offset under the menu bar, whether a menu is open, whether the
// system pointer shows, the frame's title, the shown windows' classes, each layer's box with how many of
// its pixels differ from the frame under it, the picture's area in the
// window), and "answered" written last.
inline constexpr const char* FRAME_PROBE_PICTURE = "frame.ppm";
inline constexpr const char* FRAME_PROBE_STATE = "state.txt";
inline constexpr const char* FRAME_PROBE_ANSWERED = "answered";

// The probe's state lines for tests without a signal (the same text).
std::string frame_probe_state_text();
