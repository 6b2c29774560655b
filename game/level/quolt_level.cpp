/*
 * Runs one level through a single live controller that static calls reach by a handle. Level
 * objects register once and leave three callbacks each, and color, freeze and interact calls fan
 * out through those lists. Awake claims the instance, Start launches a coroutine that fills the
 * figure table, and only when that ends does the clock in Update begin to count. Figure switching
 * walks the table by index, while checkpoint calls look a row up by its figure. Without a live
 * controller, static getters answer zero, false or null and static actions change nothing.
 */
#include "game/level/quolt_level.h"

#include <string>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/core/game_elements.h"
#include "game/core/game_manager.h"
#include "game/level/checkpoint.h"
#include "game/level/level_camera.h"
#include "game/level/level_sound.h"
#include "game/player/quolt_player_controller.h"

namespace game {

engine::Handle<QuoltLevel> QuoltLevel::instance_;

namespace {
QuoltLevel* Level() { return QuoltLevel::instance(); }
// The runtime that already carries the unload hook. It outlives single levels, so each new
// controller can tell that the hook is in place.
engine::Runtime* hookedRuntime = nullptr;
}  // namespace

// ---- scene data of one figure ----

QuoltLevel::QuoltPlayerSceneData::QuoltPlayerSceneData(QuoltPlayerController* player) : _playerComponent(player) {}

// Falls back in steps: live checkpoint, then the figure's start position, then a zero vector when
// both handles are empty.
engine::Vec3 QuoltLevel::QuoltPlayerSceneData::CheckpointPos() const {
  if (Checkpoint* cp = _lastCheckpoint.get()) return cp->transform().position();
  // No checkpoint at all: where the figure stood when the level started. (Where it died may be
  // inside a harmful area, and it would die there again and again.)
  if (QuoltPlayerController* pj = _playerComponent.get()) return pj->LevelStartPosition();
  return {};
}

// The old checkpoint is told first, while its handle is still held; after the assignment nothing
// here could reach it.
void QuoltLevel::QuoltPlayerSceneData::SetNewCheckpoint(Checkpoint* newCheckpoint) {
  if (Checkpoint* old = _lastCheckpoint.get()) old->RemovePlayer(_playerComponent.get());
  _lastCheckpoint = newCheckpoint;
}

// ---- static hub ----

void QuoltLevel::ResetStatics() { instance_.reset(); }

// Awake calls this for every controller, so the pointer check keeps a second level in the same
// runtime from adding the hook again. A different runtime gets its own hook.
void QuoltLevel::InstallUnloadHook(engine::Runtime& runtime) {
  if (hookedRuntime == &runtime) return;
  hookedRuntime = &runtime;
  runtime.AddSceneUnloadHook([] { QuoltLevel::ResetStatics(); });
}

// Like the three mask getters below, answers 0, a mask with no layer bit set, when there is no
// level or its masks were not assigned.
std::uint32_t QuoltLevel::LevelGroundLayerMask() {
  QuoltLevel* l = Level();
  return l && l->levelLayerMasks ? l->levelLayerMasks->levelGroundLayerMask : 0;
}
std::uint32_t QuoltLevel::LevelPlayerLayerMask() {
  QuoltLevel* l = Level();
  return l && l->levelLayerMasks ? l->levelLayerMasks->levelPlayerLayerMask : 0;
}
std::uint32_t QuoltLevel::LevelPlatformLayerMask() {
  QuoltLevel* l = Level();
  return l && l->levelLayerMasks ? l->levelLayerMasks->levelPlatformLayerMask : 0;
}
std::uint32_t QuoltLevel::LevelOnlyGroundLayerMask() {
  QuoltLevel* l = Level();
  return l && l->levelLayerMasks ? l->levelLayerMasks->levelOnlyGroundLayerMask : 0;
}
int QuoltLevel::CollectedCoins() { return Level() ? Level()->collectedCoins : 0; }
int QuoltLevel::TotalDeads() { return Level() ? Level()->_totalDeads : 0; }
int QuoltLevel::TotalChanges() { return Level() ? Level()->_totalChanges : 0; }
bool QuoltLevel::CanChangeFigure() { return Level() && Level()->canChangeFigure; }
void QuoltLevel::SetCanChangeFigure(bool value) {
  if (QuoltLevel* l = Level()) l->canChangeFigure = value;
}
bool QuoltLevel::GameIsFreezed() { return Level() && Level()->gameIsFreezed; }
float QuoltLevel::GetLevelTime() { return Level() ? Level()->levelTime : 0.0f; }
QuoltLevelAudio* QuoltLevel::LevelAudio() { return Level() ? Level()->levelAudio.get() : nullptr; }
QuoltLevelHud* QuoltLevel::HudCanvas() { return Level() ? Level()->hudCanvas.get() : nullptr; }
engine::FollowCamera* QuoltLevel::VirtualCameraComponent() {
  return Level() ? Level()->mainCameraComponent.get() : nullptr;
}

void QuoltLevel::AddCoinsToPlayer(int coinsNumber) {
  QuoltLevel* l = Level();
  if (!l) return;
  // The sum changes before the HUD is told, because the HUD reads the count back through
  // CollectedCoins().
  l->collectedCoins += coinsNumber;
  if (QuoltLevelHud* hud = l->hudCanvas.get()) hud->UpdateCoinsText();
}

void QuoltLevel::AddDead() {
  if (QuoltLevel* l = Level()) l->_totalDeads += 1;
}

void QuoltLevel::AddChange() {
  if (QuoltLevel* l = Level()) l->_totalChanges += 1;
}

void QuoltLevel::SetGameFreezeState(bool status) {
  QuoltLevel* l = Level();
  if (!l || l->FreezeGame.empty()) return;
  // Walks a copy of the list, so a subscriber that registers another object meanwhile cannot
  // invalidate the loop; the newcomer is first called at the next broadcast. The flag changes
  // after the loop, so inside a hook GameIsFreezed() still gives the previous state.
  for (auto& subscriber : std::vector<FreezeEvent>(l->FreezeGame)) subscriber(status);
  l->gameIsFreezed = status;
}

void QuoltLevel::PlayerInteract() {
  QuoltLevel* l = Level();
  if (!l || l->PlayerInteractEvent.empty()) return;
  for (auto& subscriber : std::vector<PopEvent>(l->PlayerInteractEvent)) subscriber();
}

// Works only for figures that already have a row in the table; for others it logs a warning and
// leaves all checkpoints as they were.
void QuoltLevel::UpdateCheckpoint(QuoltPlayerController* playerRef, Checkpoint* newCheckpoint) {
  QuoltLevel* l = Level();
  QuoltPlayerSceneData* data = l ? l->FindSceneData(playerRef) : nullptr;
  if (!data) {
    engine::Log::Warning("No existe el pj en el diccionario");
    return;
  }
  data->SetNewCheckpoint(newCheckpoint);
}

// The pointer stays owned by the table. Rows hold their data through unique_ptr, so it remains
// valid when the table grows; callers must handle null for an unknown figure.
QuoltLevel::QuoltPlayerSceneData* QuoltLevel::GetPlayerLevelData(QuoltPlayerController* playerRef) {
  QuoltLevel* l = Level();
  QuoltPlayerSceneData* data = l ? l->FindSceneData(playerRef) : nullptr;
  if (!data) engine::Log::Error("No existe el pj en el diccionario");
  return data;
}

void QuoltLevel::SwitchTriggerEvent(ColorCubeColor newColor) {
  QuoltLevel* l = Level();
  if (!l) return;
  l->ChangeAllCubesInWorldByColor(newColor);
  PlayLevelClip(GameElements::ObjSfx()->obj_Switch, "obj_Switch");
}

void QuoltLevel::FigureCycle(bool forced) {
  if (QuoltLevel* l = Level()) l->FigureCycleOnInstance(forced);
}

// ---- instance ----

QuoltLevel::PlayersTable& QuoltLevel::InitializateDictionary() {
  // Created on first use, so callers that come before the start routine find an empty table
  // instead of none.
  if (!_playersDict) _playersDict.emplace();
  return *_playersDict;
}

QuoltLevel::QuoltPlayerSceneData* QuoltLevel::FindSceneData(QuoltPlayerController* playerRef) {
  // The handle of a destroyed figure also reads as null, so without this check a null argument
  // could match such a row.
  if (!playerRef) return nullptr;
  for (auto& [pj, data] : InitializateDictionary())
    if (pj.get() == playerRef) return data.get();
  return nullptr;
}

// Null before the first focus, when the index is still -1, and also when the figure in the current
// row has been destroyed.
QuoltPlayerController* QuoltLevel::CurrentFigure() const {
  if (!_playersDict || currentFigureIndex < 0 || currentFigureIndex >= static_cast<int>(_playersDict->size()))
    return nullptr;
  return (*_playersDict)[static_cast<size_t>(currentFigureIndex)].first.get();
}

// Adds one entry to each of the three broadcast lists. Nothing filters repeats, so an object must
// register once or it is called twice per broadcast.
void QuoltLevel::AddObjectToManager(QuoltObject* quoltObj) {
  if (!quoltObj) return;
  engine::Handle<QuoltObject> obj(quoltObj);
  quoltObjects.push_back(obj);
  // A subscriber whose object is gone is skipped: a destroyed object is never touched.
  ChangeColorInMap.push_back([obj](ColorCubeColor c) {
    if (QuoltObject* o = obj.get()) o->SetGlobalColorValue(c);
  });
  FreezeGame.push_back([obj](bool f) {
    if (QuoltObject* o = obj.get()) o->SetGlobalFreeze(f);
  });
  PlayerInteractEvent.push_back([obj] {
    if (QuoltObject* o = obj.get()) o->PlayerInteract();
  });
}

void QuoltLevel::Awake() {
  if (engine::Runtime* rt = engine::Runtime::TryCurrent()) InstallUnloadHook(*rt);
  if (!levelLayerMasks) engine::Log::Error("SE NECESITA REFERENCIAR EL OBJETO DE LAYERS MASK DENTRO DEL LEVEL");
  // The first controller keeps the instance. A later one marks itself and requests its own
  // destruction; the mark stops Start from launching a second start routine if it still runs.
  if (!instance_) {
    instance_ = this;
  } else if (instance_.get() != this) {
    isDuplicate = true;
    engine::GameObject::Destroy(&gameObject());
  }
}

void QuoltLevel::Start() {
  if (isDuplicate) return;
  // The objects' and the panels' sounds are made while the level loads, not
  // on the frame of the first pickup or figure change.
  GameElements::ObjSfx();
  GameElements::UiSfx();
  startRutine = StartCoroutine(StartEnumerator());
}

void QuoltLevel::OnDestroy() {
  // Only the holder clears the handle, so a duplicate being destroyed leaves the real controller
  // in place.
  if (instance_.get() == this) instance_.reset();
}

void QuoltLevel::Update() {
  if (gameIsRunning) levelTime += engine::Time::deltaTime();
}

engine::Routine QuoltLevel::StartEnumerator() {
  // By the end of one frame and one physics step every object of the scene has
  // run its Start and registered.
  co_await engine::NextFrame{};
  co_await engine::WaitForFixedUpdate{};

  // Uses the scene's own level number, so it does not depend on the correction below.
  if (QuoltLevelHud* hud = hudCanvas.get()) hud->CheckButtonActivation(_levelInt);

  // The scene wins: with _levelInt 3 and a manager still at 1, the manager is set to 3.
  if (GameManager::CurrentLevel() != _levelInt) {
    engine::Log::Warning("Nivel de gamemanager no corresponde a la scena '" + std::to_string(_levelInt) +
                         "' fue reasignado, la scena se cargo sin el main menu?");
    GameManager::SetCurrentLevel(_levelInt);
  }

  PlayersTable& table = InitializateDictionary();
  for (const LevelFigureData& entry : _levelFigures) {
    QuoltPlayerController* pj = entry.pj.get();
    if (!pj) {
      engine::Log::Info("No se asigno en el isnpector un pj");
      continue;
    }
    if (FindSceneData(pj)) {
      engine::Log::Warning("'" + pj->gameObject().name +
                           "' appears twice among the level's figures; the second entry is skipped");
      continue;
    }
    // The row must exist before the checkpoint is claimed, since UpdateCheckpoint refuses a figure
    // without one.
    table.emplace_back(engine::Handle<QuoltPlayerController>(pj), std::make_unique<QuoltPlayerSceneData>(pj));
    if (Checkpoint* cp = entry.startCheckpoint.get())
      cp->SetMainCheckpointValue(pj);
    else
      engine::Log::Info("No se asigno en el isnpector un checkpoint inicial para pj " + pj->gameObject().name);
  }

  // Counts accepted rows, not authored entries: two entries with one unassigned give one row, and
  // switching is turned off.
  if (table.size() <= 1) canChangeFigure = false;

  activeColor = startColor;
  ChangeAllCubesInWorldByColor(startColor);

  // Forced, because a level with one figure has just turned switching off and still needs its
  // figure focused.
  FigureCycleOnInstance(true);

  if (QuoltLevelHud* hud = hudCanvas.get()) hud->UpdateCoinsText();
  gameIsRunning = true;
}

void QuoltLevel::ChangeAllCubesInWorldByColor(ColorCubeColor switchColor) {
  // Stored before the broadcast and even without subscribers, so a hook that reads ActiveColor()
  // sees the new color.
  activeColor = switchColor;
  if (ChangeColorInMap.empty()) {
    engine::Log::Info("No hay objetos relacionados con el cambio de color");
    return;
  }
  for (auto& subscriber : std::vector<ColorSwitchEvent>(ChangeColorInMap)) subscriber(switchColor);
}

void QuoltLevel::FigureCycleOnInstance(bool forced) {
  // Forced calls pass even while switching is off.
  if (!canChangeFigure && !forced) return;
  PlayersTable& table = InitializateDictionary();
  // A level without figures has nobody to focus; the start routine still ends.
  if (table.empty()) return;
  PlayLevelClip(GameElements::UiSfx()->changeFigure, "changeFigure");
  const int count = static_cast<int>(table.size());
  int i = currentFigureIndex;
  if (i != -1 && i < count)
    if (QuoltPlayerController* current = table[static_cast<size_t>(i)].first.get()) current->ReleaseCharacter();
  // Steps forward and wraps round. With three figures, -1 gives 0, 0 gives 1 and 2 gives 0; with a
  // single figure, 0 gives 0, so it is released and focused again.
  int next = i + 1 < count ? i + 1 : 0;
  if (QuoltPlayerController* pj = table[static_cast<size_t>(next)].first.get()) pj->SetFocusOnCharacter();
  // Written after the focus call, so CurrentFigure() still names the previous figure while the new
  // one takes focus.
  currentFigureIndex = next;
  // The opening focus counts too, so a level with figures begins with one change.
  AddChange();
}

void QuoltLevel::RecenterCameraSystem(engine::GameObject* target) {
  QuoltLevel* l = Level();
  if (!l || !target) return;
  // Kept as a handle, so CameraTarget() reads null once the followed object is destroyed.
  l->cameraTarget = target;
  FollowLevelCamera(l->mainCameraComponent.get(), target);
}

}  // namespace game
