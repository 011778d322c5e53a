#include "engine/sdl/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/Files.h"
#include "engine/Platform.h"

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

namespace {

std::vector<DesktopArea> UsableAreas() {
  std::vector<DesktopArea> areas;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0) areas.push_back({r.x, r.y, r.w, r.h});
  }
  return areas;
}

/// Whether an OpenGL renderer is Mesa's processor-only rasteriser (no graphics card).
bool DrawsWithoutGpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  constexpr unsigned int GlRenderer = 0x1F01;
  const unsigned char* name = getString(GlRenderer);
  if (name == nullptr) return false;
  const std::string_view text(reinterpret_cast<const char*>(name));
  return text.find("llvmpipe") != std::string_view::npos || text.find("softpipe") != std::string_view::npos ||
         text.find("Software Rasterizer") != std::string_view::npos;
}

// The settings file is five short lines; anything far longer is not one.
constexpr std::size_t MaxPlaceBytes = 4096;

/// The remembered place, if the file holds one; a missing file is no news, a bad one a note.
/// Read as the save is read, so that a pipe or device in its place never holds up the start.
std::optional<WindowPlace> ReadPlace(const std::filesystem::path& file, std::string& note) {
  if (file.empty()) return std::nullopt;
  std::error_code ec;
  if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) return std::nullopt;
  std::string why;
  std::optional<WindowPlace> place;
  try {
    place = ParseWindowPlace(ReadRegularFile(file, MaxPlaceBytes), why);
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (!place) note = "Window settings " + file.string() + " not used (" + why + "): the window fits the screen";
  return place;
}

}  // namespace

void Window::ShowError(const std::string& title, const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The click that brings the window to the front is a click of the game too.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The platform's choice of driver, unless SDL_VIDEODRIVER asks otherwise.
  if (const std::string driver = Platform::PreferredVideoDriver(); !driver.empty()) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_DEFAULT);
  }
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
  const std::vector<DesktopArea> screens = UsableAreas();
  const DesktopArea main = screens.empty() ? DesktopArea{0, 0, 1024, 768} : screens.front();
  std::string note;
  WindowPlace place;
  if (const auto saved = ReadPlace(settings.placeFile, note)) {
    place = KeepOnScreen(*saved, screens, settings.minWidth, settings.minHeight);
  } else if (settings.width > 0 && settings.height > 0) {
    place = {main.x + (main.width - settings.width) / 2, main.y + (main.height - settings.height) / 2, settings.width, settings.height, false};
  } else {
    place = FitWindow(main, settings.logicalWidth, settings.logicalHeight, settings.minWidth, settings.minHeight);
  }
  // Hidden until the renderer is chosen: trying OpenGL makes SDL replace the window with one
  // that can show it, and a window shown at once would open, vanish and open again.
  const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (place.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), place.x, place.y, place.width, place.height, flags);
  if (window == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, settings.minWidth, settings.minHeight);
  const Uint32 vsync = settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (renderer != nullptr && DrawsWithoutGpu(renderer)) {
    // OpenGL on the processor costs more than SDL's own software renderer drawing straight
    // into the window.
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (renderer == nullptr) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer == nullptr) {
    error = std::string("cannot make a renderer: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_RenderSetLogicalSize(renderer, settings.logicalWidth, settings.logicalHeight);
  SDL_ShowWindow(window);
  std::unique_ptr<Window> w(new Window(window, renderer, settings));
  w->FollowShape();
  w->mute = place.muteInBackground;
  w->windowed = place;
  w->windowed.fullscreen = false;
  w->note = std::move(note);
  w->screens = screens;
  return w;
}

Window::Window(SDL_Window* sdlWindow, SDL_Renderer* sdlRenderer, const WindowSettings& windowSettings)
    : window(sdlWindow), renderer(sdlRenderer), settings(windowSettings) {
  SDL_RendererInfo info;
  software = SDL_GetRendererInfo(renderer, &info) == 0 && std::string_view(info.name) == "software";
}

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

void Window::FollowShape() {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
  const long tall = std::lround(static_cast<double>(settings.logicalWidth) * h / w);
  const int height = static_cast<int>(std::clamp<long>(tall, settings.leastLogicalHeight, std::max(settings.leastLogicalHeight, settings.mostLogicalHeight)));
  if (height == settings.logicalHeight) return;
  settings.logicalHeight = height;
  SDL_RenderSetLogicalSize(renderer, settings.logicalWidth, settings.logicalHeight);
}

Vec2 Window::FromLogical(float x, float y) const {
  return {x, static_cast<float>(settings.logicalHeight) - y};
}

void Window::KeepFrameOnScreen() {
  // The desktop adds the frame after the window opens; asked for a few frames until it is known.
  if (frameChecks <= 0 || Fullscreen()) return;
  --frameChecks;
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
    frameChecks = 0;  // this desktop does not say: nothing to correct
    return;
  }
  if (top + left + bottom + right == 0) return;
  frameChecks = 0;
  // The whole window, title bar and edges, goes on the screen.
  const WindowPlace p = Place();
  const WindowPlace outer{p.x, p.y, p.width + left + right, p.height + top + bottom, false};
  const WindowPlace kept = KeepOnScreen(outer, screens, settings.minWidth + left + right, settings.minHeight + top + bottom);
  if (kept.width != outer.width || kept.height != outer.height) {
    SDL_SetWindowSize(window, kept.width - left - right, kept.height - top - bottom);
  }
  if (kept.x != outer.x || kept.y != outer.y) SDL_SetWindowPosition(window, kept.x + left, kept.y + top);  // moves the inside
}

bool Window::Pump(Input& input, std::vector<Vec2>& uiClicks, std::vector<KeyPress>* keys) {
  KeepFrameOnScreen();
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    const float w = static_cast<float>(settings.logicalWidth);
    const float h = static_cast<float>(settings.logicalHeight);
    switch (event.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) FollowShape();
        // Uncovered, shown again or reshaped: the screen may have lost the window's picture.
        if (event.window.event != SDL_WINDOWEVENT_MOVED && event.window.event != SDL_WINDOWEVENT_ENTER &&
            event.window.event != SDL_WINDOWEVENT_LEAVE) {
          showWhole = true;
        }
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
        input.mouseButtonHeld = true;
        uiClicks.push_back(p);
        break;
      }
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) input.mouseButtonHeld = false;
        break;
      case SDL_MOUSEWHEEL:
        input.wheel += event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -static_cast<float>(event.wheel.y) : static_cast<float>(event.wheel.y);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger coordinates arrive normalised over the logical screen.
        const Vec2 p = FromLogical(event.tfinger.x * w, event.tfinger.y * h);
        const int id = static_cast<int>(event.tfinger.fingerId);
        auto it = std::find_if(input.touches.begin(), input.touches.end(), [id](const Touch& t) { return t.fingerId == id; });
        auto& lifted = input.liftedAfterFrame;
        if (event.type == SDL_FINGERDOWN) {
          if (settings.pressChoosesPath) input.mobilePlatform = true;
          lifted.erase(std::remove(lifted.begin(), lifted.end(), id), lifted.end());
          if (it == input.touches.end()) {
            input.touches.push_back({id, TouchPhase::Began, p});
          } else {
            *it = {id, TouchPhase::Began, p};
          }
        } else if (it != input.touches.end() && it->phase == TouchPhase::Began && event.type == SDL_FINGERUP) {
          // Down and up within one frame (a quick tap on a slow frame): the tap is seen now.
          it->position = p;
          lifted.push_back(id);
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

WindowPlace Window::Place() const {
  if (Fullscreen()) {
    WindowPlace p = windowed;
    p.fullscreen = true;
    p.muteInBackground = mute;
    return p;
  }
  WindowPlace p;
  p.muteInBackground = mute;
  SDL_GetWindowPosition(window, &p.x, &p.y);
  SDL_GetWindowSize(window, &p.width, &p.height);
  // A window is placed by its frame (title bar included) but reports where its inside is.
  int top = 0;
  int left = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0) {
    p.x -= left;
    p.y -= top;
  }
  return p;
}

void Window::ToggleFullscreen() {
  if (Fullscreen()) {
    SDL_SetWindowFullscreen(window, 0);
  } else {
    windowed = Place();
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
}

bool Window::Fullscreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

bool Window::SavePlace(std::string& why) const {
  if (settings.placeFile.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(settings.placeFile.parent_path(), ec);
  try {
    WriteFileDurably(settings.placeFile, WindowPlaceText(Place()));
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
  return true;
}

void Window::SetIcon(const Image& image) {
  if (image.width <= 0 || image.height <= 0) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32,
                                                            image.width * 4, SDL_PIXELFORMAT_RGBA8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

void Window::Present() {
  SDL_RenderPresent(renderer);
  showWhole = false;
}

void Window::Present(const std::vector<OutputRect>& changed) {
  if (!software || showWhole) {
    Present();
    return;
  }
  // The window's surface keeps the rest of the picture: only the changed parts go to the screen.
  SDL_RenderFlush(renderer);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  std::vector<SDL_Rect> rects;
  rects.reserve(changed.size());
  for (const OutputRect& r : changed) {
    SDL_Rect clipped{std::max(r.x, 0), std::max(r.y, 0), 0, 0};
    clipped.w = std::min(r.x + r.w, w) - clipped.x;
    clipped.h = std::min(r.y + r.h, h) - clipped.y;
    if (clipped.w > 0 && clipped.h > 0) rects.push_back(clipped);
  }
  if (!rects.empty() && SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size())) != 0) Present();
}

Window::Shown Window::Visibility() const {
  const Uint32 flags = SDL_GetWindowFlags(window);
  if ((flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) return Shown::Hidden;
  return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 ? Shown::Focused : Shown::Unfocused;
}

}  // namespace Engine
