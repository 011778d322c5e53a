// Start-up of the game. The clips synthesised by formula (a sine per sample, as before) and by
// recurrence, side by side; the headless start to the end of the first frame with either; the
// whole process from exec to the end of its first headless frame; and the window (on SDL's
// dummy display, software renderer) from opening to its first drawn frame.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/lib/GameApp.h"
#include "app/lib/WindowLoop.h"
#include "content/sound/Synth.h"
#include "engine/sdl/Window.h"

namespace {

namespace fs = std::filesystem;

struct Scratch {
  fs::path path;
  Scratch() {
    char pattern[] = "/tmp/dv-bench-start-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

App::AppOptions Options(const fs::path& data, bool byFormula) {
  App::AppOptions o;
  o.dataFolder = data;
  o.echoLog = false;
  if (byFormula) o.makeAssets = [] { return Content::Assets::Make(Content::MakeSoundsByFormula); };
  return o;
}

void BM_Sounds(benchmark::State& state) {
  const bool byFormula = state.range(0) == 0;
  for (auto _ : state) benchmark::DoNotOptimize(byFormula ? Content::MakeSoundsByFormula() : Content::MakeSounds());
  state.SetLabel(byFormula ? "by formula (before)" : "by recurrence");
}
BENCHMARK(BM_Sounds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The game built, its save loaded (a second start: the folder holds a save) and one frame run.
void BM_HeadlessStart(benchmark::State& state) {
  const bool byFormula = state.range(0) == 0;
  Scratch scratch;
  { App::GameApp first(Options(scratch.path, false)); first.Frame(1.0f / 60); }
  for (auto _ : state) {
    auto app = std::make_unique<App::GameApp>(Options(scratch.path, byFormula));
    app->Frame(1.0f / 60);
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
  }
  state.SetLabel(byFormula ? "sounds by formula (before)" : "sounds by recurrence");
}
BENCHMARK(BM_HeadlessStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The real executable: loading, start and one frame of a script, to its exit (a second start:
// the folder holds a save). With DV_BENCH_BASELINE naming another build's deepveins, that one
// runs beside it for a before-and-after in one run; /2 is the floor, a program linked with the
// same libraries that exits at once (bench_load_only).
void BM_HeadlessProcess(benchmark::State& state) {
  Scratch scratch;
  const fs::path script = scratch.path / "one.script";
  std::ofstream(script) << "frames 1\n";
  const char* baseline = std::getenv("DV_BENCH_BASELINE");
  const bool before = state.range(0) == 0;
  const bool floor = state.range(0) == 2;
  if (before && baseline == nullptr) {
    state.SkipWithError("set DV_BENCH_BASELINE to another build's deepveins");
    return;
  }
  const std::string game = before  ? baseline
                           : floor ? std::string(DV_BINARY_DIR) + "/bench_load_only"
                                   : std::string(DV_BINARY_DIR) + "/deepveins";
  state.SetLabel(before ? "baseline" : floor ? "libraries only, exits at once" : "this build");
  const std::string data = (scratch.path / "data").string();
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      freopen("/dev/null", "w", stderr);
      execl(game.c_str(), game.c_str(), "--headless", "--data-dir", data.c_str(), "--script", script.c_str(), nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the game did not run");
  }
}
BENCHMARK(BM_HeadlessProcess)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The window opened, the game built into it and its first frame drawn and shown.
void BM_WindowFirstFrame(benchmark::State& state) {
  Scratch scratch;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  for (auto _ : state) {
    std::string error;
    auto window = Engine::Window::Open({}, error);
    if (!window) {
      state.SkipWithError(error.c_str());
      break;
    }
    auto loop = std::make_unique<App::WindowLoop>(std::move(window), std::make_unique<App::GameApp>(Options(scratch.path, false)));
    benchmark::DoNotOptimize(loop->Step());
    state.PauseTiming();
    loop.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
