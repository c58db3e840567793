#pragma once
// A world with one overlay canvas and helpers to lay out elements and drive
// the pointer the way the devices would, one frame at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "support/world_fixture.h"

namespace vesk::test {

class UIFixture : public WorldFixture {
 protected:
  UIFixture() {
    world.NewScene("UI");
    canvas = MakeCanvas("Canvas", 0);
  }

  UISystem& ui() { return *world.GetSubsystem<UISystem>(); }

  Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = scene().CreateGameObject(name);
    go->AddComponent<RectTransform>();
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
  }

  /// An object with a RectTransform under `parent` (the canvas when null).
  GameObject* MakeRect(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                       Vector2 anchoredPosition, Vector2 sizeDelta, Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* go = scene().CreateGameObject(name, parent ? parent : canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = anchoredPosition;
    rt->sizeDelta = sizeDelta;
    rt->pivot = pivot;
    return go;
  }

  /// A raycast-target image whose lower-left corner is at `pos` (screen pixels, scale 1 canvas).
  Image* MakeImage(const std::string& name, Vector2 pos, Vector2 size, Transform* parent = nullptr) {
    GameObject* go = MakeRect(name, parent, {0, 0}, {0, 0}, pos, size, {0, 0});
    return go->AddComponent<Image>();
  }

  void Down(Vector2 p, int id = -1) { ui().InjectPointer(id, PointerPhase::Down, p); }
  void MoveTo(Vector2 p, int id = -1) { ui().InjectPointer(id, PointerPhase::Move, p); }
  void Up(Vector2 p, int id = -1) { ui().InjectPointer(id, PointerPhase::Up, p); }

  Canvas* canvas = nullptr;
};

}  // namespace vesk::test
