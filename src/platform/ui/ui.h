#pragma once
// Finding UI elements by their object path in the running scene. Unlike
// GameObject::Find, inactive elements are found too (hidden panels, buttons
// shown later), which is what UI code usually needs.
#include <string_view>

#include "platform/core/game_object.h"

namespace vesk {

class UI {
 public:
  /// The object at `path` ("Canvas/MobilePanel/JumpButton": a root object's name, then
  /// child names), or, for a bare name, the first object of that name in creation order;
  /// active or not. Null when absent.
  static GameObject* Find(std::string_view path);
  /// The component of type T on the object at `path`, or null.
  template <class T>
  static T* Find(std::string_view path) {
    GameObject* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
};

}  // namespace vesk
