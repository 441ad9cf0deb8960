// What the rules ask of the layers above them. The links, the shell and the
// view fill these in at start-up; each default does the least that a game
// without those layers needs (one machine, no screen).
#pragma once

#include "rules/game_message.h"

struct RulesNetHooks {
    // Sends one message to the machine of a slot over the link in use.
    void (*net_send_message)(const GameMessage& message, int slot) = [](const GameMessage&, int) {};
    // The next message that arrived, or a first byte of 0 when none has;
    // names the sending slot.
    void (*net_receive_message)(GameMessage& out, int& slot) = [](GameMessage& out, int& slot) {
        out.bytes[0] = 0;
        slot = 0;
    };
};

struct RulesShellHooks {
    // The idle work that a caller waiting for its own messages keeps going.
    void (*update_edge_scroll)() = [] {};
    void (*control_repeat_tick)() = [] {};
    // The text of a key of the settings file's section "main" into the buffer
    // (its size given); false when the file or the key is missing.
    bool (*read_main_setting)(const char* key, char* text, int size) = [](const char*, char*, int) { return false; };
};

// The title of the overview window, when it exists.
struct RulesViewHooks {
    void (*set_overview_window_title)(const char* title) = nullptr;
};

// The editor's own title routine, which runs in edit mode instead.
struct RulesEditorHooks {
    void (*set_main_window_title)() = [] {};
};

inline RulesNetHooks rules_net_hooks;
inline RulesShellHooks rules_shell_hooks;
inline RulesViewHooks rules_view_hooks;
inline RulesEditorHooks rules_editor_hooks;

inline void reset_rules_hooks()
{
    rules_net_hooks = {};
    rules_shell_hooks = {};
    rules_view_hooks = {};
    rules_editor_hooks = {};
}
