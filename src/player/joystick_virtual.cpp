/*
 * Turns a pointer's screen position into a movement vector and places the knob to match. Press and
 * drag share one path through OnDrag, while release and disabling share Centre. Horizontal and
 * Vertical read the stored vector and fall back to the engine's axes.
 */
#include "player/joystick_virtual.h"

#include <string_view>
#include <vector>

#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"

namespace vesk {

VESK_REGISTER(JoystickVirtual)

namespace {
const InputName kHorizontal("Horizontal");
const InputName kVertical("Vertical");
}  // namespace

void JoystickVirtual::Reflect(TypeBuilder<JoystickVirtual>& t) {
  t.Purpose("The on-screen movement stick of the phone panel.");
  t.Field(VESK_MEMBER(JoystickVirtual, JoystickMaxDistance))
      .Unit("fraction of the background's size")
      .Field(VESK_MEMBER(JoystickVirtual, BackgroundImage))
      .Field(VESK_MEMBER(JoystickVirtual, JoystickImage))
      .Hidden(VESK_MEMBER(JoystickVirtual, IsPressed))
      .Hidden("InputVector", &JoystickVirtual::inputVector);
}

float JoystickVirtual::Horizontal() const {
  // The fallback is per axis: at deflection (0.5, 0, 0) this gives 0.5 while Vertical still reads
  // the engine axis.
  return inputVector.x != 0.0f ? inputVector.x : Input::GetAxis(kHorizontal);
}

float JoystickVirtual::Vertical() const {
  return inputVector.z != 0.0f ? inputVector.z : Input::GetAxis(kVertical);
}

void JoystickVirtual::OnPointerDown(PointerEventData& eventData) {
  IsPressed = true;
  // A press deflects the stick at once, before the pointer moves.
  OnDrag(eventData);
}

void JoystickVirtual::OnDrag(PointerEventData& eventData) {
  Image* background = BackgroundImage;
  if (!background) return;
  RectTransform* area = background->rectTransform();
  Vector2 local;
  // If the point can't be mapped, the last deflection and knob position stay.
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, eventData.position,
                                                                eventData.pressEventCamera, local))
    return;
  const Rect r = area->rect();
  if (!(r.width > 0.0f) || !(r.height > 0.0f)) return;  // a collapsed background has no deflection to give
  const float x = local.x / r.width;
  const float y = local.y / r.height;
  // With the pivot at the lower-right corner, x runs −1..0 and y 0..1 over the
  // rectangle, so these map the whole background onto −1..1 both ways.
  inputVector = Vector3(2.0f * x + 1.0f, 0.0f, 2.0f * y - 1.0f);
  // Caps diagonals and drags beyond the background: the upper-right corner gives (1, 0, 1), cut to
  // about (0.71, 0, 0.71). Shorter vectors keep their length, so a partial push stays partial.
  if (inputVector.magnitude() > 1.0f) inputVector = inputVector.normalized();
  // At 0.45 on a background 200 wide, full right puts the knob 90 from its anchor.
  if (Image* knob = JoystickImage)
    knob->rectTransform()->anchoredPosition = Vector2(inputVector.x * r.width * JoystickMaxDistance,
                                                      inputVector.z * r.height * JoystickMaxDistance);
}

void JoystickVirtual::OnPointerUp(PointerEventData& /*eventData*/) {
  Centre();
}

void JoystickVirtual::OnDisable() {
  Centre();
}

void JoystickVirtual::Centre() {
  IsPressed = false;
  // Zero also hands both axes back to the engine input.
  inputVector = Vector3::zero;
  if (Image* knob = JoystickImage) knob->rectTransform()->anchoredPosition = Vector2::zero;
}

}  // namespace vesk
