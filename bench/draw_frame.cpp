// One frame of a thousand sprites and a hundred lines: building the draw list
// alone, and building plus software rasterising at 1280x720.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"

using namespace engine;

namespace {

// Fills the scene through static Create calls that take no runtime, so both benchmarks construct
// their Runtime before calling this. The fixed seed makes repeated builds with the same arguments
// identical.
void BuildScene(int sprites, int lines, bool turned) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>()->orthographicSize = 5;
  const char* images[] = {"circle", "star", "rounded_rect", "triangle", "capsule"};
  std::uint32_t rng = 12345;
  auto rnd = [&rng] {
    rng = rng * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result lies in [0, 1)
    // and never rounds up to 1.
    return (rng >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < sprites; ++i) {
    GameObject* go = GameObject::Create("Sprite");
    go->transform().SetPosition({rnd() * 17 - 8.5f, rnd() * 9 - 4.5f, 0});
    float s = 0.2f + rnd() * 0.5f;
    go->transform().SetLocalScale({s, s, 1});
    // Turning draws one more random number per sprite, so the turned scene also differs in
    // colours, and in positions and sizes from the second sprite on.
    if (turned) go->transform().SetLocalRotation(rnd() * 360);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Named(images[i % 5], 100);
    r->color = {rnd(), rnd(), rnd(), 1};
    r->sortingOrder = i % 7;
  }
  for (int i = 0; i < lines; ++i) {
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositionCount(11);
    Vec3 a{rnd() * 16 - 8, rnd() * 8 - 4, 0}, b{a.x + rnd() - 0.5f, a.y - 1, 0};
    Vec3 c = (a + b) * 0.5f + Vec3{0.3f, 0, 0};
    // Samples a quadratic Bezier curve from a to b with control point c. At k = 5 the weights are
    // 0.25, 0.5 and 0.25, which puts the point 0.15 to the right of the midpoint of a and b.
    for (int k = 0; k <= 10; ++k) {
      float t = k / 10.0f, u = 1 - t;
      line->SetPosition(k, a * (u * u) + c * (2 * u * t) + b * (t * t));
    }
    line->widthMultiplier = 0.08f;
    line->SetColor({0.2f, 0.2f, 0.3f, 1});
  }
}

void BM_BuildDrawList(benchmark::State& state) {
  Runtime rt;
  Renderer* r = rt.AddSystem<Renderer>(1280, 720);  // no pixels: the draw list only
  BuildScene(1000, 100, false);
  for (auto _ : state) {
    // The counters below read the stats left by the last of these frames.
    r->DrawFrame();
    benchmark::DoNotOptimize(r->lastFrame().triangleCount());
  }
  state.counters["triangles"] = r->stats().triangles;
  state.counters["batches"] = r->stats().batches;
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMillisecond);

void BM_DrawFrameSoftware(benchmark::State& state) {
  Runtime rt;
  Renderer* r = rt.AddSystem<Renderer>(CreateOffscreenDevice(1280, 720));
  BuildScene(1000, 100, state.range(0) != 0);
  // This frame runs outside the timed loop, so the first upload is not measured.
  r->DrawFrame();  // textures uploaded once
  for (auto _ : state) r->DrawFrame();
  state.counters["triangles"] = r->stats().triangles;
  state.counters["batches"] = r->device()->stats().batches;
}
BENCHMARK(BM_DrawFrameSoftware)->Arg(0)->Arg(1)->ArgName("turned")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
