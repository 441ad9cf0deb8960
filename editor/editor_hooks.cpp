// The editor's part of the start-up wiring; nothing to wire until the editor's
// dialogs and map tools stand.
#include "editor/editor_hooks.h"

void install_editor_hooks() {}
