// Walks every screen (the main screen, each panel, the service screens) in the six languages
// and holds the layout to what a phone of 360 CSS pixels across needs, the screen's 720 pixels
// across being drawn at half size there: every control a press reaches is at least 96 x 96
// pixels to press, 16 pixels clear of every other, and every text a player reads is drawn at
// 24 pixels or more, inside its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "engine/Camera.h"
#include "engine/Widgets.h"
#include "engine/render/Renderer.h"
#include "game/core/DataController.h"
#include "game/core/GameController.h"
#include "tests/GameFixture.h"
#include "tests/content/Screens.h"

namespace {

using App::Testing::GameFixture;
using Tests::Display;
using Tests::DisplayTestName;
using Tests::Displays;
using Tests::Screen;
using Tests::Screens;
using nlohmann::json;

constexpr float LeastControl = 96;
constexpr float LeastGap = 16;
constexpr int LeastText = 24;

struct Rect {
  float x, y, w, h;
};

Rect RectOf(const json& r) { return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()}; }

/// The clear space between two rectangles (negative: they overlap).
float Gap(const Rect& a, const Rect& b) {
  const float gx = std::max(b.x - (a.x + a.w), a.x - (b.x + b.w));
  const float gy = std::max(b.y - (a.y + a.h), a.y - (b.y + b.h));
  return std::max(gx, gy);
}

/// What is wrong with the screen as shown now: one line per fault.
std::vector<std::string> Faults(GameFixture& f) {
  std::vector<std::string> faults;
  const json s = f.Snap();
  Engine::Scene& scene = f.AppRef().Scene();
  std::vector<std::pair<std::string, Rect>> reachable;
  for (const auto& [name, c] : s["controls"].items()) {
    if (!c["reachable"].get<bool>()) continue;
    const Rect r = RectOf(c["rect"]);
    reachable.emplace_back(name, r);
    if (r.w < LeastControl || r.h < LeastControl) {
      faults.push_back(name + " is " + std::to_string(r.w) + " x " + std::to_string(r.h) + " to press");
    }
    // A press anywhere in its area reaches it, not a widget drawn over a corner.
    if (name == "OverlayClose") continue;
    for (const auto& [dx, dy] : {std::pair{1.0f, 1.0f}, {r.w - 1, 1.0f}, {1.0f, r.h - 1}, {r.w - 1, r.h - 1}}) {
      const Engine::GameObject* hit = scene.ButtonAt({r.x + dx, r.y + dy});
      if (hit == nullptr || hit->Name() != name) {
        faults.push_back(name + ": a press at " + std::to_string(r.x + dx) + "," + std::to_string(r.y + dy) + " reaches " +
                         (hit != nullptr ? hit->Name() : std::string("no control")));
      }
    }
  }
  for (std::size_t i = 0; i < reachable.size(); ++i) {
    for (std::size_t j = i + 1; j < reachable.size(); ++j) {
      const float gap = Gap(reachable[i].second, reachable[j].second);
      if (gap < LeastGap) {
        faults.push_back(reachable[i].first + " and " + reachable[j].first + " are " + std::to_string(gap) + " apart");
      }
    }
  }
  // A shown panel holds everything on it inside its frame.
  for (Engine::GameObject* panel : scene.Objects()) {
    if (panel->Name().rfind("Panel", 0) != 0 || !panel->ActiveInHierarchy() || panel->Children().empty()) continue;
    const Engine::GameObject& frame = *panel->Children().front();
    const Rect inside{frame.Position().x - frame.Size().x / 2, frame.Position().y - frame.Size().y / 2, frame.Size().x, frame.Size().y};
    std::vector<const Engine::GameObject*> stack(panel->Children().begin() + 1, panel->Children().end());
    while (!stack.empty()) {
      const Engine::GameObject* o = stack.back();
      stack.pop_back();
      for (const Engine::GameObject* c : o->Children()) stack.push_back(c);
      if (!o->ActiveInHierarchy()) continue;
      const Engine::Vec3 p = o->Position();
      const Engine::Vec2 z = Engine::HitSize(*o);
      if (p.x - z.x / 2 < inside.x || p.x + z.x / 2 > inside.x + inside.w || p.y - z.y / 2 < inside.y || p.y + z.y / 2 > inside.y + inside.h) {
        faults.push_back(o->Name() + " runs past the frame " + frame.Name());
      }
    }
  }
  // Every text drawn, whether the snapshot names it or not; the rising gain labels keep
  // their own size.
  Engine::FontLibrary& fonts = f.AppRef().Fonts();
  scene.ForEach<Engine::Text>([&](Engine::Text& t) {
    const Engine::GameObject& o = t.Object();
    if (t.text.empty() || !o.ActiveInHierarchy() || o.Name() == "TextFloating") return;
    const Engine::TextFit fit = Engine::FitText(fonts, t.text, Engine::StyleOf(t), o.Size().x, o.Size().y);
    if (fit.size < LeastText) faults.push_back(o.Name() + " '" + t.text + "' is drawn at " + std::to_string(fit.size) + " px");
    if (!fit.fits) faults.push_back(o.Name() + " '" + t.text + "' does not fit its box");
  });
  return faults;
}

class LayoutTest : public testing::TestWithParam<Display> {};

TEST_P(LayoutTest, EveryControlIsThumbSizedAndEveryTextReadableInEveryLanguage) {
  const Display& d = GetParam();
  const float height = Content::ScreenHeightFor(static_cast<float>(d.width), static_cast<float>(d.height));
  // A fresh game, and one late in a run with the longest figures: amounts named in words,
  // levels in the hundreds, a full roster, statistics of months of play.
  const char* games[] = {
      "",
      "set GoldGems 4.5678e46\nset TapLevel 480\nset HiredMiners 100\nset MaxHiredMiners 100\n"
      "set SpeedLevelMinerWalk 7777\nset LevelMinerGoldGain 888\nset SpeedLevelMinerMining 999\n"
      "set LevelTouchProduction 9999\nset LevelMinerProduction 9999\nset LevelMaximumMiners 999\nset RedGems 123456\n"
      "set TouchNumber 98765432\nset RedGemNumberRestart 4321\nset HireMinersTotal 1234567\nset ImprovementsTotal 7654321",
  };
  for (const char* game : games) {
    GameFixture::Options o;
    o.screenHeight = height;
    GameFixture f(o);
    ASSERT_EQ(f.AppRef().ScreenHeight(), height);
    f.Run(std::string(game) + "\nframes 2");
    for (int language = 0; language < 6; ++language) {
      for (const Screen& screen : Screens) {
        f.Run(screen.show);
        // Where the rows scroll, with their column at its top and at its end.
        Engine::ScrollView& rows = *f.AppRef().Handles().rows;
        for (const float offset : {0.0f, rows.MostOffset()}) {
          rows.ScrollTo(offset);
          for (const std::string& fault : Faults(f)) {
            ADD_FAILURE() << d.name << ", " << (*game != 0 ? "late game" : "fresh game") << ", language " << language << ", "
                          << screen.name << ", rows scrolled " << offset << ": " << fault;
          }
          if (rows.MostOffset() == 0) break;
        }
        rows.ScrollTo(0);
        f.Run(screen.hide);
      }
      f.Run("press ButtonSettings\npress LanguageButton\nkey Escape\nframes 1");
    }
  }
}

// The top bar hangs from the top of the screen, the rows stand on its bottom, the mine's ground
// just over the rows, and the panels stay whole on the screen, whatever its height. Below 1280
// the rows show in a shorter window: a drag over them brings the lowest one up.
TEST_P(LayoutTest, TheTopBarHangsFromTheTopAndTheRowsStandOnTheBottom) {
  const Display& d = GetParam();
  GameFixture::Options o;
  o.screenHeight = Content::ScreenHeightFor(static_cast<float>(d.width), static_cast<float>(d.height));
  GameFixture f(o);
  f.Run("frames 1");
  const float H = f.AppRef().ScreenHeight();
  // The rows' window: all five rows (576) from 1216 up, 416 at 960.
  const float shown = H >= 1216 ? 576 : 576 - std::floor((1216 - H) * 5 / 8);
  if (H == 960) {
    EXPECT_EQ(shown, 416);
  }
  const json c = f.Snap()["controls"];
  auto top = [](const json& r) { return r[1].get<float>() + r[3].get<float>(); };
  EXPECT_EQ(top(c["ButtonSettings"]["rect"]), H - 68) << "a top-bar button";
  EXPECT_EQ(top(c["ButtonImproveTouch"]["rect"]), shown - 8) << "the highest row's button";
  EXPECT_TRUE(c["ButtonImproveTouch"]["reachable"].get<bool>());
  EXPECT_EQ(c["ButtonMiningSpeed"]["reachable"].get<bool>(), shown == 576) << "the lowest row's button, whole only where all rows show";
  EXPECT_EQ(top(c["ButtonBulk"]["rect"]), shown + 112) << "the bulk toggle over the rows";
  const Engine::Camera& camera = *f.AppRef().Scene().MainCamera();
  EXPECT_EQ(camera.WorldToScreenPoint({0, -1.8f, 0}).y, shown - 16) << "the foot of the ground";
  EXPECT_FLOAT_EQ(camera.PixelsPerUnit(), 100);
  // Dragged up by more than they hide, the rows stand on the bottom again, the highest one in
  // its place; a drag down brings them back.
  f.Run("drag 360,100 1000");
  const json scrolled = f.Snap()["controls"];
  EXPECT_EQ(scrolled["ButtonMiningSpeed"]["rect"][1].get<float>(), 24) << "the lowest row's button";
  EXPECT_TRUE(scrolled["ButtonMiningSpeed"]["reachable"].get<bool>());
  EXPECT_EQ(scrolled["ButtonImproveTouch"]["reachable"].get<bool>(), shown == 576);
  EXPECT_EQ(top(scrolled["ButtonBulk"]["rect"]), shown + 112) << "the toggle stays";
  f.Run("drag 360,100 -1000");
  EXPECT_EQ(top(f.Snap()["controls"]["ButtonImproveTouch"]["rect"]), shown - 8);
  for (Engine::GameObject* o2 : f.AppRef().Scene().Objects()) {
    if (o2->Name().rfind("Panel", 0) != 0 || o2->Children().empty()) continue;
    const Engine::GameObject& frame = *o2->Children().front();
    EXPECT_GE(frame.Position().y - frame.Size().y / 2, 0) << frame.Name();
    EXPECT_LE(frame.Position().y + frame.Size().y / 2, H) << frame.Name();
    EXPECT_EQ(o2->Size().y, H) << o2->Name() << " shades the whole screen";
  }
}

INSTANTIATE_TEST_SUITE_P(Displays, LayoutTest, testing::ValuesIn(Displays), DisplayTestName);

// On the shortest screen the top bar and the gauge lie over the top of the vein wall: a press
// there is theirs, and only one on the wall as shown taps it, by touch or by mouse.
TEST(ShortScreenTest, OnlyAPressOnTheShownVeinWallTapsIt) {
  for (const bool mobile : {false, true}) {
    SCOPED_TRACE(mobile ? "touch" : "mouse");
    GameFixture::Options o;
    o.mobile = mobile;
    o.screenHeight = Content::LeastScreenHeight;
    GameFixture f(o);
    const std::string press = mobile ? "touch " : "click ";
    f.Run("frames 2\n" + press + "20,800\n" + press + "60,700\nframes 1");
    EXPECT_EQ(f.AppRef().Handles().gameController->GameData->TouchNumber, 0) << "presses on the top bar and the gauge";
    f.Run(press + "60,560\nframes 1");
    EXPECT_EQ(f.AppRef().Handles().gameController->GameData->TouchNumber, 1);
  }
}

}  // namespace
