// The About box's ImGui panel.
#include "ui/about_panel.h"

#include <imgui.h>

#include "platform/imgui_layer.h"

namespace {

// Draws a modal-looking About box from a model the caller owns, registered with the ImGui layer by
// show and removed by close, with the answer passed back through the model's flag.
AboutPanelModel* g_model = nullptr;

void about_panel()
{
    AboutPanelModel* m = g_model;
    // Once answered, the box vanishes though the panel stays registered until close_about_panel.
    if (!m || m->answered) {
        return;
    }
    ImGui::SetNextWindowPos(ImVec2(320, 240), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(340, 0), ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
    // No close box, and Escape does nothing: only OK ends the box.
    if (!ImGui::Begin("About Ironvale", nullptr, flags)) {
        // ImGui wants End even after Begin returned false.
        ImGui::End();
        return;
    }
    // The notice goes through "%s" so that a percent sign in it prints as text.
    ImGui::TextWrapped("%s", m->notice);
    ImGui::Spacing();
    ImGui::TextUnformatted(m->version);
    ImGui::TextUnformatted(m->second);
    ImGui::Spacing();
    if (ImGui::Button("OK", ImVec2(90, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter))) {
        m->answered = 1;
    }
    ImGui::End();
}

}  // namespace

void show_about_panel(AboutPanelModel* model)
{
    g_model = model;
    add_imgui_panel(about_panel);
}

void close_about_panel()
{
    remove_imgui_panel(about_panel);
    g_model = nullptr;
}
