#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace App {

/// How the balance player spends: the cheapest affordable upgrade, the one that pays for itself
/// soonest, or the latter without ever tapping.
enum class Strategy { Cheapest, Payback, Idle };

/// "cheapest", "payback", "idle".
std::string_view StrategyName(Strategy strategy);
std::optional<Strategy> StrategyFromName(std::string_view name);

/// One balance run. Defaults: a fresh game, one hour, 60 frames a second.
struct BalanceOptions {
  Strategy strategy = Strategy::Cheapest;
  double hours = 1;                  ///< simulated play time
  double tapsPerSecond = 5;          ///< taps on the veins of the tapping strategies (idle never taps)
  uint64_t seed = 1;                 ///< the scene's random seed
  bool video = false;                ///< ascend through the rewarded video (two red gems)
  std::vector<uint8_t> startSave;    ///< save stream to start from; empty: a fresh game
  std::filesystem::path settingsFile;  ///< empty: the installed or source settings file
  float fps = 60;                    ///< frames per simulated second, as the headless runner's --fps
  double rowSeconds = 10;            ///< simulated seconds between timeline rows
};

/// Where a run writes: timeline rows, one line per ascension, and every action as a line of the
/// headless runner's input script (nullptr: not kept), so that the runner replays the run exactly.
struct BalanceOutputs {
  std::ostream* timeline = nullptr;
  std::ostream* ascensions = nullptr;
  std::ostream* script = nullptr;
};

/// What a finished run reports.
struct BalanceSummary {
  uint64_t frames = 0;                 ///< frames simulated
  double simulatedSeconds = 0;         ///< frames / fps
  std::vector<double> ascensionTimes;  ///< simulated seconds of each ascension
  std::vector<uint8_t> finalSave;      ///< the last save stream the game wrote
};

/// The header of timeline.csv.
inline constexpr std::string_view TimelineHeader =
    "time,gold,run_total,objective,miners,TapLevel,HiredMiners,SpeedLevelMinerWalk,LevelMinerGoldGain,"
    "SpeedLevelMinerMining,LevelTouchProduction,LevelMinerProduction,LevelMaximumMiners,red_gems,ascensions";
/// The header of ascensions.csv.
inline constexpr std::string_view AscensionsHeader = "ascension,time,run_seconds,red_gems_won";

/// Plays the real game headless (the scene, frame step and controls of `deepveins --headless`,
/// saves kept in memory) under one strategy, writing the outputs as it goes.
BalanceSummary PlayBalance(const BalanceOptions& options, const BalanceOutputs& outputs);

}  // namespace App
