// The Name Change dialog's ImGui panel.
#include "ui/name_change_panel.h"

#include <imgui.h>

#include "platform/imgui_layer.h"

namespace {

// Draws a small dialog from a model the caller owns and writes the player's choice back into it.
// Showing it stores the model in g_model and registers the draw function with the ImGui layer;
// once answer is no longer NAME_PANEL_OPEN the function draws nothing, though it stays registered
// until it is closed.
NameChangePanelModel* g_model = nullptr;

void name_change_panel()
{
    NameChangePanelModel* m = g_model;
    if (!m || m->answer != NAME_PANEL_OPEN) {
        return;
    }
    ImGui::SetNextWindowPos(ImVec2(320, 240), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(300, 0), ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
    bool open = true;
    if (!ImGui::Begin("Name Change", &open, flags)) {
        ImGui::End();
        return;
    }
    ImGui::TextUnformatted("Enter new name:");
    // The focus request goes to the next widget, so it must precede InputText; clearing the flag
    // stops it from repeating every frame.
    if (m->focus_name) {
        ImGui::SetKeyboardFocusHere();
        m->focus_name = 0;
    }
    // The buffer's size keeps the field to its 20 characters.
    if (ImGui::InputText("Name", m->name, sizeof m->name, ImGuiInputTextFlags_EnterReturnsTrue)) {
        m->answer = NAME_PANEL_CONFIRM;
    }
    if (ImGui::Button("Confirm", ImVec2(90, 0))) {
        m->answer = NAME_PANEL_CONFIRM;
    }
    ImGui::SameLine();
    // Tested last, so cancelling wins over a Confirm in the same frame.
    if (ImGui::Button("Cancel", ImVec2(90, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)) || !open) {
        m->answer = NAME_PANEL_CANCEL;
    }
    ImGui::End();
}

}  // namespace

void show_name_change_panel(NameChangePanelModel* model)
{
    g_model = model;
    add_imgui_panel(name_change_panel);
}

void close_name_change_panel()
{
    remove_imgui_panel(name_change_panel);
    g_model = nullptr;
}
