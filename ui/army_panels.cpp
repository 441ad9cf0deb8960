// The scenario editor's army dialogs' ImGui panels.
#include "ui/army_panels.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "platform/imgui_layer.h"
#include "ui/panel_slot.h"

namespace {

// Draws the scenario editor's army dialogs each frame from models that the caller owns. Every
// dialog has a pointer here, set by its show function and read by its draw function, which does
// nothing while it is null. What the user does is queued in the model as events, and the caller
// fetches them one at a time with take_panel_event. List selections and sides are not changed
// here: the caller must update the model after an event, or the next frame shows the old state.
// Text fields are the exception, as ImGui edits their buffers in the model directly. The
// rectangles of labelled items are kept on the side for lookup by label.
OrgPanelModel* g_org = nullptr;
BrigadePanelModel* g_brigade = nullptr;
LeaderPanelModel* g_leader = nullptr;
PoolPanelModel* g_pool = nullptr;
FindPanelModel* g_find = nullptr;
ChoicePanelModel* g_choice = nullptr;
// The boxes of the labelled items drawn, by label.
std::vector<std::pair<std::string, PixelRect>> g_boxes;

// Must be called right after the item it records, because ImGui reports the rectangle of the last
// item submitted. A label has one entry, overwritten at each drawing, so dialogs that share a
// label such as "Create" also share the entry and the latest one drawn counts.
void note_box(const char* id)
{
    // The label shown, without the id part after "##".
    const std::string text(id);
    // "Create###b0" becomes "Create". Without "##" the search gives npos and substr keeps the
    // whole text.
    const std::string label = text.substr(0, text.find("##"));
    const ImVec2 a = ImGui::GetItemRectMin();
    const ImVec2 b = ImGui::GetItemRectMax();
    const PixelRect r{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y)};
    for (auto& [name, box] : g_boxes) {
        if (name == label) {
            box = r;
            return;
        }
    }
    g_boxes.emplace_back(label, r);
}

constexpr ImGuiWindowFlags kDialogFlags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;

void post(PanelEventSlot* m, int event, int arg = 0, int row = -1)
{
    // With the queue full the new event is dropped and the older ones keep their place. An inert
    // panel is still drawn but queues nothing.
    if (m->inert || m->waiting_count >= PANEL_EVENTS_WAITING) {
        return;
    }
    int* e = m->waiting[m->waiting_count++];
    e[0] = event;
    e[1] = arg;
    e[2] = row;
}

// Begins a dialog centred on the picture; false when it is not drawn. A
// dialog of a fixed height (non-zero) is the one that stays up over the map:
// it opens from the top, its controls keep their places whatever it shows,
// and the user may drag it aside.
bool begin_dialog(const char* caption, const char* id, float width, PanelEventSlot* m, float height = 0)
{
    // ImGui takes the window's identity from the part after "###" alone, so a caption that changes
    // between Add and Edit still means the same window.
    char title[128];
    (void)std::snprintf(title, sizeof title, "%s###%s", caption, id);
    // A height of 440 gives (480 - 440) / 2 + 10 = 30 for the top edge, so the dialog spans rows
    // 30 to 470. Without a height, 240 is the centre line and the window grows evenly from it.
    const float y = height > 0 ? (480.0f - height) * 0.5f + 10.0f : 240.0f;
    const bool stays_up = height > 0;
    // Appearing sets the position just when the window comes up; Always would pull a dragged
    // dialog back every frame.
    ImGui::SetNextWindowPos(ImVec2(320, y), stays_up ? ImGuiCond_Appearing : ImGuiCond_Always,
                            ImVec2(0.5f, stays_up ? 0.0f : 0.5f));
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_Always);
    bool open = true;
    const bool shown = ImGui::Begin(title, &open, stays_up ? kDialogFlags & ~ImGuiWindowFlags_NoMove : kDialogFlags);
    // ImGui clears the flag in the frame the close box is clicked. The dialog is not removed here:
    // it goes on being drawn until the caller acts on the event.
    if (!open) {
        post(m, ARMY_EVENT_CLOSE);
    }
    return shown;
}

// Also has to run when begin_dialog returned false, since it holds the End that every Begin needs.
// Escape counts only while this window or a child of it has the focus, so other windows keep
// theirs.
void end_dialog(PanelEventSlot* m)
{
    if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
        post(m, ARMY_EVENT_CLOSE);
    }
    ImGui::End();
}

void draw_portrait(const PortraitPixels& p)
{
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The border lies one pixel outside the portrait, so it shows even when there are no pixels.
    draw->AddRect(ImVec2(at.x - 1, at.y - 1), ImVec2(at.x + PORTRAIT_WIDTH + 1, at.y + PORTRAIT_HEIGHT + 1),
                  IM_COL32(160, 160, 160, 255));
    // Pixels are drawn only when there are exactly 43 * 54 = 2322 of them, which keeps the index
    // below in range. Any other count leaves the frame empty.
    if (p.rgba.size() == static_cast<std::size_t>(PORTRAIT_WIDTH) * static_cast<std::size_t>(PORTRAIT_HEIGHT)) {
        for (int y = 0; y < PORTRAIT_HEIGHT; ++y) {
            for (int x = 0; x < PORTRAIT_WIDTH; ++x) {
                const ImU32 c = p.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(PORTRAIT_WIDTH) +
                                       static_cast<std::size_t>(x)];
                draw->AddRectFilled(ImVec2(at.x + static_cast<float>(x), at.y + static_cast<float>(y)),
                                    ImVec2(at.x + static_cast<float>(x + 1), at.y + static_cast<float>(y + 1)), c);
            }
        }
    }
    // Draw list calls take no room in the layout. The dummy item reserves the space so that the
    // next widget does not land on the portrait.
    ImGui::Dummy(ImVec2(PORTRAIT_WIDTH, PORTRAIT_HEIGHT));
}

// A list box; true when a row was chosen (its number in *row).
bool list_box(const char* id, const PanelList& list, float width, float height, int* row)
{
    bool chosen = false;
    if (ImGui::BeginListBox(id, ImVec2(width, height))) {
        for (std::size_t r = 0; r < list.rows.size(); ++r) {
            // Rows may have equal texts, for instance two leaders of one name. The row number in
            // the id stack keeps them apart for ImGui.
            ImGui::PushID(static_cast<int>(r));
            if (ImGui::Selectable(list.rows[r].c_str(), static_cast<int>(r) == list.selected)) {
                *row = static_cast<int>(r);
                chosen = true;
            }
            ImGui::PopID();
        }
        // Unlike a window, a list box is ended only if its Begin returned true.
        ImGui::EndListBox();
    }
    return chosen;
}

// Returns true in the frame a row is picked and writes *row only then, so callers must not read it
// otherwise. Picking the row already selected also counts.
bool combo(const char* label, const PanelList& list, float width, int* row, bool enabled = true)
{
    bool chosen = false;
    ImGui::BeginDisabled(!enabled);
    ImGui::SetNextItemWidth(width);
    // A selection of -1, or one past the end after the rows have shrunk, shows an empty preview
    // instead of reading outside the vector.
    const char* preview = list.selected >= 0 && list.selected < static_cast<int>(list.rows.size())
                              ? list.rows[static_cast<std::size_t>(list.selected)].c_str()
                              : "";
    if (ImGui::BeginCombo(label, preview)) {
        for (std::size_t r = 0; r < list.rows.size(); ++r) {
            ImGui::PushID(static_cast<int>(r));
            if (ImGui::Selectable(list.rows[r].c_str(), static_cast<int>(r) == list.selected)) {
                *row = static_cast<int>(r);
                chosen = true;
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    return chosen;
}

bool button(const char* label, bool enabled, float width = 0)
{
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::Button(label, ImVec2(width, 0));
    // Noted for disabled buttons too, so finding a button's box does not mean that it can be
    // pressed.
    note_box(label);
    ImGui::EndDisabled();
    return pressed && enabled;
}

// A dialog's Confirm and Cancel at the foot, and its end.
void confirm_cancel_and_end(PanelEventSlot* m)
{
    // Confirm goes through button() and so has its box noted; Cancel is a plain ImGui button and
    // has none.
    if (button("Confirm", true, 90)) {
        post(m, ARMY_EVENT_CONFIRM);
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(90, 0))) {
        post(m, ARMY_EVENT_CLOSE);
    }
    end_dialog(m);
}

void text_pairs(const std::vector<std::pair<std::string, std::string>>& pairs, float value_x)
{
    for (const auto& [label, value] : pairs) {
        ImGui::TextUnformatted(label.c_str());
        // The offset counts from the left edge of the enclosing group, which lines up the values
        // in one column however long the labels are.
        ImGui::SameLine(value_x);
        ImGui::TextUnformatted(value.c_str());
    }
}

// The one dialog with a fixed height, so it stays movable over the map. Its lists are numbered
// from the largest formation down, and that number travels as the argument of the row and focus
// events.
void org_panel()
{
    OrgPanelModel* m = g_org;
    if (!m) {
        return;
    }
    if (!begin_dialog("Unit Organization", "org", 630, m, 440)) {
        end_dialog(m);
        return;
    }
    ImGui::TextUnformatted("This panel shows your army's structure.  Select a unit from the four boxes below,");
    ImGui::TextUnformatted("Use the tool buttons to modify the unit.  Create at the Corps level, and work down.");
    // The radio button shows m->side and posts the wish to change it. The mark moves when the
    // caller has set the new side.
    if (ImGui::RadioButton("Union", m->side == 1)) {
        post(m, ARMY_EVENT_SIDE, 1);
    }
    ImGui::SameLine();
    if (ImGui::RadioButton("Confederate", m->side == 0)) {
        post(m, ARMY_EVENT_SIDE, 0);
    }
    static const char* const kTitles[4] = {"Corps", "Division", "Brigade", "Regiment"};
    for (int level = 0; level < 4; ++level) {
        ImGui::BeginGroup();
        ImGui::TextUnformatted(kTitles[level]);
        char id[16];
        (void)std::snprintf(id, sizeof id, "##list%d", level);
        int row = -1;
        // A click anywhere in a list, on a row or not, makes its level current.
        const bool chosen = list_box(id, m->lists[level], 148, 110, &row);
        // The list's own label is hidden behind "##", so the box is filed under the title.
        note_box(kTitles[level]);
        // A click on a row sends the row event alone, which already names the level. The focus
        // event is for clicks on the empty part or the frame of the list.
        if (chosen) {
            post(m, ARMY_EVENT_ROW, level, row);
        } else if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
                   ImGui::IsMouseHoveringRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax())) {
            post(m, ARMY_EVENT_FOCUS, level);
        }
        ImGui::EndGroup();
        if (level < 3) {
            ImGui::SameLine();
        }
    }
    static const char* const kButtons[ORG_BUTTON_COUNT] = {"Create", "Edit",  "Move",        "Delete",   "Leader",
                                                           "Pool",   "Place", "Find Leader", "Find Unit"};
    for (int b = 0; b < ORG_BUTTON_COUNT; ++b) {
        char label[32];
        (void)std::snprintf(label, sizeof label, "%s###b%d", b == ORG_BUTTON_PLACE ? m->place_text : kButtons[b], b);
        // Seven buttons of 52 and two of 84 take 532 of the 630 pixels and leave 98 for the gaps
        // and margins. The id "###b" with the number stays the same when place_text changes the
        // label of the Place button.
        if (button(label, m->enabled[b], b >= ORG_BUTTON_FIND_LEADER ? 84.0f : 52.0f)) {
            post(m, ARMY_EVENT_BUTTON, b);
        }
        if (b + 1 < ORG_BUTTON_COUNT) {
            ImGui::SameLine();
        }
    }
    ImGui::Separator();
    ImGui::BeginGroup();
    draw_portrait(m->portrait);
    ImGui::EndGroup();
    ImGui::SameLine();
    ImGui::BeginGroup();
    text_pairs(m->leader_texts, 140);
    ImGui::EndGroup();
    // Starts the second block of texts at a fixed column, so it does not shift with the width of
    // the leader's texts.
    ImGui::SameLine(330);
    ImGui::BeginGroup();
    text_pairs(m->org_texts, 110);
    ImGui::EndGroup();
    end_dialog(m);
}

// A text field that reports losing the focus; a focus asked for is given,
// and the field in use is noted.
void field(const char* label, char* text, std::size_t size, int number, int* focus, PanelEventSlot* m, float width,
           bool enabled = true, int* active = nullptr)
{
    ImGui::BeginDisabled(!enabled);
    // The request must come before InputText, as it applies to the next item. It is then cleared,
    // or the field would grab the focus again in every frame.
    if (*focus == number) {
        ImGui::SetKeyboardFocusHere();
        *focus = -1;
    }
    ImGui::SetNextItemWidth(width);
    // ImGui writes into the model's buffer, and size includes the terminator.
    ImGui::InputText(label, text, size);
    note_box(label);
    // True for the one frame in which the field stops being active. The fields are drawn above
    // Confirm, so if both happen in one frame the field event is queued first.
    if (ImGui::IsItemDeactivated()) {
        post(m, ARMY_EVENT_FIELD_LEFT, number);
    }
    if (active && ImGui::IsItemActive()) {
        *active = number;
    }
    ImGui::EndDisabled();
}

// Values and combos can be locked by values_enabled, while the leader, the unit name and the turn
// stay editable. The order of lists, buttons and numbers here is the numbering the events carry.
void brigade_panel()
{
    BrigadePanelModel* m = g_brigade;
    if (!m) {
        return;
    }
    if (!begin_dialog(m->caption.c_str(), "brigade", 460, m)) {
        end_dialog(m);
        return;
    }
    static const char* const kLists[3] = {"Unit Type", "Weapon Type", "Leader"};
    for (int l = 0; l < 3; ++l) {
        int row = -1;
        if (combo(kLists[l], m->lists[l], 260, &row, l == 2 || m->values_enabled)) {
            post(m, ARMY_EVENT_ROW, l, row);
        }
    }
    static const char* const kLeaderButtons[4] = {"Create", "Edit", "Delete", "Pool"};
    for (int b = 0; b < 4; ++b) {
        // The loop index doubles as the event argument, so these labels must stay in the order of
        // BrigadePanelButton.
        if (button(kLeaderButtons[b], m->leader_buttons[b], 70)) {
            post(m, ARMY_EVENT_BUTTON, b);
        }
        if (b < 3) {
            ImGui::SameLine();
        }
    }
    // A new generation gives the fields new ids, so that the one in use
    // reads its text from the model again.
    ImGui::PushID(m->generation);
    // Reset before the fields are drawn; the one being typed in then sets its own number. If none
    // does, -1 remains.
    m->active_field = -1;
    // The name takes number 8, the first one after the number fields 0 to 7.
    field("Unit Name", m->name, sizeof m->name, BRIGADE_PANEL_NUMBERS, &m->focus_field, m, 260, true, &m->active_field);
    ImGui::BeginDisabled(!m->command_enabled);
    ImGui::SetNextItemWidth(260);
    ImGui::InputText("Command Structure", m->command, sizeof m->command);
    ImGui::EndDisabled();
    static const char* const kNumbers[BRIGADE_PANEL_NUMBERS] = {"Orig Men", "Men", "Org",    "Health",
                                                                "Qual",     "Exp", "Supply", "Turn Available"};
    for (int n = 0; n < BRIGADE_PANEL_NUMBERS; ++n) {
        const bool enabled = n == BRIGADE_PANEL_NUMBERS - 1 || m->values_enabled;
        // One more than the allowed characters, for the terminator. As a number buffer holds 5,
        // number_chars may be at most 4.
        const std::size_t size = static_cast<std::size_t>(m->number_chars[n]) + 1;
        field(kNumbers[n], m->numbers[n], size, n, &m->focus_field, m, 60, enabled, &m->active_field);
        // Puts the fields in pairs: after an even one the next goes on the same line at column
        // 220, so 0 and 1 share a line, then 2 and 3.
        if (n % 2 == 0 && n + 1 < BRIGADE_PANEL_NUMBERS) {
            ImGui::SameLine(220);
        }
    }
    ImGui::PopID();
    ImGui::Text("ID  %s", m->id_text.c_str());
    confirm_cancel_and_end(m);
}

// Edits a leader's name and ratings in place, while side, branch, rank and portrait are changed by
// the caller in answer to events.
void leader_panel()
{
    LeaderPanelModel* m = g_leader;
    if (!m) {
        return;
    }
    if (!begin_dialog(m->caption.c_str(), "leader", 420, m)) {
        end_dialog(m);
        return;
    }
    ImGui::BeginDisabled(!m->side_enabled);
    if (ImGui::RadioButton("Union", m->side == 1)) {
        post(m, ARMY_EVENT_SIDE, 1);
    }
    ImGui::SameLine();
    if (ImGui::RadioButton("Confederate", m->side == 0)) {
        post(m, ARMY_EVENT_SIDE, 0);
    }
    ImGui::EndDisabled();
    int row = -1;
    if (combo("Branch of Service", m->lists[0], 200, &row, m->branch_enabled)) {
        post(m, ARMY_EVENT_ROW, 0, row);
    }
    if (combo("Rank", m->lists[1], 200, &row)) {
        post(m, ARMY_EVENT_ROW, 1, row);
    }
    // This model has no focus request, so field() gets a local -1, which matches no field number.
    int no_focus = -1;
    field("Leader Name", m->name, sizeof m->name, 0, &no_focus, m, 200);
    ImGui::Text("Default Unit Name  %s", m->unit_name.c_str());
    static const char* const kRatings[4] = {"Influence", "Organization", "Loyalty", "Health"};
    ImGui::BeginGroup();
    for (int r = 0; r < 4; ++r) {
        ImGui::SetNextItemWidth(40);
        // A rating holds two characters and the terminator. The decimal filter also lets signs and
        // a point through, so the text still has to be checked when it is read. No event is sent
        // for a change here.
        ImGui::InputText(kRatings[r], m->ratings[r], sizeof m->ratings[r], ImGuiInputTextFlags_CharsDecimal);
    }
    ImGui::EndGroup();
    ImGui::SameLine(230);
    ImGui::BeginGroup();
    draw_portrait(m->portrait);
    // The argument is a step, not a portrait number. The caller works out the new number and
    // pixels, including what happens at either end.
    if (ImGui::ArrowButton("##back", ImGuiDir_Left)) {
        post(m, ARMY_EVENT_PORTRAIT, -1);
    }
    ImGui::SameLine();
    ImGui::Text("%d", m->portrait_number);
    ImGui::SameLine();
    if (ImGui::ArrowButton("##on", ImGuiDir_Right)) {
        post(m, ARMY_EVENT_PORTRAIT, 1);
    }
    ImGui::EndGroup();
    ImGui::Text("ID#  %s", m->id_text.c_str());
    confirm_cancel_and_end(m);
}

// Two separate lists, the free leaders as list 0 and the pool as list 1, each with its own
// buttons. Moving a leader between them is up to the caller, which learns of the press through a
// button event.
void pool_panel()
{
    PoolPanelModel* m = g_pool;
    if (!m) {
        return;
    }
    if (!begin_dialog("Replacement Pool", "pool", 410, m)) {
        end_dialog(m);
        return;
    }
    ImGui::TextUnformatted("Create or Select a Leader");
    // Both combos can share this variable because each posts its row at once, before the other is
    // drawn.
    int row = -1;
    if (combo("Select a Leader", m->lists[0], 220, &row)) {
        post(m, ARMY_EVENT_ROW, 0, row);
    }
    if (ImGui::Button("Create", ImVec2(80, 0))) {
        post(m, ARMY_EVENT_BUTTON, POOL_BUTTON_CREATE);
    }
    ImGui::SameLine();
    if (ImGui::Button("Add", ImVec2(80, 0))) {
        post(m, ARMY_EVENT_BUTTON, POOL_BUTTON_ADD);
    }
    ImGui::TextUnformatted("Add the Selected Leader to the Pool");
    if (combo("View Replacement Pool", m->lists[1], 220, &row)) {
        post(m, ARMY_EVENT_ROW, 1, row);
    }
    if (ImGui::Button("Remove", ImVec2(80, 0))) {
        post(m, ARMY_EVENT_BUTTON, POOL_BUTTON_REMOVE);
    }
    ImGui::TextUnformatted("You may Remove the leader in the lower");
    ImGui::TextUnformatted("   box from the Replacement Pool.");
    ImGui::TextUnformatted("Each unit may have up to four replacements");
    confirm_cancel_and_end(m);
}

// One panel serves both searches; the caption and the list's label come from the model. Choosing a
// sort order only posts an event, so the caller must reorder the rows and move the selection along
// with them.
void find_panel()
{
    FindPanelModel* m = g_find;
    if (!m) {
        return;
    }
    if (!begin_dialog(m->caption.c_str(), "find", 400, m)) {
        end_dialog(m);
        return;
    }
    int row = -1;
    if (combo(m->list_label.c_str(), m->list, 260, &row)) {
        post(m, ARMY_EVENT_ROW, 0, row);
    }
    ImGui::Text("Formation  %s", m->formation.c_str());
    ImGui::TextUnformatted("Sort By");
    ImGui::SameLine();
    if (ImGui::RadioButton("Name", m->sort_by_id == 0)) {
        post(m, ARMY_EVENT_SIDE, 0);
    }
    ImGui::SameLine();
    if (ImGui::RadioButton("ID#", m->sort_by_id == 1)) {
        post(m, ARMY_EVENT_SIDE, 1);
    }
    confirm_cancel_and_end(m);
}

void choice_panel()
{
    ChoicePanelModel* m = g_choice;
    if (!m) {
        return;
    }
    if (!begin_dialog(m->caption.c_str(), "choice", 360, m)) {
        end_dialog(m);
        return;
    }
    ImGui::TextUnformatted(m->text.c_str());
    // Without a list no row event can come from this dialog, just confirm or close.
    if (m->has_list) {
        int row = -1;
        if (combo("##target", m->list, 300, &row)) {
            post(m, ARMY_EVENT_ROW, 0, row);
        }
    }
    // The button's text is the model's own word, and it reports the same confirm event whatever it
    // says.
    if (ImGui::Button(m->confirm.c_str(), ImVec2(90, 0))) {
        post(m, ARMY_EVENT_CONFIRM);
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(90, 0))) {
        post(m, ARMY_EVENT_CLOSE);
    }
    end_dialog(m);
}

}  // namespace

// Looks for the label as it is shown, without any id part. When nothing matches, *box is left as
// it was.
bool army_panel_item_box(const std::string& label, PixelRect* box)
{
    for (const auto& [name, b] : g_boxes) {
        if (name == label) {
            *box = b;
            return true;
        }
    }
    return false;
}

// Hands out events in the order they were posted. When none waits it returns false and leaves the
// fields of the previous event in place, so the caller must go by the result. Being inert blocks
// new events, not those already queued.
bool take_panel_event(PanelEventSlot* slot)
{
    if (slot->waiting_count <= 0) {
        return false;
    }
    slot->event = slot->waiting[0][0];
    slot->event_arg = slot->waiting[0][1];
    slot->event_row = slot->waiting[0][2];
    --slot->waiting_count;
    // Moves the rest up one place. With three waiting the count is now 2, and entries 1 and 2 go
    // to 0 and 1.
    for (int i = 0; i < slot->waiting_count; ++i) {
        std::copy(slot->waiting[i + 1], slot->waiting[i + 1] + 3, slot->waiting[i]);
    }
    return true;
}

// Each show and close below names the same pair, a model pointer and the function that draws from
// it. The pair must match, or a panel would be registered that reads another dialog's model.
void show_org_panel(OrgPanelModel* model)
{
    show_panel_model(&g_org, model, org_panel);
}
void close_org_panel()
{
    close_panel_model(&g_org, org_panel);
}
void show_brigade_panel(BrigadePanelModel* model)
{
    show_panel_model(&g_brigade, model, brigade_panel);
}
void close_brigade_panel()
{
    close_panel_model(&g_brigade, brigade_panel);
}
void show_leader_panel(LeaderPanelModel* model)
{
    show_panel_model(&g_leader, model, leader_panel);
}
void close_leader_panel()
{
    close_panel_model(&g_leader, leader_panel);
}
void show_pool_panel(PoolPanelModel* model)
{
    show_panel_model(&g_pool, model, pool_panel);
}
void close_pool_panel()
{
    close_panel_model(&g_pool, pool_panel);
}
void show_find_panel(FindPanelModel* model)
{
    show_panel_model(&g_find, model, find_panel);
}
void close_find_panel()
{
    close_panel_model(&g_find, find_panel);
}
void show_choice_panel(ChoicePanelModel* model)
{
    show_panel_model(&g_choice, model, choice_panel);
}
void close_choice_panel()
{
    close_panel_model(&g_choice, choice_panel);
}
