// The link between two machines over a serial line (link kind 6): the port
// opened from the modem settings, the modem set up and the call dialled or
// answered, then the packets of the line with their good and bad replies, a
// packet sent again until it is answered good (at most 12 tries) and a
// repeated one answered and dropped. The game messages ride in the packets
// (modem_packet.h); the chat mode's lines, the version check, the keep-alive
// and the goodbye are packets of their own. One thread of the link's own
// keeps the line: it answers every packet at once, whatever the game is doing,
// and hands what arrived to the game thread through a locked queue. A line
// gone quiet, a pulled cable or a lost carrier ends the link; the game thread
// hears of it and ends the game.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/modem_config.h"
#include "net/serial_port.h"
#include "rules/game_message.h"

// The version text both machines must show.
inline constexpr const char* MODEM_VERSION_TEXT = "Test1.01";
inline constexpr int MODEM_SEND_TRIES = 12;

// The link's times in milliseconds; tests shorten them.
struct ModemLinkTimes {
    int reply_ms = 3000;         // a packet unanswered this long is sent again
    int quiet_ms = 15000;        // nothing heard this long: the line is gone
    int keep_alive_ms = 1000;    // an idle line says it is still there this often
    int partial_ms = 500;        // the rest of a packet begun must come within this
    int connect_ms = 60000;      // the modem's call and the other machine's version check
    int hang_up_wait_ms = 2000;  // each of the three waits before a modem hangs up
};

// What the link hands to the game thread.
enum ModemEventKind : int {
    MODEM_EVENT_MESSAGE = 0,  // a game message from the other machine
    MODEM_EVENT_CHAT_START,   // the other machine opened the chat mode
    MODEM_EVENT_CHAT_PIECE,   // a piece of its chat text: position and text
    MODEM_EVENT_CHAT_END,     // it closed the chat mode
    MODEM_EVENT_REFUSED,      // a packet or message of it was refused: the reason
    MODEM_EVENT_FILE,         // a file sent whole: its kind, name (text) and bytes
    MODEM_EVENT_ENDED,        // the link is over: code and text say why
};
struct ModemEvent {
    int kind = MODEM_EVENT_MESSAGE;
    GameMessage message{};
    int position = 0;
    int code = 0;  // for an end: a modem error code, 0 when the other machine said goodbye
    std::string text;
    int file_kind = 0;  // SAVED_GAME_PACKET or STANDARD_SCENARIO_PACKET
    std::vector<std::uint8_t> file;
};

// One end of the line, over a port already open (and its modem connected).
class ModemLink {
public:
    ModemLink(SerialPort port, const ModemLinkTimes& times, int check_carrier);
    ~ModemLink();
    ModemLink(const ModemLink&) = delete;
    ModemLink& operator=(const ModemLink&) = delete;

    // Waits until the other machine's version text came and matched: 0, or
    // the error code (the link is then over).
    int wait_for_other_machine(const std::atomic<int>* cancel = nullptr);
    // Queues a game message (its pieces go in order): 0, or -1 once the link is over.
    int send_message(const GameMessage& message);
    // A chat text (at most 85 characters) in pieces of 18, each with its
    // start position + 1 in its first byte; the chat mode's start and end.
    int send_chat_text(const char* text);
    int send_chat_start();
    int send_chat_end();
    // A scenario or a saved game sent whole under its plain name (see
    // modem_packet.h): 0, or -1 for a name that is not plain, a file too long
    // or a link that is over.
    int send_file(int kind, const char* name, const std::vector<std::uint8_t>& bytes);
    // The next event, or false when none waits.
    bool take_event(ModemEvent* out);
    // Waits up to ms for an event to come.
    void wait_for_event(int ms);
    // 1 while the link is up.
    int up() const;
    // Packets refused and repeats dropped since the start.
    int refused_packets() const;
    int repeated_packets() const;
    // Says goodbye (a DISCONNECT_PACKET, answered or not within a second) and
    // stops the thread; the port is given back to close or hang up.
    SerialPort finish();

    struct State;

private:
    std::unique_ptr<State> state_;
};

// ---- the link kind ----
// The start-up reset: no line open, the logs' first entries written (when
// they are switched on), the settings read from "modem.cfg" of the folder or
// created with the defaults, the queue of answers emptied.
void initialize_modem_link(const char* folder);

// Opens the line of the settings in force: the port, and unless it is a
// direct cable the modem's initialisation and the answer (answers 1) or the dial;
// then the version check. 0, or a modem error code with the reason in *error.
int open_modem_line(const ModemConfig& config, int answers, const ModemLinkTimes& times, std::string* error);
// 1 while the line is open.
int modem_line_open();
ModemLink* modem_line();
void set_modem_link_times(const ModemLinkTimes& times);
ModemLinkTimes modem_link_times();

// The host's or the guest's side of a game over the line (the host answers
// the call, the guest dials): the link kind set, the game between two machines begun.
// 0, or -1 with the player told why.
int host_modem_game();
int join_modem_game();
// The same in three steps, for a caller that shows a waiting box meanwhile:
// the call begins on a thread of its own; its progress reads 1 while it goes
// on, 2 once the line is up, -1 when it failed; finish takes the line into
// the game (0), or, cancelled or failed, closes it (-1; a failure is told).
void begin_modem_game(int answers);
int modem_game_progress();
int finish_modem_game(int cancelled);

// Sends the file at the host path to the other machine under its plain name:
// kind SAVED_GAME_PACKET for a saved game, STANDARD_SCENARIO_PACKET for a
// scenario. 0, or -1 with the reason.
int send_file_over_line(int kind, const char* host_path, const char* name, std::string* error);
// Where a file that came is written: the saved-game or the scenario folder,
// under its plain name, whole through a temporary or not at all. 0, or -1
// with the reason (the player is told by the caller).
int store_received_file(int kind, const char* name, const std::vector<std::uint8_t>& bytes, std::string* error);

// Ends the game over the line: the goodbye said, the modem hung up (unless
// the settings say only to close), the port closed, the queue of answers
// emptied, the game back at one machine.
void end_modem_game();

// The transport of link kind 6 and its answer exchange, put into the switch.
void install_modem_link();

void reset_modem_link();
