#pragma once
// A note a scene author leaves on an object: why it is there, what to keep in
// mind when editing it. The inspector shows it; the game never reads it.
#include <string>

#include "platform/core/component.h"
#include "platform/math/color.h"

namespace vesk {

class Note : public Component {
  VESK_COMPONENT(Note, Component)

 public:
  static void Reflect(TypeBuilder<Note>& t);

  /// The note's text, as the author wrote it.
  std::string text;
  /// The colour the inspector shows the note in.
  Color color = Color(1.0f, 0.92f, 0.5f, 1.0f);
};

}  // namespace vesk
