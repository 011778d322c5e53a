// One frame of the mine floor with many miners, against the bare Box2D step of the same bodies.
//
// GameFrame/N runs the real game scene (headless, nothing drawn) with N restored miners: a third
// walking to the veins, a third walking home with gold and a third mining. Each frame is 0.02 s,
// so it holds exactly one physics step; the rest is the game's own work (start checks, body
// sync, contact dispatch, every component's per-frame step). Walkers turn round every 20 frames,
// outside the timing, so nobody arrives and no arrival saves are timed: the frame is the steady
// walking-and-mining frame.
//
// BareStep/N steps a Box2D world holding copies of the game world's bodies (same shapes, filters,
// floor, veins and house, same velocities, the game's solver passes), turning the walkers round
// on the same schedule.
//
// Counter "per_miner": time per miner per frame; flat across N means no quadratic term.
// FrameBesideBare/N runs both in one loop and reports the game's own share of the step, with the
// awake bodies and contacts of both worlds to show that they hold the same work. The bare copy
// steps as the game's world does: the same solver passes, and continuous collision in the same
// steps as the game chose it.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/lib/GameApp.h"
#include "engine/Physics.h"
#include "game/core/DataController.h"
#include "game/core/GameController.h"
#include "game/mine/MinerController.h"

namespace {

namespace fs = std::filesystem;

constexpr float FrameSeconds = 0.02f;  // one fixed physics step per frame
constexpr int TurnEvery = 20;          // frames between turns: walkers never reach a target
constexpr float GroundY = -0.6100000143f;  // where a miner body comes to rest on the floor
constexpr int SettleFrames = 30;       // 0.6 s: bodies at rest have gone to sleep

/// A throw-away data folder.
class Folder {
 public:
  Folder() {
    std::random_device rd;
    path = fs::temp_directory_path() / ("dv-bench-minefloor-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  fs::path path;
};

/// The game with `count` miners restored at the first frame, spread over the floor.
struct MineFloor {
  Folder folder;
  std::unique_ptr<App::GameApp> app;
  std::vector<Vendrisk::MinerController*> walkers;

  explicit MineFloor(int count) {
    App::AppOptions options;
    options.dataFolder = folder.path / "data";
    options.settingsFile = fs::path(DV_SOURCE_DIR) / "content" / "deepveins.settings.json";
    options.echoLog = false;
    app = std::make_unique<App::GameApp>(options);
    GameData& g = *app->Handles().gameController->GameData;
    g.Miners = Engine::List<GameData::Miner>();
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
      GameData::Miner r;
      r.Id = i;
      r.TimeMining = 9.95f;
      switch (i % 3) {
        case 0:  // to the veins, at least 0.9 units from them
          r.Walking = r.Left = true;
          r.PositionX = -1.0f + 2.2f * unit(random);
          break;
        case 1:  // home with gold, at least 0.8 units from the house
          r.WalkingWithGold = r.Right = true;
          r.PositionX = -1.5f + 2.4f * unit(random);
          break;
        default:  // mining just short of the veins (no contact), for longer than the run
          r.Mining = r.Left = true;
          r.PositionX = -1.8f;
          r.TimeMining = 1e9f;
          break;
      }
      r.PositionY = GroundY;
      g.Miners.Add(r);
    }
    g.HiredMiners = count;
    // The first frame restores the miners; the next ones settle them on the floor.
    app->Frame(FrameSeconds);
    for (Engine::GameObject* o : app->Scene().Objects()) {
      auto* m = o->GetComponent<Vendrisk::MinerController>();
      if (m != nullptr && !m->Mining) walkers.push_back(m);
    }
    frames = 1;
    while (frames < SettleFrames) {
      app->Frame(FrameSeconds);
      if (++frames % TurnEvery == 0) TurnWalkersRound();
    }
  }

  int frames = 0;  // frames run; walkers turn on every TurnEvery-th

  void TurnWalkersRound() {
    for (Vendrisk::MinerController* m : walkers) {
      const bool out = m->Walking;
      m->Walking = !out;
      m->WalkingWithGold = out;
    }
  }
};

void GameFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  MineFloor floor(count);
  if (static_cast<int>(floor.app->Handles().gameController->GameData->Miners.size()) != count) {
    state.SkipWithError("miners were not restored");
    return;
  }
  const int savesBefore = floor.app->Handles().dataController->SaveCount();
  for (auto _ : state) {
    floor.app->Frame(FrameSeconds);
    if (++floor.frames % TurnEvery == 0) {
      state.PauseTiming();
      floor.TurnWalkersRound();
      state.ResumeTiming();
    }
  }
  if (floor.app->Handles().dataController->SaveCount() != savesBefore) state.SkipWithError("a miner arrived and saved");
  state.counters["per_miner"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/// A Box2D world holding copies of every body and fixture of `from`.
std::unique_ptr<b2World> CopyWorld(b2World& from, std::vector<b2Body*>& walkers) {
  auto world = std::make_unique<b2World>(from.GetGravity());
  for (b2Body* b = from.GetBodyList(); b != nullptr; b = b->GetNext()) {
    b2BodyDef def;
    def.type = b->GetType();
    def.position = b->GetPosition();
    def.angle = b->GetAngle();
    def.linearVelocity = b->GetLinearVelocity();
    def.fixedRotation = b->IsFixedRotation();
    def.gravityScale = b->GetGravityScale();
    def.awake = b->IsAwake();
    def.enabled = b->IsEnabled();
    b2Body* copy = world->CreateBody(&def);
    for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      b2FixtureDef fd;
      fd.shape = f->GetShape();
      fd.density = f->GetDensity();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.isSensor = f->IsSensor();
      fd.filter = f->GetFilterData();
      copy->CreateFixture(&fd);
    }
    if (def.type == b2_dynamicBody && def.linearVelocity.x != 0 && def.gravityScale != 0) walkers.push_back(copy);
  }
  return world;
}

void TurnRound(const std::vector<b2Body*>& walkers) {
  for (b2Body* b : walkers) b->SetLinearVelocity({-b->GetLinearVelocity().x, b->GetLinearVelocity().y});
}

/// The solver passes of the game's world, which the bare copy steps with.
struct Passes {
  explicit Passes(const Engine::PhysicsWorld& game) : velocity(game.VelocityIterations()), position(game.PositionIterations()) {}
  int velocity;
  int position;
};

/// The first steps of a new world pair every proxy and settle the bodies: walk half of them
/// out and half back, so the walkers end where and as they were copied.
void SettleCopy(b2World& world, const std::vector<b2Body*>& walkers, Passes passes) {
  for (int i = 0; i < SettleFrames; ++i) {
    if (i == SettleFrames / 2) TurnRound(walkers);
    world.Step(FrameSeconds, passes.velocity, passes.position);
  }
  TurnRound(walkers);
}

void BareStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  MineFloor floor(count);
  std::vector<b2Body*> walkers;
  std::unique_ptr<b2World> world = CopyWorld(floor.app->Scene().Physics().World(), walkers);
  const Passes passes(floor.app->Scene().Physics());
  floor.app.reset();
  SettleCopy(*world, walkers, passes);
  int step = floor.frames;
  for (auto _ : state) {
    world->Step(FrameSeconds, passes.velocity, passes.position);
    if (++step % TurnEvery == 0) {
      state.PauseTiming();
      TurnRound(walkers);
      state.ResumeTiming();
    }
  }
  state.counters["per_miner"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["walkers"] = static_cast<double>(walkers.size());
}

// Both side by side in one loop, so that both see the same machine load: the game's frame, then
// the bare step of a copy of its world taken after settling. Reports the medians' inputs as
// averages: frame_us, bare_us and own_share = (frame - bare) / bare, the game's own work as a
// share of the physics step.
void FrameBesideBare(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  MineFloor floor(count);
  std::vector<b2Body*> walkers;
  b2World& game = floor.app->Scene().Physics().World();
  std::unique_ptr<b2World> world = CopyWorld(game, walkers);
  const Passes passes(floor.app->Scene().Physics());
  SettleCopy(*world, walkers, passes);
  const int savesBefore = floor.app->Handles().dataController->SaveCount();
  double frameSeconds = 0;
  double bareSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    floor.app->Frame(FrameSeconds);
    world->SetContinuousPhysics(game.GetContinuousPhysics());
    const auto t1 = std::chrono::steady_clock::now();
    world->Step(FrameSeconds, passes.velocity, passes.position);
    const auto t2 = std::chrono::steady_clock::now();
    frameSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    if (++floor.frames % TurnEvery == 0) {
      floor.TurnWalkersRound();
      TurnRound(walkers);
    }
  }
  if (floor.app->Handles().dataController->SaveCount() != savesBefore) state.SkipWithError("a miner arrived and saved");
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_us"] = frameSeconds / n * 1e6;
  state.counters["bare_us"] = bareSeconds / n * 1e6;
  state.counters["own_share"] = (frameSeconds - bareSeconds) / bareSeconds;
  state.counters["own_per_miner_ns"] = (frameSeconds - bareSeconds) / n / count * 1e9;
  auto awake = [](b2World& w) {
    int a = 0;
    for (b2Body* b = w.GetBodyList(); b != nullptr; b = b->GetNext()) a += b->IsAwake() && b->GetType() == b2_dynamicBody ? 1 : 0;
    return static_cast<double>(a);
  };
  state.counters["awake_game"] = awake(floor.app->Scene().Physics().World());
  state.counters["awake_bare"] = awake(*world);
  state.counters["contacts_game"] = floor.app->Scene().Physics().World().GetContactCount();
  state.counters["contacts_bare"] = world->GetContactCount();
}

// Walkers leave their broad-phase boxes together every few steps, so a frame is not every frame
// alike: time enough frames to average over many such rounds.
BENCHMARK(GameFrame)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->MinTime(2.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareStep)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->MinTime(2.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameBesideBare)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->MinTime(2.0)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
