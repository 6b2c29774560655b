// figure_strip: runs one figure headless through a short script (walk, jump, land, grow to
// Enormous, walk, shrink to Small, walk) and writes the frames it samples as one PNG strip,
// to judge a Figure asset's proportions, steps and spring by eye.
//
//   figure_strip [--figure Figure_Quolt] [--sounds PlayerSounds_Quolt] [--out strip.png]
//                [--every 6] [--columns 8] [--size 320x240] [--view 1.6] [--frames DIR]
//                [--from 30] [--to N]
//
// --every: frames between samples; --view: half the visible height in world units (the
// camera follows the figure, the view grows with the body so an Enormous figure still fits).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/draw_device.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "game/core/data_assets.h"
#include "game/level/quolt_level.h"
#include "game/player/PlayerSize.h"
#include "game/player/QuoltPlayerController.h"
#include "game/prefabs/FigurePrefab.h"

namespace {

constexpr int kGroundLayer = 6;
constexpr int kPlayerLayer = 8;
constexpr int kPlatformLayer = 9;

struct Options {
  std::string figure = "Figure_Quolt";
  std::string sounds = "PlayerSounds_Quolt";
  std::string out = "figure_strip.png";
  std::string framesDir;  // also each sampled frame as its own PNG
  int from = 30;           // first sampled frame
  int to = 1 << 30;        // last sampled frame
  int every = 6;
  int columns = 8;
  int width = 320;
  int height = 240;
  float view = 1.6f;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--figure" && (v = next())) o.figure = v;
    else if (a == "--sounds" && (v = next())) o.sounds = v;
    else if (a == "--out" && (v = next())) o.out = v;
    else if (a == "--frames" && (v = next())) o.framesDir = v;
    else if (a == "--from" && (v = next())) o.from = std::atoi(v);
    else if (a == "--to" && (v = next())) o.to = std::atoi(v);
    else if (a == "--every" && (v = next())) o.every = std::max(1, std::atoi(v));
    else if (a == "--columns" && (v = next())) o.columns = std::max(1, std::atoi(v));
    else if (a == "--view" && (v = next())) o.view = std::strtof(v, nullptr);
    else if (a == "--size" && (v = next())) {
      if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2) return false;
    } else {
      std::fprintf(stderr, "unknown or incomplete option: %s\n", a.c_str());
      return false;
    }
  }
  return true;
}

engine::GameObject* Box(const char* name, engine::Vec2 centre, engine::Vec2 size) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->tag = "Ground";
  go->layer = kGroundLayer;
  go->transform().SetPosition({centre.x, centre.y, 0});
  go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
  auto* look = go->AddComponent<engine::SpriteRenderer>();
  look->sprite = engine::Sprite::Named("white");
  look->SetSize(size);
  look->color = engine::Color{0.36f, 0.3f, 0.26f, 1};
  return go;
}

// One step of the script: keys held from `from` to `to` (frames), or a key tapped at `from`.
struct Cue {
  int from, to;
  const char* key;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) return 2;

  engine::RuntimeConfig config;
  config.seed = 1;
  engine::Runtime rt(config);
  auto* renderer = rt.AddSystem<engine::Renderer>(engine::CreateOffscreenDevice(o.width, o.height));
  renderer->drawEveryFrame = false;
  engine::InputSystem::Reset();

  engine::GameObject* levelGo = engine::GameObject::Create("Level");
  auto* level = levelGo->AddComponentWith<game::QuoltLevel>([](game::QuoltLevel& l) {
    game::QuoltLayerMasks masks;
    masks.levelGroundLayerMask = (1u << kGroundLayer) | (1u << kPlatformLayer);
    masks.levelOnlyGroundLayerMask = 1u << kGroundLayer;
    masks.levelPlatformLayerMask = 1u << kPlatformLayer;
    masks.levelPlayerLayerMask = 1u << kPlayerLayer;
    l.levelLayerMasks = masks;
  });
  Box("Floor", {0, -0.5f}, {200, 1});

  engine::GameObject* cameraGo = engine::GameObject::Create("Main Camera");
  cameraGo->tag = "MainCamera";
  auto* camera = cameraGo->AddComponent<engine::Camera>();
  camera->orthographicSize = o.view;

  game::FigureAuthoredValues values;
  values.figureAsset = o.figure;
  values.soundsAsset = o.sounds;
  values.layer = kPlayerLayer;
  engine::GameObject* root = engine::GameObject::Instantiate(game::FigurePrefab(values), {0, 0, 0});
  auto* figure = root->GetComponent<game::QuoltPlayerController>();
  level->_levelFigures.push_back({figure, nullptr});

  // At 60 frames a second.
  const std::vector<Cue> script = {
      {40, 130, "d"},    {130, 131, nullptr},  // walk right, stop and let the spring swing
      {170, 172, "space"},                     // jump in place
      {240, 300, "d"},   {250, 252, "space"},  // run and jump
      {330, 332, "z"},   {370, 372, "z"},  {410, 412, "z"},  // grow to Enormous
      {440, 530, "a"},                                      // walk left, big
      {560, 562, "x"},   {600, 602, "x"},  {640, 642, "x"}, {680, 682, "x"},  // shrink to Small
      {700, 790, "d"},                                      // walk right, small
  };
  const int total = 840;

  std::vector<engine::Image> frames;
  for (int f = 0; f < total; ++f) {
    for (const Cue& c : script) {
      if (!c.key) continue;
      if (f == c.from) engine::InputSystem::Instance().OnKey(c.key, true);
      if (f == c.to) engine::InputSystem::Instance().OnKey(c.key, false);
    }
    rt.Frame();
    // The view follows the figure and widens with it.
    const float scale = 1.0f + 0.35f * static_cast<float>(static_cast<int>(figure->CurrentBodyScale()) - 1);
    camera->orthographicSize = o.view * std::max(0.8f, scale);
    const engine::Vec3 p = figure->PlayerPos();
    cameraGo->transform().SetPosition({p.x, p.y + camera->orthographicSize * 0.55f, -10});
    if (f >= o.from && f <= o.to && (f - o.from) % o.every == 0) {
      renderer->DrawFrame();
      engine::Image frame;
      if (renderer->ReadLastFrame(frame)) {
        if (!o.framesDir.empty())
          frame.SavePNG(o.framesDir + "/frame_" + std::to_string(f) + ".png");
        frames.push_back(std::move(frame));
      }
    }
  }

  if (frames.empty()) {
    engine::Log::Error("figure_strip: no frame could be read back");
    return 1;
  }
  const int cols = std::min<int>(o.columns, static_cast<int>(frames.size()));
  const int rows = (static_cast<int>(frames.size()) + cols - 1) / cols;
  const int gap = 2;
  engine::Image strip(cols * (o.width + gap) - gap, rows * (o.height + gap) - gap, engine::Rgba8{20, 20, 24, 255});
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const int ox = static_cast<int>(i % static_cast<std::size_t>(cols)) * (o.width + gap);
    const int oy = static_cast<int>(i / static_cast<std::size_t>(cols)) * (o.height + gap);
    for (int y = 0; y < frames[i].height(); ++y)
      for (int x = 0; x < frames[i].width(); ++x) strip.SetPixel(ox + x, oy + y, frames[i].GetPixel(x, y));
  }
  if (!strip.SavePNG(o.out)) {
    engine::Log::Error("figure_strip: could not write " + o.out);
    return 1;
  }
  std::printf("%s: %zu frames, %dx%d\n", o.out.c_str(), frames.size(), strip.width(), strip.height());
  engine::InputSystem::Reset();
  game::QuoltLevel::ResetStatics();
  return 0;
}
