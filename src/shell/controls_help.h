#pragma once
// The help panel's text, made from the bindings the game runs with
// (assets/input.json) and from the single keys the game reads directly, so it
// always says what the keys do. Each line names the virtual buttons and axes
// (or the single key) it is about and what they do in both languages; the keys
// come from the bindings. A line with neither is a plain line (a heading, the
// colours of the zones). The text is written when the scene loads, in the
// stored language ("Lang": 0 or absent is Farsi).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace vesk {

class InputBindings;
class Text;

/// One line of the help.
struct HelpLine {
  /// Virtual buttons and axes of the bindings whose keys the line shows; scene data.
  std::vector<std::string> Inputs;
  /// A single key the game reads directly ("Escape", "F2"), shown after the bound keys; scene data.
  std::string Key;
  /// What the keys do, in English; scene data.
  std::string English;
  /// The same in Farsi, shaped and in visual order as the scenes store Farsi; scene data.
  std::string Farsi;

  /// Registers the record's fields for scene files.
  static void Reflect(RecordBuilder<HelpLine>& b) {
    b.Field(VESK_MEMBER(HelpLine, Inputs))
        .Field(VESK_MEMBER(HelpLine, Key))
        .Field(VESK_MEMBER(HelpLine, English))
        .Field(VESK_MEMBER(HelpLine, Farsi));
  }
};

class ControlsHelp : public Behaviour {
  VESK_COMPONENT(ControlsHelp, Behaviour)

 public:
  static void Reflect(TypeBuilder<ControlsHelp>& t);

  /// The label the help is written into; scene data.
  Ref<Text> HelpText;
  /// The lines, in order; scene data.
  std::vector<HelpLine> Lines;

  /// The keyboard and mouse keys bound to the line's inputs and its single key, as a player
  /// reads them ("Left Ctrl, V"); empty when it names none. Game-pad buttons are left out.
  static std::string KeysOf(const HelpLine& line, const InputBindings& bindings);
  /// The whole help in one language.
  std::string Compose(const InputBindings& bindings, bool english) const;
  /// Writes the help in the stored language (also by name, from a language button).
  void UpdateHelp();

 protected:
  /// Writes the help as the scene is created.
  void Awake() override;
};

}  // namespace vesk
