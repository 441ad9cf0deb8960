// The program's version: the internal revision of the error box and the logs,
// and the number the splash, the About box and the help show.
#pragma once

inline constexpr const char* IRONVALE_REVISION = "2.01a";
inline constexpr double IRONVALE_VERSION_NUMBER = 1.01;
