// The view's part of the start-up wiring. The map views, panels and screens
// that the rules call into arrive with the view; nothing to wire yet.
#include "view/view_hooks.h"

void install_view_hooks() {}
