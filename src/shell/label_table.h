#pragma once
// The labels the fixed English set of the language behaviour leaves out (the
// touch controls', the helicopter's and the car panel's buttons, the help hint,
// the language chooser's own buttons, the grip label before its first
// toggle...), each with its text in both languages. A scene keeps one beside
// its language behaviour and a template one of its own for its labels. When
// the scene loads every listed label takes the text of the stored language
// ("Lang": 0 or absent is Farsi), so a scene reads in one language from its
// first frame; a scene whose chooser is answered in play calls UpdateLabels.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace vesk {

class Text;

/// One label and its two texts.
struct LabelTexts {
  /// The label written; scene data.
  Ref<Text> Label;
  /// Its English text; scene data.
  std::string English;
  /// Its Farsi text, shaped and in visual order as the scenes store Farsi; scene data.
  std::string Farsi;

  /// Registers the record's fields for scene files.
  static void Reflect(RecordBuilder<LabelTexts>& b) {
    b.Field(VESK_MEMBER(LabelTexts, Label))
        .Field(VESK_MEMBER(LabelTexts, English))
        .Field(VESK_MEMBER(LabelTexts, Farsi));
  }
};

class LabelTable : public Behaviour {
  VESK_COMPONENT(LabelTable, Behaviour)

 public:
  static void Reflect(TypeBuilder<LabelTable>& t);

  /// The labels this table writes; scene data.
  std::vector<LabelTexts> Labels;

  /// Writes every listed label in the stored language (also by name, from a
  /// language button, so the chooser's own scene follows the choice at once).
  void UpdateLabels();

 protected:
  /// The labels take their language as the scene is created, before any start routine reads them.
  void Awake() override;
};

}  // namespace vesk
