// The chat between the players of two machines: the input line with its
// cursor, the ring of the three latest received lines, the chat window of the
// battle screen (class "ChatWindowClass") and the same lines drawn into the
// battle list. Only games between machines over a live link have a chat.
#pragma once

#include <cstdint>

#include "platform/window.h"

inline constexpr int CHAT_INPUT_MAX = 79;  // typed characters; the 79th sends the line
inline constexpr int CHAT_RING_LINES = 3;

// 1 in a game between two machines over a link that carries chat (not hot
// seat, not e-mail).
int chat_available();

LParam ChatWindowProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// The editing keys: Backspace, Enter, Home, End, Left, Right, Delete, Escape.
// Enter sends the whole line, whatever the cursor's place; Backspace takes the
// character before the cursor and keeps what follows it.
void ChatKeyChar(int key);
// A letter, digit, punctuation or blank is written over the cursor's place;
// the cursor moves on, and at the 79th character the line is sent.
void ChatPrintableChar(int character);

// A received line with its sender's side (0, 1, or another value for none).
void AddChatLine(const char* text, int side);
void ShowChatWindow();
void HideChatWindow();
void ClearChatLines();
void InvalidateChat();
// Draws the input line and the received lines, oldest first, into a 640-pitch
// buffer with their origin at (x, y); the battle list draws them at (104, 351).
void DrawChatLines(std::uint8_t* buffer, int x, int y);

// What the chat holds, for tests.
const char* chat_input_line();
int chat_cursor();
// The received line of a row (0 the oldest), "" when the row is empty.
const char* chat_line_shown(int row, char* out, int size);

// The chat's hook for the received chat messages.
void install_chat_hooks();

void reset_chat_window();
