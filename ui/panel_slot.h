// A dialog panel's model slot: shown, the panel draws from the model each
// frame; closed, the slot is empty again.
#pragma once

#include "platform/imgui_layer.h"

template <class Model>
void show_panel_model(Model** slot, Model* model, ImguiPanel panel)
{
    *slot = model;
    add_imgui_panel(panel);
}

template <class Model>
void close_panel_model(Model** slot, ImguiPanel panel)
{
    remove_imgui_panel(panel);
    *slot = nullptr;
}
