// The ImGui layer's SDL side: the layer opened over the game's window and
// renderer, and the player's input handed to it before the game sees it.
#pragma once

union SDL_Event;
struct SDL_Renderer;
struct SDL_Window;

void open_imgui_for_sdl(SDL_Window* window, SDL_Renderer* renderer);
// Gives one event to the layer; true when the layer takes it and the game's
// windows must not get it.
bool imgui_take_sdl_event(const SDL_Event& event);
