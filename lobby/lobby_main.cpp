// ironvale_lobby: the lobby server where players of the online game meet.
// It takes its address and port from the game's settings file
// "ironvale.ini" in the folder it starts in (section "main", keys
// LobbyAddress and LobbyPort), with the loopback address and port 28470
// when they are missing; --port overrides the port. It logs to stderr.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "lobby/lobby_options.h"
#include "lobby/lobby_server.h"

namespace {

void log_line(const std::string& line)
{
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::tm parts{};
    gmtime_r(&now, &parts);
    (void)std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &parts);
    (void)std::fprintf(stderr, "%s ironvale_lobby: %s\n", stamp, line.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    LobbyOptions options;
    std::string settings;
    {
        std::ifstream file(LOBBY_SETTINGS_FILE, std::ios::binary);
        if (file) {
            std::ostringstream text;
            text << file.rdbuf();
            settings = text.str();
        }
    }
    std::string fault;
    const LobbyCommand command = read_lobby_options(argc, argv, settings, &options, &fault);
    if (command == LobbyCommand::Help) {
        (void)std::fputs(lobby_usage(), stdout);
        return 0;
    }
    if (command == LobbyCommand::Fault) {
        (void)std::fprintf(stderr, "ironvale_lobby: %s\n%s", fault.c_str(), lobby_usage());
        return 2;
    }
    LobbyServer server(log_line);
    if (!server.listen(options.address, options.port, &fault)) {
        log_line(fault);
        return 1;
    }
    server.stop_on_signals();
    log_line("listening on " + options.address + ":" + std::to_string(server.port()));
    server.run();
    return 0;
}
