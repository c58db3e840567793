#pragma once
// A screen area of the car package that the player drags across to look
// around the car: the package's camera orbits by the drag.
#include "platform/core/component.h"
#include "platform/math/vector2.h"
#include "platform/ui/begin_drag_handler.h"
#include "platform/ui/drag_handler.h"
#include "platform/ui/end_drag_handler.h"

namespace vesk {

class CarkitDragArea : public Behaviour,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
  VESK_COMPONENT(CarkitDragArea, Behaviour)

 public:
  static void Reflect(TypeBuilder<CarkitDragArea>& t);

  /// True between the start and the end of a drag.
  bool dragging() const { return dragging_; }
  /// Screen pixels dragged since the reader last took them.
  Vector2 TakeDelta();

  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

 protected:
  void OnDisable() override;

 private:
  bool dragging_ = false;
  Vector2 delta_;
};

}  // namespace vesk
