// Cloud waves, drifting clouds and the spinning prop: on the real scene, and a cloud in a tiny
// scene of its own for the trigger areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Physics.h"
#include "engine/Widgets.h"
#include "game/scenery/CloudController.h"
#include "game/scenery/Rotate.h"
#include "tests/GameFixture.h"
#include "tests/engine/EngineFixture.h"

namespace {

using App::Testing::GameFixture;

std::vector<Engine::GameObject*> Clouds(GameFixture& f) {
  std::vector<Engine::GameObject*> out;
  for (Engine::GameObject* o : f.AppRef().Scene().Objects()) {
    if (o->GetComponent<Vendrisk::CloudController>() != nullptr) out.push_back(o);
  }
  return out;
}

struct Wave {
  uint64_t frame;
  std::array<int, 3> points;  // spawn-point indices in creation order
};

/// Runs the real scene for `frames` frames and returns each wave: which spawn point each of its
/// new clouds came from (matched by height, which drifting leaves alone).
std::vector<Wave> Waves(uint64_t seed, int frames, float fps = 60) {
  GameFixture f({.fps = fps, .seed = seed});
  const std::vector<Engine::GameObject*> points = f.AppRef().Scene().FindGameObjectsWithTag("CloudPoint");
  EXPECT_EQ(points.size(), 3u);
  std::set<uint64_t> seen;
  std::vector<Wave> waves;
  for (int frame = 1; frame <= frames; ++frame) {
    f.Run("frames 1");
    std::vector<int> fresh;
    for (Engine::GameObject* c : Clouds(f)) {
      if (!seen.insert(c->Id()).second) continue;
      int point = -1;
      for (std::size_t i = 0; i < points.size(); ++i) {
        if (std::fabs(points[i]->Position().y - c->Position().y) < 1e-4f) point = static_cast<int>(i);
      }
      EXPECT_GE(point, 0) << "a cloud away from every spawn point";
      EXPECT_NEAR(c->Position().x, points[static_cast<std::size_t>(std::max(point, 0))]->Position().x, 0.05f);
      fresh.push_back(point);
    }
    if (fresh.empty()) continue;
    EXPECT_EQ(fresh.size(), 3u) << "frame " << frame;
    if (fresh.size() == 3) waves.push_back({static_cast<uint64_t>(frame), {fresh[0], fresh[1], fresh[2]}});
  }
  return waves;
}

TEST(CloudsTest, EveryWaveUsesAllThreePointsInASeededRandomOrder) {
  const std::vector<Wave> first = Waves(1, 3001);  // 50 s at 60 fps
  ASSERT_EQ(first.size(), 11u);
  EXPECT_EQ(first[0].frame, 1u) << "the first wave comes in the first frame";
  std::set<std::array<int, 3>> orders;
  for (std::size_t i = 0; i < first.size(); ++i) {
    std::array<int, 3> sorted = first[i].points;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::array<int, 3>{0, 1, 2})) << "wave " << i;
    if (i > 0) {
      EXPECT_NEAR(static_cast<double>(first[i].frame - first[i - 1].frame), 300.0, 1.0);
    }
    orders.insert(first[i].points);
  }
  EXPECT_GE(orders.size(), 3u) << "the order varies from wave to wave";

  auto pointsOf = [](const std::vector<Wave>& w) {
    std::vector<std::array<int, 3>> p;
    for (const Wave& x : w) p.push_back(x.points);
    return p;
  };
  EXPECT_EQ(pointsOf(Waves(1, 3001)), pointsOf(first)) << "the same seed repeats the same waves";
  EXPECT_NE(pointsOf(Waves(2, 3001)), pointsOf(first)) << "another seed, other waves";
}

// Each new cloud draws its picture from the cloud pictures, the last one included: 33 clouds of
// a seeded run show all three, each about a third of the time.
TEST(CloudsTest, EachNewCloudShowsARandomOneOfTheCloudPictures) {
  GameFixture f({.seed = 1});
  std::map<uint64_t, std::string> pictures;  // by creation order
  for (int frame = 0; frame < 3002; ++frame) {
    f.Run("frames 1");
    for (Engine::GameObject* c : Clouds(f)) {
      const Engine::SpriteRenderer* r = c->GetComponent<Engine::SpriteRenderer>();
      ASSERT_NE(r, nullptr);
      if (r->sprite != nullptr) pictures[c->Id()] = r->sprite->name;
    }
  }
  ASSERT_EQ(pictures.size(), 33u);
  std::map<std::string, int> uses;
  for (const auto& [id, name] : pictures) ++uses[name];
  ASSERT_EQ(uses.size(), 3u) << "pictures shown: " << uses.begin()->first;
  for (const auto& [name, count] : uses) {
    EXPECT_TRUE(name == "cloud_0" || name == "cloud_1" || name == "cloud_2") << name;
    EXPECT_GE(count, 5) << name;
  }
}

// Waves come 5 s of frame time apart and clouds drift one unit per second, whatever the frame rate.
TEST(CloudsTest, WavesAndDriftFollowTheFrameTimeAt30And50FramesPerSecond) {
  for (const float fps : {30.0f, 50.0f}) {
    SCOPED_TRACE("fps " + std::to_string(fps));
    const int perWave = static_cast<int>(5 * fps);
    const std::vector<Wave> waves = Waves(1, 4 * perWave + 5, fps);
    ASSERT_EQ(waves.size(), 5u);
    EXPECT_EQ(waves[0].frame, 1u);
    for (std::size_t i = 1; i < waves.size(); ++i) {
      EXPECT_NEAR(static_cast<double>(waves[i].frame - waves[i - 1].frame), perWave, 1.0) << "wave " << i;
    }

    GameFixture f({.fps = fps});
    f.Run("frames 1");
    ASSERT_FALSE(Clouds(f).empty());
    Engine::GameObject* cloud = Clouds(f)[0];
    const uint64_t id = cloud->Id();
    const Engine::Vec3 start = cloud->Position();
    f.Run("frames " + std::to_string(static_cast<int>(fps)));
    cloud = nullptr;
    for (Engine::GameObject* c : Clouds(f)) {
      if (c->Id() == id) cloud = c;
    }
    ASSERT_NE(cloud, nullptr);
    EXPECT_NEAR(cloud->Position().x - start.x, -1.0f, 1e-3f) << "one unit in one second";
    EXPECT_EQ(cloud->Position().y, start.y);
  }
}

TEST(CloudsTest, FrameLongerThanFiveSecondsReleasesOneWave) {
  GameFixture f;
  f.Run("frames 1");
  ASSERT_EQ(Clouds(f).size(), 3u);
  std::set<uint64_t> before;
  for (Engine::GameObject* c : Clouds(f)) before.insert(c->Id());
  f.Run("dt 12\nframes 1");
  std::size_t fresh = 0;
  for (Engine::GameObject* c : Clouds(f)) fresh += before.count(c->Id()) == 0 ? 1 : 0;
  EXPECT_EQ(fresh, 3u);
  // The timer restarts at 5 s from that frame, whatever the long frame's excess.
  f.Run("dt 1\nframes 4");
  std::size_t total = 0;
  for (Engine::GameObject* c : Clouds(f)) total += before.count(c->Id()) == 0 ? 1 : 0;
  EXPECT_EQ(total, 3u);
  f.Run("frames 1");
  total = 0;
  for (Engine::GameObject* c : Clouds(f)) total += before.count(c->Id()) == 0 ? 1 : 0;
  EXPECT_EQ(total, 6u);
}

TEST(CloudsTest, CloudsReachTheDestroyerSoTheirNumberStaysBounded) {
  GameFixture f;
  std::set<uint64_t> created;
  std::size_t most = 0;
  for (int second = 0; second < 240; ++second) {  // four minutes at 60 fps
    f.Run("frames 60");
    const std::vector<Engine::GameObject*> clouds = Clouds(f);
    for (Engine::GameObject* c : clouds) created.insert(c->Id());
    most = std::max(most, clouds.size());
  }
  const std::size_t alive = Clouds(f).size();
  // A cloud lives about ten seconds (spawned near x = 5, gone at the destroyer near x = -5).
  EXPECT_LE(most, 9u);
  EXPECT_GE(created.size(), 3u * 48u);
  EXPECT_LE(alive, 9u);
  EXPECT_EQ(f.Snap()["objects"]["clouds"].get<std::size_t>(), alive);
}

TEST(CloudsTest, RotateTurns360DegreesAboutYIn3Point6Seconds) {
  for (float fps : {60.0f, 30.0f, 25.0f}) {
    SCOPED_TRACE("fps " + std::to_string(fps));
    GameFixture f({.fps = fps});
    Engine::GameObject* wheel = nullptr;
    for (Engine::GameObject* o : f.AppRef().Scene().Objects()) {
      if (o->GetComponent<Rotate>() != nullptr) wheel = o;
    }
    ASSERT_NE(wheel, nullptr) << "the scene has a spinning prop";
    const Engine::Vec3 start = wheel->EulerAngles();
    f.Run("seconds 1.8");
    EXPECT_NEAR(wheel->EulerAngles().y, start.y + 180.0f, 0.01f);
    f.Run("seconds 1.8");
    EXPECT_NEAR(wheel->EulerAngles().y, start.y + 360.0f, 0.01f) << "a running total, not wrapped";
    EXPECT_EQ(wheel->EulerAngles().x, start.x);
    EXPECT_EQ(wheel->EulerAngles().z, start.z);
  }
}

/// Notes the areas its object enters.
class TriggerLog : public Engine::ComponentOf<TriggerLog> {
 public:
  explicit TriggerLog(std::vector<std::string>* sink = nullptr) : entered(sink) {}
  void OnTriggerEnter2D(Engine::Collider2D& other) override { entered->push_back(other.Object().Name()); }
  std::vector<std::string>* entered;
};

// A cloud drifting left through an area of another tag, then into a destroyer.
TEST(CloudsTest, OnlyADestroyerAreaRemovesACloud) {
  std::vector<std::string> entered;
  Engine::Testing::EngineFixture e;
  Engine::Scene& scene = *e.scene;
  const Engine::Sprite picture{"cloud_a", nullptr};
  Engine::GameObject& cloud = scene.CreateObject("Cloud");
  cloud.SetPosition({0, 0, 0});
  cloud.AddComponent<Engine::SpriteRenderer>();
  cloud.AddComponent<Engine::Rigidbody2D>().gravityScale = 0;
  cloud.AddComponent<Engine::Collider2D>().size = {1.0f, 0.5f};
  cloud.AddComponent<TriggerLog>(&entered);
  cloud.AddComponent<Vendrisk::CloudController>().SpriteClouds = {&picture};
  auto area = [&scene](const char* name, const char* tag, float x) {
    Engine::GameObject& o = scene.CreateObject(name);
    o.SetTag(tag);
    o.SetPosition({x, 0, 0});
    auto& c = o.AddComponent<Engine::Collider2D>();
    c.size = {1.0f, 4.0f};
    c.isTrigger = true;
  };
  area("Fence", "CloudPoint", -2.0f);
  area("Destroyer", "CloudDestroyer", -6.0f);
  scene.Load();

  for (int i = 0; i < 240; ++i) scene.Frame(1.0f / 60);  // 4 s
  EXPECT_EQ(entered, std::vector<std::string>{"Fence"});
  ASSERT_FALSE(cloud.IsDestroyed()) << "another tag is ignored";
  EXPECT_NEAR(cloud.Position().x, -4.0f, 0.02f) << "1 unit per second, through the area";
  EXPECT_EQ(cloud.GetComponent<Engine::SpriteRenderer>()->sprite, &picture);
  // Its left edge meets the destroyer's right edge at x = -5, a second later.
  int frames = 0;
  bool gone = false;
  while (frames < 120 && !gone) {
    scene.Frame(1.0f / 60);
    ++frames;
    const std::vector<Engine::GameObject*> live = scene.Objects();
    gone = std::none_of(live.begin(), live.end(), [](Engine::GameObject* o) { return o->Name() == "Cloud"; });
  }
  EXPECT_TRUE(gone) << "the destroyer removes it";
  EXPECT_NEAR(frames, 60, 3);
  EXPECT_EQ(entered.back(), "Destroyer");
}

}  // namespace
