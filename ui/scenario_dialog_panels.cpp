// The scenario editor's dialogs' ImGui panels.
#include "ui/scenario_dialog_panels.h"

#include <imgui.h>

#include <cstdio>

#include "platform/imgui_layer.h"
#include "ui/panel_slot.h"

namespace {

// Draws the scenario editor's dialogs, each from its own model slot, so the setup window can stay
// up behind a dialog it opened. A panel function returns at once when its slot is empty or the
// panels are hidden; most also stop drawing once their model holds an answer. Edits go straight
// into the model's buffers, while buttons leave an answer, a step or a pressed id there for the
// caller to act on. The show and close functions at the end fill and empty the slots, and
// hide_scenario_dialog_panels takes the open dialogs off the screen without losing their models.
VictoryPointsPanelModel* g_points = nullptr;
MapLabelPanelModel* g_label = nullptr;
TerrainModPanelModel* g_mod = nullptr;
MapSizePanelModel* g_size = nullptr;
ScenarioSetupPanelModel* g_setup = nullptr;
SelectItemPanelModel* g_select = nullptr;
FileListPanelModel* g_files = nullptr;
DescriptionPanelModel* g_text = nullptr;
ArmyCommandersPanelModel* g_commanders = nullptr;
// One flag for all the panels here; each tests it, so a panel registered while it is set still
// draws nothing.
bool g_hidden = false;

constexpr ImGuiWindowFlags kDialogFlags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_AlwaysAutoResize;

// Begins a dialog centred on the picture with a close box; false (the window
// already ended) when it is not shown. *open turns false on the close box.
bool begin_dialog(const char* title, bool* open, float y = 240)
{
    // The pivot of 0.5, 0.5 makes the position the window's centre, so the dialog stays centred
    // whatever size auto-resize gives it.
    ImGui::SetNextWindowPos(ImVec2(320, y), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // End is called here on failure, so a caller that gets false must return without its own End;
    // a caller that gets true owes one.
    if (!ImGui::Begin(title, open, kDialogFlags)) {
        ImGui::End();
        return false;
    }
    return true;
}

bool escape_pressed()
{
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
}

// A labelled edit of a fixed width.
bool field(const char* label, char* text, int size, float width = 60)
{
    ImGui::TextUnformatted(label);
    ImGui::SameLine(150);
    ImGui::SetNextItemWidth(width);
    // Every edit is named "##f", so the label tells them apart. Two fields with the same label in
    // one window would share an id.
    ImGui::PushID(label);
    const bool changed = ImGui::InputText("##f", text, static_cast<std::size_t>(size));
    ImGui::PopID();
    return changed;
}

// Confirm and Cancel in a row; sets the answer. With enter_confirms, Enter
// presses Confirm, the dialog's default button.
void confirm_cancel(int* answer, bool open, bool enter_confirms = true)
{
    // Both Enter keys count. The caller turns this off where Enter has to go into the text.
    const bool enter = enter_confirms && (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
                                          ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter)));
    if (ImGui::Button("Confirm", ImVec2(90, 0)) || enter) {
        *answer = PANEL_CONFIRM;
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(90, 0)) || escape_pressed()) {
        *answer = PANEL_CANCEL;
    }
    // Later tests overwrite earlier ones: Enter and Escape in the same frame give PANEL_CANCEL,
    // and the close box beats both.
    if (!open) {
        *answer = PANEL_CLOSED;
    }
}

// The picture at its size, each pixel a filled square of the draw list.
void picture(const PanelPicture& p, int width, int height)
{
    // The position is read before Dummy moves the cursor on. Dummy reserves the room, since shapes
    // added to the draw list take up none in the layout.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(static_cast<float>(width), static_cast<float>(height)));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The loops below index by the requested size, so a picture of other dimensions or with a
    // wrong colour count becomes a grey box. At 70 by 60 it must hold exactly 4200 colours.
    if (p.width != width || p.height != height ||
        p.colours.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        draw->AddRectFilled(at, ImVec2(at.x + width, at.y + height), IM_COL32(128, 128, 128, 255));
        return;
    }
    for (int y = 0; y < height; ++y) {
        // Runs of one colour are one rectangle.
        int x = 0;
        while (x < width) {
            // Pixels are stored row by row, so row y starts at y * width. The value goes to the
            // draw list as it is and must already be in ImGui's packed colour order.
            const std::uint32_t c =
                p.colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            int end = x + 1;
            // Stretches end to the first pixel of another colour. In a row of four coloured A A A
            // B, the first run is x = 0 to end = 3 and the second 3 to 4; end is exclusive, so the
            // next run starts there. Starting at x + 1 makes each pass advance.
            while (end < width && p.colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                            static_cast<std::size_t>(end)] == c) {
                ++end;
            }
            draw->AddRectFilled(ImVec2(at.x + x, at.y + y), ImVec2(at.x + end, at.y + y + 1), c);
            x = end;
        }
    }
}

void victory_points_panel()
{
    VictoryPointsPanelModel* m = g_points;
    if (!m || m->answer != PANEL_OPEN || g_hidden) {
        return;
    }
    bool open = true;
    // ImGui takes the window's id from the part after ###, so both titles belong to the same
    // window.
    if (!begin_dialog(m->supply_mode ? "Supply Source###points" : "Victory Points###points", &open)) {
        return;
    }
    // Focus goes to the next widget, here the Confederate edit, and only once, because the flag is
    // cleared.
    if (m->focus) {
        ImGui::SetKeyboardFocusHere();
        m->focus = 0;
    }
    // Index 0 is Confederate and 1 is Union, the same numbers control uses below.
    field("Confederate Points", m->points[0], sizeof m->points[0]);
    field("Union Points", m->points[1], sizeof m->points[1]);
    ImGui::Separator();
    ImGui::TextUnformatted("Control");
    ImGui::RadioButton("Confederate", &m->control, 0);
    ImGui::SameLine();
    ImGui::RadioButton("Union", &m->control, 1);
    ImGui::SameLine();
    // In supply mode Uncontrolled stays visible but cannot be clicked, which leaves the two sides
    // to choose from.
    ImGui::BeginDisabled(m->supply_mode != 0);
    ImGui::RadioButton("Uncontrolled", &m->control, 2);
    ImGui::EndDisabled();
    confirm_cancel(&m->answer, open);
    ImGui::End();
}

void map_label_panel()
{
    MapLabelPanelModel* m = g_label;
    if (!m || m->answer != PANEL_OPEN || g_hidden) {
        return;
    }
    bool open = true;
    if (!begin_dialog("Map Label", &open)) {
        return;
    }
    ImGui::TextUnformatted("Label Text:");
    if (m->focus) {
        ImGui::SetKeyboardFocusHere();
        m->focus = 0;
    }
    ImGui::SetNextItemWidth(300);
    // Enter in the edit confirms here. confirm_cancel runs afterwards, so Escape or the close box
    // in the same frame still overrides it.
    if (ImGui::InputText("##label", m->text, sizeof m->text, ImGuiInputTextFlags_EnterReturnsTrue)) {
        m->answer = PANEL_CONFIRM;
    }
    confirm_cancel(&m->answer, open);
    ImGui::End();
}

void terrain_mod_panel()
{
    TerrainModPanelModel* m = g_mod;
    if (!m || m->answer != PANEL_OPEN || g_hidden) {
        return;
    }
    bool open = true;
    if (!begin_dialog("Edit Terrain Modifiers", &open)) {
        return;
    }
    // The order must match the indices of values, since label i names values[i].
    static const char* const kLabels[5] = {"Morale", "Movement", "Attack Cost", "Natural Cover", "Prepared Cover"};
    ImGui::BeginGroup();
    for (int i = 0; i < 5; ++i) {
        field(kLabels[i], m->values[i], sizeof m->values[i], 40);
    }
    ImGui::EndGroup();
    ImGui::SameLine(260);
    ImGui::BeginGroup();
    picture(m->picture, 70, 60);
    // The arrows only leave a direction in scroll; id and picture are not changed here, so another
    // terrain shows once the model has been refilled.
    if (ImGui::ArrowButton("##left", ImGuiDir_Left)) {
        m->scroll = -1;
    }
    ImGui::SameLine();
    ImGui::Text("ID # %d", m->id);
    ImGui::SameLine();
    if (ImGui::ArrowButton("##right", ImGuiDir_Right)) {
        m->scroll = 1;
    }
    ImGui::EndGroup();
    confirm_cancel(&m->answer, open);
    ImGui::End();
}

void map_size_panel()
{
    MapSizePanelModel* m = g_size;
    if (!m || m->answer != PANEL_OPEN || g_hidden) {
        return;
    }
    bool open = true;
    if (!begin_dialog("Map Size", &open)) {
        return;
    }
    // Both sizes are edited as text; this panel does not turn them into numbers.
    field("Width", m->width, sizeof m->width, 40);
    field("Height", m->height, sizeof m->height, 40);
    confirm_cancel(&m->answer, open);
    ImGui::End();
}

// A combo of entries; true when the selection changed.
bool choice(const char* id, const std::vector<std::string>& entries, int* selected, float width)
{
    bool changed = false;
    ImGui::SetNextItemWidth(width);
    // An index outside the list, such as -1 or any index when entries is empty, is caught here
    // before entries is read.
    const char* shown = *selected >= 0 && *selected < static_cast<int>(entries.size())
                            ? entries[static_cast<std::size_t>(*selected)].c_str()
                            : "";
    if (ImGui::BeginCombo(id, shown)) {
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            // The index serves as the id, so entries with equal text remain separate items.
            ImGui::PushID(i);
            if (ImGui::Selectable(entries[static_cast<std::size_t>(i)].c_str(), i == *selected)) {
                // Compared before the selection is overwritten. With 2 selected, clicking 2 again
                // reports no change, while clicking 5 reports one.
                changed = i != *selected;
                *selected = i;
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return changed;
}

// Draws one turn's four combos and tells whether any of them changed. Months, years and times come
// from lists shared by both rows, but the days belong to the row's own choice, so each row can
// offer a different number of them.
bool date_row(const char* label, SetupDateChoice& d, ScenarioSetupPanelModel& m)
{
    // Both rows use the same combo names, such as "##month"; the row's label keeps their ids
    // apart.
    ImGui::PushID(label);
    ImGui::TextUnformatted(label);
    ImGui::SameLine(110);
    bool changed = choice("##month", m.months, &d.month, 100);
    ImGui::SameLine();
    // |= always calls choice, so every combo is drawn. A short-circuiting || would leave out the
    // rest of the row in the frame where an earlier combo changed.
    changed |= choice("##day", d.days, &d.day, 45);
    ImGui::SameLine();
    changed |= choice("##year", m.years, &d.year, 60);
    ImGui::SameLine();
    changed |= choice("##time", m.times, &d.time, 100);
    ImGui::PopID();
    return changed;
}

void press(ScenarioSetupPanelModel* m, int button)
{
    // The button is stored before notify runs, so the callback can read it from the model. Without
    // a callback it simply stays in pressed. The setup panel goes on reading the model after this
    // returns, so the callback must leave it alive.
    m->pressed = button;
    if (m->notify) {
        m->notify();
    }
}

// Union is drawn first but is index 1, and Confederate is index 0; swapping the indices to match
// the screen would exchange the sides' values. Each buffer has seven bytes, so it takes up to six
// bytes of text and the terminator.
void sides_row(const char* label, char (&values)[2][7])
{
    ImGui::PushID(label);
    ImGui::TextUnformatted(label);
    ImGui::SameLine(110);
    ImGui::TextUnformatted("Union");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(60);
    ImGui::InputText("##u", values[1], sizeof values[1]);
    ImGui::SameLine();
    ImGui::TextUnformatted("Confederate");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(60);
    ImGui::InputText("##c", values[0], sizeof values[0]);
    ImGui::PopID();
}

void scenario_setup_panel()
{
    ScenarioSetupPanelModel* m = g_setup;
    // There is no answer to test here: the setup stays up after a press, until it is closed or
    // hidden.
    if (!m || g_hidden) {
        return;
    }
    bool open = true;
    // Centred only when it appears, and without the NoMove flag, so the player can drag it;
    // ImGuiCond_Always would pull it back every frame.
    ImGui::SetNextWindowPos(ImVec2(320, 250), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // The setup stays behind the dialogs it opens, clicked or not.
    if (!ImGui::Begin("Scenario Setup", &open,
                      ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                          ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoBringToFrontOnFocus)) {
        ImGui::End();
        return;
    }
    // While busy is set, everything up to the matching EndDisabled at the end of the button rows
    // is greyed out and ignores input.
    ImGui::BeginDisabled(m->busy != 0);
    field("Full Scenario Name", m->full_name, sizeof m->full_name, 300);
    field("Scenario File Name", m->file_name, sizeof m->file_name, 100);
    field("Overview Map Title", m->map_title, sizeof m->map_title, 300);
    ImGui::TextUnformatted("First Player");
    ImGui::SameLine(150);
    ImGui::RadioButton("Confederate##first", &m->first_player, 0);
    ImGui::SameLine();
    ImGui::RadioButton("Union##first", &m->first_player, 1);
    ImGui::TextUnformatted("Unit Size");
    ImGui::SameLine(150);
    // Nested disabling only adds up: a false condition here does not re-enable the buttons while
    // busy is set.
    ImGui::BeginDisabled(m->unit_size_enabled == 0);
    ImGui::RadioButton("Brigade", &m->level, 2);
    ImGui::SameLine();
    ImGui::RadioButton("Regiment", &m->level, 3);
    ImGui::EndDisabled();
    ImGui::TextUnformatted("Historical?");
    ImGui::SameLine(150);
    ImGui::RadioButton("Yes", &m->historical, 1);
    ImGui::SameLine();
    ImGui::RadioButton("No", &m->historical, 0);
    if (date_row("First Turn", m->first, *m)) {
        // Set before press, so that the callback can tell which row changed: 1 for the first turn,
        // 2 for the last. SETUP_NONE goes with it because no button was pressed.
        m->date_changed = 1;
        press(m, SETUP_NONE);
    }
    if (date_row("Last Turn", m->last, *m)) {
        m->date_changed = 2;
        press(m, SETUP_NONE);
    }
    sides_row("Supply", m->supply);
    sides_row("Morale", m->morale);
    sides_row("Victory Pts", m->victory);
    ImGui::Text("Turns: %d", m->turns);
    struct Button {
        const char* label;
        int id;
    };
    static const Button kRow1[] = {{"Save", SETUP_SAVE},
                                   {"Load", SETUP_LOAD},
                                   {"New", SETUP_NEW},
                                   {"Delete", SETUP_DELETE},
                                   {"Close", SETUP_CANCEL}};
    static const Button kRow2[] = {
        {"Description", SETUP_DESCRIPTION}, {"Full Desc", SETUP_FULL_DESCRIPTION}, {"Commanders", SETUP_COMMANDERS}};
    for (const Button& b : kRow1) {
        if (ImGui::Button(b.label, ImVec2(80, 0))) {
            press(m, b.id);
        }
        // Keeps the next button on the same row. After the last one the row is still open, which
        // is why NewLine follows the loop.
        ImGui::SameLine();
    }
    ImGui::NewLine();
    for (const Button& b : kRow2) {
        if (ImGui::Button(b.label, ImVec2(100, 0))) {
            press(m, b.id);
        }
        // Left open on purpose after the last button: Lift All continues this row.
        ImGui::SameLine();
    }
    ImGui::BeginDisabled(m->lift_all_enabled == 0);
    if (ImGui::Button("Lift All", ImVec2(80, 0))) {
        press(m, SETUP_LIFT_ALL);
    }
    ImGui::EndDisabled();
    ImGui::EndDisabled();
    // The close box is part of the title bar, which BeginDisabled does not cover, so busy is
    // tested again here. A press is only reported; open starts true again on the next frame and
    // the window stays.
    if (!open && m->busy == 0) {
        press(m, SETUP_CLOSE_BOX);
    }
    ImGui::End();
}

void select_item_panel()
{
    SelectItemPanelModel* m = g_select;
    // This dialog has its own set of answers, so it compares with SELECT_OPEN and does not use
    // confirm_cancel.
    if (!m || m->answer != SELECT_OPEN || g_hidden) {
        return;
    }
    bool open = true;
    // snprintf cuts the title to fit the 64 bytes. The part after ### fixes the window's id, so a
    // change of mode_word alters only the visible title.
    char title[64];
    (void)std::snprintf(title, sizeof title, "%s Scenario###select", m->mode_word.c_str());
    if (!begin_dialog(title, &open)) {
        return;
    }
    ImGui::Text("%s what?", m->mode_word.c_str());
    if (ImGui::Button("Scenario", ImVec2(80, 0))) {
        m->answer = SELECT_SCENARIO;
    }
    ImGui::SameLine();
    // Covers both Map and Units, and ends before Cancel so that the dialog can still be left.
    ImGui::BeginDisabled(m->map_and_units_enabled == 0);
    if (ImGui::Button("Map", ImVec2(80, 0))) {
        m->answer = SELECT_MAP;
    }
    ImGui::SameLine();
    if (ImGui::Button("Units", ImVec2(80, 0))) {
        m->answer = SELECT_UNITS;
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    // As in confirm_cancel, the later tests win: Escape overrides a choice made in the same frame,
    // and the close box overrides Escape.
    if (ImGui::Button("Cancel", ImVec2(80, 0)) || escape_pressed()) {
        m->answer = SELECT_CANCEL;
    }
    if (!open) {
        m->answer = SELECT_CLOSED;
    }
    ImGui::End();
}

void file_list_panel()
{
    FileListPanelModel* m = g_files;
    if (!m || m->answer != PANEL_OPEN || g_hidden) {
        return;
    }
    bool open = true;
    if (!begin_dialog("File List", &open)) {
        return;
    }
    // Eight text lines high; longer lists scroll inside the box.
    if (ImGui::BeginListBox("##names", ImVec2(320, 8 * ImGui::GetTextLineHeightWithSpacing()))) {
        for (int i = 0; i < static_cast<int>(m->names.size()); ++i) {
            ImGui::PushID(i);
            if (ImGui::Selectable(m->names[static_cast<std::size_t>(i)].c_str(), i == m->selected)) {
                // Must be set before selected is overwritten, or the two would always be equal.
                // Clicking the row already selected gives 0.
                m->selection_changed = i != m->selected;
                m->selected = i;
            }
            ImGui::PopID();
        }
        ImGui::EndListBox();
    }
    // Wraps the description at 320 pixels from the cursor, the width given to the list above. The
    // pop keeps the wrapping from reaching later text.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 320);
    ImGui::TextUnformatted(m->description.c_str());
    ImGui::PopTextWrapPos();
    ImGui::TextUnformatted("Historical?");
    ImGui::SameLine();
    // The radio buttons write to a copy, so a real change can be told from a click on the option
    // already in force. The panel only raises filter_changed; the names stay as they are until the
    // model is refilled.
    int filter = m->historical;
    ImGui::RadioButton("Yes", &filter, 1);
    ImGui::SameLine();
    ImGui::RadioButton("No", &filter, 0);
    if (filter != m->historical) {
        m->historical = filter;
        m->filter_changed = 1;
    }
    // With no names there is nothing to confirm. Cancel lies outside the disabled part, and Enter
    // is no shortcut for Confirm in this dialog.
    ImGui::BeginDisabled(m->names.empty());
    if (ImGui::Button("Confirm", ImVec2(90, 0))) {
        m->answer = PANEL_CONFIRM;
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(90, 0)) || escape_pressed()) {
        m->answer = PANEL_CANCEL;
    }
    if (!open) {
        m->answer = PANEL_CLOSED;
    }
    ImGui::End();
}

void description_panel()
{
    DescriptionPanelModel* m = g_text;
    if (!m || m->answer != PANEL_OPEN || g_hidden) {
        return;
    }
    bool open = true;
    char title[64];
    (void)std::snprintf(title, sizeof title, "%s###text", m->title);
    if (!begin_dialog(title, &open)) {
        return;
    }
    // The edit writes into text in place. Its size is the limit, terminator included, and is not
    // grown here, so the model must arrive with the buffer already sized.
    ImGui::InputTextMultiline("##text", m->text.data(), m->text.size(), ImVec2(420, 200));
    // Enter must start a new line in the text, so it does not confirm here.
    confirm_cancel(&m->answer, open, false);
    ImGui::End();
}

void army_commanders_panel()
{
    ArmyCommandersPanelModel* m = g_commanders;
    if (!m || m->answer != PANEL_OPEN || g_hidden) {
        return;
    }
    bool open = true;
    if (!begin_dialog("Army Commanders", &open)) {
        return;
    }
    static const char* const kLabels[2] = {"Confederate Army Commander", "Union Army Commander"};
    for (int side = 0; side < 2; ++side) {
        // Both columns use the same widget names, so the side's number keeps their ids apart.
        ImGui::PushID(side);
        // Puts the second column beside the first, which works because the first was closed as a
        // group.
        if (side == 1) {
            ImGui::SameLine(200);
        }
        ImGui::BeginGroup();
        ImGui::TextUnformatted(kLabels[side]);
        ImGui::SetNextItemWidth(180);
        ImGui::InputText("##name", m->names[side], sizeof m->names[side]);
        // The portrait needs exactly 43 * 54 = 2322 colours; otherwise the grey box is drawn.
        picture(m->pictures[side], 43, 54);
        if (ImGui::ArrowButton("##left", ImGuiDir_Left)) {
            // step and step_side belong together: the Union column's left arrow gives -1 and 1.
            // The number and picture change only when the model does.
            m->step = -1;
            m->step_side = side;
        }
        ImGui::SameLine();
        ImGui::Text("%d", m->portraits[side]);
        ImGui::SameLine();
        if (ImGui::ArrowButton("##right", ImGuiDir_Right)) {
            m->step = 1;
            m->step_side = side;
        }
        ImGui::EndGroup();
        ImGui::PopID();
    }
    confirm_cancel(&m->answer, open);
    ImGui::End();
}


}  // namespace

void hide_scenario_dialog_panels(bool hidden)
{
    // A repeated call with the same value must do nothing, or the open panels would be registered
    // or removed a second time.
    if (hidden == g_hidden) {
        return;
    }
    g_hidden = hidden;
    // The layer is told the panels went or came, so that it draws a frame
    // without them while the box is up and with them again after.
    const struct {
        // Null for a dialog that is not up, which leaves its panel out of both the removal and the
        // return. The pointer is only tested, so const void* can stand for every model type.
        const void* model;
        ImguiPanel panel;
    } shown[] = {
        {g_setup, scenario_setup_panel}, {g_points, victory_points_panel}, {g_label, map_label_panel},
        {g_mod, terrain_mod_panel},      {g_size, map_size_panel},         {g_select, select_item_panel},
        {g_files, file_list_panel},      {g_text, description_panel},      {g_commanders, army_commanders_panel}};
    for (const auto& p : shown) {
        if (p.model) {
            // The slots are left alone in both directions, so text and selections are still there
            // when the panels return.
            if (hidden) {
                remove_imgui_panel(p.panel);
            } else {
                add_imgui_panel(p.panel);
            }
        }
    }
}

// The slot keeps only the pointer, so the model has to outlive the matching close call. Each pair
// below must name the same slot and panel function, or closing would leave the panel registered.
void show_victory_points_panel(VictoryPointsPanelModel* model)
{
    show_panel_model(&g_points, model, victory_points_panel);
}
void close_victory_points_panel()
{
    // The panel is removed before its slot is cleared; an answer alone stops the drawing but does
    // not do either.
    close_panel_model(&g_points, victory_points_panel);
}
void show_map_label_panel(MapLabelPanelModel* model)
{
    show_panel_model(&g_label, model, map_label_panel);
}
void close_map_label_panel()
{
    close_panel_model(&g_label, map_label_panel);
}
void show_terrain_mod_panel(TerrainModPanelModel* model)
{
    show_panel_model(&g_mod, model, terrain_mod_panel);
}
void close_terrain_mod_panel()
{
    close_panel_model(&g_mod, terrain_mod_panel);
}
void show_map_size_panel(MapSizePanelModel* model)
{
    show_panel_model(&g_size, model, map_size_panel);
}
void close_map_size_panel()
{
    close_panel_model(&g_size, map_size_panel);
}
void show_scenario_setup_panel(ScenarioSetupPanelModel* model)
{
    // Having its own slot, the setup can be registered together with any dialog opened from it.
    show_panel_model(&g_setup, model, scenario_setup_panel);
}
void close_scenario_setup_panel()
{
    close_panel_model(&g_setup, scenario_setup_panel);
}
void show_select_item_panel(SelectItemPanelModel* model)
{
    show_panel_model(&g_select, model, select_item_panel);
}
void close_select_item_panel()
{
    close_panel_model(&g_select, select_item_panel);
}
// A slot holds one model: showing another replaces the pointer and leaves the earlier model
// untouched.
void show_file_list_panel(FileListPanelModel* model)
{
    show_panel_model(&g_files, model, file_list_panel);
}
void close_file_list_panel()
{
    close_panel_model(&g_files, file_list_panel);
}
void show_description_panel(DescriptionPanelModel* model)
{
    show_panel_model(&g_text, model, description_panel);
}
void close_description_panel()
{
    close_panel_model(&g_text, description_panel);
}
void show_army_commanders_panel(ArmyCommandersPanelModel* model)
{
    show_panel_model(&g_commanders, model, army_commanders_panel);
}
void close_army_commanders_panel()
{
    // Only the slot and the registration go; the names and portraits remain in the caller's model.
    close_panel_model(&g_commanders, army_commanders_panel);
}
