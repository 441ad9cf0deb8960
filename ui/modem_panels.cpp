// The serial game's chat and settings panels.
#include "ui/modem_panels.h"

#include <imgui.h>

#include <cstdio>

#include "ui/panel_slot.h"

namespace {

// Each panel function reads its model through one of these pointers on every frame and draws
// nothing while it is null. The panels edit the caller's own buffers in place, so a model must
// stay alive for as long as its panel can be drawn.
ModemChatPanelModel* g_chat = nullptr;
ModemSettingsPanelModel* g_settings = nullptr;

constexpr ImGuiWindowFlags kFlags =
    ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;

void chat_panel()
{
    ModemChatPanelModel* m = g_chat;
    if (!m || !m->local) {
        return;
    }
    // The 0.5 pivots put the window's centre on the point. Placing it only on appearing lets the
    // player drag it afterwards, unlike the settings panel.
    ImGui::SetNextWindowPos(ImVec2(320, 240), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(420, 0), ImGuiCond_Always);
    bool open = true;
    // ImGui needs End even when Begin returns false.
    if (!ImGui::Begin("Chat Mode", &open, kFlags)) {
        ImGui::End();
        return;
    }
    ImGui::TextUnformatted("Local Machine");
    // Typing goes straight into the local buffer, while the result is true only on Enter.
    const bool entered = ImGui::InputText("##local", m->local, static_cast<std::size_t>(m->local_size),
                                          ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::TextUnformatted("Remote Machine");
    ImGui::BeginDisabled();
    // The received text goes through "%s" so that a percent sign in it is not read as a format.
    ImGui::TextWrapped("%s", m->remote ? m->remote : "");
    ImGui::EndDisabled();
    // The button comes first in the test: with entered first, pressing Enter would skip drawing it
    // for that frame.
    const bool send = ImGui::Button("Send Text", ImVec2(120, 0)) || entered;
    ImGui::SameLine();
    const bool exit = ImGui::Button("Exit Chat", ImVec2(120, 0)) || !open;
    ImGui::End();
    // The callbacks may close this panel: they run after its frame is done.
    if (send && m->send) {
        m->send();
    }
    // The model is read again here, so the send callback must leave it alive.
    if (exit && m->exit) {
        m->exit();
    }
}

void settings_panel()
{
    ModemSettingsPanelModel* m = g_settings;
    // Once an answer is set the panel stops drawing until the answer is put back to
    // MODEM_PANEL_OPEN.
    if (!m || m->answer != MODEM_PANEL_OPEN) {
        return;
    }
    ImGui::SetNextWindowPos(ImVec2(320, 240), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(420, 0), ImGuiCond_Always);
    bool open = true;
    if (!ImGui::Begin("Modem Settings", &open, kFlags | ImGuiWindowFlags_NoMove)) {
        ImGui::End();
        return;
    }
    ImGui::InputText("Port", m->device, sizeof m->device);
    // Rebuilt each frame, since Combo needs the strings only during its call. Twelve bytes hold
    // the longest, "115200", with its terminator.
    char labels[MODEM_PANEL_BAUD_COUNT][12];
    const char* items[MODEM_PANEL_BAUD_COUNT];
    for (int i = 0; i < MODEM_PANEL_BAUD_COUNT; ++i) {
        (void)std::snprintf(labels[i], sizeof labels[i], "%d", MODEM_PANEL_BAUDS[i]);
        items[i] = labels[i];
    }
    ImGui::Combo("Speed", &m->baud_index, items, MODEM_PANEL_BAUD_COUNT);
    // The 3 must match the number of entries in MODEM_PANEL_LINES.
    ImGui::Combo("Line", &m->line, MODEM_PANEL_LINES, 3);
    ImGui::InputText("Number", m->number, sizeof m->number);
    ImGui::InputText("Initialisation", m->init, sizeof m->init);
    bool keep_line = m->no_hang_up != 0;
    if (ImGui::Checkbox("Do not hang up at the end", &keep_line)) {
        m->no_hang_up = keep_line ? 1 : 0;
    }
    if (m->fault) {
        ImGui::TextWrapped("%s", m->fault);
    }
    if (ImGui::Button("OK", ImVec2(90, 0))) {
        m->answer = MODEM_PANEL_OK;
    }
    ImGui::SameLine();
    // Tested after OK, so a cancel in the same frame wins.
    if (ImGui::Button("Cancel", ImVec2(90, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)) || !open) {
        m->answer = MODEM_PANEL_CANCEL;
    }
    ImGui::End();
}

}  // namespace

void show_modem_chat_panel(ModemChatPanelModel* model)
{
    show_panel_model(&g_chat, model, chat_panel);
}

void close_modem_chat_panel()
{
    close_panel_model(&g_chat, chat_panel);
}

void show_modem_settings_panel(ModemSettingsPanelModel* model)
{
    show_panel_model(&g_settings, model, settings_panel);
}

void close_modem_settings_panel()
{
    close_panel_model(&g_settings, settings_panel);
}
