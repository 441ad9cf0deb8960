// Fills in what the game asks of the link to the other machines.
#pragma once

// The link switch over the link kinds, with the e-mail file as the transport
// of its kind; with no session open (gSessionType 0) nothing is sent or
// received. The in-process pair of the tests installs its loopback instead.
void install_link_hooks();
