#pragma once
// Engine objects (game objects, components) and the weak handles that refer
// to them. A handle is an index plus a generation into one table of live
// objects: once the object is gone its slot's generation moves on, so every
// handle to it reads null instead of dangling.
#include <cstdint>
#include <string>
#include <type_traits>

namespace vesk {

class GameObject;

/// Identity of a live engine object; {0, 0} is "none".
struct ObjectHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool operator==(const ObjectHandle&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectHandle handle() const { return handle_; }
  /// A number unique to this object for the life of the process.
  uint64_t GetInstanceID() const { return instanceId_; }
  /// True once Destroy has been asked for (the object goes at the end of the frame).
  bool IsDestroyPending() const { return destroyPending_; }

  /// Looks up a live object by handle; null when it is gone.
  static Object* Resolve(ObjectHandle h);

 protected:
  friend class World;
  friend class Scene;
  friend class SpawnPools;
  bool destroyPending_ = false;
  /// Gives the object a new identity in place: every handle to it reads null from now on and
  /// it takes a new instance ID, as a newly made object would (a copy leaving or leaving
  /// again a spawn pool).
  void Renew();

 private:
  ObjectHandle handle_;
  uint64_t instanceId_;
};

/// A weak reference to an engine object: reads null once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit on purpose, like a pointer
    if (target) handle_ = static_cast<const Object*>(target)->handle();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return static_cast<T*>(Object::Resolve(handle_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  /// Compares and tests like the pointer it reads as (null once the target is gone).
  operator T*() const { return get(); }  // NOLINT
  Ref& operator=(T* target) {
    handle_ = target ? static_cast<const Object*>(target)->handle() : ObjectHandle{};
    return *this;
  }
  void Reset() { handle_ = {}; }
  ObjectHandle handle() const { return handle_; }

 private:
  ObjectHandle handle_;
};

}  // namespace vesk
