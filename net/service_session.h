// The session with the online service (link kind 5): its start with the
// validation and the network module, the monitor thread that watches the
// connection, the wait for a game, sending and receiving the game messages,
// the other player's leaving and the close. Every call into the module is
// made under one lock; the monitor thread only sets flags and the event, and
// what it asks of the window (the restore, the box of a player gone, the way
// back to the title) is done by the game thread when it next takes the link.
#pragma once

#include <cstdint>

#include "net/service_module.h"
#include "rules/game_message.h"

// The product code the program starts the service with.
inline constexpr const char* SERVICE_PRODUCT_CODE = "IRONVALE";

// What the start answers.
enum ServiceStartResult : int {
    SERVICE_GAME_STARTED = 0,
    SERVICE_FAILED = -1,
    SERVICE_UPDATE_FAILED = -2,
};

// The boxes of the start.
inline constexpr const char* SERVICE_FAILURE_TEXT = "Failure has occured with Internet play.";
inline constexpr const char* SERVICE_NO_VALIDATION_TEXT =
    "KRXValid.dll not found in Windows system folder.\nPlease check your installation before continuing.";
inline constexpr const char* SERVICE_BAD_VALIDATION_TEXT =
    "There was a problem Initializing KRXValid.dll.\nPlease check your installation before continuing.";
inline constexpr const char* SERVICE_NO_NETWORK_TEXT =
    "TolvarNW.dll not found in Window system folder.\nPlease check your installation before continuing.";
inline constexpr const char* SERVICE_BAD_NETWORK_TEXT =
    "There was a problem Initializing TolvarNW.dll.\nPlease check your installation before continuing.";
inline constexpr const char* SERVICE_PLAYER_LOST_TEXT = "Other VORN player lost";
// The box of the update that failed, before the program ends.
inline constexpr const char* SERVICE_UPDATE_FAILED_TEXT =
    "The online service could not bring this program up to date.\nPlease check your installation before continuing.";

// The monitor thread's step and the slices of the wait for a game.
inline constexpr int SERVICE_MONITOR_STEP_MS = 350;
inline constexpr int SERVICE_WAIT_SLICE_MS = 300;

// Clears the session's flags and the stored start (every start begins so).
void VORNResetSession();
// Loads and validates the modules, starts the network module and the monitor
// thread: 0, -1 (the player was told), or the validation's own failure.
int VORNLoadLibraries();
// Starts the session and waits for the service's game: 0 a game started, -1
// failure or none, -2 the update failed, or the validation's other failure
// (after its box).
int InitializeVORN(std::uint32_t main_window, const char* folder, const char* path, const char* product);

// Waits for the service's next game, keeping the screen alive: 1 (ACK) when
// one started, 0 (NAK) when the connection was lost, the wait was cancelled,
// the program is asked to quit, or the monitor thread is not running.
int VORNWaitForNewGame();
// Cancels the wait in course (from the lobby window's Cancel); a cancel
// comes to nothing when no wait runs.
void VORNCancelWait();
// 1 while a wait for a game runs.
int VORNWaiting();

// The session's end: the monitor thread stopped and joined, the network
// module closed and unloaded, the main window restored. Harmless twice.
class CVornSession {
public:
    static int Close();
};

int VORNIsConnected();
int VORNIsGameStarted();
// The first message waiting from players 0 to n-1 into buffer: its size and
// the player's index, or 0 with nothing. A message larger than the buffer is
// read and discarded.
int VORNReceiveMessage(void* buffer, int size, int* player);
int VORNSendMessage(int player, const void* data, int size);
void VORNSetPlayerLeftHandler(void (*handler)());
int VORNGetNumberOfPlayers();
int VORNGetMyPlayerNumber();
int VORNIsHost();
ServiceWindow* VORNGetGatheringPlaceHwnd();
// The gathering-place window minimised (1) or restored (0).
void VORNShowGatheringPlace(int minimised);
// Told on the game thread whenever the gathering-place window comes up (1)
// or goes (0: minimised, or the session closed), so that whoever draws it
// draws it only while it is up.
void set_gathering_place_shown_hook(void (*shown)(int up));
// 1 while the network module is started (between the start and the close).
int VORNSessionOpen();
// 1 while the monitor thread runs.
int VORNMonitorRunning();
// How many messages were discarded: too large, or from a player not in the game.
int VORNDiscardedMessages();

// The game thread's part of what the monitor thread and the module saw: the
// main window restored and focused after a game started, the box of the other
// player gone, the session's end with its game and the way back to the title. Runs at each receive and in the
// wait's slices; the thread it runs on is the caller's.
void service_main_thread_work();

// The link operations of kind 5.
int service_send_message(const GameMessage& message, int slot);
void service_receive_message(GameMessage& out, int& slot);
void service_game_close();
void on_service_player_left();
void register_service_player_left_handler();

// The player slots and the guest flag from the service's player numbers,
// after a game started: slot 0 this machine's number, slot 1 the other's.
void take_service_player_slots();

// Makes the service the transport of kind 5 and its wait the link's way back
// to the next game.
void install_service_link();

void reset_service_session();
