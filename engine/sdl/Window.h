#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Screen.h"
#include "engine/WindowPlace.h"

// SDL's window and renderer: opaque handles here, SDL's header stays inside the backend.
struct SDL_Window;
struct SDL_Renderer;

namespace Engine {

/// How the game window opens.
struct WindowSettings {
  std::string title;  ///< the window's title: the application's name (AppIdentity::name)
  int width = 0;    ///< first window width, pixels; 0: fit the screen it opens on
  int height = 0;   ///< first window height, pixels
  /// The smallest window, pixels: small enough for a 1024 x 600 screen, text still legible.
  int minWidth = 270;
  int minHeight = 480;
  int logicalWidth = LogicalWidth;    ///< the screen the game draws on, pixels
  int logicalHeight = LogicalHeight;  ///< its height for the first window's shape
  /// The logical screen takes the window's shape (logicalWidth across) between these heights;
  /// a window of another shape shows it between bars.
  int leastLogicalHeight = LogicalHeight;
  int mostLogicalHeight = LogicalHeight;
  bool vsync = true;
  /// Each press chooses the input path: a finger the touch (mobile) path, a real mouse button
  /// the mouse (desktop) path; for devices with both (a phone's browser, a touch laptop).
  /// Off: the path stays as the game started.
  bool pressChoosesPath = false;
  /// The window's own settings file (its place, size and fullscreen), read at opening and
  /// written when the window closes; empty: nothing is remembered.
  std::filesystem::path placeFile;
};

/// A resizable desktop window whose renderer shows the logical screen letterboxed and scaled
/// with nearest-neighbour sampling (accelerated renderer, else the software one).
class Window {
 public:
  /// The window, or null with a one-line reason in error (no display, no renderer).
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
  /// A message box with one button, over no window (the game cannot start), as well as the
  /// desktop allows; nothing where it has none.
  static void ShowError(const std::string& title, const std::string& text);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Renderer* Renderer() const { return renderer; }
  /// Name of the SDL renderer in use ("software", "opengl", ...).
  std::string RendererName() const;

  /// Reads the pending events into the frame's input: a left button press sets
  /// mouseButtonDown, mouseButtonHeld (until it is let go) and mousePosition and adds a UI
  /// click; the wheel's notches add to wheel; fingers become touches (Began,
  /// Moved, Ended). Points are logical-screen pixels from the bottom-left corner; presses on
  /// the letterbox bars are dropped. With pressChoosesPath a press also sets
  /// input.mobilePlatform (the mouse that SDL makes of a finger chooses nothing). Adds to the input without clearing it (the scene's
  /// frame ends it with Input::NextFrame); the caller queues uiClicks on the scene. Keys the
  /// game binds go to keys (first presses only, never key repeats) when it is given.
  /// False when the player closes the window.
  bool Pump(Input& input, std::vector<Vec2>& uiClicks, std::vector<KeyPress>* keys = nullptr);
  /// Height of the logical screen for the window's shape now, pixels.
  int LogicalHeight() const { return settings.logicalHeight; }
  /// Switches between fullscreen (on the window's display) and the window.
  void ToggleFullscreen();
  bool Fullscreen() const;
  /// The window's place now (its windowed place while fullscreen).
  WindowPlace Place() const;
  /// Writes Place() to the settings file; false (with why) when it cannot.
  bool SavePlace(std::string& why) const;
  /// Whether sound pauses in the background: as window.conf says (on when it does not), and
  /// written back with the place.
  bool MuteInBackground() const { return mute; }
  void SetMuteInBackground(bool on) { mute = on; }
  /// What happened to the remembered place at opening ("" when all went well).
  const std::string& Note() const { return note; }
  /// The picture the desktop shows for the window (RGBA pixels).
  void SetIcon(const Image& image);
  /// Shows what was drawn this frame.
  void Present();
  /// Shows what was drawn this frame where it changed: the rectangles of the window's pixels
  /// (from the top-left) in `changed`; all of it after the window was uncovered, shown or
  /// reshaped, or where the renderer does not draw into the window's own picture.
  void Present(const std::vector<OutputRect>& changed);

  /// How much of the window the player can see.
  enum class Shown {
    Focused,    ///< on screen, with the keyboard's focus
    Unfocused,  ///< on screen, another window has the focus
    Hidden,     ///< minimised or hidden: nothing drawn can be seen
  };
  Shown Visibility() const;

 private:
  Window(SDL_Window* window, SDL_Renderer* renderer, const WindowSettings& settings);
  /// The logical screen takes the shape of the window's inside.
  void FollowShape();
  /// Logical pixels, y from the bottom, from SDL's logical coordinates (y from the top).
  Vec2 FromLogical(float x, float y) const;
  void KeepFrameOnScreen();

  SDL_Window* window;
  SDL_Renderer* renderer;
  WindowSettings settings;
  WindowPlace windowed;  // the place before fullscreen
  bool mute = true;
  std::string note;
  std::vector<DesktopArea> screens;  // usable areas at opening
  int frameChecks = 120;
  bool software = false;     // SDL's software renderer, drawing into the window's surface
  bool showWhole = true;     // the next Present shows the whole window
};

}  // namespace Engine
