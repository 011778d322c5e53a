/*
 * Plays the game by itself and records how the run goes. PlayBalance builds a Player, whose Run
 * loop asks Act for one action at a time and lets the game run on when there is none. Actions and
 * waits alike are text lines that pass through Line to the script runner and into the script
 * output, so the recorded script holds the steps that were played. Observe measures tapping,
 * walking and mining, and Income and GoldOffers turn those figures into gold gems per second for
 * BuyGold to rank. Ascend must store the ending run's income before it presses, because
 * SpendRedGems judges the red gem upgrades by it afterwards.
 */
#include "app/lib/Balance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <memory>
#include <string>

#include "app/lib/GameApp.h"
#include "app/lib/ScriptRunner.h"
#include "engine/Widgets.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/mine/Gains.h"
#include "game/mine/MinerController.h"
#include "game/ui/UIController.h"
#include "game/upgrades/GoldPrices.h"

namespace App {

// These names are also what the command line accepts and what the run folders are called, so
// changing one changes all three. The empty string is returned only for a value outside the
// enumeration.
std::string_view StrategyName(Strategy strategy) {
  switch (strategy) {
    case Strategy::Cheapest: return "cheapest";
    case Strategy::Payback: return "payback";
    case Strategy::Idle: return "idle";
  }
  return "";
}

// Searches through StrategyName, so the two directions cannot disagree. The match is exact,
// including case, and a new strategy must be added to this list to be found.
std::optional<Strategy> StrategyFromName(std::string_view name) {
  for (Strategy s : {Strategy::Cheapest, Strategy::Payback, Strategy::Idle}) {
    if (StrategyName(s) == name) return s;
  }
  return std::nullopt;
}

namespace {

constexpr double Never = std::numeric_limits<double>::infinity();
constexpr double DecisionSeconds = 0.2;  // how often the player looks at the screen
constexpr double TapWindowSeconds = 30;  // taps per second are measured over this long
constexpr double VideoWaitSeconds = 10;  // how long the player waits for a video to load
constexpr double Smoothing = 0.2;        // weight of a new phase duration in its running mean

// True only if the object and all its parents are active, so a button inside a closed panel does
// not count. A null widget counts as not shown.
bool Shown(const Engine::Component* widget) { return widget != nullptr && widget->Object().ActiveInHierarchy(); }
bool Pressable(const Engine::Button* b) { return Shown(b) && b->interactable; }

/// One buy control and what the player thinks of it.
struct Offer {
  Engine::Button* button;
  double price;
  bool available;   // not at its maximum, cap not reached
  double gain = 0;  // estimated gold gems per second it adds
};

class Player {
 public:
  Player(const BalanceOptions& o, const BalanceOutputs& out)
      : options(o), outputs(out), app(AppFor(o)), runner(app, o.fps) {
    ui = app.Handles().uiController;
    game = app.Handles().gameController;
    constants = app.Scene().FindComponentWithTag<Vendrisk::Constants>("Constants");
    rowFrames = std::max<uint64_t>(1, static_cast<uint64_t>(std::llround(o.rowSeconds * o.fps)));
    // At 60 frames a second, 0.2 s gives 12 frames. The lower bound of 1 keeps a very low frame
    // rate from rounding the step to nothing.
    decisionFrames = std::max<uint64_t>(1, static_cast<uint64_t>(std::llround(DecisionSeconds * o.fps)));
    endFrame = static_cast<uint64_t>(std::llround(o.hours * 3600 * o.fps));
    // A rate of 0 turns tapping off too, which keeps NextTapFrame from dividing by zero.
    tapping = o.strategy != Strategy::Idle && o.tapsPerSecond > 0;
  }

  BalanceSummary Run() {
    if (outputs.timeline) *outputs.timeline << TimelineHeader << "\n";
    if (outputs.ascensions) *outputs.ascensions << AscensionsHeader << "\n";
    if (outputs.script) {
      *outputs.script << "# deepveins-balance --strategy " << StrategyName(options.strategy) << ": replay with deepveins --headless --seed "
                      << options.seed << " --fps " << options.fps << (options.startSave.empty() ? " on a fresh data folder" : " on the start save")
                      << "\n";
    }
    runStartFrame = 0;
    // A start save may already hold ascensions; starting from its count keeps them out of this
    // run's results.
    lastAscensions = Data().RedGemNumberRestart;
    uint64_t nextRow = rowFrames;  // the screen knows its figures from the first frame on
    for (;;) {
      const uint64_t frame = app.FrameCount();
      if (frame == nextRow) {
        Row();
        nextRow += rowFrames;
      }
      // Comes after the row check, so a row due on the last frame is still written.
      if (frame >= endFrame) break;
      if (!Act()) {
        const uint64_t next = std::min({nextRow, nextDecision, NextTapFrame(), endFrame});
        Line("frames " + std::to_string(std::max<uint64_t>(1, next - frame)));
      }
      NoteAscension();
    }
    BalanceSummary summary;
    summary.frames = app.FrameCount();
    summary.simulatedSeconds = Seconds(summary.frames);
    summary.ascensionTimes = ascensionTimes;
    if (const Vendrisk::MemorySaveStore* store = app.MemorySave()) summary.finalSave = store->Bytes();
    return summary;
  }

 private:
  // Static because it is called while the members are being built, before there is an `app` to
  // use.
  static AppOptions AppFor(const BalanceOptions& o) {
    AppOptions a;
    a.diskless = true;
    a.startSave = o.startSave;
    a.seed = o.seed;
    a.settingsFile = o.settingsFile;
    a.culture = "en-US";
    a.echoLog = false;
    return a;
  }

  GameData& Data() { return *game->GameData; }
  const GameData& Data0() const { return *game->GameData; }
  double Seconds(uint64_t frames) const { return static_cast<double>(frames) / static_cast<double>(options.fps); }

  /// Runs one line of the headless runner's script and keeps it.
  void Line(const std::string& line) {
    // Run first and written after, so a line that throws does not get into the script.
    runner.RunLine(line);
    if (outputs.script) *outputs.script << line << "\n";
  }

  // Worked out from the tap's number and not by adding a rounded step, so that rounding errors do
  // not build up. At 60 frames and 7 taps a second the taps fall on frames 0, 9, 17 and 26.
  // Without tapping, the largest value keeps it from ever being the next thing due.
  uint64_t NextTapFrame() const {
    if (!tapping) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(std::llround(static_cast<double>(tapIndex) * options.fps / options.tapsPerSecond));
  }

  /// At most one action, which runs one frame. False when there is nothing to do now.
  bool Act() {
    // The order of the tests is the order of priority: the open panels are dealt with first, then
    // an offered ascension, then purchases, and a tap only when none of these acted.
    const uint64_t frame = app.FrameCount();
    if (frame == 0) {
      // The scene starts in its first frame: the screen is not drawn before it.
      Line("frames 1");
      return true;
    }
    if (app.Ads().IsShowing()) {
      // The video plays to its end; the player watches and does nothing else.
      SkipMissedTaps();
      Line("frames 1");
      return true;
    }
    if (ui->PanelScoreShowed) return Press("CloseRating");
    if (Shown(ui->PanelRedGems)) return SpendRedGems();
    if (Shown(ui->PanelAscend)) return Ascend();
    if (Shown(ui->ButtonAscend) && !ui->PanelShowed) {
      // Ascend measures its patience for the video from this frame.
      videoWaitStart = frame;
      return Press(ui->ButtonAscend);
    }
    if (frame >= nextDecision) {
      // Must come before BuyGold, whose estimates use the measurements it updates.
      Observe();
      if (BuyGold()) {
        nextDecision = frame + 1;  // look again straight after a purchase
        return true;
      }
      nextDecision = frame + decisionFrames;
    }
    // A purchase can take the frame of a tap. The tap's number has not moved on, so it stays due
    // and is made up on a later frame.
    if (tapping && frame >= NextTapFrame()) {
      ++tapIndex;
      Line("click Veins");
      return true;
    }
    return false;
  }

  // Drops the taps that fell due while the video was showing; otherwise they would all follow in a
  // burst, one per frame, once it ended.
  void SkipMissedTaps() {
    while (tapping && NextTapFrame() <= app.FrameCount()) ++tapIndex;
  }

  // The result is true because a press is an action, so the callers can hand it straight back to
  // Act.
  bool Press(std::string_view control) {
    Line("press " + std::string(control));
    return true;
  }
  /// A press of a wired button, by the name of its object (the name its class's widget table gives it).
  bool Press(const Engine::Button* control) { return Press(control->Object().Name()); }

  bool Ascend() {
    // The run's figures the red gems are judged by, as they stand when it ends.
    Income(lastRunTapIncome, lastRunMinerIncome, lastRunPerMiner);
    // Tells SpendRedGems whether the run was held back by the miner limit; only then is a higher
    // limit given any worth.
    lastRunAtCap = static_cast<double>(Data().HiredMiners) >= ui->HiringCap();
    // Taken before the press, so that NoteAscension can record how many gems the ascension
    // brought.
    redGemsBefore = Data().RedGems;
    if (options.video) {
      if (Pressable(ui->ButtonVideoAscend)) return Press(ui->ButtonVideoAscend);
      // Until the time is up it waits a little and Act comes back here. After that the run takes
      // the ascension without the video.
      if (Seconds(app.FrameCount() - videoWaitStart) < VideoWaitSeconds) {
        Line("frames " + std::to_string(decisionFrames));
        return true;
      }
    }
    return Press("AscendOneRedGem");
  }

  void NoteAscension() {
    const double ascensions = Data().RedGemNumberRestart;
    if (ascensions == lastAscensions) return;
    const double redGems = Data().RedGems;
    const uint64_t frame = app.FrameCount();
    // One row for each ascension counted since the last look; if the count rose by more than one,
    // they share the same time.
    for (double n = lastAscensions + 1; n <= ascensions; n += 1) {
      ascensionTimes.push_back(Seconds(frame));
      if (outputs.ascensions) {
        char line[160];
        std::snprintf(line, sizeof line, "%.0f,%.10g,%.10g,%.0f\n", n, Seconds(frame), Seconds(frame - runStartFrame),
                      redGems - redGemsBefore);
        *outputs.ascensions << line;
      }
    }
    lastAscensions = ascensions;
    runStartFrame = frame;
    // The watched phases belong to the miners of the run that ended. Kept, they would be matched
    // by index with the new run's miners and give false durations.
    phases.clear();
  }

  void Row() {
    const GameData& g = Data();
    int miners = 0;
    // Counts the miners standing in the scene, which is a separate figure from the HiredMiners
    // number in the game data.
    for (Engine::GameObject* o : app.Scene().Objects()) miners += o->GetComponent<Vendrisk::MinerController>() != nullptr ? 1 : 0;
    char line[640];
    // The values must stay in the order of TimelineHeader. Seventeen significant digits are enough
    // to read the same double back.
    std::snprintf(line, sizeof line, "%.10g,%.17g,%.17g,%.17g,%d,%.17g,%d,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g\n",
                  Seconds(app.FrameCount()), g.GoldGems, g.GoldGemsTotal, ui->Objective(), miners, g.TapLevel, g.HiredMiners,
                  g.SpeedLevelMinerWalk, g.LevelMinerGoldGain, g.SpeedLevelMinerMining, g.LevelTouchProduction,
                  g.LevelMinerProduction, g.LevelMaximumMiners, g.RedGems, g.RedGemNumberRestart);
    if (outputs.timeline) *outputs.timeline << line;
    if (outputs.script) *outputs.script << "# row " << Seconds(app.FrameCount()) << "\n";
  }

  // What the player measures: taps per second, and how long miners walk and mine.

  struct Phase {
    int kind = -1;           // 0 walking (either way), 1 mining
    uint64_t since = 0;      // frame the phase was first seen
    bool seenStart = false;  // the phase began while watched
  };

  void Observe() {
    const uint64_t frame = app.FrameCount();
    // One sample per look. Old samples leave from the front, but two are kept whatever their age,
    // because TapRate needs a span to divide by.
    taps.push_back({frame, Data().TouchNumber});
    while (taps.size() > 2 && Seconds(frame - taps.front().first) > TapWindowSeconds) taps.pop_front();
    const auto& records = Data().Miners;
    // Grows only: a newly hired miner starts with kind -1, so nothing is measured until a phase
    // change has been seen.
    if (phases.size() < records.size()) phases.resize(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      const GameData::Miner& m = records[i];
      const int kind = m.Mining ? 1 : (m.Walking || m.WalkingWithGold ? 0 : -1);
      Phase& p = phases[i];
      if (kind == p.kind) continue;
      // Only a phase watched from start to end is measured. A miner first seen halfway through a
      // walk would otherwise give too short a distance.
      if (p.kind >= 0 && p.seenStart) {
        const double seconds = Seconds(frame - p.since);
        if (p.kind == 0) {
          // Stored as a distance, not a time, so it stays valid when the walking speed is
          // upgraded. Each measurement moves the mean a fifth of the way: from 4, a measured 5
          // gives 4.2.
          walkDistance += Smoothing * (seconds * Vendrisk::WalkSpeed(Data0(), Data0().SpeedLevelMinerWalk) - walkDistance);
        } else {
          const double full = std::max(0.0f, Vendrisk::MiningTime(Data0(), Data0().SpeedLevelMinerMining));
          // Stored as a share of the full mining time, so it carries over to other mining levels.
          // From 1, a measured 0.9 gives 0.98. The test above avoids dividing by a mining time of
          // zero.
          if (full > 0) miningShare += Smoothing * (seconds / full - miningShare);
        }
      }
      // Uses the old kind, so it must come before the assignment below. The new phase has a known
      // start only if the miner was already seen walking or mining.
      p.seenStart = p.kind >= 0;
      p.kind = kind;
      p.since = frame;
    }
  }

  double TapRate() const {
    // Before there are two samples the planned rate stands in. Afterwards the game's own touch
    // count decides: 150 more touches over 30 s give 5 a second.
    if (taps.size() < 2) return tapping ? options.tapsPerSecond : 0;
    const double seconds = Seconds(taps.back().first - taps.front().first);
    return seconds > 0 ? (taps.back().second - taps.front().second) / seconds : 0;
  }

  /// Seconds of one trip: out and back, and the mining (none past the last mining level).
  double TripTime(double walkLevel, double miningLevel) const {
    const GameData& g = Data0();
    return 2 * walkDistance / Vendrisk::WalkSpeed(g, walkLevel) + miningShare * std::max(0.0f, Vendrisk::MiningTime(g, miningLevel));
  }
  /// Gold gems a tap gives, as its label shows.
  double TapGain(double tapLevel, double touchProduction) const {
    return Vendrisk::TapGain(tapLevel, Data0().TapProductionBase, touchProduction, *constants);
  }
  /// Gold gems a delivery brings, as its label shows.
  double TripGain(double goldLevel, double minerProduction) const {
    return Vendrisk::DeliveryGain(goldLevel, minerProduction, *constants);
  }
  void Income(double& tapIncome, double& minerIncome, double& perMiner) const {
    const GameData& g = Data0();
    tapIncome = TapRate() * TapGain(g.TapLevel, g.LevelTouchProduction);
    // What one miner brings per second: a delivery of 12 on a trip of 6 s gives 2, and five miners
    // then give 10.
    perMiner = TripGain(g.LevelMinerGoldGain, g.LevelMinerProduction) / TripTime(g.SpeedLevelMinerWalk, g.SpeedLevelMinerMining);
    minerIncome = perMiner * g.HiredMiners;
  }

  /// The five gold rows, in screen order, with the payback strategy's estimates.
  std::vector<Offer> GoldOffers() const {
    const GameData& g = Data0();
    const double n = g.HiredMiners;
    const double trip = TripTime(g.SpeedLevelMinerWalk, g.SpeedLevelMinerMining);
    const double tripGain = TripGain(g.LevelMinerGoldGain, g.LevelMinerProduction);
    auto belowTop = [&g, this](Vendrisk::LevelUpgrade upgrade) {
      const Vendrisk::LevelRow row = Vendrisk::RowOf(upgrade, g, *constants);
      return g.*row.level < row.max;
    };
    std::vector<Offer> offers = {
        {ui->ButtonImproveTouch, ui->PriceTouch(), true},
        {ui->ButtonContratationMiner, ui->PriceHire(), ui->HiringCap() > n},
        {ui->ButtonMinerSpeed, ui->PriceSpeedWalk(), belowTop(Vendrisk::LevelUpgrade::SpeedWalk)},
        {ui->ButtonMinerGoldChain, ui->PriceGoldGain(), true},
        {ui->ButtonMiningSpeed, ui->PriceSpeedMining(), belowTop(Vendrisk::LevelUpgrade::SpeedMining)}};
    // The indices follow the list above, so moving a row there means moving its gain here. Each
    // gain is the income with one more level, or one more miner, less the income now.
    offers[0].gain = TapRate() * (TapGain(g.TapLevel + 1, g.LevelTouchProduction) - TapGain(g.TapLevel, g.LevelTouchProduction));
    offers[1].gain = tripGain / trip;
    // With 3 miners, 10 gold gems a trip and a trip cut from 5 s to 4 s, this gives 3 * 10 * (1/4
    // - 1/5) = 1.5 a second. Without miners it is 0, as are the gold chain and mining gains, so
    // the payback choice passes them over.
    offers[2].gain = n * tripGain * (1 / TripTime(g.SpeedLevelMinerWalk + 1, g.SpeedLevelMinerMining) - 1 / trip);
    offers[3].gain = n * (TripGain(g.LevelMinerGoldGain + 1, g.LevelMinerProduction) - tripGain) / trip;
    offers[4].gain = n * tripGain * (1 / TripTime(g.SpeedLevelMinerWalk, g.SpeedLevelMinerMining + 1) - 1 / trip);
    return offers;
  }

  /// Presses the buy control the strategy wants now; false when it waits.
  bool BuyGold() {
    const std::vector<Offer> offers = GoldOffers();
    const Offer* pick = nullptr;
    if (options.strategy == Strategy::Cheapest) {
      for (const Offer& o : offers) {
        // Only buttons that can be pressed now take part, and equal prices go to the upper row.
        if (Pressable(o.button) && (pick == nullptr || o.price < pick->price)) pick = &o;
      }
    } else {
      double best = Never;
      for (const Offer& o : offers) {
        // Offers the player cannot afford yet stay in, so that the best one can be saved for.
        // Requiring a gain above 0 also keeps the division below valid.
        if (!o.available || !Shown(o.button) || !(o.gain > 0)) continue;
        // Seconds until the upgrade has earned its price. A price of 100 with a gain of 2 takes 50
        // s and beats a price of 30 with a gain of 0.5, which takes 60 s.
        const double payback = o.price / o.gain;
        if (payback < best) {
          best = payback;
          pick = &o;
        }
      }
      if (pick != nullptr && !Pressable(pick->button)) pick = nullptr;  // saving up for it
    }
    if (pick == nullptr) return false;
    return Press(pick->button);
  }

  // Buys one upgrade per call. While the panel stays open Act comes back here, until no offer is
  // picked and the panel is closed.
  bool SpendRedGems() {
    const GameData& g = Data0();
    struct RedOffer {
      Engine::Button* button;
      double price;
      double gain;
    };
    const double tm = constants->GetTouchProductionMultiplier();
    const double mm = constants->GetMinerProductionMultiplier();
    // A production level adds its multiplier to a base of 100, so one more level raises the income
    // by multiplier / (100 + multiplier * level). With a multiplier of 50 at level 2 that is 50 /
    // 200: an income of 8 would gain 2. A higher miner limit is worth one more miner's income per
    // place, or nothing if the last run never filled it.
    const RedOffer offers[] = {
        {ui->ButtonIncreaseTouchProduction,
         Vendrisk::UIController::RedGemPrice(g.LevelTouchProduction, g.PriceTouchProduction, g.PriceTouchProductionMultiplier),
         lastRunTapIncome * tm / (100 + tm * g.LevelTouchProduction)},
        {ui->ButtonIncreaseMinerProduction,
         Vendrisk::UIController::RedGemPrice(g.LevelMinerProduction, g.PriceMinerProduction, g.PriceMinerProductionMultiplier),
         lastRunMinerIncome * mm / (100 + mm * g.LevelMinerProduction)},
        {ui->ButtonIncreaseMaxMinerContratation,
         Vendrisk::UIController::RedGemPrice(g.LevelMaximumMiners, g.PriceMaximumMiner, g.PriceMaximumMinerMultiplier),
         lastRunAtCap ? lastRunPerMiner * g.MaximumMinerMultiplier : 0}};
    const RedOffer* pick = nullptr;
    bool judged = false;
    if (options.strategy != Strategy::Cheapest) {
      double best = 0;
      for (const RedOffer& o : offers) {
        // Starting from 0 means an offer without any gain is never picked here.
        if (o.gain / o.price > best) {
          best = o.gain / o.price;
          pick = &o;
        }
      }
      // Remembers that a best offer was found even if it cannot be paid for yet. Without it, the
      // fallback below would spend the gems on something cheaper and the saving would never get
      // anywhere.
      judged = pick != nullptr;
      if (pick != nullptr && !Pressable(pick->button)) pick = nullptr;  // saving up for it
    }
    // Reached by the cheapest strategy, and by the others when no offer has a gain, as when no
    // income has been stored yet.
    if (!judged) {
      for (const RedOffer& o : offers) {
        if (Pressable(o.button) && (pick == nullptr || o.price < pick->price)) pick = &o;
      }
    }
    if (pick != nullptr) return Press(pick->button);
    return Press("CloseRedGems");
  }

  // A reference, not a copy: the caller's options must outlive the player.
  const BalanceOptions& options;
  BalanceOutputs outputs;
  GameApp app;
  ScriptRunner runner;
  Vendrisk::UIController* ui = nullptr;
  Vendrisk::GameController* game = nullptr;
  Vendrisk::Constants* constants = nullptr;
  uint64_t rowFrames = 600;
  uint64_t decisionFrames = 12;
  uint64_t endFrame = 0;
  uint64_t nextDecision = 0;
  uint64_t tapIndex = 0;
  bool tapping = true;
  uint64_t videoWaitStart = 0;
  uint64_t runStartFrame = 0;
  double lastAscensions = 0;
  double redGemsBefore = 0;
  std::vector<double> ascensionTimes;

  std::deque<std::pair<uint64_t, double>> taps;  // (frame, TouchNumber) at each look
  std::vector<Phase> phases;                     // per miner record
  // A first guess that lets trips be estimated before any miner has been watched; it only affects
  // the early choices, as measurements soon outweigh it.
  double walkDistance = 4;                       // units from the house to the veins, until measured
  double miningShare = 1;                        // measured mining time per full mining time
  double lastRunTapIncome = 0;
  double lastRunMinerIncome = 0;
  double lastRunPerMiner = 0;
  bool lastRunAtCap = false;
};

}  // namespace

// Exceptions from the game or the script runner pass through to the caller. The output streams are
// optional, and a null one is skipped.
BalanceSummary PlayBalance(const BalanceOptions& options, const BalanceOutputs& outputs) {
  auto player = std::make_unique<Player>(options, outputs);
  return player->Run();
}

}  // namespace App
