#pragma once
// The level controller: the hub of a running level. It owns the figure table
// (each figure with its last checkpoint), the steered figure, the active color,
// the freeze state, the level statistics and the three broadcasts to the
// registered level objects. One per level scene, reached through the static
// `instance`; nearly every operation is static and acts on that instance.
//
// Level start: every registering object subscribes in its Start; the start
// routine then waits one frame and one physics step, introduces the HUD
// buttons, corrects the game manager's level number, builds the figure table
// and claims the start checkpoints, broadcasts the start color, focuses the
// first figure, shows the coin count and starts the level clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"
#include "game/core/data_assets.h"
#include "game/core/quolt.h"
#include "game/level/quolt_object.h"

namespace engine {
class FollowCamera;
class GameObject;
class Runtime;
}  // namespace engine

namespace game {

class Checkpoint;
class QuoltPlayerController;

// Marks the level's audio object.
class QuoltLevelAudio : public engine::Behaviour {};

// What the level needs of its HUD. The level's HUD (Hud_Manager) derives from it.
class QuoltLevelHud : public engine::Behaviour {
 public:
  // The coin counter shows QuoltLevel::CollectedCoins().
  virtual void UpdateCoinsText() = 0;
  // For the buttons jump, grow, shrink and change, in this order: the button's
  // CheckButtonActivation(actualLevel) (introduced when its unlock level < actualLevel).
  virtual void CheckButtonActivation(int actualLevel) = 0;
  // The completion sequence (the goal object calls it).
  virtual void ShowCompletedHud() {}
  // Screen rectangles (pixels, y down) that the on-screen controls cover now, one per
  // group of controls; empty while they are hidden. The level camera keeps the steered
  // figure out of them.
  virtual std::vector<engine::Rect> ControlAreasOnScreen() const { return {}; }
};

class QuoltLevel : public engine::Behaviour {
 public:
  using ColorCubeColor = Quolt::ColorCubeColor;

  struct LevelFigureData {
    engine::Handle<QuoltPlayerController> pj;
    engine::Handle<Checkpoint> startCheckpoint;
  };

  class QuoltPlayerSceneData {
   public:
    explicit QuoltPlayerSceneData(QuoltPlayerController* player);
    QuoltPlayerController* PlayerComponent() const { return _playerComponent.get(); }
    Checkpoint* LastCheckpoint() const { return _lastCheckpoint.get(); }
    // World position of the last checkpoint's object. With no checkpoint at all
    // the figure comes back where it stood when the level started.
    engine::Vec3 CheckpointPos() const;
    // The old checkpoint drops the figure's flag; the new one becomes the last.
    void SetNewCheckpoint(Checkpoint* newCheckpoint);

   private:
    engine::Handle<QuoltPlayerController> _playerComponent;
    engine::Handle<Checkpoint> _lastCheckpoint;
  };

  // Broadcasts: ordered lists of callbacks, called in subscription order.
  using ColorSwitchEvent = std::function<void(ColorCubeColor activeColor)>;
  using FreezeEvent = std::function<void(bool isFreezed)>;
  using PopEvent = std::function<void()>;

  // ---- authored on the level object ----
  int _levelInt = 1;
  std::vector<LevelFigureData> _levelFigures;
  ColorCubeColor startColor = ColorCubeColor::Blue;
  std::optional<QuoltLayerMasks> levelLayerMasks;
  engine::Handle<engine::FollowCamera> mainCameraComponent;
  engine::Handle<QuoltLevelAudio> levelAudio;
  engine::Handle<QuoltLevelHud> hudCanvas;

  // ---- the static hub ----
  static QuoltLevel* instance() { return instance_.get(); }
  // Forgets the controller (scene unload, tests). Installed as a scene-unload hook
  // of the runtime the first controller is created in.
  static void ResetStatics();
  static void InstallUnloadHook(engine::Runtime& runtime);

  static std::uint32_t LevelGroundLayerMask();
  static std::uint32_t LevelPlayerLayerMask();
  static std::uint32_t LevelPlatformLayerMask();
  static std::uint32_t LevelOnlyGroundLayerMask();
  static int CollectedCoins();
  static int TotalDeads();
  static int TotalChanges();
  static bool CanChangeFigure();
  static void SetCanChangeFigure(bool value);
  static bool GameIsFreezed();
  static float GetLevelTime();
  static QuoltLevelAudio* LevelAudio();
  static QuoltLevelHud* HudCanvas();
  static engine::FollowCamera* VirtualCameraComponent();

  static void AddCoinsToPlayer(int coinsNumber);
  static void AddDead();
  static void AddChange();
  static void SetGameFreezeState(bool status);
  static void PlayerInteract();
  static void UpdateCheckpoint(QuoltPlayerController* playerRef, Checkpoint* newCheckpoint);
  static QuoltPlayerSceneData* GetPlayerLevelData(QuoltPlayerController* playerRef);
  static void SwitchTriggerEvent(ColorCubeColor newColor);
  static void RecenterCameraSystem(engine::GameObject* target);
  static void FigureCycle(bool forced);

  // ---- instance ----
  // The figure table in insertion order (created empty on first use).
  using PlayersTable =
      std::vector<std::pair<engine::Handle<QuoltPlayerController>, std::unique_ptr<QuoltPlayerSceneData>>>;
  PlayersTable& PlayersDictionary() { return InitializateDictionary(); }
  void AddObjectToManager(QuoltObject* quoltObj);

  // Run-time state, read-only (tests, HUD).
  const std::vector<engine::Handle<QuoltObject>>& QuoltObjects() const { return quoltObjects; }
  int CurrentFigureIndex() const { return currentFigureIndex; }
  QuoltPlayerController* CurrentFigure() const;
  ColorCubeColor ActiveColor() const { return activeColor; }
  bool GameIsRunning() const { return gameIsRunning; }
  std::size_t ColorSubscribers() const { return ChangeColorInMap.size(); }
  // The object the follow camera was last told to follow.
  engine::GameObject* CameraTarget() const { return cameraTarget.get(); }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine StartEnumerator();
  void ChangeAllCubesInWorldByColor(ColorCubeColor switchColor);
  void FigureCycleOnInstance(bool forced);
  PlayersTable& InitializateDictionary();
  QuoltPlayerSceneData* FindSceneData(QuoltPlayerController* playerRef);

  static engine::Handle<QuoltLevel> instance_;

  std::vector<ColorSwitchEvent> ChangeColorInMap;
  std::vector<FreezeEvent> FreezeGame;
  std::vector<PopEvent> PlayerInteractEvent;
  std::optional<PlayersTable> _playersDict;
  std::vector<engine::Handle<QuoltObject>> quoltObjects;
  int currentFigureIndex = -1;
  int collectedCoins = 0;
  int _totalDeads = 0;
  int _totalChanges = 0;
  ColorCubeColor activeColor = ColorCubeColor::Blue;
  bool canChangeFigure = true;
  bool gameIsFreezed = false;
  bool gameIsRunning = false;
  float levelTime = 0;
  bool isDuplicate = false;
  engine::Handle<engine::GameObject> cameraTarget;
  engine::RoutineHandle startRutine;
};

}  // namespace game
