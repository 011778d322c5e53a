#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "game/ui/WidgetField.h"

namespace Vendrisk {

class GameController;
class UIController;
class Constants;

/// The five gold rows' buy buttons with a toggle of how many one press buys: one, ten, or as
/// many as the balance pays for. Each purchase is the row's own buy operation, with its own
/// refresh, save and reports, checked as its button would be, so n bought at once end exactly
/// where n single presses end. A caption under the toggle shows how many the next press of the
/// row last pressed buys and their total price.
class BulkBuy : public Engine::ComponentOf<BulkBuy> {
 public:
  enum class Mode { One, Ten, Max };
  enum class Row { Touch, Hire, SpeedWalk, GoldGain, SpeedMining };
  /// Purchases one press makes at most in Max. Each purchase writes the save (two fsyncs;
  /// bench_save measures it), and the touch and gold-gain levels have no top, so a large
  /// balance would otherwise hold the frame for seconds or for ever.
  static constexpr int MaxPerPress = 100;

  /// The toggle, the text on it and the caption under it.
  Engine::Button* ButtonBulk = nullptr;
  Engine::Text* TextBulkMode = nullptr;
  Engine::Text* TextBulk = nullptr;
  /// The widget fields by name, the snapshot's and the wiring's.
  static const std::array<WidgetField<BulkBuy>, 3> Widgets;

  void Start() override;
  void Update() override;

  /// Bound to ButtonBulk: One, Ten, Max, One, ...
  void CycleMode();
  /// Bound to a row's buy button.
  void Buy(Row row);

  /// What the next press of `row` buys: how many and their total price.
  struct Next {
    int count = 0;
    double price = 0;
    /// The price of the row's next single purchase, affordable or not; 0 when the row is at
    /// its top.
    double single = 0;
  };
  Next NextPress(Row row) const;
  /// Redraws the toggle's text and the caption.
  void UpdateTexts();
  /// Hires of the last bulk press still to make, one a frame.
  int PendingHires() const { return pendingHires; }

 private:
  int Limit() const;
  GameController* gameController = nullptr;
  UIController* uiController = nullptr;
  Constants* constants = nullptr;
  Mode mode = Mode::One;
  Row captionRow = Row::Touch;
  // A bulk press of hires makes one hire a frame, as presses in consecutive frames would, so
  // that the new miners walk out one after another: the hires left and the press's frame.
  int pendingHires = 0;
  uint64_t hirePressFrame = 0;
  /// Whether this session's first purchase asked the platform to keep the data for good.
  bool askedToKeep = false;
  /// One purchase of the row as a press would make it, checked first as its button is; false
  /// when nothing was bought.
  bool BuyOne(Row row, bool check);
};

inline constexpr std::array<WidgetField<BulkBuy>, 3> BulkBuy::Widgets{{
    {"ButtonBulk", &BulkBuy::ButtonBulk},
    {"TextBulkMode", &BulkBuy::TextBulkMode},
    {"TextBulk", &BulkBuy::TextBulk},
}};
static_assert(NamesDistinct(BulkBuy::Widgets));

}  // namespace Vendrisk
