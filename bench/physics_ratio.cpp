// Engine overhead beside raw Box2D: the same few hundred circles and boxes
// fall onto the ground (the bottom row starts at rest on it) and pile up, once
// through the engine (runtime frames, one physics step each, a behaviour on
// every body) and once through a bare b2World built the same way. Prints the
// ratio engine ÷ raw of the time per run, and checks both ended alike.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"

namespace {

using namespace engine;

constexpr int kColumns = 20;
constexpr int kRows = 15;    // 300 bodies
constexpr int kSteps = 250;  // 5 s: falling, piling, mostly settled
constexpr float kStep = 0.02f;
constexpr float kRadius = 0.4f;
constexpr float kHalf = 0.4f;

struct BodyPlan {
  bool circle;
  float x, y;
};

std::vector<BodyPlan> Layout() {
  std::vector<BodyPlan> out;
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kColumns; ++col) {
      bool circle = (row + col) % 2 == 0;
      float x = -kColumns * 0.6f + col * 1.2f + (row % 2) * 0.3f;
      float y = row == 0 ? kHalf : 1.5f + row * 1.0f;  // row 0 rests on the ground
      out.push_back({circle, x, y});
    }
  return out;
}

// A behaviour like the game's: reads its body every step, counts landings.
class Tally : public Behaviour {
 public:
  Rigidbody2D* rb = nullptr;
  int* enters = nullptr;
  float fastest = 0;

 protected:
  void FixedUpdate() override { fastest = std::max(fastest, std::fabs(rb->velocity().y)); }
  void OnCollisionEnter2D(const Collision2D&) override { ++*enters; }
};

struct EngineScene {
  std::unique_ptr<Runtime> rt;
  std::vector<GameObject*> objects;
  int enters = 0;

  explicit EngineScene(bool withBehaviours = true) {
    RuntimeConfig config;
    config.frameDuration = kStep;
    config.fixedStep = kStep;
    rt = std::make_unique<Runtime>(config);
    GameObject* ground = GameObject::Create("ground");
    ground->transform().SetPosition({0, -0.5f});
    ground->AddComponentWith<BoxCollider2D>([](BoxCollider2D& b) { b.SetSize({60, 1}); });
    for (const BodyPlan& s : Layout()) {
      GameObject* go = GameObject::Create(s.circle ? "circle" : "box");
      go->transform().SetPosition({s.x, s.y});
      auto* rb = go->AddComponent<Rigidbody2D>();
      if (s.circle)
        go->AddComponentWith<CircleCollider2D>([](CircleCollider2D& c) { c.SetRadius(kRadius); });
      else
        go->AddComponentWith<BoxCollider2D>([](BoxCollider2D& b) { b.SetSize({2 * kHalf, 2 * kHalf}); });
      if (withBehaviours)
        go->AddComponentWith<Tally>([&](Tally& t) {
          t.rb = rb;
          t.enters = &enters;
        });
      objects.push_back(go);
    }
  }
};

// The engine builds boxes from their four corners (they may be sheared by a
// parent's scale); the same here, so both runs solve the same contacts.
b2PolygonShape Box(float hx, float hy) {
  b2Vec2 v[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  b2PolygonShape p;
  p.Set(v, 4);
  return p;
}

struct RawScene {
  b2World world{b2Vec2(0.0f, -9.81f)};
  std::vector<b2Body*> bodies;

  RawScene() {
    b2FixtureDef fd;
    fd.friction = 0.4f;
    fd.density = 1.0f;
    b2BodyDef gd;
    gd.position.Set(0, -0.5f);
    b2Body* ground = world.CreateBody(&gd);
    b2PolygonShape groundBox = Box(30, 0.5f);
    fd.shape = &groundBox;
    ground->CreateFixture(&fd);
    for (const BodyPlan& s : Layout()) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      bd.position.Set(s.x, s.y);
      bd.angularDamping = 0.05f;
      b2Body* b = world.CreateBody(&bd);
      b2CircleShape circle;
      circle.m_radius = kRadius;
      b2PolygonShape box = Box(kHalf, kHalf);
      fd.shape = s.circle ? static_cast<b2Shape*>(&circle) : static_cast<b2Shape*>(&box);
      b->CreateFixture(&fd);
      // Mass 1, inertia from the shape (the engine's default).
      b2MassData md;
      b->GetMassData(&md);
      md.I *= 1.0f / md.mass;
      md.mass = 1.0f;
      b->SetMassData(&md);
      bodies.push_back(b);
    }
  }
};

std::vector<b2Vec2> g_rawFinal, g_engineFinal;

void BM_Engine(benchmark::State& state) {
  int enters = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<EngineScene>();
    state.ResumeTiming();
    scene->rt->RunFrames(kSteps);
    state.PauseTiming();
    enters = scene->enters;
    g_engineFinal.clear();
    for (GameObject* go : scene->objects) {
      Vec3 p = go->transform().position();
      g_engineFinal.push_back({p.x, p.y});
    }
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["bodies"] = kColumns * kRows;
  state.counters["steps"] = kSteps;
  state.counters["enter_reports"] = enters;
  state.counters["us_per_step"] =
      benchmark::Counter(static_cast<double>(kSteps) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RawBox2D(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<RawScene>();
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) scene->world.Step(kStep, 8, 3);
    state.PauseTiming();
    g_rawFinal.clear();
    for (b2Body* b : scene->bodies) g_rawFinal.push_back(b->GetPosition());
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["bodies"] = kColumns * kRows;
  state.counters["steps"] = kSteps;
  state.counters["us_per_step"] =
      benchmark::Counter(static_cast<double>(kSteps) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Both runs in turn, so that both see the same load on a shared machine: the
// ratio of the fastest run of each (wall time), and the ratio of the mean CPU
// time of each (this thread's CPU time, so time spent waiting for a core on a
// busy machine is left out) are the figures printed at the end.
double g_bestEngine = 0, g_bestRaw = 0, g_meanCpuEngine = 0, g_meanCpuRaw = 0;

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_Interleaved(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double bestEngine = 1e30, bestRaw = 1e30, cpuEngine = 0, cpuRaw = 0;
  int runs = 0;
  for (auto _ : state) {
    // The order alternates too, so neither run always follows the other's teardown.
    const bool rawFirst = runs % 2 == 0;
    for (int part = 0; part < 2; ++part) {
      if ((part == 0) == rawFirst) {
        auto raw = std::make_unique<RawScene>();
        const double c0 = ThreadCpuSeconds();
        auto t0 = Clock::now();
        for (int i = 0; i < kSteps; ++i) raw->world.Step(kStep, 8, 3);
        auto t1 = Clock::now();
        cpuRaw += ThreadCpuSeconds() - c0;
        raw.reset();
        bestRaw = std::min(bestRaw, std::chrono::duration<double>(t1 - t0).count());
      } else {
        auto eng = std::make_unique<EngineScene>(state.range(0) != 0);
        const double c0 = ThreadCpuSeconds();
        auto t2 = Clock::now();
        eng->rt->RunFrames(kSteps);
        auto t3 = Clock::now();
        cpuEngine += ThreadCpuSeconds() - c0;
        eng.reset();
        bestEngine = std::min(bestEngine, std::chrono::duration<double>(t3 - t2).count());
      }
    }
    ++runs;
  }
  if (state.range(0) != 0) {
    g_bestEngine = bestEngine;
    g_bestRaw = bestRaw;
    g_meanCpuEngine = cpuEngine / runs;
    g_meanCpuRaw = cpuRaw / runs;
  }
  state.counters["best_engine_ms"] = bestEngine * 1e3;
  state.counters["best_raw_ms"] = bestRaw * 1e3;
  state.counters["ratio"] = bestEngine / bestRaw;
  state.counters["mean_cpu_ratio"] = cpuEngine / cpuRaw;
}

BENCHMARK(BM_RawBox2D)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// Arg 1: a behaviour on every body (the figure printed at the end); 0: none,
// so no report reaches any code.
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond)->Iterations(20)->ArgName("behaviours")->Arg(1)->Arg(0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (g_meanCpuEngine > 0 && g_meanCpuRaw > 0) {
    std::printf("\nengine / raw Box2D, mean CPU time of alternating runs of %d steps, %d bodies: %.3f\n", kSteps,
                kColumns * kRows, g_meanCpuEngine / g_meanCpuRaw);
  }
  if (g_bestEngine > 0 && g_bestRaw > 0) {
    std::printf("engine / raw Box2D, fastest of interleaved runs: %.3f (%.1f us vs %.1f us per step)\n",
                g_bestEngine / g_bestRaw, g_bestEngine / kSteps * 1e6, g_bestRaw / kSteps * 1e6);
  }
  if (!g_rawFinal.empty() && g_rawFinal.size() == g_engineFinal.size()) {
    double worst = 0;
    for (size_t i = 0; i < g_rawFinal.size(); ++i)
      worst = std::max(worst, static_cast<double>((g_rawFinal[i] - g_engineFinal[i]).Length()));
    std::printf("largest difference of a final position, engine vs raw: %.6g m\n", worst);
  }
  benchmark::Shutdown();
  return 0;
}
