/*
 * Registers the Note component and describes its text and colour through reflection, with a
 * purpose line for scene authors.
 */
#include "platform/core/note.h"

#include <vector>

#include "platform/core/register.h"

namespace vesk {

VESK_REGISTER(Note)

void Note::Reflect(TypeBuilder<Note>& t) {
  t.Purpose(
      "A note for scene authors: text (and a colour) shown by the inspector; does nothing while the game "
      "runs.");
  t.Field(VESK_MEMBER(Note, text)).Field(VESK_MEMBER(Note, color));
}

}  // namespace vesk
