// The frame window's title: the battle date, the time of day, the side's supply
// and Army morale points and the time left in the part.
#pragma once

#include "platform/types.h"

// The title as last built, where the frame window reads it.
extern char gMainWindowTitle[TXT_LEN];

int update_main_window_title();
