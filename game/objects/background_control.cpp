#include "game/objects/background_control.h"

#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace game {

void BackgroundControl::Awake() { cameraTransform = engine::Camera::main(); }

engine::Vec2 BackgroundControl::GetPositionFromCamera() const {
  engine::Camera* cam = cameraTransform.get();
  // A level may build its camera after the backdrop: look again until one is found.
  if (!cam) cam = engine::Camera::main();
  if (!cam) return {0, 0};
  engine::Vec3 p = cam->transform().position();
  return {p.x, p.y};
}

void BackgroundControl::TakeCameraStart() {
  if (!cameraTransform) cameraTransform = engine::Camera::main();
  if (cameraStartTaken_ || !cameraTransform) return;
  // The travel counts from where the camera stands when it is first found, also when it
  // appears after the backdrop has started.
  cameraStartPosition = GetPositionFromCamera();
  cameraStartTaken_ = true;
}

void BackgroundControl::Start() {
  TakeCameraStart();
  for (BackgroundImageObject& layer : backgroundObjects) {
    if (isMainMenuBackground || !layer.rectTransform) {
      layer.initialPosition = {0, 0, 0};
    } else {
      layer.initialPosition = layer.rectTransform->anchoredPosition3D();
    }
  }
}

void BackgroundControl::Update() {
  TakeCameraStart();
  engine::Vec2 offset = GetPositionFromCamera();
  offset = {offset.x - cameraStartPosition.x, offset.y - cameraStartPosition.y};
  if (isMainMenuBackground) offset = {1, 1};
  const float now = engine::Time::time();
  for (BackgroundImageObject& layer : backgroundObjects) {
    if (engine::UIImage* image = layer.imageComponent.get()) {
      engine::Rect uv = image->uvRect;
      uv.x = layer.haveMovement ? now * layer.moveMutiplier : layer.parallaxMultiplierHorizontal * offset.x * 0.1f;
      image->uvRect = uv;
    }
    if (engine::RectTransform* rect = layer.rectTransform.get()) {
      engine::Vec3 p = layer.initialPosition;
      p.y += -offset.y * layer.parallaxMultiplierVertical;
      rect->SetAnchoredPosition3D(p);
    }
  }
}

}  // namespace game
