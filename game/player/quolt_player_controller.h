#pragma once
// The hub of one playable figure: creates and wires the figure's components
// (legs, sound, movement, particles, collision, size, spring; the input is
// placed on the object with the figure), holds the figure's shared state, runs
// the death-and-restore sequence, shows the marker arrow when the figure
// becomes the steered one and makes the figure ride moving platforms.
#include <functional>
#include <memory>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/time/routine.h"
#include "game/core/quolt_player_data.h"
#include "game/level/quolt_object.h"

namespace engine {
class GameObject;
class Transform;
class AudioSource;
class CircleCollider2D;
class Rigidbody2D;
class Animator;
class CameraShakeSource;
class ParticleSystem;
class LineRenderer;
class SpriteRenderer;
}  // namespace engine

namespace game {

struct Figure;
struct PlayerSounds;
class PlayerFace;
class PlayerInput;
class PlayerLegs;
class PlayerSound;
class PlayerMovement;
class PlayerParticles;
class PlayerCollision;
class PlayerSize;
class PlayerSpring;
class DamageDetector;

class QuoltPlayerController : public QuoltObject {
 public:
  using BodyScales = QuoltPlayerData::BodyScales;
  using PlayerSoundsEnum = QuoltPlayerData::PlayerSoundsEnum;

  // --- authored with the figure ---
  BodyScales currentBodyScale = BodyScales::Normal;
  std::shared_ptr<const Figure> data_Figure;
  std::shared_ptr<const PlayerSounds> data_Sounds;
  engine::Handle<engine::ParticleSystem> particle_change;
  engine::Handle<engine::ParticleSystem> particle_dead;
  engine::Handle<engine::ParticleSystem> particle_smokeGround;
  engine::Handle<engine::ParticleSystem> particle_dashSmoke;
  engine::Handle<PlayerFace> faceController;
  engine::Handle<engine::GameObject> pelvisBone;
  engine::Handle<engine::GameObject> mainFigureTransform;
  engine::Handle<engine::LineRenderer> LegR_LineRenderer;
  engine::Handle<engine::LineRenderer> LegL_LineRenderer;
  engine::Handle<engine::GameObject> feetR_Transform;
  engine::Handle<engine::GameObject> feetL_Transform;
  engine::Handle<engine::Animator> arrowAnimator;

  // --- operations ---
  void SetFocusOnCharacter();
  void ReleaseCharacter();
  void DestroyQuoltPlayerLife();
  void FlipFacingDirection() { player_isFacingRight = !player_isFacingRight; }
  void SetTransformParent(engine::Transform* parentTransform);
  void ReleaseParentFromScene();
  void SetGlobalFreeze(bool isFreezed) override { player_isFreezed = isFreezed; }
  void ShowAdsAndSetTimeLimit();

  // --- figure state ---
  engine::Vec3 Player_currentSpeed() const { return player_currentSpeed; }
  void SetPlayer_currentSpeed(engine::Vec3 v) { player_currentSpeed = v; }
  bool Player_isAlive() const { return player_isAlive; }
  void SetPlayer_isAlive(bool v) { player_isAlive = v; }
  bool Player_isGrounded() const { return player_isGrounded; }
  void SetPlayer_isGrounded(bool v) { player_isGrounded = v; }
  bool Player_isFacingRight() const { return player_isFacingRight; }
  void SetPlayer_isFacingRight(bool v) { player_isFacingRight = v; }
  bool Player_isActive() const { return player_isActive; }
  void SetPlayer_isActive(bool v) { player_isActive = v; }
  bool Player_isMoving() const { return player_isMoving; }
  void SetPlayer_isMoving(bool v) { player_isMoving = v; }
  bool Player_isPlatformGrounded() const { return player_isPlatformGrounded; }
  void SetPlayer_isPlatformGrounded(bool v) { player_isPlatformGrounded = v; }
  bool Player_isFreezed() const { return player_isFreezed; }
  void SetPlayer_isFreezed(bool v) { player_isFreezed = v; }
  BodyScales CurrentBodyScale() const { return currentBodyScale; }
  void SetCurrentBodyScale(BodyScales s) { currentBodyScale = s; }

  // --- parts (read-only) ---
  const Figure* Data_Figure() const { return data_Figure.get(); }
  const PlayerSounds* Data_Sounds() const { return data_Sounds.get(); }
  engine::ParticleSystem* Particle_change() const { return particle_change.get(); }
  engine::ParticleSystem* Particle_dead() const { return particle_dead.get(); }
  engine::ParticleSystem* Particle_smokeGround() const { return particle_smokeGround.get(); }
  engine::ParticleSystem* Particle_dashSmoke() const { return particle_dashSmoke.get(); }
  PlayerFace* C_PlayerFace() const { return faceController.get(); }
  engine::GameObject* PelvisBone() const { return pelvisBone.get(); }
  engine::AudioSource* Component_AudioSource() const { return component_AudioSource.get(); }
  engine::CircleCollider2D* Component_Collider() const { return component_Collider.get(); }
  engine::Rigidbody2D* Component_Rigidbody() const { return component_Rigidbody.get(); }
  engine::Animator* Component_Animator() const { return component_Animator.get(); }
  engine::CameraShakeSource* Component_ImpulseSource() const { return component_ImpulseSource.get(); }
  PlayerInput* Component_Input() const { return component_Input.get(); }
  PlayerLegs* Component_Legs() const { return component_Legs.get(); }
  PlayerSound* Component_Sound() const { return component_Sound.get(); }
  PlayerMovement* Component_Move() const { return component_Move.get(); }
  PlayerParticles* Component_Particles() const { return component_Particles.get(); }
  PlayerCollision* Component_PlayerCollision() const { return component_PlayerCollision.get(); }
  PlayerSize* Component_PlayerSize() const { return component_PlayerSize.get(); }
  PlayerSpring* Component_PlayerSpring() const { return component_PlayerSpring.get(); }
  engine::SpriteRenderer* MainFigureRenderer() const { return mainFigureRenderer.get(); }
  DamageDetector* Component_DamageDetector() const { return component_DamageDetector.get(); }
  // World position of the figure's object (its origin, at the bottom of the body circle).
  engine::Vec3 PlayerPos() const;
  // Where the figure stood when the level started (it comes back there when it has no checkpoint).
  engine::Vec3 LevelStartPosition() const { return levelStartPosition; }

  // How a death shows the default advert (set by the advert service when one is installed;
  // empty: nothing is shown, the time limit is still written).
  static std::function<void()>& AdvertShowHook();

  // Name of the marker arrow's boolean parameter.
  static constexpr const char* arrowAnimatorBoolName = "isOn";

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  engine::Routine FocusEnumerator();
  engine::Routine DeadAndRestoreRutine();
  void AdsCheck();
  void UpdateDashSmoke();
  void GoalShortcut();
  // Hides or shows the whole body: the body sprite, the pelvis's rim and the face.
  void ShowBody(bool shown);

  engine::Vec3 levelStartPosition;

  // parts taken from the figure's object and from mainFigureTransform
  engine::Handle<engine::AudioSource> component_AudioSource;
  engine::Handle<engine::CircleCollider2D> component_Collider;
  engine::Handle<engine::Rigidbody2D> component_Rigidbody;
  engine::Handle<engine::Animator> component_Animator;
  engine::Handle<engine::CameraShakeSource> component_ImpulseSource;
  engine::Handle<PlayerInput> component_Input;
  engine::Handle<DamageDetector> component_DamageDetector;
  engine::Handle<engine::SpriteRenderer> mainFigureRenderer;
  // components added at creation
  engine::Handle<PlayerLegs> component_Legs;
  engine::Handle<PlayerSound> component_Sound;
  engine::Handle<PlayerMovement> component_Move;
  engine::Handle<PlayerParticles> component_Particles;
  engine::Handle<PlayerCollision> component_PlayerCollision;
  engine::Handle<PlayerSize> component_PlayerSize;
  engine::Handle<PlayerSpring> component_PlayerSpring;

  engine::Vec3 player_currentSpeed{};
  bool player_isAlive = true;
  bool player_isGrounded = false;
  bool player_isFacingRight = true;
  bool player_isActive = false;
  bool player_isMoving = false;
  bool player_isPlatformGrounded = false;
  bool player_isFreezed = false;
  engine::RoutineHandle RestoreRutine;
  engine::RoutineHandle focusRutine;
};

}  // namespace game
