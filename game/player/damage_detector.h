#pragma once
// Sits on the figure's main body object: kills the figure when the body enters
// a trigger tagged "Harmful", and reports whether the body is pressed against
// shapes tagged "Ground".
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class BoxCollider2D;
class Collider2D;
struct Collision2D;
}  // namespace engine

namespace game {

class QuoltPlayerController;

class DamageDetector : public engine::Behaviour {
 public:
  engine::Handle<QuoltPlayerController> playerComponent;
  engine::Handle<engine::BoxCollider2D> bonesCollider;

  bool BonesHaveCollision() const { return haveCollision; }
  int GroundContactCount() const { return static_cast<int>(m_collisions.size()); }

 protected:
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnCollisionStay2D(const engine::Collision2D& collision) override;
  void OnCollisionExit2D(const engine::Collision2D& collision) override;

 private:
  void AddGroundContact(const engine::Collision2D& collision);

  bool haveCollision = false;
  std::vector<engine::Handle<engine::Collider2D>> m_collisions;
};

}  // namespace game
