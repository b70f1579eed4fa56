#pragma once
// The text events SDL sends a window while the player types: an input method's composition
// (editing) and the text it commits (input), handed to the platform layer as SDL would.

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstring>

#include "platform/window_sdl.h"

inline void SendTextEditing(uint32_t windowId, const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    e.edit.windowID = windowId;
    std::strncpy(e.edit.text, utf8, sizeof e.edit.text - 1);
    platform::HandleSdlEvent(e);
}

inline void SendTextInput(uint32_t windowId, const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    platform::HandleSdlEvent(e);
}
