// The shipped HUD template as the levels place it: its references resolve,
// its labels use the shipped font (which has the glyphs of the Latin and the
// Farsi labels), nothing of it but the touch controls catches a pointer, and
// the press feedback finds every on-screen button.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "game/shipped_assets.h"
#include "hud/mobile_hud_animation.h"
#include "platform/core/asset.h"
#include "platform/core/log.h"
#include "platform/ui/font.h"
#include "platform/ui/text.h"

namespace vesk::test {
namespace {

/// True when the font file maps the code point to a glyph (its Unicode BMP cmap, format 4).
bool FontHasGlyph(const std::vector<uint8_t>& f, uint32_t codePoint) {
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(f.at(at) << 8 | f.at(at + 1)); };
  auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  size_t cmap = 0;
  for (uint32_t i = 0, n = u16(4); i < n; ++i) {
    const size_t rec = 12 + 16 * i;
    if (u32(rec) == 0x636D6170u) cmap = u32(rec + 8);  // 'cmap'
  }
  if (!cmap) return false;
  for (uint32_t i = 0, n = u16(cmap + 2); i < n; ++i) {
    const size_t rec = cmap + 4 + 8 * i;
    const uint32_t platform = u16(rec), encoding = u16(rec + 2);
    const size_t sub = cmap + u32(rec + 4);
    if (!((platform == 3 && encoding == 1) || platform == 0) || u16(sub) != 4) continue;
    const uint32_t segments = u16(sub + 6) / 2;
    const size_t ends = sub + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                 offsets = deltas + 2 * segments;
    for (uint32_t s = 0; s < segments; ++s) {
      if (codePoint > u16(ends + 2 * s)) continue;
      const uint32_t start = u16(starts + 2 * s);
      if (codePoint < start) return false;
      const uint32_t offset = u16(offsets + 2 * s);
      if (offset == 0) return ((codePoint + u16(deltas + 2 * s)) & 0xFFFF) != 0;
      const size_t at = offsets + 2 * s + offset + 2 * (codePoint - start);
      return u16(at) != 0;
    }
  }
  return false;
}

class HudTemplateTest : public GameFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  ShippedProject project;
};

TEST_P(HudTemplateTest, PlacedHudIsWiredAndLeavesTouchesToTheControls) {
  ASSERT_TRUE(project.loaded) << project.error;
  LogCapture log;
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow(GetParam(), &error)) << error;
  Step(3);
  auto huds = FindObjectsOfType<GameManagerAndUI>();
  ASSERT_EQ(huds.size(), 1u);
  GameManagerAndUI* shown = huds[0];
  EXPECT_NE(shown->PlayerCharacter.get(), nullptr);
  ASSERT_NE(shown->All_UI.get(), nullptr);
  for (const void* ref :
       {static_cast<const void*>(shown->Crosshair.get()), static_cast<const void*>(shown->Scope.get()),
        static_cast<const void*>(shown->WeaponName.get()),
        static_cast<const void*>(shown->BulletsCount.get()),
        static_cast<const void*>(shown->InteractText.get()), static_cast<const void*>(shown->HealthBar.get()),
        static_cast<const void*>(shown->MobileUIPanel.get())})
    EXPECT_NE(ref, nullptr);
  EXPECT_FALSE(shown->Scope->gameObject()->activeSelf());
  EXPECT_EQ(shown->HealthBar->type, ImageType::Filled);
  EXPECT_NE(shown->Crosshair->sprite, nullptr);

  // Every label is in the shipped font; only the touch controls take pointers.
  GameObject* touchRoot = shown->MobileUIPanel->transform()->parent()->gameObject();
  for (Graphic* g : shown->All_UI->GetComponentsInChildren<Graphic>(true)) {
    if (auto* label = dynamic_cast<Text*>(g)) {
      ASSERT_NE(label->font, nullptr) << label->name();
      EXPECT_EQ(label->font->assetPath(), "fonts/DejaVuSans.ttf") << label->name();
    }
    const bool inTouchControls = g->transform()->IsChildOf(touchRoot->transform());
    if (!inTouchControls) {
      EXPECT_FALSE(g->raycastTarget) << g->name();
    }
  }

  auto* feedback = touchRoot->GetComponent<MobileHUDAnimation>();
  ASSERT_NE(feedback, nullptr);
  EXPECT_EQ(feedback->MobileButtons.size(), OnFootButtonNames().size() + DrivingButtonNames().size());
  EXPECT_NE(feedback->JoystickImage.get(), nullptr);
  EXPECT_NE(feedback->PickupButton.get(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, HudTemplateTest, ::testing::Values("Playground", "Hub"));

TEST(HudFont, ShippedFontHasTheLatinAndFarsiGlyphsOfTheLabels) {
  std::ifstream in(VESK_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf", std::ios::binary);
  const std::vector<uint8_t> font{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(font.size(), 1000u);
  std::string error;
  EXPECT_NE(Font::Load(VESK_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf", error), nullptr) << error;
  // "No ammo", "7/120", "[F]"; then presentation forms of alef, beh, peh, jeh, gaf, farsi yeh, lam-alef.
  for (uint32_t c : {U'N', U'o', U'a', U'm', U'7', U'/', U'[', U'F', U']', U'\uFE8E', U'\uFE91', U'\uFB58',
                     U'\uFB8A', U'\uFB94', U'\uFBFC', U'\uFEFB'})
    EXPECT_TRUE(FontHasGlyph(font, c)) << std::hex << c;
  EXPECT_FALSE(FontHasGlyph(font, 0xE000));  // a private-use code point: the lookup can say no
  EXPECT_EQ(Font::Load(VESK_SOURCE_DIR "/assets/prefabs/HUD.json", error), nullptr);
  EXPECT_NE(error.find("not a TrueType or OpenType font"), std::string::npos) << error;
}

}  // namespace
}  // namespace vesk::test
