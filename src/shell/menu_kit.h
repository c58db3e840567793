#pragma once
// Building blocks of the game's own menus (pause, settings, death message):
// canvases, panels, labels and buttons made in code, a focus that moves
// between a menu's controls with the pad's stick or d-pad and the arrow
// keys, and the menus' texts in English and Farsi.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector2.h"

namespace vesk {

class Button;
class GameObject;
class Image;
class Text;
class Transform;

namespace menu {

/// The interface language is English ("Lang" not 0); Farsi otherwise, laid out right to left.
bool English();
/// The text in the interface language.
inline std::string Tr(const char* english, const char* farsi) {
  return English() ? english : farsi;
}

inline const Color kDim{0, 0, 0, 0.6f};
inline const Color kPanel{0.07f, 0.09f, 0.13f, 0.94f};
inline const Color kButton{0.2f, 0.24f, 0.31f, 1};
inline const Color kFocus{0.96f, 0.66f, 0.16f, 1};
inline const Color kText{0.95f, 0.95f, 0.95f, 1};
inline const Color kTextOnFocus{0.08f, 0.08f, 0.1f, 1};

/// Takes a menu's old canvas off the screen and frees it at the end of the frame (a click on one of its
/// buttons may be what rebuilds the menu, so it is not freed under the click).
void Retire(GameObject* canvas);
/// A screen-space canvas laid out for 1280×720 and scaled with the screen, drawn above the HUD.
GameObject* MakeCanvas(Transform* parent, const std::string& name, int sortingOrder);
/// An empty element: `pos` and `size` in canvas units about the anchor point (centre of the parent by
/// default).
GameObject* MakeNode(Transform* parent, const std::string& name, Vector2 pos, Vector2 size,
                     Vector2 anchor = {0.5f, 0.5f});
/// An element stretched over its whole parent.
GameObject* MakeFill(Transform* parent, const std::string& name);
/// A plain coloured rectangle; it catches pointers (so nothing below it is pressed) unless told otherwise.
Image* MakeImage(Transform* parent, const std::string& name, Color color, Vector2 pos, Vector2 size,
                 bool catchesPointers = true);
/// A label; its alignment follows the language unless given.
Text* MakeLabel(Transform* parent, const std::string& name, const std::string& text, int fontSize,
                Vector2 pos, Vector2 size, int alignment = -1, Color color = kText);

struct ButtonParts {
  GameObject* object = nullptr;
  Image* back = nullptr;
  Text* label = nullptr;
  Button* button = nullptr;
};
/// A button with a centred label that runs `onClick` when clicked or tapped.
ButtonParts MakeButton(Transform* parent, const std::string& name, const std::string& text, Vector2 pos,
                       Vector2 size, int fontSize, std::function<void()> onClick);

/// Which control of a menu has the focus, moved by the pad (stick or d-pad) and the arrow keys. The
/// focused control is drawn highlighted; A or Return activates it, left and right change its value,
/// B goes back.
class Focus {
 public:
  struct Item {
    Image* back = nullptr;
    Text* label = nullptr;
    std::function<void()> activate;
    std::function<void(int)> change;  ///< −1 left, +1 right; none: left and right do nothing
  };
  void Clear() { items_.clear(); }
  void Add(Item item) { items_.push_back(std::move(item)); }
  int focused() const { return focused_; }
  size_t size() const { return items_.size(); }
  void SetFocused(int index);
  /// Reads this frame's pad and keys; true when B (back) went down.
  bool Update();
  /// Redraws the highlight.
  void Highlight() const;

 private:
  std::vector<Item> items_;
  int focused_ = 0;
  int heldDirection_ = 0;  // the stick's last direction (−2/+2 sideways, −1/+1 up and down)
  float repeatIn_ = 0;
};

}  // namespace menu
}  // namespace vesk
