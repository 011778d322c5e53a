/*
 * Joins the window, the game and the renderer into one frame at a time. Each Step passes input to
 * the overlays first and then to the game, advances the game by the elapsed time, reacts to a
 * change of window visibility, and draws last. The visibility and the sound pause are remembered
 * between steps so that logging, pausing and the frame rate are touched only on a change. Quit
 * stores the window's settings before it ends the game.
 */
#include "app/lib/WindowLoop.h"

#include "app/lib/Overlays.h"
#include "engine/Platform.h"
#include "engine/sdl/SdlClipboard.h"
#include "game/core/GameIdentity.h"

namespace App {

// Members are built in the order the class declares them: the fonts need the game's log, and the
// renderer needs both the window and the fonts.
WindowLoop::WindowLoop(std::unique_ptr<Engine::Window> gameWindow, std::unique_ptr<GameApp> game)
    : window(std::move(gameWindow)),
      app(std::move(game)),
      fonts(app->GetLog(), Vendrisk::GameIdentity()),
      renderer(window->Renderer(), fonts),
      last(std::chrono::steady_clock::now()) {
  Engine::Window* w = window.get();
  app->GetDevice().fullscreenToggler = [w, this] {
    w->ToggleFullscreen();
    app->GetDevice().fullscreen = w->Fullscreen();
  };
  app->GetDevice().fullscreen = window->Fullscreen();
  std::unique_ptr<Engine::Clipboard> clipboard = Engine::Platform::PlatformClipboard();
  app->GetDevice().SetClipboard(clipboard ? std::move(clipboard) : std::make_unique<Engine::SdlClipboard>());
  if (!window->Note().empty()) app->GetLog().Write(window->Note());
  app->GetDevice().muteInBackground = window->MuteInBackground();
  if (const Engine::Sprite* icon = app->GetAssets().Sprite("app_icon")) window->SetIcon(*icon->image);
}

void WindowLoop::Quit() {
  std::string why;
  window->SetMuteInBackground(app->GetDevice().muteInBackground);
  // A failure to save the window's place is only logged; the game still quits.
  if (!window->SavePlace(why)) app->GetLog().Write("Window settings not saved: " + why);
  app->Quit();
  app->GetLog().Write("Deep Veins quit after " + std::to_string(app->FrameCount()) + " frames (" + std::to_string(drawn) +
                      " drawn)");
}

bool WindowLoop::Step() {
  clicks.clear();
  keys.clear();
  if (!window->Pump(app->GetInput(), clicks, &keys)) return false;
  // A window (or page) of another shape: the screen is laid out for its height.
  if (static_cast<float>(window->LogicalHeight()) != app->ScreenHeight()) app->SetScreenHeight(static_cast<float>(window->LogicalHeight()));
  const auto start = std::chrono::steady_clock::now();
  for (Engine::Vec2 p : clicks) {
    if (!OverlayClick(*app, p)) app->Scene().QueueClick(p);
  }
  for (const Engine::KeyPress& k : keys) app->PressKey(k);
  // Checked after the clicks and keys, since they may open or close an overlay. Held input is
  // cleared so that it does not reach the game underneath.
  if (OverlayShown(*app)) {
    app->GetInput().mouseButtonDown = false;
    app->GetInput().touches.clear();
  }
  float dt = std::chrono::duration<float>(start - last).count();
  last = start;
  // After a stall of 3 seconds the game advances by 0.25 and the rest is dropped.
  if (dt > 0.25f) dt = 0.25f;  // a stalled frame does not leap the game forward
  app->Frame(dt);
  const Engine::Window::Shown now = window->Visibility();
  // The empty value before the first frame differs from every state, so the frame rate and the
  // sound pause are also set at the start.
  if (now != shown) {
    shown = now;
    const std::string count = " (" + std::to_string(drawn) + " frames drawn)";
    app->GetLog().Write(now == Engine::Window::Shown::Focused     ? "Window in front: drawing every frame" + count
                        : now == Engine::Window::Shown::Unfocused ? "Window behind another: drawing " + std::to_string(static_cast<int>(UnfocusedRate)) + " frames a second" + count
                                                                  : "Window minimised: nothing drawn" + count);
    const bool pause = now != Engine::Window::Shown::Focused && app->GetDevice().muteInBackground;
    if (pause != paused) {
      paused = pause;
      app->Audio().SetPaused(pause);
      app->GetLog().Write(pause ? "Sound paused while the window is in the background" : "Sound resumed");
    }
    Engine::Platform::SetFrameRate(now == Engine::Window::Shown::Focused     ? 0
                                   : now == Engine::Window::Shown::Unfocused ? UnfocusedRate
                                                                             : HiddenRate);
  }
  if (now != Engine::Window::Shown::Hidden) {
    renderer.Draw(app->Scene());
    DrawOverlays(*app, renderer);
    ++drawn;
  }
  if (now != Engine::Window::Shown::Hidden) window->Present(renderer.ChangedRects());
  return true;
}

}  // namespace App
