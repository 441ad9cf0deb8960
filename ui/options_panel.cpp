// The Options and Game Speed dialogs' ImGui panel.
#include "ui/options_panel.h"

#include <imgui.h>

#include "platform/imgui_layer.h"

namespace {

// Draws one of two dialogs from a shared model and turns the player's clicks, drags and keys into
// queued events. The drawing code reads check marks, enable flags and bar values but never changes
// them: whoever empties the queue updates the model, and the next frame shows the result.
// options_panel picks the window by game_speed, and both windows share draw_speed_bar and the
// queue. The model pointer is set before the panel is registered and cleared after it is removed.
OptionsPanelModel* g_model = nullptr;

struct Choice {
    int id;
    const char* label;
};

const Choice kDifficulty[] = {{1255, "Beginner"}, {1256, "Intermediate"}, {1257, "Advanced"}};
const Choice kVisibility[] = {{1241, "Full Visibility"}, {1242, "Line of Sight"}, {1243, "Line of Fire"}};
const Choice kTimeLimit[] = {{1249, "none"},    {1250, "5 Min."},  {1251, "10 min."},
                             {1252, "15 min."}, {1253, "20 min."}, {1254, "30 min."}};
const Choice kMusic[] = {{1262, "No Music"}, {1263, "Historical"}, {1265, "Alternate Renditions"},
                         {1266, "Random Selections"}};
// Array order is screen order, not id order: 1259 is drawn above 1258. The ids must match those in
// the model's controls.
const Choice kReport[] = {{1259, "Always"}, {1258, "Never"}, {1260, "Only When I Attack"},
                          {1261, "Only When I Defend"}};
const Choice kBoxes[] = {{1245, "Sound Effects"}, {1231, "Turn Separators"}, {1248, "Auto-Resolution Switching"},
                         {1244, "Video Clips"},   {1247, "Auto-Select Next Unit"}};

// Radio buttons (radio) or check boxes of one group, each sending its id.
template <int N>
void draw_choices(OptionsPanelModel* m, const char* heading, const Choice (&choices)[N], bool radio)
{
    if (heading) {
        ImGui::TextUnformatted(heading);
    }
    for (const Choice& c : choices) {
        // The model decides which choices appear: an id it does not hold is skipped, though the
        // heading is still drawn.
        const OptionsControl* control = find_options_control(m, c.id);
        if (!control) {
            continue;
        }
        ImGui::BeginDisabled(!control->enabled);
        bool clicked = false;
        if (radio) {
            clicked = ImGui::RadioButton(c.label, control->checked != 0);
        } else {
            // Checkbox flips this local copy, not the model's mark. The click is only queued, so
            // the box shows the new state once the model's checked has changed.
            bool on = control->checked != 0;
            clicked = ImGui::Checkbox(c.label, &on);
        }
        ImGui::EndDisabled();
        if (clicked) {
            queue_options_event(m, c.id, -1, 0);
        }
    }
}

// A speed bar: "Fastest" at the left (the value 0), "Slowest" at the right.
// Dragging sends the thumb's position; Home, End and the page keys on the
// focused bar send their own requests.
void draw_speed_bar(OptionsPanelModel* m, const char* label, int bar_id, int slot, float width)
{
    ImGui::TextUnformatted(label);
    ImGui::TextUnformatted("Fastest");
    ImGui::SameLine();
    // The slider also works on a copy; the bar falls back to bar_value on the next frame unless
    // the queued position has been applied.
    int value = m->bar_value[slot];
    // Both bars use the label "##bar", so the bar's id is what keeps their ImGui ids apart.
    ImGui::PushID(bar_id);
    ImGui::SetNextItemWidth(width);
    // AlwaysClamp also limits a value typed with Ctrl+Click, so the queued position stays between
    // 0 and bar_max. A drag queues one event for each frame in which the value changes.
    if (ImGui::SliderInt("##bar", &value, 0, m->bar_max, "%d", ImGuiSliderFlags_AlwaysClamp)) {
        queue_options_event(m, bar_id, SCROLL_THUMB_POSITION, value);
    }
    // This asks about the last item drawn, so it must directly follow the slider; a text line in
    // between would be tested instead.
    if (ImGui::IsItemFocused()) {
        const struct {
            ImGuiKey key;
            int request;
        } kKeys[] = {{ImGuiKey_Home, SCROLL_LEFT_END},
                     {ImGuiKey_End, SCROLL_RIGHT_END},
                     {ImGuiKey_PageUp, SCROLL_PAGE_LEFT},
                     {ImGuiKey_PageDown, SCROLL_PAGE_RIGHT}};
        for (const auto& k : kKeys) {
            // IsKeyPressed repeats while a key is held, so holding Page Down queues several page
            // requests.
            if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(k.key))) {
                queue_options_event(m, bar_id, k.request, 0);
            }
        }
    }
    ImGui::PopID();
    ImGui::SameLine();
    ImGui::TextUnformatted("Slowest");
}

const ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                ImGuiWindowFlags_AlwaysAutoResize;

void options_window(OptionsPanelModel* m)
{
    // No close box: only Confirm ends the dialog.
    if (!ImGui::Begin("Options", nullptr, kFlags)) {
        // Begin needs its End even when it returns false.
        ImGui::End();
        return;
    }
    // Each column is a group, so that SameLine sets the second one beside the whole first column
    // and not beside its last line.
    ImGui::BeginGroup();
    ImGui::TextUnformatted("These Options Must Be");
    ImGui::TextUnformatted("Set Prior To Play:");
    ImGui::Separator();
    draw_choices(m, "Difficulty", kDifficulty, true);
    ImGui::Spacing();
    draw_choices(m, "Visibility Options", kVisibility, false);
    ImGui::Spacing();
    draw_choices(m, "Time Limit", kTimeLimit, true);
    ImGui::EndGroup();
    ImGui::SameLine(0, 24);
    ImGui::BeginGroup();
    ImGui::TextUnformatted("These Options Can Be");
    ImGui::TextUnformatted("Changed During Play:");
    ImGui::Separator();
    ImGui::BeginGroup();
    draw_choices(m, "Music", kMusic, true);
    ImGui::EndGroup();
    ImGui::SameLine(0, 16);
    ImGui::BeginGroup();
    draw_choices(m, "Show After Combat Report?", kReport, true);
    ImGui::EndGroup();
    ImGui::Spacing();
    draw_choices(m, nullptr, kBoxes, false);
    ImGui::Spacing();
    // The fourth argument is the index into bar_value: 0 for scrolling, 1 for movement.
    draw_speed_bar(m, "Scrolling Speed", OPTIONS_SCROLL_BAR, 0, 200);
    draw_speed_bar(m, "Movement Speed", OPTIONS_MOVE_BAR, 1, 200);
    ImGui::Spacing();
    // Confirm or Enter only queues command 1134; the window keeps drawing until closed is set or
    // the panel is removed.
    if (ImGui::Button("Confirm", ImVec2(90, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter))) {
        queue_options_event(m, 1134, -1, 0);
    }
    ImGui::EndGroup();
    ImGui::End();
}

void game_speed_window(OptionsPanelModel* m)
{
    if (!ImGui::Begin("Game Speed", nullptr, kFlags)) {
        ImGui::End();
        return;
    }
    draw_speed_bar(m, "Scrolling Speed", OPTIONS_SCROLL_BAR, 0, 220);
    draw_speed_bar(m, "Movement Speed", OPTIONS_MOVE_BAR, 1, 220);
    ImGui::Spacing();
    if (ImGui::Button("Confirm", ImVec2(90, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter))) {
        queue_options_event(m, 1, -1, 0);
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(90, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
        queue_options_event(m, 2, -1, 0);
    }
    ImGui::End();
}

void options_panel()
{
    OptionsPanelModel* m = g_model;
    if (!m || m->closed) {
        return;
    }
    ImGui::SetNextWindowPos(ImVec2(320, 240), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    if (m->game_speed) {
        game_speed_window(m);
    } else {
        options_window(m);
    }
}

}  // namespace

OptionsControl* find_options_control(OptionsPanelModel* model, int id)
{
    for (int i = 0; i < model->num_controls; ++i) {
        // The first match wins. The result points into the model's own array, so it is good only
        // as long as the model.
        if (model->controls[i].id == id) {
            return &model->controls[i];
        }
    }
    return nullptr;
}

void queue_options_event(OptionsPanelModel* model, int id, int request, int position)
{
    // num_events is both the count and the next free index: with 15 queued the new event goes to
    // events[15], and at 16 there is no room until the count is lowered.
    if (model->num_events < OPTIONS_MAX_EVENTS) {
        model->events[model->num_events++] = OptionsEvent{id, request, position};
    }
}

void show_options_panel(OptionsPanelModel* model)
{
    g_model = model;
    add_imgui_panel(options_panel);
}

void close_options_panel()
{
    remove_imgui_panel(options_panel);
    g_model = nullptr;
}
