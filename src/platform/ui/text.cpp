#include "platform/ui/text.h"

#include <vector>

#include "platform/core/register.h"
#include "platform/ui/utf8.h"

namespace vesk {

VESK_REGISTER(Text)

// Labels start dark grey, readable on the light panels of a fresh layout.
Text::Text() {
  // Near white: the game's panels and buttons are dark, so a label that sets no colour reads on them.
  color = Color::white;
}

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Purpose("A UI label: its text, colour, size and alignment.");
  t.Field(VESK_MEMBER(Text, text))
      .Field(VESK_MEMBER(Text, font))
      .Field(VESK_MEMBER(Text, fontSize))
      .Field(VESK_MEMBER(Text, alignment))
      .Field(VESK_MEMBER(Text, outlineColor));
}

std::u32string Text::codePoints() const {
  return Utf8::Decode(text);
}

bool Text::isValidUtf8() const {
  return Utf8::IsValid(text);
}

}  // namespace vesk
