// Opening and closing the message layer's side of a game between two players:
// host, join and close, over the link kind in gSessionType.
#pragma once

// The host's side: a game of two machines, this one the host; the e-mail
// kind opens "temp.pbm" for writing. 0 on success, -1 when the link could
// not be opened (the player was told) or the player cancelled. The network
// kinds are not built yet and are refused.
int host_network_game(int kind);

// The guest's side of a game of two machines. 0 on success, -1 for a kind
// that cannot be joined here.
int join_network_game(int kind);

// Closes the transport in force and goes back to a game at one machine; an
// open e-mail file is closed. The link kind stays as it was.
void close_network_link();
