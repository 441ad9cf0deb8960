// The lobby server's options from the settings file and the command line.
#include "lobby/lobby_options.h"

#include <cstring>

#include "data/settings_text.h"
#include "data/text_file.h"

namespace {

// Works out where the lobby listens by layering three sources: the defaults in LobbyOptions, then
// the settings text, then the command line, each overriding the one before. Both sources of a port
// go through the same range check, and the first fault ends the reading.
bool read_port(std::string_view text, int* port)
{
    int value = 0;
    if (!parse_whole_int(text, &value) || value < 0 || value > 65535) {
        return false;
    }
    *port = value;
    return true;
}

}  // namespace

LobbyCommand read_lobby_options(int argc, const char* const* argv, std::string_view settings, LobbyOptions* out,
                                std::string* fault)
{
    // Work goes on in a local copy, so the caller's options change only when the result is Run.
    LobbyOptions options;
    MainSettings main{};
    // The settings are checked before the arguments, so a fault in them is reported even when
    // --help was given.
    if (!parse_settings_text(settings, LOBBY_SETTINGS_FILE, &main, fault)) {
        return LobbyCommand::Fault;
    }
    // An empty address keeps the default, but a port that is present must be readable.
    if (const char* address = find_setting(main, LOBBY_ADDRESS_KEY); address && *address) {
        options.address = address;
    }
    if (const char* port = find_setting(main, LOBBY_PORT_KEY); port && !read_port(port, &options.port)) {
        *fault = std::string(LOBBY_SETTINGS_FILE) + ", section \"main\", key \"" + LOBBY_PORT_KEY + "\": \"" + port +
                 "\" is not a port from 0 to 65535";
        return LobbyCommand::Fault;
    }
    // Arguments act from left to right: "--port 5000 --port 6000" listens on 6000, and --help
    // returns before anything after it is looked at.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return LobbyCommand::Help;
        }
        if (arg == "--port") {
            if (i + 1 >= argc || !read_port(argv[i + 1], &options.port)) {
                *fault = "--port needs a port from 0 to 65535";
                return LobbyCommand::Fault;
            }
            // Steps over the port's value, which would otherwise be taken for an unknown argument.
            ++i;
            continue;
        }
        *fault = "unknown argument \"" + std::string(arg) + "\"";
        return LobbyCommand::Fault;
    }
    *out = options;
    return LobbyCommand::Run;
}

const char* lobby_usage()
{
    // The default address and port are written out here, so they must be kept in step with
    // LOBBY_DEFAULT_ADDRESS and LOBBY_DEFAULT_PORT.
    return "Usage: ironvale_lobby [--port N] [--help]\n"
           "The lobby where players of Ironvale's online game meet and are paired.\n"
           "It listens on the address and port of the settings file ironvale.ini in the\n"
           "folder it starts in (section [main], keys LobbyAddress and LobbyPort), by\n"
           "default 127.0.0.1 and 28470.\n"
           "  --port N   listen on port N instead (0: any free port, shown in the log)\n"
           "  --help     show this text\n"
           "It logs to stderr and stops on SIGINT or SIGTERM.\n";
}
