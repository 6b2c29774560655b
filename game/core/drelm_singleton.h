#pragma once
// Find-or-create base of the run-long services (GameManager, GameElements, GameSound,
// Language, DrelmAnalytics).
//
//   class GameManager : public DrelmSingleton<GameManager> {
//    public:
//     static constexpr std::string_view kTypeName = "GameManager";
//   };
//   GameManager* gm = GameManager::Instance();   // nullptr only after the service was destroyed
//
// The first Instance() looks for an object carrying T in the loaded scenes; if there is none it
// spawns the template registered under T's name (SingletonTemplates), or else a new empty object
// with a T attached, names it "(singleton) " + T's name and keeps it alive across scene loads.
// Once an object carrying T is destroyed (the application quits, or a scene that held its own
// T is unloaded) the accessor hands out nothing for the rest of the run.
//
// Per-type static state lives as long as the program; a new run (every test) starts from
// DrelmSingletons::ResetAll(), which forgets every type's instance and quitting flag.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

// Forgets the static state of every singleton type that has been used.
class DrelmSingletons {
 public:
  static void ResetAll();
  // Each singleton type registers its reset on first use.
  static void RegisterReset(void (*reset)());
};

// Templates for service objects, by class name. None is needed (the services build their state
// in code); a registered template is spawned in place of an empty object.
class SingletonTemplates {
 public:
  static void Register(std::string name, engine::Prefab prefab);
  static const engine::Prefab* Find(std::string_view name);
  static void Clear();
};

template <class T>
class DrelmSingleton : public engine::Behaviour {
 public:
  static T* Instance();

  // Test aid: forget the instance and the quitting flag of T.
  static void ResetForTests() {
    std::lock_guard<std::recursive_mutex> guard(_lock());
    State& s = _state();
    s._instance.reset();
    s.applicationIsQuitting = false;
  }
  static bool ApplicationIsQuitting() { return _state().applicationIsQuitting; }

 protected:
  void OnDestroy() override { _state().applicationIsQuitting = true; }

 private:
  // Static state, one copy per T.
  struct State {
    engine::Handle<T> _instance;         // the single instance, once found or created
    bool applicationIsQuitting = false;  // set when any object carrying T is destroyed
    bool resetRegistered = false;
  };
  static State& _state() {
    static State state;
    return state;
  }
  // Guards the find-or-create step; made when the type is first used. Recursive so that a
  // service's Awake may ask for itself.
  static std::recursive_mutex& _lock() {
    static std::recursive_mutex lock;
    return lock;
  }
};

template <class T>
T* DrelmSingleton<T>::Instance() {
  const std::string typeName(T::kTypeName);
  State& s = _state();
  if (s.applicationIsQuitting) {
    engine::Log::Warning("[Singleton] Instance '" + typeName +
                         "' already destroyed on application quit. Won't create again - returning null.");
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> guard(_lock());
  if (!s.resetRegistered) {
    s.resetRegistered = true;
    DrelmSingletons::RegisterReset(&DrelmSingleton<T>::ResetForTests);
  }
  if (s._instance) return s._instance.get();
  if (!engine::Runtime::TryCurrent()) {
    engine::Log::Error("[Singleton] No scene is running: '" + typeName + "' cannot be created.");
    return nullptr;
  }

  std::vector<T*> found = engine::GameObject::FindObjectsOfType<T>();
  s._instance = found.empty() ? nullptr : found.front();
  if (found.size() > 1) {
    engine::Log::Error(
        "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the "
        "scene might fix it.");
    return s._instance.get();
  }
  if (!s._instance) {
    engine::GameObject* object = nullptr;
    T* component = nullptr;
    if (const engine::Prefab* prefab = SingletonTemplates::Find(typeName)) {
      object = engine::GameObject::Instantiate(*prefab);
      component = object ? object->GetComponentInChildren<T>(true) : nullptr;
      if (object && !component) component = object->AddComponent<T>();
    }
    if (!object) {
      object = engine::GameObject::Create(typeName);
      component = object->AddComponent<T>();
    }
    object->name = "(singleton) " + typeName;
    engine::GameObject::DontDestroyOnLoad(object);
    s._instance = component;
  } else {
    engine::Log::Info("[Singleton] Using instance already created: " + s._instance->gameObject().name);
  }
  return s._instance.get();
}

}  // namespace game
