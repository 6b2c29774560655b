/*
 * Lets one figure at a time claim the spot by standing near it, and shows the claims as coloured
 * flags. Update either watches the figure it holds or scans for a new one; a find starts
 * LoadingEnumerator, which raises _currentLoadingRange frame by frame and ends in
 * SelectCheckpointMethod. That adds the figure to _playerList, reports it to the level and redraws
 * the flags. nearestPlayer switches Update between its two modes, and _playerList, kept in claim
 * order, decides which flag gets which colour.
 */
#include "game/level/checkpoint.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/core/data_assets.h"
#include "game/core/game_elements.h"
#include "game/level/level_sound.h"
#include "game/level/quolt_level.h"
#include "game/player/quolt_player_controller.h"

namespace game {

// ---- flag ----

void Checkpoint_Flag::SetActiveFlag(engine::Color color) {
  if (engine::SpriteRenderer* r = _flagRenderer.get()) r->color = color;
  gameObject().SetActive(true);
}

void Checkpoint_Flag::HideFlag() {
  if (engine::SpriteRenderer* r = _flagRenderer.get()) r->color = engine::Color::Black();
  gameObject().SetActive(false);
}

// ---- checkpoint ----

namespace {

// The figure a collider belongs to: the one on the collider's body object.
QuoltPlayerController* FigureOf(engine::Collider2D* collider) {
  if (!collider) return nullptr;
  // A collider attached to a body counts for the body's object, so colliders on child objects
  // still lead to the figure; one without a body is looked up on its own object.
  engine::GameObject& owner =
      collider->attachedRigidbody() ? collider->attachedRigidbody()->gameObject() : collider->gameObject();
  return owner.GetComponent<QuoltPlayerController>();
}

engine::Color FigureColor(QuoltPlayerController* pj) {
  const Figure* f = pj ? pj->Data_Figure() : nullptr;
  return f ? f->_playerColor : engine::Color::White();
}

}  // namespace

bool Checkpoint::BodyWithin(const QuoltPlayerController* figure, float radius) const {
  for (engine::Collider2D* hit :
       engine::Physics2D::OverlapCircleAll(transform().position().xy(), radius, QuoltLevel::LevelPlayerLayerMask()))
    if (FigureOf(hit) == figure) return true;
  return false;
}

// The floor of 0.1 keeps the query circle from vanishing when triggerArea is authored as 0 or
// negative. The default 0.5 finds figures within 0.5 and holds them within 1.
float Checkpoint::TriggerRadius() const { return std::max(0.1f, triggerArea); }

void Checkpoint::SetCurrentLoadingRange(float value) {
  _currentLoadingRange = std::clamp(value, 0.0f, 1.0f);
  // The circle just mirrors the value; progress is kept in the field, so loading works without
  // one.
  if (FillImage* circle = loadingCircle.get()) circle->SetFillAmount(_currentLoadingRange);
}

std::vector<engine::Handle<QuoltPlayerController>>& Checkpoint::VisualPlayersList() { return _playerList; }

bool Checkpoint::IsLoading() const { return IsRunning(_loadingRutine); }

void Checkpoint::Awake() { animComponent = GetComponent<engine::Animator>(); }

void Checkpoint::Start() {
  FindLevelReference();
  UpdateVisualElements();
  SetCurrentLoadingRange(0);
}

void Checkpoint::Update() {
  if (QuoltPlayerController* held = nearestPlayer.get()) {
    // Held while the figure's body still touches the circle of twice the radius: the same kind
    // of test that found it, so a big figure whose centre stands beyond that distance while its
    // body covers the checkpoint is not dropped every other frame.
    if (!BodyWithin(held, 2 * TriggerRadius()) || !held->Player_isActive()) {
      // The fill stays where it stopped and the next frames drain it at the filling speed: 0.5 at
      // 1.25 per second is gone in 0.4 s.
      nearestPlayer.reset();
      if (_loadingRutine) StopCoroutine(_loadingRutine);
    }
    // Leaves even when the figure was just dropped, so scanning resumes on the next frame. A
    // figure that has finished its claim is still held until it walks off, and no other is picked
    // up meanwhile.
    return;
  }

  if (_currentLoadingRange > 0) SetCurrentLoadingRange(_currentLoadingRange - _fillSpeed * engine::Time::deltaTime());

  const std::vector<engine::Collider2D*> hits = engine::Physics2D::OverlapCircleAll(
      transform().position().xy(), TriggerRadius(), QuoltLevel::LevelPlayerLayerMask());
  for (engine::Collider2D* hit : hits) {
    QuoltPlayerController* pj = FigureOf(hit);
    if (!pj || !pj->Player_isActive()) continue;
    QuoltLevel::QuoltPlayerSceneData* data = QuoltLevel::GetPlayerLevelData(pj);
    // Without this test a figure standing on its own checkpoint would load it again and again.
    if (!data || data->LastCheckpoint() == this) continue;
    // Two running routines would both add to the same fill, so the former one ends first.
    if (_loadingRutine) StopCoroutine(_loadingRutine);
    _loadingRutine = StartCoroutine(LoadingEnumerator(engine::Handle<QuoltPlayerController>(pj)));
    return;
  }
}

engine::Routine Checkpoint::LoadingEnumerator(engine::Handle<QuoltPlayerController> foundPlayer) {
  nearestPlayer = foundPlayer;
  SetCurrentLoadingRange(0);
  while (true) {
    // Tested before adding, so the full circle stays up for a frame before the claim. The clamp in
    // SetCurrentLoadingRange makes the sum stop at exactly 1; at 60 frames per second that takes
    // about 48 steps.
    if (_currentLoadingRange >= 1) {
      PlayLevelClip(GameElements::ObjSfx()->obj_Checkpoint, "obj_Checkpoint");
      SetCurrentLoadingRange(0);
      // The handle reads null if the figure was destroyed during the fill, which then ends without
      // a claim.
      if (QuoltPlayerController* pj = foundPlayer.get()) SelectCheckpointMethod(pj);
      co_return;
    }
    SetCurrentLoadingRange(_currentLoadingRange + _fillSpeed * engine::Time::deltaTime());
    co_await engine::NextFrame{};
  }
}

void Checkpoint::SetMainCheckpointValue(QuoltPlayerController* foundPlayer) { SelectCheckpointMethod(foundPlayer); }

void Checkpoint::SelectCheckpointMethod(QuoltPlayerController* foundPlayer) {
  if (engine::Animator* anim = animComponent.get()) anim->SetTrigger("Text");
  // Appending keeps the earliest claimer at index 0, the main flag's place.
  _playerList.emplace_back(foundPlayer);
  QuoltLevel::UpdateCheckpoint(foundPlayer, this);
  UpdateVisualElements();
}

void Checkpoint::RemovePlayer(QuoltPlayerController* player) {
  auto it = std::find_if(_playerList.begin(), _playerList.end(),
                         [player](const engine::Handle<QuoltPlayerController>& h) { return h.get() == player; });
  if (it == _playerList.end()) return;
  // Erasing keeps the order of the rest: with A and B listed, removing A moves B's colour to the
  // main flag.
  _playerList.erase(it);
  UpdateVisualElements();
}

void Checkpoint::UpdateVisualElements() {
  // Figures destroyed with their objects no longer hold a flag.
  std::erase_if(_playerList, [](const engine::Handle<QuoltPlayerController>& h) { return !h; });
  // Both flags are hidden first, so one whose figure has left the list does not stay lit.
  if (Checkpoint_Flag* f = _mainFlag.get()) f->HideFlag();
  if (Checkpoint_Flag* f = _secondFlag.get()) f->HideFlag();
  if (_playerList.empty()) return;
  if (Checkpoint_Flag* f = _mainFlag.get()) f->SetActiveFlag(FigureColor(_playerList[0].get()));
  if (_playerList.size() >= 2)
    if (Checkpoint_Flag* f = _secondFlag.get()) f->SetActiveFlag(FigureColor(_playerList[1].get()));
  // Further figures get no flag but remain listed, and move up when an earlier one is removed.
  if (_playerList.size() > 2)
    engine::Log::Error("Bajo que ciscunstancia hay mas de 2 player relacionados en un checkpoint?");
}

}  // namespace game
