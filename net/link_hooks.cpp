// The link's part of the start-up wiring.
#include "net/link_hooks.h"

#include "data/hooks.h"

void install_link_hooks()
{
    link_hooks = {};
}
