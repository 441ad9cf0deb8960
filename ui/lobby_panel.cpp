// The gathering-place window's ImGui panel.
#include "ui/lobby_panel.h"

#include <imgui.h>

#include "platform/imgui_layer.h"

namespace {

// Draws the lobby window each frame from a model that the fill callback refreshes first. The panel
// reports back through one field, cancelled, which it sets and does not clear; hiding the window
// or ending the wait is left to the model's owner.
LobbyPanelModel* g_model = nullptr;
void (*g_fill)(LobbyPanelModel*) = nullptr;

constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;

void lobby_panel()
{
    LobbyPanelModel* m = g_model;
    if (!m) {
        return;
    }
    // The fill runs before shown is tested, so that it can bring a hidden window back.
    if (g_fill) {
        g_fill(m);
    }
    if (!m->shown) {
        return;
    }
    ImGui::SetNextWindowPos(ImVec2(320, 300), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(300, 0), ImGuiCond_Always);
    if (!ImGui::Begin(m->title, nullptr, kFlags)) {
        ImGui::End();
        return;
    }
    ImGui::TextUnformatted(m->player_line ? m->player_line : "");
    if (m->detail_line && m->detail_line[0]) {
        ImGui::TextWrapped("%s", m->detail_line);
    }
    ImGui::Separator();
    // The total is printed as given and may exceed the rows listed, which stop at
    // LOBBY_PANEL_LINES.
    ImGui::Text("Players waiting: %d", m->waiting_total);
    if (ImGui::BeginListBox("##waiting", ImVec2(-1, 6 * ImGui::GetTextLineHeightWithSpacing()))) {
        for (int i = 0; i < m->waiting_count && i < LOBBY_PANEL_LINES; ++i) {
            ImGui::TextUnformatted(m->waiting[i] ? m->waiting[i] : "");
        }
        ImGui::EndListBox();
    }
    ImGui::BeginDisabled(m->cancel_enabled == 0);
    const bool pressed =
        ImGui::Button("Cancel", ImVec2(90, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
    ImGui::EndDisabled();
    // BeginDisabled blocks the button but not the direct key test, so Escape needs this check of
    // cancel_enabled.
    if (pressed && m->cancel_enabled) {
        m->cancelled = 1;
    }
    ImGui::End();
}

}  // namespace

void show_lobby_panel(LobbyPanelModel* model, void (*fill)(LobbyPanelModel* model))
{
    g_model = model;
    g_fill = fill;
    add_imgui_panel(lobby_panel);
}

void close_lobby_panel()
{
    remove_imgui_panel(lobby_panel);
    g_model = nullptr;
    g_fill = nullptr;
}
