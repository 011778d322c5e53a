#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <string>
#include <utility>
#include <vector>

#include "engine/Physics.h"
#include "engine/Widgets.h"
#include "tests/engine/EngineFixture.h"

namespace Engine {
namespace {

using Testing::EngineFixture;

/// Records every hook it receives into a shared journal, as "<object><label>.<hook>".
class Probe : public ComponentOf<Probe> {
 public:
  explicit Probe(std::vector<std::string>* sink = nullptr, std::string name = "") : journal(sink), label(std::move(name)) {}
  void Awake() override { Note("awake"); }
  void Start() override { Note("start"); }
  void Update() override { Note("update"); }
  void OnCollisionEnter2D(const Collision2D& c) override { Note("collide:" + c.gameObject->Name()); }
  void OnTriggerEnter2D(Collider2D& other) override { Note("trigger:" + other.Object().Name()); }
  void OnApplicationQuit() override { Note("quit"); }
  void OnDestroy() override { Note("destroy"); }
  void Note(const std::string& what) {
    if (journal != nullptr) journal->push_back(Object().Name() + label + "." + what);
  }
  std::vector<std::string>* journal;
  std::string label;
};

TEST(SceneTest, HooksRunInLifecycleOrder) {
  std::vector<std::string> j;  // outlives the scene, which reports its objects going
  EngineFixture f;
  f.scene->CreateObject("a").AddComponent<Probe>(&j);
  f.scene->CreateObject("b").AddComponent<Probe>(&j);
  EXPECT_TRUE(j.empty()) << "content is wired before any creation hook runs";
  f.scene->Load();
  EXPECT_EQ(j, (std::vector<std::string>{"a.awake", "b.awake"}));
  j.clear();
  f.scene->Frame(0.1f);
  EXPECT_EQ(j, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update"}));
  j.clear();
  f.scene->Quit();
  EXPECT_EQ(j, (std::vector<std::string>{"a.quit", "b.quit"}));
}

// Objects in creation order and, inside one object, its components in the order they were
// added: those wired before the scene loads and those added in play alike.
TEST(SceneTest, UpdatesFollowObjectAndComponentOrderWhateverOrderTheyWereAddedIn) {
  std::vector<std::string> j;
  EngineFixture f;
  GameObject& a = f.scene->CreateObject("a");
  GameObject& b = f.scene->CreateObject("b");
  a.AddComponent<Probe>(&j, "1");
  a.AddComponent<Probe>(&j, "2");
  a.AddComponent<Probe>(&j, "3");
  b.AddComponent<Probe>(&j, "1");
  f.scene->Load();
  j.clear();
  f.scene->Frame(0.1f);
  EXPECT_EQ(j, (std::vector<std::string>{"a1.start", "a2.start", "a3.start", "b1.start", "a1.update", "a2.update",
                                         "a3.update", "b1.update"}));
  // Added in play: first to the later object, then to the earlier one.
  b.AddComponent<Probe>(&j, "2");
  a.AddComponent<Probe>(&j, "4");
  j.clear();
  f.scene->Frame(0.1f);
  EXPECT_EQ(j, (std::vector<std::string>{"a4.start", "b2.start", "a1.update", "a2.update", "a3.update", "a4.update",
                                         "b1.update", "b2.update"}));
}

TEST(SceneTest, CopiesOfTemplatesAwakeAtOnceAndStartBeforeTheirFirstFrame) {
  std::vector<std::string> j;  // outlives the scene, which reports its objects going
  EngineFixture f;
  GameObject& tmpl = f.scene->CreateTemplate("t");
  tmpl.AddComponent<Probe>(&j);
  GameObject& child = f.scene->CreateObject("child", &tmpl);
  child.SetTag("Cart");
  child.SetActive(false);
  f.scene->Load();
  f.scene->Frame(0.1f);
  EXPECT_TRUE(j.empty()) << "a template is never called";
  EXPECT_EQ(f.scene->FindWithTag("Cart"), nullptr);

  GameObject& copy = f.scene->Instantiate(tmpl, {2, 3, 0});
  EXPECT_EQ(j, (std::vector<std::string>{"t.awake"}));
  EXPECT_EQ(copy.Position(), (Vec3{2, 3, 0}));
  ASSERT_EQ(copy.Children().size(), 1u);
  EXPECT_EQ(copy.Children()[0]->Tag(), "Cart");
  EXPECT_FALSE(copy.Children()[0]->ActiveSelf());
  j.clear();
  f.scene->Frame(0.1f);
  EXPECT_EQ(j, (std::vector<std::string>{"t.start", "t.update"}));
}

TEST(SceneTest, DestructionTakesEffectAtTheEndOfTheFrame) {
  std::vector<std::string> j;  // outlives the scene, which reports its objects going
  EngineFixture f;
  GameObject& parent = f.scene->CreateObject("p");
  GameObject& keep = f.scene->CreateObject("keep", &parent);
  GameObject& gone = f.scene->CreateObject("gone", &parent);
  gone.AddComponent<Probe>(&j);
  f.scene->Load();
  f.scene->Frame(0.1f);
  j.clear();
  f.scene->Destroy(gone);
  EXPECT_EQ(parent.Children().size(), 2u) << "still there until the frame ends";
  f.scene->Frame(0.1f);
  EXPECT_EQ(j, (std::vector<std::string>{"gone.update", "gone.destroy"}));
  ASSERT_EQ(parent.Children().size(), 1u);
  EXPECT_EQ(parent.Children()[0], &keep);
  EXPECT_EQ(f.scene->Find("gone"), nullptr);
}

TEST(SceneTest, FindByTagSkipsInactiveAndChildOrderIsKept) {
  EngineFixture f;
  GameObject& group = f.scene->CreateObject("group");
  group.SetTag("VeinsPointsFloating");
  for (int i = 0; i < 3; ++i) f.scene->CreateObject("m" + std::to_string(i), &group);
  GameObject& hidden = f.scene->CreateObject("hidden");
  hidden.SetTag("X");
  hidden.SetActive(false);
  f.scene->Load();
  ASSERT_EQ(f.scene->FindWithTag("VeinsPointsFloating"), &group);
  EXPECT_EQ(group.Children()[2]->Name(), "m2");
  EXPECT_EQ(f.scene->FindWithTag("X"), nullptr);
  group.SetActive(false);
  EXPECT_FALSE(group.Children()[0]->ActiveInHierarchy());
}

TEST(SceneTest, ParentingKeepsWorldPositionAndChildrenFollow) {
  EngineFixture f;
  GameObject& parent = f.scene->CreateObject("p");
  parent.SetPosition({10, 0, 0});
  GameObject& child = f.scene->CreateObject("c");
  child.SetPosition({1, 1, 0});
  child.SetParent(&parent, true);
  EXPECT_EQ(child.Position(), (Vec3{1, 1, 0}));
  parent.SetPosition({20, 0, 0});
  EXPECT_EQ(child.Position(), (Vec3{11, 1, 0}));
}

TEST(SceneTest, HiddenOrDisabledButtonsIgnoreClicks) {
  EngineFixture f;
  int clicks = 0;
  GameObject& canvas = f.scene->CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& panel = f.scene->CreateObject("Panel", &canvas);
  GameObject& button = f.scene->CreateObject("Go", &panel);
  button.SetPosition({100, 100, 0});
  button.SetSize({50, 50});
  auto& b = button.AddComponent<Button>();
  b.onClick = [&clicks] { ++clicks; };
  f.scene->Load();

  struct Case {
    bool panelActive;
    bool interactable;
    int expected;
  };
  for (const Case c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
    clicks = 0;
    panel.SetActive(c.panelActive);
    b.interactable = c.interactable;
    EXPECT_TRUE(f.scene->QueuePress("Go"));
    f.scene->QueueClick({110, 90});
    f.scene->Frame(0.016f);
    EXPECT_EQ(clicks, 2 * c.expected) << "panel " << c.panelActive << " interactable " << c.interactable;
  }
  EXPECT_FALSE(f.scene->QueuePress("Nothing"));
  clicks = 0;
  panel.SetActive(true);
  b.interactable = true;
  f.scene->QueueClick({300, 300});
  f.scene->Frame(0.016f);
  EXPECT_EQ(clicks, 0) << "a click beside the button";
}

TEST(SceneTest, AFailingHookEndsOnlyThatStepAndIsLogged) {
  class Thrower : public ComponentOf<Thrower> {
   public:
    void Update() override { throw std::runtime_error("disk full"); }
  };
  std::vector<std::string> j;  // outlives the scene, which reports its objects going
  EngineFixture f;
  f.scene->CreateObject("bad").AddComponent<Thrower>();
  f.scene->CreateObject("good").AddComponent<Probe>(&j);
  f.scene->Load();
  f.scene->Frame(0.1f);
  EXPECT_NE(std::find(j.begin(), j.end(), "good.update"), j.end());
  ASSERT_FALSE(f.log.Lines().empty());
  EXPECT_NE(f.log.Lines().back().find("disk full"), std::string::npos);
}

// A falling body's speed counts the fixed steps: each adds gravity x 0.02 s. A stalled frame of
// 1 s owes 50 steps but runs the cap of 8, and the backlog is dropped rather than carried into
// the next frames; frame times that add up to whole steps lose none to float rounding.
TEST(SceneTest, ALongFrameRunsAtMostTheCapOfFixedStepsAndDropsTheRest) {
  EngineFixture f;
  GameObject& faller = f.scene->CreateObject("faller");
  auto& rb = faller.AddComponent<Rigidbody2D>();
  faller.AddComponent<Collider2D>().size = {0.5f, 0.5f};
  f.scene->Load();
  const float perStep = 9.81f * 0.02f;
  f.scene->Frame(1.0f);
  EXPECT_NEAR(rb.Velocity().y, -8 * perStep, 1e-4f) << "8 steps, not 50 and not 9";
  f.scene->Frame(0.02f);
  EXPECT_NEAR(rb.Velocity().y, -9 * perStep, 1e-4f) << "the next frame steps once: the backlog is gone";
  // 400 frames of 0.0025 s: in floats eight of them fall just short of 0.02, so by the letter
  // the fiftieth step would wait for a later frame.
  for (int i = 0; i < 400; ++i) f.scene->Frame(0.0025f);
  EXPECT_NEAR(rb.Velocity().y, -59 * perStep, 1e-3f) << "a second of short frames is fifty steps";
}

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

TEST(AudioTest, SilentPlayingFollowsTheClipLength) {
  EngineFixture f;
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = 1000;
  clip->samples.resize(100);  // 0.1 s
  auto& src = f.scene->CreateObject("audioTap1").AddComponent<AudioSource>();
  src.clip = clip;
  f.scene->Load();
  f.scene->Frame(0.01f);
  src.Play();
  int framesPlaying = 0;
  while (src.IsPlaying() && framesPlaying < 100) {
    f.scene->Frame(0.01f);
    ++framesPlaying;
  }
  EXPECT_NEAR(framesPlaying, 10, 1);
}

}  // namespace
}  // namespace Engine
