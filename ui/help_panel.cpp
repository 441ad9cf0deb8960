// The help window's ImGui panel.
#include "ui/help_panel.h"

#include <imgui.h>

#include "platform/imgui_layer.h"

namespace {

// Draws the help window anew each frame from the model given to show_help_panel, and writes the
// user's actions back into it: the topic, the tab, the query and the closed flag. Searching is
// left to the model's owner, who compares query with found_for and fills found between frames.
// Closing the window just sets closed, so the panel stays registered, drawing nothing, until
// close_help_panel is called.
HelpPanelModel* g_model = nullptr;

// An index outside titles draws no row, so a stale entry in found does no harm. The index is
// pushed as the ImGui ID to keep rows with equal titles apart.
bool topic_row(HelpPanelModel* m, int i)
{
    if (i < 0 || i >= static_cast<int>(m->titles.size())) {
        return false;
    }
    ImGui::PushID(i);
    const bool chosen = ImGui::Selectable(m->titles[static_cast<std::size_t>(i)].c_str(), m->topic == i);
    ImGui::PopID();
    if (chosen) {
        m->topic = i;
    }
    return chosen;
}

void contents_tab(HelpPanelModel* m)
{
    if (ImGui::BeginListBox("##contents", ImVec2(-1, -1))) {
        for (int i = 0; i < static_cast<int>(m->titles.size()); ++i) {
            (void)topic_row(m, i);
        }
        ImGui::EndListBox();
    }
}

void search_tab(HelpPanelModel* m)
{
    ImGui::TextUnformatted("Type the words to find:");
    // The focus request goes to the next widget, so it must stand right before the input field;
    // the flag is cleared so that it acts once.
    if (m->focus_query) {
        ImGui::SetKeyboardFocusHere();
        m->focus_query = 0;
    }
    ImGui::SetNextItemWidth(-1);
    (void)ImGui::InputText("##query", m->query, sizeof m->query);
    if (m->found_for != m->query) {
        return;  // the owner searches before the next frame
    }
    // An empty query matches the initially empty found_for and ends here with the hint instead of
    // a count of 0.
    if (m->found_for.find_first_not_of(' ') == std::string::npos) {
        ImGui::TextWrapped("The topics that hold every word typed are listed here.");
        return;
    }
    ImGui::Text("%d topic%s found", static_cast<int>(m->found.size()), m->found.size() == 1 ? "" : "s");
    if (ImGui::BeginListBox("##found", ImVec2(-1, -1))) {
        for (const int i : m->found) {
            (void)topic_row(m, i);
        }
        ImGui::EndListBox();
    }
}

void help_panel()
{
    HelpPanelModel* m = g_model;
    if (!m || m->closed) {
        return;
    }
    ImGui::SetNextWindowPos(ImVec2(320, 250), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(600, 420), ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
    bool open = true;
    // ImGui wants End even when Begin returns false.
    if (!ImGui::Begin("Ironvale Help", &open, flags)) {
        ImGui::End();
        return;
    }
    const float button_row = ImGui::GetFrameHeightWithSpacing() + 4;
    ImGui::BeginChild("##topics", ImVec2(200, -button_row), true);
    if (ImGui::BeginTabBar("##tabs")) {
        const char* names[] = {"Contents", "Search"};
        for (int t = HELP_TAB_CONTENTS; t <= HELP_TAB_SEARCH; ++t) {
            const ImGuiTabItemFlags tab_flags = m->select_tab && m->tab == t ? ImGuiTabItemFlags_SetSelected : 0;
            if (ImGui::BeginTabItem(names[t], nullptr, tab_flags)) {
                // While a tab is being put in front, ImGui may still report the other one as open.
                // Storing that one would overwrite the requested tab: with tab 1 asked for, the
                // pass for 0 would set tab to 0 before 1 got its flag.
                if (!m->select_tab) {
                    if (m->tab != t && t == HELP_TAB_SEARCH) {
                        m->focus_query = 1;
                    }
                    m->tab = t;
                }
                if (t == HELP_TAB_CONTENTS) {
                    contents_tab(m);
                } else {
                    search_tab(m);
                }
                ImGui::EndTabItem();
            }
        }
        m->select_tab = 0;
        ImGui::EndTabBar();
    }
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("##text", ImVec2(0, -button_row), true);
    // Only titles is checked, so texts must hold an entry for every title.
    if (m->topic >= 0 && m->topic < static_cast<int>(m->titles.size())) {
        ImGui::TextUnformatted(m->titles[static_cast<std::size_t>(m->topic)].c_str());
        ImGui::Separator();
        ImGui::TextWrapped("%s", m->texts[static_cast<std::size_t>(m->topic)].c_str());
    }
    ImGui::EndChild();
    ImGui::SetCursorPosX(ImGui::GetWindowWidth() - 100);
    if (ImGui::Button("Close", ImVec2(90, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)) || !open) {
        m->closed = 1;
    }
    ImGui::End();
}

}  // namespace

void show_help_panel(HelpPanelModel* model)
{
    g_model = model;
    add_imgui_panel(help_panel);
}

void close_help_panel()
{
    remove_imgui_panel(help_panel);
    g_model = nullptr;
}
