// The tool windows' system menu as an ImGui popup.
#include "ui/system_menu_panel.h"

#include <imgui.h>

#include "platform/imgui_layer.h"
#include "platform/mini_caption.h"
#include "platform/window.h"

namespace {

// Draws a popup menu from a model and records how it ended: answered is set in either case, and
// chosen gets the command when an item was picked. The labels, the commands and the model's
// enabled flags share one index, so their orders must match.
SystemMenuModel* g_model = nullptr;

constexpr const char* kLabels[SYSTEM_MENU_ITEMS] = {"Restore", "Move", "Size", "Minimize", "Maximize", "Close"};
constexpr int kCommands[SYSTEM_MENU_ITEMS] = {SYSTEM_RESTORE,  SYSTEM_MOVE,     SYSTEM_SIZE,
                                              SYSTEM_MINIMIZE, SYSTEM_MAXIMIZE, SYSTEM_CLOSE};

void system_menu_panel()
{
    SystemMenuModel* m = g_model;
    if (!m || m->answered) {
        return;
    }
    // Opened once only: opening it on each frame would bring a dismissed popup back, and the
    // dismissal below would go unnoticed.
    if (!m->opened) {
        ImGui::OpenPopup("##system menu");
        m->opened = 1;
    }
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(m->x), static_cast<float>(m->y)), ImGuiCond_Always);
    // A popup closes by itself on a click beside it and on Escape: the menu is dismissed.
    if (!ImGui::BeginPopup("##system menu")) {
        m->answered = 1;
        // EndPopup belongs to a BeginPopup that returned true, so it is skipped here.
        return;
    }
    for (int i = 0; i < SYSTEM_MENU_ITEMS; ++i) {
        // With six items the line falls before index 5, Close.
        if (i == SYSTEM_MENU_ITEMS - 1) {
            ImGui::Separator();
        }
        if (ImGui::MenuItem(kLabels[i], nullptr, false, m->enabled[i] != 0)) {
            m->chosen = kCommands[i];
            m->answered = 1;
        }
    }
    ImGui::EndPopup();
}

}  // namespace

int system_menu_command(int item)
{
    return item >= 0 && item < SYSTEM_MENU_ITEMS ? kCommands[item] : 0;
}

void show_system_menu_panel(SystemMenuModel* model)
{
    g_model = model;
    add_imgui_panel(system_menu_panel);
}

void close_system_menu_panel()
{
    remove_imgui_panel(system_menu_panel);
    g_model = nullptr;
}
