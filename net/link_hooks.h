// Fills in what the game asks of the link to the other machines.
#pragma once

// A program starts on one machine, with no link: the game's defaults stand
// until a session installs the link it opens (install_loopback_link for the
// in-process pair of the tests).
void install_link_hooks();
