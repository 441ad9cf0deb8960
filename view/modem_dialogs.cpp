// The serial game's chat dialog and modem settings dialog.
#include "view/modem_dialogs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/question_box.h"
#include "net/modem_chat.h"
#include "platform/display.h"
#include "platform/window.h"

namespace {

// Feeds two panels from the game's modem and chat data and carries the player's answers back. The
// chat panel is handed the chat code's own texts and two calls, one to send and one to leave the
// mode. The settings panel edits a separate model: it is filled from gModemConfig, shown in a
// modal loop, checked field by field, and reaches gModemConfig and the config file only after it
// passes. The chat dialog must be installed first, since the chat code opens and closes it through
// the two functions registered there.
ModemChatPanelModel g_chat_model;

void open_chat_dialog()
{
    g_chat_model.local = modem_chat_local_text();
    // The size counts the closing zero as well as the longest text.
    g_chat_model.local_size = MODEM_CHAT_TEXT_MAX + 1;
    g_chat_model.remote = modem_chat_remote_text();
    g_chat_model.send = [] { (void)send_modem_chat_text(); };
    g_chat_model.exit = toggle_chat_mode;
    show_modem_chat_panel(&g_chat_model);
}

int settings_answered(void* context)
{
    mark_whole_display_changed();
    return static_cast<ModemSettingsPanelModel*>(context)->answer != MODEM_PANEL_OPEN;
}

}  // namespace

void install_modem_chat_dialog()
{
    set_modem_chat_dialog(open_chat_dialog, close_modem_chat_panel);
}

void modem_settings_to_panel(const ModemConfig& config, ModemSettingsPanelModel* model)
{
    (void)std::snprintf(model->device, sizeof model->device, "%s", modem_device_path(config).c_str());
    // A speed that the panel's list lacks leaves entry 3 chosen, so an OK on such a config changes
    // its speed to that entry's.
    model->baud_index = 3;
    for (int i = 0; i < MODEM_PANEL_BAUD_COUNT; ++i) {
        if (MODEM_PANEL_BAUDS[i] == config.baud) {
            model->baud_index = i;
        }
    }
    (void)std::snprintf(model->number, sizeof model->number, "%s", config.number);
    (void)std::snprintf(model->init, sizeof model->init, "%s", config.init);
    model->line = config.dial_mode >= DIAL_TONE && config.dial_mode <= DIAL_DIRECT_CABLE ? config.dial_mode : 0;
    model->no_hang_up = config.no_hang_up;
}

bool modem_settings_from_panel(const ModemSettingsPanelModel& model, ModemConfig* config, const char** fault)
{
    if (model.baud_index < 0 || model.baud_index >= MODEM_PANEL_BAUD_COUNT) {
        *fault = "Choose a speed.";
        return false;
    }
    // A direct cable dials nothing, so neither the number nor the initialisation string is checked
    // for it, though both are still stored.
    if (model.line != DIAL_DIRECT_CABLE && !is_dialable_number(model.number)) {
        *fault = "The number may hold digits and the dialling characters , - ( ) * # W P T only.";
        return false;
    }
    if (model.line != DIAL_DIRECT_CABLE && !is_modem_command_text(model.init)) {
        *fault = "The initialisation string must begin with AT and hold no line end.";
        return false;
    }
    if (model.device[0] == '\0') {
        *fault = "Name the serial port, for example /dev/ttyS0.";
        return false;
    }
    // Starting from the caller's config keeps what the panel has no field for, such as the port.
    ModemConfig c = *config;
    set_modem_config(&c, c.port, MODEM_PANEL_BAUDS[model.baud_index], model.number, model.no_hang_up, model.line,
                     model.init);
    (void)std::snprintf(c.device, sizeof c.device, "%s", model.device);
    *config = c;
    return true;
}

int run_modem_settings_dialog(const char* folder)
{
    ModemSettingsPanelModel model;
    modem_settings_to_panel(gModemConfig, &model);
    for (;;) {
        // Without this reset the OK of the last round would end the new loop at once.
        model.answer = MODEM_PANEL_OPEN;
        show_modem_settings_panel(&model);
        ModalLoop loop;
        loop.filter = MODAL_DROP_OTHER_INPUT;
        loop.finished = settings_answered;
        loop.context = &model;
        loop.idle_wait_ms = 10;
        const int how = run_modal_loop(loop);
        close_modem_settings_panel();
        if (how != MODAL_FINISHED || model.answer != MODEM_PANEL_OK) {
            return 0;
        }
        ModemConfig chosen = gModemConfig;
        // The model is not filled again after a fault, so what the player typed is still in the
        // fields.
        if (!modem_settings_from_panel(model, &chosen, &model.fault)) {
            continue;  // the dialog again, with what is wrong under its fields
        }
        // The settings take effect before the write, so a failed write is reported but does not
        // undo them.
        gModemConfig = chosen;
        std::string error;
        if (!write_modem_config(folder, chosen, &error)) {
            (void)request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Modem",
                                         "The modem settings are used, but cannot be kept: %s", error.c_str());
        }
        return 1;
    }
}
