#include "engine/sdl/SdlClipboard.h"

#include <SDL.h>

namespace Engine {

bool SdlClipboard::SetText(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

std::optional<std::string> SdlClipboard::Text() {
  if (SDL_HasClipboardText() != SDL_TRUE) return std::nullopt;
  char* raw = SDL_GetClipboardText();  // "" on failure, to be freed either way
  if (raw == nullptr) return std::nullopt;
  std::string text(raw);
  SDL_free(raw);
  return text;
}

}  // namespace Engine
