// The button sets of the program's message box, the answers of its special
// sets, and the looks of a drawn button; the question box puts its questions
// with these.
#pragma once

// Button sets of the program's message box.
enum BoxType : int {
    BOX_TYPE_OK = 0,
    BOX_TYPE_YES_NO_CANCEL = 3,
    BOX_TYPE_YES_NO = 4,
    BOX_TYPE_YES_NO_ALT = 9999,
    BOX_TYPE_ARTILLERY_OR_COMBAT = 10090,  // "Just Artillery" / "Just Combat"
    BOX_TYPE_ARTILLERY_OR_BOTH = 10091,    // "Just Artillery" / "Both Units"
};

// The answers of the special button sets.
inline constexpr int CHOICE_JUST_ARTILLERY = 2345;
inline constexpr int CHOICE_JUST_COMBAT = 2346;
inline constexpr int CHOICE_BOTH_UNITS = 2347;

// Look flags of a drawn button.
inline constexpr int BUTTON_UP = 1;
inline constexpr int BUTTON_PRESSED = 2;
inline constexpr int BUTTON_FOCUSED = 4;
