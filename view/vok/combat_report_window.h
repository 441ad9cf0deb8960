// The vok combat report's window over the battle screen: the report picture
// with each side's losses, morale and supply, the leaders hit and the units
// that fought, its OK button and keys, and the battle view's run of the
// report screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap_font.h"
#include "platform/window.h"

inline constexpr const char* COMBAT_REPORT_PICTURE = "comb_rpt.lbm";
inline constexpr int COMBAT_REPORT_WIDTH = 260;
inline constexpr int COMBAT_REPORT_HEIGHT = 163;
// The private redraw message of the report.
inline constexpr unsigned MSG_COMBAT_REPORT_REDRAW = MSG_USER + 259;
inline constexpr int COMBAT_REPORT_OK = 871;

LParam VOKCombatReportWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// The report drawn from gCombatReport with its top-left pixel at (x, y) of a
// 640-pitch buffer; the picture's place is left plain while it is not loaded.
void draw_combat_report(std::uint8_t* buffer, int x, int y);
// The lines that name the units that fought, drawn under the figures from
// x 20 to short of the OK button and above the frame: "Attacker: " and the
// attacker's name, then "Defender: " or "Defenders: " and the defenders'
// names, the second on a line of its own when both do not fit one; each
// wrapped to the width. None for a record that names no unit.
inline constexpr int COMBAT_REPORT_NAMES_LEFT = 20;
inline constexpr int COMBAT_REPORT_NAMES_RIGHT = 214;
inline constexpr int COMBAT_REPORT_NAMES_BOTTOM = 158;
std::vector<std::string> combat_report_name_lines(const BitmapFont* font, int width);

// The battle view's showing of the report: to screen state 991, the wait of
// its window, and back to the screen state in force before, with the map's
// hex-information overlay kept.
void run_combat_report_screen();

void reset_combat_report_window();
