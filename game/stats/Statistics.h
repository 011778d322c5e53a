#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "game/ui/WidgetField.h"
#include "game/stats/StatisticsStore.h"
#include "game/stats/StatisticsTexts.h"

namespace Vendrisk {

class GameController;
class UIController;

/// The player's statistics: play time, taps, gold, deliveries, hires, upgrades, ascensions, red
/// gems, and gold per second over the last minute of play from the gains that really happened.
/// Figures the save keeps for a lifetime (taps, hires, upgrades, ascensions, the run's gold) are
/// read from it; the rest lives in statistics.sqlite, written at most once per second of play
/// and at quit. Owns the statistics panel, which pauses taps like the other panels.
class Statistics : public Engine::ComponentOf<Statistics> {
 public:
  Statistics() = default;
  /// A copy shows nothing and writes nothing: there is one statistics file.
  Statistics(const Statistics& other);

  /// The panel (shown by activating its object) and the top-bar button that opens it.
  Engine::ImageWidget* PanelStatistics = nullptr;
  Engine::Button* ButtonStatistics = nullptr;
  Engine::Text* TextTitleStatistics = nullptr;
  /// Caption and value of each row, in the order of StatisticsRow.
  std::array<Engine::Text*, StatisticsRowCount> RowCaptions{};
  std::array<Engine::Text*, StatisticsRowCount> RowValues{};
  /// Under the rows, where the platform may clear the saves (the browser): whether it keeps
  /// them for good. Hidden where they are kept on a disk.
  Engine::Text* TextSaves = nullptr;
  /// The widget fields by name, the snapshot's and the wiring's (the rows go by their number:
  /// TextStatisticsCaptionN, TextStatisticsValueN).
  static const std::array<WidgetField<Statistics>, 4> Widgets;

  /// Seconds of the window that income per second is measured over.
  static constexpr double IncomeWindowSeconds = 60;
  /// Seconds of play between two writes of the file.
  static constexpr double WriteIntervalSeconds = 1;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

  /// A tap on the veins earned `gold`.
  void CountTap(double gold);
  /// A miner delivered `gold` at the house.
  void CountDelivery(double gold);
  /// An ascension was made, winning `redGems`.
  void CountAscension(int redGems);

  /// Bound to ButtonStatistics and CloseStatistics.
  void ShowPanelStatistics();
  void HiddenPanelStatistics();
  /// Writes the panel's captions in the record's language (a value outside 0..5 keeps them).
  void UpdateTextsByLanguage();
  /// Writes the panel's values.
  void UpdateTexts();

  // The figures, as the panel and the snapshot show them.
  const StatisticsTotals& Totals() const { return totals; }
  double Taps() const;
  double GoldEarnedRun() const;
  double MinersHired() const;
  double UpgradesBought() const;
  double Ascensions() const;
  /// Gold per second over the last minute of play (or the whole session while it is shorter).
  double IncomePerSecondTaps() const { return Income(&Gain::taps); }
  double IncomePerSecondMiners() const { return Income(&Gain::miners); }
  /// Writes of the file made so far.
  int Writes() const { return store ? store->Writes() : 0; }

 private:
  /// Gains counted at one moment of play.
  struct Gain {
    double at = 0;
    double taps = 0;
    double miners = 0;
  };
  void Add(double Gain::*kind, double gold);
  double Income(double Gain::*kind) const;
  void Write();

  bool inert = false;
  GameController* gameController = nullptr;
  UIController* uiController = nullptr;
  std::shared_ptr<StatisticsStore> store;
  StatisticsTotals totals;
  double sessionSeconds = 0;
  double lastWriteAt = 0;
  std::deque<Gain> recent;
};

inline constexpr std::array<WidgetField<Statistics>, 4> Statistics::Widgets{{
    {"PanelStatistics", &Statistics::PanelStatistics},
    {"ButtonStatistics", &Statistics::ButtonStatistics},
    {"TextTitleStatistics", &Statistics::TextTitleStatistics},
    {"TextStatisticsSaves", &Statistics::TextSaves},
}};
static_assert(NamesDistinct(Statistics::Widgets));

}  // namespace Vendrisk
