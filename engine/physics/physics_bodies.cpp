// Bodies: the Box2D body behind each Rigidbody2D (and the static body of a
// collider without one), its mass, and Rigidbody2D's own operations.
#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace engine {

// ---------------------------------------------------------------------------
// PhysicsWorld::Impl
// ---------------------------------------------------------------------------
BodyState* PhysicsWorld::Impl::CreateBody(Transform& t, Rigidbody2D* rb) {
  auto s = std::make_unique<BodyState>();
  s->world = this;
  s->transform = &t;
  s->rb = rb;
  // Deliver compares this clock with the value a pair stored when nobody could hear its stays, so
  // a new body makes it look again.
  ++attachClock;
  t.MarkFeedsBody();
  readersDirty = true;
  Affine2 m = t.LocalToWorld();
  float rot = t.rotation();
  // One bad value resets both: a body at (3, 4) with a NaN angle starts at (0, 0) with angle 0.
  if (!std::isfinite(m.tx) || !std::isfinite(m.ty) || !std::isfinite(rot)) {
    Log::Warning("\"" + t.gameObject().name +
                 "\" has a position or rotation that is not finite; its body starts at the origin");
    m.tx = m.ty = 0;
    rot = 0;
    s->warnedPose = true;
  }
  b2BodyDef def;
  def.type = rb ? ToB2(rb->type_) : b2_staticBody;
  def.position.Set(m.tx, m.ty);
  def.angle = rot * kDeg2Rad;
  // These settings are kept on the Rigidbody2D while it has no body and are handed over here,
  // angles turned from degrees to radians.
  if (rb) {
    def.linearVelocity = ToB2(rb->pendingVelocity_);
    def.angularVelocity = rb->pendingAngularVelocity_ * kDeg2Rad;
    def.linearDamping = rb->drag_;
    def.angularDamping = rb->angularDrag_;
    def.fixedRotation = rb->freezeRotation_;
    def.gravityScale = rb->gravityScale_;
    def.enabled = rb->simulated_;
  }
  // The address stays valid when `bodies` grows or swaps slots, because the vector moves only the
  // owning pointers, not the states.
  def.userData.pointer = reinterpret_cast<uintptr_t>(s.get());
  s->body = world.CreateBody(&def);
  s->lastPos = {m.tx, m.ty};
  s->lastRot = rot;
  s->depth = DepthOf(t);
  // This is the slot the push_back below fills, so it has to be read before the push.
  s->index = bodies.size();
  BodyState* raw = s.get();
  bodies.push_back(std::move(s));
  if (rb) orderDirty = true;
  return raw;
}

void PhysicsWorld::Impl::DestroyBody(BodyState* s) {
  readersDirty = true;
  // The Box2D body goes first, while the state its user data points to still exists; pop_back
  // frees that state last.
  world.DestroyBody(s->body);
  size_t i = s->index;
  // The last entry fills the gap, so removal moves nothing else. With five bodies and i = 1, slot
  // 4 moves to slot 1, its index becomes 1, and the old slot 4 is popped.
  if (i + 1 != bodies.size()) {
    std::swap(bodies[i], bodies.back());
    bodies[i]->index = i;
  }
  if (s->rb) orderDirty = true;
  bodies.pop_back();  // frees s
}

void PhysicsWorld::Impl::ApplyMass(BodyState& b) {
  if (!b.rb || b.body->GetType() != b2_dynamicBody) return;
  // Starts from the mass, centre and inertia that the shapes and their densities give, so repeated
  // calls never scale an already scaled result.
  b.body->ResetMassData();
  if (b.rb->useAutoMass_) return;
  b2MassData md;
  b.body->GetMassData(&md);
  float target = std::max(b.rb->mass_, 1e-4f);
  // Inertia grows in proportion to mass. Shapes giving mass 2 and inertia 0.5 with a target of 6
  // end at inertia 1.5; the centre stays where the shapes put it.
  if (md.mass > 0) {
    md.I *= target / md.mass;
  } else {
    md.I = 0;
  }
  md.mass = target;
  b.body->SetMassData(&md);
}

// Wakes what a teleported body touched and what it now overlaps (Box2D
// leaves sleeping bodies alone, even when a static shape moves into them).
void PhysicsWorld::Impl::WakeAround(BodyState& b) {
  if (b.body->GetType() != b2_staticBody) b.body->SetAwake(true);
  // The contact list still holds the neighbours from before the teleport; the query below finds
  // those at the new place.
  for (b2ContactEdge* ce = b.body->GetContactList(); ce; ce = ce->next)
    if (ce->other->GetType() != b2_staticBody) ce->other->SetAwake(true);
  const b2BroadPhase& bp = world.GetContactManager().m_broadPhase;
  scratchProxies.clear();
  ProxyCollector collect{&bp, &scratchProxies};
  // A disabled body has no broad-phase proxies, so its fixtures have no boxes to ask for.
  if (b.body->IsEnabled())
    for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext())
      for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) bp.Query(&collect, f->GetAABB(i));
  // The query compares bounding boxes, so it also returns the body's own proxies and may name one
  // body several times; waking it again changes nothing.
  for (b2FixtureProxy* p : scratchProxies) {
    b2Body* other = p->fixture->GetBody();
    if (other != b.body && other->GetType() != b2_staticBody) other->SetAwake(true);
  }
}

void PhysicsWorld::Impl::AddBody(Rigidbody2D& rb) {
  EnsureHooked();
  BodyState* s = CreateBody(rb.transform(), &rb);
  rb.state_ = s;
  ApplyMass(*s);
  // Shapes below that now belong to this body move over to it.
  for (Collider2D* c : rb.gameObject().GetComponentsInChildren<Collider2D>()) {
    ColliderState* cs = c->state_;
    // Skips colliders outside the simulation and those already on this body.
    if (!cs || cs->body == s) continue;
    // A collider below a nearer Rigidbody2D stays with that one.
    if (FindBodyFor(*c) != s) continue;
    Detach(*cs);
    Attach(*cs, *s);
  }
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody2D& rb) {
  BodyState* s = rb.state_;
  if (!s) return;
  // A copy, since the state's own list is cleared and the state freed before the colliders find a
  // new body.
  std::vector<ColliderState*> moving = s->colliders;
  for (ColliderState* cs : moving) {
    DestroyFixtures(*cs);
    // Cleared before DestroyBody so that no collider points at the freed state.
    cs->body = nullptr;
    cs->built = false;
  }
  ++attachClock;
  s->colliders.clear();
  rb.state_ = nullptr;
  DestroyBody(s);
  // Shapes that stay in the simulation fall back to the next body up, or static.
  for (ColliderState* cs : moving) {
    Collider2D& c = *cs->owner;
    // Disabled or dying colliders stay without a body; OnDisable then reports the exits of those
    // that left the simulation.
    if (!c.isActiveAndEnabled() || c.destroyRequested() || c.gameObject().destroyRequested()) continue;
    AttachToBest(*cs);
  }
}

// ---------------------------------------------------------------------------
// Rigidbody2D
// ---------------------------------------------------------------------------
Rigidbody2D::~Rigidbody2D() {
  if (state_) state_->world->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() { Runtime::Current().physics().impl_->AddBody(*this); }

void Rigidbody2D::OnDisable() {
  if (!state_) return;
  PhysicsWorld::Impl* w = state_->world;
  std::vector<Collider2D*> mine;
  // Gathered before RemoveBody, which frees the state and its collider list.
  for (ColliderState* cs : state_->colliders) mine.push_back(cs->owner);
  w->RemoveBody(*this);
  // Shapes that left the simulation with the body report their exits.
  for (Collider2D* c : mine)
    if (w->LeftSimulation(*c)) w->FlushExits(*c, this);
}

void Rigidbody2D::OnTransformParentChanged() {
  if (state_) state_->world->orderDirty = true;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (type_ == type) return;
  type_ = type;
  if (!state_) return;
  state_->body->SetType(ToB2(type));
  // Box2D recomputes mass from the shapes when the type changes, which would drop a mass set by
  // hand.
  state_->world->ApplyMass(*state_);
}

Vec2 Rigidbody2D::velocity() const { return state_ ? FromB2(state_->body->GetLinearVelocity()) : pendingVelocity_; }

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
    Log::Warning("velocity of \"" + gameObject().name + "\" is not finite; ignored");
    return;
  }
  // Kept even while a body exists, because CreateBody starts the next body from it.
  pendingVelocity_ = v;
  if (!state_) return;
  state_->body->SetLinearVelocity(ToB2(v));
  // While a restore is due, the saved copy must follow, or restoring would bring back the older
  // velocity.
  if (state_->restoreVelocity) state_->savedVelocity = ToB2(v);
}

float Rigidbody2D::angularVelocity() const {
  return state_ ? state_->body->GetAngularVelocity() * kRad2Deg : pendingAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float w) {
  if (!std::isfinite(w)) return;
  pendingAngularVelocity_ = w;
  if (!state_) return;
  state_->body->SetAngularVelocity(w * kDeg2Rad);
  if (state_->restoreVelocity) state_->savedAngular = w * kDeg2Rad;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  // Without a body the force is dropped, not kept for later.
  if (!state_ || !std::isfinite(force.x) || !std::isfinite(force.y)) return;
  // An impulse changes velocity at once by impulse / mass, so 6 on mass 2 adds 3; a force acts
  // through the next step. Both wake the body.
  if (mode == ForceMode2D::Impulse)
    state_->body->ApplyLinearImpulseToCenter(ToB2(force), true);
  else
    state_->body->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!state_ || !std::isfinite(torque)) return;
  if (mode == ForceMode2D::Impulse)
    state_->body->ApplyAngularImpulse(torque, true);
  else
    state_->body->ApplyTorque(torque, true);
}

float Rigidbody2D::mass() const {
  // With automatic mass this is the mass worked out from the shapes, which can differ from mass_.
  if (state_ && state_->body->GetType() == b2_dynamicBody) return state_->body->GetMass();
  return mass_;
}

void Rigidbody2D::SetMass(float m) {
  // Written as !(m > 0) so that NaN is refused too.
  if (!(m > 0) || !std::isfinite(m)) {
    Log::Warning("mass of \"" + gameObject().name + "\" must be above 0; kept " + std::to_string(mass_));
    return;
  }
  mass_ = std::max(m, 1e-4f);
  if (state_) state_->world->ApplyMass(*state_);
}

void Rigidbody2D::SetUseAutoMass(bool value) {
  useAutoMass_ = value;
  // Works in both directions: ApplyMass resets to the shapes' mass and scales to mass_ only when
  // automatic mass is off.
  if (state_) state_->world->ApplyMass(*state_);
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (!state_) return;
  state_->body->SetGravityScale(scale);
  // A sleeping body ignores gravity, so without waking it would not react to the new scale.
  state_->body->SetAwake(true);
}

void Rigidbody2D::SetDrag(float d) {
  // Negative values and NaN both become 0, as std::max returns its first argument when the
  // comparison fails.
  drag_ = std::max(0.0f, d);
  if (state_) state_->body->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float d) {
  angularDrag_ = std::max(0.0f, d);
  if (state_) state_->body->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetFreezeRotation(bool value) {
  freezeRotation_ = value;
  if (!state_) return;
  state_->body->SetFixedRotation(value);
  // Box2D resets the mass data when fixed rotation changes, so the chosen mass is put back.
  state_->world->ApplyMass(*state_);
}

void Rigidbody2D::SetSimulated(bool value) {
  if (simulated_ == value) return;
  simulated_ = value;
  if (!state_) return;
  // Disabling ends the body's contacts, which leaves reported pairs with no contacts; FlushExits
  // looks for exactly those.
  state_->body->SetEnabled(value);
  if (!value) {
    std::vector<Collider2D*> mine;
    for (ColliderState* cs : state_->colliders) mine.push_back(cs->owner);
    for (Collider2D* c : mine) state_->world->FlushExits(*c, this);
  }
}

// Without a body it counts as sleeping.
bool Rigidbody2D::IsSleeping() const { return !state_ || !state_->body->IsAwake(); }

void Rigidbody2D::WakeUp() {
  if (state_) state_->body->SetAwake(true);
}

void Rigidbody2D::Sleep() {
  if (state_) state_->body->SetAwake(false);
}

Vec2 Rigidbody2D::position() const {
  return state_ ? FromB2(state_->body->GetPosition()) : transform().position().xy();
}

float Rigidbody2D::rotation() const { return state_ ? state_->body->GetAngle() * kRad2Deg : transform().rotation(); }

void Rigidbody2D::MovePosition(Vec2 target) {
  if (!state_ || !std::isfinite(target.x) || !std::isfinite(target.y)) return;
  // One queue entry serves both kinds of move, so this test must come before the flag is set.
  // MovePosition to (1, 0), MoveRotation to 90, then MovePosition to (2, 0) leave one entry with
  // target (2, 0) and 90 degrees.
  if (!state_->moveQueued && !state_->rotateQueued) state_->world->moveQueue.emplace_back(this);
  state_->moveQueued = true;
  state_->moveTarget = target;
}

void Rigidbody2D::MoveRotation(float degrees) {
  if (!state_ || !std::isfinite(degrees)) return;
  if (!state_->moveQueued && !state_->rotateQueued) state_->world->moveQueue.emplace_back(this);
  state_->rotateQueued = true;
  state_->rotateTarget = degrees;
}

}  // namespace engine
