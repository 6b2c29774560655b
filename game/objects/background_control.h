#pragma once
// The level's (and the main menu's) backdrop: a stack of tiled images on a UI
// canvas behind the scene, moved every frame to give depth.
//
// Per layer (BackgroundImageObject, authored):
//   rectTransform                 the layer's rectangle; its anchored position when
//                                 the level starts is the rest position
//   imageComponent                the tiled image; only uvRect.x is scrolled
//   parallaxMultiplierHorizontal  texture scroll per unit of horizontal camera
//                                 travel, times 0.1
//   parallaxMultiplierVertical    downward shift per unit of upward camera travel
//   moveMutiplier                 texture scroll per second (haveMovement layers)
//   haveMovement                  scroll with time instead of with the camera
// On the control: backgroundObjects (layers, drawn in array order) and
// isMainMenuBackground (the menu camera does not travel: the offset is (1, 1)).
// Textures must wrap horizontally for the scroll to look continuous.
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class Camera;
class RectTransform;
class UIImage;
}  // namespace engine

namespace game {

class BackgroundControl : public engine::Behaviour {
 public:
  struct BackgroundImageObject {
    engine::Handle<engine::RectTransform> rectTransform;
    engine::Handle<engine::UIImage> imageComponent;
    float parallaxMultiplierHorizontal = 0;
    float parallaxMultiplierVertical = 0;
    float moveMutiplier = 0;
    bool haveMovement = false;
    engine::Vec3 initialPosition{};  // recorded at Start
  };

  std::vector<BackgroundImageObject> backgroundObjects;
  bool isMainMenuBackground = false;
  engine::Vec2 cameraStartPosition{0, 0};
  engine::Handle<engine::Camera> cameraTransform;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Vec2 GetPositionFromCamera() const;
  void TakeCameraStart();

  bool cameraStartTaken_ = false;
};

}  // namespace game
