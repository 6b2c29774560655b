// Engine overhead on a real level: plays the largest shipped level (Level_12)
// headless along its recorded track and, every few frames, copies the
// engine's Box2D world (bodies with their poses, velocities and masses,
// fixtures with their shapes, materials and layers) into a bare b2World and
// times raw steps of it, between the engine's frames so both see the same
// machine load (thread CPU time, so waiting for a core counts for neither).
// The copy's first step is not timed: it finds every contact anew and starts
// its solver cold, where the engine's world carries its contacts and impulses
// from step to step; the timed steps that follow are in the same state.
// Prints the median engine frame (frames with one physics step:
// update + physics + everything else the frame does, drawing off as in a
// headless run), the median raw step and their ratio, and the slowest frames
// of the run after the first.
//
// Arg: spike enemies added on a floor under the level (0 or 1000).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/runner.h"
#include "engine/replay/replay.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/core/drelm_singleton.h"
#include "game/level/quolt_level.h"
#include "game/objects/enemy_spike.h"
#include "game/prefabs/enemy_prefabs.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/goal_final_object.h"

namespace {

constexpr const char* kLevel = "Level_12";
constexpr int kCopyEvery = 10;  // frames between two raw copies
constexpr int kRawSteps = 3;    // raw steps timed per copy, after one untimed
constexpr float kStep = 0.02f;

// This thread's CPU time: on a shared machine the time spent waiting for a
// core is left out of both the engine's frames and the raw steps.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The engine's layer matrix for the bare world: the same pairs collide.
class LayerFilter : public b2ContactFilter {
 public:
  engine::LayerMask matrix[32] = {};
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    auto la = static_cast<int>(a->GetUserData().pointer);
    auto lb = static_cast<int>(b->GetUserData().pointer);
    if (la < 0 || lb < 0) return true;
    return ((matrix[la] >> lb) & 1u) != 0;
  }
};

struct RawCopy {
  b2World world{b2Vec2(0, -9.81f)};
  LayerFilter filter;

  explicit RawCopy(engine::PhysicsWorld& engineWorld) {
    b2World& src = engineWorld.nativeWorld();
    world.SetGravity(src.GetGravity());
    for (int l = 0; l < 32; ++l) filter.matrix[l] = engineWorld.GetLayerCollisionMask(l);
    world.SetContactFilter(&filter);
    for (b2Body* b = src.GetBodyList(); b; b = b->GetNext()) {
      b2BodyDef def;
      def.type = b->GetType();
      def.position = b->GetPosition();
      def.angle = b->GetAngle();
      def.linearVelocity = b->GetLinearVelocity();
      def.angularVelocity = b->GetAngularVelocity();
      def.linearDamping = b->GetLinearDamping();
      def.angularDamping = b->GetAngularDamping();
      def.gravityScale = b->GetGravityScale();
      def.fixedRotation = b->IsFixedRotation();
      def.bullet = b->IsBullet();
      def.awake = b->IsAwake();
      def.enabled = b->IsEnabled();
      def.allowSleep = b->IsSleepingAllowed();
      b2Body* copy = world.CreateBody(&def);
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2FixtureDef fd;
        fd.shape = f->GetShape();  // the definition's shape is cloned
        fd.friction = f->GetFriction();
        fd.restitution = f->GetRestitution();
        fd.restitutionThreshold = f->GetRestitutionThreshold();
        fd.density = f->GetDensity();
        fd.isSensor = f->IsSensor();
        fd.filter = f->GetFilterData();
        fd.userData.pointer = static_cast<uintptr_t>(static_cast<intptr_t>(engineWorld.NativeFixtureLayer(f)));
        copy->CreateFixture(&fd);
      }
      if (def.type == b2_dynamicBody) {
        b2MassData md;
        b->GetMassData(&md);
        copy->SetMassData(&md);
      }
    }
  }
};

struct RunFigures {
  std::vector<double> engineOneStep;  // seconds of frames with exactly one physics step
  std::vector<double> raw;            // seconds of raw steps
  struct Slow {
    double seconds;
    long frame;
  };
  std::vector<Slow> frames;  // every frame after the first of the level
  int bodies = 0;
  bool completed = false;
  int deaths = -1;
  std::uint64_t poseHash = 0;  // of every body's pose and velocity on the level's last frame
};

std::uint64_t HashWorld(b2World& world) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    mix(b->GetPosition().x);
    mix(b->GetPosition().y);
    mix(b->GetAngle());
    mix(b->GetLinearVelocity().x);
    mix(b->GetLinearVelocity().y);
  }
  return h;
}

// Hooks into the frame loop at the start of each frame (after input): the
// time since the previous hook is one whole engine frame.
class Probe : public engine::RuntimeSystem {
 public:
  Probe(engine::Runtime& rt, RunFigures& out, int enemies) : rt_(rt), out_(out), enemies_(enemies) {}

  void OnFrameStart() override {
    const double now = Now();
    const std::uint64_t steps = engine::Time::fixedStepCount();
    // Only the level's own frames count: not those after its goal, when the
    // level ends and the next scene is built.
    const bool inLevel = game::QuoltLevel::instance() && !out_.completed;
    if (started_ && frame_ > 1 && inLevel && wasInLevel_) {
      const double s = now - resume_;
      out_.frames.push_back({s, frame_ - 1});
      if (steps - lastSteps_ == 1) out_.engineOneStep.push_back(s);
    }
    if (frame_ == 1 && enemies_ > 0) AddEnemies();
    if (inLevel) Watch();
    if (inLevel && frame_ > 1 && frame_ % kCopyEvery == 0) {
      RawCopy copy(rt_.physics());
      out_.bodies = std::max(out_.bodies, copy.world.GetBodyCount());
      copy.world.Step(kStep, rt_.physics().velocityIterations, rt_.physics().positionIterations);
      for (int i = 0; i < kRawSteps; ++i) {
        const double t0 = Now();
        copy.world.Step(kStep, rt_.physics().velocityIterations, rt_.physics().positionIterations);
        out_.raw.push_back(Now() - t0);
      }
    }
    started_ = true;
    wasInLevel_ = inLevel;
    ++frame_;
    lastSteps_ = steps;
    resume_ = Now();
  }

 private:
  // Whether the goal was reached; the physics state at the end of the run.
  void Watch() {
    if (game::QuoltLevel::instance()) out_.deaths = game::QuoltLevel::TotalDeads();
    if (!goal_)
      if (engine::GameObject* go = engine::GameObject::Find("FinalObject"))
        goal_ = go->GetComponent<game::FinalObject>();
    if (goal_ && goal_->iscompleted) out_.completed = true;
    out_.poseHash = HashWorld(rt_.physics().nativeWorld());
  }

  // A floor under the level, as wide as a thousand patrols, with the
  // enemies walking on it (the floor is ground for them like the level's).
  void AddEnemies() {
    engine::GameObject* ground = engine::GameObject::FindWithTag("Ground");
    auto enemy = game::LoadEnemy("Enemy_Spike");
    if (!ground || !enemy) return;
    engine::GameObject* floor = engine::GameObject::Create("BenchFloor");
    floor->tag = "Ground";
    floor->layer = ground->layer;
    floor->transform().SetPosition({1500, -40.5f, 0});
    floor->AddComponent<engine::BoxCollider2D>()->SetSize({3200, 1});
    game::EnemySpikeValues values;
    values.enemyValues = std::make_shared<const game::Enemy>(*enemy);
    values.horizontalDistance = 1;
    values.sizeMultiplier = 0.8f;
    for (int i = 0; i < enemies_; ++i)
      engine::GameObject::Instantiate(game::EnemySpikePrefab(values), {i * 3.0f, -39.5f, 0});
  }

  engine::Runtime& rt_;
  RunFigures& out_;
  int enemies_;
  long frame_ = 0;
  bool started_ = false;
  bool wasInLevel_ = false;
  std::uint64_t lastSteps_ = 0;
  double resume_ = 0;
  engine::Handle<game::FinalObject> goal_;
};

RunFigures g_figures[2];

void BM_LevelRatio(benchmark::State& state) {
  const int enemies = static_cast<int>(state.range(0));
  RunFigures& figures = g_figures[enemies > 0 ? 1 : 0];
  const std::string track = std::string(QUOLT_CONTENT_DIR) + "/levels/replays/" + kLevel + "_track.replay";
  auto replay = engine::ReplayPlayer::Load(track);
  const int frames = replay ? static_cast<int>(replay->LastFrame()) + 240 : 3000;
  for (auto _ : state) {
    figures = {};
    // Each run starts from no services, as a program's first run does: a service kept from the
    // run before is gone with its runtime, and its sounds would be made again at every use.
    game::DrelmSingletons::ResetAll();
    engine::Log::SetQuiet(true);
    engine::RunOptions options;
    options.headless = true;
    options.scene = kLevel;
    options.replay = track;
    options.frames = frames;
    options.seed = 1;
    engine::RunReport report = engine::Run(options, [&](engine::RunContext& ctx) {
      game::RegisterGameScenes(ctx.runtime);
      ctx.runtime.AddSystem<Probe>(ctx.runtime, figures, enemies);
    });
    engine::Log::SetQuiet(false);
    game::QuoltLevel::ResetStatics();
    if (report.exitCode != 0) state.SkipWithError(report.error.c_str());
  }
  const double e = Median(figures.engineOneStep), r = Median(figures.raw);
  state.counters["bodies"] = figures.bodies;
  state.counters["engine_us"] = e * 1e6;
  state.counters["raw_us"] = r * 1e6;
  state.counters["ratio"] = r > 0 ? e / r : 0;
}
BENCHMARK(BM_LevelRatio)->Arg(0)->Arg(1000)->ArgName("enemies")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  for (int i = 0; i < 2; ++i) {
    RunFigures& f = g_figures[i];
    if (f.engineOneStep.empty() || f.raw.empty()) continue;
    const double e = Median(f.engineOneStep), r = Median(f.raw);
    std::printf("\n%s%s, %d bodies; track completed: %s, deaths %d, end state %016llx\n", kLevel,
                i ? " + 1000 spike enemies" : "", f.bodies, f.completed ? "yes" : "no", f.deaths,
                static_cast<unsigned long long>(f.poseHash));
    std::printf("  engine frame (one physics step), median of %zu: %.1f us\n", f.engineOneStep.size(), e * 1e6);
    std::printf("  raw Box2D step of a copy, median of %zu: %.1f us\n", f.raw.size(), r * 1e6);
    std::printf("  engine / raw: %.2f\n", e / r);
    std::sort(f.frames.begin(), f.frames.end(), [](auto& a, auto& b) { return a.seconds > b.seconds; });
    std::printf("  slowest frames after the first:");
    for (size_t k = 0; k < std::min<size_t>(5, f.frames.size()); ++k)
      std::printf(" %.2f ms (frame %ld)", f.frames[k].seconds * 1e3, f.frames[k].frame);
    size_t over = 0;
    for (const auto& fr : f.frames) over += fr.seconds > 2e-3 ? 1 : 0;
    std::printf("\n  frames over 2 ms after the first: %zu of %zu\n", over, f.frames.size());
  }
  benchmark::Shutdown();
  return 0;
}
