#include "app/lib/Overlays.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/lib/GameApp.h"
#include "engine/Screen.h"
#include "engine/render/Renderer.h"

namespace App {

namespace {

/// The close control at the top-right corner of a screen of this height.
Engine::ScreenRect CloseBox(float height) { return {616, height - 104, 96, 96}; }
constexpr Engine::Color Cream{0.98f, 0.94f, 0.82f, 1};
constexpr Engine::Color Gold{1.0f, 0.84f, 0.30f, 1};

bool Inside(const Engine::ScreenRect& r, Engine::Vec2 p) {
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

void CloseButton(GameApp& app, Engine::Renderer& r) {
  const Engine::ScreenRect box = CloseBox(app.ScreenHeight());
  r.DrawSprite(*app.GetAssets().Sprite("ui_bar"), box);
  r.DrawSprite(*app.GetAssets().Sprite("icon_close"), {box.x + 14, box.y + 14, 68, 68});
}

void DrawVideo(GameApp& app, Engine::Renderer& r) {
  Sdk::LocalAdNetwork& ads = app.Ads();
  const auto& assets = app.GetAssets();
  const float H = app.ScreenHeight();
  r.FillRect({0, 0, Engine::LogicalWidth, H}, {0.02f, 0.02f, 0.05f, 1});
  // The film in the middle of the screen, however tall.
  const float mid = (H - Engine::LogicalHeight) / 2;
  // A little film: the red gem turns and sparkles while the clip plays.
  const double t = ads.Progress();
  const int frame = static_cast<int>(std::floor(t * 20)) % 4;
  r.DrawSprite(*assets.Sprite("video_" + std::to_string(frame)), {180, 560 + mid, 360, 240});
  r.DrawText("Rewarded video", Engine::FontLibrary::CaptionFamily, 40, Gold, {60, 900 + mid, 600, 80}, Engine::TextAnchor::MiddleCenter);
  const int left = static_cast<int>(std::ceil(ads.SecondsLeft()));
  r.DrawText("Reward in " + std::to_string(left) + " s", Engine::FontLibrary::CaptionFamily, 30, Cream, {60, 440 + mid, 600, 60},
             Engine::TextAnchor::MiddleCenter);
  r.FillRect({110, 380 + mid, 500, 24}, {0.25f, 0.25f, 0.3f, 1});
  r.FillRect({110, 380 + mid, static_cast<float>(500 * t), 24}, {0.85f, 0.15f, 0.2f, 1});
  CloseButton(app, r);
}

void DrawServiceScreen(GameApp& app, Engine::Renderer& r) {
  Sdk::LocalGamesService& games = app.Games();
  const auto& assets = app.GetAssets();
  // The list hangs from the top of the screen; a taller screen gives its frame more room below,
  // a shorter one (below 1280) takes the frame to the screen's edges and the rows closer.
  const float H = app.ScreenHeight();
  const bool shortScreen = H < Engine::LogicalHeight;
  const float frameBottom = shortScreen ? 24 : 80;
  r.FillRect({0, 0, Engine::LogicalWidth, H}, {0, 0, 0, 0.6f});
  r.DrawSprite(*assets.Sprite("ui_row"), {30, frameBottom, 660, H - (shortScreen ? 24 : 80) - frameBottom});
  const bool boards = games.ShownScreen() == Sdk::ServiceScreen::Leaderboards;
  const float header = H - (shortScreen ? 140 : 190);
  r.DrawSprite(*assets.Sprite(boards ? "icon_leaderboard" : "icon_achievements"), {60, header, 72, 72});
  r.DrawText(boards ? "Leaderboards" : "Achievements", Engine::FontLibrary::CaptionFamily, 40, Gold, {150, header, 450, 72},
             Engine::TextAnchor::MiddleLeft);
  float y = H - (shortScreen ? 200 : 300);
  if (!games.IsAuthenticated()) {
    r.DrawText("Not signed in", Engine::FontLibrary::CaptionFamily, 24, Cream, {60, header - 50, 600, 40}, Engine::TextAnchor::MiddleLeft);
    if (shortScreen) y -= 30;
  }
  if (boards) {
    for (const auto& row : games.LeaderboardRows()) {
      r.DrawText(row.Title, Engine::FontLibrary::CaptionFamily, 30, Gold, {70, y, 580, 44}, Engine::TextAnchor::MiddleLeft);
      r.DrawText(row.Description, Engine::FontLibrary::CaptionFamily, 24, Cream, {70, y - 40, 580, 36}, Engine::TextAnchor::MiddleLeft);
      // One line of its own under the description, shrinking to fit: a long score never wraps
      // out of its box.
      Engine::TextStyle best;
      best.bestFit = true;
      best.maxSize = 28;
      best.minSize = 24;
      best.wrap = false;
      best.anchor = Engine::TextAnchor::MiddleRight;
      r.DrawText("Best: " + (row.BestScore ? std::to_string(*row.BestScore) : std::string("-")), best, Cream, {70, y - 76, 580, 36});
      y -= 130;
    }
  } else {
    // Rows 78 apart where there is room, closer (at least 58, the title at 24 pixels) where the
    // screen is short, so that the last one stays inside the frame.
    const auto rows = games.AchievementRows();
    const float room = y - 38 - (frameBottom + 12);
    const float pitch = rows.size() > 1 ? std::clamp(room / static_cast<float>(rows.size() - 1), 58.0f, 78.0f) : 78.0f;
    const bool close = pitch < 70;
    for (const auto& row : rows) {
      const Engine::Color c = row.Unlocked ? Gold : Engine::Color{0.6f, 0.58f, 0.55f, 1};
      r.DrawSprite(*assets.Sprite(row.Unlocked ? "icon_achievements" : "red_gem_empty"), {60, y - 30, 48, 48});
      r.DrawText(row.Title, Engine::FontLibrary::CaptionFamily, close ? 24 : 26, c, close ? Engine::ScreenRect{125, y - 2, 520, 29} : Engine::ScreenRect{125, y - 4, 520, 36},
                 Engine::TextAnchor::MiddleLeft);
      r.DrawText(row.Unlocked ? row.Description + " - unlocked" : row.Description, Engine::FontLibrary::CaptionFamily, 24, Cream,
                 close ? Engine::ScreenRect{125, y - 31, 560, 29} : Engine::ScreenRect{125, y - 38, 560, 32}, Engine::TextAnchor::MiddleLeft);
      y -= pitch;
    }
  }
  CloseButton(app, r);
}

}  // namespace

bool OverlayShown(GameApp& app) { return app.Ads().IsShowing() || app.Games().ShownScreen() != Sdk::ServiceScreen::None; }

void DrawOverlays(GameApp& app, Engine::Renderer& renderer) {
  if (app.Ads().IsShowing()) {
    DrawVideo(app, renderer);
  } else if (app.Games().ShownScreen() != Sdk::ServiceScreen::None) {
    DrawServiceScreen(app, renderer);
  }
}

void OverlayClose(GameApp& app) {
  if (app.Ads().IsShowing()) {
    app.Ads().CloseEarly();
  } else if (app.Games().ShownScreen() != Sdk::ServiceScreen::None) {
    app.Games().CloseScreen();
  }
}

std::optional<Engine::ScreenRect> OverlayCloseRect(GameApp& app) {
  if (!OverlayShown(app)) return std::nullopt;
  return CloseBox(app.ScreenHeight());
}

bool OverlayClick(GameApp& app, Engine::Vec2 point) {
  if (!OverlayShown(app)) return false;
  if (Inside(CloseBox(app.ScreenHeight()), point)) OverlayClose(app);
  return true;
}

}  // namespace App
