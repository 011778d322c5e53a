// The service screens drawn over the game, looked at as pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "app/lib/Overlays.h"
#include "engine/render/Screenshot.h"
#include "game/core/GameIdentity.h"
#include "tests/GameFixture.h"

namespace {

/// The leftmost column with light cream text pixels in a box of the screen (y from the
/// bottom), or x1 when there are none.
int LeftmostCream(const Engine::Image& image, int x0, int x1, int y0, int y1) {
  for (int x = x0; x < x1; ++x) {
    for (int y = y0; y < y1; ++y) {
      const uint32_t p = image.pixels[static_cast<std::size_t>((image.height - 1 - y) * image.width + x)];
      if ((p >> 24) > 200 && ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 160) return x;
    }
  }
  return x1;
}

TEST(OverlaysTest, LeaderboardsShowEveryBestScoreWhateverItsLength) {
  App::Testing::GameFixture f;
  f.Run("seconds 5");
  Sdk::LocalGamesService& games = f.AppRef().Games();
  ASSERT_TRUE(games.IsAuthenticated());
  const KorvathIds& ids = f.AppRef().GetSettings().ids;
  // The three rows, top to bottom, with ever longer scores: 1, 10 and 19 digits.
  games.ReportScore(7, ids.leaderboard_ascension_ranking, [](bool) {});
  games.ReportScore(1234567890, ids.leaderboard_touch_ranking, [](bool) {});
  games.ReportScore(std::numeric_limits<int64_t>::max(), ids.leaderboard_miner_hiring_ranking, [](bool) {});
  games.ShowLeaderboardUI();
  Engine::FontLibrary fonts(f.AppRef().GetLog(), Vendrisk::GameIdentity());
  const Engine::Image shot =
      Engine::RenderToImage(f.AppRef().Scene(), fonts, [&f](Engine::Renderer& r) { App::DrawOverlays(f.AppRef(), r); });
  // Each row's best score is right-aligned on a line of its own under its description, 76
  // pixels under its title: a longer score starts further left, and still inside the frame.
  int previous = 660;
  for (int row = 0; row < 3; ++row) {
    const int bottom = 980 - 130 * row - 76;
    const int left = LeftmostCream(shot, 65, 660, bottom, bottom + 36);
    EXPECT_LT(left, previous - 40) << "row " << row << ": a longer score draws more digits";
    EXPECT_GE(left, 70) << "row " << row;
    previous = left;
  }
}

}  // namespace
