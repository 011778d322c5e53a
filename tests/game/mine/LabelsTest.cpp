#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Camera.h"
#include "game/mine/FloatingObject.h"
#include "game/mine/MinersGenerator.h"
#include "tests/game/mine/MineTestKit.h"

namespace {

using App::Testing::GameFixture;

std::vector<Engine::GameObject*> Named(GameFixture& f, const std::string& name) {
  std::vector<Engine::GameObject*> found;
  for (Engine::GameObject* o : f.AppRef().Scene().Objects()) {
    if (o->Name() == name) found.push_back(o);
  }
  return found;
}

TEST(LabelsTest, RisesOneUnitPerFrameAndGoesAfterOnePointEightSeconds) {
  struct Row {
    float fps;
    float rise;
  };
  for (const Row r : {Row{60, 108}, Row{30, 54}, Row{50, 90}}) {
    SCOPED_TRACE("fps " + std::to_string(r.fps));
    GameFixture f({.fps = r.fps});
    f.Run("frames 1\nclick Veins");
    auto texts = Named(f, "TextFloating");
    auto images = Named(f, "ImgFloating");
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(images.size(), 1u);
    const float startText = texts[0]->Position().y;
    const float startImage = images[0]->Position().y;
    float lastText = startText;
    int frames = 0;
    while (frames < 1000) {
      f.Run("frames 1");
      ++frames;
      texts = Named(f, "TextFloating");
      images = Named(f, "ImgFloating");
      ASSERT_EQ(texts.size(), images.size()) << "both pieces go in the same frame";
      if (texts.empty()) break;
      ASSERT_EQ(texts[0]->Position().y, lastText + 1) << "one unit per frame, frame " << frames;
      ASSERT_EQ(images[0]->Position().y - startImage, texts[0]->Position().y - startText);
      lastText = texts[0]->Position().y;
    }
    // The last frame rises as well before the label goes.
    const float rise = lastText + 1 - startText;
    EXPECT_NEAR(rise, r.rise, 1.0f);
    EXPECT_NEAR(static_cast<float>(frames) / r.fps, 1.8f, 1.5f / r.fps);
  }
}

TEST(LabelsTest, OpeningAPanelRemovesEveryLabelWithinOneFrame) {
  for (const bool rating : {false, true}) {
    SCOPED_TRACE(rating ? "rating invitation" : "settings panel");
    GameFixture f({.mobile = true});
    f.Run("frames 1\ntouch Veins Veins Veins\nframes 5\ntouch Veins");
    ASSERT_EQ(f.Snap()["objects"]["labelPieces"], 8);
    if (rating) {
      f.Game().ShowScorePanel = true;  // the invitation's timer has run out
      f.Run("frames 1");
      ASSERT_TRUE(f.Ui().PanelScoreShowed);
    } else {
      f.Run("press ButtonSettings");
      ASSERT_TRUE(f.Ui().PanelShowed);
    }
    EXPECT_EQ(f.Snap()["objects"]["labelPieces"], 0);
  }
}

TEST(LabelsTest, PiecesAreBuiltOverASpotOfTheirPlace) {
  GameFixture f;
  f.Run("frames 1\nclick Veins");
  const auto texts = Named(f, "TextFloating");
  const auto images = Named(f, "ImgFloating");
  ASSERT_EQ(texts.size(), 1u);
  ASSERT_EQ(images.size(), 1u);
  Engine::GameObject& text = *texts[0];
  Engine::GameObject& image = *images[0];
  Engine::GameObject& canvas = f.Ui().CanvasMain->Object();
  EXPECT_EQ(text.Parent(), &canvas);
  EXPECT_EQ(image.Parent(), &canvas);

  const auto* t = text.GetComponent<Engine::Text>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "+1.00");
  EXPECT_EQ(t->fontSize, 25);
  EXPECT_EQ(t->color.r, 1);
  EXPECT_EQ(t->color.g, 1);
  EXPECT_EQ(t->color.b, 1);
  EXPECT_EQ(t->color.a, 1);
  EXPECT_EQ(t->font, f.Ui().VT323);
  EXPECT_TRUE(t->alignByGeometry);
  EXPECT_TRUE(t->resizeTextForBestFit);
  EXPECT_EQ(t->alignment, Engine::TextAnchor::MiddleRight);
  EXPECT_EQ(text.Size().x, 150);
  EXPECT_EQ(text.Size().y, 35);
  EXPECT_NE(text.GetComponent<Vendrisk::FloatingObject>(), nullptr);

  const auto* i = image.GetComponent<Engine::ImageWidget>();
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->sprite, f.Ui().SpriteGoldGem);
  EXPECT_TRUE(i->preserveAspect);
  EXPECT_EQ(image.Size().x, 35);
  EXPECT_EQ(image.Size().y, 35);
  EXPECT_NE(image.GetComponent<Vendrisk::FloatingObject>(), nullptr);
  EXPECT_EQ(image.Position().x, text.Position().x + 95);
  EXPECT_EQ(image.Position().y, text.Position().y);

  // The amount sits over one of the 25 spots beside the veins, as the camera sees it.
  Engine::Camera& camera = *f.AppRef().Scene().MainCamera();
  const auto& spots = f.AppRef().Scene().FindWithTag("VeinsPointsFloating")->Children();
  ASSERT_EQ(spots.size(), 25u);
  int matches = 0;
  for (const Engine::GameObject* spot : spots) {
    const Engine::Vec3 s = camera.WorldToScreenPoint(spot->Position());
    matches += s.x == text.Position().x && s.y == text.Position().y && s.z == text.Position().z ? 1 : 0;
  }
  EXPECT_EQ(matches, 1);

  // Many taps spread over the spots.
  f.Run("dt 0.001");
  for (int k = 0; k < 100; ++k) f.Run("click Veins");
  std::vector<float> seen;
  for (const Engine::GameObject* o : Named(f, "TextFloating")) {
    if (std::find(seen.begin(), seen.end(), o->Position().x * 10000 + o->Position().y) == seen.end()) {
      seen.push_back(o->Position().x * 10000 + o->Position().y);
    }
  }
  EXPECT_GE(seen.size(), 15u) << "the spot is picked at random among 25";
}

// Labels of taps in quick succession at one spot: each new one is drawn above the one still
// showing there, by its height, and once they are gone the next is back at the spot.
TEST(LabelsTest, ANewLabelAtASpotStillShowingOneStandsAboveIt) {
  GameFixture f;
  f.Run("frames 1");
  // Every spot at the first one's place, so that every tap takes the same spot.
  const auto& spots = f.AppRef().Scene().FindWithTag("VeinsPointsFloating")->Children();
  for (Engine::GameObject* spot : spots) spot->SetPosition(spots[0]->Position());
  const float spotY = f.AppRef().Scene().MainCamera()->WorldToScreenPoint(spots[0]->Position()).y;
  f.Run("click Veins\nclick Veins\nclick Veins");
  std::vector<float> ys;
  for (const Engine::GameObject* o : Named(f, "TextFloating")) ys.push_back(o->Position().y);
  std::sort(ys.begin(), ys.end());
  ASSERT_EQ(ys.size(), 3u);
  // Made in consecutive frames, each rising a unit a frame from the frame after its own: the
  // second 35 (a label's height) over the first as the first stood, the third over the second.
  EXPECT_EQ(ys, (std::vector<float>{spotY + 2, spotY + 35 + 1, spotY + 70}));
  for (const Engine::GameObject* o : Named(f, "ImgFloating")) {
    EXPECT_NE(std::find(ys.begin(), ys.end(), o->Position().y), ys.end()) << "each gem beside its amount";
  }
  f.Run("seconds 2\nclick Veins");
  const auto fresh = Named(f, "TextFloating");
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0]->Position().y, spotY);
}

TEST(LabelsTest, DeliveriesShowTheirLabelByTheHouseAndTheEleventhGemSoundIsSilent) {
  GameFixture f;
  // Eleven miners made in one frame walk side by side and deliver in the same frame.
  f.Run("frames 1\nset SpeedLevelMinerMining 199.9");
  for (int i = 0; i < 11; ++i) f.Game().MinersGenerator->GenerateNewMiner();
  ASSERT_EQ(MineTest::Miners(f).size(), 11u);
  int frames = 0;
  while (f.Data().GoldGems == 0 && frames < 1000) {
    f.Run("frames 1");
    ++frames;
  }
  EXPECT_EQ(f.Data().GoldGems, 1100);
  EXPECT_EQ(MineTest::PlayingGemSounds(f), 10);
  const auto labels = f.Snap()["labels"];
  ASSERT_EQ(labels.size(), 11u) << "every delivery shows its label";
  EXPECT_EQ(labels[0]["text"], "+100.00");
  Engine::Camera& camera = *f.AppRef().Scene().MainCamera();
  const auto& spots = f.AppRef().Scene().FindWithTag("HousePointsFloating")->Children();
  // Made in the physics step, a delivery label has already risen once by the end of its frame.
  for (const auto& label : labels) {
    bool onSpot = false;
    for (const Engine::GameObject* spot : spots) {
      const Engine::Vec3 s = camera.WorldToScreenPoint(spot->Position());
      onSpot = onSpot || (s.x == label["position"][0].get<float>() && s.y + 1 == label["position"][1].get<float>());
    }
    EXPECT_TRUE(onSpot) << label.dump();
  }

  // Sound off: the next delivery is silent and still labelled.
  f.Run("set Sound 0\nframes 60");
  const double before = f.Data().GoldGems;
  frames = 0;
  while (f.Data().GoldGems == before && frames < 1000) {
    f.Run("frames 1");
    ++frames;
  }
  EXPECT_EQ(f.Data().GoldGems, before + 1100);
  EXPECT_EQ(MineTest::PlayingGemSounds(f), 0);
  EXPECT_EQ(f.Snap()["labels"].size(), 11u);
}

// The gem pool is scanned in field order: the first idle source starts, wherever it lies.
TEST(LabelsTest, TheFirstIdleGemSoundInFieldOrderStarts) {
  GameFixture f({.fps = 1000});
  f.Run("frames 1");
  std::vector<Engine::AudioSource*> gems;
  f.Ui().ForEachSound([&gems](std::string_view name, Engine::AudioSource* s) {
    if (name.starts_with("AudioGem")) gems.push_back(s);
  });
  ASSERT_EQ(gems.size(), 10u);
  gems[0]->Play();
  gems[1]->Play();
  gems[3]->Play();
  f.Ui().PlaySoundGem();
  auto s = f.Snap()["sounds"];
  EXPECT_TRUE(s["AudioGem3"]["playing"]);
  EXPECT_FALSE(s["AudioGem5"]["playing"]);
  EXPECT_FALSE(s["AudioGem10"]["playing"]);
  f.Ui().PlaySoundGem();
  s = f.Snap()["sounds"];
  EXPECT_TRUE(s["AudioGem5"]["playing"]);
  EXPECT_FALSE(s["AudioGem6"]["playing"]);
  EXPECT_EQ(MineTest::PlayingGemSounds(f), 5);
}

}  // namespace
