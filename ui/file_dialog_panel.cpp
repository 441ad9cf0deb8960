// The file dialog's ImGui panel.
#include "ui/file_dialog_panel.h"

#include <cstdio>

#include <imgui.h>

#include "platform/imgui_layer.h"

namespace {

// Draws the dialog once per frame from a model that the caller owns and g_model points to between
// show and close. The widgets write straight into that model: the name, the folder and filter
// positions, a request to list again, and the answer. The caller's loop reads these and refills
// the files. Once an answer is set nothing more is drawn, though the panel stays registered until
// it is closed.
FileDialogPanelModel* g_model = nullptr;

void file_dialog_panel()
{
    FileDialogPanelModel* m = g_model;
    if (!m || m->answer != FILE_PANEL_OPEN) {
        return;
    }
    ImGui::SetNextWindowPos(ImVec2(120, 80), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(400, 320), ImGuiCond_Always);
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
    // ImGui wants End after every Begin, even when Begin returns false for a clipped or collapsed
    // window.
    if (!ImGui::Begin(m->title.c_str(), nullptr, flags)) {
        ImGui::End();
        return;
    }
    const char* folder = m->folder >= 0 && m->folder < static_cast<int>(m->folders.size())
                             ? m->folders[static_cast<std::size_t>(m->folder)].c_str()
                             : "";
    if (ImGui::BeginCombo("Folder", folder)) {
        for (int i = 0; i < static_cast<int>(m->folders.size()); ++i) {
            // Choosing the entry already shown asks for no new listing.
            if (ImGui::Selectable(m->folders[static_cast<std::size_t>(i)].c_str(), i == m->folder) && i != m->folder) {
                m->folder = i;
                m->relist = 1;
            }
        }
        ImGui::EndCombo();
    }
    if (ImGui::BeginListBox("##files", ImVec2(-1, 180))) {
        for (const std::string& file : m->files) {
            if (ImGui::Selectable(file.c_str(), file == m->name, ImGuiSelectableFlags_AllowDoubleClick)) {
                (void)std::snprintf(m->name, sizeof m->name, "%s", file.c_str());
                if (ImGui::IsMouseDoubleClicked(0)) {
                    m->answer = FILE_PANEL_OK;
                }
            }
        }
        ImGui::EndListBox();
    }
    // The focus goes to the next widget, so this must come just before the name field. Clearing
    // the flag lets the other widgets take the keyboard in later frames.
    if (m->focus_name) {
        ImGui::SetKeyboardFocusHere();
        m->focus_name = 0;
    }
    if (ImGui::InputText("File name", m->name, sizeof m->name, ImGuiInputTextFlags_EnterReturnsTrue)) {
        m->answer = FILE_PANEL_OK;
    }
    const char* filter = m->filter >= 0 && m->filter < static_cast<int>(m->filters.size())
                             ? m->filters[static_cast<std::size_t>(m->filter)].c_str()
                             : "";
    if (ImGui::BeginCombo("Files of type", filter)) {
        for (int i = 0; i < static_cast<int>(m->filters.size()); ++i) {
            if (ImGui::Selectable(m->filters[static_cast<std::size_t>(i)].c_str(), i == m->filter) && i != m->filter) {
                m->filter = i;
                m->relist = 1;
            }
        }
        ImGui::EndCombo();
    }
    if (ImGui::Button(m->save ? "Save" : "Open", ImVec2(90, 0))) {
        m->answer = FILE_PANEL_OK;
    }
    ImGui::SameLine();
    // Being tested last, Cancel or Escape wins over an OK given in the same frame.
    if (ImGui::Button("Cancel", ImVec2(90, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
        m->answer = FILE_PANEL_CANCEL;
    }
    ImGui::End();
}

}  // namespace

void show_file_dialog_panel(FileDialogPanelModel* model)
{
    g_model = model;
    add_imgui_panel(file_dialog_panel);
}

void close_file_dialog_panel()
{
    remove_imgui_panel(file_dialog_panel);
    g_model = nullptr;
}
