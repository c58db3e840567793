/*
 * Registers canvases with the UI system and answers for their scale and nesting. Enabling adds the
 * canvas to the UISystem of its own scene's world, and disabling removes it by the same route.
 * Scale and root are worked out on each call, so a resize or a new parent needs no notification.
 */
#include "platform/ui/canvas.h"

#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_screen.h"
#include "platform/ui/ui_system.h"

namespace vesk {

VESK_REGISTER(Canvas)

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Purpose("The root of a UI tree, drawn over the 3D view in screen space.");
  t.DisallowMultiple();
  t.Field(VESK_MEMBER(Canvas, renderMode))
      .Field(VESK_MEMBER(Canvas, scaleFactor))
      .Field(VESK_MEMBER(Canvas, sortingOrder));
}

float Canvas::effectiveScaleFactor() const {
  // A disabled scaler is ignored, and the canvas falls back to its own scaleFactor.
  if (const auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
    return scaler->ScaleFor(ui_detail::ScreenWidth(), ui_detail::ScreenHeight());
  return scaleFactor;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // Climbs to the very top, each canvas found replacing the last: with A above B above C, C gets
  // A.
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = t->GetComponent<Canvas>()) root = c;
  return root;
}

void Canvas::OnEnable() {
  // The flag limits the warning to one per canvas, however often it is enabled.
  if (renderMode != RenderMode::ScreenSpaceOverlay && !warnedMode_) {
    warnedMode_ = true;
    Log::Warning("Canvas \"" + name() + "\": render mode is drawn as a screen-space overlay");
  }
  World* world = gameObject()->scene() ? gameObject()->scene()->world() : nullptr;
  if (UISystem* ui = world ? world->GetSubsystem<UISystem>() : nullptr) ui->AddCanvas(this);
}

void Canvas::OnDisable() {
  World* world = gameObject()->scene() ? gameObject()->scene()->world() : nullptr;
  if (UISystem* ui = world ? world->GetSubsystem<UISystem>() : nullptr) ui->RemoveCanvas(this);
}

}  // namespace vesk
