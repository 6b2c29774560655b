// figure_strip: runs one figure headless through a short script (walk, jump, land, grow to
// Enormous, walk, shrink to Small, walk) and writes the frames it samples as one PNG strip,
// to judge a Figure asset's proportions, steps and spring by eye.
//
//   figure_strip [--figure Figure_Quolt] [--sounds PlayerSounds_Quolt] [--out strip.png]
//                [--every 6] [--columns 8] [--size 320x240] [--view 1.6] [--frames DIR]
//                [--from 30] [--to N] [--trace]
//
// --every: frames between samples; --view: half the visible height in world units (the
// camera follows the figure, the view grows with the body so an Enormous figure still fits);
// --trace: one line per sampled frame with the figure's state, feet and tilt.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "game/core/data_assets.h"
#include "game/level/quolt_level.h"
#include "game/player/player_legs.h"
#include "game/player/player_size.h"
#include "game/player/player_spring.h"
#include "game/player/quolt_player_controller.h"
#include "game/prefabs/figure_prefab.h"

namespace {

constexpr int kGroundLayer = 6;
constexpr int kPlayerLayer = 8;
constexpr int kPlatformLayer = 9;

struct Options {
  std::string figure = "Figure_Quolt";
  std::string sounds = "PlayerSounds_Quolt";
  std::string out = "figure_strip.png";
  std::string framesDir;  // also each sampled frame as its own PNG
  int from = 30;          // first sampled frame
  int to = 1 << 30;       // last sampled frame
  int every = 6;
  int columns = 8;
  int width = 320;
  int height = 240;
  float view = 1.6f;
  bool trace = false;
};

void PrintHelp() {
  std::printf(
      "figure_strip: one figure walks, jumps, grows to Enormous, walks, shrinks to Small and walks;\n"
      "the sampled frames are written side by side as one PNG.\n"
      "  --figure NAME    Figure asset (content/figures/NAME.json), default Figure_Quolt\n"
      "  --sounds NAME    sound set (content/sounds/player/NAME.json), default PlayerSounds_Quolt\n"
      "  --out FILE       the strip, default figure_strip.png\n"
      "  --frames DIR     also each sampled frame as DIR/frame_N.png\n"
      "  --from N --to M  sample frames N to M only (60 frames a second; default 30 to the end, 840)\n"
      "  --every K        frames between samples, default 6\n"
      "  --columns C      frames per row, default 8\n"
      "  --size WxH       size of one frame in pixels, default 320x240\n"
      "  --view V         half the visible height in world units at Normal, default 1.6\n"
      "  --trace          print the figure's state at each sampled frame\n"
      "script: walk right 40-130, jump 170, run right 240-300 with a jump at 250, grow at 330, 370, 410,\n"
      "walk left 440-530, shrink at 560, 600, 640, 680, walk right 700-790.\n");
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--help" || a == "-h") {
      PrintHelp();
      std::exit(0);
    } else if (a == "--trace")
      o.trace = true;
    else if (a == "--figure" && (v = next()))
      o.figure = v;
    else if (a == "--sounds" && (v = next()))
      o.sounds = v;
    else if (a == "--out" && (v = next()))
      o.out = v;
    else if (a == "--frames" && (v = next()))
      o.framesDir = v;
    else if (a == "--from" && (v = next()))
      o.from = std::atoi(v);
    else if (a == "--to" && (v = next()))
      o.to = std::atoi(v);
    else if (a == "--every" && (v = next()))
      o.every = std::max(1, std::atoi(v));
    else if (a == "--columns" && (v = next()))
      o.columns = std::max(1, std::atoi(v));
    else if (a == "--view" && (v = next()))
      o.view = std::strtof(v, nullptr);
    else if (a == "--size" && (v = next())) {
      if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2) return false;
    } else {
      std::fprintf(stderr, "figure_strip: unknown or incomplete option \"%s\" (see --help)\n", a.c_str());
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

// The state behind one picture: where the figure stands, how its feet and shoes sit and
// how far the body leans.
void Trace(int frame, const game::QuoltPlayerController& figure) {
  const engine::Vec3 p = figure.PlayerPos();
  std::printf("%4d scale=%d pos=(%.3f,%.3f) grounded=%d moving=%d right=%d", frame,
              static_cast<int>(figure.CurrentBodyScale()), p.x, p.y, figure.Player_isGrounded() ? 1 : 0,
              figure.Player_isMoving() ? 1 : 0, figure.Player_isFacingRight() ? 1 : 0);
  if (const game::PlayerLegs* legs = figure.Component_Legs()) {
    const engine::Vec3 r = legs->FeetRDinamicWorldPos();
    const engine::Vec3 l = legs->FeetLDinamicWorldPos();
    std::printf(" feetR=(%.3f,%.3f) feetL=(%.3f,%.3f) stepping=%d", r.x, r.y, l.x, l.y, legs->LegIsMoving() ? 1 : 0);
  }
  if (const engine::GameObject* shoe = figure.feetR_Transform.get()) {
    const engine::Vec3 s = shoe->transform().position();
    std::printf(" shoeR=(%.3f,%.3f)", s.x, s.y);
  }
  if (const engine::GameObject* pelvis = figure.PelvisBone()) {
    const engine::Vec3 b = pelvis->transform().position();
    std::printf(" pelvis=(%.3f,%.3f) tilt=%.2f", b.x, b.y, pelvis->transform().rotation());
  }
  if (const game::PlayerSpring* spring = figure.Component_PlayerSpring())
    std::printf(" spring=%.3f trigger=%.3f", spring->SpringValue(), spring->SpringTriggerValue());
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) return 2;
  if (!engine::Resources::CheckContentRoot()) return 1;
  // A name that is no asset would give an empty strip: say so instead, as a tool does.
  for (const auto& [what, name] : {std::pair<const char*, const std::string&>{"figure", o.figure},
                                   std::pair<const char*, const std::string&>{"sound set", o.sounds}}) {
    if (!engine::Resources::Find(name)) {
      std::fprintf(stderr, "figure_strip: there is no %s named \"%s\" in the content\n", what, name.c_str());
      return 2;
    }
  }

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
      {40, 130, "d"},      {130, 131, nullptr},                   // walk right, stop and let the spring swing
      {170, 172, "space"},                                        // jump in place
      {240, 300, "d"},     {250, 252, "space"},                   // run and jump
      {330, 332, "z"},     {370, 372, "z"},     {410, 412, "z"},  // grow to Enormous
      {440, 530, "a"},                                            // walk left, big
      {560, 562, "x"},     {600, 602, "x"},     {640, 642, "x"}, {680, 682, "x"},  // shrink to Small
      {700, 790, "d"},                                                             // walk right, small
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
      if (o.trace) Trace(f, *figure);
      renderer->DrawFrame();
      engine::Image frame;
      if (renderer->ReadLastFrame(frame)) {
        if (!o.framesDir.empty()) frame.SavePNG(o.framesDir + "/frame_" + std::to_string(f) + ".png");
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
