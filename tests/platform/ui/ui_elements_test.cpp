// Labels, images, sprites, lookup by path and the draw list.
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/reflect.h"
#include "platform/core/type_info.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/utf8.h"
#include "support/temp_dir.h"
#include "ui_fixture.h"

namespace vesk::test {
namespace {

// "ﭗﯾﺮﮔ", the shaped Farsi grip label: U+FB57 U+FBFE U+FEAE U+FB94.
const std::string kGripFarsi = "\xEF\xAD\x97\xEF\xAF\xBE\xEF\xBA\xAE\xEF\xAE\x94";

// The string goes in through the reflected field, as a scene load would do it, rather than by
// assigning the member. It is then checked at three points: the stored bytes, a decode and
// re-encode round trip, and the item handed to the renderer.
TEST_F(UIFixture, TextKeepsShapedArabicBytesExactlyThroughItsSceneField) {
  GameObject* go = MakeRect("GripText", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 30});
  auto* text = go->AddComponent<Text>();
  const FieldInfo* field = Text::StaticType().FindField("text");
  ASSERT_NE(field, nullptr);
  ReadContext ctx("test.scene");
  ASSERT_TRUE(field->type->fromValue(*field->type, field->access(static_cast<Component*>(text)),
                                     Value(kGripFarsi), ctx));
  EXPECT_EQ(text->text, kGripFarsi);
  EXPECT_TRUE(text->isValidUtf8());
  // Three bytes make one code point here: EF AD 97 gives 0xF << 12 | 0x2D << 6 | 0x17 = 0xFB57.
  EXPECT_EQ(text->codePoints(), (std::u32string{0xFB57, 0xFBFE, 0xFEAE, 0xFB94}));
  EXPECT_EQ(Utf8::Encode(text->codePoints()), kGripFarsi);

  std::vector<UIDrawItem> items;
  ui().BuildDrawList(items);
  // The canvas and the bare rectangle add no items of their own, so the text is the single entry.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, kGripFarsi);
}

TEST(Utf8Test, IllFormedBytesBecomeReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u32string expected;
  };
  // A rejected sequence yields one U+FFFD per byte, not one per sequence: the cut-short EF AD
  // gives two, although both bytes could begin a valid character. A decoder that merges such a
  // prefix into one replacement fails here.
  const Case cases[] = {
      {"A\xC3\xA9", {U'A', 0xE9}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong '/'
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // surrogate
      {"\xEF\xAD", {0xFFFD, 0xFFFD}},              // cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8::Decode(c.bytes), c.expected) << c.bytes;
    // Validity is derived from the expected text, so a case holding a genuine, well-formed U+FFFD
    // would be misjudged as invalid.
    EXPECT_EQ(Utf8::IsValid(c.bytes), c.expected.find(0xFFFD) == std::u32string::npos) << c.bytes;
  }
}

// The component may hold a fraction outside 0 to 1; the clamp shows in the draw item: -0.5 becomes
// 0, 0.25 stays and 1.5 becomes 1.
TEST_F(UIFixture, FilledImageDrawsItsClampedFraction) {
  Image* bar = MakeImage("HealthBar", {10, 10}, {200, 20});
  bar->type = ImageType::Filled;
  std::vector<UIDrawItem> items;
  for (float amount : {-0.5f, 0.25f, 1.5f}) {
    bar->fillAmount = amount;
    items.clear();
    ui().BuildDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].fillAmount, amount < 0 ? 0.0f : (amount > 1 ? 1.0f : amount));
  }
  // These are the corners from the last pass, where the bar is full: lower left at the position,
  // and the opposite corner at 10 + 200, 10 + 20.
  EXPECT_EQ(items[0].corners[0], Vector3(10, 10, 0));
  EXPECT_EQ(items[0].corners[2], Vector3(210, 30, 0));
}

// An image that keeps its picture's proportions is drawn as the largest rectangle of the
// sprite's aspect inside its own, centred; without the flag or a sprite it fills the rectangle.
TEST_F(UIFixture, PreserveAspectFitsTheSpriteCentredInsideTheRectangle) {
  // The expected corners come from scaling by the smaller of the two side ratios. For 256×256 that
  // is 200 / 256, giving 200×200 and leaving 200 pixels of width, 100 on either side, so x runs
  // from 200 to 400. For 800×100 it is 400 / 800, giving 400×50 with 75 pixels below and above.
  struct Case {
    int spriteW, spriteH;
    bool preserve, withSprite;
    Vector3 lowerLeft, upperRight;
  };
  // The rectangle: 400×200 pixels at (100, 50).
  const Case cases[] = {
      {256, 256, true, true, {200, 50, 0}, {400, 250, 0}},   // square on a wide rectangle: side bars
      {800, 100, true, true, {100, 125, 0}, {500, 175, 0}},  // wider: bands above and below
      {400, 200, true, true, {100, 50, 0}, {500, 250, 0}},   // the same aspect: the whole rectangle
      {256, 256, false, true, {100, 50, 0}, {500, 250, 0}},  // stretched when the flag is off
      {256, 256, true, false, {100, 50, 0}, {500, 250, 0}},  // a plain colour has no aspect to keep
  };
  // One image serves all the cases, so a fit remembered from the previous sprite would show up as
  // a wrong corner.
  Image* image = MakeImage("Scope", {100, 50}, {400, 200});
  std::vector<UIDrawItem> items;
  for (const Case& c : cases) {
    image->preserveAspect = c.preserve;
    image->sprite = c.withSprite ? Sprite::Create(c.spriteW, c.spriteH) : nullptr;
    items.clear();
    ui().BuildDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].corners[0], c.lowerLeft) << c.spriteW << "x" << c.spriteH << " " << c.preserve;
    EXPECT_EQ(items[0].corners[2], c.upperRight) << c.spriteW << "x" << c.spriteH << " " << c.preserve;
  }
}

// Front is created before Back, so creation order alone would give the reverse result; the canvas
// sorting orders, 1 against 0, decide. The two skipped images cover separate switches: an inactive
// object and a disabled component on an active one.
TEST_F(UIFixture, DrawListIsBackToFrontAndSkipsHiddenElements) {
  Canvas* hud = MakeCanvas("Hud", 1);
  MakeImage("Front", {0, 0}, {10, 10}, hud->transform());
  MakeImage("Back", {0, 0}, {10, 10});
  Image* hidden = MakeImage("Hidden", {0, 0}, {10, 10});
  hidden->gameObject()->SetActive(false);
  Image* off = MakeImage("Off", {0, 0}, {10, 10});
  off->SetEnabled(false);
  std::vector<UIDrawItem> items;
  ui().BuildDrawList(items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].graphic->name(), "Back");
  EXPECT_EQ(items[1].graphic->name(), "Front");
}

// Only the panel is switched off; the button is inactive through its parent. The lookup takes a
// full path with or without a leading slash, or a bare name at any depth tried here, and returns
// null when the last part does not match.
TEST_F(UIFixture, FindByPathReachesInactiveElements) {
  GameObject* panel = MakeRect("MobilePanel", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Image* jump = MakeImage("JumpButton", {0, 0}, {10, 10}, panel->transform());
  panel->SetActive(false);
  EXPECT_EQ(UI::Find("Canvas/MobilePanel/JumpButton"), jump->gameObject());
  EXPECT_EQ(UI::Find<Image>("/Canvas/MobilePanel/JumpButton"), jump);
  EXPECT_EQ(UI::Find("JumpButton"), jump->gameObject());
  EXPECT_EQ(UI::Find("Canvas/MobilePanel/Nope"), nullptr);
  EXPECT_EQ(GameObject::Find("Canvas/MobilePanel/JumpButton"), nullptr)
      << "the core lookup sees active objects only";
}

TEST_F(UIFixture, GraphicGetsARectTransformWhenItHasNone) {
  // Created directly because MakeRect would already add the RectTransform this test needs to be
  // absent.
  GameObject* go = scene().CreateGameObject("Bare", canvas->transform());
  auto* img = go->AddComponent<Image>();
  RectTransform* rt = img->rectTransform();
  ASSERT_NE(rt, nullptr);
  // Asking again must return the same component, not add a second one.
  EXPECT_EQ(img->rectTransform(), rt);
  EXPECT_EQ(rt->canvas(), canvas);
}

class SpriteFileTest : public ::testing::Test {
 protected:
  // Must stay declared before dir, which binds to its path: members are initialised in declaration
  // order.
  TempDir temp{"sprite"};
  const std::filesystem::path& dir = temp.path();
  // Binary mode keeps newline bytes in a PNG from being translated. The temporary stream closes at
  // the end of its statement, so the file is complete before the path is returned.
  std::string Write(const std::string& name, const std::string& bytes) {
    const auto p = dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
};

TEST_F(SpriteFileTest, ReadsPngSizeAndNamesTheFileOnErrors) {
  // A real 320 × 240 picture: sprites are decoded whole, so a bare header no longer passes.
  std::vector<uint8_t> pixels(320 * 240 * 4, 200);
  ASSERT_TRUE(stbi_write_png((dir / "icon.png").c_str(), 320, 240, 4, pixels.data(), 320 * 4));
  std::ifstream encoded(dir / "icon.png", std::ios::binary);
  // The extra parentheses around the first iterator stop this from being parsed as a function
  // declaration.
  std::string png((std::istreambuf_iterator<char>(encoded)), std::istreambuf_iterator<char>());
  std::string error;
  auto sprite = Sprite::Load(Write("icon.png", png), error);
  ASSERT_NE(sprite, nullptr) << error;
  EXPECT_EQ(sprite->width(), 320);
  EXPECT_EQ(sprite->height(), 240);

  // Twelve bytes hold the whole 8-byte PNG signature and the first chunk's length, so the short
  // file gets past the signature check and fails as truncated instead.
  const struct {
    std::string file, bytes, message;
  } bad[] = {
      {"text.png", "hello, not a picture", "not a PNG"},
      {"short.png", png.substr(0, 12), "truncated"},
  };
  // The error string is shared between loads; looking for the current path catches a message left
  // over from an earlier one.
  for (const auto& b : bad) {
    const std::string path = Write(b.file, b.bytes);
    EXPECT_EQ(Sprite::Load(path, error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(b.message), std::string::npos) << error;
  }
  const std::string missing = (dir / "missing.png").string();
  EXPECT_EQ(Sprite::Load(missing, error), nullptr);
  EXPECT_NE(error.find(missing), std::string::npos) << error;
}

}  // namespace
}  // namespace vesk::test
