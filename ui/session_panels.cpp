// The "Name Game", waiting and "Select a Session" dialogs' ImGui panels.
#include "ui/session_panels.h"

#include <imgui.h>

#include "platform/imgui_layer.h"

namespace {

// Draws three dialogs from models that their callers own. Each show function stores the model's
// pointer and adds the matching draw function to the ImGui layer; that function edits the model in
// place and writes the outcome into its answer. Once the answer is no longer SESSION_PANEL_OPEN
// the draw function returns at once, so an answered dialog vanishes before its close function is
// called. There is one pointer per dialog, so showing a second model of the same kind replaces the
// first.
NameGamePanelModel* g_name = nullptr;
WaitingPanelModel* g_waiting = nullptr;
SelectSessionPanelModel* g_select = nullptr;

constexpr ImGuiWindowFlags kDialogFlags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_AlwaysAutoResize;

// Begins a dialog centred on the picture; false (the window already ended)
// when it is not shown.
bool begin_dialog(const char* title)
{
    // The pivot of 0.5 puts the window's centre, not its corner, at (320, 200). Setting it each
    // frame keeps the dialog centred when its automatic size changes.
    ImGui::SetNextWindowPos(ImVec2(320, 200), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // ImGui wants an End for each Begin, even one that returned false. That End is made here, so a
    // caller calls End itself only after true.
    if (!ImGui::Begin(title, nullptr, kDialogFlags)) {
        ImGui::End();
        return false;
    }
    return true;
}

bool escape_pressed()
{
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
}

void name_game_panel()
{
    NameGamePanelModel* m = g_name;
    if (!m || m->answer != SESSION_PANEL_OPEN) {
        return;
    }
    if (!begin_dialog("Name Game")) {
        return;
    }
    ImGui::TextUnformatted("Name of this game:");
    // The focus request applies to the next widget, so it must stand before the field. Clearing
    // the flag stops later frames from pulling the keyboard back to the field.
    if (m->focus_name) {
        ImGui::SetKeyboardFocusHere();
        m->focus_name = 0;
    }
    ImGui::SetNextItemWidth(260);
    // The size counts the terminator: 33 bytes hold 32 characters. With this flag the call returns
    // true on Enter, which therefore answers as OK does.
    if (ImGui::InputText("##name", m->name, sizeof m->name, ImGuiInputTextFlags_EnterReturnsTrue)) {
        m->answer = SESSION_PANEL_OK;
    }
    if (ImGui::Button("OK", ImVec2(90, 0))) {
        m->answer = SESSION_PANEL_OK;
    }
    ImGui::SameLine();
    // Tested last, so Cancel or Escape overrides an OK given in the same frame.
    if (ImGui::Button("Cancel", ImVec2(90, 0)) || escape_pressed()) {
        m->answer = SESSION_PANEL_CANCEL;
    }
    ImGui::End();
}

void waiting_panel()
{
    WaitingPanelModel* m = g_waiting;
    if (!m || m->answer != SESSION_PANEL_OPEN) {
        return;
    }
    if (!begin_dialog("Please Wait")) {
        return;
    }
    ImGui::TextUnformatted(m->text ? m->text : "");
    if (ImGui::Button("Cancel", ImVec2(90, 0)) || escape_pressed()) {
        m->answer = SESSION_PANEL_CANCEL;
    }
    ImGui::End();
}

bool dialog_button(const char* label, int enabled)
{
    ImGui::BeginDisabled(enabled == 0);
    const bool pressed = ImGui::Button(label, ImVec2(90, 0));
    ImGui::EndDisabled();
    return pressed && enabled;
}

void select_session_panel()
{
    SelectSessionPanelModel* m = g_select;
    if (!m || m->answer != SESSION_PANEL_OPEN) {
        return;
    }
    if (!begin_dialog("Select a Session")) {
        return;
    }
    ImGui::TextUnformatted("Connection type:");
    ImGui::SetNextItemWidth(260);
    // An entry outside the list shows an empty label instead of being used as an index; with
    // entry_count 0, entry 0 takes this path.
    const char* shown = m->entry >= 0 && m->entry < m->entry_count ? m->entries[m->entry] : "";
    if (ImGui::BeginCombo("##connection", shown)) {
        for (int i = 0; i < m->entry_count; ++i) {
            if (ImGui::Selectable(m->entries[i], i == m->entry)) {
                m->entry = i;
            }
        }
        ImGui::EndCombo();
    }
    if (m->show_sessions) {
        ImGui::TextUnformatted("Sessions:");
        if (ImGui::BeginListBox("##sessions", ImVec2(260, 6 * ImGui::GetTextLineHeightWithSpacing()))) {
            for (int i = 0; i < m->session_count; ++i) {
                // ImGui derives a widget's id from its label; the index pushed here keeps two
                // sessions of the same name apart.
                ImGui::PushID(i);
                if (ImGui::Selectable(m->sessions[i], i == m->session)) {
                    // A listed session and a typed address exclude each other: picking a line
                    // empties the address, and typing one sets session to -1.
                    m->session = i;
                    m->address[0] = '\0';
                }
                ImGui::PopID();
            }
            ImGui::EndListBox();
        }
        ImGui::TextUnformatted("Or a host's address:");
        ImGui::SetNextItemWidth(260);
        // True in a frame where the text changed. Deleting the last character does not bring back
        // the earlier selection: session stays -1 until a line is picked.
        if (ImGui::InputText("##address", m->address, sizeof m->address) && m->address[0] != '\0') {
            m->session = -1;
        }
    }
    if (dialog_button(m->first_label, m->first_enabled)) {
        m->answer = SESSION_PANEL_OK;
    }
    ImGui::SameLine();
    if (dialog_button(m->second_label, m->second_enabled)) {
        m->answer = SESSION_PANEL_SECOND;
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(90, 0)) || escape_pressed()) {
        m->answer = SESSION_PANEL_CANCEL;
    }
    ImGui::End();
}

}  // namespace

void show_name_game_panel(NameGamePanelModel* model)
{
    g_name = model;
    add_imgui_panel(name_game_panel);
}

void close_name_game_panel()
{
    // The model may be destroyed after this call, since neither the layer nor g_name refers to it
    // any more.
    remove_imgui_panel(name_game_panel);
    g_name = nullptr;
}

void show_waiting_panel(WaitingPanelModel* model)
{
    g_waiting = model;
    add_imgui_panel(waiting_panel);
}

void close_waiting_panel()
{
    remove_imgui_panel(waiting_panel);
    g_waiting = nullptr;
}

void show_select_session_panel(SelectSessionPanelModel* model)
{
    g_select = model;
    add_imgui_panel(select_session_panel);
}

void close_select_session_panel()
{
    remove_imgui_panel(select_session_panel);
    g_select = nullptr;
}
