// The editor's part of the start-up wiring: the map's clicks in the editor
// go to its map tools.
#include "editor/editor_hooks.h"

#include "data/hooks.h"
#include "editor/map_tools.h"

void install_editor_hooks()
{
    editor_hooks.editor_click_on_map = editor_click_on_map;
    editor_hooks.editor_stroke_begins = editor_stroke_begins;
}
