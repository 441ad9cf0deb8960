// The serial game's dialogs at this machine: the modeless "Chat Mode" dialog,
// opened and closed with the chat mode, and the modem settings dialog, which
// writes what the player chose to "modem.cfg".
#pragma once

#include "net/modem_config.h"
#include "ui/modem_panels.h"

// The chat mode shows and hides its dialog through these.
void install_modem_chat_dialog();

// The settings in the dialog's fields, and back: false with the field at
// fault for a speed, number, string or device no port can be opened with.
void modem_settings_to_panel(const ModemConfig& config, ModemSettingsPanelModel* model);
bool modem_settings_from_panel(const ModemSettingsPanelModel& model, ModemConfig* config, const char** fault);

// Runs the settings dialog over the screen until OK or Cancel; on OK the
// settings take effect and are written to "modem.cfg" of the folder. 1 on
// OK, 0 on Cancel (or when the file cannot be written: the player is told).
int run_modem_settings_dialog(const char* folder);
