// The online service's module as the game calls it: the validation entry and
// the network entries, each a call of a table, and the source that hands the
// tables out. The program's own module (the lobby client) is compiled in and
// is the source unless a test puts another; nothing is loaded by name.
#pragma once

#include <cstdint>

// The service's gathering-place window: the module draws it; the game only
// minimises it while a game runs and restores it afterwards.
struct ServiceWindow {
    int minimised = 0;
};

// The validation entry: the product code, the address text (16 bytes, given
// as "XXX.XXX.XXX.XXX"), the two values it hands to the network's start, the
// program's folder and path, and the main window's handle. 0 success, -1
// failure, -2 the service failed to update the program; others are failures.
struct ServiceValidation {
    int (*KRXValidate)(const char* product, char* address, int* value_a, int* value_b, const char* folder,
                       const char* path, std::uint32_t main_window) = nullptr;
};

// The network entries, in the order they are looked up; all must be there.
struct ServiceNetwork {
    int (*InitializeDLL)(const char* address, int value_a, int value_b) = nullptr;  // non-zero: started
    int (*CloseDLL)() = nullptr;
    // -1 the connection is lost, 1 a game runs, others connected without a game.
    int (*CheckGameConnectStatus)() = nullptr;
    int (*GameClose)() = nullptr;
    int (*CheckForAnyTCPMessage)() = nullptr;  // 0 when messages may be waiting
    // The size of the message waiting from the player (0 or less: none).
    int (*PeekForTCPMessage)(void* buffer, int size, int player) = nullptr;
    int (*GetNumberOfPlayers)(int which) = nullptr;
    int (*SendTCPMessage)(const void* data, int size) = nullptr;
    int (*SendTCPPointMessage)(int player, const void* data, int size) = nullptr;
    // The bytes read of the player's first waiting message (more than 0 on
    // success); a message longer than size is taken off the queue all the same.
    int (*RecvTCPMessage)(void* buffer, int size, int player) = nullptr;
    const char* (*GetPlayerXName)(int player) = nullptr;
    int (*GetMyPlayerNumber)() = nullptr;
    int (*GetGameOption)(int option) = nullptr;
    int (*TellMeGameMessReceived)(void (*handler)()) = nullptr;
    int (*FreeGameMessageBuffer)() = nullptr;
    int (*PingTime)(int player) = nullptr;
    int (*TellMeSpecialChatReceived)(void (*handler)()) = nullptr;
    // Registers the handler the module calls, from any thread, when the
    // other player leaves.
    int (*TellMePlayerLeftGame)(int which, void (*handler)(), int, int) = nullptr;
    ServiceWindow* (*GetGatheringPlaceHwnd)() = nullptr;
};

// Where the tables come from. A load answers null when the module is not
// there; an unload follows each load that answered.
struct ServiceModuleSource {
    const ServiceValidation* (*load_validation)() = nullptr;
    void (*unload_validation)() = nullptr;
    const ServiceNetwork* (*load_network)() = nullptr;
    void (*unload_network)() = nullptr;
};

// Puts the source; null puts the program's own module back.
void set_service_module_source(const ServiceModuleSource* source);
const ServiceModuleSource& service_module_source();
