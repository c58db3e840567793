#pragma once
// The English text of a label that the language behaviour's fixed list does
// not name (the touch buttons beyond crouch, jump and roll, the car panel's
// and the helicopter's buttons). The label keeps its Farsi scene text until
// English is the stored language; then, at start or in the frame the choice is
// made, this writes its English text once. Like the language behaviour, it
// never writes Farsi back.
#include <string>

#include "platform/core/component.h"

namespace vesk {

class EnglishLabel : public Behaviour {
  VESK_COMPONENT(EnglishLabel, Behaviour)

 public:
  /// Registers English with the type registry.
  static void Reflect(TypeBuilder<EnglishLabel>& t);

  /// The label's English text; scene data.
  std::string English;

 protected:
  void Start() override;
  void Update() override;

 private:
  /// Writes the English text to the Text on this object when English is the stored language.
  void Follow();
};

}  // namespace vesk
