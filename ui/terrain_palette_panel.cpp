// The Terrain palette's and the Turn Selection dialog's ImGui panels.
#include "ui/terrain_palette_panel.h"

#include <cstdio>

#include <imgui.h>

#include "platform/imgui_layer.h"

namespace {

// Draws a palette of picture buttons and a dialog that picks a turn. The palette reports presses
// through its model's callback and stays up until closed, while the dialog writes into its model
// and is no longer drawn once answered. The size functions share the constants used for drawing,
// so a change to the margins or the grid reaches both.
constexpr int kPad = 4;
// The side margins leave the title "Terrain" and its close box room.
constexpr int kSide = 14;
constexpr int kTitle = 19;
// Rounds up so that an odd last button gets its own row: (26 + 2 - 1) / 2 gives 13 rows, and 25
// buttons would also give 13.
constexpr int kRows = (PALETTE_BUTTON_COUNT + PALETTE_COLUMNS - 1) / PALETTE_COLUMNS;

TerrainPaletteModel* g_palette = nullptr;
TurnSelectionModel* g_turn = nullptr;

// The picture as runs of one colour per row, so that a button is a few
// dozen rectangles.
void draw_picture(ImDrawList* list, ImVec2 at, const PalettePicture& picture)
{
    for (int y = 0; y < PALETTE_PICTURE_SIZE; ++y) {
        int x = 0;
        while (x < PALETTE_PICTURE_SIZE) {
            const std::uint32_t c = picture.pixels[y * PALETTE_PICTURE_SIZE + x];
            // The run covers x up to but not including end, which is where the next one starts. A
            // row with 10 pixels of one colour and 12 of another becomes two rectangles, 0 to 10
            // and 10 to 22.
            int end = x + 1;
            while (end < PALETTE_PICTURE_SIZE && picture.pixels[y * PALETTE_PICTURE_SIZE + end] == c) {
                ++end;
            }
            list->AddRectFilled(ImVec2(at.x + static_cast<float>(x), at.y + static_cast<float>(y)),
                                ImVec2(at.x + static_cast<float>(end), at.y + static_cast<float>(y + 1)), c);
            x = end;
        }
    }
}

void terrain_palette_panel()
{
    TerrainPaletteModel* m = g_palette;
    if (!m) {
        return;
    }
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(m->x), static_cast<float>(m->y)), ImGuiCond_Always);
    ImGui::SetNextWindowSize(
        ImVec2(static_cast<float>(terrain_palette_width()), static_cast<float>(terrain_palette_height())),
        ImGuiCond_Always);
    // Begin reads the padding, so the styles are pushed before it; both are popped after End.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kSide, kPad));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoFocusOnAppearing;
    bool open = true;
    const bool shown = ImGui::Begin("Terrain", &open, flags);
    // -2 means nothing happened in this frame, since 0 to 25 are places and -1 is the close box.
    int answer = -2;
    if (shown) {
        ImDrawList* list = ImGui::GetWindowDrawList();
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        for (int place = 0; place < PALETTE_BUTTON_COUNT; ++place) {
            const int column = place % PALETTE_COLUMNS;
            const int row = place / PALETTE_COLUMNS;
            // Place 5 is column 1, row 2, so its corner lies 22 right of and 44 below the origin.
            const ImVec2 at(origin.x + static_cast<float>(column * PALETTE_PICTURE_SIZE),
                            origin.y + static_cast<float>(row * PALETTE_PICTURE_SIZE));
            // Each button moves ImGui's cursor, so the position is set anew for each place.
            ImGui::SetCursorScreenPos(at);
            char id[16];
            (void)std::snprintf(id, sizeof id, "##tool%d", place);
            if (ImGui::InvisibleButton(id, ImVec2(PALETTE_PICTURE_SIZE, PALETTE_PICTURE_SIZE))) {
                answer = place;
            }
            // A selected_place of -1 matches no button. A place without a picture stays blank but
            // can still be pressed.
            const PalettePicture* picture = place == m->selected_place ? m->selected[place] : m->normal[place];
            if (picture) {
                draw_picture(list, at, *picture);
            }
        }
    }
    // Needed even when Begin returned false, unlike the popup and combo calls.
    ImGui::End();
    ImGui::PopStyleVar(2);
    if (!open) {
        answer = -1;
    }
    // Called after End and PopStyleVar, so ImGui's stacks are balanced whatever the callback does,
    // and the model is not touched afterwards.
    if (answer != -2 && m->answered) {
        m->answered(answer);
    }
}

void turn_selection_panel()
{
    TurnSelectionModel* m = g_turn;
    if (!m || m->answer != TURN_PANEL_OPEN) {
        return;
    }
    ImGui::SetNextWindowPos(ImVec2(320, 240), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // A height of 0 lets ImGui fit the window to its contents.
    ImGui::SetNextWindowSize(ImVec2(240, 0), ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
    bool open = true;
    if (!ImGui::Begin("Turn Selection", &open, flags)) {
        ImGui::End();
        return;
    }
    ImGui::TextUnformatted("Turn to View:");
    ImGui::SameLine();
    char shown[8];
    (void)std::snprintf(shown, sizeof shown, "%d", m->turn);
    ImGui::SetNextItemWidth(80);
    if (ImGui::BeginCombo("##turn", shown)) {
        for (int t = 0; t < TURN_PANEL_TURNS; ++t) {
            char label[8];
            (void)std::snprintf(label, sizeof label, "%d", t);
            if (ImGui::Selectable(label, t == m->turn)) {
                // The turn changes at once, even if Cancel follows, so a reader must look at
                // answer before using it.
                m->turn = t;
            }
        }
        ImGui::EndCombo();
    }
    if (ImGui::Button("Confirm", ImVec2(90, 0))) {
        m->answer = TURN_PANEL_CONFIRM;
    }
    ImGui::SameLine();
    // The close box and Escape count as Cancel, and being tested last they override a Confirm of
    // the same frame.
    if (ImGui::Button("Cancel", ImVec2(90, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)) || !open) {
        m->answer = TURN_PANEL_CANCEL;
    }
    ImGui::End();
}

}  // namespace

int terrain_palette_width()
{
    // 2 x 22 + 2 x 14 = 72.
    return PALETTE_COLUMNS * PALETTE_PICTURE_SIZE + 2 * kSide;
}

int terrain_palette_height()
{
    // 13 x 22 + 2 x 4 + 19 = 313, the last term being the room for the title bar.
    return kRows * PALETTE_PICTURE_SIZE + 2 * kPad + kTitle;
}

void show_terrain_palette_panel(TerrainPaletteModel* model)
{
    g_palette = model;
    add_imgui_panel(terrain_palette_panel);
    // A tool window, not a dialog: the pointer's moves over the map stay the
    // map's, so that a drag of a tool reaches it.
    set_imgui_panel_resting(terrain_palette_panel);
}

void close_terrain_palette_panel()
{
    remove_imgui_panel(terrain_palette_panel);
    g_palette = nullptr;
}

void show_turn_selection_panel(TurnSelectionModel* model)
{
    g_turn = model;
    add_imgui_panel(turn_selection_panel);
}

void close_turn_selection_panel()
{
    remove_imgui_panel(turn_selection_panel);
    g_turn = nullptr;
}
