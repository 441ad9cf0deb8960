// Opening and closing the message layer's side of a game between two players:
// host, join and close, over the link kind in gSessionType.
#pragma once

// The dialogs that hosting and joining a network game show, filled in by the
// layer that draws them. name_game asks the game's name: 0 with it, -1
// cancelled. wait shows the waiting box with its text until progress()
// answers more than 1 (0: the other player is in) or below 0 (-1: it failed),
// or the player cancels (-1). Without them the name is "Ironvale" and the wait
// pulls the link until it is decided.
struct SessionDialogs {
    int (*name_game)(char* name_out, int size) = nullptr;
    int (*wait)(int (*progress)(), const char* text) = nullptr;
};
void set_session_dialogs(const SessionDialogs& dialogs);

// The waiting box's texts: the host's, and the joiner's while it connects.
inline constexpr const char* WAIT_FOR_PLAYER_TEXT = "Waiting for player to join...";
inline constexpr const char* JOINING_TEXT = "Joining the game...";
// Over the serial line: the host's while its modem waits for the call, the
// joiner's while its modem dials.
inline constexpr const char* WAIT_FOR_CALL_TEXT = "Waiting for the other machine to call...";
inline constexpr const char* DIALLING_TEXT = "Calling the other machine...";

// The port a network game is hosted on (0: any free one; the link's own by default).
void set_host_port(int port);
// The session the next network join goes to: "address:port", as the session
// dialog found it or the player typed it.
void set_session_to_join(const char* address);

// The host's side: a game of two machines, this one the host; the e-mail
// kind opens "temp.pbm" for writing; the network kinds ask the game's name,
// host it and wait for the other player. 0 on success, -1 when the link could
// not be opened (the player was told) or the player cancelled. Hot seat
// and the online service open nothing more (the service starts at the title).
int host_network_game(int kind);

// The guest's side of a game of two machines; the network kinds join the
// session set with set_session_to_join. 0 on success, -1 when the join failed
// (the player was told), was cancelled, or the kind cannot be joined here.
int join_network_game(int kind);

// Closes the transport in force and goes back to a game at one machine; an
// open e-mail file is closed. The link kind stays as it was.
void close_network_link();
