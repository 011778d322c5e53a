#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Physics.h"
#include "tests/engine/EngineFixture.h"

namespace Engine {
namespace {

using Testing::EngineFixture;
using Testing::Probe;

TEST(PhysicsTest, ContactsAndTriggersComeFromRealBodiesAfterTheStep) {
  std::vector<std::string> j;  // outlives the scene, which reports its objects going
  EngineFixture f;
  GameObject& ground = f.scene->CreateObject("ground");
  ground.SetPosition({0, -1, 0});
  ground.AddComponent<Collider2D>().size = {20, 1};
  GameObject& wall = f.scene->CreateObject("wall");
  wall.SetPosition({-3, 0, 0});
  wall.AddComponent<Collider2D>().size = {1, 1};
  GameObject& zone = f.scene->CreateObject("zone");
  zone.SetPosition({2, 0, 0});
  auto& z = zone.AddComponent<Collider2D>();
  z.isTrigger = true;
  GameObject& box = f.scene->CreateObject("box");
  box.SetPosition({0, 0, 0});
  auto& rb = box.AddComponent<Rigidbody2D>();
  rb.SetFreezeRotation(true);
  auto& col = box.AddComponent<Collider2D>();
  col.size = {0.5f, 1.0f};
  col.friction = 0;
  box.AddComponent<Probe>(&j);
  f.scene->Load();
  for (int i = 0; i < 200; ++i) {
    rb.SetVelocity({-2, rb.Velocity().y});
    f.scene->Frame(0.02f);
  }
  auto has = [&j](const std::string& s) { return std::find(j.begin(), j.end(), s) != j.end(); };
  EXPECT_TRUE(has("box.collide:ground"));
  EXPECT_TRUE(has("box.collide:wall"));
  EXPECT_FALSE(has("box.trigger:zone"));
  EXPECT_NEAR(box.Position().x, -3 + 0.5 + 0.25, 0.05) << "stopped by the wall";
  EXPECT_NEAR(box.Position().y, -0.0, 0.05) << "stands on the ground";

  box.SetPosition({1, 0, 0});  // teleport, then walk into the trigger
  for (int i = 0; i < 50; ++i) {
    rb.SetVelocity({2, rb.Velocity().y});
    f.scene->Frame(0.02f);
  }
  EXPECT_TRUE(has("box.trigger:zone"));
  EXPECT_GT(box.Position().x, 2.5f) << "a trigger does not push";
}

TEST(PhysicsTest, ABodyFastEnoughToCrossAThinWallInOneStepStillStopsAtIt) {
  // 0.8 units a step against a wall 0.2 thick: a step that only looks at where bodies end up
  // finds the box already past the wall.
  for (const float speed : {40.0f, 200.0f}) {
    SCOPED_TRACE(speed);
    std::vector<std::string> j;
    EngineFixture f;
    GameObject& wall = f.scene->CreateObject("wall");
    wall.SetPosition({-3, 0, 0});
    wall.AddComponent<Collider2D>().size = {0.2f, 4};
    GameObject& box = f.scene->CreateObject("box");
    auto& rb = box.AddComponent<Rigidbody2D>();
    rb.gravityScale = 0;
    rb.SetFreezeRotation(true);
    box.AddComponent<Collider2D>().size = {0.5f, 1};
    box.AddComponent<Probe>(&j);
    f.scene->Load();
    for (int i = 0; i < 30; ++i) {
      rb.SetVelocity({-speed, 0});
      f.scene->Frame(0.02f);
    }
    EXPECT_NEAR(box.Position().x, -3 + 0.1f + 0.25f, 0.05) << "held at the wall's near face";
    EXPECT_NE(std::find(j.begin(), j.end(), "box.collide:wall"), j.end());
  }
}

// The thinnest solid collider is the wall, 0.2 thick. A box making 0.15 a step crosses more than
// half of it but less than all of it: the step is swept and the box stops at the near face, not
// 0.11 inside it (its last step before the wall ends 0.04 short, beyond contact distance).
TEST(PhysicsTest, ABodyCrossingHalfTheThinnestColliderInOneStepIsSweptToItsFace) {
  EngineFixture f;
  GameObject& wall = f.scene->CreateObject("wall");
  wall.SetPosition({-3, 0, 0});
  wall.AddComponent<Collider2D>().size = {0.2f, 4};
  GameObject& box = f.scene->CreateObject("box");
  const float face = -3 + 0.1f + 0.25f;  // the box's centre when it touches the wall
  box.SetPosition({face + 0.04f + 10 * 0.15f, 0, 0});
  auto& rb = box.AddComponent<Rigidbody2D>();
  rb.gravityScale = 0;
  rb.SetFreezeRotation(true);
  box.AddComponent<Collider2D>().size = {0.5f, 1};
  f.scene->Load();
  float deepest = 0;
  for (int i = 0; i < 20; ++i) {
    rb.SetVelocity({-7.5f, 0});
    f.scene->Frame(0.02f);
    deepest = std::min(deepest, box.Position().x - face);
  }
  EXPECT_GT(deepest, -0.03f) << "how far the box went into the wall";
  EXPECT_NEAR(box.Position().x, face, 0.03f);
}

TEST(PhysicsTest, PlacesAndVelocitiesTheWorldCannotStepAreRefusedAndLoggedOnce) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float huge = std::numeric_limits<float>::max();
  // Each value on each coordinate alone; the limits themselves are taken, the next float past
  // them is not.
  const float badSpeeds[] = {nan, inf, -inf, huge, -huge, std::nextafter(Rigidbody2D::MaxSpeed, inf),
                             -std::nextafter(Rigidbody2D::MaxSpeed, inf), Rigidbody2D::MaxSpeed * 2};
  const float badPlaces[] = {nan, inf, -inf, huge, -huge, std::nextafter(Rigidbody2D::MaxCoordinate, inf),
                             -std::nextafter(Rigidbody2D::MaxCoordinate, inf)};
  struct Case {
    bool velocity;
    int axis;  // 0: x, 1: y
    float value;
  };
  std::vector<Case> cases;
  for (const int axis : {0, 1}) {
    for (const float v : badSpeeds) cases.push_back({true, axis, v});
    for (const float v : badPlaces) cases.push_back({false, axis, v});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.velocity ? "velocity " : "position ") + (c.axis == 0 ? "x " : "y ") + std::to_string(c.value));
    EngineFixture f;
    GameObject& ground = f.scene->CreateObject("ground");
    ground.SetPosition({0, -1, 0});
    ground.AddComponent<Collider2D>().size = {20, 1};
    GameObject& box = f.scene->CreateObject("box");
    auto& rb = box.AddComponent<Rigidbody2D>();
    box.AddComponent<Collider2D>().size = {0.5f, 1.0f};
    f.scene->Load();
    for (int i = 0; i < 60; ++i) f.scene->Frame(0.02f);  // at rest on the ground
    const Vec3 rest = box.Position();
    for (int i = 0; i < 10; ++i) {
      if (c.velocity) {
        rb.SetVelocity(c.axis == 0 ? Vec2{c.value, 0} : Vec2{0, c.value});
      } else {
        box.SetPosition(c.axis == 0 ? Vec3{c.value, rest.y, 0} : Vec3{rest.x, c.value, 0});
      }
      f.scene->Frame(0.02f);
    }
    EXPECT_NEAR(box.Position().x, rest.x, 1e-3) << "the body stays where it was";
    EXPECT_NEAR(box.Position().y, rest.y, 1e-3);
    ASSERT_EQ(f.log.Lines().size(), 1u);
    EXPECT_EQ(f.log.Lines()[0].rfind(std::string("Physics: refused the ") + (c.velocity ? "velocity" : "position"), 0), 0u)
        << f.log.Lines()[0];
    EXPECT_NE(f.log.Lines()[0].find("of box"), std::string::npos) << f.log.Lines()[0];
  }
  // At the limits, on either coordinate and either side, a body is moved and nothing is logged.
  for (const int axis : {0, 1}) {
    for (const float sign : {1.0f, -1.0f}) {
      SCOPED_TRACE(std::string("at the limits, ") + (axis == 0 ? "x " : "y ") + std::to_string(sign));
      EngineFixture f;
      GameObject& box = f.scene->CreateObject("box");
      auto& rb = box.AddComponent<Rigidbody2D>();
      rb.gravityScale = 0;
      box.AddComponent<Collider2D>();
      f.scene->Load();
      f.scene->Frame(0.02f);
      const Vec2 fastest = axis == 0 ? Vec2{sign * Rigidbody2D::MaxSpeed, 0} : Vec2{0, sign * Rigidbody2D::MaxSpeed};
      rb.SetVelocity(fastest);
      EXPECT_EQ(rb.Velocity().x, fastest.x);
      EXPECT_EQ(rb.Velocity().y, fastest.y);
      const float edge = sign * Rigidbody2D::MaxCoordinate;
      rb.SetVelocity({0, 0});
      box.SetPosition(axis == 0 ? Vec3{edge, 0, 0} : Vec3{0, edge, 0});
      f.scene->Frame(0.02f);
      EXPECT_EQ(axis == 0 ? box.Position().x : box.Position().y, edge);
      EXPECT_TRUE(f.log.Lines().empty()) << f.log.Lines().front();
    }
  }
  // A body is not made where the world cannot hold it; it is made once it is somewhere it can.
  EngineFixture f;
  GameObject& box = f.scene->CreateObject("box");
  box.SetPosition({nan, 0, 0});
  box.AddComponent<Rigidbody2D>().gravityScale = 0;
  box.AddComponent<Collider2D>();
  f.scene->Load();
  f.scene->Frame(0.02f);
  EXPECT_EQ(f.log.Lines().size(), 1u);
  box.SetPosition({1, 2, 0});
  f.scene->Frame(0.02f);
  EXPECT_EQ(f.scene->Physics().OverlapPoint(*f.scene, {1, 2}), box.GetComponent<Collider2D>());
  EXPECT_EQ(box.Position().x, 1);
}

TEST(PhysicsTest, PointHitFindsTheColliderUnderThePoint) {
  EngineFixture f;
  GameObject& veins = f.scene->CreateObject("Veins");
  veins.SetPosition({-2, 1, 0});
  veins.AddComponent<Collider2D>().size = {1, 2};
  GameObject& hidden = f.scene->CreateObject("Hidden");
  hidden.AddComponent<Collider2D>();
  hidden.SetActive(false);
  f.scene->Load();
  Collider2D* hit = f.scene->Physics().OverlapPoint(*f.scene, {-2.4f, 1.9f});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->Object().Name(), "Veins");
  EXPECT_EQ(f.scene->Physics().OverlapPoint(*f.scene, {-2.6f, 1.0f}), nullptr);
  EXPECT_EQ(f.scene->Physics().OverlapPoint(*f.scene, {0, 0}), nullptr) << "inactive colliders are not hit";
}

}  // namespace
}  // namespace Engine
