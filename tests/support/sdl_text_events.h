#pragma once
// The text events SDL sends a window while the player types: an input method's composition
// (editing) and the text it commits (input), handed to the platform layer as SDL would.

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstring>

#include "platform/window_sdl.h"

// Sends the event of `type` whose part `part` (edit or text) carries `utf8` to the window.
template <class Part>
void SendText(Uint32 type, Part SDL_Event::*part, uint32_t windowId, const char* utf8)
{
    SDL_Event e{};
    e.type = type;
    (e.*part).windowID = windowId;
    std::strncpy((e.*part).text, utf8, sizeof(e.*part).text - 1);
    platform::HandleSdlEvent(e);
}

inline void SendTextEditing(uint32_t windowId, const char* utf8)
{
    SendText(SDL_TEXTEDITING, &SDL_Event::edit, windowId, utf8);
}

inline void SendTextInput(uint32_t windowId, const char* utf8)
{
    SendText(SDL_TEXTINPUT, &SDL_Event::text, windowId, utf8);
}
