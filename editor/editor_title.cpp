// The editor's frame window title.
#include "editor/editor_title.h"

void set_editor_window_title() {}
