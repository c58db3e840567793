#pragma once
// One action a button runs when clicked, as a scene file writes it: a method
// called by name on an object, with an optional argument.
#include <string>

#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace vesk {

class GameObject;

struct ButtonCall {
  /// Object whose components get the call; scene data.
  Ref<GameObject> target;
  /// Type name of the one component to call; empty calls every component of the target that has the method.
  std::string component;
  /// By-name method to call ("ChangeGripMode", "SetQuality"...).
  std::string method;
  /// Argument as text, converted to the method's parameter type (number, true/false, string); empty for none.
  std::string argument;

  static void Reflect(RecordBuilder<ButtonCall>& r) {
    r.Field(VESK_MEMBER(ButtonCall, target))
        .Field(VESK_MEMBER(ButtonCall, component))
        .Field(VESK_MEMBER(ButtonCall, method))
        .Field(VESK_MEMBER(ButtonCall, argument));
  }
};

}  // namespace vesk
