/*
 * Assembles a figure from its components, drives them each frame and runs its focus, death and
 * return to play. Awake collects and connects the parts, and Start relies on that when it sets up
 * size, legs and movement. Physics steps detect collisions, while frame updates move the legs,
 * spring and dash smoke. Death is a timed routine that switches the shared alive flag off and on
 * again, and other steps here check that flag. Parts are held through handles and mostly looked up
 * again at each use, because they may be gone by then.
 */
#include "game/player/quolt_player_controller.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/clock/clock.h"
#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/storage/key_value_store.h"
#include "game/core/data_assets.h"
#include "game/core/helper.h"
#include "game/level/quolt_level.h"
#include "game/player/damage_detector.h"
#include "game/player/player_collision.h"
#include "game/player/player_face.h"
#include "game/player/player_input.h"
#include "game/player/player_legs.h"
#include "game/player/player_movement.h"
#include "game/player/player_particles.h"
#include "game/player/player_size.h"
#include "game/player/player_sound.h"
#include "game/player/player_spring.h"

namespace game {

namespace {
// The controllers share this one key, so an advert limit set by one figure's death also holds back
// those of the others.
constexpr const char* kDeadAdsTimeCheck = "DeadAdsTimeCheck";
}

// The hook lives in a static, one for all figures, and is installed by assigning through the
// returned reference.
std::function<void()>& QuoltPlayerController::AdvertShowHook() {
  static std::function<void()> hook;
  return hook;
}

engine::Vec3 QuoltPlayerController::PlayerPos() const { return transform().position(); }

void QuoltPlayerController::Awake() {
  engine::GameObject& go = gameObject();
  // 1. parts of the figure's own object
  component_AudioSource = go.GetComponent<engine::AudioSource>();
  component_Collider = go.GetComponent<engine::CircleCollider2D>();
  component_Rigidbody = go.GetComponent<engine::Rigidbody2D>();
  component_Animator = go.GetComponent<engine::Animator>();
  component_ImpulseSource = go.GetComponent<engine::CameraShakeSource>();
  component_Input = go.GetComponent<PlayerInput>();
  // 2. the added components, in this order
  component_Legs = go.AddComponent<PlayerLegs>();
  component_Sound = go.AddComponent<PlayerSound>();
  component_Move = go.AddComponent<PlayerMovement>();
  component_Particles = go.AddComponent<PlayerParticles>();
  component_PlayerCollision = go.AddComponent<PlayerCollision>();
  component_PlayerSize = go.AddComponent<PlayerSize>();
  component_PlayerSpring = go.AddComponent<PlayerSpring>();
  // 3. parts of the main body object
  if (engine::GameObject* body = mainFigureTransform.get()) {
    // mainFigureTransform must be set before Awake, because these two lookups are not repeated
    // later.
    component_DamageDetector = body->GetComponent<DamageDetector>();
    mainFigureRenderer = body->GetComponent<engine::SpriteRenderer>();
  } else {
    engine::Log::Warning("QuoltPlayerController '" + go.name + "': mainFigureTransform not set");
  }
  // 4. the controller of every component and of the input
  component_Legs->SetPlayer_MainController(this);
  component_Sound->SetPlayer_MainController(this);
  component_Move->SetPlayer_MainController(this);
  component_Particles->SetPlayer_MainController(this);
  component_PlayerCollision->SetPlayer_MainController(this);
  component_PlayerSize->SetPlayer_MainController(this);
  component_PlayerSpring->SetPlayer_MainController(this);
  if (PlayerInput* input = component_Input.get()) input->SetPlayer_MainController(this);
  // 5. landings go to the movement
  engine::Handle<PlayerMovement> move = component_Move;
  // The callback holds a handle instead of a pointer and checks it at each landing, so a destroyed
  // movement component is skipped.
  component_PlayerCollision->AddEventToLand([move] {
    if (PlayerMovement* m = move.get()) m->PlayerLandedMethod();
  });
}

void QuoltPlayerController::Start() {
  levelStartPosition = transform().position();
  FindLevelReference();
  // The components are used without null checks from here on because Awake has added them and
  // given them their controller.
  component_PlayerSize->InitialSizeSetup();
  engine::Transform* feetR = feetR_Transform ? &feetR_Transform->transform() : nullptr;
  engine::Transform* feetL = feetL_Transform ? &feetL_Transform->transform() : nullptr;
  component_Legs->SetupLegsReferencesFromMain(LegR_LineRenderer.get(), LegL_LineRenderer.get(), feetR, feetL);
  component_Move->RestoreMove();
}

void QuoltPlayerController::FixedUpdate() {
  // A figure's body never sleeps: a sleeping body would miss harmful areas and
  // ground that appear or move into it while it stands still.
  if (engine::Rigidbody2D* body = component_Rigidbody.get())
    if (body->IsSleeping()) body->WakeUp();
  // There is no alive check here, so detection is also called while the figure is dead.
  if (PlayerCollision* collision = component_PlayerCollision.get()) collision->DetectCollisions();
}

void QuoltPlayerController::Update() {
  // Comes before the alive check, so the legs are also updated between a death and the return.
  if (PlayerLegs* legs = component_Legs.get()) legs->CheckLegsPositions(player_isFacingRight);
  if (!player_isAlive) return;
  if (PlayerSpring* spring = component_PlayerSpring.get()) spring->UpdatePlayerSpring();
  UpdateDashSmoke();
  GoalShortcut();
}

void QuoltPlayerController::UpdateDashSmoke() {
  engine::ParticleSystem* smoke = particle_dashSmoke.get();
  engine::Rigidbody2D* body = component_Rigidbody.get();
  if (!smoke || !body) return;
  // Sliding means moving sideways faster than 0.1 in either direction without steering.
  const bool sliding = std::fabs(body->velocity().x) > 0.1f && !player_isMoving;
  // Only starting needs the ground. A figure that slides off an edge keeps its smoke until it
  // slows down or steers.
  if (sliding && !smoke->isPlaying() && player_isGrounded) {
    smoke->Play();
  } else if (!sliding && smoke->isPlaying()) {
    smoke->Stop();
  }
}

void QuoltPlayerController::GoalShortcut() {
  // The key first: the search for the goal runs only on the frame it is pressed.
  const engine::Keyboard* keyboard = engine::InputSystem::Instance().keyboard();
  if (!keyboard || !keyboard->WasPressedThisFrame("leftCtrl")) return;
  engine::GameObject* goal = engine::GameObject::Find("FinalObject");
  if (!goal) return;
  engine::Log::Info("Hora de auto ganar el juego");
  transform().SetPosition(goal->transform().position() + engine::Vec3{0, 1.0f, 0});
}

void QuoltPlayerController::SetFocusOnCharacter() {
  player_isActive = true;
  QuoltLevel::RecenterCameraSystem(&gameObject());
  // An earlier routine must be stopped first, or its end would hide the arrow too soon: with focus
  // given at 0 s and again at 1.5 s, the arrow would go at 2 s instead of 3.5 s.
  StopCoroutine(focusRutine);
  focusRutine = StartCoroutine(FocusEnumerator());
}

void QuoltPlayerController::ReleaseCharacter() {
  player_isActive = false;
  StopCoroutine(focusRutine);
  // The stopped routine no longer reaches its own last step, so the arrow has to be switched off
  // here.
  if (engine::Animator* arrow = arrowAnimator.get()) arrow->SetBool(arrowAnimatorBoolName, false);
}

engine::Routine QuoltPlayerController::FocusEnumerator() {
  if (engine::Animator* arrow = arrowAnimator.get()) arrow->SetBool(arrowAnimatorBoolName, true);
  co_await engine::WaitForSeconds{2.0f};
  // The animator is fetched again because it may have been destroyed during the wait.
  if (engine::Animator* arrow = arrowAnimator.get()) arrow->SetBool(arrowAnimatorBoolName, false);
}

void QuoltPlayerController::SetTransformParent(engine::Transform* parentTransform) {
  // Does nothing when the parent is already the right one, so repeated calls are cheap.
  if (transform().parent() != parentTransform) transform().SetParent(parentTransform, true);
}

void QuoltPlayerController::ReleaseParentFromScene() {
  if (transform().parent() != nullptr) transform().SetParent(nullptr, true);
}

void QuoltPlayerController::DestroyQuoltPlayerLife() {
  // Further hits on a dead figure are ignored, so they neither restart the sequence nor count as
  // more deaths.
  if (!player_isAlive) return;
  // The figure is alive again half a second before the old routine ends. A new death in that gap
  // must cancel it, or it would give legs and movement back to a dead figure.
  StopCoroutine(RestoreRutine);
  RestoreRutine = StartCoroutine(DeadAndRestoreRutine());
  QuoltLevel::AddDead();
}

// Timeline from the death: at 0 s the figure is hidden and its sounds play, at 2 s its size is
// reset, at 3 s it is moved, shown and alive, and at 3.5 s legs and movement return.
engine::Routine QuoltPlayerController::DeadAndRestoreRutine() {
  // 1.
  AdsCheck();
  // 2.
  const bool wasActive = player_isActive;
  // 3.
  if (engine::Rigidbody2D* body = component_Rigidbody.get()) {
    // Clearing the speed and making the body kinematic holds it in place, out of reach of gravity
    // and forces, until the return.
    body->SetVelocity({0, 0});
    body->SetIsKinematic(true);
  }
  player_isAlive = false;
  if (PlayerLegs* legs = component_Legs.get()) legs->DestroyLegs();
  ShowBody(false);
  if (PlayerSound* sound = component_Sound.get()) {
    sound->PlayPlayerSoundByID(PlayerSoundsEnum::dead);
    sound->PlayPlayerSoundByID(PlayerSoundsEnum::pop, 0.5f);
  }
  if (PlayerMovement* move = component_Move.get()) move->CancelAnySpeed();
  if (engine::ParticleSystem* p = particle_dead.get()) p->Play();
  // 4. - 5.
  co_await engine::WaitForSeconds{2.0f};
  // Done while the body is still hidden, so the jump in size is not seen.
  if (PlayerSize* size = component_PlayerSize.get()) size->ForceSize(BodyScales::Normal);
  // 6. - 7.
  co_await engine::WaitForSeconds{1.0f};
  ShowBody(true);
  if (QuoltLevel::QuoltPlayerSceneData* data = QuoltLevel::GetPlayerLevelData(this)) {
    // The move happens before the body is made dynamic again, so physics resumes at the
    // checkpoint.
    transform().SetPosition(data->CheckpointPos());
  }
  // Without scene data the figure comes back where it died.
  if (engine::Rigidbody2D* body = component_Rigidbody.get()) body->SetIsKinematic(false);
  player_isAlive = true;
  // Only a figure that was being steered when it died takes back the camera and arrow.
  if (wasActive) SetFocusOnCharacter();
  // 8. - 9.
  co_await engine::WaitForSeconds{0.5f};
  if (PlayerLegs* legs = component_Legs.get()) legs->RestoreLegs();
  if (PlayerMovement* move = component_Move.get()) move->RestoreMove();
}

// Each renderer gets the same value, so one reached by more than one of these routes is just set
// again.
void QuoltPlayerController::ShowBody(bool shown) {
  // The body is more than its main sprite: the pelvis carries the body's rim and the main body
  // carries the face. A dead figure shows none of them, only its death particles.
  if (engine::SpriteRenderer* r = mainFigureRenderer.get()) r->SetEnabled(shown);
  if (engine::GameObject* pelvis = pelvisBone.get())
    for (engine::SpriteRenderer* r : pelvis->GetComponents<engine::SpriteRenderer>()) r->SetEnabled(shown);
  if (engine::GameObject* body = mainFigureTransform.get())
    for (engine::SpriteRenderer* r : body->GetComponentsInChildren<engine::SpriteRenderer>(true)) r->SetEnabled(shown);
}

void QuoltPlayerController::AdsCheck() {
  // Outside the editor a random draw below 0.5 skips the advert. In the editor the draw is not
  // made, so the time limit is checked on each death.
  if (!Helper::IsEditor() && engine::Random::Value() < 0.5f) return;
  const std::string stored = engine::Prefs::GetString(kDeadAdsTimeCheck, "");
  if (stored.empty()) {
    ShowAdsAndSetTimeLimit();
    return;
  }
  const std::optional<engine::DateTime> limit = engine::DateTime::ParseStamp(stored);
  if (!limit) {
    // Unreadable stamp (the time format changed): treat it as expired and write a fresh one.
    engine::Log::Warning("DeadAdsTimeCheck ilegible: '" + stored + "'");
    ShowAdsAndSetTimeLimit();
    return;
  }
  // With a limit of 12:01:00, a death at 12:00:30 shows nothing, while one at exactly 12:01:00
  // already passes.
  if (engine::Clock::Now() < *limit) {
    engine::Log::Warning("Muy pronto para mostrar ads, limitado por tiempos");
    return;
  }
  ShowAdsAndSetTimeLimit();
}

// Checks neither the random draw nor the stored limit, so a direct call takes effect at once. The
// new limit is written in the editor and without a hook too.
void QuoltPlayerController::ShowAdsAndSetTimeLimit() {
  if (Helper::IsEditor()) {
    engine::Log::Warning("MUESTRA DE ADS, IGNORADOS DESDE EDITOR");
  } else if (AdvertShowHook()) {
    // The first brackets fetch the hook, the second call it.
    AdvertShowHook()();
  }
  // With its date: a limit written at 23:59 is not read as already past, nor yesterday's as today's.
  engine::Prefs::SetString(kDeadAdsTimeCheck, engine::Clock::Now().AddMinutes(1).ToString());
}

}  // namespace game
