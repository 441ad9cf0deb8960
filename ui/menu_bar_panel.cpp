// The menu bar panel of the ImGui layer.
#include "ui/menu_bar_panel.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstring>

#include "platform/imgui_layer.h"
#include "platform/reset_registry.h"

namespace {

const ImVec4 kKeyHintColour(0.36f, 0.26f, 0.14f, 1.0f);

const MenuBarModel* g_model = nullptr;
MenuBarCallbacks g_callbacks;
PixelRect g_boxes[MAX_MENU_ITEMS];
bool g_drawn[MAX_MENU_ITEMS];
bool g_menu_open = false;

void note_box(int index)
{
    const ImVec2 a = ImGui::GetItemRectMin();
    const ImVec2 b = ImGui::GetItemRectMax();
    g_boxes[index] = PixelRect{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                               static_cast<int>(b.y)};
    g_drawn[index] = true;
}

// The index after the MENU_END that closes the pop-up whose items start at first.
int skip_menu(int first)
{
    int depth = 1;
    int i = first;
    for (; i < g_model->count && depth > 0; ++i) {
        if (g_model->items[i].kind == MENU_POPUP) {
            ++depth;
        } else if (g_model->items[i].kind == MENU_END) {
            --depth;
        }
    }
    return i;
}

// The letter typed with Alt in this frame, 0 for none.
int g_mnemonic = 0;

// Draws the items from first up to their MENU_END; returns the index after it.
int draw_items(int first, bool* open_seen, int* chosen)
{
    int i = first;
    while (i < g_model->count) {
        const MenuBarItem& item = g_model->items[i];
        char label[MENU_TEXT_LEN + 16];
        menu_item_label(item.text, label, static_cast<int>(sizeof label));
        // The index keeps labels of the same text apart.
        char id_label[MENU_TEXT_LEN + 32];
        (void)std::snprintf(id_label, sizeof id_label, "%s##%d", label, i);
        switch (item.kind) {
        case MENU_END:
            return i + 1;
        case MENU_SEPARATOR:
            ImGui::Separator();
            ++i;
            break;
        case MENU_COMMAND: {
            const char* hint = menu_item_key_hint(item.text);
            // The key hint is drawn in the disabled text's colour: an item that
            // can be chosen shows it in a dark brown that reads on the parchment.
            if (item.greyed == 0) {
                ImGui::PushStyleColor(ImGuiCol_TextDisabled, kKeyHintColour);
            }
            if (ImGui::MenuItem(id_label, hint[0] ? hint : nullptr, item.checked != 0, item.greyed == 0)) {
                *chosen = item.command;
            }
            if (item.greyed == 0) {
                ImGui::PopStyleColor();
            }
            note_box(i);
            ++i;
            break;
        }
        case MENU_POPUP: {
            // Alt and a pop-up's mnemonic open it, as a click on its title does.
            if (g_mnemonic && first == 0 && menu_item_mnemonic(item.text) == g_mnemonic && item.greyed == 0) {
                ImGui::OpenPopup(id_label);
                g_mnemonic = 0;
            }
            const bool open = ImGui::BeginMenu(id_label, item.greyed == 0);
            note_box(i);
            if (open) {
                *open_seen = true;
                i = draw_items(i + 1, open_seen, chosen);
                ImGui::EndMenu();
            } else {
                i = skip_menu(i + 1);
            }
            break;
        }
        default:
            ++i;
            break;
        }
    }
    return i;
}

void menu_bar_panel()
{
    if (!g_model) {
        return;
    }
    for (bool& d : g_drawn) {
        d = false;
    }
    bool open_seen = false;
    int chosen = 0;
    g_mnemonic = 0;
    if (ImGui::GetIO().KeyAlt) {
        for (int key = '0'; key <= 'Z'; ++key) {
            const bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
            if (letter && ImGui::IsKeyPressed(key, false) &&
                (!g_callbacks.mnemonic_allowed || g_callbacks.mnemonic_allowed(key))) {
                g_mnemonic = key;
            }
        }
    }
    const bool locked = g_callbacks.locked && g_callbacks.locked();
    // Escape closes the open menus; a locked bar closes them too.
    // (The menu may have closed itself already, with the item chosen in the last frame.)
    if (g_menu_open && GImGui->OpenPopupStack.Size > 0 &&
        (locked || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))) {
        ImGui::ClosePopupToLevel(0, true);
    }
    if (locked) {
        g_mnemonic = 0;
        ImGui::BeginDisabled();
    }
    if (ImGui::BeginMainMenuBar()) {
        draw_items(0, &open_seen, &chosen);
        ImGui::EndMainMenuBar();
    }
    if (locked) {
        ImGui::EndDisabled();
        chosen = 0;
    }
    if (open_seen && !g_menu_open && g_callbacks.opened) {
        g_callbacks.opened();
    }
    if (!open_seen && g_menu_open && g_callbacks.closed) {
        g_callbacks.closed();
    }
    g_menu_open = open_seen;
    if (chosen && g_callbacks.command) {
        g_callbacks.command(chosen);
    }
}

}  // namespace

void show_menu_bar_panel(const MenuBarModel* model, const MenuBarCallbacks& callbacks)
{
    g_model = model;
    g_callbacks = callbacks;
    add_imgui_panel(menu_bar_panel);
    set_imgui_panel_resting(menu_bar_panel);
}

void hide_menu_bar_panel()
{
    remove_imgui_panel(menu_bar_panel);
    g_model = nullptr;
    g_menu_open = false;
    for (bool& d : g_drawn) {
        d = false;
    }
}

bool menu_bar_panel_shown()
{
    return g_model != nullptr;
}

int menu_bar_height()
{
    // The bar is one frame high: the font's height and the frame's padding.
    if (imgui_layer_is_open()) {
        return static_cast<int>(ImGui::GetFontSize() + 2 * ImGui::GetStyle().FramePadding.y);
    }
    return 19;
}

bool menu_bar_item_box(int index, PixelRect* box)
{
    if (index < 0 || index >= MAX_MENU_ITEMS || !g_drawn[index]) {
        return false;
    }
    *box = g_boxes[index];
    return true;
}

bool menu_bar_locked()
{
    return g_callbacks.locked && g_callbacks.locked();
}

bool menu_bar_menu_open()
{
    return g_menu_open;
}

void menu_item_label(const char* text, char* label, int size)
{
    int n = 0;
    for (const char* p = text; *p && *p != '\t' && n + 1 < size; ++p) {
        if (*p == '&') {
            if (p[1] != '&') {
                continue;
            }
            ++p;
        }
        label[n++] = *p;
    }
    label[n] = 0;
}

int menu_item_mnemonic(const char* text)
{
    for (const char* p = text; *p && *p != '\t'; ++p) {
        if (*p == '&') {
            if (p[1] == '&') {
                ++p;
                continue;
            }
            const char c = p[1];
            return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : 0);
        }
    }
    return 0;
}

const char* menu_item_key_hint(const char* text)
{
    const char* tab = std::strchr(text, '\t');
    return tab ? tab + 1 : "";
}

void reset_menu_bar_panel()
{
    hide_menu_bar_panel();
    g_callbacks = {};
}
RESET_ENTRY(reset_menu_bar_panel);
