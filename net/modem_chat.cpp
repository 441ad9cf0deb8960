// The serial game's chat mode.
#include "net/modem_chat.h"

#include <cstdio>
#include <cstring>

#include "net/link_waits.h"
#include "net/modem_link.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "rules/link_kinds.h"
#include "rules/message_layer.h"

// Keeps the chat state of a serial game: two text fields, the open flag, who opened it, and two
// dialog callbacks. A local command passes through toggle_chat_mode to the modem line first and
// then to open_here or close_here. News from the other machine comes in through the _by_other
// functions, which change the state here and send nothing back, so the machines do not echo each
// other.
int modem_chat_running = 0;
int modem_chat_started_here = 0;
LOCAL_STATE(modem_chat_running);
LOCAL_STATE(modem_chat_started_here);

namespace {

char g_local[MODEM_CHAT_TEXT_MAX + 1] = {};
char g_remote[MODEM_CHAT_TEXT_MAX + 1] = {};
void (*g_open_dialog)() = nullptr;
void (*g_close_dialog)() = nullptr;

int in_modem_game()
{
    return gSessionType == SESSION_SERIAL && modem_line() != nullptr && modem_line()->up() ? 1 : 0;
}

void open_here()
{
    modem_chat_running = 1;
    if (g_open_dialog) {
        g_open_dialog();
    }
}

void close_here()
{
    // The callback runs only while the mode is on, so an end that arrives after a local close does
    // not close the dialog twice.
    if (modem_chat_running && g_close_dialog) {
        g_close_dialog();
    }
    modem_chat_running = 0;
    modem_chat_started_here = 0;
}

}  // namespace

char* modem_chat_local_text()
{
    return g_local;
}

const char* modem_chat_remote_text()
{
    return g_remote;
}

void put_remote_chat_piece(int position, const char* text)
{
    if (position < 0 || position >= MODEM_CHAT_TEXT_MAX) {
        return;
    }
    if (position == 0) {
        std::memset(g_remote, 0, sizeof g_remote);
    }
    // The last byte of g_remote is never written here, so the text stays terminated even when a
    // piece runs past the end.
    for (int i = 0; text[i] != '\0' && position + i < MODEM_CHAT_TEXT_MAX; ++i) {
        // The field shows printable text only.
        const auto c = static_cast<unsigned char>(text[i]);
        g_remote[position + i] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
}

void modem_chat_started_by_other()
{
    // When both machines open at once, the second opening is ignored and modem_chat_started_here
    // keeps its 1.
    if (!modem_chat_running) {
        modem_chat_started_here = 0;
        open_here();
    }
}

void modem_chat_ended_by_other()
{
    close_here();
}

void toggle_chat_mode()
{
    if (!in_modem_game()) {
        show_link_box("Chat", "Chat not available in non-modem game");
        return;
    }
    if (!modem_chat_running) {
        (void)start_modem_chat_mode(1);
    } else {
        end_modem_chat_mode(1);
    }
}

int start_modem_chat_mode(int asked_here)
{
    if (asked_here) {
        // The start is queued before anything changes here, so a failure leaves the mode closed.
        if (!in_modem_game() || modem_line()->send_chat_start() != 0) {
            return -1;
        }
    }
    modem_chat_started_here = asked_here ? 1 : 0;
    open_here();
    return 0;
}

void end_modem_chat_mode(int send)
{
    if (send && modem_chat_running && in_modem_game()) {
        (void)modem_line()->send_chat_end();
    }
    close_here();
}

int send_modem_chat_text()
{
    if (!in_modem_game()) {
        return -1;
    }
    if (g_local[0] == '\0') {
        return 0;
    }
    const int rc = modem_line()->send_chat_text(g_local);
    // The field is emptied even when the send returned -1.
    std::memset(g_local, 0, sizeof g_local);
    return rc;
}

void set_modem_chat_dialog(void (*open)(), void (*close)())
{
    g_open_dialog = open;
    g_close_dialog = close;
}

void reset_modem_chat()
{
    modem_chat_running = 0;
    modem_chat_started_here = 0;
    std::memset(g_local, 0, sizeof g_local);
    std::memset(g_remote, 0, sizeof g_remote);
    g_open_dialog = nullptr;
    g_close_dialog = nullptr;
}

RESET_ENTRY(reset_modem_chat);
