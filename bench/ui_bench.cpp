// UI costs per frame: hit-testing a pointer against a phone HUD's worth of
// elements, and building the draw list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace {

using namespace vesk;

// `panels` panels of 10 buttons (image + label) each, spread over a 1280×720 canvas.
void BuildHud(World& world, int panels) {
  Scene& scene = world.NewScene("Hud");
  GameObject* root = scene.CreateGameObject("Canvas");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>();
  for (int p = 0; p < panels; ++p) {
    GameObject* panel = scene.CreateGameObject("Panel" + std::to_string(p), root->transform());
    auto* prt = panel->AddComponent<RectTransform>();
    // Anchors at opposite corners with no extra size stretch each panel over the whole canvas, so
    // all panels overlap.
    prt->anchorMin = Vector2(0, 0);
    prt->anchorMax = Vector2(1, 1);
    prt->sizeDelta = Vector2(0, 0);
    for (int b = 0; b < 10; ++b) {
      GameObject* button = scene.CreateGameObject("Button" + std::to_string(b), panel->transform());
      auto* rt = button->AddComponent<RectTransform>();
      rt->anchorMin = rt->anchorMax = Vector2(0, 0);
      rt->pivot = Vector2(0, 0);
      // With anchors and pivot at zero, this is the offset of the button's own corner. Button 3 of
      // panel 9 lands at (362, 270). Columns leave a gap of 20, but rows are 30 apart and buttons
      // 80 high, so neighbouring panels' buttons overlap; the row wraps to 0 at panel 20.
      rt->anchoredPosition = Vector2(static_cast<float>(b * 120 + p % 7), static_cast<float>(p * 30 % 600));
      rt->sizeDelta = Vector2(100, 80);
      button->AddComponent<Image>();
      GameObject* label = scene.CreateGameObject("Label", button->transform());
      label->AddComponent<RectTransform>();
      label->AddComponent<Text>()->text = "Jump";
    }
  }
}

void BM_RaycastHud(benchmark::State& state) {
  World world;
  BuildHud(world, static_cast<int>(state.range(0)));
  UISystem* ui = world.GetSubsystem<UISystem>();
  float x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui->Raycast(Vector2(x, 300)));
    // The pointer sweeps across buttons and gaps in steps of 13, reaching 1274 before it returns
    // to 0, so the timing averages many positions.
    x = x > 1270 ? 0 : x + 13;
  }
  // Each panel counts 10 images and 10 labels, so 2 panels give 40 and 10 give 200; the canvas and
  // panels themselves are left out.
  state.counters["elements"] = static_cast<double>(state.range(0) * 20);
}
BENCHMARK(BM_RaycastHud)->Arg(2)->Arg(10);

void BM_DrawListHud(benchmark::State& state) {
  World world;
  BuildHud(world, static_cast<int>(state.range(0)));
  UISystem* ui = world.GetSubsystem<UISystem>();
  std::vector<UIDrawItem> items;
  for (auto _ : state) {
    // Clearing keeps the vector's capacity, so later iterations can reuse storage instead of
    // timing its growth again.
    items.clear();
    ui->BuildDrawList(items);
    benchmark::DoNotOptimize(items.data());
  }
}
BENCHMARK(BM_DrawListHud)->Arg(2)->Arg(10);

}  // namespace

BENCHMARK_MAIN();
