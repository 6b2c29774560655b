/*
 * Builds ready-made scene objects for the physics tests and records the collision and trigger
 * callbacks they receive. The builders create an object, place it and add its collider. Record
 * attaches a Recorder that appends to a shared ReportLog, which a test reads back as lines of text
 * in order of arrival.
 */
#pragma once
// Small builders and a report recorder shared by the physics tests.
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"

namespace physics_test {

using namespace engine;

// One physics step per frame.
inline RuntimeConfig OneStepPerFrame() {
  RuntimeConfig c;
  // A fixed step is 0.02 s (50 per second), so each frame holds one step; 0.04 would give two.
  c.frameDuration = 0.02;
  return c;
}

// Static because it gets no Rigidbody2D. The size is the full width and height: {2, 2} at the
// origin spans -1 to 1.
inline GameObject* StaticBox(const std::string& name, Vec2 pos, Vec2 size, int layer = 0) {
  GameObject* go = GameObject::Create(name);
  go->layer = layer;
  go->transform().SetPosition(pos);
  go->AddComponentWith<BoxCollider2D>([&](BoxCollider2D& b) { b.SetSize(size); });
  return go;
}

inline GameObject* StaticCircle(const std::string& name, Vec2 pos, float radius, int layer = 0) {
  GameObject* go = GameObject::Create(name);
  go->layer = layer;
  go->transform().SetPosition(pos);
  go->AddComponentWith<CircleCollider2D>([&](CircleCollider2D& c) { c.SetRadius(radius); });
  return go;
}

// The position is in world space even under a parent. There is no layer argument, so callers set
// the layer afterwards.
inline GameObject* Ball(const std::string& name, Vec2 pos, float radius, Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform().SetPosition(pos);
  go->AddComponent<Rigidbody2D>();
  go->AddComponentWith<CircleCollider2D>([&](CircleCollider2D& c) { c.SetRadius(radius); });
  return go;
}

// Writes every report it receives to a log that outlives it, as
// "<receiver> <event> <other>".
struct ReportLog {
  struct Entry {
    std::string line;
    Vec2 relativeVelocity;
    Vec2 normal;
    int points = 0;
    std::string tag;
  };
  std::vector<Entry> entries;
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.line);
    return out;
  }
  // Counts exact matches of the whole line, such as "ball enter floor"; part of a line counts as
  // nothing.
  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& e : entries) n += e.line == line;
    return n;
  }
};

class Recorder : public Behaviour {
 public:
  // Shared ownership keeps the entries readable after this component is destroyed. While it is
  // null, reports are dropped.
  std::shared_ptr<ReportLog> log;
  bool recordStay = false;

 protected:
  void OnCollisionEnter2D(const Collision2D& c) override { Write("enter", c); }
  void OnCollisionStay2D(const Collision2D& c) override {
    if (recordStay) Write("stay", c);
  }
  void OnCollisionExit2D(const Collision2D& c) override { Write("exit", c); }
  void OnTriggerEnter2D(Collider2D& other) override { WriteTrigger("trigger-enter", other); }
  void OnTriggerExit2D(Collider2D& other) override { WriteTrigger("trigger-exit", other); }

 private:
  void Write(const char* what, const Collision2D& c) {
    if (!log) return;
    std::string other = c.gameObject ? c.gameObject->name : "?";
    log->entries.push_back(
        {gameObject().name + " " + what + " " + other, c.relativeVelocity, c.normal, c.contactCount, c.tag()});
  }
  void WriteTrigger(const char* what, Collider2D& other) {
    if (!log) return;
    // A trigger report carries no contact data, so velocity, normal, points and tag stay zero or
    // empty.
    log->entries.push_back({gameObject().name + " " + what + " " + other.gameObject().name, {}, {}, 0, ""});
  }
};

inline Recorder* Record(GameObject* go, const std::shared_ptr<ReportLog>& log, bool stay = false) {
  return go->AddComponentWith<Recorder>([&](Recorder& r) {
    r.log = log;
    r.recordStay = stay;
  });
}

}  // namespace physics_test
