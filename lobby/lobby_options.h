// The lobby server's command line and settings: where it listens.
#pragma once

#include <string>
#include <string_view>

#include "net/lobby_frames.h"

// The game's settings file, read from the folder the lobby starts in.
inline constexpr const char* LOBBY_SETTINGS_FILE = "ironvale.ini";

struct LobbyOptions {
    std::string address = LOBBY_DEFAULT_ADDRESS;
    int port = LOBBY_DEFAULT_PORT;  // 0: any free port
};

enum class LobbyCommand { Run, Help, Fault };

// The options from the settings text (section "main", keys LobbyAddress and
// LobbyPort; "" when there is no file) and then the command line (--port N,
// --help). Fault with the setting or argument named in fault.
LobbyCommand read_lobby_options(int argc, const char* const* argv, std::string_view settings, LobbyOptions* out,
                                std::string* fault);
const char* lobby_usage();
