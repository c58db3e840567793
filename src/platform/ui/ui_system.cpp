/*
 * Turns pointer events into handler calls on scene objects, and turns the canvases into a flat
 * list of draw items. DeliverUI gathers device and injected events and passes them one by one to
 * Deliver, which updates that pointer's stored state and runs Press, Move or Release. These find
 * their target with Raycast, which shares its walk over the sorted root canvases with
 * BuildDrawList, so hit order is the reverse of draw order. Handlers can destroy or hide objects,
 * so the press, click, drag and hover targets are kept in Refs between events.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/begin_drag_handler.h"
#include "platform/ui/canvas.h"
#include "platform/ui/drag_handler.h"
#include "platform/ui/end_drag_handler.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_click_handler.h"
#include "platform/ui/pointer_down_handler.h"
#include "platform/ui/pointer_enter_handler.h"
#include "platform/ui/pointer_exit_handler.h"
#include "platform/ui/pointer_up_handler.h"
#include "platform/ui/rect_frame.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace vesk {
namespace {

// Place among the subsystems; the frame calls DeliverUI in its own step (5).
constexpr int kUISubsystemOrder = 300;
// Only the call to Register during static initialization matters; the bool exists to give that
// call a place to run.
[[maybe_unused]] const bool kRegistered = [] {
  SubsystemRegistry::Register(kUISubsystemOrder, [] { return std::make_unique<UISystem>(); });
  return true;
}();

bool IsLive(const GameObject* go) {
  return go && go->activeInHierarchy() && !go->IsDestroyPending();
}

// A component that is not a Behaviour has no enabled switch here, so it counts as on while its
// object is live.
bool IsActiveHandler(const Component* c) {
  if (!IsLive(c->gameObject()) || c->IsDestroyPending()) return false;
  if (const auto* b = dynamic_cast<const Behaviour*>(c)) return b->enabled();
  return true;
}

template <class I>
bool HasHandler(const GameObject* go) {
  for (const auto& c : go->components())
    if (dynamic_cast<const I*>(c.get()) && IsActiveHandler(c.get())) return true;
  return false;
}

// The nearest object at or above `start` with an active handler of kind I.
template <class I>
GameObject* HandlerObject(GameObject* start) {
  // The search includes the start itself, so a label without a handler inside a button resolves to
  // the button. A null start gives null.
  for (Transform* t = start ? start->transform() : nullptr; t; t = t->parent()) {
    GameObject* go = t->gameObject();
    if (IsLive(go) && HasHandler<I>(go)) return go;
  }
  return nullptr;
}

// Calls `fn` on every active handler of kind I on `go`. Handlers may destroy or
// deactivate anything, so targets are held weakly and re-checked before each call.
template <class I>
void Execute(GameObject* go, PointerEventData& data, void (I::*fn)(PointerEventData&)) {
  if (!IsLive(go)) return;
  // Targets are collected first because a handler may add or remove components, which could
  // disturb a loop over the live component list.
  std::vector<Ref<Component>> targets;
  for (const auto& c : go->components())
    if (dynamic_cast<I*>(c.get()) && IsActiveHandler(c.get())) targets.emplace_back(c.get());
  for (const Ref<Component>& r : targets) {
    Component* c = r.get();
    if (c && IsActiveHandler(c)) (dynamic_cast<I*>(c)->*fn)(data);
  }
}

bool IsGraphic(const Component& c) {
  return c.GetType().IsA(Graphic::StaticType());
}

// Depth-first over the drawn part of a canvas tree in hierarchy (draw) order.
template <class Fn>
void Walk(const Transform& t, const RectFrame& frame, Fn& fn) {
  const GameObject* go = t.gameObject();
  // Returning here skips the children too, so an inactive parent takes its whole subtree out of
  // both drawing and hit testing.
  if (!IsLive(go)) return;
  for (const auto& c : go->components()) {
    if (IsGraphic(*c)) {
      auto* g = static_cast<Graphic*>(c.get());
      if (g->IsDrawn()) fn(*g, frame);
    } else if (c->GetType().IsA(Canvas::StaticType()) && !static_cast<Canvas*>(c.get())->enabled()) {
      return;  // a switched-off nested canvas hides its whole tree
    }
  }
  // Children follow their parent's own graphics, which puts them on top of it.
  for (const Transform* child : t.children()) Walk(*child, RectFrame::Child(frame, *child), fn);
}

// The largest rectangle of the sprite's aspect inside `r`, centred in it (an image that keeps
// its picture's proportions, such as a round scope on a wide screen). `r` itself for no sprite.
Rect FitSpriteAspect(const Rect& r, const Sprite* sprite) {
  // The negated comparisons also catch NaN sizes, which a plain <= 0 test would let through to the
  // arithmetic below.
  if (!sprite || sprite->width() <= 0 || sprite->height() <= 0 || !(r.width > 0) || !(r.height > 0)) return r;
  const float aspect = static_cast<float>(sprite->width()) / static_cast<float>(sprite->height());
  float w = r.width, h = r.height;
  // A 200×100 sprite has aspect 2. In a 300×300 rectangle, w = 300 is not above 600, so h becomes
  // 150 and the offset leaves 75 free below and above.
  if (w > h * aspect)
    w = h * aspect;
  else
    h = w / aspect;
  return Rect(r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h);
}

}  // namespace

UISystem::UISystem() = default;
UISystem::~UISystem() = default;

UISystem* UISystem::Get() {
  World* world = World::Current();
  return world ? world->GetSubsystem<UISystem>() : nullptr;
}

void UISystem::InjectPointer(int pointerId, PointerPhase phase, Vector2 position) {
  PointerEvent e;
  e.pointerId = pointerId;
  e.phase = phase;
  e.position = position;
  queued_.push_back(e);
}

// A canvas announced twice is kept once; a second entry would draw and hit-test it twice.
void UISystem::AddCanvas(Canvas* canvas) {
  if (!canvas) return;
  for (const auto& c : canvases_)
    if (c.get() == canvas) return;
  canvases_.emplace_back(canvas);
}

// Also sweeps out entries whose canvas is already gone.
void UISystem::RemoveCanvas(Canvas* canvas) {
  std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

std::vector<Canvas*> UISystem::SortedRootCanvases() const {
  std::vector<Canvas*> roots;
  for (const auto& ref : canvases_) {
    Canvas* c = ref.get();
    if (c && c->isActiveAndEnabled() && c->isRootCanvas() && !c->IsDestroyPending()) roots.push_back(c);
  }
  // Sorted back to front. std::sort does not preserve the order of equal elements, so the creation
  // index settles ties between canvases that share a sortingOrder.
  std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->creationIndex() < b->creationIndex();
  });
  return roots;
}

std::vector<Graphic*> UISystem::RaycastAll(Vector2 screenPoint) const {
  std::vector<Graphic*> hits;
  if (!screenPoint.IsFinite()) return hits;
  auto visit = [&](Graphic& g, const RectFrame& f) {
    // Tests the element's full rectangle, even where preserveAspect makes BuildDrawList draw a
    // smaller picture inside it.
    if (g.raycastTarget && f.Contains(screenPoint)) hits.push_back(&g);
  };
  for (Canvas* c : SortedRootCanvases()) Walk(*c->transform(), RectFrame::ForCanvas(*c), visit);
  std::reverse(hits.begin(), hits.end());  // visited back to front
  return hits;
}

Graphic* UISystem::Raycast(Vector2 screenPoint) const {
  const auto hits = RaycastAll(screenPoint);
  return hits.empty() ? nullptr : hits.front();
}

// Answers from the raycast stored by the last delivered event, so something that moves under a
// resting pointer goes unnoticed until that pointer's next event.
bool UISystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* p = GetPointer(pointerId);
  return p && p->pointerCurrentRaycast.get() != nullptr;
}

// The result points into the map: adding other pointers leaves it valid, but SceneUnloading does
// not.
const PointerEventData* UISystem::GetPointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second.data;
}

void UISystem::DeliverUI() {
  // Events injected by handlers during delivery wait for the next frame.
  frameEvents_.clear();
  if (const InputSystem* input = world().GetSubsystem<InputSystem>())
    frameEvents_.assign(input->pointerEvents().begin(), input->pointerEvents().end());
  frameEvents_.insert(frameEvents_.end(), queued_.begin(), queued_.end());
  // Emptied before delivery, not after, or events queued by the handlers would be lost.
  queued_.clear();
  for (const PointerEvent& e : frameEvents_) Deliver(e);
  frameEvents_.clear();
}

// Press and hover state refers to objects of the scene going away. Canvases used afterwards have
// to come in again through AddCanvas.
void UISystem::SceneUnloading(Scene&) {
  pointers_.clear();
  canvases_.clear();
  queued_.clear();
}

void UISystem::Deliver(const PointerEvent& e) {
  PointerState& p = pointers_[e.pointerId];
  p.data.pointerId = e.pointerId;
  // A pointer with no last position is taken to have been where it is now, giving a zero delta
  // instead of a jump from the origin.
  const Vector2 previous = p.seen ? p.data.position : e.position;
  switch (e.phase) {
    case PointerPhase::Down:
      // A release the devices never reported: finish the old press where it was.
      if (p.pressed) Release(p);
      p.data.delta = e.position - previous;
      p.data.position = e.position;
      Press(p);
      break;
    case PointerPhase::Move:
      p.data.delta = e.position - previous;
      p.data.position = e.position;
      Move(p);
      break;
    case PointerPhase::Up:
      // A pointer last seen at (100, 50) and released at (120, 50) first gets a Move with delta
      // (20, 0).
      if (p.pressed && !(e.position == previous)) {
        // The last stretch of the drag happens before the release.
        p.data.delta = e.position - previous;
        p.data.position = e.position;
        Move(p);
      }
      // The Move above has already reported this motion; a zero delta keeps it from being counted
      // again on release.
      p.data.delta = Vector2();
      p.data.position = e.position;
      Release(p);
      break;
  }
  p.seen = true;
  // A lifted finger is gone: it hovers nothing and its next touch starts afresh.
  if (e.phase == PointerPhase::Up && e.pointerId >= 0) {
    // Release leaves the hover on whatever lies beneath, so this sends the matching exits. The
    // mouse, with its negative id, keeps its hover.
    UpdateHover(p, nullptr);
    p.seen = false;
  }
}

// Fixes the targets of the whole gesture up front. They may differ: a button can take the press
// and click while an ancestor takes the drag.
void UISystem::Press(PointerState& p) {
  PointerEventData& d = p.data;
  Graphic* hit = Raycast(d.position);
  const Ref<GameObject> over = hit ? hit->gameObject() : nullptr;
  d.pointerCurrentRaycast = over;
  UpdateHover(p, over);

  const Canvas* canvas = hit ? hit->canvas() : nullptr;
  d.pressPosition = d.position;
  d.pressEventCamera = canvas ? canvas->worldCamera() : nullptr;
  d.enterEventCamera = d.pressEventCamera;
  d.used = false;
  d.dragging = false;
  p.pressed = true;

  GameObject* press = HandlerObject<IPointerDownHandler>(over);
  // Handler lookups happen before any handler runs: a press handler that hides
  // or moves things must not change where this press goes.
  GameObject* click = HandlerObject<IPointerClickHandler>(over);
  GameObject* drag = HandlerObject<IDragHandler>(over);
  // Falls back from down to click to up handler, so an object that only listens for clicks still
  // gets its presses counted.
  const Ref<GameObject> pressRef = press ? press : (click ? click : HandlerObject<IPointerUpHandler>(over));

  const float now = Time::unscaledTime();
  // With a window of 0.3, presses on one object at 1.0, 1.2 and 1.4 seconds count 1, 2 and 3,
  // since each press restarts the window. The null check stops two presses on nothing from
  // counting as a pair.
  if (pressRef.get() && pressRef.get() == d.pointerPress.get() && now - d.clickTime < multiClickTime)
    ++d.clickCount;
  else
    d.clickCount = 1;
  d.clickTime = now;
  d.pointerPress = pressRef;
  d.pointerDrag = drag;
  p.pointerClick = click;

  if (press) Execute<IPointerDownHandler>(press, d, &IPointerDownHandler::OnPointerDown);
}

// Hover is updated with or without a press; the drag part needs a press that found a drag handler.
void UISystem::Move(PointerState& p) {
  PointerEventData& d = p.data;
  Graphic* hit = Raycast(d.position);
  d.pointerCurrentRaycast = hit ? hit->gameObject() : nullptr;
  UpdateHover(p, d.pointerCurrentRaycast);
  if (!p.pressed) return;
  GameObject* drag = d.pointerDrag;
  if (!drag) return;
  // With a threshold of 10, moving from (100, 100) to (106, 108) gives 36 + 64 = 100 and starts
  // the drag. Once begun, it continues even if the pointer returns to the press point.
  if (!d.dragging && (d.position - d.pressPosition).sqrMagnitude() >= dragThreshold * dragThreshold) {
    d.dragging = true;
    Execute<IBeginDragHandler>(drag, d, &IBeginDragHandler::OnBeginDrag);
  }
  // Reads pointerDrag again instead of the local pointer, because the begin handler may have
  // destroyed the object. The move that begins a drag can also send its first OnDrag.
  if (d.dragging && d.IsPointerMoving()) Execute<IDragHandler>(d.pointerDrag, d, &IDragHandler::OnDrag);
}

void UISystem::Release(PointerState& p) {
  PointerEventData& d = p.data;
  Graphic* hit = Raycast(d.position);
  const Ref<GameObject> over = hit ? hit->gameObject() : nullptr;
  d.pointerCurrentRaycast = over;
  GameObject* clickUnder = HandlerObject<IPointerClickHandler>(over);
  const Ref<GameObject> click = p.pointerClick;
  // Compares handler objects, not graphics: pressing a button's icon and releasing on its label
  // still clicks. Decided before the up handler runs, so nothing that handler moves changes the
  // choice.
  const bool clicked = click.get() && click.get() == clickUnder;
  const bool wasDragging = d.dragging;

  Execute<IPointerUpHandler>(d.pointerPress, d, &IPointerUpHandler::OnPointerUp);
  if (clicked) Execute<IPointerClickHandler>(click, d, &IPointerClickHandler::OnPointerClick);
  if (wasDragging) Execute<IEndDragHandler>(d.pointerDrag, d, &IEndDragHandler::OnEndDrag);

  // Cleared only after the handlers have run, so they still see dragging and pointerDrag as they
  // were during the gesture.
  p.pressed = false;
  d.dragging = false;
  d.pointerDrag.Reset();
  p.pointerClick.Reset();
  // pointerPress is kept (not pressed any more) so a quick second press can count as a double click.
  UpdateHover(p, over);
}

// Compares the old and new chains of object plus parents and notifies only the difference. Going
// from Panel/A to Panel/B sends an exit to A and an enter to B; Panel, present in both, gets
// neither.
void UISystem::UpdateHover(PointerState& p, GameObject* over) {
  std::vector<GameObject*> chain;
  for (Transform* t = over ? over->transform() : nullptr; t; t = t->parent())
    chain.push_back(t->gameObject());
  std::vector<GameObject*> old;
  for (const auto& r : p.hovered)
    if (GameObject* g = r.get()) old.push_back(g);
  if (old == chain) return;

  std::vector<Ref<GameObject>> exits, enters;
  for (GameObject* g : old)
    if (std::find(chain.begin(), chain.end(), g) == chain.end()) exits.emplace_back(g);
  for (GameObject* g : chain)
    if (std::find(old.begin(), old.end(), g) == old.end()) enters.emplace_back(g);
  // The new hover is stored before any handler runs, so exit handlers already see the new
  // pointerEnter.
  p.hovered.assign(chain.begin(), chain.end());
  p.data.pointerEnter = over;
  for (const auto& g : exits) Execute<IPointerExitHandler>(g, p.data, &IPointerExitHandler::OnPointerExit);
  for (const auto& g : enters)
    Execute<IPointerEnterHandler>(g, p.data, &IPointerEnterHandler::OnPointerEnter);
}

// Appends to `out` without clearing it, so a caller reusing the vector each frame has to empty it
// first.
void UISystem::BuildDrawList(std::vector<UIDrawItem>& out) const {
  for (Canvas* canvas : SortedRootCanvases()) {
    const int order = canvas->sortingOrder;
    auto visit = [&](Graphic& g, const RectFrame& f) {
      UIDrawItem item;
      item.graphic = &g;
      item.color = g.color;
      item.sortingOrder = order;
      Rect r = f.rect;
      if (const auto* img = dynamic_cast<const Image*>(&g); img && img->preserveAspect)
        r = FitSpriteAspect(r, img->sprite.get());
      item.corners[0] = f.Point(Vector3(r.xMin(), r.yMin(), 0));
      item.corners[1] = f.Point(Vector3(r.xMin(), r.yMax(), 0));
      item.corners[2] = f.Point(Vector3(r.xMax(), r.yMax(), 0));
      item.corners[3] = f.Point(Vector3(r.xMax(), r.yMin(), 0));
      if (g.GetType().IsA(Image::StaticType())) {
        const auto& img = static_cast<const Image&>(g);
        item.kind = UIDrawItem::Kind::Image;
        item.sprite = img.sprite.get();
        item.imageType = img.type;
        item.fillMethod = img.fillMethod;
        item.fillAmount = img.visibleFraction();
        item.fillOrigin = img.fillOrigin;
        item.fillClockwise = img.fillClockwise;
      } else if (g.GetType().IsA(Text::StaticType())) {
        const auto& txt = static_cast<const Text&>(g);
        item.kind = UIDrawItem::Kind::Text;
        item.text = txt.text;
        // The length of the frame's vertical axis scales the font: size 20 with length 1.5 gives
        // 30 pixels.
        item.fontPixels = static_cast<float>(txt.fontSize) * f.axisY.magnitude();
        item.alignment = txt.alignment;
        item.outline = txt.outlineColor;
        item.font = txt.font.get();
      } else {
        // Leaves only the visitor: a graphic that is neither image nor text adds no item, and the
        // walk still goes on to its children.
        return;
      }
      out.push_back(std::move(item));
    };
    Walk(*canvas->transform(), RectFrame::ForCanvas(*canvas), visit);
  }
}

}  // namespace vesk
