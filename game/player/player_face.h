#pragma once
// A figure's face: two eyes with pupils (and the mask that clips them), a mouth, the
// expression of each, random glances every 1 to 4 seconds, and the look ahead and down
// while the figure walks.
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/time/routine.h"
#include "game/core/quolt_player_data.h"
#include "game/player/quolt_player_component.h"

namespace engine {
class GameObject;
}

namespace game {

class PlayerFace : public QuoltPlayerComponent {
 public:
  using FacialExpressions = QuoltPlayerData::FacialExpressions;

  // Authored with the figure.
  QuoltPlayerData::EyeSpritesGroup eyeHappy;
  QuoltPlayerData::EyeSpritesGroup eyeAngry;
  QuoltPlayerData::EyeSpritesGroup eyeSad;
  QuoltPlayerData::MouthSpritesGroup mouthHappy;
  QuoltPlayerData::MouthSpritesGroup mouthAngry;
  QuoltPlayerData::MouthSpritesGroup mouthAfraid;
  QuoltPlayerData::MouthSpritesGroup mouthSad;
  float minPupilSize = 0.1f;
  float maxPupilSize = 0.5f;
  float pupilScale = 0.5f;
  float minFaceSize = 0.5f;
  float maxFaceSize = 2.0f;
  float faceScale = 1.0f / 3.0f;
  FacialExpressions eyeExpression = FacialExpressions::Happy;
  FacialExpressions mouthExpression = FacialExpressions::Happy;
  QuoltPlayerData::EyeComponentsGroup eyeComponents;
  QuoltPlayerData::MouthComponentsGroup mouthComponents;
  engine::Handle<engine::GameObject> faceTransform;
  engine::Handle<engine::GameObject> pupilTransformR;
  engine::Handle<engine::GameObject> pupilTransformL;
  float maxDirection = 0.1f;

  float PupilSize() const { return minPupilSize + pupilScale * (maxPupilSize - minPupilSize); }
  float FaceSize() const { return minFaceSize + faceScale * (maxFaceSize - minFaceSize); }
  engine::Vec3 EyeDirection() const { return eyeDirectionDebug; }

  // Look ahead and down; random glances come back 2 s after the last call.
  void SetLookDirectionForced(bool isFacingRight);
  // Sad eyes and mouth until the next expression change.
  void SetRockFaceState();
  // Angry eyes and mouth for 1 s, then happy.
  void SetTemporalAngryState();
  // Stops the running look routine and starts the next glance 1 to 4 s from now.
  void ChangeLookDirection();

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine SetFaceRutine(FacialExpressions eyes, FacialExpressions mouth, float delay);
  engine::Routine UpdateLookDIrection(float delay);
  void ApplyFace();
  const QuoltPlayerData::EyeSpritesGroup& EyeImages() const;
  const QuoltPlayerData::MouthSpritesGroup& MouthImages() const;

  engine::Vec3 eyeDirectionDebug{};
  engine::RoutineHandle faceChangeRutine;
  engine::RoutineHandle changeLookRutine;
};

}  // namespace game
