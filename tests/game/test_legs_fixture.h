#pragma once
// A figure rig for the legs and spring tests: a figure object with its controller, which
// adds and drives the legs and the spring, two leg lines and two shoes.
#include <memory>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "game/core/data_assets.h"
#include "game/player/player_input.h"
#include "game/player/player_legs.h"
#include "game/player/player_size.h"
#include "game/player/player_sounds.h"
#include "game/player/player_spring.h"
#include "game/player/quolt_player_controller.h"

namespace legs_test {

using engine::Vec3;
using game::Figure;
using game::QuoltPlayerData;

// Round numbers so expected positions can be written by hand. At Normal (a quarter of the
// way): feetSeparation 0.3, shoesGroundSeparation 0.1, feetMaxDistance 0.3,
// stepForwardDistance 0.3, stepSpeed 0.25 s, stepHeight 0.2, forwardFeetJump 0.2,
// kneeLength 0.15, legSeparation 0.15, shoesSize 0.75, shoeSeparation 0.06,
// correctMultiplier x correctCurve(0.25) = 0.5 x 0.1.
inline Figure TestFigure() {
  Figure f;
  f.feetSeparation = {0.2f, 0.6f};
  f.shoesGroundSeparation = {0.05f, 0.25f};
  f.figureHeight = {0.6f, 0.6f};  // the pelvis rest point
  f.figureSize = {1, 1};
  f.collisionRadius = {0.4f, 0.4f};
  f.legHeight = {-0.1f, -0.1f};
  f.legSeparation = {0.1f, 0.3f};
  f.legsSize = {0.1f, 0.3f};
  f.kneeLength = {0.1f, 0.3f};
  f.feetMaxDistance = {0.2f, 0.6f};
  f.stepForwardDistance = {0.2f, 0.6f};
  f.stepSpeed = {0.2f, 0.4f};
  f.stepHeight = {0.1f, 0.5f};
  f.forwardFeetJump = {0.1f, 0.5f};
  f.shoesSize = {0.5f, 1.5f};
  f.shoeSeparation = {0.04f, 0.12f};
  f.correctMultiplier = 0.5f;
  f.correctCurve = game::Curve::Linear(0.0f, 0.4f);
  f.stepHeightCurve.keys = {{0, 0, 0, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, 0}};
  f.minSpringValues = {4, 0.5f, 0.1f, 10};
  f.maxSpringValues = {4, 0.5f, 0.1f, 10};
  return f;
}

// Named silent clips, so a test can tell which sound played.
inline std::shared_ptr<game::PlayerSounds> TestSounds() {
  auto s = std::make_shared<game::PlayerSounds>();
  s->steps = {engine::AudioClip::Silent("step1", 8), engine::AudioClip::Silent("step2", 8)};
  s->deads = {engine::AudioClip::Silent("dead1", 8)};
  s->popSound = engine::AudioClip::Silent("pop", 8);
  return s;
}

// Holds the figure state a test chooses: re-applied after the controller's own ground and
// platform tests (and the movement's smoothing) in every physics step, so the legs and the
// spring see exactly these flags and this velocity.
class StatePin : public engine::Behaviour {
 public:
  game::QuoltPlayerController* controller = nullptr;
  bool grounded = true, alive = true, platform = false, moving = false, active = true, facingRight = true;
  engine::Vec3 currentSpeed{};
  engine::Rigidbody2D* body = nullptr;
  engine::Vec2 velocity{};
  void Apply() {
    if (!controller) return;
    if (body) body->SetVelocity(velocity);
    controller->SetPlayer_isGrounded(grounded);
    controller->SetPlayer_isAlive(alive);
    controller->SetPlayer_isPlatformGrounded(platform);
    controller->SetPlayer_isMoving(moving);
    controller->SetPlayer_isActive(active);
    controller->SetPlayer_isFacingRight(facingRight);
    controller->SetPlayer_currentSpeed(currentSpeed);
  }

 protected:
  void FixedUpdate() override { Apply(); }
};

// A figure as the figure prefab lays it out (leg lines and shoes under the root, the
// pelvis placed by the size component), with its controller driving legs and spring
// every frame. Nothing else is in the scene: no ground, no level.
struct Rig {
  engine::Runtime runtime;
  engine::GameObject* figure = nullptr;
  engine::GameObject* pelvis = nullptr;
  game::QuoltPlayerController* controller = nullptr;
  game::PlayerLegs* legs = nullptr;
  game::PlayerSpring* spring = nullptr;
  engine::Rigidbody2D* body = nullptr;
  engine::CameraShakeSource* shake = nullptr;
  engine::LineRenderer* lineR = nullptr;
  engine::LineRenderer* lineL = nullptr;
  engine::GameObject* shoeR = nullptr;
  engine::GameObject* shoeL = nullptr;
  StatePin* pin = nullptr;

  explicit Rig(QuoltPlayerData::BodyScales scale = QuoltPlayerData::BodyScales::Normal, Figure f = TestFigure()) {
    engine::Audio::SetDevice(nullptr);
    figure = engine::GameObject::Create("Figure");
    figure->AddComponent<engine::CircleCollider2D>();
    body = figure->AddComponent<engine::Rigidbody2D>();
    // The tests place the figure by hand: the body keeps its velocity but is not moved.
    body->SetSimulated(false);
    figure->AddComponent<engine::Animator>();
    figure->AddComponent<engine::AudioSource>();
    shake = figure->AddComponent<engine::CameraShakeSource>();
    figure->AddComponent<game::PlayerInput>();
    pelvis = engine::GameObject::Create("Pelvis", &figure->transform());
    const auto makeLine = [&](const char* name) {
      auto* line = engine::GameObject::Create(name, &figure->transform())->AddComponent<engine::LineRenderer>();
      line->useWorldSpace = false;
      return line;
    };
    lineR = makeLine("LegR");
    lineL = makeLine("LegL");
    shoeR = engine::GameObject::Create("FeetR", &figure->transform());
    shoeL = engine::GameObject::Create("FeetL", &figure->transform());
    auto figureData = std::make_shared<Figure>(std::move(f));
    controller = figure->AddComponentWith<game::QuoltPlayerController>([&](game::QuoltPlayerController& c) {
      c.currentBodyScale = scale;
      c.data_Figure = figureData;
      c.data_Sounds = TestSounds();
      c.pelvisBone = pelvis;
      c.LegR_LineRenderer = lineR;
      c.LegL_LineRenderer = lineL;
      c.feetR_Transform = shoeR;
      c.feetL_Transform = shoeL;
    });
    legs = controller->Component_Legs();
    spring = controller->Component_PlayerSpring();
    pin = figure->AddComponent<StatePin>();
    pin->controller = controller;
    pin->body = body;
    pin->Apply();
  }
  ~Rig() { engine::Audio::SetDevice(nullptr); }

  // What the controller does when the level starts (it does it again at its first frame,
  // from the same place).
  void Setup() {
    if (auto* size = controller->Component_PlayerSize()) size->InitialSizeSetup();
    legs->SetupLegsReferencesFromMain(lineR, lineL, &shoeR->transform(), &shoeL->transform());
  }

  void SetGrounded(bool v) {
    pin->grounded = v;
    pin->Apply();
  }
  void SetAlive(bool v) {
    pin->alive = v;
    pin->Apply();
  }
  void SetPlatformGrounded(bool v) {
    pin->platform = v;
    pin->Apply();
  }
  void SetMoving(bool v) {
    pin->moving = v;
    pin->Apply();
  }
  void SetActive(bool v) {
    pin->active = v;
    pin->Apply();
  }
  void SetFacingRight(bool v) {
    pin->facingRight = v;
    pin->Apply();
  }
  void SetHorizontalSpeed(float vx) {
    pin->velocity = {vx, 0};
    pin->Apply();
  }
  void SetCurrentSpeed(float x) {
    pin->currentSpeed = {x, 0, 0};
    pin->Apply();
  }
  // Height of the hips in the figure's local space: the pelvis rest point + legHeight (-0.1).
  float HipY() const { return legs->PelvisLocalPosition().y - 0.1f; }
  int ImpulseCount() const { return shake->impulseCount(); }
  Vec3 LastImpulse() const { return shake->lastImpulse(); }
  int StepSounds(float volume) const {
    int n = 0;
    for (const auto& play : engine::Audio::Headless()->plays())
      if (play.clip.rfind("step", 0) == 0 && std::fabs(play.volume - volume) < 1e-6f) ++n;
    return n;
  }

  // n frames, the last of them drawn (the leg curves are written for a drawn frame).
  void Frames(int n) {
    runtime.RunFrames(n);
    runtime.PrepareDraw();
  }
};

}  // namespace legs_test
