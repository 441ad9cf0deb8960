// The scenario editor's army dialogs drawn by the ImGui layer from plain
// data: Unit Organization, Add/Edit Brigade, Create/Edit Leader, Replacement
// Pool, Find Leader and Find Unit, and the small Delete and Move dialogs. Each
// panel reports what the user did as one event in its model, which the
// runner above carries out and clears; the runner also fills the texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixel_rect.h"

inline constexpr int PORTRAIT_WIDTH = 43;
inline constexpr int PORTRAIT_HEIGHT = 54;

// A portrait frame's pixels in RGBA, row by row; empty draws an empty frame.
struct PortraitPixels {
    std::vector<std::uint32_t> rgba;
};

// A list or combo: its rows and the row selected (-1 none).
struct PanelList {
    std::vector<std::string> rows;
    int selected = -1;
};

// The events of the panels. An event's argument is in event_arg (a list's
// level or a field's number) and event_row (a row chosen).
enum ArmyPanelEvent : int {
    ARMY_EVENT_NONE = 0,
    ARMY_EVENT_CLOSE,       // Cancel, the close box or Escape
    ARMY_EVENT_CONFIRM,     // Confirm, Delete, Move
    ARMY_EVENT_SIDE,        // event_arg 0 Confederate, 1 Union
    ARMY_EVENT_ROW,         // event_arg the list, event_row the row
    ARMY_EVENT_FOCUS,       // event_arg the list that took the focus
    ARMY_EVENT_FIELD_LEFT,  // event_arg the field that lost the focus
    ARMY_EVENT_BUTTON,      // event_arg the button
    ARMY_EVENT_PORTRAIT,    // event_arg -1 back, +1 on
};

// The Unit Organization dialog's buttons.
enum OrgPanelButton : int {
    ORG_BUTTON_CREATE,
    ORG_BUTTON_EDIT,
    ORG_BUTTON_MOVE,
    ORG_BUTTON_DELETE,
    ORG_BUTTON_LEADER,
    ORG_BUTTON_POOL,
    ORG_BUTTON_PLACE,
    ORG_BUTTON_FIND_LEADER,
    ORG_BUTTON_FIND_UNIT,
    ORG_BUTTON_COUNT,
};

// The event taken (event, event_arg, event_row) and those still waiting: one
// frame may bring two (a field left by pressing a button).
inline constexpr int PANEL_EVENTS_WAITING = 4;
struct PanelEventSlot {
    int event = ARMY_EVENT_NONE;
    int event_arg = 0;
    int event_row = -1;
    int waiting[PANEL_EVENTS_WAITING][3] = {};
    int waiting_count = 0;
    int inert = 0;  // while a dialog over it runs, the panel takes nothing
};
// Takes the first waiting event into event, event_arg and event_row; false
// when none waits.
bool take_panel_event(PanelEventSlot* slot);

struct OrgPanelModel : PanelEventSlot {
    int side = 0;
    PanelList lists[4];  // corps, division, brigade, regiment
    bool enabled[ORG_BUTTON_COUNT] = {};
    const char* place_text = "Place";
    // The selected organisation's texts, in the dialog's order: leader name,
    // rank, id, influence, organisation, loyalty, health; name, display name,
    // unit type, weapon; men, turn, organisation, quality, health,
    // experience, supply, id.
    std::vector<std::pair<std::string, std::string>> leader_texts, org_texts;
    PortraitPixels portrait;
};

// The number fields of the Add/Edit Brigade panel.
inline constexpr int BRIGADE_PANEL_NUMBERS = 8;
inline constexpr int BRIGADE_PANEL_FIELD = 5;
inline constexpr int BRIGADE_PANEL_NAME = 39;
enum BrigadePanelButton : int {
    BRIGADE_BUTTON_LEADER_CREATE,
    BRIGADE_BUTTON_LEADER_EDIT,
    BRIGADE_BUTTON_LEADER_DELETE,
    BRIGADE_BUTTON_POOL,
};
// Lists: 0 unit type, 1 weapon, 2 leader. Field numbers: the number fields
// 0..7 as in numbers, then 8 the name.
struct BrigadePanelModel : PanelEventSlot {
    std::string caption;
    PanelList lists[3];
    char name[BRIGADE_PANEL_NAME] = {};
    char command[BRIGADE_PANEL_NAME] = {};
    char numbers[BRIGADE_PANEL_NUMBERS][BRIGADE_PANEL_FIELD] = {};
    int number_chars[BRIGADE_PANEL_NUMBERS] = {};
    std::string id_text;
    bool command_enabled = false;
    bool values_enabled = true;
    bool leader_buttons[4] = {};  // Create, Edit, Delete, Pool
    int focus_field = -1;         // the field that takes the focus next frame
    int active_field = -1;        // the field the user is typing in, -1 none
    // Raised by the runner when it changed the fields' texts: the field in
    // use then takes its text from the model again.
    int generation = 0;
};

inline constexpr int LEADER_PANEL_NAME = 40;
inline constexpr int LEADER_PANEL_RATING = 3;
// Lists: 0 branch, 1 rank. Field 0 the name.
struct LeaderPanelModel : PanelEventSlot {
    std::string caption;
    int side = 0;
    bool side_enabled = true;
    bool branch_enabled = true;
    PanelList lists[2];
    char name[LEADER_PANEL_NAME] = {};
    std::string unit_name;
    char ratings[4][LEADER_PANEL_RATING] = {};
    std::string id_text;
    int portrait_number = 0;
    PortraitPixels portrait;
};

enum PoolPanelButton : int { POOL_BUTTON_CREATE, POOL_BUTTON_ADD, POOL_BUTTON_REMOVE };
// Lists: 0 free leaders, 1 the pool.
struct PoolPanelModel : PanelEventSlot {
    PanelList lists[2];
};

// Find Leader or Find Unit. The side event carries the sort: 0 name, 1 id.
struct FindPanelModel : PanelEventSlot {
    std::string caption;
    std::string list_label;
    PanelList list;
    std::string formation;
    int sort_by_id = 0;
};

// Delete (a text and Delete) or Move (the moving name and a target list).
struct ChoicePanelModel : PanelEventSlot {
    std::string caption;
    std::string text;
    std::string confirm = "Delete";
    bool has_list = false;
    PanelList list;
};

// Each show keeps one panel of its kind up over the picture, drawn from the
// model until closed; the model must stay alive meanwhile.
void show_org_panel(OrgPanelModel* model);
void close_org_panel();
void show_brigade_panel(BrigadePanelModel* model);
void close_brigade_panel();
void show_leader_panel(LeaderPanelModel* model);
void close_leader_panel();
void show_pool_panel(PoolPanelModel* model);
void close_pool_panel();
void show_find_panel(FindPanelModel* model);
void close_find_panel();
void show_choice_panel(ChoicePanelModel* model);
void close_choice_panel();

// Where the last frame drew a button or field of these panels, by its label
// (a list by its level's title); false when none of that label was drawn.
bool army_panel_item_box(const std::string& label, PixelRect* box);
