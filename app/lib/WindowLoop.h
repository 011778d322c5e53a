#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "app/lib/GameApp.h"
#include "engine/Math.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/sdl/Window.h"

namespace App {

/// The game on a screen: one Step() reads the window's events, runs a frame of real elapsed
/// time and shows it. The platform calls Step() once per displayed frame (a loop on the
/// desktop, the browser's animation frames in the page).
class WindowLoop {
 public:
  WindowLoop(std::unique_ptr<Engine::Window> window, std::unique_ptr<GameApp> app);
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  /// One frame; false once the player has closed the window.
  bool Step();
  /// The application quits: the window's place is remembered and the game saves.
  void Quit();

  GameApp& Game() { return *app; }
  /// Frames drawn so far (none while the window is minimised).
  uint64_t DrawnFrames() const { return drawn; }
  const Engine::Renderer& GetRenderer() const { return renderer; }

  /// Frames a second while the window is on screen but another has the focus, and while it is
  /// minimised (then nothing is drawn): the game goes on at its fixed step either way.
  static constexpr double UnfocusedRate = 10;
  static constexpr double HiddenRate = 10;

 private:
  std::unique_ptr<Engine::Window> window;
  std::unique_ptr<GameApp> app;
  Engine::FontLibrary fonts;
  Engine::Renderer renderer;
  std::chrono::steady_clock::time_point last;
  std::vector<Engine::Vec2> clicks;
  std::vector<Engine::KeyPress> keys;
  uint64_t drawn = 0;
  bool paused = false;                         // sound held while in the background
  std::optional<Engine::Window::Shown> shown;  // none before the first frame, which logs how it starts
};

}  // namespace App
