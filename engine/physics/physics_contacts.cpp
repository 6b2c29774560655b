// Contacts: Box2D's contacts gathered into collider pairs, and the enter, stay
// and exit reports to behaviours (see physics_world.h). Sensor contacts have
// no manifold points.
#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <optional>

namespace engine {

// ---------------------------------------------------------------------------
// PhysicsWorld::Impl
// ---------------------------------------------------------------------------
// Orders the contact's two colliders as in their pair; false if either is gone.
bool PhysicsWorld::Impl::Orient(b2Contact* c, ColliderState** first, ColliderState** second, bool* swapped) {
  ColliderState* sa = StateOf(c->GetFixtureA());
  ColliderState* sb = StateOf(c->GetFixtureB());
  if (!sa || !sb) return false;
  *swapped = sa->owner->instanceId() > sb->owner->instanceId();
  *first = *swapped ? sb : sa;
  *second = *swapped ? sa : sb;
  return true;
}

// Appends the contact's points (normal a → b); on the first point found
// also sets the normal and b's velocity relative to a there.
void PhysicsWorld::Impl::ReadContact(b2Contact* c, bool swapped, ReportData* d, bool* haveNormal) {
  const b2Manifold* m = c->GetManifold();
  if (m->pointCount == 0) return;
  b2WorldManifold wm;
  c->GetWorldManifold(&wm);
  b2Vec2 n = swapped ? -wm.normal : wm.normal;
  b2Vec2 mid(0, 0);
  for (int i = 0; i < m->pointCount; ++i) {
    if (d->pointCount < Collision2D::kMaxContacts)
      d->points[d->pointCount++] = {FromB2(wm.points[i]), FromB2(n), wm.separations[i]};
    mid += wm.points[i];
  }
  if (*haveNormal) return;
  *haveNormal = true;
  mid *= 1.0f / static_cast<float>(m->pointCount);
  d->normal = FromB2(n);
  b2Vec2 vA = c->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(mid);
  b2Vec2 vB = c->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(mid);
  d->relVel = FromB2(swapped ? (vA - vB) : (vB - vA));
}

void PhysicsWorld::Impl::BeginContact(b2Contact* c) {
  ColliderState *a, *b;
  bool swapped;
  if (!Orient(c, &a, &b, &swapped)) return;
  Pair& p = pairs[PairKey{a->owner->instanceId(), b->owner->instanceId()}];
  if (!p.a.alive()) {
    p.a = a->owner;
    p.b = b->owner;
    p.deafStayComponents = 0;
  }
  p.contacts.push_back(c);
  if (IsSensor(c)) ++p.sensorContacts;
  p.touchedSinceDispatch = true;
  // The enter is described by the first touch since the pair last went
  // quiet, before the step resolves it.
  if (p.contacts.size() == 1 && !p.reported && !p.freshEnter) {
    p.freshEnter = true;
    p.triggerAtEnter = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    p.enter = ReportData{};
    p.enter.ready = true;
    bool have = false;
    ReadContact(c, swapped, &p.enter, &have);
    if (!have) {  // sensors have no manifold: centre velocities
      b2Vec2 rel = c->GetFixtureB()->GetBody()->GetLinearVelocity() - c->GetFixtureA()->GetBody()->GetLinearVelocity();
      p.enter.relVel = FromB2(swapped ? -rel : rel);
    }
  }
}

void PhysicsWorld::Impl::EndContact(b2Contact* c) {
  ColliderState *a, *b;
  bool swapped;
  if (!Orient(c, &a, &b, &swapped)) return;
  auto it = pairs.find(PairKey{a->owner->instanceId(), b->owner->instanceId()});
  if (it == pairs.end()) return;
  auto& list = it->second.contacts;
  auto pos = std::find(list.begin(), list.end(), c);
  if (pos != list.end()) {
    *pos = list.back();
    list.pop_back();
    if (IsSensor(c)) --it->second.sensorContacts;
  }
}

bool PhysicsWorld::Impl::PairAwake(const Pair& p) {
  for (b2Contact* c : p.contacts)
    if (c->GetFixtureA()->GetBody()->IsAwake() || c->GetFixtureB()->GetBody()->IsAwake()) return true;
  return false;
}

Vec2 PhysicsWorld::Impl::CentreRelVel(const Pair& p) {
  auto vel = [](const Handle<Collider2D>& h) {
    Collider2D* c = h.get();
    if (!c || !c->state_ || !c->state_->body) return Vec2{};
    return FromB2(c->state_->body->body->GetLinearVelocity());
  };
  return vel(p.b) - vel(p.a);
}

// What a report says, worked out when the first behaviour is about to get it.
void PhysicsWorld::Impl::Prepare(const Event& e, ReportData* d) {
  if (d->ready) return;
  d->ready = true;
  const Pair& p = *e.pair;
  if (e.kind == EventKind::Exit) {
    d->relVel = CentreRelVel(p);
    return;
  }
  if (e.kind == EventKind::Enter && e.useEnterData) {
    *d = p.enter;
    return;
  }
  bool have = false;
  for (b2Contact* c : p.contacts) {
    ColliderState *x, *y;
    bool swapped;
    if (Orient(c, &x, &y, &swapped)) ReadContact(c, swapped, d, &have);
  }
  if (!have) d->relVel = CentreRelVel(p);
}

void PhysicsWorld::Impl::DispatchAll() {
  dispatching = true;
  events.clear();
  for (auto it = pairs.begin(); it != pairs.end();) {
    Pair& p = it->second;
    if (!p.a.alive() || !p.b.alive()) {
      it = pairs.erase(it);
      continue;
    }
    const bool touching = !p.contacts.empty();
    const bool trig = touching ? PairIsTrigger(p) : p.reportedTrigger;
    const bool wasReported = p.reported;
    bool queued = false;
    if (p.reported && (!touching || trig != p.reportedTrigger)) {
      p.reported = false;
      events.push_back({EventKind::Exit, p.reportedTrigger, &p, p.epoch, false});
      queued = true;
    }
    if (touching && !p.reported) {
      events.push_back({EventKind::Enter, trig, &p, p.epoch, p.freshEnter && p.triggerAtEnter == trig});
      p.reported = true;
      p.reportedTrigger = trig;
      queued = true;
    } else if (touching && !trig && PairAwake(p)) {
      events.push_back({EventKind::Stay, false, &p, p.epoch, false});
      queued = true;
    } else if (!touching && !wasReported && p.touchedSinceDispatch) {
      // Touched and let go within one step: both reports, in order.
      events.push_back({EventKind::Enter, p.triggerAtEnter, &p, p.epoch, true});
      events.push_back({EventKind::Exit, p.triggerAtEnter, &p, p.epoch, false});
      p.reportedTrigger = p.triggerAtEnter;
      queued = true;
    }
    p.touchedSinceDispatch = false;
    if (!queued) p.freshEnter = false;
    if (!touching && !p.reported && !queued && !p.enteredA && !p.enteredB) {
      it = pairs.erase(it);
      continue;
    }
    ++it;
  }
  // Pairs stay where they are until the next dispatch: events point at them.
  std::vector<Event> run;
  run.swap(events);
  for (const Event& e : run) Deliver(e);
  for (const Event& e : run) e.pair->freshEnter = false;
  run.clear();
  events.swap(run);
  dispatching = false;
}

void PhysicsWorld::Impl::Deliver(const Event& e) {
  Pair& p = *e.pair;
  if (e.kind == EventKind::Exit) {
    DeliverExit(p, e.trigger, nullptr, nullptr, nullptr);
    return;
  }
  if (e.kind == EventKind::Stay) {
    // A stay changes nothing on the pair: where nobody can hear it, it is passed over whole.
    const std::uint64_t components = GameObject::componentsClock();
    if (p.deafStayComponents == components && p.deafStayAttach == attachClock) return;
    Collider2D* a = p.a.get();
    Collider2D* b = p.b.get();
    if (p.epoch != e.epoch || !a || !b) return;
    if (StayDeaf(*a, *b)) {
      p.deafStayComponents = components;
      p.deafStayAttach = attachClock;
      return;
    }
    p.deafStayComponents = 0;
  }
  LateValue<ReportData> data;
  LateValue<Collision2D> col;
  for (int side = 0; side < 2; ++side) {
    if (p.epoch != e.epoch) return;  // flushed meanwhile
    Collider2D* a = p.a.get();
    Collider2D* b = p.b.get();
    if (!a || !b) return;
    bool& entered = side == 0 ? p.enteredA : p.enteredB;
    if (e.kind == EventKind::Enter)
      entered = true;
    else if (!entered)
      continue;
    Collider2D& me = side == 0 ? *a : *b;
    Collider2D& other = side == 0 ? *b : *a;
    CallSide(me, me.state_, other, e, &data, &col, side == 0, AttachedRb(me), AttachedRb(other));
  }
}

bool PhysicsWorld::Impl::StayDeaf(Collider2D& a, Collider2D& b) {
  const unsigned char bit = PhysicsWorld::HookBit(static_cast<int>(EventKind::Stay), false);
  for (Collider2D* me : {&a, &b}) {
    ColliderState* cs = me->state_;
    if (!cs) return false;
    Rigidbody2D* rb = AttachedRb(*me);
    GameObject& own = me->gameObject();
    cs->ownReceivers.For(own);
    if (!NoneHears(cs->ownReceivers, bit)) return false;
    if (rb && &rb->gameObject() != &own) {
      cs->bodyReceivers.For(rb->gameObject());
      if (!NoneHears(cs->bodyReceivers, bit)) return false;
    }
  }
  return true;
}

// Exit to each side that saw the enter. `gone`: a collider that has just
// left the simulation, with its last state and body.
void PhysicsWorld::Impl::DeliverExit(Pair& p, bool trigger, Collider2D* gone, ColliderState* goneState,
                                     Rigidbody2D* goneRb) {
  const bool sides[2] = {p.enteredA, p.enteredB};
  p.enteredA = p.enteredB = false;
  Event e{EventKind::Exit, trigger, &p, p.epoch, false};
  LateValue<ReportData> data;
  LateValue<Collision2D> col;
  for (int side = 0; side < 2; ++side) {
    if (!sides[side]) continue;
    Collider2D* a = p.a.get();
    Collider2D* b = p.b.get();
    if (!a || !b) return;
    Collider2D& me = side == 0 ? *a : *b;
    Collider2D& other = side == 0 ? *b : *a;
    ColliderState* meState = &me == gone ? goneState : me.state_;
    Rigidbody2D* meRb = &me == gone ? goneRb : AttachedRb(me);
    Rigidbody2D* otherRb = &other == gone ? goneRb : AttachedRb(other);
    CallSide(me, meState, other, e, &data, &col, side == 0, meRb, otherRb);
  }
}

// Exit reports for a collider that has left the simulation just now.
void PhysicsWorld::Impl::FlushExits(Collider2D& c, ColliderState* cs, Rigidbody2D* rb) {
  const std::uint64_t id = c.instanceId();
  std::vector<Pair*> hit;
  for (auto& [key, p] : pairs)
    if ((key.a == id || key.b == id) && p.contacts.empty() && p.reported) hit.push_back(&p);
  for (Pair* p : hit) {
    if (!p->contacts.empty() || !p->reported) continue;
    p->reported = false;
    ++p->epoch;  // cancels an enter or stay still queued in this dispatch
    DeliverExit(*p, p->reportedTrigger, &c, cs, rb);
  }
  if (dispatching) return;
  for (auto it = pairs.begin(); it != pairs.end();) {
    const Pair& p = it->second;
    if ((it->first.a == id || it->first.b == id) && p.contacts.empty() && !p.reported && !p.enteredA && !p.enteredB)
      it = pairs.erase(it);
    else
      ++it;
  }
}

Rigidbody2D* PhysicsWorld::Impl::AttachedRb(Collider2D& c) {
  return c.state_ && c.state_->body ? c.state_->body->rb : nullptr;
}

// A type's missing hooks are found as they are first called and stay missing, so a cache
// that knows the bit missing on all its behaviours needs no second look.
bool PhysicsWorld::Impl::NoneHears(ReceiverCache& cache, unsigned char bit) {
  if (bit == 0) return false;
  if ((cache.missing & bit) == 0) {
    unsigned char all = 0xFF;
    for (const Behaviour* b : cache.behaviours) all &= PhysicsWorld::MissingHooks(*b);
    cache.missing = all;
  }
  return (cache.missing & bit) != 0;
}

bool PhysicsWorld::Impl::Receives(Behaviour& b) {
  return !b.destroyRequested() && !b.gameObject().destroyRequested() && b.isActiveAndEnabled();
}

// The report as `me` sees it. Built once per event and turned around for
// the second side.
void PhysicsWorld::Impl::Describe(Collider2D& me, Collider2D& other, const Event& e,
                                  LateValue<ReportData>* dataSlot, LateValue<Collision2D>* col, bool meIsA,
                                  Rigidbody2D* meRb, Rigidbody2D* otherRb) {
  GameObject* otherObject = otherRb ? &otherRb->gameObject() : &other.gameObject();
  if (!*col) {
    if (!*dataSlot) dataSlot->emplace();
    ReportData* data = &**dataSlot;
    Prepare(e, data);
    Collision2D& c = col->emplace();
    c.collider = &other;
    c.otherCollider = &me;
    c.rigidbody = otherRb;
    c.otherRigidbody = meRb;
    c.gameObject = otherObject;
    const float s = meIsA ? -1.0f : 1.0f;  // data normals point from a to b
    c.relativeVelocity = data->relVel * -s;
    c.normal = data->normal * s;
    c.contactCount = data->pointCount;
    for (int i = 0; i < data->pointCount; ++i) {
      c.contacts[i] = data->points[i];
      c.contacts[i].normal = data->points[i].normal * s;
    }
    return;
  }
  Collision2D& c = **col;
  if (c.otherCollider.get() == &me) return;  // already this side's
  std::swap(c.collider, c.otherCollider);
  std::swap(c.rigidbody, c.otherRigidbody);
  if (c.rigidbody.get() != otherRb) c.rigidbody = otherRb;
  if (c.otherRigidbody.get() != meRb) c.otherRigidbody = meRb;
  if (c.gameObject.get() != otherObject) c.gameObject = otherObject;
  c.relativeVelocity = c.relativeVelocity * -1.0f;
  c.normal = c.normal * -1.0f;
  for (int i = 0; i < c.contactCount; ++i) c.contacts[i].normal = c.contacts[i].normal * -1.0f;
}

// Calls the hooks of the behaviours on `me`'s object and on its body's object.
void PhysicsWorld::Impl::CallSide(Collider2D& me, ColliderState* meState, Collider2D& other, const Event& e,
                                  LateValue<ReportData>* data, LateValue<Collision2D>* col, bool meIsA,
                                  Rigidbody2D* meRb, Rigidbody2D* otherRb) {
  GameObject* targets[2] = {&me.gameObject(), nullptr};
  if (meRb && &meRb->gameObject() != targets[0]) targets[1] = &meRb->gameObject();
  const unsigned char bit = PhysicsWorld::HookBit(static_cast<int>(e.kind), e.trigger);
  for (int t = 0; t < 2; ++t) {
    GameObject* go = targets[t];
    if (!go || (unloadingScene && go->scene() == unloadingScene)) continue;
    ReceiverCache scratch;
    ReceiverCache& cache = meState ? (t == 0 ? meState->ownReceivers : meState->bodyReceivers) : scratch;
    const std::vector<Behaviour*>& receivers = cache.For(*go);
    if (NoneHears(cache, bit)) {
      // As the loop below would: every one is passed over, unless a party is gone.
      if (cache.anyGone || (!receivers.empty() && (!Alive(other) || !Alive(me)))) return;
      continue;
    }
    // A copy: a hook may cause reports that refresh the cache.
    ReceiverList list;
    list.Assign(receivers);
    for (size_t i = 0; i < list.size(); ++i) {
      Behaviour* b = list[i];
      if (!Alive(*b) || !Alive(other) || !Alive(me)) return;
      if (!PhysicsWorld::Hears(*b, static_cast<int>(e.kind), e.trigger)) continue;  // its type has no such hook
      if (!Receives(*b)) continue;
      if (e.trigger) {
        PhysicsWorld::CallTrigger(*b, e.kind != EventKind::Exit, other);
        continue;
      }
      Describe(me, other, e, data, col, meIsA, meRb, otherRb);
      PhysicsWorld::CallCollision(*b, static_cast<int>(e.kind), **col);
    }
  }
}

// ---------------------------------------------------------------------------
// PhysicsWorld
// ---------------------------------------------------------------------------
void PhysicsWorld::CallTrigger(Behaviour& b, bool enter, Collider2D& other) {
  if (enter)
    b.OnTriggerEnter2D(other);
  else
    b.OnTriggerExit2D(other);
}

unsigned char PhysicsWorld::HookBit(int kind, bool trigger) {
  switch (static_cast<Impl::EventKind>(kind)) {
    case Impl::EventKind::Enter: return trigger ? Behaviour::kNoTriggerEnter : Behaviour::kNoCollisionEnter;
    case Impl::EventKind::Stay: return trigger ? 0 : Behaviour::kNoCollisionStay;
    case Impl::EventKind::Exit: return trigger ? Behaviour::kNoTriggerExit : Behaviour::kNoCollisionExit;
  }
  return 0;
}

unsigned char PhysicsWorld::MissingHooks(const Behaviour& b) { return b.noHooks_; }

bool PhysicsWorld::Hears(const Behaviour& b, int kind, bool trigger) {
  return (b.noHooks_ & HookBit(kind, trigger)) == 0;
}

void PhysicsWorld::CallCollision(Behaviour& b, int kind, const Collision2D& c) {
  switch (static_cast<Impl::EventKind>(kind)) {
    case Impl::EventKind::Enter: b.OnCollisionEnter2D(c); break;
    case Impl::EventKind::Stay: b.OnCollisionStay2D(c); break;
    case Impl::EventKind::Exit: b.OnCollisionExit2D(c); break;
  }
}

// ---------------------------------------------------------------------------
// Value types
// ---------------------------------------------------------------------------
Transform* Collision2D::transform() const { return gameObject ? &gameObject->transform() : nullptr; }
const std::string& Collision2D::tag() const {
  static const std::string kNone;
  return gameObject ? gameObject->tag : kNone;
}

}  // namespace engine
