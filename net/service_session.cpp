// The online service's session: start, monitor thread, wait, messages, close.
#include "net/service_session.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "data/game_state.h"
#include "data/game_types.h"
#include "data/hooks.h"
#include "net/link_switch.h"
#include "net/link_waits.h"
#include "platform/reset_registry.h"
#include "platform/trace_log.h"
#include "platform/window.h"
#include "rules/control_messages.h"
#include "rules/link_kinds.h"
#include "rules/message_layer.h"

namespace {

// Flags the monitor thread and the game thread share.
std::atomic<int> g_game_started{0};
std::atomic<int> g_connected{0};
std::atomic<int> g_stop{0};
// This machine closed the running game: the monitor stops watching it even
// when the service pairs the same players again before it looks.
std::atomic<int> g_game_closed{0};
// What the game thread is to do for the monitor thread and the module.
std::atomic<int> g_restore_pending{0};
std::atomic<int> g_player_left_pending{0};
std::atomic<int> g_cancel{0};
std::atomic<int> g_waiting{0};
std::atomic<int> g_discarded{0};
std::atomic<bool> g_monitor_running{false};

// Every call into the module, from either thread, is made under this lock.
std::mutex g_module_lock;
const ServiceNetwork* g_network = nullptr;
// The source the network module came from, which unloads it.
ServiceModuleSource g_loaded_from;

std::thread g_monitor;

void (*g_gathering_place_shown)(int) = nullptr;

// The stop's wake-up of the monitor thread's pauses.
std::mutex g_pause_lock;
std::condition_variable g_pause_cv;

// new_game_event: set by the monitor thread when a game starts or the
// connection is lost; reset by the wait that takes it.
std::mutex g_event_lock;
std::condition_variable g_event_cv;
bool g_event_set = false;

// The start's arguments.
struct StartArguments {
    std::uint32_t main_window = 0;
    std::string product;
    std::string folder;
    std::string path;
};
StartArguments g_start;

// The most players a peek asks about, whatever the module counts.
constexpr int kMaxPeekPlayers = 16;
// A message too large for the caller's buffer is read into this and dropped;
// a larger one is taken off the module's queue by the read all the same.
constexpr int kDiscardBuffer = 4096;
// Discards in one receive before it gives the rest to the next one.
constexpr int kMaxDiscardsPerReceive = 16;

void trace(const char* text)
{
    tarni_log(TRACE_GENERAL, "%s", text);
}

void signal_new_game_event()
{
    {
        const std::lock_guard<std::mutex> lock(g_event_lock);
        g_event_set = true;
    }
    g_event_cv.notify_all();
}

bool take_new_game_event()
{
    const std::lock_guard<std::mutex> lock(g_event_lock);
    const bool was = g_event_set;
    g_event_set = false;
    return was;
}

bool new_game_event_set()
{
    const std::lock_guard<std::mutex> lock(g_event_lock);
    return g_event_set;
}

// One pause of the monitor thread; false when the stop came meanwhile.
bool monitor_pause()
{
    std::unique_lock<std::mutex> lock(g_pause_lock);
    return !g_pause_cv.wait_for(lock, std::chrono::milliseconds(SERVICE_MONITOR_STEP_MS),
                                [] { return g_stop.load() != 0; });
}

void MonitorThread()
{
    trace("MonitorThread-Birth\n");
    while (!g_stop) {
        if (!VORNIsConnected()) {
            trace("MonitorThread-Disconnect\n");
            g_stop = 1;
            signal_new_game_event();
            break;
        }
        if (VORNIsGameStarted()) {
            trace("MonitorThread-GameStart\n");
            // A close counts for the game watched from here on only.
            g_game_closed = 0;
            signal_new_game_event();
            // The window is the game thread's: it restores it when it next looks.
            g_restore_pending = 1;
            while (!g_stop && !g_game_closed && VORNIsGameStarted()) {
                (void)monitor_pause();
            }
            g_game_closed = 0;
            trace("MonitorThread-GameEnd\n");
        }
        (void)monitor_pause();
    }
    trace("MonitorThread-Death\n");
    g_monitor_running = false;
}

// Stops the monitor thread by its flag and waits for it to end; it never
// blocks in the module, so the wait is at most one pause.
int VORNEndThread()
{
    if (!g_monitor.joinable()) {
        return 1;
    }
    g_stop = 1;
    g_pause_cv.notify_all();
    g_monitor.join();
    trace("VORNEndThread thread terminated AOK\n");
    return 1;
}

void box(const char* caption, const char* text)
{
    show_link_box(caption, text);
}

void unload_network_locked()
{
    if (g_network) {
        g_network = nullptr;
        if (g_loaded_from.unload_network) {
            g_loaded_from.unload_network();
        }
    }
}

// All the network entries, looked up in their order.
bool all_entries(const ServiceNetwork& n)
{
    const void* entries[] = {
        reinterpret_cast<const void*>(n.InitializeDLL),
        reinterpret_cast<const void*>(n.CloseDLL),
        reinterpret_cast<const void*>(n.CheckGameConnectStatus),
        reinterpret_cast<const void*>(n.GameClose),
        reinterpret_cast<const void*>(n.CheckForAnyTCPMessage),
        reinterpret_cast<const void*>(n.PeekForTCPMessage),
        reinterpret_cast<const void*>(n.GetNumberOfPlayers),
        reinterpret_cast<const void*>(n.SendTCPMessage),
        reinterpret_cast<const void*>(n.SendTCPPointMessage),
        reinterpret_cast<const void*>(n.RecvTCPMessage),
        reinterpret_cast<const void*>(n.GetPlayerXName),
        reinterpret_cast<const void*>(n.GetMyPlayerNumber),
        reinterpret_cast<const void*>(n.GetGameOption),
        reinterpret_cast<const void*>(n.TellMeGameMessReceived),
        reinterpret_cast<const void*>(n.FreeGameMessageBuffer),
        reinterpret_cast<const void*>(n.PingTime),
        reinterpret_cast<const void*>(n.TellMeSpecialChatReceived),
        reinterpret_cast<const void*>(n.TellMePlayerLeftGame),
        reinterpret_cast<const void*>(n.GetGatheringPlaceHwnd),
    };
    for (const void* e : entries) {
        if (e == nullptr) {
            return false;
        }
    }
    return true;
}

void restore_main_window()
{
    const WindowHandle window = g_start.main_window;
    if (window != NO_WINDOW && is_window(window)) {
        (void)show_window(window, 1);
        set_foreground_window(window);
        (void)set_focus(window);
    }
}

int wait_over(void*)
{
    return new_game_event_set() || g_cancel != 0 || !g_monitor_running ? 1 : 0;
}

// After Back at the lists: the gathering place shown again and the next game
// awaited. A wait that ends without a game (cancelled, the connection lost)
// ends the session: the player has left the service.
int wait_for_next_service_game()
{
    if (!VORNSessionOpen()) {
        return 0;
    }
    VORNShowGatheringPlace(0);
    if (!VORNWaitForNewGame()) {
        (void)CVornSession::Close();
        return 0;
    }
    if (!VORNIsConnected()) {
        (void)CVornSession::Close();
        return 0;
    }
    VORNShowGatheringPlace(1);
    gSessionType = SESSION_SERVICE;
    take_service_player_slots();
    return 1;
}

// The game with the other player ends, as the box says, and the title screen
// comes back. The session ends with it: left open at the title, the service
// would pair this player with someone who then waits for nobody.
void end_service_game()
{
    box("Error", SERVICE_PLAYER_LOST_TEXT);
    link_hooks.close_network_link();
    (void)CVornSession::Close();
    go_to_new_game(0);
}

int (*g_other_links_wait)() = nullptr;

int service_wait_for_message()
{
    if (gSessionType != SESSION_SERVICE) {
        return g_other_links_wait ? g_other_links_wait() : 0;
    }
    if (!VORNSessionOpen() || !keep_screen_alive(20)) {
        return 0;
    }
    return VORNSessionOpen();
}

}  // namespace

void VORNResetSession()
{
    g_game_started = 0;
    g_connected = 0;
    g_stop = 0;
    g_game_closed = 0;
    g_restore_pending = 0;
    g_player_left_pending = 0;
    g_cancel = 0;
    g_start = StartArguments{};
    const std::lock_guard<std::mutex> lock(g_event_lock);
    g_event_set = false;
}

int VORNLoadLibraries()
{
    const ServiceModuleSource& source = service_module_source();
    const ServiceValidation* validation = source.load_validation ? source.load_validation() : nullptr;
    if (validation == nullptr) {
        box("File load error", SERVICE_NO_VALIDATION_TEXT);
        return -1;
    }
    int result = -1;
    char address[16];
    (void)std::snprintf(address, sizeof address, "%s", "XXX.XXX.XXX.XXX");
    int value_a = 0;
    int value_b = 0;
    if (validation->KRXValidate == nullptr) {
        box("Initialization Error", SERVICE_BAD_VALIDATION_TEXT);
    } else {
        result = validation->KRXValidate(g_start.product.c_str(), address, &value_a, &value_b, g_start.folder.c_str(),
                                         g_start.path.c_str(), g_start.main_window);
    }
    if (source.unload_validation) {
        source.unload_validation();
    }
    if (result != 0) {
        return result;
    }
    // The address text comes back terminated, whatever the module wrote.
    address[sizeof address - 1] = '\0';
    {
        const std::lock_guard<std::mutex> lock(g_module_lock);
        g_loaded_from = source;
        g_network = source.load_network ? source.load_network() : nullptr;
        if (g_network == nullptr) {
            box("File load error", SERVICE_NO_NETWORK_TEXT);
            return -1;
        }
        if (!all_entries(*g_network)) {
            unload_network_locked();
            box("Initialization Error", SERVICE_BAD_NETWORK_TEXT);
            return -1;
        }
        if (g_network->InitializeDLL(address, value_a, value_b) == 0) {
            unload_network_locked();
            return -1;
        }
    }
    {
        const std::lock_guard<std::mutex> lock(g_event_lock);
        g_event_set = false;
    }
    g_connected = 1;
    g_stop = 0;
    g_monitor_running = true;
    g_monitor = std::thread(MonitorThread);
    return 0;
}

int InitializeVORN(std::uint32_t main_window, const char* folder, const char* path, const char* product)
{
    // A session still open (a wait cancelled at the title) ends first: one
    // monitor thread at a time.
    (void)CVornSession::Close();
    VORNResetSession();
    g_start.main_window = main_window;
    g_start.folder = folder ? folder : "";
    g_start.path = path ? path : "";
    g_start.product = product ? product : "";
    const int result = VORNLoadLibraries();
    if (result == SERVICE_UPDATE_FAILED) {
        return result;
    }
    if (result == -1) {
        g_stop = 1;
        return -1;
    }
    if (result != 0) {
        box("Failure", SERVICE_FAILURE_TEXT);
        return result;
    }
    return VORNWaitForNewGame() ? SERVICE_GAME_STARTED : SERVICE_FAILED;
}

int VORNWaitForNewGame()
{
    if (!g_monitor_running) {
        (void)take_new_game_event();
        trace("NewGame NAK\n");
        return 0;
    }
    g_cancel = 0;
    g_waiting = 1;
    int quit = 0;
    while (!new_game_event_set() && !g_cancel && g_monitor_running) {
        if (!keep_screen_alive(SERVICE_WAIT_SLICE_MS, wait_over, nullptr)) {
            quit = 1;
            break;
        }
        service_main_thread_work();
    }
    g_waiting = 0;
    const bool came = take_new_game_event();
    if (!came || quit || g_cancel || g_stop) {
        trace("NewGame NAK\n");
        return 0;
    }
    trace("NewGame ACK\n");
    return 1;
}

void VORNCancelWait()
{
    if (g_waiting) {
        g_cancel = 1;
    }
}

int VORNWaiting()
{
    return g_waiting.load();
}

int CVornSession::Close()
{
    trace("CVornSession::Close\n");
    g_connected = 0;
    g_game_started = 0;
    if (g_monitor.joinable()) {
        (void)VORNEndThread();
    }
    bool unloaded = false;
    {
        const std::lock_guard<std::mutex> lock(g_module_lock);
        if (g_network && g_network->CloseDLL) {
            (void)g_network->CloseDLL();
            trace("Unloading VORN DLL\n");
            unload_network_locked();
            unloaded = true;
        }
    }
    g_restore_pending = 0;
    if (unloaded) {
        restore_main_window();
        if (g_gathering_place_shown) {
            g_gathering_place_shown(0);
        }
    }
    return 1;
}

int VORNIsConnected()
{
    const std::lock_guard<std::mutex> lock(g_module_lock);
    if (g_network == nullptr || !g_connected) {
        return 0;
    }
    if (g_network->CheckGameConnectStatus == nullptr) {
        return 1;
    }
    if (g_network->CheckGameConnectStatus() == -1) {
        g_connected = 0;
        return 0;
    }
    g_connected = 1;
    return 1;
}

int VORNIsGameStarted()
{
    const std::lock_guard<std::mutex> lock(g_module_lock);
    if (g_network == nullptr || !g_connected) {
        return 0;
    }
    if (g_network->CheckGameConnectStatus() == 1) {
        g_game_started = 1;
        return 1;
    }
    g_game_started = 0;
    return 0;
}

int VORNReceiveMessage(void* buffer, int size, int* player)
{
    if (buffer && size > 0) {
        static_cast<unsigned char*>(buffer)[0] = 0;
    }
    if (player) {
        *player = 0;
    }
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    const std::lock_guard<std::mutex> lock(g_module_lock);
    if (g_network == nullptr || g_network->CheckForAnyTCPMessage() != 0) {
        return 0;
    }
    int players = g_network->GetNumberOfPlayers(0);
    players = players < 0 ? 0 : players > kMaxPeekPlayers ? kMaxPeekPlayers : players;
    int discards = 0;
    for (int p = 0; p < players; ++p) {
        const int waiting = g_network->PeekForTCPMessage(buffer, size, p);
        if (waiting <= 0) {
            continue;
        }
        if (waiting > size) {
            // Read and dropped: left in the queue it would stand before every
            // later message of that player for ever.
            static unsigned char scratch[kDiscardBuffer];
            (void)g_network->RecvTCPMessage(scratch, static_cast<int>(sizeof scratch), p);
            ++g_discarded;
            tarni_log(TRACE_WARNING, "Online service: a message of %d bytes from player %d was dropped", waiting, p);
            if (++discards >= kMaxDiscardsPerReceive) {
                return 0;
            }
            --p;  // the same player's next message
            continue;
        }
        const int got = g_network->RecvTCPMessage(buffer, size, p);
        if (got <= 0) {
            return 0;
        }
        if (player) {
            *player = p;
        }
        return got;
    }
    return 0;
}

int VORNSendMessage(int player, const void* data, int size)
{
    const std::lock_guard<std::mutex> lock(g_module_lock);
    return g_network ? g_network->SendTCPPointMessage(player, data, size) : 0;
}

void VORNSetPlayerLeftHandler(void (*handler)())
{
    const std::lock_guard<std::mutex> lock(g_module_lock);
    if (g_network) {
        (void)g_network->TellMePlayerLeftGame(1, handler, 0, 0);
    }
}

int VORNGetNumberOfPlayers()
{
    const std::lock_guard<std::mutex> lock(g_module_lock);
    return g_network ? g_network->GetNumberOfPlayers(0) : 0;
}

int VORNGetMyPlayerNumber()
{
    const std::lock_guard<std::mutex> lock(g_module_lock);
    return g_network ? g_network->GetMyPlayerNumber() : 0;
}

int VORNIsHost()
{
    return VORNGetMyPlayerNumber() == 0 ? 1 : 0;
}

ServiceWindow* VORNGetGatheringPlaceHwnd()
{
    const std::lock_guard<std::mutex> lock(g_module_lock);
    return g_network ? g_network->GetGatheringPlaceHwnd() : nullptr;
}

void VORNShowGatheringPlace(int minimised)
{
    ServiceWindow* window = VORNGetGatheringPlaceHwnd();
    if (window) {
        window->minimised = minimised ? 1 : 0;
    }
    if (g_gathering_place_shown) {
        g_gathering_place_shown(window && !minimised ? 1 : 0);
    }
}

void set_gathering_place_shown_hook(void (*shown)(int up))
{
    g_gathering_place_shown = shown;
}

int VORNSessionOpen()
{
    const std::lock_guard<std::mutex> lock(g_module_lock);
    return g_network != nullptr ? 1 : 0;
}

int VORNMonitorRunning()
{
    return g_monitor_running ? 1 : 0;
}

int VORNDiscardedMessages()
{
    return g_discarded.load();
}

void service_main_thread_work()
{
    if (g_restore_pending.exchange(0)) {
        restore_main_window();
    }
    if (g_player_left_pending.exchange(0)) {
        end_service_game();
    }
}

int service_send_message(const GameMessage& message, int slot)
{
    if (slot < 0 || slot >= MAX_PLAYER_SLOTS) {
        return 0;
    }
    return VORNSendMessage(gPlayerIds[slot], message.bytes, GAME_MESSAGE_SIZE);
}

void service_receive_message(GameMessage& out, int& slot)
{
    out.bytes[0] = 0;
    service_main_thread_work();
    if (gSessionType != SESSION_SERVICE) {
        return;
    }
    if (!VORNIsConnected()) {
        // The service's connection went in the middle of a game: the partner
        // is gone with it.
        tarni_log(TRACE_WARNING, "%s", "Online service: the connection was lost during a game");
        end_service_game();
        return;
    }
    for (int tries = 0; tries < kMaxDiscardsPerReceive; ++tries) {
        GameMessage in{};
        int index = 0;
        const int size = VORNReceiveMessage(in.bytes, GAME_MESSAGE_SIZE, &index);
        if (size <= 0) {
            return;
        }
        // Only the other player of the game sends; a short message or one of
        // a number no slot holds is not the game's.
        int found = -1;
        for (int s = 1; s < gNumMachines && s < MAX_PLAYER_SLOTS; ++s) {
            if (gPlayerIds[s] == index) {
                found = s;
            }
        }
        if (size != GAME_MESSAGE_SIZE || found < 0 || in.bytes[0] == 0) {
            ++g_discarded;
            tarni_log(TRACE_WARNING, "Online service: dropped a message of %d bytes from player %d", size, index);
            continue;
        }
        out = in;
        slot = found;
        return;
    }
}

void service_game_close()
{
    {
        const std::lock_guard<std::mutex> lock(g_module_lock);
        if (g_network) {
            (void)g_network->GameClose();
        }
    }
    g_game_started = 0;
    g_game_closed = 1;
}

void on_service_player_left()
{
    // Called by the module on a thread of its own: the box and the way back
    // to the title wait for the game thread.
    g_player_left_pending = 1;
}

void register_service_player_left_handler()
{
    VORNSetPlayerLeftHandler(on_service_player_left);
}

void take_service_player_slots()
{
    const int mine = VORNGetMyPlayerNumber();
    gPlayerIds[0] = mine == 0 ? 0 : 1;
    gPlayerIds[1] = mine == 0 ? 1 : 0;
    net_guest = VORNIsHost() ? 0 : 1;
    gNumMachines = 2;
    net_game = 1;
    GameType = GAME_TYPE_UNDECIDED;
}

void install_service_link()
{
    set_link_transport(SESSION_SERVICE,
                       LinkTransport{service_send_message, service_receive_message, service_game_close});
    link_hooks.wait_for_next_service_game = wait_for_next_service_game;
    // A wait for the other machine's message over the service keeps the
    // screen alive a slice at a time; the other links keep their own wait.
    if (link_hooks.wait_for_message != service_wait_for_message) {
        g_other_links_wait = link_hooks.wait_for_message;
    }
    link_hooks.wait_for_message = service_wait_for_message;
}

void reset_service_session()
{
    g_gathering_place_shown = nullptr;
    (void)CVornSession::Close();
    VORNResetSession();
    g_discarded = 0;
    g_waiting = 0;
}

RESET_ENTRY(reset_service_session);
