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
using Testing::Probe;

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

}  // namespace
}  // namespace Engine
