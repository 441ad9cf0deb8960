// The serial game's two dialogs drawn by the ImGui layer from plain data: the
// modeless "Chat Mode" dialog (the text to send under "Local Machine", the
// text received under "Remote Machine", "&Send Text" and "Exit Chat") and the
// modem settings (the port's device, its speed, the telephone number, the
// initialisation string, how the line is reached and whether it is hung up).
#pragma once

struct ModemChatPanelModel {
    char* local = nullptr;  // the text to send, local_size bytes
    int local_size = 0;
    const char* remote = nullptr;
    void (*send)() = nullptr;  // "&Send Text" (also Enter in the field)
    void (*exit)() = nullptr;  // "Exit Chat" and the close box
};
void show_modem_chat_panel(ModemChatPanelModel* model);
void close_modem_chat_panel();

enum ModemSettingsPanelAnswer : int { MODEM_PANEL_OPEN = 0, MODEM_PANEL_OK = 1, MODEM_PANEL_CANCEL = 2 };
inline constexpr int MODEM_PANEL_BAUDS[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
inline constexpr int MODEM_PANEL_BAUD_COUNT = 8;
inline constexpr const char* MODEM_PANEL_LINES[] = {"Modem, tone dialling", "Modem, pulse dialling",
                                                    "Cable to the other machine"};

struct ModemSettingsPanelModel {
    char device[128] = {};
    int baud_index = 3;
    char number[31] = {};
    char init[40] = {};
    int line = 0;        // an index of MODEM_PANEL_LINES
    int no_hang_up = 0;  // 1: ending the game only closes the port
    int answer = MODEM_PANEL_OPEN;
    const char* fault = nullptr;  // shown under the fields when the last OK was refused
};
void show_modem_settings_panel(ModemSettingsPanelModel* model);
void close_modem_settings_panel();
