#include "engine/sdl/Window.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace Engine {

namespace {

std::optional<Key> KeyFromSdl(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_1: case SDLK_KP_1: return Key::Digit1;
    case SDLK_2: case SDLK_KP_2: return Key::Digit2;
    case SDLK_3: case SDLK_KP_3: return Key::Digit3;
    case SDLK_4: case SDLK_KP_4: return Key::Digit4;
    case SDLK_5: case SDLK_KP_5: return Key::Digit5;
    case SDLK_F11: return Key::F11;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
    default: return std::nullopt;
  }
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  // With no display SDL quietly picks a driver that shows nothing; only an explicit request
  // for one of those counts.
  const std::string_view driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((driver == "offscreen" || driver == "dummy") && (requested == nullptr || driver != requested)) {
    error = "no display: neither X11 nor Wayland is reachable (SDL chose the '" + std::string(driver) +
            "' driver); set DISPLAY or run headless";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        settings.width, settings.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  const Uint32 vsync = settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    error = std::string("cannot make a renderer: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_RenderSetLogicalSize(renderer, settings.logicalWidth, settings.logicalHeight);
  return std::unique_ptr<Window>(new Window(window, renderer, settings));
}

Window::Window(SDL_Window* sdlWindow, SDL_Renderer* sdlRenderer, const WindowSettings& windowSettings)
    : window(sdlWindow), renderer(sdlRenderer), settings(windowSettings) {}

Window::~Window() {
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Window::RendererName() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return "";
  return info.name;
}

Vec2 Window::FromLogical(float x, float y) const {
  return {x, static_cast<float>(settings.logicalHeight) - y};
}

bool Window::Pump(Input& input, std::vector<Vec2>& uiClicks, std::vector<KeyPress>* keys) {
  bool open = true;
  SDL_Event event;
  const float w = static_cast<float>(settings.logicalWidth);
  const float h = static_cast<float>(settings.logicalHeight);
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        break;
      case SDL_KEYDOWN: {
        // A held key types again and again; only its first press counts.
        if (event.key.repeat != 0 || keys == nullptr) break;
        if (const auto key = KeyFromSdl(event.key.keysym.sym)) keys->push_back({*key, (event.key.keysym.mod & KMOD_ALT) != 0});
        break;
      }
      case SDL_MOUSEMOTION:
        // The renderer has already turned window pixels into logical ones.
        input.mousePosition = FromLogical(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN: {
        if (event.button.button != SDL_BUTTON_LEFT) break;
        const Vec2 p = FromLogical(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        input.mousePosition = p;
        // A press on the letterbox bars is outside the screen.
        if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) break;
        if (settings.pressChoosesPath && event.button.which != SDL_TOUCH_MOUSEID) input.mobilePlatform = false;
        input.mouseButtonDown = true;
        uiClicks.push_back(p);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger coordinates arrive normalised over the logical screen.
        const Vec2 p = FromLogical(event.tfinger.x * w, event.tfinger.y * h);
        const int id = static_cast<int>(event.tfinger.fingerId);
        auto it = std::find_if(input.touches.begin(), input.touches.end(), [id](const Touch& t) { return t.fingerId == id; });
        if (event.type == SDL_FINGERDOWN) {
          if (settings.pressChoosesPath) input.mobilePlatform = true;
          if (it == input.touches.end()) {
            input.touches.push_back({id, TouchPhase::Began, p});
          } else {
            *it = {id, TouchPhase::Began, p};
          }
        } else if (it != input.touches.end()) {
          const TouchPhase phase = event.type == SDL_FINGERUP ? TouchPhase::Ended
                                   : it->phase == TouchPhase::Began ? TouchPhase::Began  // moved in its first frame
                                                                     : TouchPhase::Moved;
          *it = {id, phase, p};
        }
        break;
      }
      default:
        break;
    }
  }
  return open;
}

void Window::ToggleFullscreen() {
  SDL_SetWindowFullscreen(window, Fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::Fullscreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::Present() { SDL_RenderPresent(renderer); }

}  // namespace Engine
