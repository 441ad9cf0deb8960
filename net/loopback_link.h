// An in-process link between the two machines of a game that runs in one
// process: what one machine sends to slot 1 arrives at the other. It carries
// the 100 bytes unchanged, as every link does.
#pragma once

// Makes the loopback the link of the message layer.
void install_loopback_link();

// Which of the two machines is running now; part of each machine's state.
void set_loopback_machine(int machine);
int loopback_machine();

// Messages waiting on the link for a machine.
int loopback_pending(int machine);

// Puts raw bytes on the link for a machine, as a peer would (tests).
void loopback_inject(int machine, const unsigned char* bytes);

void reset_loopback_link();
