#pragma once
// Base of everything that lives in a scene (objects and components), and the
// handle type used to refer to one across objects: a handle reads as empty once
// its target is destroyed, so a destroyed object is never touched.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

struct ObjectToken {
  Object* target = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::uint64_t instanceId() const { return id_; }
  const std::shared_ptr<ObjectToken>& token() const { return token_; }
  // True once Destroy was asked for (the object lives until the end of the frame).
  bool destroyRequested() const { return destroyRequested_; }

 protected:
  void MarkDead() { token_->target = nullptr; }

 private:
  friend class Scene;
  friend class GameObject;
  std::shared_ptr<ObjectToken> token_;
  std::uint64_t id_;
  bool destroyRequested_ = false;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT
  Handle(T* p) : ptr_(p) {   // NOLINT: a raw pointer converts to a handle
    if (p) token_ = static_cast<const Object*>(p)->token();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.get()) {}  // NOLINT

  T* get() const { return (token_ && token_->target) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  void reset() {
    token_.reset();
    ptr_ = nullptr;
  }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

  template <class U>
  Handle<U> cast() const {
    return Handle<U>(dynamic_cast<U*>(get()));
  }

 private:
  std::shared_ptr<ObjectToken> token_;
  T* ptr_ = nullptr;
};

}  // namespace engine
