// Drawing one frame of the game's screen with the renderer the window uses, on SDL's software
// renderer (the path of a machine without a graphics card), as the frame after a game frame.
//
// DrawFrame/M/S/W: the main screen with M miners walking and mining, drawn every frame after one
// game frame of 0.02 s (outside the timing); S = 1 keeps the composed frame and redraws only
// what changed (the window's way on the software renderer), S = 0 draws every sprite and text
// each frame; W = 0 draws on a picture of the logical size (720 x 1280), W = 1 on one of the
// first window's (389 x 691, the screen scaled to it). The counters: drawings per frame, and
// those drawn again into the kept frame.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/lib/GameApp.h"
#include "engine/render/Renderer.h"
#include "game/core/GameController.h"

namespace {

namespace fs = std::filesystem;

void DrawFrame(benchmark::State& state) {
  const int miners = static_cast<int>(state.range(0));
  const bool keepFrame = state.range(1) != 0;
  const bool window = state.range(2) != 0;
  std::random_device rd;
  const fs::path folder = fs::temp_directory_path() / ("dv-bench-render-" + std::to_string(rd()) + std::to_string(rd()));
  {
    App::AppOptions options;
    options.dataFolder = folder / "data";
    options.settingsFile = fs::path(DV_SOURCE_DIR) / "content" / "deepveins.settings.json";
    options.echoLog = false;
    App::GameApp app(options);
    GameData& g = *app.Handles().gameController->GameData;
    for (int i = 0; i < miners; ++i) {
      GameData::Miner r;
      r.Id = i;
      r.Walking = r.Left = i % 2 == 0;
      r.Mining = i % 2 != 0;
      r.PositionX = -1.5f + 2.0f * static_cast<float>(i) / static_cast<float>(miners > 1 ? miners : 1);
      r.PositionY = -0.6100000143f;
      g.Miners.Add(r);
    }
    g.HiredMiners = miners;
    for (int i = 0; i < 30; ++i) app.Frame(0.02f);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, window ? 389 : Engine::Renderer::ScreenWidth,
                                                          window ? 691 : Engine::Renderer::ScreenHeight, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* software = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (software != nullptr && window) SDL_RenderSetLogicalSize(software, Engine::Renderer::ScreenWidth, Engine::Renderer::ScreenHeight);
    if (software == nullptr) {
      state.SkipWithError("no software renderer");
    } else {
      {
        Engine::Renderer renderer(software, app.Fonts());
        renderer.SetKeepFrame(keepFrame);
        for (auto _ : state) {
          state.PauseTiming();
          app.Frame(0.02f);
          state.ResumeTiming();
          renderer.Draw(app.Scene());
          SDL_RenderPresent(software);
        }
        state.counters["drawn"] = static_cast<double>(renderer.DrawnItems());
        state.counters["redrawn"] = static_cast<double>(renderer.RedrawnItems());
      }
      SDL_DestroyRenderer(software);
    }
    if (surface != nullptr) SDL_FreeSurface(surface);
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace

BENCHMARK(DrawFrame)
    ->Args({10, 0, 0})
    ->Args({10, 1, 0})
    ->Args({100, 0, 0})
    ->Args({100, 1, 0})
    ->Args({50, 0, 1})
    ->Args({50, 1, 1})
    ->MinTime(2.0)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
