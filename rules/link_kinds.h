// The link kinds, the values of gSessionType: how the two players of a game
// reach each other.
#pragma once

enum SessionType : int {
    SESSION_NONE = 0,
    SESSION_HOT_SEAT = 1,  // two players at this one machine
    SESSION_EMAIL = 2,     // the e-mail game file; the kinds above it are live links
    SESSION_NETWORK = 3,
    SESSION_NETWORK_MODEM = 4,  // the hosting machine of a network game over the modem; the network transport
    SESSION_SERVICE = 5,
    SESSION_SERIAL = 6,  // two machines joined by a serial line: a cable or two modems
    NUM_SESSION_TYPES = 7,
};
