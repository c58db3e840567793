/*
 * Builds menu elements in code and runs the focus that moves between them. The builders stack on
 * one another: a button is an image with a centred label inside, and both start as an anchored
 * node. A menu hands its buttons' parts to Focus as items, and Update then recolours them and runs
 * their callbacks from the pad and keys. The language preference decides the default alignment and
 * which way left and right count.
 */
#include "shell/menu_kit.h"

#include <algorithm>
#include <array>
#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/io/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace vesk::menu {

bool English() {
  return Prefs::GetInt("Lang") != 0;
}

namespace {
GameObject* Child(Transform* parent, const std::string& name) {
  GameObject* go = parent->gameObject()->scene()->CreateGameObject(name, parent);
  return go;
}
}  // namespace

void Retire(GameObject* canvas) {
  // Hidden at once because Destroy only takes effect later; a replacement canvas built in the same
  // frame would otherwise be drawn together with this one.
  canvas->SetActive(false);
  Destroy(canvas);
}

GameObject* MakeCanvas(Transform* parent, const std::string& name, int sortingOrder) {
  GameObject* go = Child(parent, name);
  RectTransform::Of(go);
  auto* canvas = go->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  auto* scaler = go->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = Vector2(1280, 720);
  // Width and height weigh equally in the scale; a 1920×1080 screen gives 1.5 from both.
  scaler->matchWidthOrHeight = 0.5f;
  return go;
}

GameObject* MakeNode(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, Vector2 anchor) {
  GameObject* go = Child(parent, name);
  RectTransform* r = RectTransform::Of(go);
  r->anchorMin = r->anchorMax = anchor;
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return go;
}

GameObject* MakeFill(Transform* parent, const std::string& name) {
  GameObject* go = Child(parent, name);
  RectTransform* r = RectTransform::Of(go);
  r->anchorMin = Vector2(0, 0);
  r->anchorMax = Vector2(1, 1);
  // With the anchors on opposite corners the size is an addition to the parent's, so zero means
  // exactly the parent's size.
  r->sizeDelta = Vector2(0, 0);
  return go;
}

Image* MakeImage(Transform* parent, const std::string& name, Color color, Vector2 pos, Vector2 size,
                 bool catchesPointers) {
  GameObject* go = MakeNode(parent, name, pos, size);
  auto* image = go->AddComponent<Image>();
  image->color = color;
  image->raycastTarget = catchesPointers;
  return image;
}

Text* MakeLabel(Transform* parent, const std::string& name, const std::string& text, int fontSize,
                Vector2 pos, Vector2 size, int alignment, Color color) {
  GameObject* go = MakeNode(parent, name, pos, size);
  auto* label = go->AddComponent<Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  // The text lets pointers through, so a click on a button's label reaches the image behind it.
  label->raycastTarget = false;
  label->alignment = alignment >= 0 ? static_cast<TextAnchor>(alignment)
                                    : (English() ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight);
  return label;
}

ButtonParts MakeButton(Transform* parent, const std::string& name, const std::string& text, Vector2 pos,
                       Vector2 size, int fontSize, std::function<void()> onClick) {
  ButtonParts b;
  b.back = MakeImage(parent, name, kButton, pos, size);
  b.object = b.back->gameObject();
  b.button = b.object->AddComponent<Button>();
  b.button->AddListener(std::move(onClick));
  b.label = MakeLabel(b.object->transform(), "Label", text, fontSize, Vector2(0, 0), size,
                      static_cast<int>(TextAnchor::MiddleCenter));
  return b;
}

void Focus::SetFocused(int index) {
  if (items_.empty()) return;
  // An index past the end lands on the last item: 5 among 4 items gives 3.
  focused_ = std::clamp(index, 0, static_cast<int>(items_.size()) - 1);
  Highlight();
}

void Focus::Highlight() const {
  for (size_t i = 0; i < items_.size(); ++i) {
    const bool on = static_cast<int>(i) == focused_;
    if (items_[i].back) items_[i].back->color = on ? kFocus : kButton;
    if (items_[i].label) items_[i].label->color = on ? kTextOnFocus : kText;
  }
}

// Needs a focus index inside the list. Clear and Add leave the index as it was, so call SetFocused
// after refilling with fewer items.
bool Focus::Update() {
  if (items_.empty()) return false;
  // The stick moves the focus once when pushed, then again every 0.15 s while held (after 0.4 s).
  int stick = 0;
  if (InputSystem* input = InputSystem::Current()) {
    const auto& axes = input->state().gamepadAxes;
    const float x = axes[static_cast<size_t>(GamepadAxis::LeftX)];
    const float y = axes[static_cast<size_t>(GamepadAxis::LeftY)];
    // The stronger axis wins and a tie counts as vertical, so a diagonal push never moves the
    // focus and changes a value together.
    if (std::abs(y) > 0.5f && std::abs(y) >= std::abs(x))
      stick = y > 0 ? -1 : 1;  // up moves to the control above
    else if (std::abs(x) > 0.5f)
      stick = x > 0 ? 2 : -2;
  }
  int step = 0;
  // A new direction steps at once, and so does the same one after the stick has been back in the
  // middle, since that stores 0.
  if (stick != 0 && stick != heldDirection_) {
    step = stick;
    repeatIn_ = 0.4f;
  } else if (stick != 0) {
    // Unscaled time keeps the repeat running when the game's time scale is zero.
    repeatIn_ -= Time::unscaledDeltaTime();
    if (repeatIn_ <= 0) {
      step = stick;
      repeatIn_ = 0.15f;
    }
  }
  heldDirection_ = stick;
  // A key or d-pad press replaces the stick's step, and among several in one frame the last one
  // tested wins.
  if (Input::GetKeyDown(KeyCode::JoystickButton11) || Input::GetKeyDown(KeyCode::UpArrow)) step = -1;
  if (Input::GetKeyDown(KeyCode::JoystickButton12) || Input::GetKeyDown(KeyCode::DownArrow)) step = 1;
  if (Input::GetKeyDown(KeyCode::JoystickButton13) || Input::GetKeyDown(KeyCode::LeftArrow)) step = -2;
  if (Input::GetKeyDown(KeyCode::JoystickButton14) || Input::GetKeyDown(KeyCode::RightArrow)) step = 2;
  // In Farsi the menus run right to left: pushing right moves a value toward the left end.
  if ((step == 2 || step == -2) && !English()) step = -step;
  if (step == 1 || step == -1) {
    const int n = static_cast<int>(items_.size());
    // Adding n keeps the remainder from going negative: with 4 items, up from 0 gives (0 - 1 + 4)
    // % 4 = 3.
    focused_ = (focused_ + step + n) % n;
    Highlight();
  } else if (step != 0 && items_[static_cast<size_t>(focused_)].change) {
    // A copy runs: the control may rebuild the menu, and this focus's items with it.
    const std::function<void(int)> change = items_[static_cast<size_t>(focused_)].change;
    change(step > 0 ? 1 : -1);
    return false;
  }
  if (Input::GetKeyDown(KeyCode::JoystickButton0) || Input::GetKeyDown(KeyCode::Return)) {
    // Copied for the same reason as the change callback: the pause menu's Quit, for one, clears
    // and refills this focus while it runs. Nothing of the items is touched afterwards.
    if (const std::function<void()> activate = items_[static_cast<size_t>(focused_)].activate) {
      activate();
      return false;
    }
  }
  return Input::GetKeyDown(KeyCode::JoystickButton1);
}

}  // namespace vesk::menu
