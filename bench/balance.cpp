// How much faster than real time the balance tool plays, on one core.
//
// FreshFirstHour/<strategy>: the first simulated hour of a fresh game (taps at 5 a second, the
// strategy's purchases and ascensions), one whole run per iteration.
// HundredMiners/<late>: one simulated minute of a game with 100 miners at work (the hiring cap at
// 100, a third walking out, a third walking home, a third mining, spread over the floor; 45
// ascensions made, so the objective stays out of reach), tapping and buying as payback does.
// 0: the speeds start at level 1 (payback buys them up within the minute); 1: they start at
// their maximum, as in a long run, where miners arrive many times a second.
//
// Counters "x_real_time": simulated seconds per wall second, "x_real_time_cpu": per second of
// processor time (what the run costs when the machine is shared); the medians over the
// repetitions are the figures to quote.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "app/lib/Balance.h"
#include "game/core/SaveFormat.h"

namespace {

namespace fs = std::filesystem;

App::BalanceOptions Options(App::Strategy strategy, double hours) {
  App::BalanceOptions o;
  o.strategy = strategy;
  o.hours = hours;
  o.settingsFile = fs::path(DV_SOURCE_DIR) / "content" / "deepveins.settings.json";
  return o;
}

/// Seconds of processor time this thread has used: the figure a loaded machine does not change.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Plays the run once per iteration; returns the record the last run ended with.
GameData Play(benchmark::State& state, const App::BalanceOptions& options) {
  double simulated = 0;
  double wall = 0;
  double cpu = 0;
  std::vector<uint8_t> last;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = ThreadCpuSeconds();
    const App::BalanceSummary summary = App::PlayBalance(options, {});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu += ThreadCpuSeconds() - cpu0;
    state.SetIterationTime(seconds);
    simulated += summary.simulatedSeconds;
    wall += seconds;
    last = summary.finalSave;
  }
  state.counters["x_real_time"] = simulated / wall;
  state.counters["x_real_time_cpu"] = simulated / cpu;
  return Vendrisk::DeserializeGameData(last);
}

void FreshFirstHour(benchmark::State& state) {
  const auto strategy = static_cast<App::Strategy>(state.range(0));
  state.SetLabel(std::string(App::StrategyName(strategy)));
  Play(state, Options(strategy, 1));
}

/// A save with `count` miners at work, spread over the floor, and the cap at `count`; `late`:
/// walking and mining speed at their maximum and gold gain at 50, as a long run has them.
std::vector<uint8_t> MinersSave(int count, bool late) {
  GameData g;
  if (late) {
    g.SpeedLevelMinerWalk = g.SpeedMinerWalkMaxLevel;
    g.SpeedLevelMinerMining = g.SpeedMinerMiningMaxLevel;
    g.LevelMinerGoldGain = 50;
  }
  g.LevelMaximumMiners = (count - g.MaxHiredMiners) / g.MaximumMinerMultiplier;
  g.HiredMiners = count;
  g.RedGemNumberRestart = 45;  // an objective of a billion: no ascension within the minute
  std::mt19937 random(3);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < count; ++i) {
    GameData::Miner r;
    r.Id = i;
    r.TimeMining = 9.95f;
    switch (i % 3) {
      case 0:
        r.Walking = r.Left = true;
        r.PositionX = -1.0f + 2.2f * unit(random);
        break;
      case 1:
        r.WalkingWithGold = r.Right = true;
        r.PositionX = -1.5f + 2.4f * unit(random);
        break;
      default:
        r.Mining = r.Left = true;
        r.PositionX = -1.8f;
        r.TimeMining = 9.95f * unit(random);
        break;
    }
    r.PositionY = -0.61f;
    g.Miners.Add(r);
  }
  return Vendrisk::SerializeGameData(g);
}

void HundredMiners(benchmark::State& state) {
  const bool late = state.range(0) != 0;
  state.SetLabel(late ? "speeds at their maximum" : "speeds at level 1");
  App::BalanceOptions o = Options(App::Strategy::Payback, 60.0 / 3600);
  o.startSave = MinersSave(100, late);
  const GameData end = Play(state, o);
  // At about 100 gold gems a trip of some 15 s, a minute of 100 miners earns well over 20000.
  if (end.Miners.size() != 100 || end.GoldGemsTotal < 20000) state.SkipWithError("the miners were not at work");
  state.counters["gold_per_s"] = end.GoldGemsTotal / 60;
}

BENCHMARK(FreshFirstHour)
    ->Arg(static_cast<int>(App::Strategy::Cheapest))
    ->Arg(static_cast<int>(App::Strategy::Payback))
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(HundredMiners)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
